// A locked saver against what the desktop and the system may do to it, in the test's own
// process: the paths that no headless script can take (tests/system/lock_test.cpp takes the rest).
#include <functional>

#include "shell/password.h"
#include "support/saver.h"

namespace {

HWND startLocked() {
    HWND h = startSaver("PWProtected=1");
    char password[] = "secret";
    CHECK(StorePassword(password));
    return h;
}

// Dispatches what comes for `ms` milliseconds of the clock, the show's ticks included.
void runFor(DWORD ms) {
    const DWORD until = GetTickCount() + ms;
    MSG m;
    while (GetTickCount() < until && GetMessage(&m, nullptr, 0, 0)) {
        TranslateMessage(&m);
        DispatchMessage(&m);
    }
}

struct Path {
    const char* name;
    std::function<void(HWND)> take;
};

}  // namespace

TEST(Lock, NoPathOfTheDesktopOrTheSystemEndsALockedSaver) {
    const Path paths[] = {
        {"the desktop's close, posted", [](HWND h) { PostMessage(h, WM_CLOSE, 0, 0); }},
        {"a close sent", [](HWND h) { SendMessage(h, WM_CLOSE, 0, 0); }},
        {"system commands",
         [](HWND h) {
             for (WPARAM sc : {SC_CLOSE, SC_SCREENSAVE, SC_TASKLIST, SC_NEXTWINDOW, SC_PREVWINDOW})
                 SendMessage(h, WM_SYSCOMMAND, sc, 0);
         }},
        // Another program takes the activation: a movement, which brings up the prompt; nobody
        // answers, so the show cancels it after 15 seconds.
        {"focus loss",
         [](HWND h) {
             SetCursorPos(100, 100);
             SendMessage(h, WM_ACTIVATE, WA_INACTIVE, 0);
             SetCursorPos(150, 100);
             CHECK(SendMessage(h, WM_NCACTIVATE, FALSE, 0) == FALSE);
             const DWORD asked = GetTickCount();
             SendMessage(h, WM_ACTIVATEAPP, FALSE, 0);
             CHECK(GetTickCount() - asked >= 15000);
         }},
        {"the question an interrupt or a hang-up asks",
         [](HWND h) { CHECK(SendMessage(h, WM_QUERYENDSESSION, 0, 0) == FALSE); }},
    };
    for (const Path& p : paths) {
        SCOPED_TRACE(p.name);
        inChild([&p] {
            HWND h = startLocked();
            runFor(2000);
            p.take(h);
            runFor(60000);
            CHECK(IsWindow(h));
            CHECK(GetFocus() == h);
        });
    }
}

TEST(Lock, WithoutProtectionTheDesktopsCloseAndTheQuestionEndTheSaver) {
    inChild([] {
        HWND h = startSaver("");
        CHECK(SendMessage(h, WM_QUERYENDSESSION, 0, 0) == TRUE);
        PostMessage(h, WM_CLOSE, 0, 0);
        MSG m;
        while (GetMessage(&m, nullptr, 0, 0)) DispatchMessage(&m);
        CHECK(!IsWindow(h) && m.wParam == 0);
    });
}
