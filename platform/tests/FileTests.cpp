/*
 * Tests for the Windows file calls of platform/winfile.h and the durable write of
 * platform/durablefile.h, run over the native file system that chmod and symlink reach. Each test
 * builds backslash paths under the program folder, creates its files through CreateFileA and
 * WriteFile, and then checks the results, the file contents and the GetLastError codes against the
 * Windows rules for dispositions, sharing, renames and temporary names. Paths go to native calls
 * through platform::NativePath. The fixture clears the failures that platform::InjectFailure arms,
 * so a failure a test leaves armed cannot reach the next test.
 */
#include <gtest/gtest.h>

#include <windows.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/durablefile.h"
#include "platform/runtime.h"
#include "platform/winfile.h"

namespace {

// A path inside the test's program folder, written the Windows way.
std::string HomePath(const std::string& name) {
    // HomeDir answers with native slashes; turning them into backslashes makes the whole path
    // Windows-style, so every call below has to map backslashes back itself.
    std::string path = platform::HomeDir() + "\\" + name;
    std::replace(path.begin(), path.end(), '/', '\\');
    return path;
}

// Share mode 0 opens the file exclusively; the sharing tests call CreateFileA directly to choose
// their own share modes.
HANDLE Open(const std::string& path, DWORD access, DWORD creation) {
    return CreateFileA(path.c_str(), access, 0, nullptr, creation, FILE_ATTRIBUTE_NORMAL, nullptr);
}

// The ASSERTs end only this helper, so a caller goes on after a failed write, and its later checks
// then report the failure.
void WriteText(const std::string& path, const std::string& text) {
    HANDLE file = Open(path, GENERIC_WRITE, CREATE_ALWAYS);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    DWORD written = 0;
    ASSERT_TRUE(WriteFile(file, text.data(), DWORD(text.size()), &written, nullptr));
    ASSERT_EQ(written, text.size());
    ASSERT_TRUE(CloseHandle(file));
}

// Reads at most 256 bytes; "<missing>" lets a comparison tell a file that does not exist from one
// that is empty.
std::string ReadText(const std::string& path) {
    HANDLE file = Open(path, GENERIC_READ, OPEN_EXISTING);
    if (file == INVALID_HANDLE_VALUE) return "<missing>";
    char buffer[256];
    DWORD read = 0;
    ReadFile(file, buffer, sizeof buffer, &read, nullptr);
    CloseHandle(file);
    return std::string(buffer, read);
}

class Files : public testing::Test {
protected:
    // Disarms failures that a test armed but did not use up, so they do not fail calls in the next
    // test.
    void TearDown() override { platform::ClearFailures(); }
};

}  // namespace

TEST_F(Files, WritesAndReadsBackThroughBackslashPaths) {
    ASSERT_TRUE(CreateDirectoryA(HomePath("data").c_str(), nullptr));
    std::string path = HomePath("data\\Pass.txt");
    WriteText(path, "hello\r\n");
    // A file that has just been written reports exactly FILE_ATTRIBUTE_ARCHIVE and no other bit,
    // read-only included.
    EXPECT_EQ(GetFileAttributesA(path.c_str()), DWORD(FILE_ATTRIBUTE_ARCHIVE));
    EXPECT_NE(GetFileAttributesA(HomePath("data").c_str()) & FILE_ATTRIBUTE_DIRECTORY, 0u);

    HANDLE file = Open(path, GENERIC_READ, OPEN_EXISTING);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    // Starts at 7, so the check below shows that GetFileSize writes 0 into the high word and does
    // not leave it untouched.
    DWORD high = 7;
    EXPECT_EQ(GetFileSize(file, &high), 7u);
    EXPECT_EQ(high, 0u);
    char buffer[32];
    DWORD read = 0;
    ASSERT_TRUE(ReadFile(file, buffer, sizeof buffer, &read, nullptr));
    EXPECT_EQ(std::string(buffer, read), "hello\r\n");
    // A read at the end of the file succeeds with zero bytes and does not fail.
    ASSERT_TRUE(ReadFile(file, buffer, sizeof buffer, &read, nullptr));  // the end of the file
    EXPECT_EQ(read, 0u);
    EXPECT_TRUE(CloseHandle(file));
    EXPECT_EQ(platform::NativePath("a\\b/c"), "a/b/c");
    EXPECT_EQ(platform::NativePath("C:\\x"), "C:/x");
    // A null path gives an empty string.
    EXPECT_EQ(platform::NativePath(nullptr), "");
}

TEST_F(Files, CreationDispositionsFollowWindows) {
    std::string path = HomePath("Error.txt");
    WriteText(path, "first");

    // Cleared first, so the code checked next can only come from the failed CREATE_NEW.
    SetLastError(0);
    EXPECT_EQ(Open(path, GENERIC_WRITE, CREATE_NEW), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_FILE_EXISTS));

    HANDLE file = Open(path, GENERIC_READ | GENERIC_WRITE, OPEN_ALWAYS);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    // OPEN_ALWAYS on an existing file succeeds and still sets ERROR_ALREADY_EXISTS, and the read
    // after it shows that it truncated nothing.
    EXPECT_EQ(GetLastError(), DWORD(ERROR_ALREADY_EXISTS));
    CloseHandle(file);
    EXPECT_EQ(ReadText(path), "first");

    file = Open(path, GENERIC_WRITE, CREATE_ALWAYS);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    // CREATE_ALWAYS on an existing file also sets ERROR_ALREADY_EXISTS, but it empties the file.
    EXPECT_EQ(GetLastError(), DWORD(ERROR_ALREADY_EXISTS));
    CloseHandle(file);
    EXPECT_EQ(ReadText(path), "");

    file = Open(HomePath("new.txt"), GENERIC_WRITE, OPEN_ALWAYS);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    // When OPEN_ALWAYS creates the file, the last error is ERROR_SUCCESS and not the leftover
    // code.
    EXPECT_EQ(GetLastError(), DWORD(ERROR_SUCCESS));
    CloseHandle(file);

    WriteText(path, "again");
    // TRUNCATE_EXISTING needs write access; with read access only it fails with
    // ERROR_INVALID_PARAMETER and leaves "again" whole.
    EXPECT_EQ(Open(path, GENERIC_READ, TRUNCATE_EXISTING), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
    file = Open(path, GENERIC_WRITE, TRUNCATE_EXISTING);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    CloseHandle(file);
    EXPECT_EQ(ReadText(path), "");
}

TEST_F(Files, MissingFilesAndFoldersAnswerTheirErrors) {
    SetLastError(0);
    EXPECT_EQ(Open(HomePath("absent.txt"), GENERIC_READ, OPEN_EXISTING), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_FILE_NOT_FOUND));
    // A missing file gives ERROR_FILE_NOT_FOUND and a missing folder in the path gives
    // ERROR_PATH_NOT_FOUND, and the same split holds for attributes, deletion and folder creation.
    EXPECT_EQ(Open(HomePath("nofolder\\a.txt"), GENERIC_WRITE, CREATE_ALWAYS), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_PATH_NOT_FOUND));
    EXPECT_EQ(GetFileAttributesA(HomePath("absent.txt").c_str()), INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_FILE_NOT_FOUND));
    EXPECT_EQ(GetFileAttributesA(HomePath("nofolder\\a.txt").c_str()), INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_PATH_NOT_FOUND));
    EXPECT_FALSE(DeleteFileA(HomePath("absent.txt").c_str()));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_FILE_NOT_FOUND));
    EXPECT_FALSE(CreateDirectoryA(HomePath("nofolder\\sub").c_str(), nullptr));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_PATH_NOT_FOUND));
    // An empty path counts as a missing path and not as a missing file.
    EXPECT_EQ(Open("", GENERIC_READ, OPEN_EXISTING), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_PATH_NOT_FOUND));
}

TEST_F(Files, FoldersAreNoFiles) {
    std::string folder = HomePath("folder");
    ASSERT_TRUE(CreateDirectoryA(folder.c_str(), nullptr));
    EXPECT_FALSE(CreateDirectoryA(folder.c_str(), nullptr));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_ALREADY_EXISTS));
    // A folder cannot be opened as a file for reading or writing, or deleted as one; each try
    // answers ERROR_ACCESS_DENIED.
    EXPECT_EQ(Open(folder, GENERIC_READ, OPEN_EXISTING), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_ACCESS_DENIED));
    EXPECT_EQ(Open(folder, GENERIC_WRITE, OPEN_ALWAYS), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_ACCESS_DENIED));
    EXPECT_FALSE(DeleteFileA(folder.c_str()));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_ACCESS_DENIED));
}

TEST_F(Files, HandlesAreCheckedForKindAndAccess) {
    std::string path = HomePath("a.txt");
    WriteText(path, "abc");
    HANDLE file = Open(path, GENERIC_WRITE, OPEN_EXISTING);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    char buffer[4];
    // Starts at 9 so the check can show that a refused read sets the count to zero.
    DWORD read = 9;
    EXPECT_FALSE(ReadFile(file, buffer, sizeof buffer, &read, nullptr));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_ACCESS_DENIED));
    EXPECT_EQ(read, 0u);
    ASSERT_TRUE(CloseHandle(file));
    // The handle is already closed, so the write meets a stale handle and answers
    // ERROR_INVALID_HANDLE.
    EXPECT_FALSE(WriteFile(file, "x", 1, &read, nullptr));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_HANDLE));

    HANDLE event = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    // An event handle is a live handle of the wrong kind, so it is refused the same way as a
    // closed one.
    EXPECT_FALSE(ReadFile(event, buffer, sizeof buffer, &read, nullptr));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_HANDLE));
    CloseHandle(event);

    file = Open(path, GENERIC_READ, OPEN_EXISTING);
    // Cutting the file needs write access, even at the end it already has.
    EXPECT_FALSE(SetEndOfFile(file));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_ACCESS_DENIED));
    CloseHandle(file);
}

TEST_F(Files, FilePointerMovesAndEndOfFileCuts) {
    std::string path = HomePath("eeprom.bin");
    WriteText(path, "0123456789");
    HANDLE file = Open(path, GENERIC_READ | GENERIC_WRITE, OPEN_EXISTING);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    // From the end of the 10-byte file, -3 lands at 7, so the 8-byte read returns only the three
    // bytes "789".
    EXPECT_EQ(SetFilePointer(file, -3, nullptr, FILE_END), 7u);
    char buffer[8];
    DWORD read = 0;
    ASSERT_TRUE(ReadFile(file, buffer, 8, &read, nullptr));
    EXPECT_EQ(std::string(buffer, read), "789");

    LONG high = 0;
    // The file pointer moves to 4 and SetEndOfFile cuts there, leaving "0123".
    EXPECT_EQ(SetFilePointer(file, 4, &high, FILE_BEGIN), 4u);
    EXPECT_EQ(high, 0);
    ASSERT_TRUE(SetEndOfFile(file));
    EXPECT_EQ(GetFileSize(file, nullptr), 4u);
    EXPECT_TRUE(FlushFileBuffers(file));

    // 4 - 5 = -1 is before the start, so the seek fails with ERROR_NEGATIVE_SEEK.
    EXPECT_EQ(SetFilePointer(file, -5, nullptr, FILE_CURRENT), INVALID_SET_FILE_POINTER);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_NEGATIVE_SEEK));
    EXPECT_EQ(SetFilePointer(file, 0, nullptr, FILE_CURRENT), 4u);  // unmoved by the failure

    // An OVERLAPPED read of a plain file reads at its offset and signals its event.
    OVERLAPPED at{};
    // The offset is taken from the OVERLAPPED and not from the file pointer at 4, so bytes 1 and 2
    // of "0123" come back.
    at.Offset = 1;
    at.hEvent = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    ASSERT_TRUE(ReadFile(file, buffer, 2, &read, &at));
    EXPECT_EQ(std::string(buffer, read), "12");
    // InternalHigh carries the number of bytes moved, as the overlapped result would report it.
    EXPECT_EQ(at.InternalHigh, 2u);
    EXPECT_EQ(WaitForSingleObject(at.hEvent, 0), WAIT_OBJECT_0);
    CloseHandle(at.hEvent);
    CloseHandle(file);
}

TEST_F(Files, CopyAndMoveKeepWhatTheyMustNotOverwrite) {
    std::string a = HomePath("a.txt"), b = HomePath("b.txt"), c = HomePath("c.txt");
    WriteText(a, "alpha");
    WriteText(b, "beta");

    // With bFailIfExists TRUE the copy refuses the existing "b.txt" and leaves "beta" in it; with
    // FALSE it overwrites.
    EXPECT_FALSE(CopyFileA(a.c_str(), b.c_str(), TRUE));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_FILE_EXISTS));
    EXPECT_EQ(ReadText(b), "beta");
    ASSERT_TRUE(CopyFileA(a.c_str(), b.c_str(), FALSE));
    EXPECT_EQ(ReadText(b), "alpha");

    // A copy onto itself fails and leaves the file whole.
    EXPECT_FALSE(CopyFileA(a.c_str(), a.c_str(), FALSE));
    EXPECT_EQ(ReadText(a), "alpha");
    EXPECT_FALSE(CopyFileA(HomePath("absent").c_str(), c.c_str(), FALSE));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_FILE_NOT_FOUND));

    WriteText(b, "beta");
    // MoveFileA without a replace flag refuses an existing target with ERROR_ALREADY_EXISTS and
    // leaves both files as they were.
    EXPECT_FALSE(MoveFileA(a.c_str(), b.c_str()));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_ALREADY_EXISTS));
    EXPECT_EQ(ReadText(a), "alpha");
    EXPECT_EQ(ReadText(b), "beta");
    ASSERT_TRUE(MoveFileA(a.c_str(), c.c_str()));
    EXPECT_EQ(ReadText(c), "alpha");
    EXPECT_EQ(GetFileAttributesA(a.c_str()), INVALID_FILE_ATTRIBUTES);
    // "a.txt" is gone after the move, so a second move of it finds nothing.
    EXPECT_FALSE(MoveFileA(a.c_str(), HomePath("d.txt").c_str()));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_FILE_NOT_FOUND));
    ASSERT_TRUE(DeleteFileA(c.c_str()));
    EXPECT_EQ(GetFileAttributesA(c.c_str()), INVALID_FILE_ATTRIBUTES);
}

// A temporary name is taken by creating the file exclusively: each call gets a file of its own,
// empty, in the folder asked for; a number given forms the name and creates nothing.
TEST_F(Files, TemporaryFilesAreCreatedUnderNamesNobodyHolds) {
    const std::string folder = HomePath("snaps");
    ASSERT_TRUE(CreateDirectoryA(folder.c_str(), nullptr));
    char given[MAX_PATH];
    // A nonzero number creates nothing and is returned whole, as 0x21A2B here. The name takes only
    // the first three characters of the prefix, "bmp" of "bmpx", and the low 16 bits of the number
    // as uppercase hex, 1A2B, followed by ".TMP".
    EXPECT_EQ(GetTempFileNameA(folder.c_str(), "bmpx", 0x21A2B, given), 0x21A2Bu);
    EXPECT_EQ(std::string(given), folder + "\\bmp1A2B.TMP");
    EXPECT_EQ(GetFileAttributesA(given), INVALID_FILE_ATTRIBUTES);

    char first[MAX_PATH], second[MAX_PATH];
    const UINT number = GetTempFileNameA(folder.c_str(), "bmp", 0, first);
    ASSERT_NE(number, 0u);
    // A trailing backslash on the folder gives the same kind of name without a doubled separator,
    // and since each call creates its file, the second call cannot take the first one's name.
    ASSERT_NE(GetTempFileNameA((folder + "\\").c_str(), "bmp", 0, second), 0u);
    EXPECT_NE(std::string(first), std::string(second));
    char hex[8];
    // With a zero number, the returned number is the one whose hex forms the file name.
    std::snprintf(hex, sizeof hex, "%X", number);
    EXPECT_EQ(std::string(first), folder + "\\bmp" + hex + ".TMP");
    EXPECT_EQ(ReadText(first), "");
    EXPECT_EQ(ReadText(second), "");

    // A missing folder is reported as ERROR_PATH_NOT_FOUND and no file is made.
    EXPECT_EQ(GetTempFileNameA(HomePath("absent").c_str(), "bmp", 0, first), 0u);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_PATH_NOT_FOUND));
    // A folder name of MAX_PATH - 13 characters is refused for its length with
    // ERROR_BUFFER_OVERFLOW, before anything checks that the folder exists.
    EXPECT_EQ(GetTempFileNameA(std::string(MAX_PATH - 13, 'a').c_str(), "bmp", 0, first), 0u);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_BUFFER_OVERFLOW));

    // A durable write's temporary too: a file and a link at its next names are neither truncated
    // nor followed, and stay.
    const std::string target = platform::NativePath(HomePath("kept.txt").c_str());
    // The number after the last '-' in the name that NameBeside gives counts up; next(n) forms the
    // ".new" name n steps further on, where a later durable write would look.
    const std::string taken = platform::NameBeside(target, ""), stem = taken.substr(0, taken.rfind('-') + 1);
    const auto next = [&](int n) { return stem + std::to_string(std::stoi(taken.substr(stem.size())) + n) + ".new"; };
    WriteText(next(1), "someone's");
    // A symlink at the second next name points to the planted file; if the durable write followed
    // it, the planted file would be overwritten through it.
    ASSERT_EQ(symlink(next(1).c_str(), next(2).c_str()), 0);
    ASSERT_TRUE(platform::WriteFileDurably(target, "mine", 4, 0644));
    ASSERT_TRUE(platform::WriteFileDurably(target, "mine again", 10, 0644));
    // Both planted names still read "someone's", the link through its target, and only the target
    // holds the last write.
    EXPECT_EQ(ReadText(next(1)) + ReadText(next(2)) + ReadText(target), "someone'ssomeone'smine again");
}

TEST_F(Files, AReadOnlyFileIsNotReplaced) {
    std::string kept = HomePath("kept.txt"), update = HomePath("update.txt");
    WriteText(kept, "old");
    WriteText(update, "new");
    // Mode 0444 shows up as FILE_ATTRIBUTE_READONLY, and MoveFileExA with
    // MOVEFILE_REPLACE_EXISTING refuses to replace a file with that mode.
    ASSERT_EQ(chmod(platform::NativePath(kept.c_str()).c_str(), 0444), 0);
    EXPECT_NE(GetFileAttributesA(kept.c_str()) & FILE_ATTRIBUTE_READONLY, 0u);
    EXPECT_FALSE(MoveFileExA(update.c_str(), kept.c_str(), MOVEFILE_REPLACE_EXISTING));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_ACCESS_DENIED));
    EXPECT_EQ(ReadText(kept), "old");
    EXPECT_EQ(ReadText(update), "new");
    EXPECT_NE(GetFileAttributesA(kept.c_str()) & FILE_ATTRIBUTE_READONLY, 0u) << "the file keeps its mode";
    // Once write permission is back, the same replace succeeds.
    ASSERT_EQ(chmod(platform::NativePath(kept.c_str()).c_str(), 0644), 0);
    EXPECT_TRUE(MoveFileExA(update.c_str(), kept.c_str(), MOVEFILE_REPLACE_EXISTING));
    EXPECT_EQ(ReadText(kept), "new");
}

// A second open is refused when it would do what the first does not share, or does not share
// what the first does; an open that neither reads nor writes is not checked.
TEST_F(Files, ASecondOpenThatTheFirstDoesNotShareIsASharingViolation) {
    // Each row opens the file with first access and share, then tries a second CREATE_ALWAYS open.
    // For example, {R, SR, W, SR | SW} fails because the first handle shares only reading, and {R,
    // SR | SW, R, SW} fails because the second does not share the reading that the first is doing.
    const DWORD R = GENERIC_READ, W = GENERIC_WRITE, SR = FILE_SHARE_READ, SW = FILE_SHARE_WRITE;
    struct Row {
        DWORD firstAccess, firstShare, secondAccess, secondShare;
        bool opens;
    } rows[] = {
        {R, SR, R, SR, true},           {R, SR, W, SR | SW, false}, {W, SR, R, SR, false},
        {W, SR | SW, R | W, SR | SW, true}, {R, 0, R, SR | SW, false}, {0, 0, R | W, 0, true},
        {R, SR | SW, R, SR, true},      {R, SR | SW, R, SW, false},
    };
    const std::string path = HomePath("Pass.txt");
    for (const Row& row : rows) {
        WriteText(path, "kept");
        HANDLE first = CreateFileA(path.c_str(), row.firstAccess, row.firstShare, nullptr, OPEN_EXISTING, 0, nullptr);
        ASSERT_NE(first, INVALID_HANDLE_VALUE);
        HANDLE second =
            CreateFileA(path.c_str(), row.secondAccess, row.secondShare, nullptr, CREATE_ALWAYS, 0, nullptr);
        EXPECT_EQ(second != INVALID_HANDLE_VALUE, row.opens) << row.firstAccess << "/" << row.firstShare << " then "
                                                              << row.secondAccess << "/" << row.secondShare;
        if (row.opens) CloseHandle(second);
        else EXPECT_EQ(GetLastError(), DWORD(ERROR_SHARING_VIOLATION));
        CloseHandle(first);
        // The second open uses CREATE_ALWAYS, so "kept" still being there shows that the refusal
        // came before any truncation.
        if (!row.opens) EXPECT_EQ(ReadText(path), "kept") << "a refused CREATE_ALWAYS truncates nothing";
    }
}

// A rename refuses a target that any handle holds open, whatever it shares, also one that asks
// for neither reading nor writing; ReplaceFileA replaces a file whose every handle shares deleting.
TEST_F(Files, ARenameDoesNotReplaceAFileHeldOpenWhateverItShares) {
    const std::string kept = HomePath("kept.txt"), update = HomePath("update.txt");
    WriteText(kept, "old");
    WriteText(update, "new");
    // Access 0 asks for neither reading nor writing; it is still held open, so the rename is
    // refused even though every share flag, deleting included, is given.
    for (DWORD access : {DWORD(GENERIC_READ), DWORD(0)}) {
        HANDLE held = CreateFileA(kept.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                  OPEN_EXISTING, 0, nullptr);
        EXPECT_FALSE(MoveFileExA(update.c_str(), kept.c_str(), MOVEFILE_REPLACE_EXISTING)) << access;
        EXPECT_EQ(GetLastError(), DWORD(ERROR_ACCESS_DENIED));
        EXPECT_EQ(ReadText(update), "new");
        CloseHandle(held);
    }
    EXPECT_EQ(ReadText(kept), "old");
    // This handle does not share deleting, so ReplaceFileA is refused with ERROR_ACCESS_DENIED.
    HANDLE held = CreateFileA(kept.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                              0, nullptr);
    EXPECT_FALSE(ReplaceFileA(kept.c_str(), update.c_str(), nullptr, 0, nullptr, nullptr));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_ACCESS_DENIED));
    CloseHandle(held);
    // With FILE_SHARE_DELETE added, the same replace goes through while the handle stays open.
    held = CreateFileA(kept.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING, 0,
                       nullptr);
    EXPECT_TRUE(ReplaceFileA(kept.c_str(), update.c_str(), nullptr, 0, nullptr, nullptr));
    CloseHandle(held);
    EXPECT_EQ(ReadText(kept), "new");
}

// Too small a buffer answers the size the path needs, its terminating NUL counted; a path of
// MAX_PATH or more is answered whole.
TEST_F(Files, AFinalPathTooLongForTheBufferAnswersTheSizeItNeeds) {
    // A 200-character folder and a 104-character file name push the final path past MAX_PATH,
    // whatever HomeDir's length is.
    std::string folder = HomePath(std::string(200, 'f'));
    ASSERT_TRUE(CreateDirectoryA(folder.c_str(), nullptr));
    const std::string path = folder + "\\" + std::string(100, 'n') + ".ini";
    WriteText(path, "x");
    HANDLE file = Open(path, GENERIC_READ, OPEN_EXISTING);
    char small[8];
    const DWORD needed = GetFinalPathNameByHandleA(file, small, sizeof small, FILE_NAME_NORMALIZED);
    ASSERT_GT(needed, DWORD(MAX_PATH));
    std::vector<char> whole(needed);
    // A buffer one short of what is needed gets the needed size back again, NUL counted; the exact
    // size gets the length without the NUL.
    EXPECT_EQ(GetFinalPathNameByHandleA(file, whole.data(), needed - 1, FILE_NAME_NORMALIZED), needed);
    EXPECT_EQ(GetFinalPathNameByHandleA(file, whole.data(), needed, FILE_NAME_NORMALIZED), needed - 1);
    const std::string answered(whole.data());
    EXPECT_EQ(answered.size(), needed - 1);
    // The last 306 characters are 1 + 200 + 1 + 100 + 4: separator, folder, separator, name and
    // ".ini".
    EXPECT_EQ(answered.substr(answered.size() - 306), "\\" + std::string(200, 'f') + "\\" + std::string(100, 'n') + ".ini");
    CloseHandle(file);
}

TEST_F(Files, InjectedFailuresAnswerTheInjectedError) {
    std::string path = HomePath("ConfigTest.txt");
    // Arms one failure of CreateFileA with ERROR_SHARING_VIOLATION; the open after it succeeds, so
    // the failure is used up after one call.
    platform::InjectFailure("CreateFileA", 1, ERROR_SHARING_VIOLATION);
    EXPECT_EQ(Open(path, GENERIC_WRITE, CREATE_ALWAYS), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_SHARING_VIOLATION));

    HANDLE file = Open(path, GENERIC_READ | GENERIC_WRITE, CREATE_ALWAYS);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    platform::InjectFailure("WriteFile", 1, ERROR_DISK_FULL);
    // Starts at 5 so the check can show that the injected failure sets the written count to zero.
    DWORD done = 5;
    EXPECT_FALSE(WriteFile(file, "abc", 3, &done, nullptr));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_DISK_FULL));
    EXPECT_EQ(done, 0u);
    ASSERT_TRUE(WriteFile(file, "abc", 3, &done, nullptr));

    SetFilePointer(file, 0, nullptr, FILE_BEGIN);
    // With no count or error given, the next ReadFile fails with ERROR_READ_FAULT and the one
    // after it reads normally.
    platform::InjectFailure("ReadFile");
    char buffer[4];
    EXPECT_FALSE(ReadFile(file, buffer, 3, &done, nullptr));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_READ_FAULT));
    ASSERT_TRUE(ReadFile(file, buffer, 3, &done, nullptr));
    EXPECT_EQ(std::string(buffer, done), "abc");
    CloseHandle(file);
}
