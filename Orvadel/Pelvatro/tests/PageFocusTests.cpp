// Where the focus stands when a test page opens: on the pass or start button where the page
// shows one, never on the fail button, so the operator's first Space never fails the card.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "PageAVAudio.h"
#include "PageAVVideo.h"
#include "PageCheck.h"
#include "PageDevice.h"
#include "PageError.h"
#include "PageRecord.h"
#include "PageRemote.h"
#include "PageSVVideo.h"
#include "PageSheet.h"
#include "PageTVAudio.h"
#include "PageTVSearch.h"
#include "platform/display.h"
#include "platform/windowcore.h"

using namespace station_test;

namespace {

constexpr char kTVSearch[] = "搜台(TV Search)";
constexpr char kRecord[] = "录像(Record)";
constexpr char kRemote[] = "遥控器(Remote)";
constexpr char kTVAudio[] = "TV音频(TV Audio)";
constexpr char kAVVideo[] = "AV视频(AV Video)";
constexpr char kSVVideo[] = "SV视频(SV Video)";
constexpr char kAVAudio[] = "AV音频(AV Audio)";
constexpr char kResult[] = "结果";  // the result page as the sheet would show it

struct PageFocusTest : PageSheet {
    PageFocusTest() {
        PlugTestStation();
        sheet.AddPage(PAGE_CHECK, new CPageCheck(), kTVSearch);
        sheet.AddPage(kTVSearch, new CPageTVSearch(), kRecord);
        sheet.AddPage(kRecord, new CPageRecord(), kRemote);
        sheet.AddPage(kRemote, new CPageRemote(), PAGE_RESULT);
        sheet.AddPage(PAGE_RESULT, new ScriptedPage("", &visits, "result", true), "");
    }
    CString FocusText() const {
        CString text;
        if (CWnd* focus = CWnd::GetFocus()) focus->GetWindowText(text);
        return text;
    }
};

TEST_F(PageFocusTest, AFirstSpaceOnTheCheckSearchRecordAndRemotePagesNeverFailsTheCard) {
    Enter(PAGE_CHECK);
    // Once the page has shown for the double-click time: sooner, a page takes no press. A second
    // Space at once, meant for the check page too, and one at once on the TV search page pass nothing.
    auto PressSpace = [&] { op.AdvanceClock(GetDoubleClickTime()), op.PressKey(VK_SPACE); };
    op.Then([&] { PressSpace(), op.PressKey(VK_SPACE); });
    op.Then([&] { op.PressKey(VK_SPACE); });
    op.Then([&] {
        EXPECT_TRUE(Showing(kTVSearch)) << "Space pressed the start button, which passes the page";
        EXPECT_EQ(FocusText(), "通过 PASS") << "the page shown takes the focus";
        PressSpace();
    });
    op.Then([&] {
        EXPECT_TRUE(Showing(kRecord)) << "Space pressed the pass button, which passes the page";
        PressSpace();
    });
    op.Then([&] {
        // The record page passes by itself: its pass button is hidden, its list takes the focus.
        EXPECT_EQ(::GetFocus(), op.Find(IDC_INFO_LIST));
        EXPECT_TRUE(Showing(kRecord));
        sheet.ShowPage(kRemote);
        PressSpace();
    });
    op.Then([&] {
        EXPECT_TRUE(Showing(PAGE_RESULT)) << "Space pressed the remote page's PASS";
        EXPECT_TRUE(sheet.IsPassed());
        sheet.EndDialog(IDCANCEL);
    });
    sheet.DoModal();
    EXPECT_TRUE(sheet.GetFailures().empty());
}

// Every page as the terminal display draws it at 40x15, 60x20 and 80x24, with the shipped
// settings and a recording whose file cannot be made, the focus on each of its buttons in turn:
// no control drawn over another or on the window's frame, every text and caption whole (wrapped
// rows included). The check and record pages, and the notice that the run's record was lost, are
// left in test-output/terminal-*.txt.
TEST_F(PageFocusTest, OnTheTerminalEachPageShowsItsControlsApartAndTheFocusOnEachButton) {
    sheet.AddPage(PAGE_WRITE_EEPROM, new CPageDevice(), "");
    sheet.AddPage(kTVAudio, new CPageTVAudio(), "");
    sheet.AddPage(kAVVideo, new CPageAVVideo(), "");
    sheet.AddPage(kSVVideo, new CPageSVVideo(), "");
    sheet.AddPage(kAVAudio, new CPageAVAudio(), "");
    sheet.AddPage(kResult, new CPageError(), "");
    WriteFileBytes(HomeFile("ConfigTest.txt"), ReadFileBytes(PELVATRO_TEST_STATION_CONFIG));
    ASSERT_TRUE(main.LoadConfig(HomeFile("ConfigTest.txt").c_str()));
    std::filesystem::create_directories("test-output");
    Enter(PAGE_CHECK);
    for (const char* name :
         {PAGE_WRITE_EEPROM, PAGE_CHECK, kTVSearch, kTVAudio, kAVVideo, kSVVideo, kAVAudio, kRecord, kRemote, kResult}) {
        op.Then([&, name] {
            if (std::string(name) == kRecord) platform::InjectFailure("CreateFileA", 1, ERROR_PATH_NOT_FOUND);
            ASSERT_TRUE(sheet.ShowPage(name));
            std::vector<HWND> buttons{nullptr};
            for (HWND child : platform::GetChildWindowList(sheet.FindPage(name)->m_hWnd)) {
                char cls[16] = {};
                ::GetClassNameA(child, cls, sizeof cls);
                LONG_PTR style = ::GetWindowLongPtrA(child, GWL_STYLE);
                if (std::string(cls) == "Button" && (style & WS_VISIBLE) && (style & BS_TYPEMASK) != BS_GROUPBOX)
                    buttons.push_back(child);
            }
            for (auto [columns, rows] : {std::pair{40, 15}, {60, 20}, {80, 24}})
                for (HWND focus : buttons) {
                    platform::TerminalPicture picture = platform::DrawForTerminal(sheet.m_hWnd, columns, rows, focus);
                    std::string shown;
                    for (const std::string& line : picture.lines) shown += line + "\n";
                    SCOPED_TRACE(std::string(name) + " at " + std::to_string(columns) + "x" + std::to_string(rows) + "\n" + shown);
                    EXPECT_EQ(picture.overlaps, std::vector<std::string>{});
                    EXPECT_EQ(picture.cut, std::vector<std::string>{});
                    if (focus) {
                        EXPECT_NE(shown.find("[>"), std::string::npos) << "the focused button marked";
                    }
                    for (HWND button : buttons) {
                        if (!button) continue;
                        char text[64] = {};
                        ::GetWindowTextA(button, text, sizeof text);
                        EXPECT_NE(shown.find(text), std::string::npos) << text;
                    }
                    if (focus == buttons.back() && (std::string(name) == kRecord || std::string(name) == PAGE_CHECK))
                        std::ofstream("test-output/terminal-" + std::string(std::string(name) == kRecord ? "record" : "check") + "-page-" +
                                      std::to_string(columns) + "x" + std::to_string(rows) + ".txt") << shown;
                }
        });
    }
    // The record cannot be written: the notice over the result page at 40x15.
    op.Then([&] {
        for (const char* file : {"Pass.txt", "Error.txt"}) std::filesystem::create_directories(HomeFile(file));
        EXPECT_FALSE(sheet.WriteResultLog());
    });
    op.When([&] { return op.MessageBoxOpen(); },
            [&] {
                platform::TerminalPicture picture = platform::DrawForTerminal(op.ActiveWindow(), 40, 15, nullptr);
                std::ofstream out("test-output/terminal-record-not-written-40x15.txt");
                for (const std::string& line : picture.lines) out << line << "\n";
                EXPECT_NE(op.MessageBoxes().back().text.find("测试记录没有写入"), std::string::npos);
                EXPECT_GT(picture.lines.size(), 1u) << picture.lines[0];
                EXPECT_EQ(picture.overlaps, std::vector<std::string>{});
                EXPECT_EQ(picture.cut, std::vector<std::string>{});
                op.AnswerMessageBox(IDOK);
            });
    op.Then([&] { sheet.EndDialog(IDCANCEL); });
    sheet.DoModal();
    for (const char* file : {"Pass.txt", "Error.txt", "ConfigTest.txt"}) std::filesystem::remove(HomeFile(file));
}

}  // namespace
