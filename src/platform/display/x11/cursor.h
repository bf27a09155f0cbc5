// An invisible cursor for the show, made by the core protocol's own request: libX11's cursor calls
// first load libXcursor (and with it libXfixes and libXrender) to try a themed one.
#pragma once

struct _XDisplay;

namespace platform {

unsigned long makeBlankCursor(_XDisplay* d, unsigned long root);

}  // namespace platform
