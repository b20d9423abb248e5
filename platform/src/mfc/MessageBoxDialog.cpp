// Message boxes as modal dialogs: the whole text, wrapped as wide as a box may be on the screen,
// the icon its type asks for, the buttons of the box's type (each answering by its key too) and
// the default button.
#include <algorithm>
#include <string>

#include "display/DisplayHost.h"
#include "mfc/ControlPaint.h"
#include "mfc/Dialog.h"
#include "mfc/Gdi.h"
#include "mfc/WindowMaps.h"
#include "platform/runtime.h"
#include "platform/windowcore.h"

namespace {

std::vector<int> Buttons(UINT type) {
    switch (type & 0xF) {
    case MB_OKCANCEL: return {IDOK, IDCANCEL};
    case MB_ABORTRETRYIGNORE: return {IDABORT, IDRETRY, IDIGNORE};
    case MB_YESNOCANCEL: return {IDYES, IDNO, IDCANCEL};
    case MB_YESNO: return {IDYES, IDNO};
    case MB_RETRYCANCEL: return {IDRETRY, IDCANCEL};
    default: return {IDOK};
    }
}

// The icon a box's type asks for (MB_ICONHAND ... MB_ICONASTERISK), as its resource id; 0 for none.
WORD IconOf(UINT type) {
    switch (type & MB_ICONMASK) {
    case MB_ICONHAND: return 32513;
    case MB_ICONQUESTION: return 32514;
    case MB_ICONEXCLAMATION: return 32515;
    case MB_ICONASTERISK: return 32516;
    default: return 0;
    }
}

// The key that answers with a button, as its mnemonic does on a message box; 0 for none.
UINT KeyOf(int button) {
    switch (button) {
    case IDYES: return 'Y';
    case IDNO: return 'N';
    case IDABORT: return 'A';
    case IDRETRY: return 'R';
    case IDIGNORE: return 'I';
    default: return 0;
    }
}

// The box's measures, in pixels: its margins, the icon, the buttons and the gaps between them.
constexpr int kMargin = 11, kIcon = 32, kIconGap = 12, kButtonWidth = 75, kButtonHeight = 23, kButtonGap = 9;
constexpr int kIconId = 20;

class CMessageBoxDialog : public CDialog {
public:
    CMessageBoxDialog(HWND owner, const char* text, const char* caption, UINT type)
        : m_type(type), m_text(text ? text : "") {
        std::vector<int> buttons = Buttons(type);
        m_template.id = 0;
        m_template.caption = caption;
        m_template.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
        // Laid out in OnInitDialog, once the text can be measured in the font it is drawn in.
        m_template.controls.push_back({IDC_STATIC, "Static", text, 0, 0, 1, 1, WS_VISIBLE | SS_LEFT | SS_NOPREFIX, 0});
        if (WORD icon = IconOf(type)) {
            m_iconName = "#" + std::to_string(icon);
            m_template.controls.push_back({kIconId, "Static", m_iconName.c_str(), 0, 0, 1, 1, WS_VISIBLE | SS_ICON, 0});
        }
        int defaultIndex = int((type & 0xF00) >> 8);
        if (defaultIndex >= int(buttons.size())) defaultIndex = 0;
        for (size_t i = 0; i < buttons.size(); ++i) {
            DWORD style = WS_VISIBLE | WS_TABSTOP | (int(i) == defaultIndex ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON);
            m_template.controls.push_back(
                {buttons[i], "Button", platform::display::MessageBoxButtonText(buttons[i]), 0, 0, 1, 1, style, 0});
        }
        m_buttons = buttons;
        m_owner = owner;
        InitModalIndirect(&m_template, CWnd::FromHandle(owner));
    }

    BOOL OnInitDialog() override {
        m_window = m_hWnd;
        platform::display::SetMessageBoxWindow(m_hWnd, true);
        Layout();
        CenterWindow(CWnd::FromHandle(m_owner));
        CDialog::OnInitDialog();
        // A box of several answers without a cancel one cannot be closed: its "Close" is grey.
        bool cancels = std::find(m_buttons.begin(), m_buttons.end(), IDCANCEL) != m_buttons.end();
        if (!cancels && m_buttons.size() > 1) GetSystemMenu(FALSE)->EnableMenuItem(SC_CLOSE, MF_BYCOMMAND | MF_GRAYED);
        // The default button takes the focus, so Enter presses it.
        for (HWND child : platform::GetChildWindowList(m_hWnd)) {
            if ((::GetWindowLongPtrA(child, GWL_STYLE) & BS_TYPEMASK) == BS_DEFPUSHBUTTON) ::SetFocus(child);
        }
        return FALSE;
    }

    // A button's key answers with it (Y for Yes, N for No), wherever the focus is in the box.
    BOOL PreTranslateMessage(MSG* msg) override {
        if (msg->message == WM_KEYDOWN && !(::GetKeyState(VK_CONTROL) & 0x8000) && !(::GetKeyState(VK_MENU) & 0x8000)) {
            for (int button : m_buttons) {
                if (KeyOf(button) != UINT(msg->wParam)) continue;
                EndDialog(button);
                return TRUE;
            }
        }
        return CDialog::PreTranslateMessage(msg);
    }

    BOOL OnCmdMsg(UINT id, int code, void* extra, void* handlerInfo) override {
        if (code != BN_CLICKED) return FALSE;
        if (id == IDCANCEL && std::find(m_buttons.begin(), m_buttons.end(), IDCANCEL) == m_buttons.end()) {
            // Closing a box without a cancel button: a lone OK answers OK, other boxes stay open.
            if (m_buttons.size() == 1) EndDialog(m_buttons.front());
            return TRUE;
        }
        if (std::find(m_buttons.begin(), m_buttons.end(), int(id)) == m_buttons.end()) return FALSE;
        EndDialog(int(id));
        return TRUE;
    }

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message != platform::display::kEndWithoutAnswer) return CDialog::WindowProc(message, wParam, lParam);
        EndDialog(0);
        return 0;
    }

    INT_PTR Run() {
        INT_PTR result = DoModal();
        if (m_window) platform::display::SetMessageBoxWindow(m_window, false);
        return result;
    }

private:
    // The text wrapped as the static draws it, no wider than a box may be on the screen's work
    // area; the icon beside it; the buttons centred under both; the box round them.
    void Layout() {
        CWnd* label = GetDlgItem(IDC_STATIC);
        CWnd* icon = GetDlgItem(kIconId);
        const int screen = ::GetSystemMetrics(SM_CXSCREEN);
        const int left = kMargin + (icon ? kIcon + kIconGap : 0);
        const int buttonsWidth = int(m_buttons.size()) * (kButtonWidth + kButtonGap) - kButtonGap;
        RECT text{0, 0, std::max(screen * 5 / 8 - left - kMargin, kButtonWidth), 0};
        CClientDC dc(label);
        HGDIOBJ old = ::SelectObject(dc.m_hDC, mfc::ControlFont(label->m_hWnd));
        ::DrawTextA(dc.m_hDC, m_text.c_str(), -1, &text, DT_CALCRECT | DT_WORDBREAK | DT_EXPANDTABS | DT_NOPREFIX);
        ::SelectObject(dc.m_hDC, old);
        const int textHeight = std::max<int>(text.bottom, 1), textWidth = text.right;
        const int body = std::max(textHeight, icon ? kIcon : 0);
        const int width = std::min(std::max(left + textWidth + kMargin, buttonsWidth + 2 * kMargin), screen);
        const int buttonsTop = kMargin + body + kMargin;
        label->MoveWindow(left, kMargin + (body - textHeight) / 2, width - left - kMargin, textHeight);
        if (icon) icon->MoveWindow(kMargin, kMargin, kIcon, kIcon);
        int x = (width - buttonsWidth) / 2;
        for (int button : m_buttons) {
            GetDlgItem(button)->MoveWindow(x, buttonsTop, kButtonWidth, kButtonHeight);
            x += kButtonWidth + kButtonGap;
        }
        MoveWindow(0, 0, width, buttonsTop + kButtonHeight + kMargin);
    }

    UINT m_type;
    std::string m_text;
    std::string m_iconName;
    HWND m_owner = nullptr;
    HWND m_window = nullptr;
    std::vector<int> m_buttons;
    AfxDialogTemplate m_template{};  // placed and sized once laid out
};

}  // namespace

namespace platform::display {

int RunMessageBox(HWND owner, const char* text, const char* caption, UINT type) {
    // Modal to the active window of the calling thread when no owner is named: it is disabled
    // while the box is up.
    if (!owner) owner = ::GetActiveWindow();
    while (owner && ::GetParent(owner)) owner = ::GetParent(owner);
    CMessageBoxDialog box(owner, text, caption, type);
    INT_PTR result = box.Run();
    if (result == -1) {
        // The box could not run (no window classes, or a WM_QUIT): its default answer, but none
        // when the program is closing.
        return CloseAsked() ? 0 : DefaultMessageBoxAnswer(type);
    }
    return int(result);
}

}  // namespace platform::display
