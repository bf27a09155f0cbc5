// Window manager state shared by the user module's files.
#pragma once

#include <string>
#include <vector>

#include "platform/core/handles.h"
#include "platform/core/start.h"
#include "platform/gdi/screen.h"
#include "platform/gdi/surface.h"
#include "platform/kernel/kernel.h"
#include "platform/win/user.h"

namespace platform {

struct WindowClass {
    std::string name;
    WNDCLASS wc{};
};

struct Window {
    HWND handle = nullptr;
    const WindowClass* cls = nullptr;
    WNDPROC proc = nullptr;
    HINSTANCE instance = nullptr;
    DWORD style = 0;
    DWORD exStyle = 0;
    std::string text;
    RECT rect{};  // screen coordinates for top-level windows, parent client coordinates for children
    HWND parent = nullptr;
    HWND owner = nullptr;
    int id = 0;
    std::vector<HWND> children;
    Surface backing;  // top-level windows only
    bool visible = false;
    bool destroying = false;
    RECT invalid{};
    bool hasInvalid = false;
    bool erase = false;
    intptr_t userData = 0;  // for the dialog manager
};

HandleTable<Window>& windows();
Window* window(HWND h);
extern int awaitingPaint;  // windows whose hasInvalid is set
// Whether any window, shown or not, waits for its paint: most polls need not look for one.
inline bool anyAwaitsPaint() { return awaitingPaint != 0; }
Window* topLevelOf(Window* w);
// Top-level windows from bottom to top.
std::vector<HWND>& zOrder();
void raise(Window* w);
bool isTopmost(const Window* w);

// Activation and focus.
bool activate(HWND h);  // false when the active window refuses to let go
void deactivateApp();   // another program took the activation
HWND activeWindow();
void forgetWindow(HWND h);  // activation, focus and capture after a window goes

// Queue.
// Whether an empty poll rests a millisecond (ZEPHYR_REST=off measures what resting saves), set at
// start.
void setPollsRest(bool rest);
void removeTimersOf(HWND h);
bool callMsgFilter(MSG* msg, int code);  // true when a hook consumed the message
// Modifier keys held when a key message was made, from its lParam.
bool shiftHeld(LPARAM keyData);
bool ctrlHeld(LPARAM keyData);
// Takes the next message; blocks when `block` (false then means WM_QUIT). Without `block`,
// false means none was waiting.
bool fetchMessage(MSG& msg, HWND filter, UINT minMsg, UINT maxMsg, bool remove, bool block);

}  // namespace platform
