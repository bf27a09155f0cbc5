// Fuzz target for the dialog manager: keyboard and mouse input as a user gives it, over the setup
// dialog, the password prompt and Change Password, on the off-screen display and the virtual
// clock, with "control.ini" in a folder of its own. Whatever the input, the dialog ends once it
// is over and Escape is pressed, and every object it made is gone.
//
// Input: one byte for the dialog and where it starts, then actions, one input every 20 ms:
//   byte 0: bits 0-1 the dialog (setup, prompt, Change Password, setup), bit 2 a password is
//           stored, bit 3 protection is on, bits 4-5 the display (32, 8, 4, 32 bits a pixel),
//           bit 6 the speeds come from bytes 1 and 2 (any number, in range or not)
//   then per action a byte whose low 3 bits choose it and high 5 bits (A) qualify it:
//     0 a key of kKeys[A]      1 Alt+letter A        2 type the character of the next byte
//     3 click with button A%3 at the next two bytes (a place over the active window and around it)
//     4 press button A%3 at the next two bytes      5 release button A%3
//     6 move to the next two bytes                  7 let A * 40 ms pass
#include <stdlib.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "resources/ids.h"
#include "settings/settings.h"
#include "shell/password.h"
#include "shell/skeleton.h"
#include "shell/state.h"

namespace {

[[noreturn]] void fail(const std::string& what) {
    std::fprintf(stderr, "dialog_fuzz: %s\n", what.c_str());
    std::abort();
}

void inject(const std::string& line) {
    if (!ZephyrInject(line.c_str())) fail("the script refuses \"" + line + "\"");
}

// Keys as the script names them; system commands among them.
const char* const kKeys[32] = {
    "Tab", "shift+Tab", "Return", "Escape", "Space", "Left", "Right", "Up",
    "Down", "Home", "End", "shift+Left", "shift+Right", "shift+Home", "shift+End", "Backspace",
    "Delete", "PageUp", "PageDown", "F1", "alt+F4", "alt+Space", "alt+Tab", "ctrl+Escape",
    "alt+Escape", "Insert", "ctrl+Left", "shift+Delete", "alt+Return", "Left Alt", "F10", "shift+Insert",
};
const char* const kButtons[] = {"left", "right", "middle"};

// The input being given, one action a tick.
struct Run {
    const uint8_t* data = nullptr;
    size_t size = 0, at = 0;
    int waitTicks = 0;
    int escapes = 0;
    DWORD inputEnded = 0;
} run;

// Escapes after the input before a dialog counts as stuck: each closes one box, and no more than
// three are ever open; but the box of a wrong password takes none for up to 30 s.
constexpr int kMaxEscapes = 12;
constexpr DWORD kLongestWrongWait = 30000;

uint8_t next() { return run.at < run.size ? run.data[run.at++] : 0; }

// A place over the active window, or up to 16 pixels around it.
void moveToNextPlace() {
    RECT r{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    if (HWND active = GetActiveWindow()) GetWindowRect(active, &r);
    int x = r.left - 16 + next() * (r.right - r.left + 32) / 255;
    int y = r.top - 16 + next() * (r.bottom - r.top + 32) / 255;
    inject("moveto " + std::to_string(x) + " " + std::to_string(y));
}

void act() {
    uint8_t b = next();
    int a = b >> 3;
    switch (b & 7) {
        case 0: inject(std::string("key ") + kKeys[a]); break;
        case 1: inject(std::string("key alt+") + char('a' + a % 26)); break;
        case 2: inject(std::string("type ") + char(' ' + next() % 95)); break;
        case 3: moveToNextPlace(); inject(std::string("click ") + kButtons[a % 3]); break;
        case 4: moveToNextPlace(); inject(std::string("press ") + kButtons[a % 3]); break;
        case 5: inject(std::string("release ") + kButtons[a % 3]); break;
        case 6: moveToNextPlace(); break;
        case 7: run.waitTicks = a * 2; break;
    }
}

void CALLBACK tick(HWND, UINT, UINT, DWORD) {
    if (run.waitTicks > 0) {
        --run.waitTicks;
    } else if (run.at < run.size) {
        act();
    } else {
        if (!run.escapes++) run.inputEnded = GetTickCount();
        if (run.escapes > kMaxEscapes && GetTickCount() - run.inputEnded > kLongestWrongWait + 1000)
            fail("the dialog is still open long after its input");
        inject("key Escape");
    }
}

std::string configDir;
char szStoredScramble[21] = "ZEPHYR";

void removeConfigDir() { std::filesystem::remove_all(configDir); }

// "control.ini" as the dialog finds it.
void writeSettings(uint8_t start, int speed, int effectsSpeed) {
    std::ofstream f(configDir + "/control.ini", std::ios::trunc);
    f << "[" << szAppName << "]\n" << szIsPassword << "=" << ((start & 8) ? 1 : 0) << "\n";
    if (start & 64) f << "Speed=" << speed << "\nEffects Speed=" << effectsSpeed << "\n";
    if (start & 4) f << "[" << szScreenSaver << "]\n" << szPassword << "=" << szStoredScramble << "\n";
    if (!f) fail("cannot write control.ini");
}

void liveObjects(int (&counts)[ZK_COUNT]) {
    for (int k = 1; k < ZK_COUNT; ++k) counts[k] = ZephyrLiveObjects(k);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    setenv("ZEPHYR_DISPLAY", "headless:640x480x32", 1);
    setenv("ZEPHYR_CLOCK", "virtual", 1);
    const char* tmp = getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/zephyr-dialog-fuzz-XXXXXX";
    if (!mkdtemp(pattern.data())) fail("cannot make a folder for control.ini");
    configDir = pattern;
    atexit(removeConfigDir);
    setenv("ZEPHYR_CONFIG_DIR", configDir.c_str(), 1);
    // As start-up does: the instance, the strings and the F1 hook of dialogs.
    hMainInstance = GetModuleInstance();
    LoadString(hMainInstance, IDS_APPNAME, szAppName, sizeof(szAppName));
    MyHelpMessage = RegisterWindowMessage(szAppName);
    fpMessageFilter = reinterpret_cast<HOOKPROC>(
        MakeProcInstance(reinterpret_cast<FARPROC>(HelpMessageFilterHookFunction), hMainInstance));
    fnNextMsgFilterHookFunc = SetWindowsHook(WH_MSGFILTER, fpMessageFilter);
    GetIniEntries();
    // The older stored form: a prompt checks it at once, where a hash takes its time.
    ConvertString(szStoredScramble);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const uint8_t start = data[0];
    static const char* const kDisplays[] = {"headless:640x480x32", "headless:640x480x8", "headless:640x480x4",
                                            "headless:640x480x32"};
    if (!ZephyrSetDisplay(kDisplays[(start >> 4) & 3])) fail("cannot change the display between dialogs");
    size_t at = 1;
    int speed = 0, effectsSpeed = 0;
    if (start & 64) {
        speed = size > 1 ? static_cast<int8_t>(data[1]) : 0;
        effectsSpeed = size > 2 ? static_cast<int8_t>(data[2]) : 0;
        at = 3;
    }
    writeSettings(start, speed, effectsSpeed);
    GetIniEntries();

    int before[ZK_COUNT], after[ZK_COUNT];
    liveObjects(before);
    run = Run{data, size, std::min(at, size)};
    inject("moveto 0 0");
    UINT timer = SetTimer(nullptr, 0, 20, reinterpret_cast<FARPROC>(tick));
    if (!timer) fail("no timer");
    int result = 0;
    switch (start & 3) {
        case 1: result = RunDialog(nullptr, MAKEINTRESOURCE(DLG_GETPASSWORD), DlgGetPassword); break;
        case 2: result = RunDialog(nullptr, MAKEINTRESOURCE(DLG_CHANGEPASSWORD), DlgChangePassword); break;
        default: result = DoConfigureDialog(hMainInstance, FALSE); break;
    }
    KillTimer(nullptr, timer);
    if (result != TRUE && result != FALSE) fail("the dialog ended with " + std::to_string(result));
    // Buttons still held are let go over nothing, and what is left in the queue is read.
    for (const char* button : kButtons) inject(std::string("release ") + button);
    MSG msg;
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&msg);
    if (GetActiveWindow() || GetFocus() || GetCapture()) fail("a window still has the activation, focus or capture");
    liveObjects(after);
    for (int k = 1; k < ZK_COUNT; ++k)
        if (after[k] != before[k])
            fail("objects of kind " + std::to_string(k) + ": " + std::to_string(before[k]) + " before, " +
                 std::to_string(after[k]) + " after");
    return 0;
}
