// CPageError: the result of the run so far and the way on.
#include "PageError.h"

#include <algorithm>

#include "PageEndTexts.h"
#include "PelvatroDlg.h"
#include "ProgramFolder.h"
#include "TestSheet.h"
#include "resource.h"

namespace {

// kHidden is no style flag at all, so a control built with it lacks WS_VISIBLE and starts hidden
// until the code shows it.
const DWORD kVisible = WS_VISIBLE;
const DWORD kHidden = 0;

// The pass and fail displays share one rectangle; StartTest shows exactly one of them, so they
// never overlap on screen.
const AfxResourceRegistrar kResources({
    {IDD_PAGE_ERROR,
     "",
     0, 0, 290, 120,
     WS_CHILD | DS_CONTROL,
     {
         {IDC_PASS, "Button", kTextPowerOff, 220, 96, 60, 18, kVisible | WS_TABSTOP | BS_PUSHBUTTON, 0},
         {IDC_STATIC, "Static", "", 7, 90, 276, 1, kVisible | SS_ETCHEDHORZ, 0},
         {IDC_FAIL, "Button", "错误 FAIL", 150, 96, 60, 18, kHidden | WS_TABSTOP | BS_OWNERDRAW, 0},
         {IDC_RESULT_FAIL, "Static", "Static", 4, 7, 282, 56, kVisible | SS_CENTER, 0},
         {IDC_RESULT_ACTION, "Static", "Static", 7, 68, 276, 16, kVisible | SS_CENTER, 0},
         {IDC_RESULT_PASS, "Static", "Static", 4, 7, 282, 56, kVisible | SS_CENTER, 0},
     }},
});

// The failure display's font: large red letters, narrowed only as far as the text needs to fit
// the display whole.
const LONG kFailHeight = 80;
const LONG kFailWidth = 30;
const LONG kFailWeight = 1200;
// Shrinking stops at this height even when the text is still wider than the display.
const LONG kFailMinHeight = 12;
const int kFailMargin = 4;  // pixels kept free at either end

// Creates a temporary font, measures the text in pixels of this device context, then restores the
// old object and deletes the font, so no GDI font is left behind per call.
LONG TextWidth(HDC dc, const LOGFONT& font, const CString& text) {
    HFONT made = CreateFontIndirect(&font);
    HGDIOBJ old = SelectObject(dc, made);
    SIZE size{};
    GetTextExtentPoint32(dc, text, text.GetLength(), &size);
    SelectObject(dc, old);
    DeleteObject(made);
    return size.cx;
}

// Keeps the face and every other field of the control's current font; only the size and weight
// change.
void SetTextFont(MBackText& text, LONG height, LONG width, LONG weight) {
    LOGFONT font{};
    text.GetLogFont(&font);
    font.lfHeight = height;
    font.lfWidth = width;
    font.lfWeight = weight;
    text.SetLogFont(&font);
}

}  // namespace

CPageError::CPageError(CWnd* parent) : CBaseTestPage(IDD, parent) { m_nTemplateId = IDD; }

void CPageError::DoDataExchange(CDataExchange* dx) {
    CBaseTestPage::DoDataExchange(dx);
    DDX_Control(dx, IDC_RESULT_PASS, m_passText);
    DDX_Control(dx, IDC_RESULT_ACTION, m_actionText);
    DDX_Control(dx, IDC_RESULT_FAIL, m_failText);
}

void CPageError::InitControls() {
    m_failText.m_crText = RGB(255, 0, 0);
    m_actionText.m_crText = RGB(255, 0, 0);
    SetTextFont(m_failText, kFailHeight, kFailWidth, kFailWeight);
    m_passText.m_crText = RGB(0, 255, 0);
    SetTextFont(m_passText, 100, 60, 1200);
    m_passText.SetWindowText("Pass");
}

BOOL CPageError::StartTest() {
    CTestSheet* sheet = GetSheet();
    CPelvatroDlg* main = GetMainDlg();
    // A missing sheet counts as no failure and shows "Pass".
    bool failed = sheet != nullptr && !sheet->GetFailures().empty();
    if (failed) {
        FitFailFont(sheet->GetFailures().front());
        m_failText.SetWindowText(sheet->GetFailures().front());
    }
    m_failText.ShowWindow(failed ? SW_SHOW : SW_HIDE);
    m_passText.ShowWindow(failed ? SW_HIDE : SW_SHOW);

    m_nCountdown = main != nullptr ? main->m_nShutDown : 0;
    CString action;
    CString button;
    // A missing sheet is treated as the last card, so the end-of-run choices below apply.
    if (sheet == nullptr || sheet->IsLastCard()) {
        // A hot-plug bus wins over any countdown: action and button both read the restart text.
        if (main != nullptr && main->m_nHotPlugBus != 0) {
            action = button = kTextRestart;
        } else if (m_nCountdown > 0) {
            action.Format(kFormatPowerOffIn, m_nCountdown);
            button = kTextPowerOff;
        } else {
            // No power-off follows: nothing is announced, and the button only ends the run.
            button = kTextClose;
        }
    } else {
        action = button = kTextNextCard;
    }
    m_actionText.SetWindowText(action);
    SetDlgItemText(IDC_PASS, button);
    return CBaseTestPage::StartTest();
}

void CPageError::FitFailFont(const CString& text) {
    LOGFONT font{};
    m_failText.GetLogFont(&font);
    font.lfHeight = kFailHeight;
    font.lfWidth = kFailWidth;
    font.lfWeight = kFailWeight;
    CRect box;
    m_failText.GetClientRect(&box);
    const LONG room = box.Width() - 2 * kFailMargin;
    HDC dc = ::GetDC(m_failText.m_hWnd);
    // Example: room 200, text 400 wide at height 80 gives height max(12, min(79, 80*200/400)) = 40
    // and width 15; if it then measures 210, the next height is min(39, 40*200/210 = 38) = 38.
    for (LONG width = TextWidth(dc, font, text); width > room && font.lfHeight > kFailMinHeight;
         width = TextWidth(dc, font, text)) {
        // The width follows the height: one step nearly there, then down a pixel at a time.
        LONG height = std::max(kFailMinHeight, std::min(font.lfHeight - 1, font.lfHeight * room / width));
        // Integer division keeps the width at the same 30:80 share of the height.
        font.lfWidth = kFailWidth * height / kFailHeight;
        font.lfHeight = height;
    }
    ::ReleaseDC(m_failText.m_hWnd, dc);
    // Set even when the first measure fitted, which resets the full size left over from a longer
    // earlier text.
    m_failText.SetLogFont(&font);
}

void CPageError::OnTestTimer(UINT_PTR id) {
    // The time limit acts as a press of the pass button.
    if (id == TimerTimeLimit) OnPass();
}

void CPageError::OnPass() {
    CTestSheet* sheet = GetSheet();
    if (sheet == nullptr) return;
    // Same order of choices as StartTest, so the button does what the action text announced.
    if (!sheet->IsLastCard()) {
        sheet->NextCard();
        return;
    }
    CPelvatroDlg* main = GetMainDlg();
    if (main != nullptr && main->m_nHotPlugBus != 0) {
        sheet->RestartProgram();
    } else {
        sheet->FinishTest();
    }
}
