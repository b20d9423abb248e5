// The filter graph: its life, running, connections, the disconnect retry, graph events, device
// names and graph files.
#include <gtest/gtest.h>

#include <afxwin.h>

#include <chrono>
#include <string>
#include <vector>

#include "support/GraphTestDoubles.h"
#include "platform/comservices.h"
#include "platform/runtime.h"

using namespace graphtest;

namespace {

// Third test class with one input and two outputs, for the cases that need a filter offering more
// than one output pin.
const GUID kSplitClsid = TestClsid(0x0103);

// Each test builds its own CRootGraph as a local of the test body, so the graph is destroyed
// before TearDown unregisters the classes it created its filters from.
class FilterGraph : public GraphTest {
protected:
    void SetUp() override {
        GraphTest::SetUp();
        // The cookie of each registration is kept so that TearDown can unregister exactly these
        // three classes.
        m_cookies[0] = RegisterTestFilterClass(kSourceClsid, {OutputPin(L"Out")});
        m_cookies[1] = RegisterTestFilterClass(kSinkClsid, {InputPin(L"In")});
        m_cookies[2] = RegisterTestFilterClass(kSplitClsid, {InputPin(L"In"), OutputPin(L"Out A"), OutputPin(L"Out B")});
    }
    void TearDown() override {
        // Runs before the base class's teardown, while the class cookies are still valid.
        for (DWORD cookie : m_cookies) platform::UnregisterComClass(cookie);
        GraphTest::TearDown();
    }
    // Adds "Source" and "Sink" to the graph and connects them.
    static void AddConnectedPair(CRootGraph& graph, CRootFilter** source, CRootFilter** sink) {
        *source = graph.AddFilter(kSourceClsid, "Source");
        *sink = graph.AddFilter(kSinkClsid, "Sink");
        // A failed ASSERT here only returns from this helper, so callers wrap it in
        // ASSERT_NO_FATAL_FAILURE to stop the test as well.
        ASSERT_TRUE(graph.ConnectFilters(*source, *sink));
    }
    DWORD m_cookies[3] = {};
};

// A window of this thread that collects posted messages.
class MessageWindow {
public:
    // RegisterClassA fails when a second MessageWindow registers the same class name, but
    // CreateWindowExA still finds the class registered the first time, so one window per test
    // works. The window belongs to the creating thread, so messages posted to it wait in this
    // thread's queue.
    MessageWindow() {
        WNDCLASSA windowClass = {};
        windowClass.lpfnWndProc = DefWindowProcA;
        windowClass.lpszClassName = "GraphEventTestWindow";
        RegisterClassA(&windowClass);
        m_hWnd = CreateWindowExA(0, "GraphEventTestWindow", "", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    }
    ~MessageWindow() { DestroyWindow(m_hWnd); }
    // The next WM_GRAPH_EVENT waiting, as (wParam, lParam); false when none.
    bool Next(WPARAM* wParam, LPARAM* lParam) {
        MSG msg;
        // The filter range is the single message WM_GRAPH_EVENT for this window only, and
        // PM_REMOVE takes it off the queue, so repeated calls return events in posting order
        // without blocking.
        if (!PeekMessageA(&msg, m_hWnd, WM_GRAPH_EVENT, WM_GRAPH_EVENT, PM_REMOVE)) return false;
        *wParam = msg.wParam;
        *lParam = msg.lParam;
        return true;
    }
    HWND m_hWnd;
};

// Queues an event the way a filter would report it, through the graph builder's IMediaEventSink;
// the second event parameter is always 0.
void QueueEvent(CRootGraph& graph, long code, LONG_PTR param1) {
    CComPtr<IMediaEventSink> sink;
    ASSERT_TRUE(SUCCEEDED(graph.GetGraphBuilder()->QueryInterface(IID_PPV_ARGS(&sink))));
    ASSERT_TRUE(SUCCEEDED(sink->Notify(code, param1, 0)));
}

}  // namespace

// One graph registers exactly one Running Object Table entry and one apartment initialisation
// while it lives, and gives back both and every COM object when it is destroyed. The warm-up graph
// makes objectsBefore include objects created once per process.
TEST_F(FilterGraph, LivesInTheRunningObjectTableAndReleasesEverythingAtTheEnd) {
    { CRootGraph warmUp; }  // the stand-in's process-wide objects come with the first graph
    long objectsBefore = platform::LiveComObjectCount();
    {
        CRootGraph graph;
        ASSERT_NE(graph.GetGraphBuilder(), nullptr);
        ASSERT_NE(graph.GetCaptureGraphBuilder(), nullptr);
        auto entries = platform::RunningObjectEntries();
        ASSERT_EQ(entries.size(), 1u);
        // rfind with position 0 is a starts-with test: the display name must begin with
        // "!FilterGraph ".
        EXPECT_EQ(entries[0].displayName.rfind(L"!FilterGraph ", 0), 0u);
        EXPECT_NE(entries[0].displayName.find(L" pid "), std::wstring::npos);
        ASSERT_NE(graph.AddFilter(kSourceClsid, "Source"), nullptr);
        EXPECT_EQ(platform::ApartmentDepth(), 1);
    }
    EXPECT_TRUE(platform::RunningObjectEntries().empty());
    EXPECT_EQ(platform::ApartmentDepth(), 0);
    EXPECT_EQ(platform::LiveComObjectCount(), objectsBefore);
}

// With the IMediaControl query failing once, the graph ends up without any interfaces rather than
// half built: calls that need them return E_POINTER or null, and the ROT entry and apartment are
// given back at once.
TEST_F(FilterGraph, FailedMakeLeavesAGraphWithoutInterfaces) {
    platform::InjectFailure("QueryInterface:IMediaControl", 1);
    CRootGraph graph;
    EXPECT_EQ(graph.GetGraphBuilder(), nullptr);
    EXPECT_EQ(graph.GetMediaControl(), nullptr);
    EXPECT_EQ(graph.SetState(GRAPH_STATE_RUNNING), E_POINTER);
    EXPECT_EQ(graph.SyncUsingStreamOffset(TRUE), E_POINTER);
    EXPECT_EQ(graph.AddFilter(kSourceClsid, "Source"), nullptr);
    EXPECT_TRUE(platform::RunningObjectEntries().empty());
    EXPECT_EQ(platform::ApartmentDepth(), 0);
}

// A set-up failure raises no message box when the application has no main window, and exactly one
// box owned by the main window's HWND when it has one.
TEST_F(FilterGraph, SetUpFailureIsShownOverTheMainWindowOnly) {
    struct Box {
        HWND owner;
        std::string text;
        std::string caption;
        UINT type;
    };
    std::vector<Box> boxes;
    platform::SetMessageBoxHandler([&boxes](HWND owner, const char* text, const char* caption, UINT type) {
        boxes.push_back({owner, text, caption, type});
        return IDOK;
    });
    // A count of 2 lets the query fail for both graphs below: the first built without a main
    // window, the second with one.
    platform::InjectFailure("QueryInterface:IMediaSeeking", 2);
    { CRootGraph withoutMainWindow; }
    EXPECT_TRUE(boxes.empty());

    // A CWinApp must exist for m_pMainWnd to be the main window the graph looks up.
    CWinApp app("GraphTest");
    MessageWindow window;
    CWnd main;
    main.Attach(window.m_hWnd);
    app.m_pMainWnd = &main;
    { CRootGraph graph; }
    // m_pMainWnd is cleared and the HWND detached before these objects go out of scope, so the
    // window stays owned by MessageWindow alone, which destroys it.
    app.m_pMainWnd = nullptr;
    main.Detach();
    platform::SetMessageBoxHandler(nullptr);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].owner, window.m_hWnd);
    EXPECT_EQ(boxes[0].text, "Cannot get IID_IMediaSeeking interface");
    EXPECT_EQ(boxes[0].caption, "");
    EXPECT_EQ(boxes[0].type, static_cast<UINT>(MB_TASKMODAL | MB_ICONEXCLAMATION));
}

TEST_F(FilterGraph, VideoWindowForwardsGiveBackWhatWasSet) {
    CRootGraph graph;
    // The position is given as left, top, right, bottom and read back as a point and a size: 330 -
    // 10 = 320 wide, 260 - 20 = 240 high.
    RECT position = {10, 20, 330, 260};
    EXPECT_EQ(graph.SetVideoWindowPosition(position), S_OK);
    POINT at = {};
    SIZE size = {};
    EXPECT_EQ(graph.GetVideoWindowPosition(&at, &size), S_OK);
    EXPECT_EQ(at.x, 10);
    EXPECT_EQ(at.y, 20);
    EXPECT_EQ(size.cx, 320);
    EXPECT_EQ(size.cy, 240);
    EXPECT_EQ(graph.SetVideoVisible(TRUE), S_OK);
    EXPECT_TRUE(graph.IsVideoVisible());
    EXPECT_EQ(graph.SetVideoVisible(FALSE), S_OK);
    EXPECT_FALSE(graph.IsVideoVisible());
}

// Resetting stops the graph, breaks the connection and takes both filters out, yet the wrappers
// stay listed. A wrapper out of the graph cannot be removed again, but it can be added back and
// removed.
TEST_F(FilterGraph, ResetTakesFiltersOutOfTheGraphButKeepsTheWrappers) {
    CRootGraph graph;
    CRootFilter *source, *sink;
    ASSERT_NO_FATAL_FAILURE(AddConnectedPair(graph, &source, &sink));
    ASSERT_TRUE(graph.Run());
    graph.ResetGraph();
    EXPECT_EQ(graph.GetState(), GRAPH_STATE_STOPPED);
    EXPECT_FALSE(source->FindPin("Out")->IsConnected());
    EXPECT_FALSE(source->IsInGraph());
    EXPECT_FALSE(sink->IsInGraph());
    EXPECT_EQ(graph.FindFilter("Source"), source);
    EXPECT_FALSE(graph.RemoveFromGraph("Source"));
    EXPECT_TRUE(graph.AddToGraph(source));
    EXPECT_TRUE(graph.RemoveFromGraph("Source"));
}

TEST_F(FilterGraph, RenderExEndsAStreamAndTellsDynamicFilters) {
    const GUID kVideoSource = TestClsid(0x0104);
    RegisterTestFilterClass(kVideoSource, {{PINDIR_OUTPUT, L"Out", L"", GUID_NULL,
                                            {platform::dshow::VideoInfoType(MEDIASUBTYPE_RGB32, 320, 240, 32)}}});
    CRootGraph graph;
    CRootFilter* source = graph.AddFilter(kVideoSource, "Source");
    // Clears the trace so that the check at the end sees only what RenderEx traced.
    platform::ClearTrace();
    EXPECT_TRUE(SUCCEEDED(graph.RenderEx(source->FindPin("Out"), 0)));
    CComPtr<IPin> connected;
    EXPECT_EQ(source->FindPin("Out")->GetPin()->ConnectedTo(&connected), S_OK);
    // The wrappers are not told of the renderer's pin; only dynamic filters rebuild their lists.
    EXPECT_FALSE(source->FindPin("Out")->IsConnected());
    EXPECT_FALSE(platform::TraceContains("OnConnectStatusChange"));
}

// A second Run on a running graph sends no second run request, and the recorded state follows a
// call only when that call succeeds.
TEST_F(FilterGraph, RunningGraphIsNotRunAgainAndStateChangesOnlyOnSuccess) {
    CRootGraph graph;
    ASSERT_NE(graph.AddFilter(kSourceClsid, "Source"), nullptr);
    EXPECT_TRUE(graph.Run());
    EXPECT_TRUE(graph.Run());
    EXPECT_EQ(TestFilter::RunRequests(), 1);
    EXPECT_EQ(graph.GetState(), GRAPH_STATE_RUNNING);

    // A state value SetState does not accept is refused with E_FAIL, and the recorded state is
    // kept.
    EXPECT_EQ(graph.SetState(3), E_FAIL);
    EXPECT_EQ(graph.GetState(), GRAPH_STATE_RUNNING);

    // Pause fails once: the state stays RUNNING, and the next Pause, no longer failing, records
    // PAUSED.
    platform::InjectFailure("IMediaControl::Pause", 1);
    EXPECT_FALSE(graph.Pause());
    EXPECT_EQ(graph.GetState(), GRAPH_STATE_RUNNING);
    EXPECT_TRUE(graph.Pause());
    EXPECT_EQ(graph.GetState(), GRAPH_STATE_PAUSED);
    EXPECT_TRUE(graph.Stop());
    EXPECT_EQ(graph.GetState(), GRAPH_STATE_STOPPED);

    // A stop a filter refuses leaves a running graph paused: it runs again when asked.
    EXPECT_TRUE(graph.Run());
    platform::InjectFailure("IMediaFilter::Stop", 1);
    EXPECT_FALSE(graph.Stop());
    EXPECT_EQ(graph.GetState(), GRAPH_STATE_PAUSED);
    EXPECT_TRUE(graph.Run());
    OAFilterState state = -1;
    graph.GetMediaControl()->GetState(0, &state);
    EXPECT_EQ(state, State_Running);

    // A stop one of two filters refuses leaves them out of step: the graph keeps the state it had.
    EXPECT_TRUE(graph.Stop());
    ASSERT_NE(graph.AddFilter(kSinkClsid, "Sink"), nullptr);
    EXPECT_TRUE(graph.Run());
    // With two filters and one refusing to stop, IMediaControl::GetState returns E_FAIL. The
    // wrapper keeps GRAPH_STATE_RUNNING, unlike the single-filter case above, which was left
    // PAUSED.
    platform::InjectFailure("IMediaFilter::Stop", 1);
    EXPECT_FALSE(graph.Stop());
    EXPECT_EQ(graph.GetMediaControl()->GetState(0, &state), E_FAIL);
    EXPECT_EQ(graph.GetState(), GRAPH_STATE_RUNNING);
}

// Each new wrapper goes to the head of the list: "Same" added twice gives second -> first, and
// FindFilter returns the first match from the head, the later one.
TEST_F(FilterGraph, DuplicateNamesAreAddedAndForeignWrappersAreLeftAlone) {
    CRootGraph graph;
    CRootFilter* first = graph.AddFilter(kSourceClsid, "Same");
    CRootFilter* second = graph.AddFilter(kSourceClsid, "Same");
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(graph.GetFilterList(), second);
    EXPECT_EQ(second->GetNext(), first);
    EXPECT_EQ(graph.FindFilter("Same"), second);

    CRootGraph other;
    CRootFilter* foreign = other.AddFilter(kSinkClsid, "Foreign");
    // Removing a wrapper that belongs to another graph changes neither graph: foreign stays listed
    // and in its own graph, and this graph's head is unchanged.
    graph.RemoveFilter(foreign);
    EXPECT_EQ(other.FindFilter("Foreign"), foreign);
    EXPECT_TRUE(foreign->IsInGraph());
    EXPECT_EQ(graph.GetFilterList(), second);

    // Removing the head relinks the list to the next wrapper, leaving first alone with no
    // successor.
    graph.RemoveFilter(second);
    EXPECT_EQ(graph.GetFilterList(), first);
    EXPECT_EQ(first->GetNext(), nullptr);
}

// A wrapper around a null filter is refused, and the test deletes it itself. A wrapper refused
// because IFilterGraph::AddFilter failed once is not listed, and the same object can be attached
// again successfully.
TEST_F(FilterGraph, AttachWrapperTakesOnlyValidWrappersItCouldAdd) {
    CRootGraph graph;
    auto* invalid = new CRootFilter(&graph, static_cast<IBaseFilter*>(nullptr));
    EXPECT_FALSE(graph.AttachWrapper(invalid));
    delete invalid;

    auto* wrapper = new CRootFilter(&graph, kSinkClsid);
    wrapper->SetName("Mine");
    platform::InjectFailure("IFilterGraph::AddFilter", 1);
    EXPECT_FALSE(graph.AttachWrapper(wrapper));
    EXPECT_EQ(graph.GetFilterList(), nullptr);
    EXPECT_TRUE(graph.AttachWrapper(wrapper));
    EXPECT_EQ(graph.FindFilter("Mine"), wrapper);
}

TEST_F(FilterGraph, ConnectRecordsPeersAndRefusesPinsAlreadyConnected) {
    CRootGraph graph;
    CRootFilter* source = graph.AddFilter(kSourceClsid, "Source");
    CRootFilter* split = graph.AddFilter(kSplitClsid, "Split");
    CRootFilter* sink = graph.AddFilter(kSinkClsid, "Sink");
    ASSERT_TRUE(source && split && sink);

    // ConnectFilters records the peer on both wrappers, each pin pointing at the other.
    EXPECT_TRUE(graph.ConnectFilters(source, split));
    CRootPin* out = source->FindPin("Out");
    CRootPin* in = split->FindPin("In");
    EXPECT_EQ(out->GetPeer(), in);
    EXPECT_EQ(in->GetPeer(), out);

    // A second connection of a pin whose wrapper records a peer is refused without the graph.
    platform::InjectFailure("IGraphBuilder::Connect", 0);
    // Refused because out already records in as its peer, and out's peer is left unchanged.
    EXPECT_FALSE(graph.Connect(out, sink->FindPin("In")));
    EXPECT_EQ(out->GetPeer(), in);

    // Two output pins upstream (one of them free): no single pin to connect.
    EXPECT_FALSE(graph.ConnectFilters(split, sink));
    // A null output name with an empty input name connects the first free output, "Out A", to the
    // sink's input.
    EXPECT_TRUE(graph.ConnectByPinName(split, sink, nullptr, ""));
    EXPECT_EQ(split->FindPin("Out A")->GetPeer(), sink->FindPin("In"));
    EXPECT_FALSE(graph.ConnectByPinName(split, sink, "No Such Pin", nullptr));
}

TEST_F(FilterGraph, DisconnectClearsRecordedPeersOrDisconnectsBothEndsDirectly) {
    CRootGraph graph;
    CRootFilter *source, *sink;
    ASSERT_NO_FATAL_FAILURE(AddConnectedPair(graph, &source, &sink));
    CRootPin* out = source->FindPin("Out");
    CRootPin* in = sink->FindPin("In");

    // Disconnecting from the input side clears the peer on both wrappers and breaks the COM
    // connection too.
    graph.Disconnect(in);
    EXPECT_EQ(out->GetPeer(), nullptr);
    EXPECT_EQ(in->GetPeer(), nullptr);
    CComPtr<IPin> connected;
    EXPECT_EQ(out->GetPin()->ConnectedTo(&connected), VFW_E_NOT_CONNECTED);

    // Connected behind the wrappers' back: both ends are disconnected, the wrappers not told.
    ASSERT_TRUE(SUCCEEDED(graph.GetGraphBuilder()->ConnectDirect(out->GetPin(), in->GetPin(), nullptr)));
    // The wrappers record no peer here, yet both COM pins end up disconnected.
    graph.Disconnect(out);
    EXPECT_EQ(out->GetPin()->ConnectedTo(&connected), VFW_E_NOT_CONNECTED);
    EXPECT_EQ(in->GetPin()->ConnectedTo(&connected), VFW_E_NOT_CONNECTED);
}

// Every refused IFilterGraph::Disconnect costs one kDisconnectRetryMs wait on the test clock, not
// real time. Three refusals mean three waits before the fourth attempt succeeds: elapsed time
// lands in [3, 4) intervals, so there is no extra wait after success. DisconnectPin also leaves
// the graph stopped.
TEST_F(FilterGraph, DisconnectRetryAgainstRefusingGraphCostsNoRealTime) {
    CRootGraph graph;
    CRootFilter *source, *sink;
    ASSERT_NO_FATAL_FAILURE(AddConnectedPair(graph, &source, &sink));
    ASSERT_TRUE(graph.Run());

    platform::InjectFailure("IFilterGraph::Disconnect", 3);
    ULONGLONG before = platform::ClockNow();
    auto realStart = std::chrono::steady_clock::now();
    graph.DisconnectPin(source->FindPin("Out")->GetPin());
    EXPECT_GE(platform::ClockNow() - before, 3u * CRootGraph::kDisconnectRetryMs);
    EXPECT_LT(platform::ClockNow() - before, 4u * CRootGraph::kDisconnectRetryMs);
    EXPECT_EQ(graph.GetState(), GRAPH_STATE_STOPPED);
    EXPECT_TRUE(platform::TraceContains("Disconnect Failed! Sleep 200!"));
    CComPtr<IPin> connected;
    EXPECT_EQ(source->FindPin("Out")->GetPin()->ConnectedTo(&connected), VFW_E_NOT_CONNECTED);

    // A graph that never gives in: 200 attempts, 40 s on the test clock, then it gives up.
    platform::InjectFailure("IFilterGraph::Disconnect", 1000);
    before = platform::ClockNow();
    graph.DisconnectPin(sink->FindPin("In")->GetPin());
    EXPECT_GE(platform::ClockNow() - before, 200u * CRootGraph::kDisconnectRetryMs);
    EXPECT_LT(platform::ClockNow() - before, 201u * CRootGraph::kDisconnectRetryMs);
    // Under ten seconds of real time for more than 200 waits shows the waiting goes through the
    // test clock.
    EXPECT_LT(std::chrono::steady_clock::now() - realStart, std::chrono::seconds(10));
}

TEST_F(FilterGraph, DisconnectingAPinThatIsNotConnectedIsDoneAtOnce) {
    CRootGraph graph;
    CRootFilter* source = graph.AddFilter(kSourceClsid, "Source");
    // The builder answers S_FALSE for a pin that is not connected, which is the case this test
    // covers.
    ASSERT_EQ(graph.GetGraphBuilder()->Disconnect(source->FindPin("Out")->GetPin()), S_FALSE);
    platform::ClearTrace();  // what earlier tests of this process traced
    ULONGLONG before = platform::ClockNow();
    graph.DisconnectPin(source->FindPin("Out")->GetPin());
    // DisconnectPin treats that S_FALSE as done: less than one retry interval passes and nothing
    // is traced as a failure.
    EXPECT_LT(platform::ClockNow() - before, CRootGraph::kDisconnectRetryMs);
    EXPECT_FALSE(platform::TraceContains("Disconnect Failed!"));
}

// Each queued event is posted as WM_GRAPH_EVENT, with the graph event kind in lParam and the
// event's first parameter in wParam. Draining stops after EC_ERRORABORT, so the fourth event
// (EC_PAUSED) stays queued for GetEvent.
TEST_F(FilterGraph, HandleGraphEventsStopsDrainingAfterAnAbort) {
    CRootGraph graph;
    MessageWindow window;
    QueueEvent(graph, EC_PAUSED, 0);
    QueueEvent(graph, EC_VIDEO_SIZE_CHANGED, MAKELONG(720, 576));
    QueueEvent(graph, EC_ERRORABORT, E_OUTOFMEMORY);
    QueueEvent(graph, EC_PAUSED, 0);

    graph.HandleGraphEvents(window.m_hWnd);
    WPARAM wParam;
    LPARAM lParam;
    ASSERT_TRUE(window.Next(&wParam, &lParam));
    EXPECT_EQ(lParam, GRAPH_EVENT_PAUSED);
    EXPECT_EQ(wParam, 0u);
    ASSERT_TRUE(window.Next(&wParam, &lParam));
    EXPECT_EQ(lParam, GRAPH_EVENT_VIDEO_SIZE_CHANGED);
    EXPECT_EQ(wParam, static_cast<WPARAM>(MAKELONG(720, 576)));
    ASSERT_TRUE(window.Next(&wParam, &lParam));
    EXPECT_EQ(lParam, GRAPH_EVENT_ERROR_ABORT);
    EXPECT_EQ(static_cast<HRESULT>(wParam), E_OUTOFMEMORY);
    EXPECT_FALSE(window.Next(&wParam, &lParam));

    long code = 0;
    LONG_PTR p1 = 0, p2 = 0;
    EXPECT_EQ(graph.GetEvent(&code, &p1, &p2, 0), S_OK);
    EXPECT_EQ(code, EC_PAUSED);
    // Every event taken with GetEvent is handed back to FreeEventParams.
    graph.FreeEventParams(code, p1, p2);

    // This abort code is reported as GRAPH_EVENT_DISK_FULL with wParam 0, rather than as
    // GRAPH_EVENT_ERROR_ABORT carrying the code.
    QueueEvent(graph, EC_ERRORABORT, static_cast<LONG>(0x80070070));
    graph.HandleGraphEvents(window.m_hWnd);
    ASSERT_TRUE(window.Next(&wParam, &lParam));
    EXPECT_EQ(lParam, GRAPH_EVENT_DISK_FULL);
    EXPECT_EQ(wParam, 0u);
}

// A graph saved from one CRootGraph is loaded into another and wrapped by AttachAllFilters. Each
// filter is found by its saved name, its device name is that name, and the source's output is
// still connected to the sink's input.
TEST_F(FilterGraph, SavedGraphFileLoadsBackAndAttachesItsFilters) {
    std::string path = platform::StateDir() + "/preview.grf";
    {
        CRootGraph graph;
        CRootFilter *source, *sink;
        ASSERT_NO_FATAL_FAILURE(AddConnectedPair(graph, &source, &sink));
        ASSERT_EQ(graph.SaveGraphFile(path.c_str()), S_OK);
    }
    CRootGraph graph;
    // A name of 260 characters after the directory exceeds the path limit, so saving and loading
    // both fail with ERROR_FILENAME_EXCED_RANGE.
    const std::string tooLong = platform::StateDir() + "/" + std::string(260, 'g');
    EXPECT_EQ(graph.SaveGraphFile(tooLong.c_str()), HRESULT_FROM_WIN32(ERROR_FILENAME_EXCED_RANGE));
    EXPECT_EQ(graph.LoadGraphFile(tooLong.c_str()), HRESULT_FROM_WIN32(ERROR_FILENAME_EXCED_RANGE));
    EXPECT_EQ(graph.LoadGraphFile((path + ".missing").c_str()), STG_E_FILENOTFOUND);
    ASSERT_EQ(graph.LoadGraphFile(path.c_str()), S_OK);
    graph.AttachAllFilters();
    CRootFilter* source = graph.FindFilter("Source");
    CRootFilter* sink = graph.FindFilter("Sink");
    ASSERT_NE(source, nullptr);
    ASSERT_NE(sink, nullptr);
    EXPECT_STREQ(source->GetDeviceName(), "Source");
    CComPtr<IPin> connected;
    ASSERT_EQ(source->FindPin("Out")->GetPin()->ConnectedTo(&connected), S_OK);
    EXPECT_EQ(connected.p, sink->FindPin("In")->GetPin());

    // Attaching again wraps nothing twice.
    graph.AttachAllFilters();
    int wrappers = 0;
    // Counting the list after a second AttachAllFilters shows already-wrapped filters are skipped:
    // still two wrappers.
    for (CRootFilter* wrapper = graph.GetFilterList(); wrapper != nullptr; wrapper = wrapper->GetNext()) ++wrappers;
    EXPECT_EQ(wrappers, 2);
}
