// What the dialog manager's files share: the state of a dialog, its font and units, the modal
// loop, and the keyboard focus moving among its controls.
#pragma once

#include <vector>

#include "platform/win/gdi.h"
#include "platform/win/user.h"

namespace platform::dialogs {

struct Dialog {
    DLGPROC proc = nullptr;
    HFONT font = nullptr;
    int cxChar = 0, cyChar = 0;  // the font's base units, in pixels
    int border = 0, caption = 0;  // frame and caption bar, in pixels
    int defId = IDOK;
    bool ended = false;
    int result = 0;
    bool active = false;
    HWND lastFocus = nullptr;
};

Dialog* dialogOf(HWND h);  // null when h is no dialog
bool isControlOf(HWND dlg, HWND h);
std::vector<HWND> controlsOf(HWND dlg);  // in template order
WPARAM command(int id, UINT code);  // a WM_COMMAND's wParam

// The template's font at its point size on a 96-dot-per-inch screen.
HFONT makeFont(LPCSTR face, int points);
// Base units: the height of the font, and its average width over the letters, as the layouts
// of the time were measured.
void baseUnits(HFONT font, int& cx, int& cy);

// Runs a dialog made from t to its end: the owner is disabled meanwhile, and each message of the
// loop passes the message-filter hook (with `filter`) and then the dialog's keyboard interface.
// A dialog that must be answered from the keyboard (`unanswered` is not -1) but cannot take the
// activation, because its owner keeps it as the running saver does, ends at once with
// `unanswered`: nothing could ever end its loop.
int runDialog(const DLGTEMPLATE& t, HINSTANCE instance, HWND owner, DLGPROC proc, LPARAM init, int filter,
              int unanswered = -1);

// The tab stop after (or before) `from` in template order, wrapping round; the first one when
// `from` is none.
HWND nextTabStop(HWND dlg, HWND from, bool previous);
// Focus to a control; an edit reached this way has its whole text selected.
void focusControl(HWND ctl);

// The control after (or before) `from` within its group, wrapping round: the controls from one
// with WS_GROUP up to the next one with it, in template order, passing those that are hidden,
// disabled or static. Null when `from` is no control of dlg.
HWND nextInGroup(HWND dlg, HWND from, bool previous);

// The dialog's face, frame and caption, and the outer edges of its edits.
void paintDialog(HWND h, Dialog& d);
// Where the dialog draws its own caption (client coordinates): the bar, and the system menu's
// box at its left end; empty rectangles where there is none.
RECT captionBar(HWND h, const Dialog& d);
RECT systemMenuBox(HWND h, const Dialog& d);

}  // namespace platform::dialogs
