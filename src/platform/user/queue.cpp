// The message queue: posted messages, input from the display, paint, timers, hooks, cursor.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <map>
#include <string>

#include "platform/display/display.h"
#include "platform/display/headless/record.h"
#include "platform/display/keys.h"
#include "platform/kernel/clock.h"
#include "platform/user/ending.h"
#include "platform/user/user.h"
#include "platform/win/kernel.h"

namespace platform {

namespace {

// Private bits of a key message's lParam that carry the modifier state to TranslateMessage.
constexpr LPARAM kShiftBit = 1 << 25;
constexpr LPARAM kCtrlBit = 1 << 26;
constexpr LPARAM kAltBit = 1 << 29;

bool resting = true;
bool pollsRest() {
    ensureStarted();
    return resting;
}

struct Timer {
    HWND hwnd;
    UINT id;
    UINT interval;
    DWORD due;
    FARPROC proc;
};

struct QueueState {
    std::deque<MSG> posted;
    std::vector<Timer> timers;
    bool quit = false;
    int quitCode = 0;
    std::map<std::string, UINT> registered;
    std::vector<HOOKPROC> msgFilters;  // bottom to top
    SHORT keys[256] = {};
    // Double clicks: the last button press.
    int lastButton = -1;
    DWORD lastButtonTime = 0;
    POINT lastButtonPos{0, 0};
    UINT nextTimerId = 1;
    HWND capture = nullptr;
    // The window of its own that the pointer is in: the desktop may have put windows elsewhere
    // than where they lie on our screen, so only that one is under it.
    HWND pointerTop = nullptr;
} q;

DWORD now() { return clock().now(); }

// Shortest timer interval: the pace of a 1992 PC's 18.2 ticks a second on a 640-pixel screen,
// scaled with the screen's width, at most one tick per frame.
UINT minTimerInterval() {
    int w = std::max(display().width(), 1);
    int perFrame = 1000 / std::max(display().backend().refreshHz(), 1);
    return static_cast<UINT>(std::clamp(55 * 640 / w, std::max(perFrame, 1), 55));
}

HWND windowAt(POINT pt) {
    auto& z = zOrder();
    for (auto it = z.rbegin(); it != z.rend(); ++it) {
        Window* w = window(*it);
        if (!w->visible || (q.pointerTop && *it != q.pointerTop) || pt.x < w->rect.left || pt.x >= w->rect.right || pt.y < w->rect.top ||
            pt.y >= w->rect.bottom)
            continue;
        // The deepest visible child under the point.
        for (;;) {
            HWND hit = nullptr;
            for (HWND c : w->children) {
                RECT r;
                Window* cw = window(c);
                if (!cw->visible || !GetWindowRect(c, &r)) continue;
                if (pt.x >= r.left && pt.x < r.right && pt.y >= r.top && pt.y < r.bottom &&
                    SendMessage(c, WM_NCHITTEST, 0, MAKELPARAM(pt.x, pt.y)) != HTTRANSPARENT)
                    hit = c;
            }
            if (!hit) return w->handle;
            w = window(hit);
        }
    }
    return nullptr;
}

// Where mouse input at pt goes: the capturing window, else the window under it; a disabled
// control passes it to its parent, and a disabled top-level window (the owner of a modal box)
// takes none.
HWND mouseTarget(POINT pt) {
    if (window(q.capture)) return q.capture;
    q.capture = nullptr;
    HWND h = windowAt(pt);
    Window* w = window(h);
    while (w && w->parent && (w->style & WS_DISABLED)) w = window(w->parent);
    if (!w || (topLevelOf(w)->style & WS_DISABLED)) return nullptr;
    return w->handle;
}

// The desktop handed the keyboard to a window that may not take it: the active one keeps it.
void keepActivation() {
    if (HWND a = GetActiveWindow()) display().windowActivated(reinterpret_cast<uintptr_t>(a));
}

LPARAM clientPoint(HWND h, POINT pt) {
    RECT r{0, 0, 0, 0};
    GetWindowRect(h, &r);
    return MAKELPARAM(pt.x - r.left, pt.y - r.top);
}

void post(HWND h, UINT msg, WPARAM w, LPARAM l) {
    MSG m{h, msg, w, l, now(), display().cursor()};
    q.posted.push_back(m);
}

void postMouseMove() {
    POINT pt = display().cursor();
    HWND h = mouseTarget(pt);
    if (!h) return;
    // Movements coalesce: only the latest position matters.
    if (!q.posted.empty() && q.posted.back().message == WM_MOUSEMOVE && q.posted.back().hwnd == h) q.posted.pop_back();
    post(h, WM_MOUSEMOVE, 0, clientPoint(h, pt));
}

// False for a key that no window can take yet: it waits for one.
bool takeInput(const InputEvent& e) {
    switch (e.kind) {
        case InputEvent::Key: {
            HWND target = GetFocus() ? GetFocus() : GetActiveWindow();
            if (!target) return false;
            q.keys[e.vk & 0xFF] = e.down ? static_cast<SHORT>(0x8000) : 0;
            bool sys = e.alt || e.vk == VK_MENU;
            UINT msg = e.down ? (sys ? WM_SYSKEYDOWN : WM_KEYDOWN) : (sys ? WM_SYSKEYUP : WM_KEYUP);
            LPARAM l = 1 | (e.shift ? kShiftBit : 0) | (e.ctrl ? kCtrlBit : 0) | (e.alt ? kAltBit : 0) |
                       (e.down ? 0 : (LPARAM(3) << 30));
            post(target, msg, static_cast<WPARAM>(e.vk), l);
            return true;
        }
        case InputEvent::Button: {
            if (e.window) {
                q.pointerTop = reinterpret_cast<HWND>(e.window);
                display().setCursor(e.x, e.y, false);
            }
            POINT pt = display().cursor();
            HWND h = mouseTarget(pt);
            static const UINT downs[3] = {WM_LBUTTONDOWN, WM_RBUTTONDOWN, WM_MBUTTONDOWN};
            static const UINT ups[3] = {WM_LBUTTONUP, WM_RBUTTONUP, WM_MBUTTONUP};
            static const int vks[3] = {VK_LBUTTON, VK_RBUTTON, VK_MBUTTON};
            q.keys[vks[e.button]] = e.down ? static_cast<SHORT>(0x8000) : 0;
            if (!h) return true;
            UINT msg = e.down ? downs[e.button] : ups[e.button];
            if (e.down) {
                Window* top = topLevelOf(window(h));
                if (top && top->handle != GetActiveWindow()) activate(top->handle);
                DWORD t = now();
                bool dbl = (window(h)->cls->wc.style & CS_DBLCLKS) && q.lastButton == e.button &&
                           t - q.lastButtonTime <= 500 && std::abs(pt.x - q.lastButtonPos.x) <= 2 &&
                           std::abs(pt.y - q.lastButtonPos.y) <= 2;
                if (dbl) {
                    msg += 2;  // each button's double-click message is its down message plus 2
                    q.lastButton = -1;
                } else {
                    q.lastButton = e.button;
                    q.lastButtonTime = t;
                    q.lastButtonPos = pt;
                }
            }
            post(h, msg, 0, clientPoint(h, pt));
            return true;
        }
        case InputEvent::MoveBy: {
            POINT c = display().cursor();
            display().setCursor(c.x + e.x, c.y + e.y, false);
            postMouseMove();
            return true;
        }
        case InputEvent::MoveTo:
            q.pointerTop = reinterpret_cast<HWND>(e.window);
            display().setCursor(e.x, e.y, false);
            postMouseMove();
            return true;
        case InputEvent::FocusLost:
            deactivateApp();
            return true;
        case InputEvent::FocusGained: {
            // A window the desktop gave the keyboard takes it, unless a box it owns holds it.
            Window* w = window(reinterpret_cast<HWND>(e.window));
            if (w && !(w->style & WS_DISABLED)) activate(w->handle);
            else if (GetActiveWindow()) keepActivation();
            else if (!zOrder().empty()) activate(zOrder().back());
            return true;
        }
        case InputEvent::Placed:
            if (Window* w = window(reinterpret_cast<HWND>(e.window)))
                MoveWindow(w->handle, e.x, e.y, w->rect.right - w->rect.left, w->rect.bottom - w->rect.top, FALSE);
            return true;
        case InputEvent::Close:
            if (Window* w = window(reinterpret_cast<HWND>(e.window))) {
                if (!(w->style & WS_DISABLED)) PostMessage(w->handle, WM_SYSCOMMAND, SC_CLOSE, 0);
                else keepActivation();
            }
            return true;
        case InputEvent::Expose:
            display().damageAll();
            return true;
        case InputEvent::Resized:
            // The window that covered the screen covers it again and hears of the change, also
            // where the screen kept its size (it shows elsewhere).
            if (Window* w = window(reinterpret_cast<HWND>(e.window))) {
                const RECT was = w->rect;
                const bool sized = e.x != was.right - was.left || e.y != was.bottom - was.top;
                MoveWindow(w->handle, 0, 0, e.x, e.y, TRUE);
                if (!sized) SendMessage(w->handle, WM_SIZE, 0, MAKELPARAM(e.x, e.y));
            }
            return true;
        case InputEvent::Snapshot:
            if (!display().snapshot(e.path)) std::fprintf(stderr, "zephyr: cannot write the snapshot %s\n", e.path.c_str());
            return true;
        case InputEvent::Quit:
            for (HWND h : std::vector<HWND>(zOrder())) PostMessage(h, WM_CLOSE, 0, 0);
            return true;
    }
    return true;
}

std::deque<InputEvent> pendingInput;  // kept: polls come a thousand times a second

// In order: what comes after a waiting key waits behind it. Each is off the queue before it is
// handled, since handling it may look at the input again (a focus loss asks where the pointer
// is), and that look must not handle it a second time.
void takePendingInput() {
    while (!pendingInput.empty()) {
        InputEvent e = std::move(pendingInput.front());
        pendingInput.pop_front();
        if (!takeInput(e)) {
            pendingInput.push_front(std::move(e));
            break;
        }
    }
}

// Off-screen under the virtual clock the display brings nothing before its next scripted input,
// so the polls until then need not ask it: effects poll after every grain, a new millisecond
// each time. A recording takes its frames as the display is asked, so it is asked every time.
struct {
    bool known = false;  // whether `until` holds
    DWORD until = 0;
} quietDisplay;

void noteQuietDisplay(DWORD t) {
    quietDisplay.known = clock().isVirtual() && !display().backend().live() && !recording();
    uint32_t due;
    // Nothing scripted: quiet for as far ahead as the clock's readings compare.
    if (quietDisplay.known) quietDisplay.until = display().backend().nextDue(due) ? due : t + 0x7FFFFFFF;
}

void pumpInput(int timeoutMs) {
    const DWORD t = now();
    if (timeoutMs == 0 && quietDisplay.known && static_cast<int32_t>(t - quietDisplay.until) < 0) {
        if (!pendingInput.empty()) takePendingInput();
        return;
    }
    display().pump(pendingInput, t, timeoutMs);
    noteQuietDisplay(t);
    takePendingInput();
}

bool nextDeadline(DWORD& deadline) {
    bool any = false;
    for (const Timer& tm : q.timers)
        if (!any || static_cast<int32_t>(tm.due - deadline) < 0) {
            deadline = tm.due;
            any = true;
        }
    uint32_t scripted;
    if (display().backend().nextDue(scripted) && (!any || static_cast<int32_t>(scripted - deadline) < 0)) {
        deadline = scripted;
        any = true;
    }
    return any;
}

// The time that the polls of a waiting loop wait for (ZephyrPollsWaitUntil), if one is set: an
// empty poll then rests until it in one go instead of a millisecond at a time, however long the
// wait. Input still ends a rest at once, and a due timer or drawing to show cuts it short.
struct {
    bool set = false;
    DWORD until = 0;
} waitingFor;

int restMs() {
    if (!waitingFor.set) return 1;
    const DWORD t = now();
    int ms = static_cast<int32_t>(waitingFor.until - t);
    if (ms <= 0) {
        waitingFor.set = false;
        return 1;
    }
    if (DWORD deadline; nextDeadline(deadline)) ms = std::min(ms, static_cast<int>(static_cast<int32_t>(deadline - t)));
    return std::max(ms, 1);
}

// A poll that finds only a paint the caller will not make still leaves the queue idle: rest as
// an empty poll does, or a polling loop that drops paints would spin.
void restAfterPoll() {
    if (Clock& c = clock(); c.isVirtual()) c.advance(1);
    else pumpInput(pollsRest() ? restMs() : 0);
}

bool matches(const MSG& m, HWND filter, UINT minMsg, UINT maxMsg) {
    if (filter && m.hwnd != filter) return false;
    if (minMsg == 0 && maxMsg == 0) return true;
    return m.message >= minMsg && m.message <= maxMsg;
}

bool takePosted(MSG& msg, HWND filter, UINT minMsg, UINT maxMsg, bool remove) {
    for (auto it = q.posted.begin(); it != q.posted.end(); ++it) {
        if (!matches(*it, filter, minMsg, maxMsg)) continue;
        msg = *it;
        if (remove) q.posted.erase(it);
        // The cursor shape is asked for as mouse input is taken, as a real window manager does.
        if (msg.message >= WM_MOUSEMOVE && msg.message <= WM_MBUTTONDBLCLK && window(msg.hwnd))
            SendMessage(msg.hwnd, WM_SETCURSOR, reinterpret_cast<WPARAM>(msg.hwnd), MAKELPARAM(1, msg.message));
        return true;
    }
    return false;
}

// The first visible window, in z-order and then depth first, that waits for its paint.
HWND invalidWindow(HWND h, HWND filter) {
    Window* w = window(h);
    if (!w || !w->visible) return nullptr;
    if (w->hasInvalid && (!filter || filter == h)) return h;
    for (HWND c : w->children)
        if (HWND found = invalidWindow(c, filter)) return found;
    return nullptr;
}

bool takePaint(MSG& msg, HWND filter) {
    if (!anyAwaitsPaint()) return false;
    for (HWND h : zOrder())
        if (HWND found = invalidWindow(h, filter)) {
            msg = MSG{found, WM_PAINT, 0, 0, now(), display().cursor()};
            return true;
        }
    return false;
}

bool takeTimer(MSG& msg, HWND filter, bool remove) {
    if (q.timers.empty()) return false;
    DWORD t = now();
    Timer* best = nullptr;
    for (Timer& tm : q.timers)
        if ((!filter || tm.hwnd == filter) && static_cast<int32_t>(t - tm.due) >= 0 &&
            (!best || static_cast<int32_t>(tm.due - best->due) < 0))
            best = &tm;
    if (!best) return false;
    msg = MSG{best->hwnd, WM_TIMER, best->id, reinterpret_cast<LPARAM>(best->proc), t, display().cursor()};
    if (remove) best->due = t + best->interval;
    return true;
}


// A poll of the whole queue that can only rest: the display is quiet, and no input, message,
// quit, paint or due timer waits. It rests as fetchMessage's empty poll does, without the rest of
// that path; most polls of an effect are these.
bool restedIdle(HWND filter, UINT minMsg, UINT maxMsg) {
    ensureStarted();
    if (filter || minMsg || maxMsg || !quietDisplay.known) return false;
    const DWORD t = now();
    if (static_cast<int32_t>(t - quietDisplay.until) >= 0 || !pendingInput.empty() || !q.posted.empty() || q.quit ||
        anyAwaitsPaint())
        return false;
    for (const Timer& tm : q.timers)
        if (static_cast<int32_t>(t - tm.due) >= 0) return false;
    // Last, as it takes the caught signals: an ending session goes the whole way, which sees it.
    if (sessionEnds()) return false;
    restAfterPoll();
    return true;
}

}  // namespace

void setPollsRest(bool rest) { resting = rest; }

bool fetchMessage(MSG& msg, HWND filter, UINT minMsg, UINT maxMsg, bool remove, bool block) {
    ensureStarted();
    for (;;) {
        pumpInput(0);
        // Once the session ends, every loop is told to quit, however it takes its messages.
        if (sessionEnds() && !filter) {
            msg = MSG{nullptr, WM_QUIT, 0, 0, now(), display().cursor()};
            return true;
        }
        if (takePosted(msg, filter, minMsg, maxMsg, remove)) return true;
        if (q.quit && !filter) {
            msg = MSG{nullptr, WM_QUIT, static_cast<WPARAM>(q.quitCode), 0, now(), display().cursor()};
            if (remove) q.quit = false;
            return true;
        }
        bool paintWanted = minMsg == 0 && maxMsg == 0 ? true : (WM_PAINT >= minMsg && WM_PAINT <= maxMsg);
        if (paintWanted && takePaint(msg, filter)) {
            if (!block) restAfterPoll();
            return true;
        }
        bool timerWanted = minMsg == 0 && maxMsg == 0 ? true : (WM_TIMER >= minMsg && WM_TIMER <= maxMsg);
        if (timerWanted && takeTimer(msg, filter, remove)) return true;

        // Off-screen, where the display is quiet, nothing is presented until someone looks.
        if (!quietDisplay.known) display().flush();
        if (!block) {
            // An empty poll rests a millisecond, or less when input comes.
            restAfterPoll();
            return false;
        }
        DWORD t = now();
        DWORD deadline = 0;
        bool any = nextDeadline(deadline);
        if (clock().isVirtual()) {
            if (!any) {
                std::fprintf(stderr, "zephyr: nothing is left to wait for (virtual clock)\n");
                std::exit(3);
            }
            clock().advanceTo(deadline);
        } else {
            int wait = any ? std::max<int>(0, static_cast<int32_t>(deadline - t)) : 1000;
            pumpInput(std::max(std::min(wait, 1000), 1));
        }
    }
}

void removeTimersOf(HWND h) {
    auto& t = q.timers;
    for (auto it = t.begin(); it != t.end();) {
        if (it->hwnd == h) {
            --liveCount(ZK_TIMER);
            it = t.erase(it);
        } else {
            ++it;
        }
    }
}

bool shiftHeld(LPARAM keyData) { return (keyData & kShiftBit) != 0; }
bool ctrlHeld(LPARAM keyData) { return (keyData & kCtrlBit) != 0; }

bool callMsgFilter(MSG* msg, int code) {
    if (q.msgFilters.empty()) return false;
    return q.msgFilters.back()(code, 0, reinterpret_cast<LPARAM>(msg)) != 0;
}

}  // namespace platform

using platform::q;

BOOL GetMessage(LPMSG msg, HWND hwnd, UINT minMsg, UINT maxMsg) {
    platform::waitingFor.set = false;  // whatever loop waited has ended
    MSG m;
    platform::fetchMessage(m, hwnd, minMsg, maxMsg, true, true);
    if (msg) *msg = m;
    return m.message != WM_QUIT;
}

BOOL PeekMessage(LPMSG msg, HWND hwnd, UINT minMsg, UINT maxMsg, UINT remove) {
    if (platform::restedIdle(hwnd, minMsg, maxMsg)) return FALSE;
    MSG m;
    if (!platform::fetchMessage(m, hwnd, minMsg, maxMsg, (remove & PM_REMOVE) != 0, false)) return FALSE;
    // Input ends the loop that waited; a message it drops does not.
    if ((m.message >= WM_KEYDOWN && m.message <= WM_SYSCHAR) || (m.message >= WM_MOUSEMOVE && m.message <= WM_MBUTTONDBLCLK))
        platform::waitingFor.set = false;
    if (msg) *msg = m;
    return TRUE;
}

BOOL PostMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    platform::ensureStarted();
    if (hwnd && !platform::window(hwnd)) return FALSE;
    platform::post(hwnd, msg, wParam, lParam);
    return TRUE;
}

LRESULT SendMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    platform::Window* w = platform::window(hwnd);
    if (!w || !w->proc) return 0;
    return w->proc(hwnd, msg, wParam, lParam);
}

BOOL TranslateMessage(const MSG* msg) {
    if (!msg || (msg->message != WM_KEYDOWN && msg->message != WM_SYSKEYDOWN)) return FALSE;
    bool shift = (msg->lParam & platform::kShiftBit) != 0;
    char c = platform::charForKey(static_cast<int>(msg->wParam), shift);
    if ((msg->lParam & platform::kCtrlBit) && msg->wParam >= 'A' && msg->wParam <= 'Z')
        c = static_cast<char>(msg->wParam - 'A' + 1);
    if (!c) return FALSE;
    UINT charMsg = msg->message == WM_SYSKEYDOWN ? WM_SYSCHAR : WM_CHAR;
    // The character comes next, ahead of later input.
    q.posted.push_front(MSG{msg->hwnd, charMsg, static_cast<WPARAM>(static_cast<unsigned char>(c)), msg->lParam,
                            msg->time, msg->pt});
    return TRUE;
}

LRESULT DispatchMessage(const MSG* msg) {
    if (!msg) return 0;
    if (msg->message == WM_TIMER && msg->lParam) {
        auto proc = reinterpret_cast<void(CALLBACK*)(HWND, UINT, UINT, DWORD)>(msg->lParam);
        proc(msg->hwnd, WM_TIMER, static_cast<UINT>(msg->wParam), msg->time);
        return 0;
    }
    if (msg->message == WM_PAINT) {
        platform::Window* w = platform::window(msg->hwnd);
        LRESULT r = SendMessage(msg->hwnd, WM_PAINT, 0, 0);
        // A procedure that did not paint still validates, or the paint would come back forever.
        if (platform::window(msg->hwnd) && w->hasInvalid) DefWindowProc(msg->hwnd, WM_PAINT, 0, 0);
        return r;
    }
    return SendMessage(msg->hwnd, msg->message, msg->wParam, msg->lParam);
}

void PostQuitMessage(int code) {
    q.quit = true;
    q.quitCode = code;
}

UINT RegisterWindowMessage(LPCSTR name) {
    if (!name || !*name) return 0;
    std::string key = platform::foldedName(name);
    auto it = q.registered.find(key);
    if (it != q.registered.end()) return it->second;
    UINT id = 0xC000 + static_cast<UINT>(q.registered.size());
    if (id > 0xFFFF) return 0;
    q.registered[key] = id;
    return id;
}

SHORT GetKeyState(int vk) { return q.keys[vk & 0xFF]; }

UINT SetTimer(HWND hwnd, UINT id, UINT timeout, FARPROC proc) {
    platform::ensureStarted();
    if (hwnd && !platform::window(hwnd)) return 0;
    if (!hwnd) id = q.nextTimerId++;
    UINT interval = std::max(timeout, platform::minTimerInterval());
    for (auto& t : q.timers)
        if (t.hwnd == hwnd && t.id == id) {
            t.interval = interval;
            t.due = platform::now() + interval;
            t.proc = proc;
            return id ? id : 1;
        }
    q.timers.push_back({hwnd, id, interval, platform::now() + interval, proc});
    ++platform::liveCount(ZK_TIMER);
    return id ? id : 1;
}

BOOL KillTimer(HWND hwnd, UINT id) {
    auto& t = q.timers;
    auto it = std::find_if(t.begin(), t.end(), [&](const auto& x) { return x.hwnd == hwnd && x.id == id; });
    if (it == t.end()) return FALSE;
    t.erase(it);
    --platform::liveCount(ZK_TIMER);
    // A timer message already taken but not yet handled is not withdrawn; none is ever queued.
    return TRUE;
}

BOOL GetCursorPos(LPPOINT pt) {
    platform::ensureStarted();
    if (!pt) return FALSE;
    // The pointer as it is now, not as the last look at the queue left it: a movement is seen
    // by the next poll that samples the cursor.
    platform::pumpInput(0);
    *pt = platform::display().cursor();
    return TRUE;
}

BOOL SetCursorPos(int x, int y) {
    platform::ensureStarted();
    platform::display().setCursor(x, y, true);
    return TRUE;
}

HCURSOR SetCursor(HCURSOR cursor) {
    static HCURSOR current = nullptr;
    HCURSOR old = current;
    current = cursor;
    platform::display().showCursor(cursor != nullptr);
    return old;
}

HWND SetCapture(HWND hwnd) {
    HWND old = platform::window(q.capture) ? q.capture : nullptr;
    q.capture = platform::window(hwnd) ? hwnd : nullptr;
    return old;
}

void ReleaseCapture(void) { q.capture = nullptr; }

HWND GetCapture(void) { return platform::window(q.capture) ? q.capture : nullptr; }

HCURSOR LoadCursor(HINSTANCE, LPCSTR) { return nullptr; }

HOOKPROC SetWindowsHook(int idHook, HOOKPROC proc) {
    if (idHook != WH_MSGFILTER || !proc) return nullptr;
    HOOKPROC previous = q.msgFilters.empty() ? nullptr : q.msgFilters.back();
    q.msgFilters.push_back(proc);
    return previous;
}

BOOL UnhookWindowsHook(int idHook, HOOKPROC proc) {
    auto& f = q.msgFilters;
    auto it = std::find(f.begin(), f.end(), proc);
    if (idHook != WH_MSGFILTER || it == f.end()) return FALSE;
    f.erase(it);
    return TRUE;
}

LRESULT DefHookProc(int code, WPARAM wParam, LPARAM lParam, HOOKPROC* next) {
    return next && *next ? (*next)(code, wParam, lParam) : 0;
}

FARPROC MakeProcInstance(FARPROC proc, HINSTANCE) {
    if (!proc) return nullptr;
    ++platform::liveCount(ZK_PROCINSTANCE);
    return proc;
}

void FreeProcInstance(FARPROC proc) {
    if (proc) --platform::liveCount(ZK_PROCINSTANCE);
}

BOOL ZephyrInject(LPCSTR line) {
    platform::ensureStarted();
    std::deque<platform::InputEvent> events;
    if (!line || !platform::parseScriptCommand(line, events)) return FALSE;
    platform::pendingInput.insert(platform::pendingInput.end(), events.begin(), events.end());
    platform::takePendingInput();
    return TRUE;
}

void ZephyrPollsWaitUntil(DWORD dwTime) {
    platform::waitingFor.set = true;
    platform::waitingFor.until = dwTime;
}
