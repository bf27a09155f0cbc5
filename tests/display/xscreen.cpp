// A small X client that looks at the screen from outside, for the display tests and the desktop
// benchmark. Every program is judged the same way: by what the server shows.
//   xscreen paint RRGGBB                 gives the root that colour (keep the server from resetting)
//   xscreen panel RRGGBB normal|dock H   maps a window of that colour over the top H rows, a dock
//                                        panel with a strut or a normal window, prints its id
//                                        and stays up
//   xscreen window RRGGBB WxH+X+Y [focus] maps a window of that colour there, prints its id, then
//                                        every key and button pressed in it ("key a", "button 1"),
//                                        and stays up; with focus, takes the keyboard once mapped
//   xscreen count RRGGBB [AREA]          prints how many pixels of the screen have that colour, in
//                                        AREA only if given: WxH+X+Y, or a window id (where it is)
//   xscreen shot FILE.png                saves the screen as a picture, to look at
//   xscreen lower ID                     puts the window ID below its siblings
//   xscreen showdesktop                  asks the window manager to show the desktop
//   xscreen cursor                       prints how many pixels of the pointer's image show
//   xscreen focus                        prints where keys go: none, pointer-root or a window
//   xscreen grab MS [keyboard]           holds the pointer (or the keyboard) for MS: windows mapped
//                                        meanwhile learn that the pointer is over them only when it
//                                        is let go
//   xscreen pester RRGGBB WxH+X+Y EVERY FOR [override]
//                                        maps a window of that colour there (override-redirect if
//                                        asked) and, every EVERY ms for FOR ms, maps it again and
//                                        raises it; 20 ms after each, looks whether any pixel of
//                                        it shows, and prints "shown N of M" at the end
//   xscreen measure [--run MS] [--cpu] [--settle MS] [--server PID] [--maps FILE] -- PROGRAM [ARGS...]
//       starts PROGRAM and prints cover_ms (until no pixel of the root's colour is left in five
//       rows across the screen), exit_ms (from a 'q' key to the end of the process), peak_kb (its
//       peak resident memory), cpu_per_s (with --cpu: its CPU seconds per wall second during the
//       run after covering, less the first --settle MS of it), server_cpu_per_s (with --server:
//       the same of the process PID, the X server, over the same span) and status (its exit code);
//       with --maps, copies its memory map into FILE before the key
//   xscreen painted [--stable MS] -- PROGRAM [ARGS...]
//       starts PROGRAM and prints painted_ms: from the start until a window of its own (by
//       _NET_WM_PID), mapped, first shows the pixels it then keeps for MS (300 by default), not
//       all of one colour; then ends it (SIGTERM) and prints status
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xfixes.h>
#include <X11/keysym.h>
#include <png.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

namespace {

[[noreturn]] void die(const std::string& what) {
    std::fprintf(stderr, "xscreen: %s\n", what.c_str());
    std::exit(2);
}

double nowMs() {
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

void sleepMs(double ms) {
    long long ns = static_cast<long long>(ms * 1e6);
    timespec ts{static_cast<time_t>(ns / 1000000000), static_cast<long>(ns % 1000000000)};
    nanosleep(&ts, nullptr);
}

struct Screen {
    Display* d;
    Window root;
    int w, h;
    Screen() {
        d = XOpenDisplay(nullptr);
        if (!d) die("cannot open the display");
        root = DefaultRootWindow(d);
        w = DisplayWidth(d, DefaultScreen(d));
        h = DisplayHeight(d, DefaultScreen(d));
    }
    ~Screen() { XCloseDisplay(d); }

    // A 24-bit colour as the server's pixel value.
    unsigned long pixel(const char* rrggbb) {
        XColor c;
        std::string name = std::string("#") + rrggbb;
        if (!XParseColor(d, DefaultColormap(d, DefaultScreen(d)), name.c_str(), &c) ||
            !XAllocColor(d, DefaultColormap(d, DefaultScreen(d)), &c))
            die("not a colour: " + name);
        return c.pixel;
    }

    // Pixels of the given colour in rows [top, bottom) of the screen, every `step`-th row, and in
    // columns [left, right) of them (the whole row by default).
    long count(unsigned long colour, int top, int bottom, int step, int left = 0, int right = -1) {
        if (right < 0) right = w;
        long n = 0;
        for (int y = top; y < bottom && left < right; y += step) {
            XImage* img = XGetImage(d, root, left, y, right - left, 1, AllPlanes, ZPixmap);
            if (!img) die("cannot read the screen");
            for (int x = 0; x < right - left; ++x) n += XGetPixel(img, x, 0) == colour;
            XDestroyImage(img);
        }
        return n;
    }
    // Five rows across the screen, top to bottom: quick enough to poll.
    long countSampled(unsigned long colour) {
        long n = 0;
        for (int i = 0; i <= 4; ++i) {
            int y = std::min(h - 1, i * h / 4);
            n += count(colour, y, y + 1, 1);
        }
        return n;
    }
};

int paint(const char* colour) {
    Screen s;
    XSetWindowBackground(s.d, s.root, s.pixel(colour));
    XClearWindow(s.d, s.root);
    XSync(s.d, False);
    return 0;
}

// A window of one colour, placed where asked even under a window manager, not yet mapped.
Window makeWindow(Screen& s, const char* colour, int x, int y, int w, int h) {
    XSetWindowAttributes a{};
    a.background_pixel = s.pixel(colour);
    Window win = XCreateWindow(s.d, s.root, x, y, w, h, 0, CopyFromParent, InputOutput, CopyFromParent,
                               CWBackPixel, &a);
    XSizeHints hints{};
    hints.flags = USPosition | USSize;
    hints.x = x;
    hints.y = y;
    hints.width = w;
    hints.height = h;
    XSetWMNormalHints(s.d, win, &hints);
    return win;
}

// Maps the window, waits until the server shows it and says so with its id. A window manager that
// is still starting can lose the request, so it is made again every second until it is granted.
void mapAndTell(Screen& s, Window w, long events) {
    XSelectInput(s.d, w, StructureNotifyMask | events);
    for (bool mapped = false; !mapped;) {
        XMapWindow(s.d, w);
        XFlush(s.d);
        pollfd fd{ConnectionNumber(s.d), POLLIN, 0};
        for (double asked = nowMs(); !mapped && nowMs() - asked < 1000;) {
            if (!XPending(s.d)) {
                poll(&fd, 1, 100);
                continue;
            }
            XEvent e;
            XNextEvent(s.d, &e);
            mapped = e.type == MapNotify;
        }
    }
    std::printf("mapped 0x%lx\n", w);
    std::fflush(stdout);
}

int panel(const char* colour, bool dock, int height) {
    Screen s;
    Window w = makeWindow(s, colour, 0, 0, s.w, height);
    if (dock) {
        Atom type = XInternAtom(s.d, "_NET_WM_WINDOW_TYPE_DOCK", False);
        XChangeProperty(s.d, w, XInternAtom(s.d, "_NET_WM_WINDOW_TYPE", False), XA_ATOM, 32, PropModeReplace,
                        reinterpret_cast<unsigned char*>(&type), 1);
        long strut[4] = {0, 0, height, 0};  // left, right, top, bottom
        XChangeProperty(s.d, w, XInternAtom(s.d, "_NET_WM_STRUT", False), XA_CARDINAL, 32, PropModeReplace,
                        reinterpret_cast<unsigned char*>(strut), 4);
    }
    mapAndTell(s, w, 0);
    for (XEvent e;;) XNextEvent(s.d, &e);  // up until killed
}

// A window that stands for another program's: it takes what is pressed in it (a second client
// may not select button presses there) and tells of it, so that a test sees where input went.
int window(const char* colour, const char* geometry, bool focus) {
    Screen s;
    int x = 0, y = 0;
    unsigned w = 0, h = 0;
    int got = XParseGeometry(geometry, &x, &y, &w, &h);
    if ((got & (WidthValue | HeightValue)) != (WidthValue | HeightValue) || !w || !h)
        die(std::string("not a geometry: ") + geometry);
    Window win = makeWindow(s, colour, x, y, static_cast<int>(w), static_cast<int>(h));
    mapAndTell(s, win, KeyPressMask | ButtonPressMask);
    if (focus) {
        XSetInputFocus(s.d, win, RevertToPointerRoot, CurrentTime);
        XSync(s.d, False);
    }
    for (XEvent e;;) {
        XNextEvent(s.d, &e);
        if (e.type == KeyPress) {
            const char* name = XKeysymToString(XLookupKeysym(&e.xkey, 0));
            std::printf("key %s\n", name ? name : "?");
        } else if (e.type == ButtonPress) {
            std::printf("button %u\n", e.xbutton.button);
        } else {
            continue;
        }
        std::fflush(stdout);
    }
}

int count(const char* colour, const char* area) {
    Screen s;
    int x = 0, y = 0;
    unsigned w = static_cast<unsigned>(s.w), h = static_cast<unsigned>(s.h);
    if (area && std::strchr(area, '+')) {
        XParseGeometry(area, &x, &y, &w, &h);
    } else if (area) {
        char* end;
        Window win = std::strtoul(area, &end, 0);
        XWindowAttributes a;
        Window child;
        if (*end || !XGetWindowAttributes(s.d, win, &a) ||
            !XTranslateCoordinates(s.d, win, s.root, 0, 0, &x, &y, &child))
            die(std::string("no such window: ") + area);
        w = static_cast<unsigned>(a.width);
        h = static_cast<unsigned>(a.height);
    }
    int left = std::max(x, 0), top = std::max(y, 0);
    int right = std::min(x + static_cast<int>(w), s.w), bottom = std::min(y + static_cast<int>(h), s.h);
    std::printf("%ld\n", top < bottom ? s.count(s.pixel(colour), top, bottom, 1, left, right) : 0L);
    return 0;
}

int shot(const char* path) {
    Screen s;
    XImage* img = XGetImage(s.d, s.root, 0, 0, s.w, s.h, AllPlanes, ZPixmap);
    if (!img) die("cannot read the screen");
    png_image out{};
    out.version = PNG_IMAGE_VERSION;
    out.width = static_cast<png_uint_32>(s.w);
    out.height = static_cast<png_uint_32>(s.h);
    out.format = PNG_FORMAT_RGB;
    std::string rgb;
    for (int y = 0; y < s.h; ++y)
        for (int x = 0; x < s.w; ++x) {
            unsigned long p = XGetPixel(img, x, y);
            rgb += {static_cast<char>(p >> 16), static_cast<char>(p >> 8), static_cast<char>(p)};
        }
    XDestroyImage(img);
    if (!png_image_write_to_file(&out, path, 0, rgb.data(), 0, nullptr)) die(std::string("cannot write ") + path);
    return 0;
}

int lower(const char* id) {
    Screen s;
    XLowerWindow(s.d, std::strtoul(id, nullptr, 0));
    XSync(s.d, False);
    return 0;
}

int showDesktop() {
    Screen s;
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = s.root;
    e.xclient.message_type = XInternAtom(s.d, "_NET_SHOWING_DESKTOP", False);
    e.xclient.format = 32;
    e.xclient.data.l[0] = 1;
    XSendEvent(s.d, s.root, False, SubstructureRedirectMask | SubstructureNotifyMask, &e);
    XSync(s.d, False);
    return 0;
}

int cursor() {
    Screen s;
    XFixesCursorImage* img = XFixesGetCursorImage(s.d);
    if (!img) die("cannot read the pointer's image");
    long shown = 0;
    for (int i = 0; i < img->width * img->height; ++i) shown += (img->pixels[i] >> 24) != 0;
    XFree(img);
    std::printf("%ld\n", shown);
    return 0;
}

int focus() {
    Screen s;
    Window w;
    int revert;
    XGetInputFocus(s.d, &w, &revert);
    if (w == None) std::printf("none\n");
    else if (w == PointerRoot) std::printf("pointer-root\n");
    else std::printf("0x%lx\n", w);
    return 0;
}

int grab(int ms, bool keyboard) {
    Screen s;
    if (keyboard ? XGrabKeyboard(s.d, s.root, False, GrabModeAsync, GrabModeAsync, CurrentTime) != GrabSuccess
                 : XGrabPointer(s.d, s.root, False, PointerMotionMask, GrabModeAsync, GrabModeAsync, None, None,
                                CurrentTime) != GrabSuccess)
        die(keyboard ? "cannot grab the keyboard" : "cannot grab the pointer");
    XSync(s.d, False);
    std::printf("grabbed\n");
    std::fflush(stdout);
    sleepMs(ms);
    if (keyboard) XUngrabKeyboard(s.d, CurrentTime);
    else XUngrabPointer(s.d, CurrentTime);
    XSync(s.d, False);
    return 0;
}

// A window that keeps coming up over the others: a notification, a tooltip, a program that raises
// itself. What shows of it 20 ms after each try (more than a frame) is what stayed above.
int pester(const char* colour, const char* geometry, int everyMs, int forMs, bool override) {
    Screen s;
    int x = 0, y = 0;
    unsigned w = 0, h = 0;
    if ((XParseGeometry(geometry, &x, &y, &w, &h) & (WidthValue | HeightValue)) != (WidthValue | HeightValue))
        die(std::string("not a geometry: ") + geometry);
    Window win = makeWindow(s, colour, x, y, static_cast<int>(w), static_cast<int>(h));
    if (override) {
        XSetWindowAttributes a{};
        a.override_redirect = True;
        XChangeWindowAttributes(s.d, win, CWOverrideRedirect, &a);
    }
    const unsigned long pixel = s.pixel(colour);
    int shown = 0, tries = 0;
    for (double start = nowMs(); nowMs() - start < forMs; ++tries) {
        XUnmapWindow(s.d, win);
        XMapRaised(s.d, win);
        XSync(s.d, False);
        sleepMs(20);
        shown += s.count(pixel, std::max(y, 0), std::min(y + static_cast<int>(h), s.h), 4, std::max(x, 0),
                         std::min(x + static_cast<int>(w), s.w)) > 0;
        sleepMs(std::max(everyMs - 20, 0));
    }
    std::printf("shown %d of %d\n", shown, tries);
    return 0;
}

// CPU seconds the process has used so far (user and system).
double cpuSeconds(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    size_t paren = all.rfind(')');
    if (paren == std::string::npos) return 0;
    // After the name come the state (field 3) and so on; user and system time are fields 14, 15.
    const char* p = all.c_str() + paren + 2;
    for (int field = 3; *p && field < 14; ++p)
        if (*p == ' ') ++field;
    unsigned long long utime = 0, stime = 0;
    std::sscanf(p, "%llu %llu", &utime, &stime);
    return static_cast<double>(utime + stime) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// Starts the program of a command line; dies where it cannot.
pid_t startProgram(char** command) {
    pid_t pid = fork();
    if (pid == 0) {
        execvp(command[0], command);
        _exit(127);
    }
    if (pid < 0) die("cannot start the program");
    return pid;
}

int measure(int argc, char** argv) {
    double runMs = 1000, settleMs = 0;
    bool cpu = false;
    pid_t server = 0;
    const char* maps = nullptr;
    int i = 0;
    for (; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--run") && i + 1 < argc) runMs = std::atof(argv[++i]);
        else if (!std::strcmp(argv[i], "--cpu")) cpu = true;
        else if (!std::strcmp(argv[i], "--settle") && i + 1 < argc) settleMs = std::atof(argv[++i]);
        else if (!std::strcmp(argv[i], "--server") && i + 1 < argc) server = std::atoi(argv[++i]);
        else if (!std::strcmp(argv[i], "--maps") && i + 1 < argc) maps = argv[++i];
        else if (!std::strcmp(argv[i], "--")) { ++i; break; }
        else die("measure [--run MS] [--cpu] [--settle MS] [--server PID] [--maps FILE] -- PROGRAM [ARGS...]");
    }
    if (i >= argc) die("no program to measure");

    Screen s;
    XImage* corner = XGetImage(s.d, s.root, 0, 0, 1, 1, AllPlanes, ZPixmap);
    if (!corner) die("cannot read the screen");
    unsigned long rootColour = XGetPixel(corner, 0, 0);
    XDestroyImage(corner);
    if (s.countSampled(rootColour) != 5L * s.w) die("the screen is not all the root's colour");

    double start = nowMs();
    pid_t pid = startProgram(argv + i);
    double covered = -1;
    while (nowMs() - start < 10000) {
        if (s.countSampled(rootColour) == 0) {
            covered = nowMs() - start;
            break;
        }
        int status;
        if (waitpid(pid, &status, WNOHANG) == pid) die("the program ended before it covered the screen");
    }
    if (covered < 0) {
        kill(pid, SIGKILL);
        die("the screen was not covered within 10 s");
    }

    sleepMs(std::min(settleMs, runMs));
    double cpuStart = cpu ? cpuSeconds(pid) : 0, serverStart = server ? cpuSeconds(server) : 0, wallStart = nowMs();
    sleepMs(runMs - std::min(settleMs, runMs));
    double wallSeconds = (nowMs() - wallStart) / 1000;
    double cpuPerSecond = cpu ? (cpuSeconds(pid) - cpuStart) / wallSeconds : 0;
    double serverPerSecond = server ? (cpuSeconds(server) - serverStart) / wallSeconds : 0;
    if (maps) {
        std::ifstream in("/proc/" + std::to_string(pid) + "/maps");
        std::ofstream out(maps);
        if (!(out << in.rdbuf())) die(std::string("cannot write ") + maps);
    }

    // 'q' ends the saver (any key does) and a screen hack in a window of its own alike.
    KeyCode q = XKeysymToKeycode(s.d, XK_q);
    XTestFakeKeyEvent(s.d, q, True, 0);
    XTestFakeKeyEvent(s.d, q, False, 0);
    XFlush(s.d);
    double keyed = nowMs();
    int status = 0;
    rusage ru{};
    while (wait4(pid, &status, WNOHANG, &ru) != pid) {
        if (nowMs() - keyed > 5000) {
            kill(pid, SIGKILL);
            die("a key did not end the program within 5 s");
        }
        sleepMs(0.1);
    }
    double exited = nowMs() - keyed;

    std::printf("cover_ms=%.1f exit_ms=%.1f peak_kb=%ld", covered, exited, ru.ru_maxrss);
    if (cpu) std::printf(" cpu_per_s=%.3f", cpuPerSecond);
    if (server) std::printf(" server_cpu_per_s=%.3f", serverPerSecond);
    std::printf(" status=%d\n", WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status));
    return 0;
}

// The viewable window, a top-level or a window manager's frame's child, that the process says is
// its own; None while there is none.
Window windowOf(Screen& s, pid_t pid) {
    Atom pidAtom = XInternAtom(s.d, "_NET_WM_PID", False);
    auto owned = [&](Window w) {
        Atom type;
        int format;
        unsigned long n, after;
        unsigned char* data = nullptr;
        bool mine = XGetWindowProperty(s.d, w, pidAtom, 0, 1, False, XA_CARDINAL, &type, &format, &n, &after,
                                       &data) == Success &&
                    data && n == 1 && static_cast<pid_t>(*reinterpret_cast<unsigned long*>(data)) == pid;
        if (data) XFree(data);
        XWindowAttributes a;
        return mine && XGetWindowAttributes(s.d, w, &a) && a.map_state == IsViewable;
    };
    Window found = None, rootReturn, parent, *tops = nullptr;
    unsigned nTops = 0;
    if (!XQueryTree(s.d, s.root, &rootReturn, &parent, &tops, &nTops)) return None;
    for (unsigned t = 0; t < nTops && found == None; ++t) {
        if (owned(tops[t])) {
            found = tops[t];
            break;
        }
        Window* kids = nullptr;
        unsigned nKids = 0;
        if (!XQueryTree(s.d, tops[t], &rootReturn, &parent, &kids, &nKids)) continue;
        for (unsigned k = 0; k < nKids && found == None; ++k)
            if (owned(kids[k])) found = kids[k];
        if (kids) XFree(kids);
    }
    if (tops) XFree(tops);
    return found;
}

// What the window shows, as the server's bytes with its size in front; empty while it cannot be read.
std::string contents(Screen& s, Window w) {
    XWindowAttributes a;
    if (!XGetWindowAttributes(s.d, w, &a) || a.map_state != IsViewable) return {};
    XImage* img = XGetImage(s.d, w, 0, 0, a.width, a.height, AllPlanes, ZPixmap);
    if (!img) return {};
    std::string bytes = std::to_string(a.width) + "x" + std::to_string(a.height) + ":";
    bytes.append(img->data, static_cast<size_t>(img->bytes_per_line) * img->height);
    bool oneColour = true;
    unsigned long first = XGetPixel(img, 0, 0);
    for (int y = 0; y < img->height && oneColour; ++y)
        for (int x = 0; x < img->width && oneColour; ++x) oneColour = XGetPixel(img, x, y) == first;
    XDestroyImage(img);
    return oneColour ? std::string() : bytes;
}

int painted(int argc, char** argv) {
    double stableMs = 300;
    int i = 0;
    for (; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--stable") && i + 1 < argc) stableMs = std::atof(argv[++i]);
        else if (!std::strcmp(argv[i], "--")) { ++i; break; }
        else die("painted [--stable MS] -- PROGRAM [ARGS...]");
    }
    if (i >= argc) die("no program to measure");

    Screen s;
    // The window may go or change between looking for it and reading it: that only means "not yet".
    XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
    double start = nowMs();
    pid_t pid = startProgram(argv + i);
    Window win = None;
    std::string last;
    double lastSince = -1, painted = -1;
    for (int status; nowMs() - start < 10000; sleepMs(1)) {
        if (waitpid(pid, &status, WNOHANG) == pid) die("the program ended before its window was painted");
        if (win == None) win = windowOf(s, pid);
        if (win == None) continue;
        std::string now = contents(s, win);
        double at = nowMs() - start;
        if (now != last) {
            last = now;
            lastSince = at;
        } else if (!last.empty() && at - lastSince >= stableMs) {
            painted = lastSince;
            break;
        }
    }
    if (painted < 0) {
        kill(pid, SIGKILL);
        die("no window of the program was painted within 10 s");
    }

    kill(pid, SIGTERM);
    int status = 0;
    for (double asked = nowMs(); waitpid(pid, &status, WNOHANG) != pid; sleepMs(1))
        if (nowMs() - asked > 5000) {
            kill(pid, SIGKILL);
            die("the program did not end within 5 s of SIGTERM");
        }
    std::printf("painted_ms=%.1f status=%d\n", painted,
                WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status));
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    std::string verb = argc > 1 ? argv[1] : "";
    if (verb == "paint" && argc == 3) return paint(argv[2]);
    if (verb == "panel" && argc == 5) return panel(argv[2], !std::strcmp(argv[3], "dock"), std::atoi(argv[4]));
    if (verb == "window" && (argc == 4 || (argc == 5 && !std::strcmp(argv[4], "focus"))))
        return window(argv[2], argv[3], argc == 5);
    if (verb == "count" && (argc == 3 || argc == 4)) return count(argv[2], argc == 4 ? argv[3] : nullptr);
    if (verb == "cursor" && argc == 2) return cursor();
    if (verb == "focus" && argc == 2) return focus();
    if (verb == "grab" && (argc == 3 || (argc == 4 && !std::strcmp(argv[3], "keyboard"))))
        return grab(std::atoi(argv[2]), argc == 4);
    if (verb == "measure") return measure(argc - 2, argv + 2);
    if (verb == "painted") return painted(argc - 2, argv + 2);
    if (verb == "shot" && argc == 3) return shot(argv[2]);
    if (verb == "lower" && argc == 3) return lower(argv[2]);
    if (verb == "showdesktop" && argc == 2) return showDesktop();
    if (verb == "pester" && (argc == 6 || (argc == 7 && !std::strcmp(argv[6], "override"))))
        return pester(argv[2], argv[3], std::atoi(argv[4]), std::atoi(argv[5]), argc == 7);
    die("usage: xscreen paint RRGGBB | panel RRGGBB normal|dock H | window RRGGBB WxH+X+Y [focus] |"
        " count RRGGBB [AREA] | cursor | focus | grab MS [keyboard] | measure ... | painted ...");
}
