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
    op.Then([&] { op.PressKey(VK_SPACE); });
    op.Then([&] {
        EXPECT_TRUE(Showing(kTVSearch)) << "Space pressed the start button, which passes the page";
        EXPECT_EQ(FocusText(), "通过 PASS") << "the page shown takes the focus";
        op.PressKey(VK_SPACE);
    });
    op.Then([&] {
        EXPECT_TRUE(Showing(kRecord)) << "Space pressed the pass button, which passes the page";
        op.PressKey(VK_SPACE);
    });
    op.Then([&] {
        // The record page passes by itself: its pass button is hidden, its list takes the focus.
        EXPECT_EQ(::GetFocus(), op.Find(IDC_INFO_LIST));
        EXPECT_TRUE(Showing(kRecord));
        sheet.ShowPage(kRemote);
        op.PressKey(VK_SPACE);
    });
    op.Then([&] {
        EXPECT_TRUE(Showing(PAGE_RESULT)) << "Space pressed the remote page's PASS";
        EXPECT_TRUE(sheet.IsPassed());
        sheet.EndDialog(IDCANCEL);
    });
    sheet.DoModal();
    EXPECT_TRUE(sheet.GetFailures().empty());
}

// A text as the tests compare what a control shows: without the spaces, line ends and marks the
// terminal draws around it or wraps it at.
std::string Squeezed(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size();) {
        size_t n = 1;
        while (i + n < text.size() && (static_cast<unsigned char>(text[i + n]) & 0xC0) == 0x80) ++n;
        std::string ch = text.substr(i, n);
        i += n;
        static const std::string kMarks[] = {" ", "\n", "\t", "[", "]", "(", ")", "<", ">", "─", "▶"};
        if (std::find(std::begin(kMarks), std::end(kMarks), ch) == std::end(kMarks)) out += ch;
    }
    return out;
}

// What the terminal shows of one control of a page, and what it should show.
struct ShownControl {
    std::string kind;  // "text", "button", "list"
    std::string expected, shown;
};

ShownControl ShownOf(HWND control, const platform::TerminalPicture& picture) {
    char cls[16] = {};
    ::GetClassNameA(control, cls, sizeof cls);
    const LONG_PTR style = ::GetWindowLongPtrA(control, GWL_STYLE);
    ShownControl c;
    for (const auto& [hwnd, text] : picture.shown)
        if (hwnd == control) c.shown = text;
    if (std::string(cls) == "ListBox") {
        c.kind = "list";
        for (int i = 0, n = int(::SendMessageA(control, LB_GETCOUNT, 0, 0)); i < n; ++i) {
            std::string item(size_t(::SendMessageA(control, LB_GETTEXTLEN, i, 0)) + 1, '\0');
            item.resize(size_t(::SendMessageA(control, LB_GETTEXT, i, LPARAM(item.data()))));
            c.expected += item + "\n";
        }
        return c;
    }
    const DWORD type = DWORD(style & SS_TYPEMASK);
    if (std::string(cls) == "Static" && type != SS_LEFT && type != SS_CENTER && type != SS_RIGHT) return c;
    if (std::string(cls) != "Static" && std::string(cls) != "Edit" && std::string(cls) != "Button") return c;
    char text[512] = {};
    ::GetWindowTextA(control, text, sizeof text);
    for (const char* at = text; *at; ++at)
        if (*at != '&') c.expected += *at;
    c.kind = std::string(cls) == "Button" && (style & BS_TYPEMASK) != BS_GROUPBOX ? "button" : "text";
    return c;
}

// Each line a list shows is whole: what it shows, less its counts of lines out of view, is
// lines of the list one after another.
bool ListLinesWhole(const ShownControl& list) {
    std::string shown;
    for (size_t start = 0; start <= list.shown.size();) {
        size_t end = std::min(list.shown.find('\n', start), list.shown.size());
        std::string row = list.shown.substr(start, end - start);
        if (row.find(" more") == std::string::npos) shown += row;
        start = end + 1;
    }
    std::vector<std::string> items;
    for (size_t start = 0, end; (end = list.expected.find('\n', start)) != std::string::npos; start = end + 1)
        items.push_back(Squeezed(list.expected.substr(start, end - start)));
    shown = Squeezed(shown);
    for (size_t first = 0; first < items.size(); ++first) {
        std::string lines;
        for (size_t i = first; i < items.size() && lines.size() < shown.size(); ++i) lines += items[i];
        if (lines == shown) return true;
    }
    return shown.empty() && items.empty();
}

// Every page as the terminal display draws it at 40x15, 60x20 and 80x24, with the texts the
// station gives it (the card's EEPROM state, a recording's file that cannot be made), the focus
// on each of its buttons in turn: no control drawn over another or on the window's frame; each
// text and button caption whole (its wrapped rows included), each list line whole; the buttons
// of one row in the window in their order, on one row where it has room.
TEST_F(PageFocusTest, OnTheTerminalEachPageShowsItsControlsApartAndTheFocusOnEachButton) {
    sheet.AddPage(PAGE_WRITE_EEPROM, new CPageDevice(), "");
    sheet.AddPage(kTVAudio, new CPageTVAudio(), "");
    sheet.AddPage(kAVVideo, new CPageAVVideo(), "");
    sheet.AddPage(kSVVideo, new CPageSVVideo(), "");
    sheet.AddPage(kAVAudio, new CPageAVAudio(), "");
    sheet.AddPage(kResult, new CPageError(), "");
    WriteFileBytes(HomeFile("ConfigTest.txt"), ReadFileBytes(PELVATRO_TEST_STATION_CONFIG));
    ASSERT_TRUE(main.LoadConfig(HomeFile("ConfigTest.txt").c_str()));
    Enter(PAGE_CHECK);
    for (const char* name :
         {PAGE_WRITE_EEPROM, PAGE_CHECK, kTVSearch, kTVAudio, kAVVideo, kSVVideo, kAVAudio, kRecord, kRemote, kResult}) {
        op.Then([&, name] {
            if (std::string(name) == kRecord) platform::InjectFailure("CreateFileA", 1, ERROR_PATH_NOT_FOUND);
            ASSERT_TRUE(sheet.ShowPage(name));
            std::vector<HWND> buttons{nullptr}, controls;
            for (HWND child : platform::GetChildWindowList(sheet.FindPage(name)->m_hWnd)) {
                char cls[16] = {};
                ::GetClassNameA(child, cls, sizeof cls);
                LONG_PTR style = ::GetWindowLongPtrA(child, GWL_STYLE);
                if (!(style & WS_VISIBLE)) continue;
                controls.push_back(child);
                if (std::string(cls) == "Button" && (style & BS_TYPEMASK) != BS_GROUPBOX) buttons.push_back(child);
            }
            for (auto [columns, rows] : {std::pair{40, 15}, {60, 20}, {80, 24}})
                for (HWND focus : buttons) {
                    platform::TerminalPicture picture = platform::DrawForTerminal(sheet.m_hWnd, columns, rows, focus);
                    std::string shown;
                    for (const std::string& line : picture.lines) shown += line + "\n";
                    SCOPED_TRACE(std::string(name) + " at " + std::to_string(columns) + "x" + std::to_string(rows) + "\n" + shown);
                    EXPECT_LE(picture.lines.size(), size_t(rows));
                    EXPECT_EQ(picture.overlaps, std::vector<std::string>{});
                    if (focus) {
                        EXPECT_NE(shown.find("[>"), std::string::npos) << "the focused button marked";
                    }
                    for (HWND control : controls) {
                        ShownControl c = ShownOf(control, picture);
                        if (::GetDlgCtrlID(control) == IDC_INDEX_DISPLAY)  // paints the card's index
                            c.expected = PageOf<CPageCheck>(PAGE_CHECK)->IndexDisplay().GetText().GetString();
                        if (c.kind == "list") {
                            EXPECT_TRUE(ListLinesWhole(c)) << "list lines whole:\n" << c.shown;
                        } else if (!c.kind.empty()) {
                            EXPECT_EQ(Squeezed(c.shown), Squeezed(c.expected)) << c.shown;
                        }
                    }
                    for (HWND a : buttons)
                        for (HWND b : buttons) {
                            CRect ra, rb;
                            if (!a || !b || a == b || !::GetWindowRect(a, &ra) || !::GetWindowRect(b, &rb) || ra.top != rb.top ||
                                ra.left > rb.left)
                                continue;
                            ShownControl left = ShownOf(a, picture), right = ShownOf(b, picture);
                            int leftRow = -1, rightRow = -1;
                            size_t leftAt = 0, rightAt = 0;
                            for (size_t row = 0; row < picture.lines.size(); ++row) {
                                if (size_t at = picture.lines[row].find(left.shown); at != std::string::npos) leftRow = int(row), leftAt = at;
                                if (size_t at = picture.lines[row].find(right.shown); at != std::string::npos) rightRow = int(row), rightAt = at;
                            }
                            EXPECT_TRUE(leftRow < rightRow || (leftRow == rightRow && leftAt < rightAt))
                                << left.expected << " before " << right.expected << ", on its row or above";
                        }
                    if (focus == buttons.back() && (std::string(name) == PAGE_CHECK || std::string(name) == kRecord)) {
                        std::filesystem::create_directories("test-output");
                        std::ofstream("test-output/terminal-" + std::string(std::string(name) == kRecord ? "record" : "check") + "-page-" +
                                      std::to_string(columns) + "x" + std::to_string(rows) + ".txt")
                            << shown;
                    }
                }
        });
    }
    // The notice that the run's record was lost, over the result page: its whole text at 40x15.
    op.Then([&] {
        std::filesystem::create_directories(HomeFile("Pass.txt"));
        std::filesystem::create_directories(HomeFile("Error.txt"));
        EXPECT_FALSE(sheet.WriteResultLog());
    });
    op.When([&] { return op.MessageBoxOpen(); },
            [&] {
                platform::TerminalPicture picture = platform::DrawForTerminal(op.ActiveWindow(), 40, 15, nullptr);
                std::string shown;
                for (const std::string& line : picture.lines) shown += line + "\n";
                std::ofstream("test-output/terminal-record-not-written-40x15.txt") << shown;
                EXPECT_EQ(picture.overlaps, std::vector<std::string>{}) << shown;
                ASSERT_FALSE(op.MessageBoxes().empty());
                const std::string text = op.MessageBoxes().back().text;
                EXPECT_EQ(text.rfind("测试记录没有写入 ", 0), 0u) << text;
                ASSERT_FALSE(picture.shown.empty()) << shown;
                EXPECT_EQ(Squeezed(picture.shown.front().second), Squeezed(text)) << shown;
                EXPECT_TRUE(op.AnswerMessageBox(IDOK));
            });
    op.Then([&] { sheet.EndDialog(IDCANCEL); });
    sheet.DoModal();
    for (const char* file : {"Pass.txt", "Error.txt", "ConfigTest.txt"}) std::filesystem::remove(HomeFile(file));
}

}  // namespace
