// CTestSheet: the cards of the run and the background writes of their EEPROM images.
//
// Release order: the write threads first (they use the byte-access objects), then the
// byte-access objects (they point at the card filters), then the cards.
#include "TestSheet.h"

#include <algorithm>

#include "BaseTestPage.h"
#include "CardMan.h"
#include "cards/base/TVCardFilter.h"

namespace {

const int kKeshProductType = 84;
const DWORD kDelayBetweenBytesMs = 2;

}  // namespace

// Returns what Init returned, not whether a card was found: with no card the operator gets a
// message box, CreateAll is skipped, and true may still come back.
bool CTestSheet::CreateCards() {
    bool ok = m_cardMan.Init();
    int count = m_cardMan.GetCardCount();
    if (count > 0) {
        m_cardMan.CreateAll();
    } else {
        AfxMessageBox("没有找到可用设备!");
        TRACE("Not find device!\n");
    }
    return ok;
}

CCardMan* CTestSheet::GetCard(int index) const { return m_cardMan.GetCard(index); }

// The image is made before any byte-access object is added, so a refused tuner model or an image
// that cannot be made leaves IsWriting unchanged.
CWriteThread* CTestSheet::WriteCardEeprom(int index, int productType, int tunerModel, HWND target) {
    CCardMan* card = GetCard(index);
    if (card == nullptr || card->GetCardFilter() == nullptr) return nullptr;
    CTVCardFilter* filter = card->GetCardFilter();

    CEppromData image;
    bool made = false;
    // Both this branch and CheckCardEeprom compare against the same constant, so an image written
    // here is read back there through the Kesh id.
    if (productType == kKeshProductType) {
        // The Kesh product carries its own tuner id: a tuner model without one is not written,
        // for an image without it would read back as another tuner.
        KeshTunerID id = static_cast<KeshTunerID>(filter->KeshIdFromModel(tunerModel));
        if (id == KESH_TUNER_ID_NONE) {
            TRACE("CTestSheet::WriteCardEeprom - tuner model %d has no Kesh tuner id\n", tunerModel);
            return nullptr;
        }
        made = m_writer.MakeEppromData(static_cast<EMProductType>(productType), id, image,
                                       static_cast<TUNER_MODEL>(tunerModel));
    } else {
        made = m_writer.MakeEppromData(static_cast<EMProductType>(productType), static_cast<TUNER_MODEL>(tunerModel),
                                       image);
    }
    if (!made) return nullptr;

    // The object stays in m_listRW until EndWrite because the thread keeps its address; it is
    // taken out again when no thread starts, so IsWriting does not report a write that never
    // began.
    CCardRWInterface* rw = NewRWInterface(filter);
    CWriteThread* thread = m_writer.WriteEeprom(rw, image, target, kDelayBetweenBytesMs);
    if (thread == nullptr) RemoveRWInterface(*rw);
    return thread;
}

CCardRWInterface* CTestSheet::NewRWInterface(CTVCardFilter* filter) {
    m_listRW.emplace_back(filter);
    return &m_listRW.back();
}

bool CTestSheet::RemoveRWInterface(const CCardRWInterface& rw) {
    // Matching uses CCardRWInterface's equality; when two entries compare equal, only the first is
    // erased.
    auto found = std::find(m_listRW.begin(), m_listRW.end(), rw);
    if (found == m_listRW.end()) return false;
    m_listRW.erase(found);
    return true;
}

// Cards are matched by card filter pointer; an object without a filter matches no card, and the
// result is -1.
int CTestSheet::FindCardOfRW(const CCardRWInterface& rw) const {
    for (int i = 0; i < GetCardCount(); ++i) {
        if (rw.GetFilter() != nullptr && GetCard(i)->GetCardFilter() == rw.GetFilter()) return i;
    }
    return -1;
}

// Clearing the list is what makes IsWriting false, so OnOK and OnCancel only close the sheet after
// this call.
void CTestSheet::EndWrite() {
    m_writer.DeleteAllWriteThread();
    m_listRW.clear();
}

void CTestSheet::ReleaseCards() {
    EndWrite();
    m_cardMan.ReleaseAll();
}

// Only the graph and the audio stop; the card object stays in the manager until ReleaseAll.
void CTestSheet::ReleaseCard(int index) {
    CCardMan* card = GetCard(index);
    if (card == nullptr) return;
    card->StopGraph();
    card->MuteAudio();
}

BOOL CTestSheet::SelectCurrentCard() {
    ASSERT(m_nCurrentCard == 0);
    return SetPagesCard(m_nCurrentCard);
}

// Every page gets the same card index. With two cards, index 2 changes no page and returns FALSE.
BOOL CTestSheet::SetPagesCard(int index) {
    if (index < 0 || index >= GetCardCount()) return FALSE;
    for (auto& [name, entry] : m_mapPages) {
        if (entry.pPage != nullptr) entry.pPage->SetCard(index);
    }
    return TRUE;
}

// The index moves on even past the last card. With two cards at index 1, it becomes 2,
// SetPagesCard fails, no page is shown and FALSE comes back.
BOOL CTestSheet::NextCard() {
    ReleaseCard(m_nCurrentCard);
    ++m_nCurrentCard;
    BOOL ok = SetPagesCard(m_nCurrentCard);
    if (ok) ShowPage(PAGE_CHECK);
    return ok;
}

bool CTestSheet::CheckCardEeprom(CCardMan* card, CCardInfo* info) {
    if (card == nullptr || card->GetCardFilter() == nullptr || info == nullptr) return false;
    CTVCardFilter* filter = card->GetCardFilter();
    *info = card->GetRow();

    CCardRWInterface rw(filter);
    CMemData data;
    if (!m_writer.ReadEeprom(&rw, data)) return false;

    EMProductType type = m_writer.GetProductTypeFromData(data);
    int model = m_writer.GetTunerModelFromData(data, type);
    // For this product type the generic model is replaced by the model the filter maps from the
    // stored Kesh id.
    if (type == kKeshProductType) model = filter->ModelFromKeshId(m_writer.GetKeshTunerModelFromData(data, type));
    info->m_nProductType = type;
    info->m_nTunerModel = model;

    // An unwritten image returns true here, with the type and model already filled in from what
    // was read.
    if (!m_writer.IsEppromDataWritten(data.GetData(), data.GetDataSize())) {
        info->m_nState = CCardInfo::StateNotWritten;
        return true;
    }
    info->m_nState = CCardInfo::StateWritten;
    bool correct = type == kKeshProductType
                       ? m_writer.CheckEppromData(data.GetData(), data.GetDataSize(), nullptr, static_cast<TUNER_MODEL>(model))
                       : m_writer.CheckEppromData(data.GetData(), data.GetDataSize(), nullptr);
    // A written image whose type is 0 or whose check fails stays StateWritten. m_bFM is only set
    // when the filter makes a tuner for the model.
    if (type != 0 && correct) info->m_nState = CCardInfo::StateCorrect;
    if (const TunerPtr tuner = filter->CreateTuner(model)) info->m_bFM = tuner->IsFMCapable() ? 1 : 0;
    return true;
}
