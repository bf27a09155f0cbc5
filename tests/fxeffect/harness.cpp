/*
 * Records block transfers as events and gives each test a fresh window and picture to draw with.
 * SetUp counts live objects, builds both and empties the log; after fxStartRecording, observe
 * appends one event per transfer until fxStopRecording or TearDown. fxRender, fxCount and
 * fxFirstCopies turn a finished log into text, a number or a grid. Log and origins are globals, so
 * one recording runs at a time.
 */
#include "harness.h"

#include <cstdio>

std::vector<FxEvent> fxLog;
int fxPaces = 0;
int fxBreakAtPace = 0;
short fxTilingAtFirstPace = 0;

namespace {

// Kept here because the observer's parameters have no room for a caller's context.
int originSX, originSY, originDX, originDY;

void observe(HDC, int x, int y, int cx, int cy, HDC, int xSrc, int ySrc, int, int, DWORD) {
    fxLog.push_back(FxEvent{false, xSrc - originSX, ySrc - originSY, x - originDX, y - originDY, cx, cy});
}

// Same order as live_ and as the names in TearDown; change them together.
const int kKinds[4] = {ZK_DC, ZK_BITMAP, ZK_BRUSH, ZK_WINDOW};

LRESULT CALLBACK TestWndProc(HWND h, UINT m, WPARAM w, LPARAM l) { return DefWindowProc(h, m, w, l); }

}  // namespace

// fxBreakAtPace keeps its value, so a break-out point may be set before this call; SetUp puts it
// back to 0.
void fxStartRecording(int sx, int sy, int dx, int dy) {
    fxLog.clear();
    fxPaces = 0;
    originSX = sx;
    originSY = sy;
    originDX = dx;
    originDY = dy;
    ZephyrObserveBlits(observe);
}

void fxStopRecording() { ZephyrObserveBlits(nullptr); }

std::string fxRender(const std::vector<FxEvent>& log, int h, int v, int w0, int h0) {
    std::string out;
    // The longest form, six ints of up to 11 characters and five separators, needs 72 bytes with
    // its terminator.
    char buf[96];
    for (const FxEvent& e : log) {
        if (e.pace) {
            // With h, v, w0 and h0 all 8, a copy from 16,8 to 24,8 gives "2,1>3,1"; onto its own
            // place, "2,1"; and there only 4 wide, "@16,8/4x8". h and v must not be 0.
            std::snprintf(buf, sizeof buf, "|");
        } else if (e.w == w0 && e.h == h0 && e.sx % h == 0 && e.sy % v == 0 && e.dx % h == 0 && e.dy % v == 0) {
            if (e.sx == e.dx && e.sy == e.dy) std::snprintf(buf, sizeof buf, "%d,%d", e.sx / h, e.sy / v);
            else std::snprintf(buf, sizeof buf, "%d,%d>%d,%d", e.sx / h, e.sy / v, e.dx / h, e.dy / v);
        } else if (e.sx == e.dx && e.sy == e.dy) {
            std::snprintf(buf, sizeof buf, "@%d,%d/%dx%d", e.sx, e.sy, e.w, e.h);
        } else {
            std::snprintf(buf, sizeof buf, "%d,%d>%d,%d/%dx%d", e.sx, e.sy, e.dx, e.dy, e.w, e.h);
        }
        if (!out.empty()) out += ' ';
        out += buf;
    }
    return out;
}

int fxCount(const std::vector<FxEvent>& log, bool pace) {
    int n = 0;
    for (const FxEvent& e : log) n += e.pace == pace;
    return n;
}

FXEFFECT fxMake(short iEffect, short iDir, short bTiling, short h, short v, short s) {
    FXEFFECT fx = {};
    fx.iEffect = iEffect;
    fx.iDir = iDir;
    fx.bTiling = bTiling;
    fx.iHGrain = h;
    fx.iVGrain = v;
    fx.iSGrain = s;
    fx.dwDelay = 0;
    fx.iBreakMsg = 0xFFFF;
    return fx;
}

std::vector<std::vector<int>> fxFirstCopies(const std::vector<FxEvent>& log, int h, int v, int nh, int nv) {
    std::vector<std::vector<int>> order(nv, std::vector<int>(nh, 0));
    int n = 0;
    for (const FxEvent& e : log) {
        if (e.pace || e.sx != e.dx || e.sy != e.dy) continue;
        int c = e.dx / h, r = e.dy / v;
        if (c < 0 || c >= nh || r < 0 || r >= nv) continue;
        // Only a grain's first copy takes a number: columns 0, 1, 0, 2 in one row give 1 2 3. The
        // size of a copy is not looked at.
        if (!order[r][c]) order[r][c] = ++n;
    }
    return order;
}

// Within 64 x 48 no component leaves a byte: at most 252 and 235, and the last at least 145. Red
// alone gives x and green alone y.
COLORREF FxFixture::Pattern(int x, int y) { return RGB(x * 4, y * 5, 255 - x - y); }

void FxFixture::SetUp() {
    // Counted before anything is made, so that TearDown can expect the same numbers.
    for (int i = 0; i < 4; i++) live_[i] = ZephyrLiveObjects(kKinds[i]);
    // The class outlives a test, and registering its name a second time would fail.
    static bool registered = false;
    if (!registered) {
        WNDCLASS wc = {};
        wc.lpfnWndProc = TestWndProc;
        wc.hInstance = GetModuleInstance();
        wc.lpszClassName = "FxTestWindow";
        ASSERT_TRUE(RegisterClass(&wc));
        registered = true;
    }
    hwnd = CreateWindowEx(WS_EX_TOPMOST, "FxTestWindow", "fx", WS_POPUP | WS_VISIBLE, 0, 0, 640, 480, nullptr,
                          nullptr, GetModuleInstance(), nullptr);
    ASSERT_NE(hwnd, nullptr);
    SetActiveWindow(hwnd);
    SetFocus(hwnd);
    // A pending paint would be handed to every poll of the pacing hook.
    UpdateWindow(hwnd);
    Drain();

    HDC dc = GetDC(hwnd);
    picture = CreateCompatibleBitmap(dc, kPicW, kPicH);
    HDC mem = CreateCompatibleDC(dc);
    HGDIOBJ old = SelectObject(mem, picture);
    for (int y = 0; y < kPicH; y++)
        for (int x = 0; x < kPicW; x++) SetPixel(mem, x, y, Pattern(x, y));
    // A bitmap still selected into a device context could not be selected into another or deleted.
    SelectObject(mem, old);
    DeleteDC(mem);
    ReleaseDC(hwnd, dc);
    Fill(RGB(0, 0, 0));
    fxLog.clear();
    fxBreakAtPace = 0;
}

void FxFixture::TearDown() {
    fxStopRecording();
    // Both handles may be null here, as TearDown also runs after a failed assertion in SetUp.
    if (picture) DeleteObject(picture);
    if (hwnd) DestroyWindow(hwnd);
    Drain();
    const char* names[4] = {"DC", "bitmap", "brush", "window"};
    for (int i = 0; i < 4; i++) EXPECT_EQ(ZephyrLiveObjects(kKinds[i]), live_[i]) << names[i] << " objects leaked";
}

void FxFixture::Fill(COLORREF c) {
    HDC dc = GetDC(hwnd);
    HBRUSH b = CreateSolidBrush(c);
    RECT rc = {0, 0, 640, 480};
    FillRect(dc, &rc, b);
    DeleteObject(b);
    ReleaseDC(hwnd, dc);
}

COLORREF FxFixture::Pixel(int x, int y) {
    HDC dc = GetDC(hwnd);
    COLORREF c = GetPixel(dc, x, y);
    ReleaseDC(hwnd, dc);
    return c;
}

void FxFixture::Drain() {
    MSG m;
    while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&m);
}

const std::vector<FxAccepted>& fxAcceptedDirs() {
    // Built on the first call and kept, so the reference stays valid. Row n holds effect n.
    static const std::vector<FxAccepted> table = {
        {0, {0}},          {1, {1, 2}},       {2, {1, 2}},   {3, {5, 6, 9, 10}}, {4, {4, 8}},      {5, {1, 2}},
        {6, {0}},          {7, {4, 8}},       {8, {1, 2, 4, 8}}, {9, {1, 2}},   {10, {1, 2}},      {11, {1, 2}},
        {12, {1, 2, 4, 8}}, {13, {1, 2, 4, 8}}, {14, {1, 2}},  {15, {1, 2}},     {16, {1, 2}},     {17, {1, 2, 4, 8}},
    };
    return table;
}
