// CRootFilter: the wrapper of one DirectShow filter and its pins, base of every filter.
#include "graph/RootFilter.h"

#include <cstring>
#include <cwchar>

#include "graph/DeviceEnum.h"
#include "graph/StrA2W.h"
#include "graph/WrapperList.h"

int g_nDeviceInstance = 0;

// Wraps a filter that already exists. A NULL filter returns before anything is set, so m_bValid
// stays FALSE and both names stay empty; otherwise both names come from the filter's FILTER_INFO.
CRootFilter::CRootFilter(CRootGraph* owner, IBaseFilter* filter) : m_pGraph(owner) {
    if (filter == nullptr) return;
    FILTER_INFO info;
    if (SUCCEEDED(filter->QueryFilterInfo(&info))) {
        // QueryFilterInfo adds a reference to the graph it reports; releasing it here keeps the
        // wrapper from holding that graph alive.
        if (info.pGraph != nullptr) info.pGraph->Release();
        WideToNameText(m_szDeviceName, sizeof(m_szDeviceName), info.achName);
        CopyNameText(m_szName, sizeof(m_szName), m_szDeviceName);
    }
    m_pFilter = filter;
    m_bValid = BuildPinList();
}

CRootFilter::CRootFilter(CRootGraph* owner, REFCLSID clsid) : m_pGraph(owner), m_bCreatedByClsid(TRUE) {
    // The wrapper is valid only when CoCreateInstance succeeds, returns a pointer and the pin list
    // is built.
    if (SUCCEEDED(CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IBaseFilter,
                                   reinterpret_cast<void**>(&m_pFilter))) &&
        m_pFilter != nullptr) {
        m_bValid = BuildPinList();
    }
}

CRootFilter::CRootFilter(CRootGraph* owner, const GUID* category, const char* friendlyName, int flag)
    : m_pGraph(owner) {
    BindDevice(category, friendlyName, flag);
    // BindDevice leaves m_pFilter empty when no device was bound, and the wrapper then stays
    // invalid.
    if (m_pFilter != nullptr) m_bValid = BuildPinList();
}

CRootFilter::~CRootFilter() {
    // Virtual calls in a destructor reach only this class's body, so the qualified call runs the
    // base OnHook5 and never a derived one.
    CRootFilter::OnHook5();
    ClearPins();
    m_pFilter.Release();
}

void CRootFilter::BindDevice(const GUID* category, const char* friendlyName, int flag) {
    // The device name is cleared so that a wrapper that binds nothing keeps an empty name.
    m_szDeviceName[0] = '\0';
    if (category == nullptr || friendlyName == nullptr || friendlyName[0] == '\0') return;
    int matches = 0;
    HRESULT bound = E_FAIL;
    ForEachDevice(*category, [&](IMoniker* moniker, const char* found) -> BOOL {
        BOOL matching = FriendlyNameMatches(friendlyName, found);
        if (flag == 0) {
            if (!matching) return FALSE;
            // With flag 0 the name is copied for every match, before the index test. For example,
            // with g_nDeviceInstance 1 and matching devices A then B: A is copied, its count 0 is
            // not 1, and the walk goes on; B is copied, its count 1 equals 1, and B is bound.
            CopyNameText(m_szDeviceName, sizeof(m_szDeviceName), found);
            if (matches++ != g_nDeviceInstance) return FALSE;
        } else {
            if (matching) return FALSE;
            CopyNameText(m_szDeviceName, sizeof(m_szDeviceName), found);
        }
        // The walk ends on the chosen device whatever the bind answers, so a failed bind does not
        // try the next device.
        bound = moniker->BindToObject(nullptr, nullptr, IID_IBaseFilter, reinterpret_cast<void**>(&m_pFilter));
        if (bound == S_OK) m_strDevicePath = ReadDevicePath(moniker);
        return TRUE;
    });
    // Any pointer a bind that was not S_OK left behind is dropped, so m_pFilter is either bound or
    // empty.
    if (bound != S_OK) m_pFilter.Release();
}

HRESULT CRootFilter::OnHook1(LONG_PTR, LONG_PTR, LONG_PTR) {
    return S_OK;
}

HRESULT CRootFilter::OnHook2(LONG_PTR, LONG_PTR, LONG_PTR) {
    return S_OK;
}

CRootPin* CRootFilter::FindPin(const char* name) {
    if (name == nullptr) return nullptr;
    for (CRootPin* pin = m_pPinList; pin != nullptr; pin = pin->GetNext()) {
        if (std::strcmp(pin->GetName(), name) == 0) return pin;
    }
    return nullptr;
}

void CRootFilter::InitNames() {}

void CRootFilter::OnHook5() {}

void CRootFilter::OnHook6() {}

LONG_PTR CRootFilter::GetExtra(LONG_PTR, LONG_PTR) {
    return 0;
}

BOOL CRootFilter::Init() {
    return m_pFilter != nullptr ? TRUE : FALSE;
}

BOOL CRootFilter::SetUp() {
    // SetUp runs only once; a later call answers the current validity without running InitNames or
    // Init again.
    if (m_bSetUp) return IsValid();
    m_bSetUp = TRUE;
    InitNames();
    // A FALSE Init clears m_bValid. IsValid also needs a filter, so SetUp answers FALSE for a
    // wrapper that bound nothing.
    if (!Init()) m_bValid = FALSE;
    return IsValid();
}

const char* CRootFilter::SetName(const char* name) {
    ASSERT(name != nullptr);
    CopyNameText(m_szName, sizeof(m_szName), name);
    return m_szName;
}

BOOL CRootFilter::IsInGraph() {
    if (m_pFilter == nullptr) return FALSE;
    FILTER_INFO info;
    if (FAILED(m_pFilter->QueryFilterInfo(&info))) return FALSE;
    if (info.pGraph == nullptr) return FALSE;
    info.pGraph->Release();
    return TRUE;
}

void CRootFilter::AppendPin(CRootPin* pin) {
    if (m_pPinList == nullptr) {
        m_pPinList = pin;
    } else {
        CRootPin* last = m_pPinList;
        while (last->GetNext() != nullptr) last = last->GetNext();
        last->SetNext(pin);
    }
    ++m_nPinCount;
}

BOOL CRootFilter::BuildPinList() {
    ASSERT(m_pFilter != nullptr);
    // The old wrappers are freed first, so building the list again never duplicates pins.
    FreePinList();
    if (m_pFilter == nullptr) return FALSE;
    CComPtr<IEnumPins> pins;
    // A filter whose pins cannot be enumerated still counts as built, with an empty list.
    if (FAILED(m_pFilter->EnumPins(&pins)) || pins == nullptr) return TRUE;
    pins->Reset();
    for (;;) {
        CComPtr<IPin> pin;
        if (pins->Next(1, &pin, nullptr) != S_OK) break;
        CRootPin* wrapper = new CRootPin(pin, this);
        wrapper->OnCreate();
        // AppendPin walks to the tail, so the list keeps the filter's enumeration order.
        AppendPin(wrapper);
    }
    return TRUE;
}

CRootPin* CRootFilter::GetPin(int index) {
    // The stored count bounds the index. For example, index 2 of three pins follows two links and
    // returns the third pin.
    if (index < 0 || index >= m_nPinCount) return nullptr;
    CRootPin* pin = m_pPinList;
    while (pin != nullptr && index-- > 0) pin = pin->GetNext();
    return pin;
}

CRootPin* CRootFilter::FindPinW(const wchar_t* id) {
    if (id == nullptr) return nullptr;
    for (CRootPin* pin = m_pPinList; pin != nullptr; pin = pin->GetNext()) {
        LPWSTR pinId = nullptr;
        if (!pin->QueryId(&pinId)) continue;
        bool equal = pinId != nullptr && std::wcscmp(pinId, id) == 0;
        // QueryId allocates the identifier with the COM task allocator, so it is freed before the
        // comparison decides.
        CoTaskMemFree(pinId);
        if (equal) return pin;
    }
    return nullptr;
}

CRootPin* CRootFilter::FindPinByIPin(IPin* pin) {
    for (CRootPin* wrapper = m_pPinList; wrapper != nullptr; wrapper = wrapper->GetNext()) {
        if (wrapper->GetPin() == pin) return wrapper;
    }
    return nullptr;
}

CRootPin* CRootFilter::FindPinByDirection(PIN_DIRECTION direction, BOOL wantFree) {
    for (CRootPin* pin = m_pPinList; pin != nullptr; pin = pin->GetNext()) {
        // Pins whose connected state equals wantFree are skipped; the rest are tested for
        // direction.
        if ((pin->IsConnected() ? TRUE : FALSE) == (wantFree ? TRUE : FALSE)) continue;
        PIN_DIRECTION pinDirection;
        if (pin->QueryDirection(&pinDirection) && pinDirection == direction) return pin;
    }
    return nullptr;
}

BOOL CRootFilter::RemovePin(CRootPin* pin) {
    // Only a pin found in the list is unlinked and deleted; for any other pin the answer is FALSE
    // and nothing is freed.
    if (!UnlinkFromList(m_pPinList, pin)) return FALSE;
    --m_nPinCount;
    delete pin;
    return TRUE;
}

void CRootFilter::FreePinList() {
    while (m_pPinList != nullptr) {
        CRootPin* pin = m_pPinList;
        m_pPinList = pin->GetNext();
        delete pin;
        --m_nPinCount;
    }
    ASSERT(m_nPinCount == 0);
    // The count is forced to zero even when the assertion is compiled out.
    m_nPinCount = 0;
}

void CRootFilter::ClearPins() {
    FreePinList();
    m_pPinList = nullptr;
    // ClearPins also drops the graph link and marks the wrapper invalid.
    m_pNext = nullptr;
    m_bValid = FALSE;
}

void CRootFilter::DumpPinList() {
    TRACE("%s pin List : \n", m_szName);
    for (CRootPin* pin = m_pPinList; pin != nullptr; pin = pin->GetNext()) TRACE("%s\n", pin->GetName());
}

void CRootFilter::OnConnectStatusChange() {
    TRACE("%s_Filter::OnConnectStatusChange:Start , m_bDyncPin = %d\n", m_szName, m_bDyncPin ? 1 : 0);
    ASSERT(m_pFilter != nullptr);
    // Filters with a fixed pin set keep their list unchanged.
    if (!m_bDyncPin || m_pFilter == nullptr) return;
    DumpPinList();
    CComPtr<IEnumPins> pins;
    if (FAILED(m_pFilter->EnumPins(&pins)) || pins == nullptr) return;
    CRootPin* newList = nullptr;
    int newCount = 0;
    pins->Reset();
    for (;;) {
        CComPtr<IPin> pin;
        if (pins->Next(1, &pin, nullptr) != S_OK) break;
        PIN_INFO info;
        if (pin->QueryPinInfo(&info) == S_OK) {
            if (info.pFilter != nullptr) info.pFilter->Release();
            char name[kPinNameSize];
            WideToNameText(name, sizeof(name), info.achName);
            TRACE("Enum Pins Name: %s \n", name);
        }
        // An IPin that already has a wrapper moves that wrapper into the new list, so its state
        // survives; only unknown pins get new wrappers.
        CRootPin* wrapper = FindPinByIPin(pin);
        if (wrapper != nullptr) {
            // Unlink the kept pin from the old list; it keeps its peer.
            if (m_pPinList == wrapper) {
                m_pPinList = wrapper->GetNext();
            } else {
                CRootPin* previous = m_pPinList;
                while (previous->GetNext() != wrapper) previous = previous->GetNext();
                previous->SetNext(wrapper->GetNext());
            }
            --m_nPinCount;
        } else {
            wrapper = new CRootPin(pin, this);
            wrapper->OnCreate();
        }
        // Each wrapper is pushed onto the head, so enumerated pins P1, P2, P3 end up as P3, P2,
        // P1.
        wrapper->SetNext(newList);
        newList = wrapper;
        ++newCount;
    }
    // Only the wrappers of pins the filter no longer enumerates are still on the old list, and
    // they are deleted here.
    FreePinList();
    m_pPinList = newList;
    m_nPinCount = newCount;
    DumpPinList();
    TRACE("CRootFilter::OnConnectStatusChange:End \n");
}

HRESULT CRootFilter::BindDeviceByName(GUID category, const char* name, IBaseFilter** out) {
    if (out == nullptr) return E_POINTER;
    *out = nullptr;
    if (name == nullptr || name[0] == '\0') return E_INVALIDARG;
    // VFW_E_NOT_FOUND is answered when the walk finds no device of that name.
    HRESULT bound = VFW_E_NOT_FOUND;
    HRESULT walk = ForEachDevice(category, [&](IMoniker* moniker, const char* found) -> BOOL {
        if (!FriendlyNameMatches(name, found)) return FALSE;
        bound = moniker->BindToObject(nullptr, nullptr, IID_IBaseFilter, reinterpret_cast<void**>(out));
        return TRUE;
    });
    // An empty category gives S_FALSE from the walk, which is not a failure, so it falls through
    // to VFW_E_NOT_FOUND.
    if (FAILED(walk)) return walk;
    // A failed bind may still have left a pointer in *out; it is released so the caller never sees
    // a half-bound filter.
    if (FAILED(bound) && *out != nullptr) {
        (*out)->Release();
        *out = nullptr;
    }
    return bound;
}

HRESULT CRootFilter::HasPropertyPages(BOOL* has) {
    ASSERT(m_pFilter != nullptr);
    if (has == nullptr || m_pFilter == nullptr) return E_FAIL;
    *has = FALSE;
    CComPtr<ISpecifyPropertyPages> pages;
    HRESULT hr = m_pFilter->QueryInterface(IID_ISpecifyPropertyPages, reinterpret_cast<void**>(&pages));
    if (FAILED(hr)) return hr;
    CAUUID list = {0, nullptr};
    hr = pages->GetPages(&list);
    // *has is set only when GetPages lists at least one page. The page array is freed on every
    // path; it is NULL when nothing was allocated.
    if (SUCCEEDED(hr) && list.cElems > 0) *has = TRUE;
    CoTaskMemFree(list.pElems);
    return hr;
}

BOOL CRootFilter::ShowPropertyPages(HWND parent, const char* caption) {
    BOOL has = FALSE;
    // The pages are queried again because HasPropertyPages frees its list before returning.
    if (FAILED(HasPropertyPages(&has)) || !has) return FALSE;
    CComPtr<ISpecifyPropertyPages> pages;
    if (FAILED(m_pFilter->QueryInterface(IID_ISpecifyPropertyPages, reinterpret_cast<void**>(&pages)))) return FALSE;
    CAUUID list = {0, nullptr};
    if (FAILED(pages->GetPages(&list))) return FALSE;
    CStrA2W wideCaption(caption);
    IUnknown* object = m_pFilter;
    // The frame is shown at offset 30, 30 from the parent, for the filter alone (one object) and
    // all of its pages; only S_OK counts as shown.
    HRESULT hr = OleCreatePropertyFrame(parent, 30, 30, wideCaption.Convert(), 1, &object, list.cElems, list.pElems,
                                        0, 0, nullptr);
    CoTaskMemFree(list.pElems);
    return hr == S_OK ? TRUE : FALSE;
}
