// The test sheet's page protocol, run modally on the headless display: showing pages by name,
// failure texts, the keys a page swallows, the layout, and the end of a run.
#include <gtest/gtest.h>

#include <objbase.h>
#include <uuids.h>

#include "PageDevice.h"
#include "Pelvatro.h"
#include "PelvatroDlg.h"
#include "StationTestSupport.h"
#include "platform/devicetree.h"
#include "platform/testoperator.h"
#include "platform/windowcore.h"
#include "resource.h"

using namespace station_test;

namespace {

// Three scripted pages are chained as check, then second, then result. Each page gets its failure
// text and its name, and appends "name@card" to the shared visits list when shown. The sheet
// itself opens on PAGE_WRITE_EEPROM, which these tests never add.
struct PageProtocolTest : testing::Test {
    PageProtocolTest() : sheet(&main) {
        sheet.AddPage(PAGE_CHECK, new ScriptedPage("视频测试失败", &visits, "check"), "second");
        sheet.AddPage("second", new ScriptedPage("遥控器测试失败", &visits, "second"), PAGE_RESULT);
        sheet.AddPage(PAGE_RESULT, new ScriptedPage("", &visits, "result", true), "");
    }
    // Members are built in declaration order. main comes before sheet, so the pointer the sheet's
    // constructor takes already refers to a constructed dialog.
    CPelvatroApp app;
    CPelvatroDlg main;
    CTestSheet sheet;
    std::vector<std::string> visits;
    platform::TestOperator op;
};

// The sheet starts on the EEPROM page. An unknown name returns false and leaves that page current
// and visible. A known name swaps the visible page and the window title, and a pass moves on to
// the name given as next in AddPage.
TEST_F(PageProtocolTest, ShowsPagesByNameAndKeepsTheCurrentPageForAnUnknownName) {
    op.Then([&] {
        EXPECT_EQ(sheet.GetCurrentPage(), sheet.FindPage(PAGE_WRITE_EEPROM));
        CString title;
        sheet.GetWindowText(title);
        EXPECT_EQ(title, PAGE_WRITE_EEPROM);
        EXPECT_FALSE(sheet.ShowPage("no such page"));
        EXPECT_EQ(sheet.GetCurrentPage(), sheet.FindPage(PAGE_WRITE_EEPROM));
        EXPECT_TRUE(sheet.FindPage(PAGE_WRITE_EEPROM)->IsWindowVisible());

        EXPECT_TRUE(sheet.ShowPage(PAGE_CHECK));
        EXPECT_FALSE(sheet.FindPage(PAGE_WRITE_EEPROM)->IsWindowVisible());
        EXPECT_TRUE(sheet.FindPage(PAGE_CHECK)->IsWindowVisible());
        sheet.GetWindowText(title);
        EXPECT_EQ(title, PAGE_CHECK);
        EXPECT_TRUE(op.Click(IDC_PASS));
        EXPECT_EQ(sheet.GetCurrentPage(), sheet.FindPage("second")) << "a pass leads to the page named next";
        sheet.EndDialog(IDCANCEL);
    });
    // DoModal returns whatever EndDialog was given. visits shows each page was entered once, on
    // card 0.
    EXPECT_EQ(sheet.DoModal(), IDCANCEL);
    EXPECT_EQ(visits, (std::vector<std::string>{"check@0", "second@0"}));
}

// The failure text is stored with the card's number in front ("第0路 " for card 0), and the run is
// no longer passed.
TEST_F(PageProtocolTest, FailedPageReportsCardIndexAndTextAndShowsTheResult) {
    op.Then([&] {
        sheet.ShowPage(PAGE_CHECK);
        EXPECT_TRUE(op.Click(IDC_FAIL));
        EXPECT_EQ(sheet.GetCurrentPage(), sheet.FindPage(PAGE_RESULT));
        sheet.EndDialog(IDCANCEL);
    });
    sheet.DoModal();
    EXPECT_EQ(sheet.GetFailures(), (std::vector<CString>{"第0路 视频测试失败"}));
    EXPECT_FALSE(sheet.IsPassed());
}

// Adding "second" again replaces its next name with one the table lacks. The pass then records a
// failure naming the missing page and shows the result page.
TEST_F(PageProtocolTest, APassOntoAPageTheTableLacksFailsTheCardOnTheResultPage) {
    sheet.AddPage("second", new ScriptedPage("遥控器测试失败", &visits, "second"), "no such page");
    op.Then([&] {
        sheet.ShowPage("second");
        EXPECT_TRUE(op.Click(IDC_PASS));
        EXPECT_EQ(sheet.GetCurrentPage(), sheet.FindPage(PAGE_RESULT)) << "left on the page that passed";
        sheet.EndDialog(IDCANCEL);
    });
    sheet.DoModal();
    EXPECT_EQ(sheet.GetFailures(), (std::vector<CString>{"第0路 找不到页面 no such page"}));
}

// The time-limit timer's first tick fails the page with that page's own text. op.When waits until
// the result page is current before ending the sheet.
TEST_F(PageProtocolTest, TimeLimitFailsThePageOnItsFirstTick) {
    op.Then([&] {
        sheet.ShowPage("second");
        sheet.GetCurrentPage()->SetTimer(CBaseTestPage::TimerTimeLimit, 1000);
    });
    op.When([&] { return sheet.GetCurrentPage() == sheet.FindPage(PAGE_RESULT); }, [&] { sheet.EndDialog(IDOK); });
    sheet.DoModal();
    EXPECT_EQ(sheet.GetFailures(), (std::vector<CString>{"第0路 遥控器测试失败"}));
}

// Escape and Enter are sent with the focus on the pass button. The sheet stays on the check page,
// and the exit code 77 shows the dialog ended only through EndDialog.
TEST_F(PageProtocolTest, EnterAndEscapeOnAPageDoNotEndTheSheet) {
    op.Then([&] {
        sheet.ShowPage(PAGE_CHECK);
        sheet.GetCurrentPage()->GetDlgItem(IDC_PASS)->SetFocus();
        op.SendKey(VK_ESCAPE);
        op.SendKey(VK_RETURN);
    });
    op.Then([&] {
        EXPECT_EQ(sheet.GetCurrentPage(), sheet.FindPage(PAGE_CHECK)) << "Enter did not press the focused pass button";
        sheet.EndDialog(77);
    });
    EXPECT_EQ(sheet.DoModal(), 77);
    EXPECT_EQ(visits, (std::vector<std::string>{"check@0"}));
}

// The EEPROM page's controls are checked in page client coordinates, then the page in sheet client
// coordinates. Every control fits inside the page, the page fits inside the sheet, and the page is
// wider than the IDC_PAGE_FRAME item.
TEST_F(PageProtocolTest, SheetIsLaidOutAtTheSizeOfItsLargestPage) {
    op.Then([&] {
        CRect sheetClient;
        sheet.GetClientRect(&sheetClient);
        CWnd* eepromPage = sheet.FindPage(PAGE_WRITE_EEPROM);
        // The EEPROM page is larger than the sheet's frame item; every one of its controls, the
        // hidden ones too, lies inside the page and the page inside the sheet.
        CRect page;
        eepromPage->GetClientRect(&page);
        for (HWND child : platform::GetChildWindowList(eepromPage->m_hWnd)) {
            CRect control;
            ::GetWindowRect(child, &control);
            eepromPage->ScreenToClient(&control);
            EXPECT_LE(control.right, page.right) << "control " << ::GetDlgCtrlID(child);
            EXPECT_LE(control.bottom, page.bottom) << "control " << ::GetDlgCtrlID(child);
        }
        eepromPage->GetWindowRect(&page);
        sheet.ScreenToClient(&page);
        EXPECT_LE(page.right, sheetClient.right);
        EXPECT_LE(page.bottom, sheetClient.bottom);
        CRect frame;
        sheet.GetDlgItem(IDC_PAGE_FRAME)->GetWindowRect(&frame);
        sheet.ScreenToClient(&frame);
        EXPECT_GT(page.Width(), frame.Width()) << "the EEPROM page is the larger";
        sheet.EndDialog(IDCANCEL);
    });
    sheet.DoModal();
}

// With m_nShutDown at 1, FinishTest ends the sheet with IDOK, writes Pass.txt and sets
// m_bPowerOff. The trace is cleared first, so the ExitWindowsEx call found can only come from
// ExitInstance.
TEST_F(PageProtocolTest, FinishTestAsksForThePowerOffOnlyWhenTheSettingsSaySo) {
    main.m_nShutDown = 1;
    op.Then([&] { sheet.FinishTest(); });
    EXPECT_EQ(sheet.DoModal(), IDOK);
    EXPECT_TRUE(app.m_bPowerOff);
    EXPECT_TRUE(FileExists(HomeFile("Pass.txt")));
    platform::ClearTrace();
    app.ExitInstance();
    EXPECT_TRUE(platform::TraceContains("ExitWindowsEx(0x9)"));
}

TEST_F(PageProtocolTest, FinishTestWithoutShutDownLeavesThePcOn) {
    main.m_nShutDown = 0;
    op.Then([&] { sheet.FinishTest(); });
    sheet.DoModal();
    EXPECT_FALSE(app.m_bPowerOff);
    platform::ClearTrace();
    app.ExitInstance();
    EXPECT_FALSE(platform::TraceContains("ExitWindowsEx"));
}

// The close button posts WM_QUIT, which ends the sheet's loop with -1 before any result is
// written. The message is posted again, so PeekMessage can still remove it here for an outer loop.
TEST_F(PageProtocolTest, CloseButtonEndsTheRunWithoutPowerOff) {
    main.m_nShutDown = 1;
    op.Then([&] { EXPECT_TRUE(op.Click(IDC_DEVICE_CANCEL)); });
    EXPECT_EQ(sheet.DoModal(), -1) << "WM_QUIT ends the sheet's loop";
    EXPECT_FALSE(app.m_bPowerOff);
    EXPECT_FALSE(FileExists(HomeFile("Pass.txt")));
    MSG msg;
    EXPECT_TRUE(PeekMessage(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) << "WM_QUIT is posted again for the outer loop";
}

// Devices of the Kesh card's name whose driver filter cannot be made: the sheet finds cards,
// none of which opens.
void PlugUnopenableCards(int count) {
    // Each device carries the Kesh capture name, but its factory sets the out pointer to null and
    // returns E_FAIL. The cards are found but none opens.
    for (int i = 0; i < count; ++i) {
        platform::AddDevice({CLSID_VideoInputDeviceCategory, L"713x BDA Analog Capture", [](REFIID, void** ppv) {
                                 *ppv = nullptr;
                                 return E_FAIL;
                             }});
    }
}

// COM is initialised for the test's lifetime. The simulated devices are removed before
// CoUninitialize, and the station kind is set before any DoModal.
struct TestStationTest : PageProtocolTest {
    TestStationTest() {
        CoInitialize(nullptr);
        main.m_nMachine = CPelvatroDlg::MachineTestStation;
    }
    ~TestStationTest() override {
        platform::RemoveAllDevices();
        CoUninitialize();
    }
};

// Two unopenable cards fail their writes, yet the station goes on through every page for each
// card. A pass on the result page moves to the next card until the last one, where it ends with
// IDOK. Only the failed page's text reaches Error.txt.
TEST_F(TestStationTest, WalksEveryCardThroughItsPagesAndLogsTheFailures) {
    PlugUnopenableCards(2);
    op.Then([&] { EXPECT_TRUE(op.Click(IDC_DEVICE_OK)); });
    op.Then([&] {
        EXPECT_EQ(sheet.GetCardCount(), 2);
        EXPECT_EQ(op.Text(IDC_STATUS), "第0路 烧写失败 第1路 烧写失败 创建卡失败，请确认驱动安装正确!")
            << "no card opened, none was written";
        EXPECT_EQ(op.Text(IDC_DEVICE_CANCEL), "关 闭");
        sheet.GetCurrentPage()->OnPass();  // the test station goes on to the first card's pages
        EXPECT_EQ(sheet.GetCurrentPage(), sheet.FindPage(PAGE_CHECK));
        EXPECT_TRUE(op.Click(IDC_PASS));  // check -> second
        EXPECT_TRUE(op.Click(IDC_FAIL));  // second fails -> result
        EXPECT_TRUE(op.Click(IDC_PASS));  // result, not the last card -> next card
        EXPECT_EQ(sheet.GetCurrentCard(), 1);
        EXPECT_EQ(sheet.FindPage("second")->GetCardIndex(), 1);
        EXPECT_TRUE(op.Click(IDC_PASS));  // check
        EXPECT_TRUE(op.Click(IDC_PASS));  // second
        EXPECT_TRUE(op.Click(IDC_PASS));  // result on the last card ends the run
    });
    EXPECT_EQ(sheet.DoModal(), IDOK);
    EXPECT_EQ(visits, (std::vector<std::string>{"check@0", "second@0", "result@0", "check@1", "second@1",
                                                "result@1"}));
    EXPECT_EQ(sheet.GetFailures(), (std::vector<CString>{"第0路 遥控器测试失败"}));
    // Error.txt is read as raw bytes, so the expected line is converted with Gbk and ends in CR LF
    // before it is searched for.
    std::string error = ReadFileBytes(HomeFile("Error.txt"));
    EXPECT_NE(error.find(Gbk("第0路 遥控器测试失败\r\n")), std::string::npos);
    EXPECT_FALSE(FileExists(HomeFile("Pass.txt")));
}

// The test station's own pages chain from the check page to the result page, each name one the
// table has.
TEST(TestStationPages, ChainFromTheCheckPageToTheResultThroughPagesTheTableHas) {
    // The page table is built without running the sheet: the EEPROM page names the check page
    // next, and the chain from there must end on the result page.
    CPelvatroApp app;
    CPelvatroDlg main;
    main.m_nMachine = CPelvatroDlg::MachineTestStation;
    CTestSheet sheet(&main);
    EXPECT_EQ(sheet.GetNextPageName(PAGE_WRITE_EEPROM), PAGE_CHECK);
    std::vector<std::string> chain;
    // An empty name ends the chain. The size cap stops the loop after 21 names, so a cycle in the
    // table fails the later expectations instead of looping forever.
    for (CString name = PAGE_CHECK; !name.IsEmpty() && chain.size() <= 20; name = sheet.GetNextPageName(name)) {
        chain.push_back(static_cast<LPCSTR>(name));
        EXPECT_NE(sheet.FindPage(name), nullptr) << chain.back() << " is named next but has no page";
    }
    ASSERT_FALSE(chain.empty());
    EXPECT_EQ(chain.back(), PAGE_RESULT);
    EXPECT_GT(chain.size(), 2u);
}

// GetCard returns null for an index on either side of the one card. On the last card, NextCard
// returns false and the EEPROM page stays current.
TEST_F(TestStationTest, NextCardOnTheLastCardShowsNothing) {
    PlugUnopenableCards(1);
    op.Then([&] {
        ASSERT_TRUE(sheet.CreateCards());
        EXPECT_EQ(sheet.GetCard(-1), nullptr);
        EXPECT_EQ(sheet.GetCard(1), nullptr);
        EXPECT_TRUE(sheet.SelectCurrentCard());
        EXPECT_TRUE(sheet.IsLastCard());
        EXPECT_FALSE(sheet.NextCard());
        EXPECT_EQ(sheet.GetCurrentPage(), sheet.FindPage(PAGE_WRITE_EEPROM));
        sheet.EndDialog(IDCANCEL);
    });
    sheet.DoModal();
}

}  // namespace
