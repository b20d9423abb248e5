// The capture graph builder (CLSID_CaptureGraphBuilder2): finds pins and interfaces around a
// capture filter, bringing a card's upstream devices (crossbar, TV tuner, TV audio) into the
// graph when its search goes upstream, and renders capture streams, through the device a
// rendered pin feeds (a hardware encoder) when there is one.
#include "CaptureGraphBuilder.h"

#include <algorithm>

#include "Inject.h"
#include "platform/devicetree.h"
#include "platform/dshow/FilterBase.h"
#include "uuids.h"
#include "vfwmsgs.h"

namespace platform::dshow {

namespace {

// Device chains are short (tuner, TV audio, crossbar, capture); a longer one is a loop.
constexpr int kMaxUpstreamDepth = 8;

// The pin filter MatchingPins applies: a pin is kept only when every field that is set holds for
// it.
struct PinQuery {
    PIN_DIRECTION direction;
    const GUID* category;  // null: any
    const GUID* type;      // major type; null: any
    // True drops pins that already have a peer.
    bool unconnectedOnly;
};

// Asks the pin's IKsPropertySet for its category; a pin without that interface answers GUID_NULL,
// so it matches only a query for GUID_NULL.
GUID PinCategory(IPin* pin) {
    GUID category = GUID_NULL;
    CComPtr<IKsPropertySet> ks;
    DWORD returned = 0;
    if (SUCCEEDED(pin->QueryInterface(IID_IKsPropertySet, reinterpret_cast<void**>(&ks))))
        ks->Get(AMPROPSETID_Pin, AMPROPERTY_PIN_CATEGORY, nullptr, 0, &category, sizeof(category), &returned);
    return category;
}

// A connected pin is judged only by its connection's major type; an unconnected one by its
// enumerated types, stopping at the first that matches.
bool OffersMajorType(IPin* pin, REFGUID major) {
    AM_MEDIA_TYPE connected;
    if (SUCCEEDED(pin->ConnectionMediaType(&connected))) {
        bool match = IsEqualGUID(connected.majortype, major);
        // The connection type lives on the stack, so only its format block is freed; each
        // enumerated type is heap-allocated and goes through DeleteMediaType.
        FreeMediaType(connected);
        return match;
    }
    CComPtr<IEnumMediaTypes> types;
    if (FAILED(pin->EnumMediaTypes(&types)) || !types) return false;
    AM_MEDIA_TYPE* mt = nullptr;
    bool match = false;
    while (!match && types->Next(1, &mt, nullptr) == S_OK) {
        match = IsEqualGUID(mt->majortype, major);
        DeleteMediaType(mt);
    }
    return match;
}

// Only S_OK counts as connected; the peer's reference is dropped when the CComPtr goes out of
// scope.
bool IsConnected(IPin* pin) {
    CComPtr<IPin> peer;
    return pin->ConnectedTo(&peer) == S_OK;
}

// Pins come back in the filter's enumeration order; a null filter or a failed enumeration gives an
// empty list.
std::vector<CComPtr<IPin>> MatchingPins(IBaseFilter* filter, const PinQuery& q) {
    std::vector<CComPtr<IPin>> result;
    CComPtr<IEnumPins> e;
    if (!filter || FAILED(filter->EnumPins(&e)) || !e) return result;
    CComPtr<IPin> pin;
    while (e->Next(1, &pin, nullptr) == S_OK) {
        PIN_DIRECTION d;
        // The direction is tested first, so the category and type queries run only for pins of the
        // asked direction.
        bool match = SUCCEEDED(pin->QueryDirection(&d)) && d == q.direction &&
                     !(q.unconnectedOnly && IsConnected(pin)) &&
                     (!q.category || IsEqualGUID(PinCategory(pin), *q.category)) &&
                     (!q.type || OffersMajorType(pin, *q.type));
        if (match) result.push_back(pin);
        // Emptied each round so that Next can fill the same CComPtr again; the copy pushed above
        // keeps its own reference.
        pin.Release();
    }
    return result;
}

CComPtr<IBaseFilter> OwnerOf(IPin* pin) {
    CComPtr<IBaseFilter> owner;
    PIN_INFO info;
    // QueryPinInfo hands back the filter with a reference already added; Attach takes that
    // reference over instead of adding a second one.
    if (pin && SUCCEEDED(pin->QueryPinInfo(&info))) owner.Attach(info.pFilter);
    return owner;
}

// An empty name means the first unconnected pin of that direction; any other name means the pin of
// exactly that name, connected or not.
CComPtr<IPin> PinNamed(IBaseFilter* filter, PIN_DIRECTION direction, const std::wstring& name) {
    for (auto& pin : MatchingPins(filter, {direction, nullptr, nullptr, false})) {
        PIN_INFO info;
        if (FAILED(pin->QueryPinInfo(&info))) continue;
        // Only the name is needed, so the filter reference from PIN_INFO is released at once.
        if (info.pFilter) info.pFilter->Release();
        if (name.empty() ? !IsConnected(pin) : name == info.achName) return pin;
    }
    return nullptr;
}

bool Ask(IUnknown* object, REFIID riid, void** ppv) { return object && SUCCEEDED(object->QueryInterface(riid, ppv)); }

// The filter, then its output and input pins.
bool AskFilterAndPins(IBaseFilter* filter, REFIID riid, void** ppv) {
    // The first interface found wins: the filter itself, then its output pins, then its input
    // pins.
    if (Ask(filter, riid, ppv)) return true;
    for (PIN_DIRECTION d : {PINDIR_OUTPUT, PINDIR_INPUT})
        for (auto& pin : MatchingPins(filter, {d, nullptr, nullptr, false}))
            if (Ask(pin, riid, ppv)) return true;
    return false;
}

}  // namespace

// ---- upstream devices ----

CComPtr<IBaseFilter> CaptureGraphBuilder::DeviceFilterInGraph(DeviceId device) {
    // Only filters that are this platform's FilterBase carry a device, so any other filter in the
    // graph is passed over; the first match is returned.
    CComPtr<IEnumFilters> e;
    if (FAILED(m_graph->EnumFilters(&e)) || !e) return nullptr;
    CComPtr<IBaseFilter> filter;
    while (e->Next(1, &filter, nullptr) == S_OK) {
        auto* own = dynamic_cast<FilterBase*>(filter.p);
        if (own && own->Device() == device) return filter;
        filter.Release();
    }
    return nullptr;
}

void CaptureGraphBuilder::BringInUpstream(IBaseFilter* filter, int depth) {
    auto* own = dynamic_cast<FilterBase*>(filter);
    // Depths 0 through kMaxUpstreamDepth are walked, so a cycle in the device tree stops after
    // nine levels instead of recursing forever.
    if (depth > kMaxUpstreamDepth) return;
    DeviceEntry entry;
    if (!own || !own->Device() || !GetDevice(own->Device(), &entry)) return;
    for (const UpstreamLink& link : entry.upstream) {
        CComPtr<IPin> in = PinNamed(filter, PINDIR_INPUT, link.pin);
        // A taken input is left alone, and what feeds it is not followed either.
        if (!in || IsConnected(in)) continue;
        CComPtr<IBaseFilter> upstream = DeviceFilterBroughtIn(link.device);
        if (!upstream) continue;
        CComPtr<IPin> out = PinNamed(upstream, PINDIR_OUTPUT, link.upstreamPin);
        // The connection result is not checked; the walk goes on up from the upstream filter
        // whether or not this link was made.
        if (out && !IsConnected(out)) m_graph->ConnectDirect(out, in, nullptr);
        BringInUpstream(upstream, depth + 1);
    }
}

// A device already in the graph is reused, so two links to one crossbar share one filter.
// Otherwise the device is bound and added under its friendly name, which AddFilter may make
// unique.
CComPtr<IBaseFilter> CaptureGraphBuilder::DeviceFilterBroughtIn(DeviceId device) {
    CComPtr<IBaseFilter> filter = DeviceFilterInGraph(device);
    if (filter) return filter;
    DeviceEntry entry;
    if (!GetDevice(device, &entry) || FAILED(BindDevice(device, IID_IBaseFilter, reinterpret_cast<void**>(&filter))) ||
        FAILED(m_graph->AddFilter(filter, entry.friendlyName.c_str())))
        return nullptr;
    return filter;
}

// Only the first device fed by this pin's device that names this pin among its upstream links is
// used; if there is none, `out` comes back unchanged.
CComPtr<IPin> CaptureGraphBuilder::ThroughDeviceDownstream(IPin* out) {
    CComPtr<IBaseFilter> filter = OwnerOf(out);
    auto* own = dynamic_cast<FilterBase*>(filter.p);
    PIN_INFO info;
    if (!own || !own->Device() || FAILED(out->QueryPinInfo(&info))) return out;
    if (info.pFilter) info.pFilter->Release();
    for (DeviceId fed : DevicesFedBy(own->Device())) {
        DeviceEntry entry;
        if (!GetDevice(fed, &entry)) continue;
        auto fromOut = [&](const UpstreamLink& l) { return l.device == own->Device() && l.upstreamPin == info.achName; };
        if (std::none_of(entry.upstream.begin(), entry.upstream.end(), fromOut)) continue;
        CComPtr<IBaseFilter> downstream = DeviceFilterBroughtIn(fed);
        // When that device cannot be brought in, the original pin is answered and no other fed
        // device is tried.
        if (!downstream) return out;
        // Every pin of the filter that the device takes is connected to it.
        for (const UpstreamLink& link : entry.upstream) {
            if (link.device != own->Device()) continue;
            CComPtr<IPin> from = PinNamed(filter, PINDIR_OUTPUT, link.upstreamPin);
            CComPtr<IPin> in = PinNamed(downstream, PINDIR_INPUT, link.pin);
            if (from && in && !IsConnected(from) && !IsConnected(in)) m_graph->ConnectDirect(from, in, nullptr);
        }
        // The first free output of the downstream device becomes the pin to render, or `out` if it
        // has none.
        CComPtr<IPin> next = PinNamed(downstream, PINDIR_OUTPUT, L"");
        return next ? next : CComPtr<IPin>(out);
    }
    return out;
}

// Depth-first: each connected input's upstream filter, with its pins, is asked before the next
// input is tried. `seen` keeps a loop in the graph from being walked twice.
bool CaptureGraphBuilder::SearchUpstream(IBaseFilter* filter, REFIID riid, void** ppv, std::vector<IBaseFilter*>& seen) {
    for (auto& in : MatchingPins(filter, {PINDIR_INPUT, nullptr, nullptr, false})) {
        CComPtr<IPin> peer;
        if (in->ConnectedTo(&peer) != S_OK) continue;
        CComPtr<IBaseFilter> upstream = OwnerOf(peer);
        if (!upstream || std::find(seen.begin(), seen.end(), upstream.p) != seen.end()) continue;
        seen.push_back(upstream);
        if (AskFilterAndPins(upstream, riid, ppv) || SearchUpstream(upstream, riid, ppv, seen)) return true;
    }
    return false;
}

bool CaptureGraphBuilder::SearchDownstream(IPin* out, REFIID riid, void** ppv, std::vector<IBaseFilter*>& seen) {
    CComPtr<IPin> peer;
    if (out->ConnectedTo(&peer) != S_OK) return false;
    // The downstream peer pin is asked before its filter.
    if (Ask(peer, riid, ppv)) return true;
    CComPtr<IBaseFilter> downstream = OwnerOf(peer);
    if (!downstream || std::find(seen.begin(), seen.end(), downstream.p) != seen.end()) return false;
    seen.push_back(downstream);
    if (AskFilterAndPins(downstream, riid, ppv)) return true;
    for (auto& next : MatchingPins(downstream, {PINDIR_OUTPUT, nullptr, nullptr, false}))
        if (SearchDownstream(next, riid, ppv, seen)) return true;
    return false;
}

// ---- ICaptureGraphBuilder2 ----

STDMETHODIMP CaptureGraphBuilder::SetFiltergraph(IGraphBuilder* pfg) {
    if (!pfg) return E_POINTER;
    HRESULT hr;
    if (Injected("ICaptureGraphBuilder2::SetFiltergraph", E_FAIL, &hr)) return hr;
    // The graph can be set only once; a second call fails even with the same graph.
    if (m_graph) return E_UNEXPECTED;
    m_graph = pfg;
    return S_OK;
}

STDMETHODIMP CaptureGraphBuilder::GetFiltergraph(IGraphBuilder** ppfg) {
    if (!ppfg) return E_POINTER;
    *ppfg = nullptr;
    if (!m_graph) return E_UNEXPECTED;
    return m_graph.CopyTo(ppfg);
}

STDMETHODIMP CaptureGraphBuilder::SetOutputFileName(const GUID*, LPCOLESTR, IBaseFilter** ppf, IFileSinkFilter** ppSink) {
    if (ppf) *ppf = nullptr;
    if (ppSink) *ppSink = nullptr;
    // Not implemented, but both out-parameters are cleared so a caller never reads garbage.
    return E_NOTIMPL;
}

STDMETHODIMP CaptureGraphBuilder::FindInterface(const GUID* pCategory, const GUID* pType, IBaseFilter* pf, REFIID riid,
                                                void** ppint) {
    if (!ppint) return E_POINTER;
    *ppint = nullptr;
    if (!pf) return E_POINTER;
    HRESULT hr;
    if (Injected("ICaptureGraphBuilder2::FindInterface", E_FAIL, &hr)) return hr;
    if (!m_graph) return E_UNEXPECTED;
    // The two LOOK_ values arrive in pCategory and choose a direction instead of naming a pin
    // category.
    const bool downOnly = pCategory && IsEqualGUID(*pCategory, LOOK_DOWNSTREAM_ONLY);
    const bool upOnly = pCategory && IsEqualGUID(*pCategory, LOOK_UPSTREAM_ONLY);
    // The starting filter counts as seen, so neither search comes back to ask it again.
    std::vector<IBaseFilter*> seen{pf};
    auto downstreamOf = [&](IPin* out) { return Ask(out, riid, ppint) || SearchDownstream(out, riid, ppint, seen); };
    // Looking upstream brings the card's upstream devices in first.
    auto upstream = [&] {
        // Upstream devices are added and connected before the search, so their filters can answer
        // too.
        BringInUpstream(pf);
        for (auto& in : MatchingPins(pf, {PINDIR_INPUT, nullptr, nullptr, false}))
            if (Ask(in, riid, ppint)) return true;
        return SearchUpstream(pf, riid, ppint, seen);
    };
    auto outputs = MatchingPins(pf, {PINDIR_OUTPUT, nullptr, nullptr, false});
    if (downOnly || upOnly) {
        // From the filter's output (input) pins on, the filter itself not asked.
        if (downOnly && std::any_of(outputs.begin(), outputs.end(), [&](auto& out) { return downstreamOf(out); }))
            return S_OK;
        // Read as (upOnly && upstream()); a downstream-only search that found nothing falls
        // through to E_NOINTERFACE.
        return upOnly && upstream() ? S_OK : E_NOINTERFACE;
    }
    if (pCategory) {
        // The filter, its output pin of that category and type, downstream of that pin, then
        // upstream of the filter.
        std::vector<CComPtr<IPin>> pins = MatchingPins(pf, {PINDIR_OUTPUT, pCategory, pType, false});
        // With no output pin of that category and type, not even the filter itself is asked.
        if (pins.empty()) return E_NOINTERFACE;
        // Only the first matching pin is followed downstream; the upstream search runs only if the
        // filter and that branch both fail.
        return Ask(pf, riid, ppint) || downstreamOf(pins.front()) || upstream() ? S_OK : E_NOINTERFACE;
    }
    // The filter and all its pins, downstream, then upstream.
    if (AskFilterAndPins(pf, riid, ppint)) return S_OK;
    for (auto& out : outputs)
        if (SearchDownstream(out, riid, ppint, seen)) return S_OK;
    BringInUpstream(pf);
    return SearchUpstream(pf, riid, ppint, seen) ? S_OK : E_NOINTERFACE;
}

STDMETHODIMP CaptureGraphBuilder::FindPin(IUnknown* pSource, PIN_DIRECTION pindir, const GUID* pCategory,
                                          const GUID* pType, BOOL fUnconnected, int num, IPin** ppPin) {
    if (!pSource || !ppPin) return E_POINTER;
    *ppPin = nullptr;
    CComPtr<IPin> asPin;
    if (SUCCEEDED(pSource->QueryInterface(IID_IPin, reinterpret_cast<void**>(&asPin)))) {
        PIN_DIRECTION d;
        // A pin passed as the source stands for itself, so it can answer only as index 0.
        bool match = SUCCEEDED(asPin->QueryDirection(&d)) && d == pindir && num == 0 &&
                     !(fUnconnected && IsConnected(asPin)) &&
                     (!pCategory || IsEqualGUID(PinCategory(asPin), *pCategory)) &&
                     (!pType || OffersMajorType(asPin, *pType));
        if (!match) return E_FAIL;
        *ppPin = asPin.Detach();
        return S_OK;
    }
    CComPtr<IBaseFilter> filter;
    if (FAILED(pSource->QueryInterface(IID_IBaseFilter, reinterpret_cast<void**>(&filter)))) return E_NOINTERFACE;
    std::vector<CComPtr<IPin>> pins = MatchingPins(filter, {pindir, pCategory, pType, bool(fUnconnected)});
    // `num` is a zero-based index among the matching pins: with two matches, 0 and 1 succeed and 2
    // fails with E_FAIL.
    if (num < 0 || size_t(num) >= pins.size()) return E_FAIL;
    *ppPin = pins[num].Detach();
    return S_OK;
}

STDMETHODIMP CaptureGraphBuilder::RenderStream(const GUID* pCategory, const GUID* pType, IUnknown* pSource,
                                               IBaseFilter* pfCompressor, IBaseFilter* pfRenderer) {
    if (!pSource) return E_POINTER;
    HRESULT hr;
    if (Injected("ICaptureGraphBuilder2::RenderStream", E_FAIL, &hr)) return hr;
    if (!m_graph) return E_UNEXPECTED;
    CComPtr<IPin> out;
    // Only a free output pin of the asked category and type can be rendered.
    hr = FindPin(pSource, PINDIR_OUTPUT, pCategory, pType, TRUE, 0, &out);
    if (FAILED(hr)) return hr;
    if (CComPtr<IBaseFilter> source = OwnerOf(out)) BringInUpstream(source);
    // A pin feeding a hardware encoder is replaced by the encoder's free output, so the encoded
    // stream is what gets rendered.
    out = ThroughDeviceDownstream(out);
    if (pfCompressor) {
        CComPtr<IPin> in;
        if (FAILED(hr = FindPin(pfCompressor, PINDIR_INPUT, nullptr, nullptr, TRUE, 0, &in))) return hr;
        if (FAILED(hr = m_graph->Connect(out, in))) return hr;
        // Emptied so that FindPin can fill it with the compressor's output pin.
        out.Release();
        if (FAILED(hr = FindPin(pfCompressor, PINDIR_OUTPUT, nullptr, nullptr, TRUE, 0, &out))) return hr;
    }
    // With no renderer given, the graph's Render picks and adds one itself.
    if (!pfRenderer) return m_graph->Render(out);
    CComPtr<IPin> in;
    if (FAILED(hr = FindPin(pfRenderer, PINDIR_INPUT, nullptr, nullptr, TRUE, 0, &in))) return hr;
    return m_graph->Connect(out, in);
}

STDMETHODIMP CaptureGraphBuilder::ControlStream(const GUID*, const GUID*, IBaseFilter*, REFERENCE_TIME*,
                                                REFERENCE_TIME*, WORD, WORD) {
    // Stream control is not supported; it always fails with E_NOTIMPL.
    return E_NOTIMPL;
}

STDMETHODIMP CaptureGraphBuilder::AllocCapFile(LPCOLESTR, DWORDLONG) { return E_NOTIMPL; }

STDMETHODIMP CaptureGraphBuilder::CopyCaptureFile(LPOLESTR, LPOLESTR, int, IAMCopyCaptureFileProgress*) {
    return E_NOTIMPL;
}

}  // namespace platform::dshow
