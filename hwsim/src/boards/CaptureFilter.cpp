// A card's capture filter as its driver publishes it.
#include "hwsim/boards/CaptureFilter.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "hwsim/boards/CardSignal.h"
#include "hwsim/boards/PublishDriver.h"
#include "hwsim/boards/TunerFilter.h"
#include "hwsim/chips/Saa713x.h"
#include "platform/dshow/StreamConfigMixin.h"
#include "uuids.h"
#include "vfwmsgs.h"

namespace hwsim {

using platform::dshow::MediaType;
using platform::dshow::PinBase;
using platform::dshow::PinDescription;

namespace {

constexpr LONG kMaxWidth = 720;
constexpr SIZE kMinSize = {90, 72};
constexpr ULONGLONG kAudioFrames = CardSignal::kSampleRate / 25;  // 40 ms a sample
constexpr long kLines525 = AnalogVideo_NTSC_M | AnalogVideo_NTSC_M_J | AnalogVideo_NTSC_433 | AnalogVideo_PAL_M;
// The board's buffer: pictures and sound wait this long for a stream thread that runs late (a
// busy PC starves the simulated board's coding too, which real hardware never feels).
constexpr ULONGLONG kKeptMs = 30000;

// A 525-line standard has 480 picture lines and every other value gets 576, so a 625 that is not
// reported still yields a full PAL picture.
LONG Height(long lines) { return lines == 525 ? 480 : 576; }
// Frame length in 100 ns units: 333667 is 1001/30000 s rounded up, and 400000 is exactly 40 ms,
// which is the same span one audio sample covers.
REFERENCE_TIME FrameTime(long lines) { return lines == 525 ? 333667 : 400000; }

// The capture pin's capabilities: YUY2, RGB24, UYVY (or the kind's own UYVY ones), YV12.
std::vector<platform::dshow::StreamCapability> CaptureCapabilities(const CardKind& kind) {
    // One template serves every subtype: input and largest output stay 720 x 576 whatever the
    // standard, and the frame interval range spans both the 525 and 625 frame lengths.
    VIDEO_STREAM_CONFIG_CAPS caps = {};
    caps.guid = FORMAT_VideoInfo;
    caps.VideoStandard = kCardStandards;
    caps.InputSize = {kMaxWidth, 576};
    caps.MinOutputSize = kMinSize;
    caps.MaxOutputSize = {kMaxWidth, 576};
    caps.MaxCroppingSize = {kMaxWidth, 576};
    // Widths may step by two pixels, which keeps YUY2 and UYVY pixel pairs whole.
    caps.OutputGranularityX = 2;
    caps.MinFrameInterval = 333667;
    caps.MaxFrameInterval = 400000;
    std::vector<platform::dshow::StreamCapability> capabilities;
    // The list order fixes the order in which the capabilities are offered.
    for (auto [subtype, bits] : {std::pair<GUID, WORD>{MEDIASUBTYPE_YUY2, 16}, {MEDIASUBTYPE_RGB24, 24},
                                 {MEDIASUBTYPE_UYVY, 16}, {MEDIASUBTYPE_YV12, 12}}) {
        const platform::dshow::MediaType type = platform::dshow::VideoInfoType(subtype, kMaxWidth, 576, bits);
        // A kind with its own UYVY list gets one entry per listed capability, each with its own
        // standard and cropping limit, and the continue drops the generic UYVY entry.
        if (IsEqualGUID(subtype, MEDIASUBTYPE_UYVY) && !kind.uyvyCapabilities.empty()) {
            for (const UyvyCapability& uyvy : kind.uyvyCapabilities) {
                VIDEO_STREAM_CONFIG_CAPS own = caps;
                own.VideoStandard = uyvy.videoStandard;
                own.MaxCroppingSize = uyvy.maxCropping;
                capabilities.push_back(platform::dshow::StreamCapability::Video(type, own));
            }
            continue;
        }
        capabilities.push_back(platform::dshow::StreamCapability::Video(type, caps));
    }
    return capabilities;
}

BYTE Clip(int v) { return BYTE(std::clamp(v, 0, 255)); }

// A YUY2 picture (rows of `srcWidth` pixels, even) written into a sample of another layout
// `width` pixels wide.
void ConvertYuy2(const BYTE* src, int srcWidth, int width, int height, const GUID& subtype, BYTE* dst) {
    // The UYVY branch and the copy branch read the source with `width` as its row length, so they
    // need `width` to equal `srcWidth`; FillSample passes an even width for them.
    const size_t pixels = size_t(width) * height;
    if (IsEqualGUID(subtype, MEDIASUBTYPE_UYVY)) {
        // Each YUY2 byte pair is swapped, so Y0 U Y1 V becomes U Y0 V Y1.
        for (size_t i = 0; i < pixels * 2; i += 2) {
            dst[i] = src[i + 1];
            dst[i + 1] = src[i];
        }
    } else if (IsEqualGUID(subtype, MEDIASUBTYPE_RGB24)) {
        // RGB rows are padded to a multiple of four bytes, so width 90 gives 270 bytes, padded to
        // 272.
        const int stride = (width * 3 + 3) & ~3;
        for (int y = 0; y < height; ++y) {
            const BYTE* in = src + size_t(y) * srcWidth * 2;
            BYTE* out = dst + size_t(height - 1 - y) * stride;  // bottom-up
            for (int x = 0; x < width; ++x) {
                // This is integer YUV-to-RGB with a scale of 256, and it writes blue, green, red
                // in DIB order. U and V come from the pixel's even-aligned pair. For example Y=235
                // with U=V=128 gives (298*219+128)>>8 = 255, white, and Y=16 gives 0.
                const int c = 298 * (in[x * 2] - 16);
                const int d = in[(x & ~1) * 2 + 1] - 128;
                const int e = in[(x & ~1) * 2 + 3] - 128;
                out[x * 3] = Clip((c + 516 * d + 128) >> 8);
                out[x * 3 + 1] = Clip((c - 100 * d - 208 * e + 128) >> 8);
                out[x * 3 + 2] = Clip((c + 409 * e + 128) >> 8);
            }
        }
    } else if (IsEqualGUID(subtype, MEDIASUBTYPE_YV12)) {
        // The YV12 layout is the full Y plane, then the V plane, then the U plane, each chroma
        // plane a quarter of the pixels.
        BYTE* v = dst + pixels;
        BYTE* u = v + pixels / 4;
        for (size_t i = 0; i < pixels; ++i) dst[i] = src[i * 2];
        // Chroma is taken from the even source row of each two-row pair only, with no averaging.
        for (int y = 0; y < height / 2; ++y) {
            for (int x = 0; x < width / 2; ++x) {
                const BYTE* pair = src + (size_t(y) * 2 * width + x * 2) * 2;
                u[y * (width / 2) + x] = pair[1];
                v[y * (width / 2) + x] = pair[3];
            }
        }
    } else {
        std::memcpy(dst, src, pixels * 2);
    }
}

// Byte counts per layout at 720 x 576: YUY2 and UYVY 829440, YV12 622080, RGB24 1244160.
size_t PictureBytes(const GUID& subtype, int width, int height) {
    if (IsEqualGUID(subtype, MEDIASUBTYPE_RGB24)) return size_t((width * 3 + 3) & ~3) * height;
    if (IsEqualGUID(subtype, MEDIASUBTYPE_YV12)) return size_t(width) * height * 3 / 2;
    return size_t(width) * height * 2;
}

}  // namespace

// The capture output: a format up to 720 x the standard's lines; the 656 port follows its size.
class CapturePin : public platform::dshow::StreamConfigPin {
public:
    // The capabilities are fixed from the card's kind when the pin is made.
    CapturePin(CaptureFilter* filter, PinDescription description)
        : StreamConfigPin(filter, std::move(description), CaptureCapabilities(filter->Driver().GetCard().Kind())),
          m_owner(*filter) {}

protected:
    // The size is checked against the current standard's height before the base class takes the
    // format. Only once it is accepted do the preview and 656 pins get new types, so the 656 port
    // follows the capture size.
    HRESULT OnSetFormat(const MediaType& format) override {
        const auto* info = format.FormatAs<VIDEOINFOHEADER>();
        if (!info) return VFW_E_INVALIDMEDIATYPE;
        const LONG width = info->bmiHeader.biWidth;
        // A negative biHeight marks a top-down picture, so only its magnitude counts.
        const LONG height = std::abs(info->bmiHeader.biHeight);
        const long lines = m_owner.Lines();
        if (width <= 0 || width > kMaxWidth || height <= 0 || height > Height(lines)) {
            return VFW_E_INVALIDMEDIATYPE;
        }
        const HRESULT hr = StreamConfigPin::OnSetFormat(format);
        if (SUCCEEDED(hr)) m_owner.OfferTypes(lines, SIZE{width, height});
        return hr;
    }

private:
    CaptureFilter& m_owner;
};

// Pins are added in this order: two analog inputs, capture, preview, audio, the optional
// interleaved pin, then 656 and I2S only for a card with an encoder. OfferTypes tests m_port656
// before it uses it.
CaptureFilter::CaptureFilter(std::shared_ptr<KsDriver> driver, bool interleavedPin)
    : With(kCaptureFilterClsid), m_driver(std::move(driver)) {
    AddPin(PinDescription{PINDIR_INPUT, L"Analog Video In", L"", GUID_NULL, {MediaType(MEDIATYPE_AnalogVideo, GUID_NULL)}});
    AddPin(PinDescription{PINDIR_INPUT, L"Analog Audio In", L"", GUID_NULL, {MediaType(MEDIATYPE_AnalogAudio, GUID_NULL)}});
    CComPtr<PinBase> capture;
    // Attach takes the reference that new gave without adding another.
    capture.Attach(new CapturePin(this, PinDescription{PINDIR_OUTPUT, L"Capture", L"", PIN_CATEGORY_CAPTURE, {}}));
    m_capture = AddPin(capture);
    m_preview = AddPin(PinDescription{PINDIR_OUTPUT, L"Preview", L"", PIN_CATEGORY_PREVIEW, {}});
    const MediaType pcm = platform::dshow::PcmAudioType(2, CardSignal::kSampleRate, 16);
    AddPin(PinDescription{PINDIR_OUTPUT, L"Audio", L"", PIN_CATEGORY_CAPTURE, {pcm}});
    if (interleavedPin) {
        AddPin(PinDescription{PINDIR_OUTPUT, L"Interleaved", L"", PIN_CATEGORY_CAPTURE,
                              {MediaType(MEDIATYPE_Interleaved, GUID_NULL)}});
    }
    if (m_driver->GetCard().HasEncoder()) {
        m_port656 = AddPin(PinDescription{PINDIR_OUTPUT, L"656", L"", GUID_NULL, {}});
        AddPin(PinDescription{PINDIR_OUTPUT, L"I2S", L"", GUID_NULL, {pcm}});
    }

    PublishDriver(*this, m_driver);
    // The filter starts on PAL-D, so the first offer is 625 lines at the full 720 x 576.
    SetTVFormats(kCardStandards, AnalogVideo_PAL_D);
    OfferTypes(625, SIZE{kMaxWidth, 576});
    for (long property : {VideoProcAmp_Brightness, VideoProcAmp_Contrast, VideoProcAmp_Saturation}) {
        SetProcAmpRange(property, {0, 255, 1, 128, VideoProcAmp_Flags_Manual});
    }
    // Hue is signed around zero, while the other three amounts share one unsigned range.
    SetProcAmpRange(VideoProcAmp_Hue, {-128, 127, 1, 0, VideoProcAmp_Flags_Manual});
}

// Preview is always offered at full width and the standard's height. The 656 port gets the capture
// size with its height cut to the standard.
void CaptureFilter::OfferTypes(long lines, SIZE capture) {
    const REFERENCE_TIME frame = FrameTime(lines);
    m_preview->SetMediaTypes({platform::dshow::VideoInfoType(MEDIASUBTYPE_YUY2, kMaxWidth, Height(lines), 16, frame)});
    if (m_port656) {
        m_port656->SetMediaTypes(
            {platform::dshow::VideoInfoType(MEDIASUBTYPE_UYVY, capture.cx, std::min(capture.cy, Height(lines)), 16, frame)});
    }
}

// Without a VIDEOINFOHEADER format this reports the full 720 x 576.
SIZE CaptureFilter::CaptureSize() const {
    const MediaType format = static_cast<platform::dshow::StreamConfigPin*>(m_capture)->CurrentFormat();
    const auto* info = format.FormatAs<VIDEOINFOHEADER>();
    if (!info) return SIZE{kMaxWidth, 576};
    return SIZE{info->bmiHeader.biWidth, std::abs(info->bmiHeader.biHeight)};
}

long CaptureFilter::Lines() const {
    long lines = 625;
    // If the call fails without writing, `lines` stays at 625. The const_cast is needed because
    // the getter is not const.
    const_cast<CaptureFilter*>(this)->get_NumberOfLines(&lines);
    return lines;
}

HRESULT CaptureFilter::OnTVFormat(long standard) {
    // Any 525-line bit in the standard selects 525. For example, switching to NTSC-M with capture
    // at 720 x 576 offers the 656 port 720 x 480.
    const long lines = (standard & kLines525) ? 525 : 625;
    SIZE capture = CaptureSize();
    capture.cy = std::min(capture.cy, Height(lines));
    OfferTypes(lines, capture);
    return S_OK;
}

STDMETHODIMP CaptureFilter::QueryInterface(REFIID riid, void** ppv) {
    const HRESULT hr = With::QueryInterface(riid, ppv);
    // Only a missing interface with a usable ppv is passed on to the driver; any other result
    // returns unchanged.
    if (hr != E_NOINTERFACE || !ppv) return hr;
    return m_driver->QueryDriverInterface(GetUnknown(), riid, ppv);
}

STDMETHODIMP CaptureFilter::JoinFilterGraph(IFilterGraph* pGraph, LPCWSTR pName) {
    // The card is told both of joining a graph and, when pGraph is null, of leaving it.
    m_driver->GetCard().NoteGraph("capture", pGraph != nullptr);
    return With::JoinFilterGraph(pGraph, pName);
}

HRESULT CaptureFilter::HorizontalLocked(long* locked) {
    Card& card = m_driver->GetCard();
    // When unplugged, this returns without writing `locked`.
    if (!card.IsPlugged()) return kDeviceGone;
    if (card.VideoSource() == Card::Source::Tuner) {
        *locked = (card.Bridge().Read(Saa713x::kVideoStatus) & 1) ? 1 : 0;
    } else {
        *locked = CardSignal::Video(card).HasPicture() ? 1 : 0;
    }
    return S_OK;
}

REFERENCE_TIME CaptureFilter::SampleTime(PinBase* pin, ULONGLONG index) {
    if (IsEqualGUID(pin->ConnectionType().Major(), MEDIATYPE_Audio)) {
        // Audio time is the starting frame converted to 100 ns units.
        return REFERENCE_TIME(index * kAudioFrames * 10000000 / CardSignal::kSampleRate);
    }
    // 525-line time multiplies by 1001000 before dividing by 3, so rounding never adds up: index 3
    // gives exactly 1001000 where 3 * 333667 would give 1001001.
    return Lines() == 525 ? REFERENCE_TIME(index * 1001000 / 3) : REFERENCE_TIME(index) * 400000;
}

ULONGLONG CaptureFilter::KeptMs(PinBase*) const { return kKeptMs; }

HRESULT CaptureFilter::FillSample(PinBase* pin, ULONGLONG index, IMediaSample* sample) {
    const Card& card = m_driver->GetCard();
    if (!card.IsPlugged()) return kDeviceGone;
    // The bench holds this stream's thread once a run, in the sample due at that time.
    const REFERENCE_TIME heldAt = REFERENCE_TIME(card.ThreadsHeldAtMs()) * 10000;
    // The stream is held when the held time falls in this sample's span, from its start up to the
    // next sample's start, so exactly one sample waits.
    if (card.ThreadsHeldForMs() != 0 && SampleTime(pin, index) <= heldAt && heldAt < SampleTime(pin, index + 1))
        Sleep(card.ThreadsHeldForMs());
    BYTE* data = nullptr;
    sample->GetPointer(&data);
    const MediaType type = pin->ConnectionType();
    if (IsEqualGUID(type.Major(), MEDIATYPE_Audio)) {
        // Stereo 16-bit, matching the PCM type the audio pins offer.
        const size_t bytes = kAudioFrames * 2 * sizeof(int16_t);
        if (size_t(sample->GetSize()) < bytes) return E_OUTOFMEMORY;
        // Sample `index` starts at frame index * kAudioFrames, so consecutive samples continue the
        // sound without a gap.
        CardSignal::Audio(card).FillPcm(index * kAudioFrames, kAudioFrames, reinterpret_cast<int16_t*>(data));
        return sample->SetActualDataLength(long(bytes));
    }
    const auto* info = type.FormatAs<VIDEOINFOHEADER>();
    if (!info) return VFW_E_INVALIDMEDIATYPE;
    const int width = info->bmiHeader.biWidth;
    const int height = std::abs(info->bmiHeader.biHeight);
    // Height is not bounded here; the sample size check below catches a buffer that is too small.
    if (width <= 0 || width > kMaxWidth || height <= 0) return VFW_E_INVALIDMEDIATYPE;
    const size_t bytes = PictureBytes(type.Subtype(), width, height);
    if (size_t(sample->GetSize()) < bytes) return E_OUTOFMEMORY;
    const CardSignal signal = CardSignal::Video(card);
    const int drawWidth = (width + 1) & ~1;  // YUY2 pixels come in pairs
    // Only even-width YUY2 is drawn straight into the sample; any other format is drawn into a
    // scratch YUY2 picture and converted.
    if (IsEqualGUID(type.Subtype(), MEDIASUBTYPE_YUY2) && drawWidth == width) {
        signal.DrawYuy2(index, width, height, data);
    } else {
        std::vector<BYTE> picture(size_t(drawWidth) * height * 2);
        signal.DrawYuy2(index, drawWidth, height, picture.data());
        const bool rgb = IsEqualGUID(type.Subtype(), MEDIASUBTYPE_RGB24);
        // RGB24 keeps an odd width because it converts pixel by pixel, while the other layouts get
        // the even width: 91 becomes 91 for RGB and 90 otherwise.
        ConvertYuy2(picture.data(), drawWidth, rgb ? width : width & ~1, height, type.Subtype(), data);
    }
    return sample->SetActualDataLength(long(bytes));
}

STDMETHODIMP CaptureFilter::Set(REFGUID guidPropSet, DWORD dwPropID, LPVOID pInstanceData, DWORD cbInstanceData,
                                LPVOID pPropData, DWORD cbPropData) {
    // While the card is unplugged, property calls go straight to the driver instead of the
    // filter's own handling.
    if (!m_driver->GetCard().IsPlugged()) {
        return m_driver->Set(guidPropSet, dwPropID, pInstanceData, cbInstanceData, pPropData, cbPropData);
    }
    return FilterBase::Set(guidPropSet, dwPropID, pInstanceData, cbInstanceData, pPropData, cbPropData);
}

STDMETHODIMP CaptureFilter::Get(REFGUID guidPropSet, DWORD dwPropID, LPVOID pInstanceData, DWORD cbInstanceData,
                                LPVOID pPropData, DWORD cbPropData, DWORD* pcbReturned) {
    if (!m_driver->GetCard().IsPlugged()) {
        // The driver always gets a count pointer, a local one when the caller passed none.
        DWORD returned = 0;
        return m_driver->Get(guidPropSet, dwPropID, pInstanceData, cbInstanceData, pPropData, cbPropData,
                             pcbReturned ? pcbReturned : &returned);
    }
    return FilterBase::Get(guidPropSet, dwPropID, pInstanceData, cbInstanceData, pPropData, cbPropData, pcbReturned);
}

STDMETHODIMP CaptureFilter::QuerySupported(REFGUID guidPropSet, DWORD dwPropID, DWORD* pTypeSupport) {
    // Like Set and Get, this asks the driver alone while the card is unplugged.
    if (!m_driver->GetCard().IsPlugged()) return m_driver->QuerySupported(guidPropSet, dwPropID, pTypeSupport);
    return FilterBase::QuerySupported(guidPropSet, dwPropID, pTypeSupport);
}

}  // namespace hwsim
