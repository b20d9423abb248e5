// The system's own icons, drawn as the system draws them where no resource of the program
// carries them. Internal.
#pragma once

#include "platform/wingdi.h"

namespace platform::gdi {

// Draws the system icon of that resource id (IDI_HAND ... IDI_ASTERISK) in a square of the
// smaller side at (x, y); false for an id that is none of them.
bool DrawSystemIcon(HDC dc, int x, int y, int width, int height, WORD id);

}  // namespace platform::gdi
