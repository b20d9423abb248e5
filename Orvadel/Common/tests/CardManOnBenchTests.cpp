// The card manager over the simulated cards: its crossbar placed when the card opens, inputs
// routed through it, the preview graph running with frames at the renderer, and format changes
// refused while the graph runs.
#include <gtest/gtest.h>

#include <objbase.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>
#include <typeinfo>

#include "support/BenchParts.h"
#include "CardMan.h"
#include "MultiCardMan.h"
#include "SimpleTVSearch.h"
#include "StationFilterClasses.h"
#include "cards/base/CardFilterClasses.h"
#include "cards/saa713x/Kesh713xCardFilter.h"
#include "cards/saa713x/QelCardFilter.h"
#include "platform/runtime.h"
#include "cards/base/TVCardFilter.h"
#include "graph/CrossbarFilter.h"
#include "hwsim/bench/Bench.h"
#include "hwsim/bench/BenchDevices.h"

namespace {

// Each test gets a fresh simulated bench with two cards and two stations. COM is initialised
// before the filter classes are registered and before the cards are opened. CreateAll must open
// both cards.
class CardManOnBenchTest : public testing::Test {
protected:
    CardManOnBenchTest() {
        CoInitialize(nullptr);
        RegisterGraphFilterClasses();
        RegisterCardFilterClasses();
        RegisterStationFilterClasses();
        // The Qel card's EEPROM names its tuner: maker 'T' at 0x20, model 5 at 0x21.
        bench = hwsim::Bench::FromText(
            R"({"cards": [{"kind": "713x BDA Analog Capture", "tuner": 95}, {"kind": "713x_4 TV Card Capture", "tuner": 5,
                                                           "eeprom": {"hex": ")" + std::string(64, '0') + R"(5405"}}],
                 "stations": [{"kHz": 49750, "name": "C1"}, {"kHz": 168250, "name": "C6"}]})");
        // The devices are built over the bench before Init and CreateAll run, so the card manager
        // opens the simulated cards.
        devices = std::make_unique<hwsim::BenchDevices>(*bench);
        EXPECT_TRUE(cards.Init());
        EXPECT_EQ(cards.CreateAll(), 2);
    }
    // Teardown runs in the reverse order of setup. The cards are released while the devices and
    // bench they use still exist, and COM is uninitialised last.
    ~CardManOnBenchTest() override {
        cards.ReleaseAll();
        devices.reset();
        bench.reset();
        CoUninitialize();
    }
    CCardMan& Kesh() { return bench_parts::Present(cards.GetCard(0), "card 0 of the card manager"); }
    CCardMan& Qel() { return bench_parts::Present(cards.GetCard(1), "card 1 of the card manager"); }

    std::unique_ptr<hwsim::Bench> bench;
    std::unique_ptr<hwsim::BenchDevices> devices;
    CMultiCardMan cards;
};

// Walks every filter in the card's graph and counts those that answer to IAMCrossbar. It returns
// -1, not 0, when no enumerator is had. Any result from Next other than S_OK ends the walk. The
// filter and crossbar pointers are declared inside the loop, so each turn releases the previous
// ones.
int CrossbarsInGraph(CRootGraph& graph) {
    CComPtr<IEnumFilters> filters;
    if (FAILED(graph.GetGraphBuilder()->EnumFilters(&filters))) return -1;
    int count = 0;
    for (;;) {
        CComPtr<IBaseFilter> filter;
        if (filters->Next(1, &filter, nullptr) != S_OK) return count;
        CComPtr<IAMCrossbar> crossbar;
        if (SUCCEEDED(filter->QueryInterface(IID_IAMCrossbar, reinterpret_cast<void**>(&crossbar)))) ++count;
    }
}

// Returns the input routed to the given output, or -1 when the filter does not answer to
// IAMCrossbar.
long RoutedTo(CCrossbarFilter* crossbar, long output) {
    CComPtr<IAMCrossbar> control;
    crossbar->GetFilter()->QueryInterface(IID_IAMCrossbar, reinterpret_cast<void**>(&control));
    long input = -1;
    if (control != nullptr) control->get_IsRoutedTo(output, &input);
    return input;
}

// Kesh's crossbar is of the card's own crossbar subclass. Each graph holds exactly one crossbar.
TEST_F(CardManOnBenchTest, EachCardHasOneCrossbarOfItsOwnClassInItsGraph) {
    ASSERT_NE(Kesh().GetCrossbar(), nullptr);
    EXPECT_NE(dynamic_cast<CKesh713xCrossbarFilter*>(Kesh().GetCrossbar()), nullptr);
    EXPECT_EQ(CrossbarsInGraph(Kesh().GetGraph()), 1);
    ASSERT_NE(Qel().GetCrossbar(), nullptr);
    EXPECT_EQ(CrossbarsInGraph(Qel().GetGraph()), 1);
    // Opening again keeps the slots.
    CCrossbarFilter* crossbar = Kesh().GetCrossbar();
    // Calling Create on a card that is already open reuses the same crossbar object and adds no
    // second crossbar to the graph.
    EXPECT_TRUE(Kesh().Create());
    EXPECT_EQ(Kesh().GetCrossbar(), crossbar);
    EXPECT_EQ(CrossbarsInGraph(Kesh().GetGraph()), 1);
}

// A second manager is opened over the Qel card's row. With the bind failing, Create still
// succeeds, but there is no crossbar, so SelectInput fails. After the tuner search adds the
// crossbar, a second Create wraps that filter in the base class rather than adding another.
TEST_F(CardManOnBenchTest, ACrossbarTheTunerSearchBroughtInIsWrappedNotOpenedAgain) {
    // The crossbar device cannot be bound while the card opens: the card opens without it.
    CCardMan card(Qel().GetRow());
    platform::InjectFailure("IMoniker::BindToObject", 1, 0, 1);
    ASSERT_TRUE(card.Create());
    // Cleared right after Create, so the calls that follow bind normally.
    platform::ClearFailures();
    ASSERT_EQ(card.GetCrossbar(), nullptr);
    EXPECT_FALSE(card.SelectInput(1));
    EXPECT_EQ(CrossbarsInGraph(card.GetGraph()), 0);
    // The Qel card's tuner search brings the crossbar in through the capture graph builder.
    auto* qel = dynamic_cast<CQelCardFilter*>(card.GetCardFilter());
    ASSERT_NE(qel, nullptr);
    ASSERT_EQ(qel->FindTunerInterface(), S_OK);
    ASSERT_EQ(CrossbarsInGraph(card.GetGraph()), 1);
    ASSERT_TRUE(card.Create());
    ASSERT_NE(card.GetCrossbar(), nullptr);
    EXPECT_EQ(CrossbarsInGraph(card.GetGraph()), 1);
    EXPECT_EQ(typeid(*card.GetCrossbar()), typeid(CCrossbarFilter)) << "the builder's filter, wrapped";
    EXPECT_TRUE(card.SelectInput(1));
}

// Input 1 routes the video and audio outputs to the crossbar's routes for input 1. Input 5 falls
// back to input 0's routes, yet the current input reads 5. Once card 0 is unplugged,
// SelectInput(2) fails and the last input that worked is kept.
TEST_F(CardManOnBenchTest, SelectInputRoutesTheCrossbarAndKeepsTheInputThatWorked) {
    for (CCardMan* card : {&Kesh(), &Qel()}) {
        CCrossbarFilter* crossbar = card->GetCrossbar();
        ASSERT_NE(crossbar, nullptr);
        ASSERT_TRUE(card->SelectInput(1));
        EXPECT_EQ(card->GetCurrentInput(), 1);
        EXPECT_EQ(RoutedTo(crossbar, CCrossbarFilter::kVideoOutputPin), crossbar->GetVideoRoute(1));
        EXPECT_EQ(RoutedTo(crossbar, CCrossbarFilter::kAudioOutputPin), crossbar->GetAudioRoute(1));
        ASSERT_TRUE(card->SelectInput(5)) << "any other input: the first sources";
        EXPECT_EQ(RoutedTo(crossbar, CCrossbarFilter::kVideoOutputPin), crossbar->GetVideoRoute(0));
        EXPECT_EQ(RoutedTo(crossbar, CCrossbarFilter::kAudioOutputPin), crossbar->GetAudioRoute(0));
        EXPECT_EQ(card->GetCurrentInput(), 5);
    }
    bench->Cards()[0]->Unplug();
    EXPECT_FALSE(Kesh().SelectInput(2));
    EXPECT_EQ(Kesh().GetCurrentInput(), 5);
}

// The standard is first shown not to be NTSC M, so the later change is a real one. While the
// preview graph runs, both setters return false and the size and standard read back unchanged.
// After StopGraph both setters succeed, and the size reads back 352x288.
TEST_F(CardManOnBenchTest, PreviewRunsAndFormatChangesWaitForAStoppedGraph) {
    CCardMan& card = Kesh();
    SIZE before{};
    ASSERT_TRUE(card.GetVideoSize(&before));
    long standardBefore = 0;
    ASSERT_TRUE(SUCCEEDED(card.GetCardFilter()->GetVideoStandard(nullptr, &standardBefore)));
    ASSERT_NE(standardBefore, AnalogVideo_NTSC_M);
    ASSERT_TRUE(card.BuildPreview());
    ASSERT_NE(card.GetVmr(), nullptr);
    EXPECT_EQ(card.GetGraph().GetState(), GRAPH_STATE_RUNNING);
    // Refused, not asserted, while the graph runs; nothing changes.
    EXPECT_FALSE(card.SetVideoSize(SIZE{352, 288}));
    EXPECT_FALSE(card.SetVideoStandard(AnalogVideo_NTSC_M));
    SIZE now{};
    ASSERT_TRUE(card.GetVideoSize(&now));
    EXPECT_EQ(now.cx, before.cx);
    EXPECT_EQ(now.cy, before.cy);
    long standard = 0;
    card.GetCardFilter()->GetVideoStandard(nullptr, &standard);
    EXPECT_EQ(standard, standardBefore);

    card.StopGraph();
    EXPECT_TRUE(card.SetVideoSize(SIZE{352, 288}));
    ASSERT_TRUE(card.GetVideoSize(&now));
    EXPECT_EQ(now.cx, 352);
    EXPECT_EQ(now.cy, 288);
    EXPECT_TRUE(card.SetVideoStandard(AnalogVideo_NTSC_M));
}

// The search posts its messages to a plain window. Each frequency in the list (given in Hz) gives
// one WM_TV_SEARCH_STEP, with the frequency in kHz in wParam and 1 in lParam where the bench has a
// station. Here those are 49750 and 168250; 100000 has none. GetMessageA blocks, so the loop
// depends on WM_TV_SEARCH_END being posted.
TEST_F(CardManOnBenchTest, SearchStepsThroughTheListOnTheCardsTunerThenEnds) {
    WNDCLASSA wc{};
    wc.lpfnWndProc = &DefWindowProcA;
    wc.lpszClassName = "CardSearchTarget";
    RegisterClassA(&wc);
    HWND window = CreateWindowExA(0, "CardSearchTarget", "scan", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    const int list[] = {49750000, 100000000, 168250000};
    ASSERT_TRUE(Qel().StartSearch(window, 200, list, 3));
    EXPECT_TRUE(Qel().IsSearching());
    EXPECT_FALSE(Qel().StartSearch(window, 200, list, 3)) << "one scan at a time";
    std::vector<std::pair<WPARAM, LPARAM>> steps;
    MSG msg;
    while (GetMessageA(&msg, nullptr, 0, 0) && msg.message != WM_TV_SEARCH_END) {
        if (msg.message == WM_TV_SEARCH_STEP) steps.emplace_back(msg.wParam, msg.lParam);
    }
    const std::vector<std::pair<WPARAM, LPARAM>> expected{{49750, 1}, {100000, 0}, {168250, 1}};
    EXPECT_EQ(steps, expected);
    // Release of a card while its search runs stops the search, and the pending messages then hold
    // exactly one WM_TV_SEARCH_END.
    Qel().StopSearch();
    EXPECT_FALSE(Qel().IsSearching());
    // Release ends a scan that still runs.
    ASSERT_TRUE(Qel().StartSearch(window, 5000, list, 3));
    Qel().Release();
    EXPECT_FALSE(Qel().IsSearching());
    int ends = 0;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) ends += msg.message == WM_TV_SEARCH_END;
    EXPECT_EQ(ends, 1) << "the stopped scan says so once";
    DestroyWindow(window);
}

}  // namespace
