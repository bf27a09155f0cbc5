// The system menu of the windows whose frames the platform draws, and the move it offers.
#pragma once

#include "platform/win/user.h"

namespace platform {

// Opens the system menu of h under its box (`box`, screen coordinates) and runs it until an item
// is chosen or the menu is put away: the chosen system command, 0 for none. A second click on
// the box, the double click's, chooses SC_CLOSE.
UINT trackSystemMenu(HWND h, const RECT& box);

// Moves h with the pointer and the arrow keys until Enter or a click keeps the place, or Escape
// puts it back; the pointer holds h at `grab` (screen coordinates). `dragging`: the left button
// was pressed there, and letting it go keeps the place; otherwise the pointer is brought there.
void moveByUser(HWND h, POINT grab, bool dragging);

}  // namespace platform
