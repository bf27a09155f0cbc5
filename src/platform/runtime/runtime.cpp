// Process start: platform options and variables, the clock, the instance lock, the call of the
// program's WinMain, and the opening of the display when something first needs it.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "guard/protocol.h"
#include "platform/core/handles.h"
#include "platform/core/start.h"
#include "platform/display/display.h"
#include "platform/display/headless/record.h"
#include "platform/display/headless/script.h"
#include "platform/kernel/clock.h"
#include "platform/kernel/kernel.h"
#include "platform/runtime/runtime.h"
#include "platform/user/ending.h"
#include "platform/user/user.h"
#include "platform/win/kernel.h"
#include "platform/win/zephyr.h"

#ifndef ZEPHYR_VERSION
#define ZEPHYR_VERSION "0"
#endif

namespace platform {

namespace {

struct Options {
    std::string display;
    std::string clock;
    std::string script;
    std::string seed;
    std::string trace;
    std::string record, seconds, size;
    bool root = false;
    std::string windowId;
};
Options options;
std::vector<std::string> arguments;  // as given, for the show that the guard runs again
int instanceFd = -1;                 // this copy's instance lock, held for the process's life
std::string displayKind;  // settled at start; the display opens at its first use
std::string scriptPath;
bool seedFixed = false;
ScreenOptions screen;
WORD fixedSeed = 0;

HINSTANCE instanceHandle(int n) {
    return reinterpret_cast<HINSTANCE>((static_cast<uintptr_t>(ZK_INSTANCE) << 28) | (1u << 20) | n);
}

std::string env(const char* name) {
    const char* v = std::getenv(name);
    return v ? v : "";
}

// A folder for the instance locks that only we can use: ours, a real folder, closed to others.
bool privateFolder(const std::string& dir) {
    mkdir(dir.c_str(), 0700);
    struct stat st;
    return lstat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == geteuid() && !(st.st_mode & 077);
}

// The name of the screen a saver of the sdl display covers, for its lock file: the X server's
// number (":0", ":0.0" and "unix:0" are one screen), with the host when it is another machine's;
// else the Wayland socket's path. DISPLAY comes first, as SDL takes it: where both are set, both
// name the one desktop.
std::string screenName() {
    auto safe = [](const std::string& text) {
        std::string out;
        for (unsigned char c : text) {
            if (std::isalnum(c) || c == '.' || c == '_' || c == '-') {
                out += static_cast<char>(c);
            } else {
                char hex[4];
                std::snprintf(hex, sizeof hex, "%%%02X", c);
                out += hex;
            }
        }
        return out;
    };
    std::string x = env("DISPLAY");
    if (x.empty()) {
        std::string socket = env("WAYLAND_DISPLAY");
        if (!socket.starts_with('/')) socket = env("XDG_RUNTIME_DIR") + "/" + socket;
        return "wayland-" + safe(socket);
    }
    // [protocol/][host]:number[.screen]
    const size_t colon = x.rfind(':');
    const size_t slash = colon == std::string::npos ? colon : x.rfind('/', colon);
    const size_t from = slash == std::string::npos ? 0 : slash + 1;
    std::string host = colon == std::string::npos ? "" : x.substr(from, colon - from);
    std::string number = colon == std::string::npos ? "" : x.substr(colon + 1, x.find('.', colon) - colon - 1);
    bool numbered = !number.empty() && number.size() < 10 &&
                    std::all_of(number.begin(), number.end(), [](unsigned char c) { return std::isdigit(c); });
    if (!numbered) return "x11-" + safe(x);  // no name of a screen: as given
    number = std::to_string(std::stoul(number));
    if (host.empty() || host == "unix" || host == "localhost") return "x11-" + number;
    return "x11-" + safe(host) + "-" + number;
}

// The lock file of a screen, in the runtime folder's lock folder, else in one in the temporary
// folder, which always exists, so that a missing or broken runtime folder does not let a second
// saver run.
int openScreenLock(const std::string& name) {
    std::string runtime = env("XDG_RUNTIME_DIR"), tmp = env("TMPDIR");
    std::vector<std::string> folders;
    if (runtime.starts_with('/')) folders.push_back(runtime + "/zephyr");
    folders.push_back((tmp.starts_with('/') ? tmp : "/tmp") + "/zephyr-" + std::to_string(geteuid()));
    for (const std::string& d : folders) {
        if (!privateFolder(d)) continue;
        int fd = open((d + "/screen-" + name).c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd >= 0) return fd;
    }
    return -1;  // none of ours to be had: the rule lapses rather than trust one others could fake
}

// A saver holds the lock of its screen's file; a crashed copy's lock goes with it. Returns whether
// another saver holds it; else this copy keeps it for the process's life.
bool anotherSaverRuns() {
    int fd = openScreenLock(screenName());
    if (fd < 0) return false;
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        bool held = errno == EWOULDBLOCK;
        close(fd);
        return held;
    }
    instanceFd = fd;
    return false;
}

// The program's mode switches, as it compares the first word of its command line.
bool isSaverSwitch(const std::string& w) {
    return !lstrcmpi(w.c_str(), "/s") || !lstrcmpi(w.c_str(), "-s") || !lstrcmpi(w.c_str(), "s");
}
bool isSetupSwitch(const std::string& w) {
    return !lstrcmpi(w.c_str(), "/c") || !lstrcmpi(w.c_str(), "-c") || !lstrcmpi(w.c_str(), "c");
}

// An argument as a word of the command line: quoted where it holds a space or a quote.
std::string quoted(const std::string& a) {
    if (a.find_first_of(" \t\"") == std::string::npos && !a.empty()) return a;
    std::string q = "\"";
    for (char c : a) {
        if (c == '"' || c == '\\') q += '\\';
        q += c;
    }
    return q + "\"";
}

bool parseWindowId(const std::string& text, unsigned long& id) {
    bool hex = text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
    const std::string digits = hex ? text.substr(2) : text;
    if (digits.empty() || digits.size() > (hex ? 8u : 10u)) return false;
    for (char c : digits)
        if (!(c >= '0' && c <= '9') && !(hex && std::isxdigit(static_cast<unsigned char>(c)))) return false;
    id = std::stoul(digits, nullptr, hex ? 16 : 10);
    return id != 0 && id <= 0xFFFFFFFFul;
}

const char kUsage[] =
    "Usage: zephyr [PLATFORM OPTIONS] [/s | /c]\n"
    "  /s, -s, s    run the screen saver\n"
    "  /c, -c, c    open the setup dialog (also any other command line)\n"
    "Platform options (each also read from the variable in brackets):\n"
    "  --display=x11|sdl|headless:WxHxBPP        where to show (ZEPHYR_DISPLAY); BPP 4, 8 or 32\n"
    "  --clock=real|virtual                      which clock to run on (ZEPHYR_CLOCK)\n"
    "  --script=FILE                             headless input script (ZEPHYR_SCRIPT)\n"
    "  --config-dir=DIR                          folder of control.ini (ZEPHYR_CONFIG_DIR)\n"
    "  --seed=N                                  seed the show's chance with N, 0 to 65535 (ZEPHYR_SEED)\n"
    "  --trace=FILE                              write the show's choices as JSON lines (ZEPHYR_TRACE)\n"
    "  --record=FILE.gif --seconds=N [--size=WIDTHxHEIGHT]\n"
    "                                            play the saver off-screen on the virtual clock for N\n"
    "                                            seconds into an animated GIF (default size 640x480)\n"
    "  -root                                     as a hack of xscreensaver: play the saver in the window\n"
    "                                            XSCREENSAVER_WINDOW names, else on the root window\n"
    "  -window-id ID                             play the saver in the X window ID (decimal or 0x hex)\n"
    "  ZEPHYR_SCALE=auto|1|2|3|4                 screen pixels per pixel of the show and the dialogs;\n"
    "                                            auto keeps the height at 720 or more\n"
    "  --help, --version\n"
    "Exit status: 0 the saver ended; 1 the setup dialog was closed, or the run failed midway (a\n"
    "  recording not written, the screen not locked, the display gone); 2 a bad option or value, or\n"
    "  a file an option names that cannot be read or written, before anything runs; 3 nothing is\n"
    "  left to wait for on the virtual clock (zephyr(1) tells each)\n";

void start() {
    displayKind = !options.display.empty() ? options.display : env("ZEPHYR_DISPLAY");
    std::string clockKind = !options.clock.empty() ? options.clock : env("ZEPHYR_CLOCK");
    scriptPath = !options.script.empty() ? options.script : env("ZEPHYR_SCRIPT");
    std::string seed = !options.seed.empty() ? options.seed : env("ZEPHYR_SEED");
    std::string trace = !options.trace.empty() ? options.trace : env("ZEPHYR_TRACE");
    std::string rest = env("ZEPHYR_REST");
    if (!rest.empty() && rest != "on" && rest != "off")
        startFailed("ZEPHYR_REST must be on or off, not \"" + rest + "\"");
    setPollsRest(rest != "off");
    if (!options.record.empty() || !options.seconds.empty() || !options.size.empty())
        if (std::string error;
            !planRecording(options.record, options.seconds, options.size, displayKind, clockKind, error))
            startFailed(error);
    if (clockKind.empty()) clockKind = "real";
    if (clockKind != "real" && clockKind != "virtual")
        startFailed("ZEPHYR_CLOCK must be real or virtual, not \"" + clockKind + "\"");
    // Every value is judged before the display's presence, so that a mistake is named as such.
    if (!seed.empty()) {
        char* end = nullptr;
        unsigned long n = std::strtoul(seed.c_str(), &end, 10);
        if (seed[0] < '0' || seed[0] > '9' || *end || n > 0xFFFF)
            startFailed("ZEPHYR_SEED must be a number from 0 to 65535, not \"" + seed + "\"");
        seedFixed = true;
        fixedSeed = static_cast<WORD>(n);
    }
    std::string scale = env("ZEPHYR_SCALE");
    if (scale.size() == 1 && scale[0] >= '1' && scale[0] <= '4') screen.scale = scale[0] - '0';
    else if (!scale.empty() && scale != "auto")
        startFailed("ZEPHYR_SCALE must be auto, 1, 2, 3 or 4, not \"" + scale + "\"");
    std::string host = !options.windowId.empty() ? options.windowId : options.root ? env("XSCREENSAVER_WINDOW") : "";
    if (!host.empty() && !parseWindowId(host, screen.hostWindow))
        startFailed("an X window id is a decimal or 0x hexadecimal number, not \"" + host + "\"");
    std::string error;
    // Read whole now, so that a script that cannot be read or parsed fails before the program runs.
    if (std::vector<ScriptInput> input; !scriptPath.empty() && !readScript(scriptPath, input, error))
        startFailed(error);
    if (displayKind.empty()) {
        if (env("DISPLAY").empty() && env("WAYLAND_DISPLAY").empty())
            startFailed(
                "no display: DISPLAY and WAYLAND_DISPLAY are unset (ZEPHYR_DISPLAY=headless:1280x720x32 runs "
                "off-screen)");
        // Xlib where there is an X server, SDL for Wayland alone.
        displayKind = env("DISPLAY").empty() ? "sdl" : "x11";
    }
    // Judged now, so that a bad kind fails before the program runs; the display opens at its first use.
    if (!validDisplayKind(displayKind, scriptPath, error)) startFailed(error);
    if (options.root || !host.empty()) {
        if (!realScreen(displayKind))
            startFailed("-root and -window-id play in an X window: they need the x11 display");
        screen.hosted = true;
    }
    // Run by the guard of a locked screen, in its window: our input comes from it.
    if (env(guard::kShowVariable) == "1") {
        unsetenv(guard::kShowVariable);
        struct stat st;
        if (!screen.hosted || screen.hostWindow == 0 || fstat(guard::kHandoverFd, &st) != 0 || !S_ISSOCK(st.st_mode))
            startFailed("the lock's guard runs the show in its window, with its socket open");
        screen.guardFd = guard::kHandoverFd;
    }
    settleDisplay(displayKind, scriptPath, screen);
    clock().start(clockKind == "virtual");
    if (!trace.empty() && !openTrace(trace, error)) startFailed(error);
    if (recording() && !startRecording(error)) startFailed(error);
}

const bool startGiven = (setStart(start), true);

}  // namespace

bool guardWanted() {
    ensureStarted();
    if (!realScreen(displayKind) || screen.hosted || env("DISPLAY").empty()) return false;
    std::string driver = env("SDL_VIDEODRIVER");
    return displayKind == "x11" || driver.empty() || driver == "x11";
}

int instanceLock() { return instanceFd; }
const std::vector<std::string>& commandArguments() { return arguments; }

}  // namespace platform

HINSTANCE GetModuleInstance(void) { return platform::instanceHandle(1); }

BOOL ZephyrFixedSeed(WORD* seed) {
    platform::ensureStarted();
    if (!platform::seedFixed || !seed) return FALSE;
    *seed = platform::fixedSeed;
    return TRUE;
}

FARPROC GetProcAddress(HMODULE, LPCSTR) { return nullptr; }  // no extension modules on this host

int RunWinMain(int argc, char** argv, WINMAINPROC winMain) {
    platform::arguments.assign(argv + 1, argv + argc);
    std::vector<std::string> rest;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        auto value = [&](const char* name, std::string& out) {
            std::string prefix = std::string(name) + "=";
            if (a.rfind(prefix, 0) == 0) {
                out = a.substr(prefix.size());
                return true;
            }
            if (a == name) {
                if (i + 1 >= argc) platform::startFailed(std::string(name) + " needs a value");
                out = argv[++i];
                return true;
            }
            return false;
        };
        std::string configDir;
        if (a == "--help") {
            std::fputs(platform::kUsage, stdout);
            return 0;
        }
        if (a == "--version") {
            std::printf("zephyr %s\n", ZEPHYR_VERSION);
            return 0;
        }
        if (value("--display", platform::options.display) || value("--clock", platform::options.clock) ||
            value("--script", platform::options.script) || value("--seed", platform::options.seed) ||
            value("--trace", platform::options.trace) || value("--record", platform::options.record) ||
            value("--seconds", platform::options.seconds) || value("--size", platform::options.size))
            continue;
        // xscreensaver passes these with one dash or, since its sixth version, two.
        if (a == "-root" || a == "--root") {
            platform::options.root = true;
            continue;
        }
        if (value("-window-id", platform::options.windowId) || value("--window-id", platform::options.windowId))
            continue;
        if (value("--config-dir", configDir)) {
            setenv("ZEPHYR_CONFIG_DIR", configDir.c_str(), 1);
            continue;
        }
        // The modes' switches never begin so: a mistyped option must not open the setup dialog.
        if (a.starts_with("--"))
            platform::startFailed("no option " + a.substr(0, a.find('=')) + "; zephyr --help lists them");
        rest.push_back(a);
    }
    std::string cmdLine;
    for (const std::string& r : rest) cmdLine += (cmdLine.empty() ? "" : " ") + platform::quoted(r);
    if (!platform::options.record.empty()) {
        if (!cmdLine.empty()) platform::startFailed("--record plays the saver itself; leave out \"" + cmdLine + "\"");
        cmdLine = "/s";
    }
    platform::ensureStarted();  // bad options fail here, before the program runs
    // A hack plays the saver, with the show's options that follow; xscreensaver runs one in each
    // monitor's window at once.
    const bool hosted = platform::screen.hosted;
    const std::string first = cmdLine.substr(0, cmdLine.find(' '));
    if (hosted && !platform::isSaverSwitch(first) && !platform::isSetupSwitch(first))
        cmdLine = cmdLine.empty() ? "/s" : "/s " + cmdLine;
    // The other copy that counts is a saver on the same screen, and only a saver yields to it: a
    // setup dialog, a headless run and a hack (in each of xscreensaver's windows) neither yield
    // nor hold a saver off. Before anything can open the display, so that a second saver shows
    // nothing at all.
    const bool saver = platform::isSaverSwitch(cmdLine.substr(0, cmdLine.find(' ')));
    const bool onScreen = platform::realScreen(platform::displayKind) && !hosted;
    HINSTANCE prev = saver && onScreen && platform::anotherSaverRuns() ? platform::instanceHandle(2) : nullptr;
    int code = winMain(GetModuleInstance(), prev, cmdLine.data(), 1);
    // Ending on a signal is a clean end, whatever the mode would have answered.
    if (platform::closeEndedSession()) code = 0;
    if (!platform::env("ZEPHYR_CHECK_LEAKS").empty()) {
        static const char* names[ZK_COUNT] = {"", "windows", "device contexts", "bitmaps", "brushes", "fonts",
                                              "palettes", "resources", "", "timers", "procedure instances"};
        for (int k = 1; k < ZK_COUNT; ++k)
            if (k != ZK_INSTANCE && platform::liveCount(k) > 0)
                std::fprintf(stderr, "zephyr: %d %s left at exit\n", platform::liveCount(k), names[k]);
    }
    if (std::string error; platform::recording() && !platform::finishRecording(error)) {
        std::fprintf(stderr, "zephyr: %s\n", error.c_str());
        code = 1;
    }
    platform::closeDisplay();
    return code;
}
