// CTVCardFilter: which tuner is fitted (the EEPROM's maker letter and model), the tuner factory,
// the search for a tuner that does not answer at its own address, and the forwards to the tuner;
// the card's own devices around its capture filter (tuner upstream, encoder downstream).
#include <algorithm>
#include <vector>

#include "access/CustomDataAccess.h"
#include "cards/base/TVCardFilter.h"
#include "graph/DeviceEnum.h"
#include "graph/NameText.h"
#include "graph/RootGraph.h"
#include "graph/StrA2W.h"
#include "tuners/TunerModules.h"

namespace {

// The filters in the graph, each with a reference.
std::vector<CComPtr<IBaseFilter>> FiltersIn(IGraphBuilder* graph) {
    // Each filter the enumerator hands out is pushed as a copy that holds its own reference. A
    // null graph, a failed EnumFilters or a null enumerator gives an empty list.
    std::vector<CComPtr<IBaseFilter>> filters;
    CComPtr<IEnumFilters> items;
    if (graph == nullptr || FAILED(graph->EnumFilters(&items)) || items == nullptr) return filters;
    CComPtr<IBaseFilter> filter;
    while (items->Next(1, &filter, nullptr) == S_OK) {
        filters.push_back(filter);
        // Releasing after the copy drops the enumerator's reference and leaves filter null, as
        // CComPtr requires before its address is passed to Next again.
        filter.Release();
    }
    return filters;
}

// ReadFactoryModel uses this model when the EEPROM model reads 0 or 255, and InitTuner uses it
// when the read model has no tuner class.
constexpr int kFallbackModel = 4;

// An inclusive model range [low, high] mapped to one maker letter; GetFactoryFromModel takes the
// first range that contains the model.
struct FactoryRange {
    int low, high;
    char letter;
};

// The maker letter of the models the station may choose.
constexpr FactoryRange kFactoryByModel[] = {
    {1, 5, 'T'},    {7, 11, 'T'},   {14, 15, 'T'},  {17, 17, 'T'},  {12, 13, 'G'},   {32, 35, 'X'},
    {52, 71, 'A'},  {130, 134, 'A'}, {138, 139, 'A'}, {72, 75, 'L'}, {90, 91, 'E'},  {136, 137, 'E'},
    {92, 98, 'P'},  {111, 111, 'P'}, {100, 100, 'O'}, {110, 110, 'C'}, {135, 135, 'D'},
};

// Tuner addresses tried in order when more than two devices answer: (read, write).
constexpr BYTE kTunerAddressPairs[][2] = {{0xC1, 0xC0}, {0xC3, 0xC2}, {0xC7, 0xC6}, {0x87, 0x86}};

}  // namespace

// Only the seven listed letters pass through unchanged; any other byte, including 0, becomes 'N'.
int CTVCardFilter::FactoryFromByte(BYTE value) {
    switch (value) {
    case 'A': case 'E': case 'G': case 'L': case 'P': case 'T': case 'X':
        return value;
    default:
        return 'N';
    }
}

// Searches kFactoryByModel in order. For example, model 133 falls in {130, 134} and gives 'A'.
// Model 6 is in no range, so letter is set to 'N' and FALSE comes back.
BOOL CTVCardFilter::GetFactoryFromModel(int* letter, int model) {
    if (letter == nullptr) return FALSE;
    for (const FactoryRange& range : kFactoryByModel) {
        if (model >= range.low && model <= range.high) {
            *letter = range.letter;
            return TRUE;
        }
    }
    *letter = 'N';
    return FALSE;
}

// Returns null when there is no access object, when no creator exists for the model, or when the
// creator yields null.
TunerPtr CTVCardFilter::CreateTuner(int model) {
    if (m_pAccess == nullptr) return nullptr;
    // The factory is the module table: a model without a row has no tuner class.
    const TunerCreator create = FindTunerCreator(model);
    if (create == nullptr) return nullptr;
    TunerPtr tuner(create(m_pAccess));
    if (tuner == nullptr) return nullptr;
    tuner->SetOwnerCard(this);
    // When the tuner does not answer at its default read address, the bus is searched and the
    // found addresses overwrite its read and write addresses.
    if (!IsTunerPresent(tuner.get())) DetectTunerAddress(tuner.get());
    return tuner;
}

BOOL CTVCardFilter::IsTunerPresent(CTunerBase* tuner) {
    if (tuner == nullptr) return FALSE;
    return ProbeI2CAddress(tuner->GetReadAddress());
}

// Probes every address from 0 to 0xFF in ascending order and appends each one that answers; found
// is not cleared first.
BOOL CTVCardFilter::ScanI2CBus(std::vector<BYTE>* found) {
    if (found == nullptr) return FALSE;
    for (int address = 0; address <= 0xFF; ++address) {
        if (ProbeI2CAddress(static_cast<BYTE>(address))) found->push_back(static_cast<BYTE>(address));
    }
    return found->empty() ? FALSE : TRUE;
}

// Read and write address are always the two forms of one device address.
BOOL CTVCardFilter::DetectTunerAddress(CTunerBase* tuner) {
    if (tuner == nullptr) return FALSE;
    std::vector<BYTE> found;
    ScanI2CBus(&found);
    // Both forms of the EEPROM's address are dropped, so the EEPROM is never taken for the tuner.
    const BYTE eeprom = m_ucEepromAddr & 0xFE;
    std::erase_if(found, [eeprom](BYTE address) { return (address & 0xFE) == eeprom; });

    // These defaults are kept when nothing answers: the tuner still gets them, but the call
    // returns FALSE.
    BYTE read = 0xC1;
    BYTE write = 0xC0;
    BOOL result = TRUE;
    // Turns an answering address into its pair: the read form has bit 0 set and the write form has
    // it clear.
    auto choose = [&](BYTE device) {
        read = device | 1;
        write = device & 0xFE;
    };
    if (found.empty()) {
        result = FALSE;
    } else if (found.size() == 1) {
        choose(found[0]);
    } else if (found.size() == 2) {
        // Two answers are taken as the two forms of one device. For example, found {0xC0, 0xC1}
        // gives max 0xC1, so read is 0xC1 and write is 0xC0.
        choose(std::max(found[0], found[1]));
    } else {
        const BYTE* pair = nullptr;
        // With three or more answers, the first table row whose read address answered wins, in
        // table order.
        for (const auto& candidate : kTunerAddressPairs) {
            if (std::find(found.begin(), found.end(), candidate[0]) != found.end()) {
                pair = candidate;
                break;
            }
        }
        if (pair != nullptr) {
            read = pair[0];
            write = pair[1];
        } else {
            // No table row matched, so the larger of the two lowest answering addresses is used,
            // since found was filled in ascending order.
            choose(std::max(found[0], found[1]));
        }
    }
    tuner->SetReadAddress(read);
    tuner->SetWriteAddress(write);
    return result;
}

// Switches the factory and model places to the fixed ones of this layout; the members keep these
// values for later reads.
HRESULT CTVCardFilter::ReadKeshTunerInfo(int* factory, int* model) {
    m_ucFactoryAddr = kKeshFactoryAddr;
    m_ucModelAddr = kKeshModelAddr;
    BYTE letter = 0;
    // A failed factory read leaves *factory untouched; only the model reads decide the result.
    if (ReadEepromByte(m_ucFactoryAddr, &letter) == S_OK) {
        *factory = FactoryFromByte(letter);
        TRACE("Tuner Factory : %c  ", letter);
    }
    BYTE low = 0;
    BYTE high = 0;
    HRESULT hr = ReadEepromByte(m_ucModelAddr, &low);
    // Both model bytes are read even when the first read fails, and the first failure is returned.
    // The id is little-endian: low 0x34 and high 0x12 give 0x1234 for ModelFromKeshId.
    const HRESULT highRead = ReadEepromByte(m_ucModelAddr + 1, &high);
    if (hr == S_OK) hr = highRead;
    if (hr == S_OK) {
        *model = ModelFromKeshId(high << 8 | low);
        TRACE("Tuner Model : %d\n", low);
    }
    return hr;
}

HRESULT CTVCardFilter::GetTunerInfo(int* factory, int* model) {
    if (factory == nullptr || model == nullptr) return E_POINTER;
    // Layout 1 uses the two-byte id at fixed places. Any other layout reads one byte each at
    // m_ucFactoryAddr and m_ucModelAddr.
    if (m_nEepromLayout == 1) return ReadKeshTunerInfo(factory, model);
    return ReadTunerInfo([this](BYTE at, BYTE* value) { return ReadEepromByte(at, value); }, factory, model);
}

// The reader is passed in, so the same parsing runs over any byte source. A failed factory read is
// ignored, and the model read's result is returned.
HRESULT CTVCardFilter::ReadTunerInfo(const EepromByteReader& read, int* factory, int* model) {
    if (factory == nullptr || model == nullptr) return E_POINTER;
    BYTE value = 0;
    if (read(m_ucFactoryAddr, &value) == S_OK) {
        *factory = FactoryFromByte(value);
        TRACE("Tuner Factory : %c  ", value);
    }
    HRESULT hr = read(m_ucModelAddr, &value);
    if (hr == S_OK) {
        *model = value;
        TRACE("Tuner Model : %d\n", value);
    }
    return hr;
}

HRESULT CTVCardFilter::ReadFactoryModel() {
    // The fallbacks below apply even when the read failed, so the members always end up usable,
    // while the caller still gets the read's HRESULT.
    const HRESULT hr = GetTunerInfo(&m_nFactory, &m_nTunerModel);
    if (m_nFactory == 'N') m_nFactory = 'T';
    if (m_nTunerModel == 0 || m_nTunerModel == 255) m_nTunerModel = kFallbackModel;
    TRACE("Factory = %d,Model = %d\n", m_nFactory, m_nTunerModel);
    return hr;
}

BOOL CTVCardFilter::InitTuner() {
    if (m_pAccess == nullptr) return FALSE;
    // An existing tuner is kept as it is, so changing the model has to go through SetTunerModel.
    if (m_pTuner != nullptr) return TRUE;
    m_pTuner = CreateTuner(m_nTunerModel);
    if (m_pTuner == nullptr) {
        // The factory is forced to 'T' whether or not the fallback tuner could be created.
        m_pTuner = CreateTuner(kFallbackModel);
        m_nFactory = 'T';
    }
    return m_pTuner != nullptr ? TRUE : FALSE;
}

BOOL CTVCardFilter::SetTunerModel(int model) {
    // The new tuner is built before anything changes, so a model that fails leaves the current
    // tuner, factory and model as they were.
    TunerPtr tuner = CreateTuner(model);
    if (tuner == nullptr) return FALSE;
    GetFactoryFromModel(&m_nFactory, model);
    if (m_pTuner != nullptr) tuner->SetNotifyWindow(m_pTuner->GetNotifyWindow());
    m_pTuner = std::move(tuner);
    m_nTunerModel = model;
    return TRUE;
}

BOOL CTVCardFilter::SetTuner(CTunerBase* tuner) {
    if (tuner == nullptr) return FALSE;
    // This early return keeps reset from being handed the pointer m_pTuner already holds. Any
    // other pointer is taken over, and the previous tuner is released.
    if (tuner == m_pTuner.get()) return TRUE;
    m_pTuner.reset(tuner);
    return TRUE;
}

BOOL CTVCardFilter::TestTunerModel(int model, float kHz) {
    // Builds a throwaway tuner of the model, tunes it and reports lock after 150 ms, leaving
    // m_pTuner alone. Creating it may scan the bus.
    const TunerPtr tuner = CreateTuner(model);
    if (tuner == nullptr) return FALSE;
    BOOL locked = FALSE;
    if (tuner->SetTVChannelFreq(kHz)) {
        Sleep(150);
        locked = tuner->IsTVChannelLocked();
    }
    return locked;
}

// ---- forwards ----

BOOL CTVCardFilter::SetFMChannelFreq(float kHz) { return m_pTuner != nullptr ? m_pTuner->SetFMChannelFreq(kHz) : FALSE; }

std::vector<long> CTVCardFilter::GetSupportedStandards() const {
    return m_pTuner != nullptr ? m_pTuner->GetSupportedStandards() : std::vector<long>();
}

BOOL CTVCardFilter::SetTVChannelFreq(float kHz) {
    if (m_pTuner == nullptr) return FALSE;
    BOOL result = m_pTuner->SetTVChannelFreq(kHz);
    // When the tuner asks for it, the current standard is sent again after the frequency, and that
    // result replaces the tuning result.
    if (m_pTuner->GetReapplyStandard()) result = m_pTuner->SetVideoStandard(m_pTuner->GetCurrentStandard());
    return result;
}

BOOL CTVCardFilter::SetTunerStandard(long standard) {
    if (m_pTuner == nullptr) return FALSE;
    // The standard is stored first, so that SetTVChannelFreq reapplies it on later tunes.
    m_pTuner->SetCurrentStandard(standard);
    return m_pTuner->SetVideoStandard(standard);
}

BOOL CTVCardFilter::GetTunerStatus() { return m_pTuner != nullptr ? m_pTuner->IsTVChannelLocked() : FALSE; }
BOOL CTVCardFilter::IsFMLocked() { return m_pTuner != nullptr ? m_pTuner->IsFMChannelLocked() : FALSE; }

BOOL CTVCardFilter::GetTVChannelStatus(DWORD* status) {
    return m_pTuner != nullptr && status != nullptr ? m_pTuner->GetTVChannelOkay(status) : FALSE;
}

BOOL CTVCardFilter::GetFMChannelStatus(DWORD* status) {
    return m_pTuner != nullptr && status != nullptr ? m_pTuner->GetFMChannelOkay(status) : FALSE;
}

BOOL CTVCardFilter::SetChannelTable(const float* table, long count) {
    return m_pTuner != nullptr ? m_pTuner->SetChannelTable(table, count) : FALSE;
}

BOOL CTVCardFilter::StartScan(BOOL tv, BOOL fullBand) { return m_pTuner != nullptr ? m_pTuner->StartScan(tv, fullBand) : FALSE; }

void CTVCardFilter::StopScan() {
    if (m_pTuner != nullptr) m_pTuner->StopScan();
}

BOOL CTVCardFilter::IsScanning() { return m_pTuner != nullptr ? m_pTuner->IsScanning() : FALSE; }
BOOL CTVCardFilter::SetFMStep(long step) { return m_pTuner != nullptr ? m_pTuner->SetFMStep(step) : FALSE; }

BOOL CTVCardFilter::SetFMScanRange(long low, long high) {
    return m_pTuner != nullptr ? m_pTuner->SetFMScanRange(low, high) : FALSE;
}

BOOL CTVCardFilter::SetSweepParams(long skip, long half) {
    return m_pTuner != nullptr ? m_pTuner->SetSweepParams(skip, half) : FALSE;
}

BOOL CTVCardFilter::SetSweepRange(long low, long high) {
    return m_pTuner != nullptr ? m_pTuner->SetSweepRange(low, high) : FALSE;
}

BOOL CTVCardFilter::SetFMWait(long wait) { return m_pTuner != nullptr ? m_pTuner->SetFMWait(wait) : FALSE; }

void CTVCardFilter::SetSettleTime(long ms) {
    if (m_pTuner != nullptr) m_pTuner->SetSettleTime(ms);
}

long CTVCardFilter::GetSecondModel() const { return m_pTuner != nullptr ? m_pTuner->GetSecondModel() : 0; }

HRESULT CTVCardFilter::FindCaptureTVTuner(CComPtr<IAMTVTuner>& kept) {
    return FindCaptureDevice(IID_IAMTVTuner, kept, m_pTunerFilter);
}

HRESULT CTVCardFilter::FindCaptureDevice(REFIID iid, void** kept, CComPtr<IBaseFilter>& filter) {
    // A non-null *kept counts as found and filter is left unchanged, so a caller must clear *kept
    // to search again.
    if (*kept != nullptr) return S_OK;
    if (m_pFilter == nullptr || m_pGraph == nullptr || m_pGraph->GetCaptureGraphBuilder() == nullptr) return E_FAIL;
    ICaptureGraphBuilder2* builder = m_pGraph->GetCaptureGraphBuilder();
    auto dropFound = [kept] {
        if (*kept != nullptr) static_cast<IUnknown*>(*kept)->Release();
        *kept = nullptr;
    };
    // The interleaved capture pin is tried first, then the video pin; whatever the first attempt
    // left in *kept is released before the second.
    HRESULT hr = builder->FindInterface(&PIN_CATEGORY_CAPTURE, &MEDIATYPE_Interleaved, m_pFilter, iid, kept);
    if (hr != S_OK || *kept == nullptr) {
        dropFound();
        hr = builder->FindInterface(&PIN_CATEGORY_CAPTURE, &MEDIATYPE_Video, m_pFilter, iid, kept);
    }
    if (FAILED(hr) || *kept == nullptr) {
        dropFound();
        return FAILED(hr) ? hr : E_FAIL;
    }
    // filter becomes the IBaseFilter of the object that exposes the found interface, while *kept
    // keeps its own reference.
    filter.Release();
    return static_cast<IUnknown*>(*kept)->QueryInterface(IID_IBaseFilter, reinterpret_cast<void**>(&filter));
}

HRESULT CTVCardFilter::FindOwnTunerDevice(const char* name) {
    // Cleared first, so a failed search leaves no stale tuner filter.
    m_pTunerFilter.Release();
    IGraphBuilder* graph = m_pGraph != nullptr ? m_pGraph->GetGraphBuilder() : nullptr;
    // A snapshot of the graph before the search, used below to tell which filters the search
    // added.
    const std::vector<CComPtr<IBaseFilter>> before = FiltersIn(graph);
    CComPtr<IAMTVTuner> tuner;
    HRESULT hr = E_FAIL;
    // FALSE here means there is no capture filter, graph or capture graph builder. A search that
    // ran but failed is reported through hr below.
    if (!SearchUpstreamInGraph([&] { hr = FindCaptureTVTuner(tuner); })) return E_FAIL;
    // The device entered the graph under its friendly name (numbered when the name was taken).
    char found[kFilterNameSize] = "";
    FILTER_INFO info = {};
    if (m_pTunerFilter != nullptr && SUCCEEDED(m_pTunerFilter->QueryFilterInfo(&info))) {
        WideToNameText(found, sizeof(found), info.achName);
        if (info.pGraph != nullptr) info.pGraph->Release();
    }
    // The devices the search brought into the graph go out again; the tuner device stays held.
    for (CComPtr<IBaseFilter>& filter : FiltersIn(graph))
        if (std::find(before.begin(), before.end(), filter) == before.end()) graph->RemoveFilter(filter);
    if (FAILED(hr) || m_pTunerFilter == nullptr) {
        TRACE("%s - no tuner device upstream of the capture filter\n", GetName());
        m_pTunerFilter.Release();
        return FAILED(hr) ? hr : E_FAIL;
    }
    // A null name accepts any device. Otherwise the friendly name read above must match, and on a
    // mismatch the held device is dropped.
    if (name != nullptr && !FriendlyNameMatches(name, found)) {
        TRACE("%s - the tuner device upstream is \"%s\", not \"%s\"\n", GetName(), found, name);
        m_pTunerFilter.Release();
        return E_FAIL;
    }
    return S_OK;
}

HRESULT CTVCardFilter::FindOwnEncoderDevice(REFGUID propertySet, CComPtr<IBaseFilter>& encoder) {
    encoder.Release();
    // The driver exposes a board's encoder as a filter of the encoder category under the board's
    // device instance, the one of the capture device this card was bound from.
    const std::string board = DeviceBoardOf(GetDevicePath());
    // When the capture device's path yields no board, no encoder is searched for and E_FAIL comes
    // back.
    if (!board.empty()) {
        ForEachDevice(KSCATEGORY_ENCODER, [&](IMoniker* moniker, const char*) -> BOOL {
            // A candidate is taken only when it is on the same board, binds as a filter, exposes
            // IKsPropertySet and reports the property set as supported.
            if (DeviceBoardOf(ReadDevicePath(moniker)) != board) return FALSE;
            CComPtr<IBaseFilter> filter;
            CComPtr<IKsPropertySet> set;
            DWORD support = 0;
            if (FAILED(moniker->BindToObject(nullptr, nullptr, IID_IBaseFilter, reinterpret_cast<void**>(&filter))) ||
                FAILED(filter->QueryInterface(IID_IKsPropertySet, reinterpret_cast<void**>(&set))) ||
                FAILED(set->QuerySupported(propertySet, 0, &support)))
                return FALSE;
            encoder = filter;
            return TRUE;
        });
    }
    if (encoder == nullptr) TRACE("%s - no encoder device on the capture device's board\n", GetName());
    return encoder != nullptr ? S_OK : E_FAIL;
}

BOOL CTVCardFilter::SearchUpstreamInGraph(const std::function<void()>& search) {
    IGraphBuilder* graph = m_pGraph != nullptr ? m_pGraph->GetGraphBuilder() : nullptr;
    // Returns TRUE whenever the search ran, whatever it found; only a missing filter, graph or
    // capture graph builder gives FALSE.
    if (m_pFilter == nullptr || graph == nullptr || m_pGraph->GetCaptureGraphBuilder() == nullptr) return FALSE;
    CStrA2W name(GetName());
    // Taken out again only when it went in: a filter that was in the graph before stays.
    const BOOL added = SUCCEEDED(graph->AddFilter(m_pFilter, name)) ? TRUE : FALSE;
    search();
    if (added) graph->RemoveFilter(m_pFilter);
    return TRUE;
}

void CTVCardFilter::RemoveUpstreamFilter(CComPtr<IBaseFilter>& filter) {
    IGraphBuilder* graph = m_pGraph != nullptr ? m_pGraph->GetGraphBuilder() : nullptr;
    if (filter != nullptr && graph != nullptr) graph->RemoveFilter(filter);
    // The reference is dropped even when there is no graph to remove the filter from.
    filter.Release();
}
