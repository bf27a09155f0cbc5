// zephyr-guard: holds a locked screen while the show plays under it.
//   zephyr-guard SHOW_PATH [SHOW_ARGS...], the stored form of the password on kHandoverFd
//
// What it promises:
// - Nothing that looks locked is drawn before the keyboard and the pointer are grabbed; if either
//   cannot be had within 2 s it says so and exits 1.
// - One override-redirect black window covers the whole root, follows its size, and is raised
//   again over anything mapped, moved or restacked later.
// - The grabs stay with this client until the password is accepted; the show, a child process
//   drawing into a window of ours, gets its input only from us, over a socket pair.
// - The screen is given back only on a right password (checked here, never by the show) or on a
//   SIGTERM from the same user or root. Other signals, a crashing, hanging or exiting show, change
//   nothing on screen: the show is run again, and if it keeps ending we ask for the password here.
// - Wrong passwords make the next check wait longer; secrets are wiped and never printed.
#include "guard/protocol.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/cursorfont.h>
#include <X11/extensions/Xrandr.h>
#include <X11/keysym.h>
#include <crypt.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/signalfd.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdarg>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <vector>

namespace {

constexpr unsigned kPointerMask = ButtonPressMask | ButtonReleaseMask | PointerMotionMask;
constexpr int kMaxEntry = 20;

struct Rect { int x, y, w, h; };

struct Guard {
    Display* dpy = nullptr;
    Window root = 0, cover = 0, stage = 0;
    Cursor blank = 0, arrow = 0, cursor = 0;
    GC gc = nullptr;
    XFontStruct* font = nullptr;
    Rect area{};        // the stage, in root coordinates
    int rr_event = -1;  // RandR's first event, -1 without RandR 1.3
    char stored[512] = {};
    int sig_fd = -1;
    std::vector<char*> args;  // the show's command line
    pid_t show = -1;
    int sock = -1;
    int64_t heard = 0, next_tick = 0, restart_at = 0;
    int64_t ends[5] = {};  // when the show last ended, oldest first
    int nends = 0;
    int delay = 0;  // ms of the last refusal, doubled by each wrong password
    int64_t refuse_until = 0;
    bool prompt = false, shown_refused = false;
    char entry[kMaxEntry + 1] = {};
    int entry_len = 0;
};
Guard G;

int64_t now_ms() {
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return int64_t(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
}

[[noreturn]] __attribute__((format(printf, 2, 3))) void die(int code, const char* format, ...) {
    va_list args;
    va_start(args, format);
    fputs("zephyr: ", stderr);
    vfprintf(stderr, format, args);
    fputc('\n', stderr);
    exit(code);
}

// Reads the stored form to its end. One that cannot be read stops the guard: taking it as empty
// would let anyone in.
void read_stored() {
    size_t len = 0;
    for (;;) {
        ssize_t n = read(guard::kHandoverFd, G.stored + len, sizeof G.stored - 1 - len);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 || (n > 0 && len + n == sizeof G.stored - 1)) {
            explicit_bzero(G.stored, sizeof G.stored);
            die(2, "cannot read the stored password");
        }
        if (n == 0) break;
        len += n;
    }
    close(guard::kHandoverFd);
}

// Compares in time that depends on the lengths only, ASCII case-insensitively if asked.
bool same(const char* a, const char* b, bool fold) {
    size_t na = strlen(a), nb = strlen(b), n = std::max(na, nb);
    volatile unsigned char diff = na != nb;
    for (size_t i = 0; i < n; i++) {
        unsigned char ca = i < na ? a[i] : 0, cb = i < nb ? b[i] : 0;
        if (fold) {
            ca |= (ca >= 'A' && ca <= 'Z') ? 0x20 : 0;
            cb |= (cb >= 'A' && cb <= 'Z') ? 0x20 : 0;
        }
        diff = diff | (ca ^ cb);
    }
    return diff == 0;
}

bool hash_matches(const char* entry) {
    static crypt_data data;
    const char* out = crypt_rn(entry, G.stored, &data, sizeof data);
    bool ok = out && out[0] != '*' && same(out, G.stored, false);
    explicit_bzero(&data, sizeof data);
    return ok;
}

int refusing(int64_t now) { return now < G.refuse_until ? int(G.refuse_until - now) : 0; }

void count_wrong(int64_t now) {
    G.delay = G.delay ? std::min(G.delay * 2, 30000) : 1000;
    G.refuse_until = now + G.delay;
}

// ---- the show

void send_msg(uint8_t kind, uint32_t code, int32_t x) {
    guard::Message m{kind, {}, code, 0, x, 0, {}};
    if (G.sock >= 0) send(G.sock, &m, sizeof m, MSG_DONTWAIT | MSG_NOSIGNAL);
}

void enter_prompt();

// Counts an end of the show and runs it again soon, or gives up on it once it keeps ending.
void after_end(const char* why) {
    int64_t now = now_ms();
    std::copy(G.ends + 1, G.ends + 5, G.ends);
    G.ends[4] = now;
    G.nends = std::min(G.nends + 1, 5);
    bool give_up = G.nends == 5 && now - G.ends[0] <= 60000;
    fprintf(stderr, "zephyr: %s%s\n", why, give_up ? "" : "; starting it again");
    if (!give_up) {
        G.restart_at = now + 100;
        return;
    }
    fprintf(stderr, "zephyr: the show keeps ending; the guard asks for the password itself\n");
    enter_prompt();
}

void show_ended(int status) {
    close(G.sock);
    G.sock = -1;
    G.show = -1;
    char why[64];
    bool sig = WIFSIGNALED(status);
    snprintf(why, sizeof why, "the show ended (%s %d)", sig ? "signal" : "exit code",
             sig ? WTERMSIG(status) : WEXITSTATUS(status));
    after_end(why);
}

// For a show that hangs or has closed its end of the socket.
void kill_show() {
    int status = 0;
    kill(G.show, SIGKILL);
    waitpid(G.show, &status, 0);
    show_ended(status);
}

void reap() {
    int status;
    for (pid_t pid; (pid = waitpid(-1, &status, WNOHANG)) > 0;)
        if (pid == G.show) show_ended(status);
}

// Ends the show: SIG (if any), up to MS for it to go, then SIGKILL.
void stop_show(int sig, int ms) {
    if (G.show <= 0) return;
    if (sig) kill(G.show, sig);
    for (int waited = 0; waited < ms; waited += 10) {
        if (waitpid(G.show, nullptr, WNOHANG) == G.show) return;
        usleep(10000);
    }
    kill(G.show, SIGKILL);
    waitpid(G.show, nullptr, 0);
}

[[noreturn]] void exec_show(int end) {
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    struct sigaction dfl {};
    dfl.sa_handler = SIG_DFL;
    for (int sig = 1; sig < NSIG; sig++) sigaction(sig, &dfl, nullptr);
    setpgid(0, 0);  // out of the terminal's reach
    if (end == guard::kHandoverFd)
        fcntl(end, F_SETFD, 0);
    else
        dup2(end, guard::kHandoverFd);
    close_range(guard::kHandoverFd + 1, ~0U, 0);
    setenv(guard::kShowVariable, "1", 1);
    execv(G.args[0], G.args.data());
    _exit(127);
}

void start_show() {
    int sv[2] = {-1, -1};
    pid_t pid = socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, sv) < 0 ? -1 : fork();
    if (pid == 0) exec_show(sv[1]);
    if (pid < 0) {
        char why[96];
        snprintf(why, sizeof why, "cannot start the show (%s)", strerror(errno));
        close(sv[0]);
        close(sv[1]);
        return after_end(why);  // counted as an end, so that it is not tried for ever
    }
    close(sv[1]);
    G.show = pid;
    G.sock = sv[0];
    G.heard = now_ms();
}

// ---- unlocking and checks

[[noreturn]] void finish(int sig, int wait_ms) {
    stop_show(sig, wait_ms);
    XUngrabKeyboard(G.dpy, CurrentTime);
    XUngrabPointer(G.dpy, CurrentTime);
    XDestroyWindow(G.dpy, G.cover);
    XSync(G.dpy, False);
    XCloseDisplay(G.dpy);
    explicit_bzero(G.stored, sizeof G.stored);
    exit(0);
}

// TEXT: the entry, a zero, its scrambled form, a zero.
bool right(const char* text, size_t size) {
    const char* end = static_cast<const char*>(memchr(text, 0, size));
    if (!end) return false;
    const char* legacy = end + 1;
    if (!memchr(legacy, 0, text + size - legacy)) return false;
    return G.stored[0] == '$' ? hash_matches(text) : same(legacy, G.stored, true);
}

void on_check(const guard::Message& m) {
    int64_t now = now_ms();
    int wait = refusing(now);
    if (!wait) {
        if (right(m.text, sizeof m.text)) {
            send_msg(guard::Verdict, 1, 0);
            finish(0, 2000);  // the show ends by itself once it has the verdict
        }
        count_wrong(now);
        wait = G.delay;
    }
    send_msg(guard::Verdict, 0, wait);
}

void set_cursor(Cursor c) {
    G.cursor = c;
    XDefineCursor(G.dpy, G.cover, c);
    XChangeActivePointerGrab(G.dpy, kPointerMask, c, CurrentTime);
}

void on_socket() {
    guard::Message m;
    // A bounded batch, so that a chatty show cannot starve the X events.
    for (int i = 0; i < 64 && G.sock >= 0; i++) {
        ssize_t n = recv(G.sock, &m, sizeof m, MSG_DONTWAIT);
        if (n < 0 && (errno == EAGAIN || errno == EINTR)) break;
        if (n <= 0) return kill_show();
        G.heard = now_ms();
        if (n == sizeof m && m.kind == guard::Check) on_check(m);
        if (n == sizeof m && m.kind == guard::ShowCursor) set_cursor(m.code ? G.arrow : G.blank);
        explicit_bzero(&m, sizeof m);
    }
}

// ---- the fallback prompt

void text_centred(const char* s, int y) {
    int n = strlen(s);
    XDrawString(G.dpy, G.cover, G.gc, G.area.x + (G.area.w - XTextWidth(G.font, s, n)) / 2, y, s, n);
}

void draw_prompt() {
    G.shown_refused = refusing(now_ms()) > 0;
    XClearWindow(G.dpy, G.cover);
    int cy = G.area.y + G.area.h / 2;
    if (G.font) {
        int line = G.font->ascent + G.font->descent + 4;
        char stars[kMaxEntry + 1] = {};
        memset(stars, '*', G.entry_len);
        text_centred("Password:", cy - line);
        text_centred(stars, cy);
        if (G.shown_refused) text_centred("Incorrect password", cy + line);
        return;
    }
    // Without a font: a frame with a square per character, and a bar under it while refusing.
    int left = G.area.x + G.area.w / 2 - kMaxEntry * 6;
    XDrawRectangle(G.dpy, G.cover, G.gc, left - 4, cy - 14, kMaxEntry * 12 + 4, 20);
    for (int i = 0; i < G.entry_len; i++) XFillRectangle(G.dpy, G.cover, G.gc, left + i * 12, cy - 10, 8, 12);
    if (G.shown_refused) XFillRectangle(G.dpy, G.cover, G.gc, left - 4, cy + 14, kMaxEntry * 12 + 4, 4);
}

void enter_prompt() {
    G.prompt = true;
    XUnmapWindow(G.dpy, G.stage);
    set_cursor(G.blank);
    draw_prompt();
}

void prompt_check(int64_t now) {
    for (int i = 0; i < G.entry_len; i++) {
        unsigned char c = G.entry[i];
        if ((c >= 'a' && c <= 'z') || (c >= 0xE0 && c <= 0xFE && c != 0xF7)) G.entry[i] = char(c - 0x20);
    }
    // The older, scrambled form can only be checked by the show, which knows the scramble: here it
    // never matches, and such a password unlocks only through the show.
    bool ok = G.stored[0] == '$' ? hash_matches(G.entry) : G.stored[0] == 0 && G.entry_len == 0;
    explicit_bzero(G.entry, sizeof G.entry);
    G.entry_len = 0;
    if (ok) finish(0, 0);
    count_wrong(now);
}

void prompt_key(XKeyEvent& key) {
    char buf[8];
    KeySym sym = NoSymbol;
    int n = XLookupString(&key, buf, sizeof buf, &sym, nullptr);
    int64_t now = now_ms();
    unsigned char c = buf[0];
    if (refusing(now)) {
        // dropped: nothing is typed while a wrong password is being waited out
    } else if (sym == XK_Return || sym == XK_KP_Enter) {
        prompt_check(now);
    } else if (sym == XK_BackSpace) {
        if (G.entry_len) G.entry[--G.entry_len] = 0;
    } else if (sym == XK_Escape) {
        explicit_bzero(G.entry, sizeof G.entry);
        G.entry_len = 0;
    } else if (n == 1 && ((c >= 0x20 && c < 0x7F) || c >= 0xA0) && G.entry_len < kMaxEntry) {
        G.entry[G.entry_len++] = char(c);
    }
    explicit_bzero(buf, sizeof buf);
    draw_prompt();
}

// ---- X

int fold(int v, int size) { return size > 0 ? ((v % size) + size) % size : 0; }

// Hands the show what the grabs took; a position off the stage is folded into it, so that a move
// on another monitor counts too.
void forward(const XEvent& e) {
    guard::Message m{};
    int x, y;
    if (e.type == KeyPress || e.type == KeyRelease) {
        m.kind = e.type == KeyPress ? guard::KeyDown : guard::KeyUp;
        m.code = e.xkey.keycode;
        m.state = e.xkey.state;
        x = e.xkey.x_root, y = e.xkey.y_root;
    } else if (e.type == ButtonPress || e.type == ButtonRelease) {
        m.kind = e.type == ButtonPress ? guard::ButtonDown : guard::ButtonUp;
        m.code = e.xbutton.button;
        m.state = e.xbutton.state;
        x = e.xbutton.x_root, y = e.xbutton.y_root;
    } else {
        m.kind = guard::Motion;
        m.state = e.xmotion.state;
        x = e.xmotion.x_root, y = e.xmotion.y_root;
    }
    m.x = fold(x - G.area.x, G.area.w);
    m.y = fold(y - G.area.y, G.area.h);
    if (G.sock >= 0) send(G.sock, &m, sizeof m, MSG_DONTWAIT | MSG_NOSIGNAL);  // full: dropped
    explicit_bzero(&m, sizeof m);
}

Rect root_rect() {
    Window r;
    int x, y;
    unsigned w = 0, h = 0, border, depth;
    XGetGeometry(G.dpy, G.root, &r, &x, &y, &w, &h, &border, &depth);
    return {0, 0, int(w), int(h)};
}

bool crtc_rect(XRRScreenResources* res, RROutput out, bool primary, Rect& r) {
    XRROutputInfo* o = XRRGetOutputInfo(G.dpy, res, out);
    if (!o) return false;
    bool ok = false;
    if (o->crtc && (primary || o->connection == RR_Connected)) {
        XRRCrtcInfo* c = XRRGetCrtcInfo(G.dpy, res, o->crtc);
        if (c && c->width && c->height) {
            r = {c->x, c->y, int(c->width), int(c->height)};
            ok = true;
        }
        if (c) XRRFreeCrtcInfo(c);
    }
    XRRFreeOutputInfo(o);
    return ok;
}

// The primary monitor, else the first connected one that shows something, else the whole root.
Rect stage_rect(Rect whole) {
    XRRScreenResources* res = G.rr_event < 0 ? nullptr : XRRGetScreenResourcesCurrent(G.dpy, G.root);
    if (!res) return whole;
    Rect r = whole;
    RROutput primary = XRRGetOutputPrimary(G.dpy, G.root);
    bool found = primary && crtc_rect(res, primary, true, r);
    for (int i = 0; !found && i < res->noutput; i++) found = crtc_rect(res, res->outputs[i], false, r);
    XRRFreeScreenResources(res);
    return r;
}

void layout() {
    Rect whole = root_rect();
    G.area = stage_rect(whole);
    XMoveResizeWindow(G.dpy, G.cover, 0, 0, whole.w, whole.h);
    XMoveResizeWindow(G.dpy, G.stage, G.area.x, G.area.y, G.area.w, G.area.h);
    if (G.prompt) draw_prompt();
}

bool grab_keyboard(Window w) {
    return XGrabKeyboard(G.dpy, w, False, GrabModeAsync, GrabModeAsync, CurrentTime) == GrabSuccess;
}

bool grab_pointer(Window w) {
    return XGrabPointer(G.dpy, w, False, kPointerMask, GrabModeAsync, GrabModeAsync, None, G.cursor,
                        CurrentTime) == GrabSuccess;
}

void grab_or_exit(Window w) {
    bool keyboard = false, pointer = false;
    for (int i = 0; i < 40 && !(keyboard && pointer); i++) {
        if (i) usleep(50000);
        keyboard = keyboard || grab_keyboard(w);
        pointer = pointer || grab_pointer(w);
    }
    if (!keyboard || !pointer)
        die(1, "another program holds the %s, so the screen cannot be locked", keyboard ? "pointer" : "keyboard");
}

// Puts the cover back on top of the root's children unless it is there. Visibility alone does not
// tell where a compositing manager redirects the windows, so the stacking order is asked.
void keep_on_top() {
    Window root, parent, *children = nullptr;
    unsigned n = 0;
    if (XQueryTree(G.dpy, G.root, &root, &parent, &children, &n) && (!n || children[n - 1] != G.cover))
        XRaiseWindow(G.dpy, G.cover);
    if (children) XFree(children);
}

// Whether a change of the screen's size waits in what was read: the pointer moves that come with
// one are the server's, made as the monitors changed, not the user's.
Bool isScreenChange(Display*, XEvent* e, XPointer) {
    return (G.rr_event >= 0 && e->type == G.rr_event + RRScreenChangeNotify) ||
           (e->type == ConfigureNotify && e->xconfigure.window == G.root);
}
bool screenChangeWaits() {
    XEvent found;
    if (!XCheckIfEvent(G.dpy, &found, isScreenChange, nullptr)) return false;
    XPutBackEvent(G.dpy, &found);  // handled next
    return true;
}
void dropServerMotion() {
    XEvent motion;
    while (XCheckTypedEvent(G.dpy, MotionNotify, &motion)) {
    }
}

void on_event(XEvent& e) {
    switch (e.type) {
    case KeyPress:
        if (G.prompt) return prompt_key(e.xkey);
        [[fallthrough]];
    case KeyRelease:
    case ButtonPress:
    case ButtonRelease:
    case MotionNotify:
        if (e.type == MotionNotify && screenChangeWaits()) break;
        if (!G.prompt) forward(e);
        break;
    case MapNotify:
    case CirculateNotify:
    case ReparentNotify: keep_on_top(); break;
    case ConfigureNotify:
        // Any client may move, resize or lower the cover: it goes back over the whole root at once.
        if (e.xconfigure.window == G.cover) {
            Rect whole = root_rect();
            const XConfigureEvent& c = e.xconfigure;
            if (c.x || c.y || c.width != whole.w || c.height != whole.h) layout();
            return keep_on_top();
        }
        if (e.xconfigure.window != G.root) return keep_on_top();
        if (G.rr_event >= 0) XRRUpdateConfiguration(&e);
        layout();
        dropServerMotion();
        break;
    case UnmapNotify:  // anyone may unmap it, and the grabs go with it
        if (e.xunmap.window != G.cover) break;
        XMapRaised(G.dpy, G.cover);
        grab_keyboard(G.cover);
        grab_pointer(G.cover);
        break;
    case VisibilityNotify:
        if (e.xvisibility.state != VisibilityUnobscured) keep_on_top();
        break;
    case Expose:
        if (G.prompt && e.xexpose.count == 0) draw_prompt();
        break;
    default:
        if (G.rr_event >= 0 && e.type == G.rr_event + RRScreenChangeNotify) {
            XRRUpdateConfiguration(&e);
            layout();
            dropServerMotion();
        }
    }
}

int on_x_error(Display* dpy, XErrorEvent* e) {
    if (e->error_code == BadWindow) return 0;  // others' windows come and go
    char text[128];
    XGetErrorText(dpy, e->error_code, text, sizeof text);
    fprintf(stderr, "zephyr: X error: %s (request %d.%d)\n", text, e->request_code, e->minor_code);
    return 0;
}

int on_x_lost(Display*) {
    fprintf(stderr, "zephyr: the display went away\n");
    if (G.show > 0) kill(G.show, SIGKILL);
    _exit(1);
}

void open_display() {
    const char* name = getenv("DISPLAY");
    G.dpy = XOpenDisplay(nullptr);
    if (!G.dpy) die(2, "cannot open the display %s", name && *name ? name : "(unset)");
    XSetErrorHandler(on_x_error);
    XSetIOErrorHandler(on_x_lost);
    G.root = DefaultRootWindow(G.dpy);
    int event, error, major = 0, minor = 0;
    if (XRRQueryExtension(G.dpy, &event, &error) && XRRQueryVersion(G.dpy, &major, &minor) &&
        (major > 1 || minor >= 3))
        G.rr_event = event;
    static const char zero = 0;
    Pixmap empty = XCreateBitmapFromData(G.dpy, G.root, &zero, 1, 1);
    XColor black{};
    G.blank = G.cursor = XCreatePixmapCursor(G.dpy, empty, empty, &black, &black, 0, 0);
    XFreePixmap(G.dpy, empty);
    G.arrow = XCreateFontCursor(G.dpy, XC_left_ptr);
}

void make_windows() {
    int screen = DefaultScreen(G.dpy);
    unsigned long black = BlackPixel(G.dpy, screen);
    XSetWindowAttributes a{};
    a.override_redirect = True;
    a.background_pixel = black;
    a.cursor = G.blank;
    a.event_mask = VisibilityChangeMask | ExposureMask;
    G.cover = XCreateWindow(G.dpy, G.root, 0, 0, 1, 1, 0, CopyFromParent, InputOutput, CopyFromParent,
                            CWOverrideRedirect | CWBackPixel | CWCursor | CWEventMask, &a);
    G.stage = XCreateSimpleWindow(G.dpy, G.cover, 0, 0, 1, 1, 0, black, black);
    XStoreName(G.dpy, G.cover, "zephyr-guard");
    layout();
    XSelectInput(G.dpy, G.root, SubstructureNotifyMask | StructureNotifyMask);
    if (G.rr_event >= 0) XRRSelectInput(G.dpy, G.root, RRScreenChangeNotifyMask);
    XMapWindow(G.dpy, G.stage);
    XMapRaised(G.dpy, G.cover);
    G.gc = XCreateGC(G.dpy, G.cover, 0, nullptr);
    XSetForeground(G.dpy, G.gc, WhitePixel(G.dpy, screen));
    G.font = XLoadQueryFont(G.dpy, "fixed");
    if (G.font) XSetFont(G.dpy, G.gc, G.font->fid);
}

// ---- the loop

void on_signals() {
    signalfd_siginfo si;
    while (read(G.sig_fd, &si, sizeof si) == sizeof si) {
        if (si.ssi_signo == SIGCHLD) reap();
        if (si.ssi_signo == SIGTERM && (si.ssi_uid == getuid() || si.ssi_uid == 0)) finish(SIGTERM, 1000);
    }
}

// Every second: a ping to the show, and the cover and grabs taken again in case they were lost.
void tick(int64_t now) {
    G.next_tick = now + 1000;
    keep_on_top();
    grab_keyboard(G.cover);
    grab_pointer(G.cover);
    if (G.show <= 0) return;
    if (now - G.heard >= 5000) return kill_show();
    send_msg(guard::Ping, 0, 0);
}

int timeout(int64_t now) {
    int64_t due = G.next_tick;
    if (G.show <= 0 && !G.prompt) due = std::min(due, G.restart_at);
    if (G.shown_refused) due = std::min(due, G.refuse_until);
    return int(std::clamp<int64_t>(due - now, 0, 1000));
}

[[noreturn]] void run() {
    int xfd = ConnectionNumber(G.dpy);
    G.next_tick = now_ms() + 1000;
    for (;;) {
        while (XPending(G.dpy)) {  // Xlib may hold events it has already read
            XEvent e;
            XNextEvent(G.dpy, &e);
            on_event(e);
        }
        pollfd fds[3] = {{xfd, POLLIN, 0}, {G.sig_fd, POLLIN, 0}, {G.sock, POLLIN, 0}};
        poll(fds, G.sock >= 0 ? 3 : 2, timeout(now_ms()));
        if (fds[1].revents) on_signals();
        if (G.sock >= 0 && G.sock == fds[2].fd && fds[2].revents) on_socket();
        int64_t now = now_ms();
        if (now >= G.next_tick) tick(now);
        if (G.show <= 0 && !G.prompt && now >= G.restart_at) start_show();
        if (G.prompt && G.shown_refused && !refusing(now)) draw_prompt();
    }
}

}  // namespace

int main(int argc, char** argv) {
    sigset_t set;
    sigemptyset(&set);
    for (int sig : {SIGTERM, SIGINT, SIGHUP, SIGQUIT, SIGTSTP, SIGTTIN, SIGTTOU, SIGCHLD, SIGPIPE})
        sigaddset(&set, sig);
    sigprocmask(SIG_BLOCK, &set, nullptr);
    if (argc < 2) die(2, "usage: zephyr-guard SHOW_PATH [SHOW_ARGS...]");
    read_stored();
    prctl(PR_SET_DUMPABLE, 0);  // no core file with the stored form in it
    G.sig_fd = signalfd(-1, &set, SFD_NONBLOCK | SFD_CLOEXEC);
    if (G.sig_fd < 0) die(2, "cannot watch for signals");
    open_display();
    grab_or_exit(G.root);
    make_windows();
    grab_or_exit(G.cover);
    char stage_id[32];
    snprintf(stage_id, sizeof stage_id, "0x%lx", G.stage);
    G.args = {argv[1], const_cast<char*>("-window-id"), stage_id};
    G.args.insert(G.args.end(), argv + 2, argv + argc);
    G.args.push_back(nullptr);
    start_show();
    run();
}
