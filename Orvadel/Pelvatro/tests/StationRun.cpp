/*
 * Implements the StationRun fixture: it builds bench JSON text, plugs a simulated PC from it, and
 * runs the application's InitInstance then ExitInstance while the steps queued on op act inside
 * the program's dialogs. The filter classes are registered once per process, and the destructor
 * releases the simulated PC, its devices and any recorded shell requests. The step helpers
 * (PressOk, CloseAtTheEnd, OperateTestStation) only queue steps, so a test lays them out before
 * calling RunProgram.
 */
#include "StationRun.h"

#include <objbase.h>

#include <filesystem>

#include "BaseTestPage.h"
#include "StationTestSupport.h"
#include "dunmorra/EppromWriter.h"
#include "hwsim/chips/Eeprom24C02.h"
#include "platform/devicetree.h"
#include "platform/runtime.h"
#include "platform/shell.h"

namespace station_test {

namespace {
// The fixture is built anew for each test, so this flag keeps RegisterFilterClasses to a single
// call per process.
bool g_classesRegistered = false;
}  // namespace

// For example, KeshBench(2) gives two card objects joined by one comma, each with "eeprom":
// "blank", and a single station at 49750 kHz; a count of 0 gives an empty cards array.
std::string KeshBench(int count, const std::string& eeprom) {
    std::string bench = R"({"cards": [)";
    for (int i = 0; i < count; ++i) {
        if (i > 0) bench += ",";
        bench += R"({"kind": "713x BDA Analog Capture", "tuner": 95, "eeprom": )" + eeprom + "}";
    }
    return bench + R"(], "stations": [{"kHz": 49750}]})";
}

StationRun::StationRun() {
    if (!g_classesRegistered) {
        RegisterFilterClasses();
        g_classesRegistered = true;
    }
    platform::ClearShellRequests();
}

// A restart or power-off the run asked for is the run's own: the next test starts without it.
StationRun::~StationRun() {
    m_pc.reset();
    platform::RemoveAllDevices();
    platform::ClearShellRequests();
}

void StationRun::Plug(const std::string& benchText) { m_pc = SimulatedPc::FromText(benchText); }

void StationRun::RunProgram() {
    // The count is taken before the run, so any thread the program starts and leaves alive fails
    // the check below.
    threadsBefore = platform::LiveThreadCount();
    initResult = app.InitInstance();
    exitCode = app.ExitInstance();
    // The steps run inside the modal dialogs that InitInstance shows, and it returns FALSE instead
    // of entering a message loop.
    EXPECT_FALSE(initResult) << "the program has no message loop of its own";
    EXPECT_TRUE(op.StepsDone()) << "the program ended before the operator was done";
    EXPECT_EQ(platform::LiveThreadCount(), threadsBefore) << "a thread outlived the program";
}

std::vector<BYTE> StationRun::Eeprom(size_t index) const { return Card(index).Eeprom().Contents(); }

CPelvatroDlg* StationRun::MainDialog() const { return dynamic_cast<CPelvatroDlg*>(AfxGetMainWnd()); }

CTestSheet* StationRun::Sheet() const {
    CBaseTestPage* page = Page();
    return page != nullptr ? page->GetSheet() : nullptr;
}

// The device page is found as the parent window of its status control; if no permanent CWnd is
// mapped there, the result is null, and Sheet then returns null too.
CPageDevice* StationRun::Page() const {
    HWND page = ::GetParent(op.Find(IDC_STATUS));
    return dynamic_cast<CPageDevice*>(CWnd::FromHandlePermanent(page));
}

std::vector<BYTE> StationRun::KeshImage() {
    CEppromWriter writer;
    CEppromData image;
    // The expected bytes come from CEppromWriter for product 84 and tuner model 95; the test fails
    // if the image cannot be made.
    EXPECT_TRUE(writer.MakeEppromData(static_cast<EMProductType>(84), static_cast<KeshTunerID>(33), image,
                                      static_cast<TUNER_MODEL>(95)));
    return std::vector<BYTE>(image.GetData(), image.GetData() + image.GetDataSize());
}

void StationRun::PressOk() {
    op.Then([this] {
        EXPECT_EQ(op.Text(IDC_STATUS), "是否使用补丁?");
        EXPECT_TRUE(op.Click(IDC_DEVICE_OK));
    });
}

void StationRun::CloseAtTheEnd(std::function<void()> atEnd) {
    // The cancel button reading "关 闭" marks the page's end; the final state is checked and atEnd
    // runs before Close is pressed.
    op.When([this] { return op.Text(IDC_DEVICE_CANCEL) == "关 闭"; },
            [this, atEnd] {
                EXPECT_FALSE(op.IsEnabled(IDC_DEVICE_OK));
                EXPECT_TRUE(op.IsEnabled(IDC_DEVICE_CANCEL));
                EXPECT_FALSE(op.IsVisible(IDC_PROGRESS));
                if (atEnd) atEnd();
                EXPECT_TRUE(op.Click(IDC_DEVICE_CANCEL));
            });
}

void StationRun::OperateTestStation(const char* shutDown, bool toTheEnd) {
    Plug(ReadFileBytes(std::filesystem::path(hwsim::Bench::DefaultPath()).replace_filename("test-station.json")));
    std::string settings = ReadFileBytes(PELVATRO_TEST_STATION_CONFIG);
    // The settings file must contain "ShutDown=0"; only its first occurrence (10 characters) is
    // replaced.
    WriteFileBytes(HomeFile("ConfigTest.txt"), settings.replace(settings.find("ShutDown=0"), 10, shutDown));
    op.When([this] { return op.Text(IDC_STATUS) == "是否使用补丁?"; }, [this] { op.Click(IDC_DEVICE_OK); });
    auto press = [this](const char* button) {
        op.When([this, button] { return op.IsEnabled(IDC_PASS) && op.Text(IDC_PASS) == button; },
                [this] { op.Click(IDC_PASS); });
    };
    // The same "开始测试" text is queued twice, so the operator presses it once for each page that
    // shows it.
    for (const char* button : {"开始测试", "开始测试", "通过 PASS"}) press(button);
    if (!toTheEnd) return;
    // Each question is answered Yes when an open message box's text contains it.
    for (const char* question : {"TV音频是否正常", "AV视频是否正常", "SV 视频是否正常", "AV/SV音频是否正常"})
        op.When([this, question] { return op.MessageBoxOpen() && op.Text(IDC_STATIC).find(question) != std::string::npos; },
                [this] { op.AnswerMessageBox(IDYES); });
    press("关闭电脑");
}

}  // namespace station_test
