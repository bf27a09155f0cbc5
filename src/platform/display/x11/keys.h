// Keys as an X server reports them, in the platform's terms: the input that the guard of a
// locked screen passes on arrives this way.
#pragma once

#include "platform/display/backend.h"

struct _XDisplay;

namespace platform {

// Fills e (virtual key, modifiers and character) from an X key event's keycode and state, as the
// keyboard map of the connection d has them; false for a key the program has no code for.
bool keyFromX11(_XDisplay* d, unsigned keycode, unsigned state, bool down, InputEvent& e);

}  // namespace platform
