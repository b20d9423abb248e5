// The shell and the power-off never act on the machine unless the environment says how.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>

#include "afxwin.h"
#include "platform/runtime.h"
#include "platform/shell.h"

namespace {

TEST(Shell, OpeningAFileWithoutAnOpenerIsTracedAndRefused) {
    // This clears any opener the environment held, so the refusal path is the one taken.
    unsetenv("PELVATRO_OPENER");
    HINSTANCE r = ShellExecuteA(nullptr, nullptr, "C:\\Program Files\\Windows Media Player\\wmplayer.exe",
                                "C:\\Pelvatro\\10_05_07.mpg", nullptr, SW_SHOWNORMAL);
    // By the ShellExecute convention, a result of 32 or less is an error and anything above it is
    // success.
    EXPECT_LE(reinterpret_cast<INT_PTR>(r), 32);
    EXPECT_TRUE(platform::TraceContains("no opener configured"));
}

TEST(Shell, OpeningAFileRunsTheConfiguredOpener) {
    std::string script = platform::StateDir() + "/opener.sh";
    std::string seen = platform::StateDir() + "/opened";
    {
        // The opener leaves its arguments behind, written whole and then renamed in.
        std::ofstream out(script);
        // The script prints each argument followed by '|', so "/tmp/player" and "file.mpg" become
        // "/tmp/player|file.mpg|". It writes to a .new file and then renames it, so the reader
        // never opens a half-written file.
        out << "#!/bin/sh\nprintf '%s|' \"$@\" >\"" << seen << ".new\"\nmv \"" << seen << ".new\" \"" << seen << "\"\n";
    }
    // The script needs its execute bits before it can run as the opener.
    chmod(script.c_str(), 0755);
    setenv("PELVATRO_OPENER", script.c_str(), 1);
    HINSTANCE r = ShellExecuteA(nullptr, nullptr, "/tmp/player", "file.mpg", nullptr, SW_SHOWNORMAL);
    // The opener is unset at once, so no later test inherits it.
    unsetenv("PELVATRO_OPENER");
    ASSERT_GT(reinterpret_cast<INT_PTR>(r), 32);
    // The opener is another process on the real clock: wait for its trace, within a bound, so the
    // test's folder outlives it.
    std::string args;
    // This waits up to 1000 tries of 10 ms, about ten seconds. A new ifstream is opened on each
    // pass, so a file that appears later is found.
    for (int i = 0; i < 1000 && args.empty(); ++i) {
        std::ifstream in(seen);
        if (!std::getline(in, args)) usleep(10 * 1000);
    }
    EXPECT_EQ(args, "/tmp/player|file.mpg|") << "the opener ran with the file and its parameters";
}

using Args = std::vector<std::string>;

TEST(Shell, ParametersAreSplitByTheWindowsCommandLineRules) {
    // Runs of spaces and tabs separate arguments and never produce empty ones.
    EXPECT_EQ(platform::SplitCommandLine("a  b\tc"), (Args{"a", "b", "c"}));
    EXPECT_EQ(platform::SplitCommandLine("\"C:\\My Videos\\10_05_07.mpg\" /play"),
              (Args{"C:\\My Videos\\10_05_07.mpg", "/play"}))
        << "quotes group, backslashes not before a quote stay";
    EXPECT_EQ(platform::SplitCommandLine("\"open ended  run"), (Args{"open ended  run"}))
        << "an unclosed quote runs to the end";
    // In source the text is a\\"b c": the two backslashes become one, and the quote opens a group
    // that keeps "b c" together.
    EXPECT_EQ(platform::SplitCommandLine("a\\\\\"b c\""), (Args{"a\\b c"})) << "2n backslashes: n, the quote groups";
    EXPECT_EQ(platform::SplitCommandLine("a\\\"b"), (Args{"a\"b"})) << "2n+1 backslashes: n and a literal quote";
    // Inside quotes, a doubled quote yields one literal quote.
    EXPECT_EQ(platform::SplitCommandLine("\"say \"\"hi\"\"\""), (Args{"say \"hi\""}));
    EXPECT_EQ(platform::SplitCommandLine("\"\" x"), (Args{"", "x"})) << "an empty quoted part is a part";
    // Text of only whitespace yields no arguments at all.
    EXPECT_EQ(platform::SplitCommandLine("   "), Args{});
}

// Each test starts with an empty request list and with launching turned off, so ShellExecute only
// records what it would run.
struct RecordedShell : testing::Test {
    RecordedShell() {
        platform::ClearShellRequests();
        platform::SetShellStartsNothing(true);
    }
    // The destructor undoes all three settings, so later tests start real processes and see no
    // stale requests or opener.
    ~RecordedShell() override {
        platform::SetShellStartsNothing(false);
        platform::ClearShellRequests();
        unsetenv("PELVATRO_OPENER");
    }
};

TEST_F(RecordedShell, APlayerInAnyFolderHasTheOpenerPlayItsParametersAsNativePaths) {
    setenv("PELVATRO_OPENER", "xdg-open", 1);
    // The player is recognised whatever its drive, folder or letter case, and even as a Unix path.
    for (const char* player : {"C:\\Program Files\\Windows Media Player\\wmplayer.exe", "D:\\tools\\MPLAYER2.EXE",
                               "/opt/wmplayer.exe"}) {
        HINSTANCE r = ShellExecuteA(nullptr, nullptr, player, "\"C:\\Station Home\\10_05_07.mpg\" C:\\b.mpg", nullptr,
                                    SW_SHOWNORMAL);
        EXPECT_GT(reinterpret_cast<INT_PTR>(r), 32) << player;
    }
    std::vector<platform::ShellRequest> requests = platform::ShellRequests();
    ASSERT_EQ(requests.size(), 3u);
    for (const platform::ShellRequest& request : requests) {
        EXPECT_TRUE(request.player);
        EXPECT_FALSE(request.restart);
        // The parameters are split by the command-line rules and their backslashes become forward
        // slashes: the quoted path with a space stays one argument, "C:/Station
        // Home/10_05_07.mpg".
        EXPECT_EQ(request.command, (Args{"xdg-open", "C:/Station Home/10_05_07.mpg", "C:/b.mpg"})) << request.file;
    }
}

TEST_F(RecordedShell, AnotherFileGoesToTheOpenerWithItsParameters) {
    setenv("PELVATRO_OPENER", "xdg-open", 1);
    // A file that is not a player keeps its parameters as one unsplit argument, "x y", after the
    // file name.
    ShellExecuteA(nullptr, nullptr, "C:\\docs\\wmplayer.exe.txt", "x y", nullptr, SW_SHOWNORMAL);
    ASSERT_EQ(platform::ShellRequests().size(), 1u);
    EXPECT_FALSE(platform::ShellRequests()[0].player);
    EXPECT_EQ(platform::ShellRequests()[0].command, (Args{"xdg-open", "C:/docs/wmplayer.exe.txt", "x y"}));
}

TEST_F(RecordedShell, WithoutAnOpenerThePlayerIsRefusedAndTheRequestStillRecorded) {
    unsetenv("PELVATRO_OPENER");
    platform::ClearTrace();
    // Without an opener the call fails, but the request keeps its parameters verbatim, quotes
    // included, with no command.
    HINSTANCE r = ShellExecuteA(nullptr, nullptr, "C:\\wmplayer.exe", "\"C:\\a b.mpg\"", nullptr, SW_SHOWNORMAL);
    EXPECT_LE(reinterpret_cast<INT_PTR>(r), 32);
    EXPECT_TRUE(platform::TraceContains("no opener configured"));
    ASSERT_EQ(platform::ShellRequests().size(), 1u);
    EXPECT_EQ(platform::ShellRequests()[0].parameters, "\"C:\\a b.mpg\"");
    EXPECT_TRUE(platform::ShellRequests()[0].command.empty());
}

TEST_F(RecordedShell, TheProgramsOwnRestartIsRecordedAndNothingStarts) {
    char own[MAX_PATH] = {};
    // The program's own path comes from GetModuleFileNameA; opening it counts as a restart. It is
    // recorded with the command line it would run and reported as success, but nothing is started.
    ASSERT_TRUE(GetModuleFileNameA(nullptr, own, sizeof own));
    platform::ClearTrace();
    HINSTANCE r = ShellExecuteA(nullptr, nullptr, own, nullptr, nullptr, SW_SHOWNORMAL);
    EXPECT_GT(reinterpret_cast<INT_PTR>(r), 32);
    ASSERT_EQ(platform::ShellRequests().size(), 1u);
    EXPECT_TRUE(platform::ShellRequests()[0].restart);
    EXPECT_FALSE(platform::ShellRequests()[0].command.empty()) << "the command line it would run";
    EXPECT_TRUE(platform::TraceContains("recorded, not started"));
}

TEST(Clock, SetLocalTimeMovesThisProcesssWallClockOnly) {
    SYSTEMTIME set{};
    // The fields left unset, wMilliseconds among them, are zero because set was value-initialised.
    set.wYear = 2026;
    set.wMonth = 3;
    set.wDay = 14;
    set.wHour = 10;
    set.wMinute = 5;
    set.wSecond = 7;
    ASSERT_TRUE(SetLocalTime(&set));
    SYSTEMTIME now{};
    GetLocalTime(&now);
    EXPECT_EQ(now.wHour, 10);
    EXPECT_EQ(now.wMinute, 5);
    EXPECT_EQ(now.wSecond, 7);
    EXPECT_EQ(now.wMilliseconds, 0) << "exact on the virtual clock, however long the calls took";
    // Moving the platform clock 1000 ms takes the wall clock from 10:05:07.000 to 10:05:08.000.
    platform::AdvanceClock(1000);
    GetLocalTime(&now);
    EXPECT_EQ(now.wSecond, 8) << "the wall clock goes on with the platform clock";
    EXPECT_EQ(now.wMilliseconds, 0);
    // Hour 24 is outside 0–23, so the call is refused and sets ERROR_INVALID_PARAMETER.
    set.wHour = 24;
    EXPECT_FALSE(SetLocalTime(&set));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
}

// The calendar is the system clock when it is read, also after the clock was set; intervals
// keep a clock that never jumps.
TEST(Clock, TheCalendarAnswersTheSystemClockAsSetAndIntervalsKeepTheirPace) {
    const CTime before = CTime::GetCurrentTime();
    const ULONGLONG tick = platform::ClockNow();
    // Only the system clock steps back; ClockNow, read as `tick`, keeps counting without a jump.
    platform::StepSystemClock(-3600 * 1000);  // set back an hour
    EXPECT_NEAR(double((CTime::GetCurrentTime() - before).GetTotalSeconds()), -3600.0, 1.0);
    Sleep(10000);
    // Sleeping 10000 ms moves ClockNow by 10000 up to 11000 ms, despite the hour's step.
    EXPECT_GE(platform::ClockNow() - tick, 10000u);
    EXPECT_LT(platform::ClockNow() - tick, 11000u) << "ten seconds stay ten seconds";
    // One hour back plus ten seconds slept gives -3600 + 10 = -3590 seconds.
    EXPECT_NEAR(double((CTime::GetCurrentTime() - before).GetTotalSeconds()), -3590.0, 1.0);
    // Stepping forward again restores the clock for the tests that follow.
    platform::StepSystemClock(3600 * 1000);
}

TEST(Power, ExitWindowsWithoutACommandLeavesTheMachineOnAndSaysSo) {
    unsetenv("PELVATRO_POWEROFF_COMMAND");
    HANDLE token = nullptr;
    // The shutdown privilege is enabled first, as a caller of ExitWindowsEx does, so the refusal
    // below happens with the privilege in place.
    ASSERT_TRUE(OpenProcessToken(GetCurrentProcess(), TOKEN_ADJUST_PRIVILEGES | TOKEN_QUERY, &token));
    TOKEN_PRIVILEGES privileges{};
    ASSERT_TRUE(LookupPrivilegeValueA(nullptr, SE_SHUTDOWN_NAME, &privileges.Privileges[0].Luid));
    privileges.PrivilegeCount = 1;
    privileges.Privileges[0].Attributes = SE_PRIVILEGE_ENABLED;
    EXPECT_TRUE(AdjustTokenPrivileges(token, FALSE, &privileges, 16, nullptr, nullptr));
    EXPECT_FALSE(ExitWindowsEx(EWX_SHUTDOWN | EWX_POWEROFF, 0));
    EXPECT_TRUE(platform::TraceContains("no power-off command configured"));
}

TEST(Power, ExitWindowsRunsTheConfiguredCommand) {
    std::string marker = platform::StateDir() + "/powered-off";
    // The configured command is a shell line that creates a marker file in the state directory.
    setenv("PELVATRO_POWEROFF_COMMAND", ("touch " + marker).c_str(), 1);
    EXPECT_TRUE(ExitWindowsEx(EWX_SHUTDOWN | EWX_POWEROFF, 0));
    unsetenv("PELVATRO_POWEROFF_COMMAND");
    // The marker is checked right after the call with no wait, so the command must have finished
    // by the time ExitWindowsEx returns true.
    EXPECT_EQ(access(marker.c_str(), F_OK), 0);
}

}  // namespace
