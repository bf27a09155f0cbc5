// The show in the test's own process: the opening, the crossing's bounces and ends, the quilt's
// rows, long runs and pictures that fail to load. Each case runs in a child process.
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "director/director.h"
#include "director/saver.h"
#include "shell/password.h"
#include "support/saver.h"

namespace {

// Dispatches messages until `ticks` timer ticks of the saver window have run, or the loop ends.
void runTicks(HWND h, int ticks) {
    MSG m;
    while (ticks > 0 && GetMessage(&m, nullptr, 0, 0)) {
        if (m.message == WM_TIMER && m.hwnd == h) --ticks;
        TranslateMessage(&m);
        DispatchMessage(&m);
    }
}

// Dispatches messages until the virtual clock reaches `until`.
void runUntil(DWORD until) {
    MSG m;
    while (GetTickCount() < until && GetMessage(&m, nullptr, 0, 0)) {
        TranslateMessage(&m);
        DispatchMessage(&m);
    }
}

struct Blit {
    DWORD t;
    HDC dest;
    int x, y, cx, cy;
};
std::vector<Blit> blits;
void recordBlit(HDC dest, int x, int y, int cx, int cy, HDC, int, int, int, int, DWORD) {
    blits.push_back({GetTickCount(), dest, x, y, cx, cy});
}

// The copies made to one context.
std::vector<Blit> blitsTo(HDC dest) {
    std::vector<Blit> out;
    for (const Blit& b : blits)
        if (b.dest == dest) out.push_back(b);
    return out;
}

std::vector<int> liveCounts() {
    std::vector<int> counts;
    for (int k = ZK_WINDOW; k < ZK_COUNT; ++k) counts.push_back(ZephyrLiveObjects(k));
    return counts;
}

}  // namespace

TEST(Show, TheFirstTickPlaysTheOpeningAndTheSecondIsFree) {
    inChild([] {
        HWND h = startSaver("Pause=4\nEffects Speed=3");
        ZephyrObserveBlits(recordBlit);
        runTicks(h, 1);
        ZephyrObserveBlits(nullptr);
        CHECK(!blits.empty());
        // The flow of picture 1 in slats 2 wide, picture 2 slid in at the centre, the pause of
        // 4 + 3 seconds, then the whole-screen clear.
        const Blit& first = blits.front();
        CHECK((first.cx == 2 && first.cy == 94) || (first.cx == 120 && first.cy == 2));
        CHECK(first.x == 260 - 4 * 120 && first.y == 193 - 4 * 94);  // the grid of the centred tile
        auto paused = [](const Blit& a, const Blit& b) { return b.t - a.t >= 7000; };
        auto gap = std::adjacent_find(blits.begin(), blits.end(), paused);
        CHECK(gap != blits.end());
        // The slide's last step waits its 10 ms (to the first reading past them), then the pause.
        CHECK((gap + 1)->t - gap->t == 11 + 7000);
        const int left = (640 - 239) / 2, top = (480 - 204) / 2;
        CHECK(gap->x == left + 200 && gap->y == top && gap->cy == 204);  // the slide's last copy
        CHECK(std::adjacent_find(gap + 1, blits.end(), paused) == blits.end());
        CHECK(ZephyrScreenPixel(320, 240) == 0 && ZephyrScreenPixel(0, 0) == 0);
        CHECK(!bFirstTime && !bVeryFirstTime && iImagelast == 2 && iImagelastlast == 1);
        runTicks(h, 1);
        CHECK(iEffectsOption >= 1 && iEffectsOption <= 12);
    });
}

TEST(Show, TheCrossingBouncesOffTheBottomAndItsEntryTopAndLeavesAcrossOrThroughTheTop) {
    struct Case {
        const char* name;
        short dir, x, y, gravity;
        int steps;  // steps taken
        bool done;
        short gravityAfter;
    } cases[] = {
        {"rightward, one step short of the far edge", 1, 639, 100, 0, 1, false, 0},
        {"rightward, past the far edge", 1, 639, 100, 0, 2, true, 0},
        {"leftward, at minus the width", 2, -99, 100, 0, 1, false, 0},
        {"leftward, past it", 2, -99, 100, 0, 2, true, 0},
        {"rising while still entering", 1, -50, 1, -2, 1, false, 2},
        {"rising while still entering from the right", 2, 600, 1, -2, 1, false, 2},
        {"rising wholly inside leaves through the top", 1, 10, -99, -1, 1, true, -1},
        {"sinking bounces off the bottom", 1, 10, 379, 2, 1, false, -2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        inChild([&c] {
            HWND h = startSaver("");
            GetImageChoice(h, 0, 10);  // 98 x 97, drawn as 100 x 100 here
            bmImage.bmWidth = bmImage.bmHeight = 100;
            iMoveDirection = c.dir;
            xPos = c.x;
            yPos = c.y;
            nGravity = c.gravity;
            xVelocInit = 1;
            bMoveDone = 0;
            HDC hdc = GetDC(h);
            for (int i = 0; i < c.steps; ++i) MoveImage(h, hdc);
            ReleaseDC(h, hdc);
            CHECK(bMoveDone == (c.done ? 1 : 0));
            CHECK(nGravity == c.gravityAfter);
        });
    }
}

TEST(Show, TheCrossingErasesItsTrailOnly) {
    inChild([] {
        HWND h = startSaver("");
        GetImageChoice(h, 0, 4);  // 320 x 146
        ReadPictureSize();
        HDC hdc = GetDC(h);
        RECT all{0, 0, 640, 480};
        FillRect(hdc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
        iMoveDirection = 1;
        xPos = 100;
        yPos = 100;
        nGravity = 2;
        xVelocInit = 5;
        MoveImage(h, hdc);
        ReleaseDC(h, hdc);
        const DWORD white = 0xFFFFFF;
        CHECK(ZephyrScreenPixel(100, 100) == 0 && ZephyrScreenPixel(104, 247) == 0);  // behind and above
        CHECK(ZephyrScreenPixel(200, 101) == 0);             // uncovered at the top
        CHECK(ZephyrScreenPixel(105, 249) == white);         // below the new frame, untouched
        CHECK(ZephyrScreenPixel(426, 150) == white);         // ahead of it
        CHECK(ZephyrScreenPixel(99, 150) == white);
    });
}

namespace {

// Lays a quilt of picture n over a screen `height` high in `rows` rows; the copies to the screen.
std::vector<Blit> layQuilt(HWND h, short n, short height, short rows, bool masked, int calls = 1000) {
    GetImageChoice(h, masked ? 1 : 0, n);
    cySize = height;
    yQuiltNumber = rows;
    xQPos = xQPosInit = -50;
    yQPos = 0;
    bQuiltFinish = 0;
    bGoCirrus = masked ? 1 : 0;
    HDC hdc = GetDC(h);
    blits.clear();
    ZephyrObserveBlits(recordBlit);
    for (int i = 0; i < calls && !bQuiltFinish; ++i) QuiltSplat(h, hdc);
    ZephyrObserveBlits(nullptr);
    std::vector<Blit> out = blitsTo(hdc);
    ReleaseDC(h, hdc);
    return out;
}

std::vector<int> rowTops(const std::vector<Blit>& copies) {
    std::vector<int> tops;
    for (const Blit& b : copies)
        if (tops.empty() || tops.back() != b.y) tops.push_back(b.y);
    return tops;
}

}  // namespace

TEST(Show, QuiltRowsCoverTheScreenWithAPartRowWhereTheHeightDoesNotDivide) {
    struct Case {
        short height, rows;
        std::vector<int> tops;
    } cases[] = {
        {480, 3, {0, 160, 320}},
        {768, 7, {0, 109, 218, 327, 436, 545, 654, 763}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.height);
        inChild([&c] {
            HWND h = startSaver("");
            std::vector<Blit> copies = layQuilt(h, 4, c.height, c.rows, false);
            CHECK(bQuiltFinish == 1);
            CHECK(rowTops(copies) == c.tops);
            for (size_t i = 0; i < copies.size(); ++i) {
                const Blit& b = copies[i];
                // Scaled to the row height through a single-precision factor, which may fall a
                // hair short and lose the last pixel.
                CHECK(b.cy == c.height / c.rows || b.cy == c.height / c.rows - 1);
                // Every row starts left of the edge by 1 to the width less 5, never at 0.
                if (i == 0 || copies[i - 1].y != b.y) CHECK(b.x < 0 && b.x >= -(b.cx - 5));
            }
        });
    }
}

TEST(Show, AOneRowQuiltIsOnePictureScaledToFitAndCentred) {
    inChild([] {
        HWND h = startSaver("");
        // 389 x 111 scaled to the height would be 1681 wide: scaled to the width instead.
        std::vector<Blit> copies = layQuilt(h, 13, 480, 1, false);
        CHECK(bQuiltFinish == 1 && copies.size() == 1);
        CHECK(copies[0].x == 0 && copies[0].cx == 640 && copies[0].cy == 182 && copies[0].y == (480 - 182) / 2);
        // 98 x 97 scaled to the height: 484 x 479 (480 / 97 in single precision falls short).
        copies = layQuilt(h, 10, 480, 1, false);
        CHECK(copies.size() == 1 && copies[0].cx == 484 && copies[0].cy == 479 && copies[0].x == (640 - 484) / 2);
        // Through the mask: natural size, placed as the scaled picture would be.
        copies = layQuilt(h, 10, 480, 1, true);
        CHECK(!copies.empty() && copies.back().x == (640 - 484) / 2 && copies.back().y == 0);
        CHECK(copies.back().cx == 98 && copies.back().cy == 97);
    });
}

TEST(Show, AQuiltRowEndingAtTheEdgeWrapsOnlyAfterOneMorePicture) {
    inChild([] {
        HWND h = startSaver("");
        layQuilt(h, 4, 480, 3, false, 1);  // 320 x 146 at rows of 160: 350 wide
        xQPos = 640 - 350;
        yQPos = 0;
        HDC hdc = GetDC(h);
        QuiltSplat(h, hdc);
        CHECK(xQPos == 640 && yQPos == 0);
        ZephyrObserveBlits(recordBlit);
        blits.clear();
        QuiltSplat(h, hdc);
        ZephyrObserveBlits(nullptr);
        CHECK(blitsTo(hdc).size() == 1 && blitsTo(hdc)[0].x == 640);
        CHECK(xQPos >= -50 && xQPos <= -1 && yQPos == 160);
        ReleaseDC(h, hdc);
    });
}

TEST(Show, MaskedQuiltPicturesKeepTheirSizeWhileRowsAdvanceByTheRowHeight) {
    inChild([] {
        HWND h = startSaver("");
        std::vector<Blit> copies = layQuilt(h, 3, 480, 5, true);  // 200 x 282 in rows of 96
        CHECK(bQuiltFinish == 1);
        std::vector<Blit> finals;
        for (const Blit& b : copies)
            if (b.cx == 200 && b.cy == 282) finals.push_back(b);
        CHECK(!finals.empty());
        CHECK(rowTops(finals) == (std::vector<int>{0, 96, 192, 288, 384}));
        for (size_t i = 1; i < finals.size(); ++i)
            if (finals[i].y == finals[i - 1].y) CHECK(finals[i].x - finals[i - 1].x == 200);
    });
}

namespace {

// Hours of show a soak plays: ZEPHYR_SOAK_HOURS, else `hours`.
int soakHours(int hours) {
    const char* v = std::getenv("ZEPHYR_SOAK_HOURS");
    return v && std::atoi(v) > 0 ? std::atoi(v) : hours;
}

// Ends the saver with a key, as a user does, and runs its loop to the end.
void endWithKey() {
    CHECK(ZephyrInject("key a"));
    MSG m;
    while (GetMessage(&m, nullptr, 0, 0)) {
        TranslateMessage(&m);
        DispatchMessage(&m);
    }
    CHECK(m.wParam == 0);
    for (int k = ZK_WINDOW; k < ZK_COUNT; ++k)
        if (k != ZK_INSTANCE && k != ZK_RESOURCE) CHECK(ZephyrLiveObjects(k) == 0);
}

// The user of a long run: every few minutes some input brings up the password prompt, and the
// user answers it in one of the ways a prompt can end, or lets the show cancel it. The answers
// are given from the message-filter hook, which sees every message of the prompt's loop.
struct PromptUser {
    enum Answer { Escape, CancelButton, WrongPassword, Nobody, Password };
    static inline Answer next = Escape;
    static inline HWND answered = nullptr;  // the prompt or box last answered
    static inline DWORD seenAt = 0;
    static inline int prompts = 0;

    static LRESULT CALLBACK filter(int code, WPARAM, LPARAM) {
        HWND active = GetActiveWindow();
        if (code != MSGF_DIALOGBOX || !active || active == answered) return 0;
        if (GetDlgItem(active, ID_INVALIDICON)) {
            answered = active;
            CHECK(ZephyrInject("key Return"));
            return 0;
        }
        if (!GetDlgItem(active, ID_PROMPTPW)) return 0;
        if (seenAt == 0) {
            seenAt = GetTickCount();
            ++prompts;
        }
        if (GetTickCount() - seenAt < 2000) return 0;  // the user reads it first
        answered = active;
        seenAt = 0;
        RECT cancel;
        GetWindowRect(GetDlgItem(active, IDCANCEL), &cancel);
        const bool cancelOnScreen = cancel.left >= 0 && cancel.top >= 0 &&
                                    cancel.right <= GetSystemMetrics(SM_CXSCREEN) &&
                                    cancel.bottom <= GetSystemMetrics(SM_CYSCREEN);
        switch (next) {
            case CancelButton:
                if (cancelOnScreen) {
                    std::string to = "moveto " + std::to_string((cancel.left + cancel.right) / 2) + " " +
                                     std::to_string((cancel.top + cancel.bottom) / 2);
                    CHECK(ZephyrInject(to.c_str()) && ZephyrInject("click left"));
                    break;
                }
                [[fallthrough]];
            case Escape: CHECK(ZephyrInject("key Escape")); break;
            case WrongPassword: CHECK(ZephyrInject("type wrong") && ZephyrInject("key Return")); break;
            case Nobody: break;  // the show cancels it after 15 seconds
            case Password: CHECK(ZephyrInject("type secret") && ZephyrInject("key Return")); break;
        }
        return 0;
    }
};

// Resident anonymous memory in kilobytes: what a leak grows. Pages of the program's own code and
// of its libraries come and go with what ran and with the machine's other work.
long residentKb() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("RssAnon:", 0) == 0) return std::stol(line.substr(8));
    return -1;
}

struct Soak {
    const char* name;
    const char* display;
    int hours;
};
void PrintTo(const Soak& s, std::ostream* os) { *os << s.name; }

}  // namespace

class SoakTest : public testing::TestWithParam<Soak> {};

// Hours of a locked show, with the prompt brought up and answered every few minutes, hold no
// more objects and memory than the first hour did, and a key and the password end it cleanly.
TEST_P(SoakTest, ObjectsAndMemoryStaySteadyThroughPromptsAndAKeyEndsTheShow) {
    inChild([] {
        CHECK(ZephyrSetDisplay(GetParam().display));
        startSaver("PWProtected=1");
        char password[] = "secret";
        CHECK(StorePassword(password));
        SetWindowsHook(WH_MSGFILTER, PromptUser::filter);
        std::mt19937 chance(7);
        static const char* const kInputs[] = {"key a", "key Return", "click left", "click right", "move 9 0"};
        const DWORD start = GetTickCount(), hour = 3600 * 1000, minute = 60 * 1000;
        const DWORD end = start + static_cast<DWORD>(soakHours(GetParam().hours)) * hour;
        std::vector<int> first;
        long firstKb = 0;
        int inputs = 0;
        for (DWORD t = start + minute; t < end; t += minute + chance() % (4 * minute)) {
            runUntil(t);
            if (first.empty() && t >= start + hour) {
                first = liveCounts();
                firstKb = residentKb();
            }
            PromptUser::next = static_cast<PromptUser::Answer>(chance() % PromptUser::Password);
            CHECK(ZephyrInject(kInputs[chance() % std::size(kInputs)]));
            ++inputs;
        }
        runUntil(end);
        CHECK(liveCounts() == first);
        std::printf("%s: %d inputs, %d prompts; anonymous resident %ld kB at hour 1, %ld kB at hour %d\n",
                    GetParam().name, inputs, PromptUser::prompts, firstKb, residentKb(), soakHours(GetParam().hours));
#ifndef __SANITIZE_ADDRESS__  // its quarantine holds freed memory
        CHECK(residentKb() <= firstKb + 1024);
#endif
        CHECK(PromptUser::prompts >= inputs * 9 / 10);  // input in a crossing may go unseen
        PromptUser::next = PromptUser::Password;
        endWithKey();
    });
}

INSTANTIATE_TEST_SUITE_P(Show, SoakTest,
                         testing::Values(Soak{"FullHd32", "headless:1920x1080x32", 2},
                                         Soak{"Vga8", "headless:640x480x8", 2},
                                         Soak{"Vga4", "headless:640x480x4", 2},
                                         Soak{"Small32", "headless:320x200x32", 2},
                                         Soak{"Tiny4", "headless:200x150x4", 2}),
                         [](const auto& info) { return info.param.name; });

TEST(Show, PicturesThatFailToLoadAreReportedAndTheShowGoesOn) {
    inChild(
        [] {
            // Every picture and mask a stub that no loader takes.
            static const BYTE stub[4] = {};
            std::vector<RESOURCEENTRY> broken;
            for (UINT base : {1100u, 1130u, 1160u})
                for (UINT n = 1; n <= 15; ++n) broken.push_back({2, base + n, stub, sizeof(stub)});
            RegisterResources(broken.data(), static_cast<int>(broken.size()));
            HWND h = startSaver("Pause=1");
            runUntil(GetTickCount() + 20 * 60 * 1000);
            CHECK(IsWindow(h) && hBmImage == nullptr);
            endWithKey();
        },
        "Fatal Error: No Bitmap(.|\n)*Fatal Error: No Mask");
}

TEST(Show, ThePictureSetFollowsTheDisplayAndOnlyAnotherWindowsPaletteChangeIsRealised) {
    const struct {
        const char* display;
        short use256;
        bool palette;
    } cases[] = {{"headless:640x480x8", 1, true}, {"headless:640x480x4", 0, false}, {"headless:640x480x32", 1, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.display);
        inChild([&c] {
            CHECK(ZephyrSetDisplay(c.display));
            HWND h = startSaver("");
            CHECK(bUse256bmps == c.use256);
            CHECK((hPalImage != nullptr) == c.palette);
            CHECK(SendMessage(h, WM_PALETTECHANGED, reinterpret_cast<WPARAM>(h), 0) == 0);
            LRESULT other = SendMessage(h, WM_PALETTECHANGED, 0, 0);
            CHECK(other == SendMessage(h, WM_QUERYNEWPALETTE, 0, 0));
            CHECK(other >= 0);
            CHECK(SendMessage(h, WM_ERASEBKGND, 0, 0) == 0);
        });
    }
}

namespace {

LRESULT CALLBACK plainProc(HWND h, UINT msg, WPARAM w, LPARAM l) { return DefWindowProc(h, msg, w, l); }

}  // namespace

TEST(Show, WhileAnotherWindowHasTheFocusTicksDrawNothingAndTheShowRestartsAfter) {
    inChild([] {
        HWND h = startSaver("");
        runTicks(h, 1);  // the opening
        WNDCLASS wc{};
        wc.lpfnWndProc = plainProc;
        wc.lpszClassName = "Other";
        CHECK(RegisterClass(&wc));
        HWND other = CreateWindow("Other", "", WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, h, nullptr, nullptr, nullptr);
        CHECK(other && SetFocus(other) == h);
        blits.clear();
        ZephyrObserveBlits(recordBlit);
        const DWORD first = GetTickCount();
        runTicks(h, 1);
        CHECK(bFirstShot == 1 && bFirstPass == 0);
        CHECK(dwPassTimer - first >= 15000 && dwPassTimer - first <= 15000 + 55);
        runUntil(first + 20000);
        CHECK(blits.empty());
        SetFocus(h);
        runTicks(h, 1);
        ZephyrObserveBlits(nullptr);
        CHECK(bFirstShot == 0 && bFirstPass == 1);
    });
}

TEST(Show, AWindowResizedWithTheScreenRestartsTheShowOnItsSizeAndTheCursorIsNoMovement) {
    inChild([] {
        HWND h = startSaver("");
        runTicks(h, 1);  // the opening
        // The monitors changed: the cursor is elsewhere on the screen, and the window resized.
        SetCursorPos(100, 50);
        MoveWindow(h, 0, 0, 320, 240, TRUE);
        CHECK(cxSize == 320 && cySize == 240 && bFirstShot == 1);
        CHECK(pFirstMousePos.x == 100 && pFirstMousePos.y == 50 && !MouseMoved());
        runTicks(h, 1);
        CHECK(bFirstShot == 0 && bBreakOut == 0);
    });
}
