// What the dialog manager's controls share: their state, the messages they all answer alike, and
// painting and measuring in their font.
#pragma once

#include <string>

#include "platform/win/gdi.h"
#include "platform/win/user.h"

namespace platform::controls {

struct Control {
    HFONT font = nullptr;
    // Buttons.
    int check = 0;
    bool pressed = false;
    bool spaceDown = false;
    // Edits: the selection runs from anchor to caret, the end that moves.
    int limit = 30000;
    int anchor = 0;
    int caret = 0;
    int first = 0;  // first character shown
    bool focused = false;
    // Static icons.
    HICON icon = nullptr;
    // Scroll bars.
    int min = 0, max = 100, pos = 0;
    int part = -1;  // the part being pressed
    int trackPos = 0;
    int grab = 0;  // where in the thumb the pointer took it
    POINT pointer{0, 0};  // where the pointer is while a part is pressed
};

Control& state(HWND h);  // made on first use, let go with the window

void notify(HWND h, UINT code);  // WM_COMMAND to the parent

DWORD styleOf(HWND h);
RECT clientOf(HWND h);
bool inside(HWND h, LPARAM l);  // whether the point of a mouse message lies in the client area

// Messages every control answers alike; true when handled.
bool common(HWND h, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result);

// A paint with the control's device context, released after.
template <typename F>
void paint(HWND h, F draw) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(h, &ps);
    if (dc) draw(dc, clientOf(h));
    EndPaint(h, &ps);
}

// Text width and height in the control's font.
int textWidth(HWND h, const std::string& s, int from, int to);
int textHeight(HWND h);

LRESULT CALLBACK buttonProc(HWND h, UINT msg, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK staticProc(HWND h, UINT msg, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK editProc(HWND h, UINT msg, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK scrollBarProc(HWND h, UINT msg, WPARAM wParam, LPARAM lParam);

}  // namespace platform::controls
