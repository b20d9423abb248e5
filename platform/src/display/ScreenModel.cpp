// Reading the visible window tree for the displays.
#include "display/ScreenModel.h"

#include <strings.h>

#include <algorithm>
#include <cstdio>

#include "display/VideoWindows.h"
#include "gdi/DrawnText.h"
#include "platform/commctrl.h"
#include "platform/display.h"

namespace platform::display {

namespace {


// Asks for the length first and allocates one extra byte for the terminating NUL. It then trims to
// the count actually copied, so a text that shrank between the two calls, or a copy that returned
// 0, gives a shorter or empty string.
std::string TextOf(HWND window) {
    int length = ::GetWindowTextLengthA(window);
    std::string text(size_t(length) + 1, '\0');
    int n = ::GetWindowTextA(window, text.data(), length + 1);
    text.resize(size_t(n));
    return text;
}

// Top-level windows and dialog-class children are always Window, whatever their style. Buttons are
// split by BS_TYPEMASK: group boxes, push, default, owner-draw and user buttons each get their own
// case, and every other button type falls to CheckBox.
ControlKind KindOf(const std::string& className, DWORD style, bool topLevel) {
    if (topLevel || strcasecmp(className.c_str(), WC_DIALOG) == 0) return ControlKind::Window;
    if (strcasecmp(className.c_str(), "Button") == 0) {
        switch (style & BS_TYPEMASK) {
        case BS_GROUPBOX: return ControlKind::GroupBox;
        case BS_PUSHBUTTON:
        case BS_DEFPUSHBUTTON:
        case BS_OWNERDRAW:
        case BS_USERBUTTON: return ControlKind::PushButton;
        default: return ControlKind::CheckBox;
        }
    }
    if (strcasecmp(className.c_str(), "Static") == 0) {
        DWORD type = style & SS_TYPEMASK;
        if (type == SS_ICON || type == SS_BITMAP) return ControlKind::Picture;
        // Static controls whose type lies in either range (the rectangle and frame styles, or the
        // etched ones) draw no text and are taken as lines.
        if ((type >= SS_BLACKRECT && type <= SS_WHITEFRAME) || (type >= SS_ETCHEDHORZ && type <= SS_ETCHEDFRAME))
            return ControlKind::Line;
        return ControlKind::Text;
    }
    if (strcasecmp(className.c_str(), "Edit") == 0) return ControlKind::Edit;
    if (strcasecmp(className.c_str(), "ListBox") == 0) return ControlKind::ListBox;
    if (strcasecmp(className.c_str(), PROGRESS_CLASS) == 0) return ControlKind::Progress;
    if (strcasecmp(className.c_str(), WC_LISTVIEW) == 0) return ControlKind::ListView;
    // Any class not named above is treated as plain text.
    return ControlKind::Text;
}

// Only these kinds take their shown text from what they painted (see ReadDrawnText); the others
// keep their window text.
bool ShowsDrawnText(ControlKind kind) {
    return kind == ControlKind::Text || kind == ControlKind::PushButton || kind == ControlKind::CheckBox ||
           kind == ControlKind::GroupBox;
}

// A control that has painted is shown by what it drew.
void ReadDrawnText(ControlView& v) {
    std::vector<gdi::DrawnText> drawn;
    // On other kinds, or when nothing was captured, the window text stays and drawn stays false.
    if (!ShowsDrawnText(v.kind) || !gdi::GetDrawnText(v.hwnd, &drawn)) return;
    // A control that painted with no text at all ends up with empty text, not its window text.
    // Several drawn texts join one per line: "OK" and "Cancel" give "OK\nCancel".
    v.drawn = true;
    v.text.clear();
    for (const gdi::DrawnText& d : drawn) v.text += (v.text.empty() ? "" : "\n") + d.text;
    // Colours come only from the first drawn text; with none, ink and paper keep 0.
    if (drawn.empty()) return;
    v.ink = drawn.front().ink;
    v.paper = drawn.front().paper;
}

void ReadState(ControlView& v) {
    switch (v.kind) {
    // Only BST_CHECKED counts, so an indeterminate check box reads as unchecked.
    case ControlKind::CheckBox: v.checked = ::SendMessageA(v.hwnd, BM_GETCHECK, 0, 0) == BST_CHECKED; break;
    case ControlKind::Progress: {
        PBRANGE range{};
        ::SendMessageA(v.hwnd, PBM_GETRANGE, TRUE, reinterpret_cast<LPARAM>(&range));
        v.low = range.iLow;
        v.high = range.iHigh;
        v.pos = int(::SendMessageA(v.hwnd, PBM_GETPOS, 0, 0));
        break;
    }
    case ControlKind::ListBox: {
        int count = int(::SendMessageA(v.hwnd, LB_GETCOUNT, 0, 0));
        for (int i = 0; i < count; ++i) {
            // A negative LB_GETTEXTLEN (an error) is clamped to 0, so the buffer is always at
            // least one byte.
            std::string item(size_t(std::max<LRESULT>(::SendMessageA(v.hwnd, LB_GETTEXTLEN, i, 0), 0)) + 1, '\0');
            item.resize(size_t(::SendMessageA(v.hwnd, LB_GETTEXT, i, reinterpret_cast<LPARAM>(item.data()))));
            v.rows.push_back({item});
        }
        // With no selection this is -1, the same as selectedRow's default.
        v.selectedRow = int(::SendMessageA(v.hwnd, LB_GETCURSEL, 0, 0));
        v.topRow = int(std::max<LRESULT>(::SendMessageA(v.hwnd, LB_GETTOPINDEX, 0, 0), 0));
        break;
    }
    case ControlKind::ListView: {
        char buffer[512];
        // Columns are read until LVM_GETCOLUMNA fails; each header is cut to the 512-byte buffer
        // and copied up to its NUL.
        for (int c = 0;; ++c) {
            LVCOLUMNA column{};
            column.mask = LVCF_TEXT | LVCF_WIDTH;
            column.pszText = buffer;
            column.cchTextMax = sizeof buffer;
            if (!::SendMessageA(v.hwnd, LVM_GETCOLUMNA, c, reinterpret_cast<LPARAM>(&column))) break;
            v.columns.push_back(buffer);
        }
        int count = int(::SendMessageA(v.hwnd, LVM_GETITEMCOUNT, 0, 0));
        for (int i = 0; i < count; ++i) {
            std::vector<std::string> row;
            // A list view without columns is still read as one cell a row (sub-item 0).
            for (size_t c = 0; c < std::max<size_t>(v.columns.size(), 1); ++c) {
                LVITEMA item{};
                item.iSubItem = int(c);
                item.pszText = buffer;
                item.cchTextMax = sizeof buffer;
                LRESULT n = ::SendMessageA(v.hwnd, LVM_GETITEMTEXTA, i, reinterpret_cast<LPARAM>(&item));
                // The returned length, not a NUL search, sets the cell's size.
                row.emplace_back(buffer, size_t(n));
            }
            v.rows.push_back(row);
        }
        break;
    }
    default: break;
    }
}

// A window without WS_VISIBLE in its own style is skipped together with its whole subtree. Every
// other window is appended before its children, giving a depth-first pre-order list.
void Walk(HWND window, int depth, POINT origin, std::vector<ControlView>& out) {
    WindowSnapshot s;
    if (!GetWindowSnapshot(window, &s) || !(s.style & WS_VISIBLE)) return;
    ControlView v;
    v.hwnd = window;
    v.id = s.id;
    v.depth = depth;
    v.style = s.style;
    v.kind = KindOf(s.className, s.style, depth == 0);
    // A child's window text may later be replaced by its drawn text; the top-level window's stays
    // the snapshot's.
    v.text = depth == 0 ? s.text : TextOf(window);
    v.enabled = !(s.style & WS_DISABLED);
    v.focused = ::GetFocus() == window;
    v.isDefault = v.kind == ControlKind::PushButton && (s.style & BS_TYPEMASK) == BS_DEFPUSHBUTTON;
    // The top-level window sits at 0,0. A child adds its snapshot left and top to the parent's
    // position and keeps its own width and height: left 10 inside a parent placed at x 5 lands at
    // x 15.
    POINT at = depth == 0 ? POINT{0, 0} : POINT{origin.x + s.rect.left, origin.y + s.rect.top};
    v.rect = RECT{at.x, at.y, at.x + (s.rect.right - s.rect.left), at.y + (s.rect.bottom - s.rect.top)};
    if (depth > 0) ReadDrawnText(v);
    ReadState(v);
    VideoWindowInfo info;
    if (FindVideoWindowInfo(window, &info)) {
        v.video = true;
        // A top-level video window keeps kind Window but is still marked as video.
        if (depth > 0) v.kind = ControlKind::Video;
        v.pictureWidth = info.width;
        v.pictureHeight = info.height;
        v.framesShown = info.framesShown;
    }
    out.push_back(v);
    // Each child is placed from this window's position, not from the caller's origin.
    for (HWND child : GetChildWindowList(window)) Walk(child, depth + 1, at, out);
}

}  // namespace

// Windows come in GetTopLevelWindowList order. Hidden ones are dropped, and windows of other
// threads are dropped unless they are message boxes.
std::vector<HWND> VisibleTopLevels() {
    std::vector<HWND> windows, boxes;
    DWORD me = ::GetCurrentThreadId();
    for (HWND w : GetTopLevelWindowList()) {
        if (!::IsWindowVisible(w)) continue;
        // A message box shows over every window, whichever thread raised it.
        if (IsMessageBoxWindow(w)) boxes.push_back(w);
        else if (::GetWindowThreadProcessId(w, nullptr) == me) windows.push_back(w);
    }
    // Appending the message boxes after the thread's own windows makes a box the last entry, which
    // ActiveTopLevel picks.
    windows.insert(windows.end(), boxes.begin(), boxes.end());
    return windows;
}

HWND ActiveTopLevel() {
    std::vector<HWND> tops = VisibleTopLevels();
    // Returns nullptr when nothing is visible.
    return tops.empty() ? nullptr : tops.back();
}

std::vector<ControlView> DescribeTree(HWND topLevel) {
    std::vector<ControlView> out;
    Walk(topLevel, 0, POINT{0, 0}, out);
    return out;
}

// Disabled push buttons are not pressable, and no other kind ever is.
bool IsPressable(const ControlView& v) { return v.kind == ControlKind::PushButton && v.enabled; }

std::string VideoCaption(const ControlView& v) {
    // A width of 0 means no picture, whatever the frame count.
    if (!v.pictureWidth) return "no picture";
    return std::to_string(v.pictureWidth) + "x" + std::to_string(v.pictureHeight) + ", " + FramesShown(v.framesShown);
}

// 1 gives "1 frame shown"; 0 gives "0 frames shown".
std::string FramesShown(long frames) { return std::to_string(frames) + (frames == 1 ? " frame shown" : " frames shown"); }

std::string ColourName(COLORREF c) {
    int r = GetRValue(c), g = GetGValue(c), b = GetBValue(c);
    int high = std::max({r, g, b}), low = std::min({r, g, b});
    // Only colours whose brightest and dimmest channels differ by at least 0x80 get a name.
    // (200,60,60) spreads 140 and is named; (128,128,128) spreads 0 and gives empty.
    if (high - low < 0x80) return "";
    // A channel above half the brightest counts as lit. For (200,60,60) the half is 100, so only R
    // is lit and the result is "red".
    bool R = r > high / 2, G = g > high / 2, B = b > high / 2;
    if (R && G) return "yellow";
    if (G && B) return "cyan";
    if (R && B) return "magenta";
    return R ? "red" : G ? "green" : "blue";
}

// Empty for a control that did not paint. Ink alone gives "red", paper alone "green background",
// both "red on green background".
std::string ColourMark(const ControlView& v) {
    if (!v.drawn) return "";
    std::string ink = ColourName(v.ink), paper = ColourName(v.paper);
    if (paper.empty()) return ink;
    return (ink.empty() ? "" : ink + " on ") + paper + " background";
}

int Percent(const ControlView& v) {
    // Equal limits give 0 rather than dividing by zero. Otherwise low 0, high 200, pos 50 gives
    // 25; the multiplication is done in long long so it cannot overflow int.
    if (v.high == v.low) return 0;
    return int((long long)(v.pos - v.low) * 100 / (v.high - v.low));
}

// Emits one line per view: id, kind, enabled, checked, percent (progress only) and row count, then
// the text, Text views' colour mark and tab-separated cells. Focus and position are not part of
// it, so they never change the signature.
std::string Signature(const std::vector<ControlView>& tree) {
    std::string s;
    for (const ControlView& v : tree) {
        char head[64];
        snprintf(head, sizeof head, "%d:%d:%d:%d:%d:%d|", v.id, int(v.kind), v.enabled, v.checked,
                 v.kind == ControlKind::Progress ? Percent(v) : 0, int(v.rows.size()));
        s += head;
        s += v.text;
        if (v.kind == ControlKind::Text) s += "|" + ColourMark(v);
        for (const auto& row : v.rows)
            for (const auto& cell : row) s += "\t" + cell;
        s += '\n';
    }
    return s;
}

}  // namespace platform::display
