// The capture graph builder: pins by category and type, interfaces up and down the graph, a
// card's upstream devices brought in, rendering a capture stream.
#include "DShowTestFilters.h"
#include "platform/dshow/CrossbarMixin.h"
#include "platform/dshow/StreamConfigMixin.h"
#include "platform/dshow/TVAudioMixin.h"
#include "platform/dshow/TVTunerMixin.h"
#include "platform/dshow/With.h"

using namespace dshowtest;
using platform::dshow::With;

namespace {

MediaType AnalogVideo() { return MediaType(MEDIATYPE_AnalogVideo, GUID_NULL); }
MediaType AnalogAudio() { return MediaType(MEDIATYPE_AnalogAudio, GUID_NULL); }

// A tuner device whose filter object answers IAMTVTuner itself: the upstream search returns an
// interface that is this filter. SetUp links its two outputs to the TV audio device and the
// crossbar.
struct Tuner : With<FilterBase, platform::dshow::TVTunerMixin> {
    Tuner() : With(CLSID_TestFilter) {
        AddPin(Out(L"Analog Video", {AnalogVideo()}));
        AddPin(Out(L"Analog Audio", {AnalogAudio()}));
    }
};

// Sits on the audio path between the tuner's audio output and the crossbar's audio tuner input.
struct TvAudio : With<FilterBase, platform::dshow::TVAudioMixin> {
    TvAudio() : With(CLSID_TestFilter) {
        AddPin(In(L"TVAudio In", {AnalogAudio()}));
        AddPin(Out(L"TVAudio Out", {AnalogAudio()}));
    }
};

// Three inputs and two outputs. In SetUp only the tuner video input and the audio tuner input are
// linked to upstream devices; the composite input is left open.
struct Crossbar : With<FilterBase, platform::dshow::CrossbarMixin> {
    Crossbar() : With(CLSID_TestFilter) {
        AddPin(In(L"Video Tuner In", {AnalogVideo()}));
        AddPin(In(L"Video Composite In", {AnalogVideo()}));
        AddPin(In(L"Audio Tuner In", {AnalogAudio()}));
        AddPin(Out(L"Video Decoder Out", {AnalogVideo()}));
        AddPin(Out(L"Audio Decoder Out", {AnalogAudio()}));
        // The input and output lists follow the order of the AddPin calls above, and each pin is
        // paired with its physical connector type.
        ConfigureCrossbar({{PhysConn_Video_Tuner, 2}, {PhysConn_Video_Composite, -1}, {PhysConn_Audio_Tuner, 0}},
                          {{PhysConn_Video_VideoDecoder, 1}, {PhysConn_Audio_AudioDecoder, 0}}, {0, 2});
    }
};

// The card itself. Its capture pin is a stream configuration pin with two video capabilities. Its
// preview pin has a fixed YUY2 type. Its one input is fed by the crossbar's decoder output.
struct Capture : FilterBase {
    Capture() : FilterBase(CLSID_TestFilter) {
        AddPin(In(L"Analog Video In", {AnalogVideo()}));
        CComPtr<PinBase> capture;
        // Zero-initialised, with only the format type and video standard set. Both capabilities
        // share this one structure.
        VIDEO_STREAM_CONFIG_CAPS caps = {};
        caps.guid = FORMAT_VideoInfo;
        caps.VideoStandard = AnalogVideo_PAL_D;
        // Attach adopts the new pin's initial reference. The local pointer's release at the end of
        // the constructor then balances it.
        capture.Attach(new platform::dshow::StreamConfigPin(
            this, Out(L"Capture", {}, PIN_CATEGORY_CAPTURE),
            {platform::dshow::StreamCapability::Video(Yuy2(), caps),
             platform::dshow::StreamCapability::Video(platform::dshow::VideoInfoType(MEDIASUBTYPE_YUY2, 352, 288, 16),
                                                      caps)}));
        AddPin(capture);
        AddPin(Out(L"Preview", {Yuy2()}, PIN_CATEGORY_PREVIEW));
    }
};

// A capture filter that answers IAMStreamConfig itself as well as on its capture pin.
struct ConfiguredCapture : With<Capture, platform::dshow::StreamConfigMixin> {};

// A hardware encoder that takes a capture filter's preview pin.
struct Encoder : FilterBase {
    // Registered in two tests as a device fed by the card's Preview pin. Its Program output gives
    // RenderStream something to render further on.
    Encoder() : FilterBase(CLSID_TestFilter) {
        AddPin(In(L"Video In", {Yuy2()}));
        AddPin(Out(L"Program", {Yuy2()}));
    }
};

// The lambda captures nothing, so it converts to the device factory. Each bind makes a fresh T.
template <class T>
platform::DeviceFilterFactory Factory() {
    return [](REFIID riid, void** ppv) { return platform::CreateComObject<T>(riid, ppv); };
}

// Each test gets a fresh graph and builder. SetUp registers four devices chained tuner to TV audio
// to crossbar to card, and only the card is ever added to the graph by hand.
class CaptureBuilder : public DShowTest {
protected:
    CComPtr<IGraphBuilder> graph = Create<IGraphBuilder>(CLSID_FilterGraph);
    CComPtr<ICaptureGraphBuilder2> builder = Create<ICaptureGraphBuilder2>(CLSID_CaptureGraphBuilder2);
    platform::DeviceId tuner = 0, tvAudio = 0, crossbar = 0, capture = 0;

    void SetUp() override {
        // The builder must be given the graph before any search. A builder without one answers
        // E_UNEXPECTED, and a second SetFiltergraph is refused.
        ASSERT_EQ(builder->SetFiltergraph(graph), S_OK);
        // Each returned id is used in the link lists of later devices, so upstream devices are
        // added first.
        tuner = platform::AddDevice({KSCATEGORY_TVTUNER, L"713x BDA Analog TvTuner", Factory<Tuner>()});
        // A link names the upstream device, that device's output pin, and this device's input pin.
        // The builder joins them when it brings the devices in.
        tvAudio = platform::AddDevice({KSCATEGORY_TVAUDIO, L"713x BDA Analog TvAudio", Factory<TvAudio>(),
                                       {{tuner, L"Analog Audio", L"TVAudio In"}}});
        crossbar = platform::AddDevice({AM_KSCATEGORY_CROSSBAR, L"713x BDA Analog Xbar", Factory<Crossbar>(),
                                        {{tuner, L"Analog Video", L"Video Tuner In"},
                                         {tvAudio, L"TVAudio Out", L"Audio Tuner In"}}});
        // Registered in the video input device category. It is fed by the crossbar's video decoder
        // output.
        capture = platform::AddDevice({CLSID_VideoInputDeviceCategory, L"713x BDA Analog Capture", Factory<Capture>(),
                                       {{crossbar, L"Video Decoder Out", L"Analog Video In"}}});
    }

    // EXPECT rather than ASSERT, so a failed bind still returns, with a null filter. Every
    // BindDevice call counts toward DeviceBindCount.
    CComPtr<IBaseFilter> AddDevice(platform::DeviceId id, const wchar_t* name) {
        CComPtr<IBaseFilter> filter;
        EXPECT_EQ(platform::BindDevice(id, IID_IBaseFilter, reinterpret_cast<void**>(&filter)), S_OK);
        EXPECT_EQ(graph->AddFilter(filter, name), S_OK);
        return filter;
    }

    // What FindInterface answers, or null.
    CComPtr<IUnknown> Found(const GUID* category, const GUID* type, IBaseFilter* filter, REFIID iid) {
        CComPtr<IUnknown> found;
        builder->FindInterface(category, type, filter, iid, reinterpret_cast<void**>(&found));
        return found;
    }

    // Returns null when no filter has that name. The tests use this to see whether the builder
    // added a device under its registered friendly name.
    CComPtr<IBaseFilter> InGraph(const wchar_t* name) {
        CComPtr<IBaseFilter> filter;
        graph->FindFilterByName(name, &filter);
        return filter;
    }
};

TEST_F(CaptureBuilder, FindsTheOutputPinOfACategoryAndMajorType) {
    auto card = AddDevice(capture, L"Card");
    CComPtr<IPin> pin;
    ASSERT_EQ(builder->FindInterface(&PIN_CATEGORY_CAPTURE, &MEDIATYPE_Video, card, IID_IPin,
                                     reinterpret_cast<void**>(&pin)),
              S_OK);
    // The capture pin's own list is empty, yet it is found for video through its stream
    // configuration capabilities.
    EXPECT_EQ(pin, PinOf(card, L"Capture"));
    pin.Release();
    EXPECT_EQ(builder->FindInterface(&PIN_CATEGORY_PREVIEW, &MEDIATYPE_Video, card, IID_IPin,
                                     reinterpret_cast<void**>(&pin)),
              S_OK);
    EXPECT_EQ(pin, PinOf(card, L"Preview"));
    pin.Release();
    EXPECT_EQ(builder->FindInterface(&PIN_CATEGORY_CAPTURE, &MEDIATYPE_Interleaved, card, IID_IPin,
                                     reinterpret_cast<void**>(&pin)),
              E_NOINTERFACE)
        << "the card's capture pin carries no interleaved stream";

    CComPtr<IAMStreamConfig> config;
    ASSERT_EQ(builder->FindInterface(&PIN_CATEGORY_CAPTURE, &MEDIATYPE_Video, card, IID_IAMStreamConfig,
                                     reinterpret_cast<void**>(&config)),
              S_OK);
    // The interface answered is the capture pin object itself, not a separate configuration
    // object.
    EXPECT_EQ(As<IPin>(config), PinOf(card, L"Capture")) << "the capture pin's own stream configuration";
}

// With a pin category the filter is asked before its pin of that category; without one the
// filter's pins are not chosen by media type; looking only downstream starts at the filter's
// output pins, and brings no device in.
TEST_F(CaptureBuilder, FindInterfaceSearchesInTheDocumentedOrder) {
    CComPtr<IBaseFilter> configured;
    // Unlike the plain card, this filter answers IAMStreamConfig at filter level too. Being asked
    // first, it wins when a category is given.
    configured.Attach(new ConfiguredCapture);
    ASSERT_EQ(graph->AddFilter(configured, L"Configured"), S_OK);
    EXPECT_EQ(As<IBaseFilter>(Found(&PIN_CATEGORY_CAPTURE, &MEDIATYPE_Video, configured, IID_IAMStreamConfig)), configured);
    // Downstream-only starts at the output pins, so the filter's own IAMStreamConfig is passed
    // over and the capture pin answers.
    EXPECT_EQ(As<IPin>(Found(&LOOK_DOWNSTREAM_ONLY, nullptr, configured, IID_IAMStreamConfig)), PinOf(configured, L"Capture"));
    const platform::DeviceId encoder = platform::AddDevice(
        {KSCATEGORY_ENCODER, L"Board Encoder", Factory<Encoder>(), {{capture, L"Preview", L"Video In"}}});
    auto card = AddDevice(capture, L"Card");
    // The audio type matches none of the card's pins, yet the capture pin still answers. With no
    // category, media type does not choose the pin.
    EXPECT_EQ(As<IPin>(Found(nullptr, &MEDIATYPE_Audio, card, IID_IAMStreamConfig)), PinOf(card, L"Capture"));
    EXPECT_EQ(As<IPin>(Found(&LOOK_DOWNSTREAM_ONLY, &MEDIATYPE_Stream, card, IID_IPin)), PinOf(card, L"Capture"));
    // The encoder is linked to the card's Preview pin, but no search so far has bound it.
    EXPECT_EQ(platform::DeviceBindCount(encoder), 0) << "a search brings no downstream device in";
}

TEST_F(CaptureBuilder, LookingUpstreamBringsTheCardsCrossbarTunerAndTvAudioIntoTheGraph) {
    auto card = AddDevice(capture, L"Card");
    // This one upstream search brings the crossbar, tuner and TV audio device into the graph and
    // connects them by their links.
    CComPtr<IAMTVTuner> tv;
    ASSERT_EQ(builder->FindInterface(&PIN_CATEGORY_CAPTURE, &MEDIATYPE_Video, card, IID_IAMTVTuner,
                                     reinterpret_cast<void**>(&tv)),
              S_OK);
    auto xbar = InGraph(L"713x BDA Analog Xbar");
    auto tunerFilter = InGraph(L"713x BDA Analog TvTuner");
    auto audio = InGraph(L"713x BDA Analog TvAudio");
    ASSERT_TRUE(xbar && tunerFilter && audio);
    EXPECT_EQ(As<IBaseFilter>(tv), tunerFilter);
    EXPECT_EQ(PeerOf(PinOf(card, L"Analog Video In")), PinOf(xbar, L"Video Decoder Out"));
    EXPECT_EQ(PeerOf(PinOf(xbar, L"Video Tuner In")), PinOf(tunerFilter, L"Analog Video"));
    EXPECT_EQ(PeerOf(PinOf(xbar, L"Audio Tuner In")), PinOf(audio, L"TVAudio Out"));
    EXPECT_EQ(PeerOf(PinOf(audio, L"TVAudio In")), PinOf(tunerFilter, L"Analog Audio"));
    // The composite input has no link in SetUp, so it stays unconnected.
    EXPECT_FALSE(PeerOf(PinOf(xbar, L"Video Composite In")));

    // A second search finds what is there and brings nothing in twice.
    CComPtr<IAMCrossbar> routes;
    CComPtr<IAMTVAudio> tvAudioControl;
    EXPECT_EQ(builder->FindInterface(&PIN_CATEGORY_CAPTURE, &MEDIATYPE_Video, card, IID_IAMCrossbar,
                                     reinterpret_cast<void**>(&routes)),
              S_OK);
    EXPECT_EQ(builder->FindInterface(&LOOK_UPSTREAM_ONLY, nullptr, card, IID_IAMTVAudio,
                                     reinterpret_cast<void**>(&tvAudioControl)),
              S_OK);
    // Three searches, yet each upstream device was bound once: the later searches reuse the
    // filters already joined.
    for (auto id : {tuner, tvAudio, crossbar}) EXPECT_EQ(platform::DeviceBindCount(id), 1);
}

TEST_F(CaptureBuilder, AnUpstreamDeviceTheApplicationAddedIsReused) {
    // Added under an application-chosen name rather than the registered friendly name.
    auto xbar = AddDevice(crossbar, L"Crossbar");
    auto card = AddDevice(capture, L"Card");
    CComPtr<IAMCrossbar> routes;
    ASSERT_EQ(builder->FindInterface(&LOOK_UPSTREAM_ONLY, nullptr, card, IID_IAMCrossbar,
                                     reinterpret_cast<void**>(&routes)),
              S_OK);
    EXPECT_EQ(As<IBaseFilter>(routes), xbar);
    EXPECT_EQ(platform::DeviceBindCount(crossbar), 1);
    // No second crossbar appears under the registered name: the builder used the one already in
    // the graph.
    EXPECT_FALSE(InGraph(L"713x BDA Analog Xbar"));
}

TEST_F(CaptureBuilder, SearchesThatFindNothingAnswerNoInterface) {
    auto card = AddDevice(capture, L"Card");
    CComPtr<IFileSinkFilter> sink;
    // Nothing is connected downstream of the card yet, so no filter answers IFileSinkFilter.
    EXPECT_EQ(builder->FindInterface(&LOOK_DOWNSTREAM_ONLY, nullptr, card, IID_IFileSinkFilter,
                                     reinterpret_cast<void**>(&sink)),
              E_NOINTERFACE);
    EXPECT_FALSE(InGraph(L"713x BDA Analog Xbar")) << "a downstream search brings no upstream device in";

    auto writer = Create<IBaseFilter>(CLSID_Dump);
    graph->AddFilter(writer, L"Dump Filter");
    // Once the dump filter hangs off the preview pin, the same downstream search reaches it.
    ASSERT_EQ(graph->Connect(PinOf(card, L"Preview"), PinOf(writer, L"Input")), S_OK);
    EXPECT_EQ(builder->FindInterface(&LOOK_DOWNSTREAM_ONLY, nullptr, card, IID_IFileSinkFilter,
                                     reinterpret_cast<void**>(&sink)),
              S_OK);
    EXPECT_EQ(As<IBaseFilter>(sink), writer);
}

TEST_F(CaptureBuilder, FindInterfaceNeedsAGraphAndCanBeMadeToFail) {
    auto card = AddDevice(capture, L"Card");
    auto lonely = Create<ICaptureGraphBuilder2>(CLSID_CaptureGraphBuilder2);
    CComPtr<IPin> pin;
    EXPECT_EQ(lonely->FindInterface(&PIN_CATEGORY_CAPTURE, &MEDIATYPE_Video, card, IID_IPin,
                                    reinterpret_cast<void**>(&pin)),
              E_UNEXPECTED);
    EXPECT_EQ(builder->SetFiltergraph(graph), E_UNEXPECTED) << "the graph is given once";
    // The next FindInterface answers E_FAIL even though the same search otherwise succeeds.
    platform::InjectFailure("ICaptureGraphBuilder2::FindInterface");
    EXPECT_EQ(builder->FindInterface(&PIN_CATEGORY_CAPTURE, &MEDIATYPE_Video, card, IID_IPin,
                                     reinterpret_cast<void**>(&pin)),
              E_FAIL);
}

TEST_F(CaptureBuilder, FindPinPicksByDirectionCategoryAndConnection) {
    auto card = AddDevice(capture, L"Card");
    CComPtr<IPin> pin;
    // Counting outputs from zero, index 1 is Preview, since Capture was added first.
    EXPECT_EQ(builder->FindPin(card, PINDIR_OUTPUT, nullptr, nullptr, FALSE, 1, &pin), S_OK);
    EXPECT_EQ(pin, PinOf(card, L"Preview"));
    pin.Release();
    // Only one output has the preview category, so index 1 within that category does not exist.
    EXPECT_EQ(builder->FindPin(card, PINDIR_OUTPUT, &PIN_CATEGORY_PREVIEW, nullptr, FALSE, 1, &pin), E_FAIL);
    // Given a pin rather than a filter, FindPin checks that pin itself. The capture pin is
    // unconnected, so index 0 with the unconnected flag returns it.
    EXPECT_EQ(builder->FindPin(PinOf(card, L"Capture"), PINDIR_OUTPUT, &PIN_CATEGORY_CAPTURE, nullptr, TRUE, 0, &pin),
              S_OK);
}

TEST_F(CaptureBuilder, RenderStreamConnectsTheCapturePinToARendererAndBringsTheCardsDevicesIn) {
    // Gives the preview pin a downstream device, which the second RenderStream will bring in.
    platform::AddDevice({KSCATEGORY_ENCODER, L"Board Encoder", Factory<Encoder>(), {{capture, L"Preview", L"Video In"}}});
    auto card = AddDevice(capture, L"Card");
    auto renderer = Create<IBaseFilter>(CLSID_VideoMixingRenderer9);
    graph->AddFilter(renderer, L"VMR");
    // A null intermediate filter means the capture pin goes straight toward the supplied renderer.
    // Rendering also brings the card's upstream devices in.
    ASSERT_EQ(builder->RenderStream(&PIN_CATEGORY_CAPTURE, &MEDIATYPE_Video, card, nullptr, renderer), S_OK);
    EXPECT_EQ(PeerOf(PinOf(card, L"Capture")), PinOf(renderer, L"VMR Input0"));
    EXPECT_TRUE(InGraph(L"713x BDA Analog TvTuner"));
    // With no sink given, the preview pin goes first to the device registered downstream of it.
    // That device's output is rendered on to a new video renderer.
    ASSERT_EQ(builder->RenderStream(&PIN_CATEGORY_PREVIEW, &MEDIATYPE_Video, card, nullptr, nullptr), S_OK);
    auto encoder = InGraph(L"Board Encoder");
    ASSERT_TRUE(encoder) << "the device the preview pin feeds";
    EXPECT_EQ(PeerOf(PinOf(card, L"Preview")), PinOf(encoder, L"Video In"));
    EXPECT_TRUE(PeerOf(PinOf(encoder, L"Program"))) << "rendered on from the device";
    EXPECT_TRUE(InGraph(L"Video Renderer"));
}

}  // namespace
