// The control classes, registered once for the dialog manager, and telling a window's class.
#include <utility>

#include "platform/user/controls/controls.h"
#include "platform/user/dialog.h"
#include "platform/user/user.h"
#include "platform/win/kernel.h"

namespace platform {

// Gives the window manager the four control procedures under their class names, and answers
// questions about a window's class by comparing names without regard to case. A static flag makes
// later calls return at once, so the classes are registered a single time.
void registerControlClasses() {
    static bool done = false;
    if (done) return;
    done = true;
    const std::pair<const char*, WNDPROC> classes[] = {{WC_BUTTON, controls::buttonProc},
                                                       {WC_EDIT, controls::editProc},
                                                       {WC_STATIC, controls::staticProc},
                                                       {WC_SCROLLBAR, controls::scrollBarProc}};
    for (auto [name, proc] : classes) {
        WNDCLASS wc{};
        wc.style = CS_DBLCLKS;
        wc.lpfnWndProc = proc;
        wc.lpszClassName = name;
        RegisterClass(&wc);
    }
}

bool isClassName(const char* a, const char* b) { return a && b && lstrcmpi(a, b) == 0; }

// False when the handle has no window or the window has no class, so a caller can test a handle
// before it touches the control state kept for it.
bool isClass(HWND h, const char* name) {
    Window* w = window(h);
    return w && w->cls && isClassName(w->cls->name.c_str(), name);
}

}  // namespace platform
