// The Elgrin USB box ("Elgrin Capture") and its crossbar.
#include "cards/trident/ElgrinCardFilter.h"

#include "access/ElgrinAccess.h"
#include "tuners/XCeive2028.h"

IMPLEMENT_CARD_FILTER_CLASS(CElgrinCardFilter, &CLSID_VideoInputDeviceCategory, CElgrinCardFilter::kCaptureName)

CElgrinCardFilter::~CElgrinCardFilter() {
    ReleaseAccess();
}

void CElgrinCardFilter::IdentifyTuner() {
    // Marks 'F', 'I' and 'C' in this byte mean the EEPROM holds tuner data. Any other byte selects
    // the fixed Xceive factory and model without reading.
    if (IsTunerDataMark(ReadEepromByte7())) {
        ReadFactoryModel();
    } else {
        m_nFactory = kXceiveFactory;
        m_nTunerModel = kXceiveModel;
    }
}

// This box does not switch audio; 0 equals S_OK, so the call reports success.
HRESULT CElgrinCardFilter::SetAudioSource(int, BOOL) { return 0; }

BOOL CElgrinCardFilter::GetRemoteData(BYTE* key) {
    // Remote keys are read only on boxes whose mark is one of the tuner-data marks.
    if (!KeysByMark(ReadEepromByte7())) return FALSE;
    return CTridentServiceFilter::GetRemoteData(key);
}

HRESULT CElgrinCardFilter::InitAccess() {
    if (const HRESULT made = NewAccess<CElgrinAccess>(BoxAccessKind()); made != S_OK) return made;
    return m_pAccess->Init(m_pFilter, this);
}

HRESULT CElgrinCardFilter::ReadFactoryModel() {
    // Cleared first, so failed reads leave 'N' and 0. Unlike the base version, no fallbacks are
    // put in their place.
    m_nFactory = 'N';
    m_nTunerModel = 0;
    return GetTunerInfo(&m_nFactory, &m_nTunerModel);
}

// Any address with either of its top two bits set counts as answering: 0x60 gives 0x40 (TRUE) and
// 0x20 gives 0 (FALSE). The bus is never touched.
BOOL CElgrinCardFilter::ProbeI2CAddress(BYTE address) { return address & 0xC0; }

BOOL CElgrinCardFilter::InitXceiveFirmware() {
    if (m_nTunerModel == kXceiveModel && m_pTuner != nullptr) {
        if (auto* tuner = dynamic_cast<CXCeive2028*>(m_pTuner.get())) tuner->InitFirmware();
    }
    // Returns 0 in every case, whether or not the firmware load ran.
    return 0;
}

BOOL CElgrinCardFilter::ResetXceive() {
    if (m_nTunerModel != kXceiveModel || m_pTuner == nullptr) return FALSE;
    auto* tuner = dynamic_cast<CXCeive2028*>(m_pTuner.get());
    return tuner != nullptr ? tuner->Reset() : FALSE;
}

BOOL CElgrinCardFilter::HasFmMark() { return IsFmMark(ReadEepromByte7()); }

// 'F' and 'I' are the FM marks; 'C' also marks tuner data but without FM.
BOOL CElgrinCardFilter::IsTunerDataMark(BYTE mark) { return IsFmMark(mark) || mark == 'C' ? TRUE : FALSE; }

BOOL CElgrinCardFilter::IsFmMark(BYTE mark) { return mark == 'F' || mark == 'I' ? TRUE : FALSE; }

BOOL CElgrinCardFilter::KeysByMark(BYTE mark) { return IsTunerDataMark(mark); }

IMPLEMENT_CARD_FILTER_CLASS(CElgrinCrossbarFilter, &AM_KSCATEGORY_CROSSBAR, CElgrinCrossbarFilter::kCrossbarName)

void CElgrinCrossbarFilter::InitRouteTable() { SetRouteTable({0, 1, 2}, {4, 5, 6}); }
