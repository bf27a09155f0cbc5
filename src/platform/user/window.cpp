// Classes, windows, z-order, activation, focus, painting and the compositor.
#include <algorithm>
#include <cstring>
#include <map>
#include <memory>

#include "platform/display/display.h"
#include "platform/user/user.h"
#include "platform/win/gdi.h"
#include "platform/win/kernel.h"

namespace platform {

namespace {

// Keeps the windows behind the API calls at the end: classes by folded name, windows in a handle
// table, top-level ones also in a list from bottom to top, and one record of activation and focus.
// A top-level window owns the pixels its children draw into; drawing asks drawTarget for them, and
// damage reported to the display comes back to composeScreen, which copies them in z-order.
// Changes of place, order or visibility run settleSharing, so that a covering window can draw into
// the screen directly. Messages go out in the middle of many calls and their handlers may call
// back in, hence the order of the steps.
std::map<std::string, std::unique_ptr<WindowClass>>& classes() {
    static std::map<std::string, std::unique_ptr<WindowClass>> c;
    return c;
}

// `active` is a top-level window, while `focus` may be a child inside it. `appActive` outlasts a
// change between our own windows, so WM_ACTIVATEAPP goes out when the program gains or loses the
// activation and not at each switch.
struct FocusState {
    HWND active = nullptr;
    HWND focus = nullptr;
    bool appActive = false;
} state;

// Rectangles that don't meet give an inverted result, not a zero one: 0..10 and 20..30 become left
// 20, right 10. Test it with isEmpty before using its width.
RECT intersect(const RECT& a, const RECT& b) {
    return RECT{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
                std::min(a.bottom, b.bottom)};
}
bool isEmpty(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }

uintptr_t id(HWND h) { return reinterpret_cast<uintptr_t>(h); }

// Whether h is w or lies inside it.
bool isWithin(HWND h, const Window* w) {
    // Climbs by parent and not by owner, so a popup doesn't count as inside the window that owns
    // it.
    for (Window* p = window(h); p; p = window(p->parent))
        if (p == w) return true;
    return false;
}

// Keeps awaitingPaint equal to the number of windows marked invalid; setting the same state twice
// counts once. Writing hasInvalid directly would upset the count that anyAwaitsPaint relies on.
void setInvalid(Window* w, bool invalid) {
    if (w->hasInvalid != invalid) awaitingPaint += invalid ? 1 : -1;
    w->hasInvalid = invalid;
}

// Origin of w's client area inside its top-level window's backing surface.
void originInTop(Window* w, int& x, int& y) {
    // Adds up the offsets of the children and stops at the top-level window, whose rect is in
    // screen coordinates. A child at (10,20) inside a child at (5,5) gives (15,25); a top-level
    // window gives (0,0).
    x = y = 0;
    while (w && w->parent) {
        x += w->rect.left;
        y += w->rect.top;
        w = window(w->parent);
    }
}

// One hidden ancestor is enough to hide a window whose own flag says visible.
bool shownInTop(Window* w) {
    for (; w; w = window(w->parent))
        if (!w->visible) return false;
    return true;
}

void damageWindow(Window* w) {
    Window* top = topLevelOf(w);
    // A hidden top-level window reports nothing, so callers about to hide, move or destroy a
    // window call this first, while its old area can still be reported.
    if (!top || !top->visible) return;
    int ox, oy;
    originInTop(w, ox, oy);
    ox += top->rect.left;
    oy += top->rect.top;
    display().damage(RECT{ox, oy, ox + w->rect.right - w->rect.left, oy + w->rect.bottom - w->rect.top});
}

// The top window draws straight into the screen's pixels while it covers the screen and the
// display composes in place: no backing of its own, and nothing to compose.
Window* sharer = nullptr;

// The topmost visible window alone decides. A small popup above a full-screen window therefore
// ends the sharing, as the two must then be composed. The match is exact: a window larger than the
// screen doesn't qualify, since its rows would not line up with the screen's.
Window* coveringTop(const Surface& screen) {
    for (auto it = zOrder().rbegin(); it != zOrder().rend(); ++it) {
        Window* w = window(*it);
        if (!w->visible) continue;
        const RECT& r = w->rect;
        bool covers = r.left == 0 && r.top == 0 && r.right == screen.width && r.bottom == screen.height;
        return covers && w->backing.bpp == screen.bpp ? w : nullptr;
    }
    return nullptr;
}

// `to` sets the size, so `from` must be at least as large and of the same depth. It goes row by
// row because the strides may differ.
void copyPixels(Surface& to, const Surface& from) {
    for (int y = 0; y < to.height; ++y) std::memcpy(to.row(y), from.row(y), static_cast<size_t>(to.width) * to.bytesPerPixel());
}

// After windows were shown, hidden, moved or restacked. The pixels move with the sharing, except
// for a window just shown or resized, which paints itself anew.
void settleSharing(Window* shown = nullptr) {
    Surface* screen = display().sharedScreen();
    Window* next = screen ? coveringTop(*screen) : nullptr;
    if (next == sharer) return;
    // The old sharer's pixels exist only in the screen's memory, so they are copied out before the
    // next window writes its own there.
    if (sharer) {
        Surface own(sharer->backing.width, sharer->backing.height, sharer->backing.bpp);
        copyPixels(own, sharer->backing);
        sharer->backing = std::move(own);
    }
    if (next) {
        // The window's pixels must reach the screen before borrow replaces the surface that holds
        // them. A window just shown or resized has nothing worth carrying over.
        if (next != shown) copyPixels(*screen, next->backing);
        next->backing.borrow(screen->row(0), screen->width, screen->height, screen->bpp, screen->stride);
    }
    sharer = next;
    windowsChanged();
}

// The screen's pixels go (the display closes or changes): the window keeps fresh ones of its own.
void screenGoing() {
    if (!sharer) return;
    // The new surface doesn't hold the old picture, so the whole window is marked for painting.
    sharer->backing.reset(sharer->backing.width, sharer->backing.height, sharer->backing.bpp);
    InvalidateRect(sharer->handle, nullptr, TRUE);
    sharer = nullptr;
    windowsChanged();
}

}  // namespace

HandleTable<Window>& windows() {
    static HandleTable<Window> t(ZK_WINDOW);
    return t;
}

// Null once the window is gone. A message handler may destroy any window, which is why callers
// look a handle up again after sending.
Window* window(HWND h) { return windows().get(h); }

int awaitingPaint = 0;

Window* topLevelOf(Window* w) {
    while (w && w->parent) w = window(w->parent);
    return w;
}

std::vector<HWND>& zOrder() {
    static std::vector<HWND> z;
    return z;
}

// An owned window counts as topmost when any owner up the chain is, so a dialog isn't left beneath
// its topmost owner.
bool isTopmost(const Window* w) {
    for (; w; w = window(w->owner))
        if (w->exStyle & WS_EX_TOPMOST) return true;
    return false;
}

void raise(Window* w) {
    auto& z = zOrder();
    z.erase(std::remove(z.begin(), z.end(), w->handle), z.end());
    // A plain window goes just below the first topmost one: with T topmost, raising A in {A, B, T}
    // gives {B, A, T}. A topmost window goes to the very end.
    auto pos = z.end();
    if (!isTopmost(w))
        pos = std::find_if(z.begin(), z.end(), [](HWND h) { return isTopmost(window(h)); });
    z.insert(pos, w->handle);
    // Owned windows stay above their owner.
    std::vector<HWND> owned;
    // Collected first, because each nested raise rearranges the list being walked. Raising them
    // from bottom to top keeps their order among themselves.
    for (HWND h : z)
        if (window(h)->owner == w->handle) owned.push_back(h);
    for (HWND h : owned) raise(window(h));
    settleSharing();
    damageWindow(w);
}

HWND activeWindow() { return state.active; }

bool activate(HWND h) {
    Window* w = window(h);
    // Children can't be active; SetFocus passes their top-level window instead.
    if (!w || w->parent) return false;
    if (state.active == h) return true;
    HWND old = state.active;
    if (old && window(old)) {
        // The active window may refuse by answering 0, and then nothing has changed yet.
        // DefWindowProc answers TRUE, so refusing takes a handler of the window's own.
        if (!SendMessage(old, WM_NCACTIVATE, FALSE, 0)) {
            display().backend().raise();
            return false;
        }
        SendMessage(old, WM_ACTIVATE, WA_INACTIVE, reinterpret_cast<LPARAM>(h));
    }
    // Set before the messages below, so their handlers see the new active window and a nested
    // activate of h returns at once.
    state.active = h;
    raise(w);
    display().windowActivated(id(h));
    SendMessage(h, WM_NCACTIVATE, TRUE, 0);
    if (!state.appActive) {
        state.appActive = true;
        SendMessage(h, WM_ACTIVATEAPP, TRUE, 0);
    }
    SendMessage(h, WM_ACTIVATE, WA_ACTIVE, reinterpret_cast<LPARAM>(old));
    Window* f = window(state.focus);
    // The handlers may have activated another window or placed the focus inside h already; either
    // choice stands. Otherwise the focus goes to h itself.
    if (state.active == h && (!f || topLevelOf(f) != w)) SetFocus(h);
    return true;
}

void deactivateApp() {
    HWND old = state.active;
    if (!old) return;
    if (!SendMessage(old, WM_NCACTIVATE, FALSE, 0)) {
        display().backend().raise();
        return;
    }
    SendMessage(old, WM_ACTIVATE, WA_INACTIVE, 0);
    state.appActive = false;
    SendMessage(old, WM_ACTIVATEAPP, FALSE, 0);
    // The focus goes while `active` is still set, so the WM_KILLFOCUS handler still finds an
    // active window.
    if (state.focus) SetFocus(nullptr);
    state.active = nullptr;
}

void forgetWindow(HWND h) {
    if (state.focus == h) state.focus = nullptr;
    if (state.active == h) {
        // Cleared before the successor is activated, so activate sends nothing to the leaving
        // window and can't be refused by it.
        state.active = nullptr;
        // The owner, else the topmost remaining window, takes over.
        Window* w = window(h);
        // h must still be in the handle table here, as its owner is read from it; DestroyWindow
        // calls this before removing h.
        HWND next = w && w->owner && window(w->owner) ? w->owner : nullptr;
        if (!next)
            for (auto it = zOrder().rbegin(); it != zOrder().rend(); ++it)
                if (*it != h && window(*it)->visible && !window(*it)->destroying) {
                    next = *it;
                    break;
                }
        // With no successor the program counts as inactive, and the next activation sends
        // WM_ACTIVATEAPP again.
        if (next) activate(next);
        else state.appActive = false;
    }
}

namespace {

bool drawTarget(HWND hwnd, WindowTarget& target) {
    Window* w = window(hwnd);
    if (!w) return false;
    // Children clip to every parent; a top-level window (every grain of an effect) has none.
    RECT clip{0, 0, w->rect.right - w->rect.left, w->rect.bottom - w->rect.top};
    // Origin and clip are in the coordinates of the top-level window's surface, which its children
    // share.
    Window* top = w;
    if (w->parent) {
        top = topLevelOf(w);
        if (!top) return false;
        originInTop(w, target.originX, target.originY);
        clip = RECT{target.originX, target.originY, target.originX + clip.right, target.originY + clip.bottom};
        // Each ancestor, the top-level window included, cuts the clip. A child at left 80 and 50
        // wide in a parent 100 wide may draw in 80..100, not 80..130.
        for (Window* p = window(w->parent); p; p = window(p->parent)) {
            int px, py;
            originInTop(p, px, py);
            clip = intersect(clip, RECT{px, py, px + p->rect.right - p->rect.left, py + p->rect.bottom - p->rect.top});
        }
    } else {
        target.originX = target.originY = 0;
    }
    target.surface = &top->backing;
    target.clip = intersect(clip, RECT{0, 0, top->backing.width, top->backing.height});
    target.screenX = top->rect.left;
    target.screenY = top->rect.top;
    // Tells of the top-level window alone; a hidden child still gets a target.
    target.shown = top->visible;
    return true;
}

void screenChanged(const RECT& r) { display().damage(r); }

void composeScreen(Surface& screen, const RECT& r) {
    if (sharer) return;  // its pixels are the screen's, and it covers every other window
    const int bpp = screen.bytesPerPixel();
    // Places no window covers stay zero. r must lie within the screen, as nothing here checks it.
    for (int y = r.top; y < r.bottom; ++y) std::memset(screen.row(y) + r.left * bpp, 0, (r.right - r.left) * bpp);
    for (HWND h : zOrder()) {
        Window* w = window(h);
        // Rows are copied as raw bytes, so a surface of another depth can't be used and is
        // skipped.
        if (!w->visible || w->backing.bpp != screen.bpp) continue;
        // In screen coordinates; the window's own position is taken off to find the source. For a
        // window at left 100 and damage from 120, copying starts at its column 20.
        RECT a = intersect(r, w->rect);
        if (isEmpty(a)) continue;
        for (int y = a.top; y < a.bottom; ++y)
            std::memcpy(screen.row(y) + a.left * bpp,
                        w->backing.row(y - w->rect.top) + (a.left - w->rect.left) * bpp, (a.right - a.left) * bpp);
    }
}

// The pointer is into the window itself, so it holds only while the window lives. Children have no
// image of their own.
const Surface* windowImage(uintptr_t id) {
    Window* w = window(reinterpret_cast<HWND>(id));
    return w && !w->parent && w->visible ? &w->backing : nullptr;
}

// The drawing services and the display ask the windows through these.
const bool registered = (setWindowSurfaces({drawTarget, screenChanged}), setWindowImages({composeScreen, windowImage, screenGoing, anyAwaitsPaint}),
                         true);

}  // namespace

}  // namespace platform

using platform::Window;
using platform::window;

BOOL RegisterClass(const WNDCLASS* wc) {
    platform::ensureStarted();
    if (!wc || !wc->lpszClassName || !wc->lpfnWndProc) return FALSE;
    auto key = platform::foldedName(wc->lpszClassName);
    auto& c = platform::classes();
    // A second registration under the same folded name fails and leaves the first as it was.
    if (c.count(key)) return FALSE;
    auto cls = std::make_unique<platform::WindowClass>();
    cls->name = wc->lpszClassName;
    cls->wc = *wc;
    // Points at the class's own copy of the name, so the caller's string need not outlive the
    // call.
    cls->wc.lpszClassName = cls->name.c_str();
    c[key] = std::move(cls);
    return TRUE;
}

// Windows keep a bare pointer to their class, so a class may go only after its windows.
BOOL UnregisterClass(LPCSTR name, HINSTANCE) { return platform::classes().erase(platform::foldedName(name)) ? TRUE : FALSE; }

HWND CreateWindowEx(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y, int width,
                    int height, HWND parent, HMENU menu, HINSTANCE instance, LPVOID param) {
    platform::ensureStarted();
    auto it = platform::classes().find(platform::foldedName(className));
    if (it == platform::classes().end()) return nullptr;
    bool child = (style & WS_CHILD) != 0;
    if (child && !window(parent)) return nullptr;
    auto w = std::make_unique<Window>();
    w->cls = it->second.get();
    w->proc = w->cls->wc.lpfnWndProc;
    w->instance = instance;
    w->style = style;
    w->exStyle = exStyle;
    w->text = windowName ? windowName : "";
    w->rect = RECT{x, y, x + std::max(width, 0), y + std::max(height, 0)};
    if (child) {
        // For a child the menu argument carries its id instead.
        w->parent = parent;
        w->id = static_cast<int>(reinterpret_cast<uintptr_t>(menu));
    } else {
        // A top-level window may be given any window as parent; the owner is that window's
        // top-level one, so owners are never children.
        w->owner = window(parent) ? platform::topLevelOf(window(parent))->handle : nullptr;
        w->backing.reset(std::max(width, 0), std::max(height, 0), platform::displayBpp());
    }
    Window* raw = w.get();
    HWND h = platform::windows().add<HWND>(std::move(w));
    raw->handle = h;
    platform::windowsChanged();
    // A new top-level window starts at the bottom. Activation on showing raises it; a disabled one
    // isn't activated and stays there until raise is called, as trackSystemMenu does for its
    // popup.
    if (child) window(parent)->children.push_back(h);
    else platform::zOrder().insert(platform::zOrder().begin(), h);

    CREATESTRUCT cs{param, instance, menu, parent, height, width, y, x, static_cast<LONG>(style), windowName,
                    className, exStyle};
    // The window is fully listed by now, so its handler can use the handle. An answer of -1
    // abandons it through the usual destruction.
    if (SendMessage(h, WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1) {
        DestroyWindow(h);
        return nullptr;
    }
    // Looked up again, as the WM_CREATE handler may have destroyed the window. ShowWindow goes by
    // `visible`, still false here, and not by the style bit.
    if (window(h) && (style & WS_VISIBLE)) ShowWindow(h, 1);
    return window(h) ? h : nullptr;
}

HWND CreateWindow(LPCSTR className, LPCSTR windowName, DWORD style, int x, int y, int width, int height, HWND parent,
                  HMENU menu, HINSTANCE instance, LPVOID param) {
    return CreateWindowEx(0, className, windowName, style, x, y, width, height, parent, menu, instance, param);
}

BOOL ShowWindow(HWND h, int cmd) {
    Window* w = window(h);
    if (!w) return FALSE;
    bool was = w->visible;
    // Any command but 0 simply shows the window.
    bool show = cmd != 0;
    if (was == show) return was;
    // Before the flag changes, since damageWindow ignores a hidden top-level window.
    if (!show) platform::damageWindow(w);
    w->visible = show;
    platform::windowsChanged();
    if (show) w->style |= WS_VISIBLE;
    else w->style &= ~WS_VISIBLE;
    SendMessage(h, WM_SHOWWINDOW, show, 0);
    if (!w->parent) {
        if (show)
            platform::display().windowShown(platform::id(h), w->rect, w->text,
                                            {platform::id(w->owner), (w->style & WS_MINIMIZEBOX) != 0,
                                             (w->style & WS_MAXIMIZEBOX) != 0, (w->style & WS_THICKFRAME) != 0});
        else platform::display().windowHidden(platform::id(h));
        // A window being shown is named so that its old pixels aren't copied to the screen; it is
        // invalidated just below.
        platform::settleSharing(show ? w : nullptr);
    }
    if (show) {
        InvalidateRect(h, nullptr, TRUE);
        if (!w->parent && !(w->style & WS_DISABLED)) platform::activate(h);
        platform::damageWindow(w);
    } else if (h == platform::activeWindow()) {
        platform::forgetWindow(h);
    }
    return was;
}

BOOL DestroyWindow(HWND h) {
    Window* w = window(h);
    // The flag stops a second call, for example from the WM_DESTROY handler, from tearing the
    // window down twice.
    if (!w || w->destroying) return FALSE;
    w->destroying = true;
    if (w->visible) platform::damageWindow(w);
    if (w->visible && !w->parent) platform::display().windowHidden(platform::id(h));
    w->visible = false;
    platform::windowsChanged();
    if (w == platform::sharer) {
        // Gone with its pixels, which stay on the screen until composed over.
        w->backing = platform::Surface();
        platform::sharer = nullptr;
    }
    // With `visible` off and the sharer cleared, nothing is copied from this window, and one
    // beneath that covers the screen can take over.
    platform::settleSharing();
    platform::forgetWindow(h);
    SendMessage(h, WM_DESTROY, 0, 0);
    // Works on a copy, as each child removes itself from the list while it is destroyed.
    for (HWND c : std::vector<HWND>(w->children)) DestroyWindow(c);
    // Owned windows go with their owner.
    for (HWND o : std::vector<HWND>(platform::zOrder()))
        if (window(o) && window(o)->owner == h) DestroyWindow(o);
    // Sent after the children and owned windows are gone, while h is still a valid handle.
    SendMessage(h, WM_NCDESTROY, 0, 0);
    platform::removeTimersOf(h);
    if (Window* p = window(w->parent)) p->children.erase(std::remove(p->children.begin(), p->children.end(), h),
                                                         p->children.end());
    auto& z = platform::zOrder();
    z.erase(std::remove(z.begin(), z.end(), h), z.end());
    // Takes the window out of the awaitingPaint count. It must come before the removal, after
    // which w may not be used.
    platform::setInvalid(w, false);
    platform::windows().remove(h);
    platform::windowsChanged();
    return TRUE;
}

BOOL IsWindow(HWND h) { return window(h) != nullptr; }

LRESULT CallWindowProc(WNDPROC proc, HWND h, UINT msg, WPARAM wParam, LPARAM lParam) {
    return proc ? proc(h, msg, wParam, lParam) : 0;
}

LRESULT DefWindowProc(HWND h, UINT msg, WPARAM wParam, LPARAM lParam) {
    Window* w = window(h);
    if (!w) return 0;
    switch (msg) {
        case WM_CLOSE:
            DestroyWindow(h);
            return 0;
        case WM_QUERYENDSESSION:
            return TRUE;
        case WM_ERASEBKGND: {
            HBRUSH brush = w->cls->wc.hbrBackground;
            // Without a brush the answer is 0, which BeginPaint passes on as fErase so that the
            // painter clears the background itself.
            if (!brush) return 0;
            RECT rc;
            GetClientRect(h, &rc);
            FillRect(reinterpret_cast<HDC>(wParam), &rc, brush);
            return 1;
        }
        case WM_PAINT: {
            PAINTSTRUCT ps;
            // BeginPaint clears the invalid mark. Without the pair, a window that ignores WM_PAINT
            // would go on waiting for its paint.
            BeginPaint(h, &ps);
            EndPaint(h, &ps);
            return 0;
        }
        case WM_NCACTIVATE:
            return TRUE;
        case WM_NCHITTEST:
            return HTCLIENT;
        case WM_SETCURSOR:
            if (!w->parent) platform::display().showCursor(w->cls->wc.hCursor != nullptr);
            return FALSE;
        case WM_GETTEXT: {
            if (!lParam || wParam == 0) return 0;
            // wParam counts the terminator: "Hello" with room for 4 gives "Hel" and returns 3.
            size_t n = std::min<size_t>(w->text.size(), wParam - 1);
            std::memcpy(reinterpret_cast<char*>(lParam), w->text.data(), n);
            reinterpret_cast<char*>(lParam)[n] = '\0';
            return static_cast<LRESULT>(n);
        }
        case WM_GETTEXTLENGTH:
            return static_cast<LRESULT>(w->text.size());
        case WM_SETTEXT:
            w->text = lParam ? reinterpret_cast<const char*>(lParam) : "";
            // A hidden window needs no notice, as ShowWindow hands over the text when it is shown.
            if (!w->parent && w->visible) platform::display().windowRetitled(platform::id(h), w->text);
            return TRUE;
        default:
            return 0;
    }
}

// The client area is the whole window; no frame is taken off.
BOOL GetClientRect(HWND h, LPRECT r) {
    Window* w = window(h);
    if (!w || !r) return FALSE;
    *r = RECT{0, 0, w->rect.right - w->rect.left, w->rect.bottom - w->rect.top};
    return TRUE;
}

BOOL GetWindowRect(HWND h, LPRECT r) {
    Window* w = window(h);
    if (!w || !r) return FALSE;
    int ox, oy;
    // The offset is (0,0) for a top-level window. A child at (10,20) in a window at (100,50)
    // starts at (110,70).
    platform::originInTop(w, ox, oy);
    Window* top = platform::topLevelOf(w);
    *r = RECT{top->rect.left + ox, top->rect.top + oy, top->rect.left + ox + w->rect.right - w->rect.left,
              top->rect.top + oy + w->rect.bottom - w->rect.top};
    return TRUE;
}

HWND GetParent(HWND h) {
    Window* w = window(h);
    if (!w) return nullptr;
    // Falls back to the owner for a top-level window.
    return w->parent ? w->parent : w->owner;
}

UINT_PTR GetWindowWord(HWND h, int index) {
    Window* w = window(h);
    if (!w) return 0;
    switch (index) {
        case GWW_HINSTANCE: return reinterpret_cast<UINT_PTR>(w->instance);
        case GWW_HWNDPARENT: return reinterpret_cast<UINT_PTR>(GetParent(h));
        case GWW_ID: return static_cast<UINT_PTR>(w->id);
        default: return 0;
    }
}

LONG GetWindowLong(HWND h, int index) {
    Window* w = window(h);
    if (!w) return 0;
    switch (index) {
        case GWL_STYLE: return static_cast<LONG>(w->style);
        case GWL_EXSTYLE: return static_cast<LONG>(w->exStyle);
        default: return 0;
    }
}

BOOL InvalidateRect(HWND h, LPCRECT r, BOOL erase) {
    Window* w = window(h);
    if (!w) return FALSE;
    RECT client{};
    GetClientRect(h, &client);
    RECT a = r ? platform::intersect(*r, client) : client;
    if (platform::isEmpty(a)) return TRUE;
    if (w->hasInvalid)
        w->invalid = RECT{std::min(w->invalid.left, a.left), std::min(w->invalid.top, a.top),
                          std::max(w->invalid.right, a.right), std::max(w->invalid.bottom, a.bottom)};
    else w->invalid = a;
    platform::setInvalid(w, true);
    // Once asked for, erasing stays due until the next BeginPaint, even if later calls don't ask
    // for it.
    w->erase = w->erase || erase;
    return TRUE;
}

BOOL UpdateWindow(HWND h) {
    Window* w = window(h);
    if (!w) return FALSE;
    // Paints at once, not through the queue. Under a hidden ancestor the area stays marked for
    // later.
    if (w->hasInvalid && platform::shownInTop(w)) SendMessage(h, WM_PAINT, 0, 0);
    return TRUE;
}

HDC BeginPaint(HWND h, LPPAINTSTRUCT ps) {
    Window* w = window(h);
    if (!w || !ps) return nullptr;
    HDC dc = GetDC(h);
    ps->hdc = dc;
    ps->rcPaint = w->hasInvalid ? w->invalid : RECT{0, 0, 0, 0};
    bool erase = w->erase;
    // The mark is cleared before WM_ERASEBKGND goes out, so an area the handler invalidates is
    // kept for the next paint. rcPaint was read just before for the same reason.
    platform::setInvalid(w, false);
    w->erase = false;
    // True only when erasing was due and the handler answered 0.
    ps->fErase = erase && !SendMessage(h, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0);
    return dc;
}

BOOL EndPaint(HWND h, const PAINTSTRUCT* ps) {
    if (ps) ReleaseDC(h, ps->hdc);
    return TRUE;
}

int GetSystemMetrics(int index) {
    platform::ensureStarted();
    switch (index) {
        case SM_CXSCREEN: return platform::display().width();
        case SM_CYSCREEN: return platform::display().height();
        default: return 0;
    }
}

BOOL EnableWindow(HWND h, BOOL enable) {
    Window* w = window(h);
    if (!w) return FALSE;
    BOOL wasDisabled = (w->style & WS_DISABLED) != 0;
    // No change, so no message: enabling an enabled window compares 0 with 0 and returns 0.
    if (wasDisabled == !enable) return wasDisabled;
    if (enable) w->style &= ~WS_DISABLED;
    else w->style |= WS_DISABLED;
    if (!enable) {
        // A disabled window cannot keep the keyboard.
        if (w->parent && platform::isWithin(platform::state.focus, w)) SetFocus(nullptr);
        // Nor the mouse: a box that opens while a button is held on its owner takes the input.
        if (platform::isWithin(GetCapture(), w)) ReleaseCapture();
    }
    SendMessage(h, WM_ENABLE, enable, 0);
    InvalidateRect(h, nullptr, TRUE);
    return wasDisabled;
}

BOOL IsWindowEnabled(HWND h) {
    Window* w = window(h);
    // Looks at the window's own flag; a disabled parent doesn't count.
    return w && !(w->style & WS_DISABLED);
}

BOOL MoveWindow(HWND h, int x, int y, int width, int height, BOOL repaint) {
    Window* w = window(h);
    if (!w) return FALSE;
    width = std::max(width, 0);
    height = std::max(height, 0);
    bool sized = width != w->rect.right - w->rect.left || height != w->rect.bottom - w->rect.top;
    // Reports the old place; the new one is reported at the end, once rect has changed.
    if (w->visible) platform::damageWindow(w);
    w->rect = RECT{x, y, x + width, y + height};
    // A plain move keeps the pixels, so composing them at the new place is enough and moveByUser
    // can pass FALSE for repaint.
    if (!w->parent && sized) w->backing.reset(width, height, w->backing.bpp);
    if (w == platform::sharer && sized) platform::sharer = nullptr;  // its pixels are fresh ones now
    platform::windowsChanged();
    // A sharer that merely moved off gets its pixels copied out here. A resized window is named
    // because its fresh surface has nothing to copy.
    if (!w->parent) platform::settleSharing(sized ? w : nullptr);
    if (!w->parent && w->visible) platform::display().windowPlaced(platform::id(h), w->rect);
    SendMessage(h, WM_MOVE, 0, MAKELPARAM(x, y));
    if (sized) SendMessage(h, WM_SIZE, 0, MAKELPARAM(width, height));
    // A resized backing has lost its pixels, so it is painted anew whatever was asked.
    if (repaint || (sized && !w->parent)) InvalidateRect(h, nullptr, TRUE);
    // The child drew into the shared surface, so its old place keeps its pixels until the parent
    // paints over them.
    if (repaint && w->parent) InvalidateRect(w->parent, nullptr, TRUE);
    if (w->visible) platform::damageWindow(w);
    return TRUE;
}

BOOL SetWindowText(HWND h, LPCSTR text) {
    if (!window(h)) return FALSE;
    // Goes through the window procedure, so a class can keep its text in its own way.
    return SendMessage(h, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text ? text : "")) != 0;
}

int GetWindowText(HWND h, LPSTR text, int cch) {
    if (!window(h) || !text || cch <= 0) return 0;
    return static_cast<int>(SendMessage(h, WM_GETTEXT, static_cast<WPARAM>(cch), reinterpret_cast<LPARAM>(text)));
}

HWND GetFocus(void) { return platform::state.focus; }

HWND SetFocus(HWND h) {
    HWND old = platform::state.focus;
    if (h && !window(h)) return nullptr;
    if (old == h) return old;
    if (h) {
        Window* top = platform::topLevelOf(window(h));
        // The focus stays inside the active window, so the top-level window is activated first; if
        // that is refused, the focus doesn't move.
        if (top->handle != platform::state.active && !platform::activate(top->handle)) return nullptr;
        // activate may have set the focus to h itself; going on would send WM_SETFOCUS twice.
        if (platform::state.focus == h) return old;
    }
    platform::state.focus = h;
    if (old && window(old)) SendMessage(old, WM_KILLFOCUS, reinterpret_cast<WPARAM>(h), 0);
    // The WM_KILLFOCUS handler may have moved the focus on, and then h isn't told it has it.
    if (h && platform::state.focus == h) SendMessage(h, WM_SETFOCUS, reinterpret_cast<WPARAM>(old), 0);
    return old;
}

HWND GetActiveWindow(void) { return platform::state.active; }

HWND SetActiveWindow(HWND h) {
    HWND old = platform::state.active;
    platform::activate(h);
    // The earlier active window is returned even when the change was refused.
    return old;
}

BOOL ZephyrSetDisplay(LPCSTR display) {
    platform::ensureStarted();
    // Allowed only before any top-level window exists, as their surfaces take the display's depth
    // when created.
    if (!display || !platform::zOrder().empty()) return FALSE;
    std::string error;
    if (!platform::display().reformat(display, error)) return FALSE;
    platform::resetHardwarePalette();
    platform::hardwarePaletteChanged();
    return TRUE;
}
