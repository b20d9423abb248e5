// CTVCardFilter: the capture-card object on the driver's capture filter.
#include "cards/base/TVCardFilter.h"

#include <cstring>
#include <new>

#include "access/CustomDataAccess.h"
#include "access/KsDeviceControlAccess.h"
#include "access/KsPropertyAccess.h"
#include "cards/base/RemoteThread.h"
#include "graph/Thread.h"
#include "graph/TunerModelNames.h"

namespace {

// Id 4 of the device-control set answers whether the driver has it.
constexpr DWORD kDeviceControlProbeId = 4;

// The Kesh tuner ids of the tuner models that have one (KeshTunerID, TUNER_MODEL).
constexpr int kKeshTunerIds[][2] = {
    {33, 95}, {35, 5}, {135, 65}, {136, 62}, {4, 111}, {137, 138}, {138, 133},
};

// A failure to report for a transfer that did not answer S_OK.
HRESULT AsFailure(HRESULT hr) { return FAILED(hr) ? hr : E_FAIL; }

// address .. address + count - 1 lies in the chip; compared without forming address + count,
// which a count near INT_MAX would overflow.
bool InEepromRange(BYTE address, int count) { return count > 0 && count <= CTVCardFilter::kEepromSize - address; }

}  // namespace

// Both constructors fill the two Kesh id maps, so KeshIdFromModel and ModelFromKeshId answer from
// construction on, before Init runs Create.
CTVCardFilter::CTVCardFilter(CRootGraph* owner, const GUID* category, const char* friendlyName, int flag)
    : CRootFilter(owner, category, friendlyName, flag) {
    InitKeshMaps();
}

CTVCardFilter::CTVCardFilter(CRootGraph* owner, REFCLSID clsid) : CRootFilter(owner, clsid) {
    InitKeshMaps();
}

// The qualified call runs this class's ReleaseAccess: threads stopped, tuner dropped, access
// object deleted. The tuner filter is released only after that.
CTVCardFilter::~CTVCardFilter() {
    CTVCardFilter::ReleaseAccess();
    m_pTunerFilter.Release();
}

// Fills both directions from kKeshTunerIds. Each column holds distinct values, so the two maps are
// exact inverses: Kesh id 33 gives model 95, and model 95 gives 33.
void CTVCardFilter::InitKeshMaps() {
    for (const auto& pair : kKeshTunerIds) {
        m_mapKeshIdToModel[pair[0]] = pair[1];
        m_mapModelToKeshId[pair[1]] = pair[0];
    }
}

// Model 5 gives 35; a model absent from the table, such as 1, gives KESH_TUNER_ID_NONE.
int CTVCardFilter::KeshIdFromModel(int model) const {
    auto it = m_mapModelToKeshId.find(model);
    return it == m_mapModelToKeshId.end() ? KESH_TUNER_ID_NONE : it->second;
}

// Id 137 gives model 138; an id absent from the table gives 0.
int CTVCardFilter::ModelFromKeshId(int keshId) const {
    auto it = m_mapKeshIdToModel.find(keshId);
    return it == m_mapKeshIdToModel.end() ? 0 : it->second;
}

// A null name, or a name whose pin FindOutputPins has not found, falls through to
// CRootFilter::FindPin.
CRootPin* CTVCardFilter::FindPin(const char* name) {
    if (name != nullptr) {
        if (std::strcmp(name, "Capture") == 0 && m_pCapturePin != nullptr) return m_pCapturePin;
        if (std::strcmp(name, "Preview") == 0 && m_pPreviewPin != nullptr) return m_pPreviewPin;
    }
    return CRootFilter::FindPin(name);
}

BOOL CTVCardFilter::Init() { return Create(); }

// Releases whatever an earlier open still holds, then puts these fields back to their defaults, so
// a repeated Create starts like the first. InitAccess itself clears the layout and the access
// kind.
void CTVCardFilter::ResetCardState() {
    ReleaseAccess();
    m_pCapturePin = nullptr;
    m_pPreviewPin = nullptr;
    m_hNotifyWnd = nullptr;
    m_nDerivedB = 0;
    m_nDerivedC = 0;
    m_nFactory = 'N';
    m_nTunerModel = 0;
}

// An invalid filter gives FALSE before the mutex is ever taken.
BOOL CTVCardFilter::Create() {
    ResetCardState();
    if (!IsValid()) return FALSE;
    return OpenCard(nullptr);
}

// The named mutex keeps card opens apart across processes. Create passes null, so its lock failure
// is silent. Pins, maker and tuner are only looked at when InitAccess returned S_OK and recorded a
// kind, and the result is InitTuner's.
BOOL CTVCardFilter::OpenCard(const char* lockFailureText) {
    CNameMutex mutex(kRemoteControlMutex, FALSE);
    if (!mutex.Lock()) {
        if (lockFailureText != nullptr) MessageBoxA(nullptr, lockFailureText, nullptr, MB_OK);
        return FALSE;
    }
    BOOL result = FALSE;
    if (InitAccess() == S_OK && m_nAccessKind != ACCESS_KIND_NONE) {
        FindOutputPins();
        ReadFactoryModel();
        result = InitTuner();
    }
    mutex.Unlock();
    return result;
}

// The guard comes before any field is touched, so a held access object keeps its kind. Device
// control is tried first. Without it, the Saa713x device-info property must be supported or E_FAIL
// follows.
HRESULT CTVCardFilter::InitAccess() {
    if (m_pAccess != nullptr) return E_FAIL;  // one access object at a time
    m_nEepromLayout = 0;
    m_nAccessKind = ACCESS_KIND_NONE;
    if (m_pFilter == nullptr) return E_POINTER;

    CComPtr<IKsPropertySet> propertySet;
    if (FAILED(m_pFilter->QueryInterface(IID_IKsPropertySet, reinterpret_cast<void**>(&propertySet))) ||
        propertySet == nullptr) {
        return E_FAIL;
    }
    DWORD support = 0;
    // Only an exact S_OK counts as support here; GetDeviceInfo accepts any non-failure code.
    if (propertySet->QuerySupported(KSPROPSETID_DeviceControl, kDeviceControlProbeId, &support) == S_OK) {
        m_bDirectAccess = 0;
        return OpenAccess(new (std::nothrow) CKsDeviceControlAccess(), ACCESS_KIND_DEVICE_CONTROL);
    }
    if (propertySet->QuerySupported(KSPROPSETID_Saa713xAccess, KSPROPERTY_SAA713X_DEVICE_INFO, &support) != S_OK) {
        TRACE("CTVCardFilter::InitAccess - the driver has no access property set\n");
        return E_FAIL;
    }
    return OpenKsPropertyAccess(ACCESS_KIND_KS_PROPERTY);
}

// Ownership: the object is deleted here when Init fails. Otherwise the card keeps it even when
// Open fails, and ReleaseAccess deletes it later. The kind is recorded before Open, so a failed
// Open still leaves it set.
HRESULT CTVCardFilter::OpenAccess(CCustomDataAccess* access, int kind) {
    if (access == nullptr) return E_OUTOFMEMORY;
    HRESULT hr = access->Init(m_pFilter, this);
    if (FAILED(hr)) {
        delete access;
        return hr;
    }
    m_pAccess = access;
    m_nAccessKind = kind;
    return m_pAccess->Open(TRUE) == 0 ? S_OK : E_FAIL;
}

void CTVCardFilter::StopCardThreads() {
    ReleaseAuxThread();
    StopRemoteThread();
}

// Stop runs before delete so the thread has ended first. A null pointer makes repeated calls
// harmless.
void CTVCardFilter::ReleaseAuxThread() {
    if (m_pAuxThread != nullptr) m_pAuxThread->Stop();
    delete m_pAuxThread;
    m_pAuxThread = nullptr;
}

// Threads are stopped before the tuner and the access object go away; the result is always 0.
LONG_PTR CTVCardFilter::ReleaseAccess() {
    StopCardThreads();
    m_pTuner.reset();
    delete m_pAccess;
    m_pAccess = nullptr;
    m_nAccessKind = ACCESS_KIND_NONE;
    return 0;
}

// Releases only the auxiliary thread; the access object and tuner stay.
LONG_PTR CTVCardFilter::ReleaseChild() {
    ReleaseAuxThread();
    return 1;
}

// Reads from the device at m_ucEepromAddr, 0xA0 unless a card changes it.
HRESULT CTVCardFilter::ReadEepromByte(BYTE address, BYTE* value) {
    if (m_pAccess == nullptr || value == nullptr) return E_POINTER;
    return m_pAccess->I2C_Read(m_ucEepromAddr, address, value);
}

// The lambda is the access object's byte transfer, handed to the shared loop. It is only reached
// after the loop has checked m_pAccess.
HRESULT CTVCardFilter::ReadEeprom(BYTE* buffer, BYTE address, int* count) {
    return ReadEepromBytes([this](BYTE at, BYTE* value) { return m_pAccess->I2C_Read(m_ucEepromAddr, at, value); },
                           buffer, address, count);
}

HRESULT CTVCardFilter::WriteEeprom(BYTE* buffer, BYTE address, int* count, DWORD delayMs) {
    return WriteEepromBytes([this](BYTE at, BYTE value) { return m_pAccess->I2C_Write(m_ucEepromAddr, at, value); },
                            buffer, address, count, delayMs);
}

// Check order: null pointers E_POINTER, range E_INVALIDARG, then no access E_POINTER. At address
// 250, count 6 passes (6 <= 256 - 250) while 7 fails. Every byte is tried even after a failure,
// and failed bytes leave buffer[i] untouched.
HRESULT CTVCardFilter::ReadEepromBytes(const EepromByteReader& read, BYTE* buffer, BYTE address, int* count) {
    if (buffer == nullptr || count == nullptr) return E_POINTER;
    if (!InEepromRange(address, *count)) return E_INVALIDARG;
    if (m_pAccess == nullptr) return E_POINTER;
    int done = 0;
    HRESULT result = S_OK;
    for (int i = 0; i < *count; ++i) {
        BYTE value = 0;
        // The range check keeps address + i at 255 at most, so the cast never wraps.
        HRESULT hr = read(static_cast<BYTE>((address + i) & 0xFF), &value);
        if (hr == S_OK) {
            buffer[i] = value;
            ++done;
        } else if (result == S_OK) {
            // Only the first failure is kept. A non-S_OK success such as S_FALSE becomes E_FAIL.
            result = AsFailure(hr);
        }
    }
    *count = done;
    return result;
}

// Unlike the read, *count is left unchanged. Sleep follows every byte, failed and last included,
// so 16 bytes at 10 ms sleep at least 160 ms.
HRESULT CTVCardFilter::WriteEepromBytes(const EepromByteWriter& write, BYTE* buffer, BYTE address, int* count,
                                        DWORD delayMs) {
    if (buffer == nullptr || count == nullptr) return E_POINTER;
    if (!InEepromRange(address, *count)) return E_INVALIDARG;
    if (m_pAccess == nullptr) return E_POINTER;
    HRESULT result = S_OK;
    for (int i = 0; i < *count; ++i) {
        HRESULT hr = write(static_cast<BYTE>((address + i) & 0xFF), buffer[i]);
        if (hr != S_OK && result == S_OK) result = AsFailure(hr);
        Sleep(delayMs);
    }
    return result;
}

// Check order: null buffer E_INVALIDARG, count outside 2..256 E_FAIL, then no access object
// E_POINTER.
HRESULT CTVCardFilter::I2CWrite(BYTE* buffer, int count) {
    if (buffer == nullptr) return E_INVALIDARG;
    if (count < 2 || count > kEepromSize) return E_FAIL;
    if (m_pAccess == nullptr) return E_POINTER;
    return m_pAccess->I2C_WriteBlock(buffer, count);
}

// A failed read and a stored zero both give 0.
BYTE CTVCardFilter::ReadEepromByte7() {
    BYTE value = 0;
    if (ReadEepromByte(7, &value) != S_OK) return 0;
    return value;
}

// A one-byte block holding only the device address; TRUE when that device answers S_OK.
BOOL CTVCardFilter::ProbeI2CAddress(BYTE address) {
    if (m_pAccess == nullptr) return FALSE;
    BYTE buffer[1] = {address};
    return m_pAccess->I2C_ReadBlock(buffer, 1) == S_OK ? TRUE : FALSE;
}

HRESULT CTVCardFilter::GetVideoStandard(long* available, long* current) {
    return GetDecoderStandard(m_pFilter, available, current, false);
}

HRESULT CTVCardFilter::SetVideoStandard(long standard) { return SetDecoderStandard(m_pFilter, standard); }

// *locked is written only when get_HorizontalLocked succeeds.
HRESULT CTVCardFilter::IsSignalLocked(DWORD* locked) {
    if (locked == nullptr) return E_POINTER;
    if (m_pFilter == nullptr) return E_FAIL;
    CComPtr<IAMAnalogVideoDecoder> decoder;
    HRESULT hr = m_pFilter->QueryInterface(IID_IAMAnalogVideoDecoder, reinterpret_cast<void**>(&decoder));
    if (FAILED(hr)) return hr;
    long value = 0;
    hr = decoder->get_HorizontalLocked(&value);
    if (SUCCEEDED(hr)) *locked = static_cast<DWORD>(value);
    return hr;
}

// The high word goes above the low one: low 0x7134 and high 0x0001 give 0x00017134.
BOOL CTVCardFilter::GetDeviceInfo(DWORD* info) {
    if (info == nullptr || m_pFilter == nullptr) return FALSE;
    CComPtr<IKsPropertySet> propertySet;
    if (FAILED(m_pFilter->QueryInterface(IID_IKsPropertySet, reinterpret_cast<void**>(&propertySet))) ||
        propertySet == nullptr) {
        return FALSE;
    }
    DWORD support = 0;
    if (FAILED(propertySet->QuerySupported(KSPROPSETID_Saa713xAccess, KSPROPERTY_SAA713X_DEVICE_INFO, &support))) {
        return FALSE;
    }
    DWORD low = 0;
    DWORD high = 0;
    if (FAILED(KsGetDeviceInfo(propertySet, KSPROPSETID_Saa713xAccess, &low, &high))) return FALSE;
    *info = low | (high << 16);
    return TRUE;
}

// Base slots do nothing: 0 or FALSE, and E_FAIL for the masked GPIO write.
LONG_PTR CTVCardFilter::OnCommand(LONG_PTR) { return 0; }
BOOL CTVCardFilter::WriteControllerWord(WORD) { return 0; }
BOOL CTVCardFilter::ReadControllerWord(WORD*) { return 0; }
BOOL CTVCardFilter::ControllerCommand(BOOL) { return 0; }
LONG_PTR CTVCardFilter::SetDriverValue(LONG_PTR) { return 0; }
LONG_PTR CTVCardFilter::InstallDeviceEvent(LONG_PTR) { return 0; }
LONG_PTR CTVCardFilter::StartEventThread(LONG_PTR) { return 0; }
HRESULT CTVCardFilter::WriteMaskedGpio(LONG_PTR, LONG_PTR) { return E_FAIL; }
LONG_PTR CTVCardFilter::ReadDigitString(LONG_PTR, LONG_PTR) { return 0; }

// The window is kept even without a tuner; a present tuner gets it as well.
void CTVCardFilter::SetNotifyWindow(HWND window) {
    m_hNotifyWnd = window;
    if (m_pTuner != nullptr) m_pTuner->SetNotifyWindow(window);
}

// A model without a listed name leaves the name empty.
CString CTVCardFilter::GetTunerModelName() const {
    CString name;
    GetTunerModelNames().Find(static_cast<TUNER_MODEL>(m_nTunerModel), name);
    return name;
}

// E_POINTER also when the card holds no tuner filter.
HRESULT CTVCardFilter::GetTVTuner(IAMTVTuner** tuner) {
    if (tuner == nullptr || m_pTunerFilter == nullptr) return E_POINTER;
    return m_pTunerFilter->QueryInterface(IID_IAMTVTuner, reinterpret_cast<void**>(tuner));
}

// Any success HRESULT from the access object becomes TRUE.
BOOL CTVCardFilter::ReadBridgeRegister(BYTE reg, BYTE* value) {
    if (m_pAccess == nullptr || value == nullptr) return FALSE;
    return SUCCEEDED(m_pAccess->ReadBridgeReg(reg, value)) ? TRUE : FALSE;
}

// Passes the flag straight to the access object; E_POINTER without one.
HRESULT CTVCardFilter::ForwardAccessReserved(BOOL flag) {
    if (m_pAccess == nullptr) return E_POINTER;
    return m_pAccess->Reserved28(flag);
}
