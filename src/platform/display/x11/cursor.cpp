#include "platform/display/x11/cursor.h"

#include <X11/Xlibint.h>

namespace platform {

// The request macros take the connection by the name dpy. The bitmap is made by the core
// request too: libX11's own call also loads libXcursor, to note it for a themed cursor.
unsigned long makeBlankCursor(_XDisplay* dpy, unsigned long root) {
    LockDisplay(dpy);
    xCreatePixmapReq* pixmap;
    GetReq(CreatePixmap, pixmap);
    const Pixmap empty = XAllocID(dpy);  // one for each request, as libX11's own calls take them
    pixmap->depth = 1;
    pixmap->pid = static_cast<CARD32>(empty);
    pixmap->drawable = static_cast<CARD32>(root);
    pixmap->width = pixmap->height = 1;
    UnlockDisplay(dpy);
    SyncHandle();
    // A new pixmap's contents are undefined: the mask is cleared, so that nothing shows.
    GC gc = XCreateGC(dpy, empty, 0, nullptr);
    XSetForeground(dpy, gc, 0);
    XFillRectangle(dpy, empty, gc, 0, 0, 1, 1);
    XFreeGC(dpy, gc);
    LockDisplay(dpy);
    xCreateCursorReq* req;
    GetReq(CreateCursor, req);
    const Cursor cursor = XAllocID(dpy);
    req->cid = static_cast<CARD32>(cursor);
    req->source = req->mask = static_cast<CARD32>(empty);
    req->foreRed = req->foreGreen = req->foreBlue = 0;
    req->backRed = req->backGreen = req->backBlue = 0;
    req->x = req->y = 0;
    UnlockDisplay(dpy);
    SyncHandle();
    XFreePixmap(dpy, empty);
    return cursor;
}

}  // namespace platform
