// What a window manager is told of a window of our own, and whether one runs: shared by the X11
// display and the SDL one on X11, which makes its windows through SDL but tells the same.
#pragma once

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <cstdio>

#include "platform/display/backend.h"

namespace platform {

// A window manager holds the screen's WM_S selection while it runs (ICCCM): a property such as
// _NET_SUPPORTING_WM_CHECK may outlive the manager that set it.
inline bool windowManagerRuns(::Display* d, int screen) {
    char name[16];
    std::snprintf(name, sizeof name, "WM_S%d", screen);
    return XGetSelectionOwner(d, XInternAtom(d, name, False)) != None;
}

// Before the window is mapped: a box of another window is a dialog, anything else a normal
// window, and the buttons and functions the manager offers are those the window's styles have.
// A window that the platform frames, where no manager ran, asks one that starts later for no
// frame of its own, which would stand round the drawn one.
inline void offerWindow(::Display* d, ::Window w, const WindowOffer& offer, bool selfFramed) {
    Atom type = XInternAtom(d, offer.owner ? "_NET_WM_WINDOW_TYPE_DIALOG" : "_NET_WM_WINDOW_TYPE_NORMAL", False);
    XChangeProperty(d, w, XInternAtom(d, "_NET_WM_WINDOW_TYPE", False), XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(&type), 1);
    // _MOTIF_WM_HINTS: flags, functions, decorations, input mode, status.
    enum : long { kFunctions = 1, kDecorations = 2 };
    enum : long { kFnResize = 2, kFnMove = 4, kFnMinimize = 8, kFnMaximize = 16, kFnClose = 32 };
    enum : long { kBorder = 2, kResizeHandle = 4, kTitle = 8, kMenu = 16, kMinimize = 32, kMaximize = 64 };
    long functions = kFnMove | kFnClose, decorations = kBorder | kTitle | kMenu;
    if (offer.resize) functions |= kFnResize, decorations |= kResizeHandle;
    if (offer.minimize) functions |= kFnMinimize, decorations |= kMinimize;
    if (offer.maximize) functions |= kFnMaximize, decorations |= kMaximize;
    long motif[5] = {kFunctions | kDecorations, functions, selfFramed ? 0 : decorations, 0, 0};
    Atom motifAtom = XInternAtom(d, "_MOTIF_WM_HINTS", False);
    XChangeProperty(d, w, motifAtom, motifAtom, 32, PropModeReplace, reinterpret_cast<unsigned char*>(motif), 5);
}

}  // namespace platform
