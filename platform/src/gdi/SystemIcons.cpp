// The system's own icons (IDI_HAND, IDI_QUESTION, IDI_EXCLAMATION, IDI_ASTERISK), the ones a
// message box shows beside its text: a red disc with a white cross, a blue disc with a white
// question mark, a yellow triangle with a black exclamation mark, a blue disc with a white "i".
#include "gdi/SystemIcons.h"

#include <algorithm>
#include <cstdlib>

#include "platform/winctrl.h"

namespace platform::gdi {

namespace {

struct SystemIcon {
    WORD id;
    COLORREF face, mark;
    bool triangle;
    const char* sign;  // drawn over the face; null: a cross
};

constexpr SystemIcon kIcons[] = {
    {32513, RGB(0xE0, 0x20, 0x20), RGB(0xFF, 0xFF, 0xFF), false, nullptr},
    {32514, RGB(0x20, 0x60, 0xD0), RGB(0xFF, 0xFF, 0xFF), false, "?"},
    {32515, RGB(0xF8, 0xD0, 0x20), RGB(0x00, 0x00, 0x00), true, "!"},
    {32516, RGB(0x20, 0x60, 0xD0), RGB(0xFF, 0xFF, 0xFF), false, "i"},
};

}  // namespace

bool DrawSystemIcon(HDC dc, int x, int y, int width, int height, WORD id) {
    const SystemIcon* icon = nullptr;
    for (const SystemIcon& i : kIcons)
        if (i.id == id) icon = &i;
    if (!icon) return false;
    // The face, pixel by pixel in the icon's own square of `size`.
    const int size = std::min(width, height);
    for (int j = 0; j < size; ++j)
        for (int i = 0; i < size; ++i) {
            int dx = 2 * i + 1 - size, dy = 2 * j + 1 - size;  // twice the distance from the middle
            bool face = icon->triangle ? (2 * std::abs(dx) <= j * 2 + 2 && j >= 2)
                                       : dx * dx + dy * dy <= (size - 2) * (size - 2);
            bool cross = !icon->sign && std::abs(dx) <= size / 2 && std::abs(dy) <= size / 2 &&
                         (std::abs(dx - dy) <= size / 8 || std::abs(dx + dy) <= size / 8);
            if (face) SetPixel(dc, x + i, y + j, cross ? icon->mark : icon->face);
        }
    if (!icon->sign) return true;
    HFONT font = CreateFontA(-(size * 2 / 3), 0, 0, 0, FW_BOLD, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, "Liberation Sans");
    HGDIOBJ old = SelectObject(dc, font);
    int mode = SetBkMode(dc, TRANSPARENT);
    COLORREF ink = SetTextColor(dc, icon->mark);
    RECT r{x, y + (icon->triangle ? size / 8 : 0), x + size, y + size};
    DrawTextA(dc, icon->sign, -1, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    SetTextColor(dc, ink);
    SetBkMode(dc, mode);
    SelectObject(dc, old);
    DeleteObject(font);
    return true;
}

}  // namespace platform::gdi
