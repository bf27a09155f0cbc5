// Shared by the effects engine tests: a headless window and picture, a record of every grain
// copy (through the block transfer observer) and of every pacing call, and leak checks.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fxeffect/fxeffect.h"

// One recorded event: a grain copy, offsets relative to the region's origins, or a pacing call.
struct FxEvent {
    bool pace;
    int sx, sy, dx, dy, w, h;
};

// The log that the observer and the recording pacing hook (where linked) append to.
extern std::vector<FxEvent> fxLog;
// Pacing calls recorded since recording started.
extern int fxPaces;
// Pacing call (1-based) at which the recording hook reports a break-out; 0 for never.
extern int fxBreakAtPace;
// bTiling as the record held it at the first recorded pacing call.
extern short fxTilingAtFirstPace;

// Starts recording copies; the offsets are taken relative to (sx, sy) and (dx, dy).
void fxStartRecording(int sx, int sy, int dx, int dy);
void fxStopRecording();

// "c,r" for a plain grain copy of the default size, "c,r>c2,r2" for one between grains,
// otherwise "sx,sy>dx,dy/wxh", or "@x,y/wxh" when source and destination offsets agree;
// "|" for a pacing call; tokens joined by blanks.
std::string fxRender(const std::vector<FxEvent>& log, int h, int v, int w0, int h0);
int fxCount(const std::vector<FxEvent>& log, bool pace);

// A record with the given effect, direction, tiling flag and grain sizes.
FXEFFECT fxMake(short iEffect, short iDir, short bTiling, short h, short v, short s);

// The numbers in which the grains of an NH x NV grid are first drawn (0 where never), row by row,
// read from plain grain copies.
std::vector<std::vector<int>> fxFirstCopies(const std::vector<FxEvent>& log, int h, int v, int nh, int nv);

// A visible 640 x 480 window with no pending paint and a picture with a distinct colour in every
// pixel; checks that every device context, bitmap, brush and window is released.
class FxFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // The picture's pixel colour at (x, y).
    static COLORREF Pattern(int x, int y);
    // Fills the whole client area with one colour.
    void Fill(COLORREF c);
    COLORREF Pixel(int x, int y);
    // Handles every message waiting in the queue the default way.
    void Drain();

    HWND hwnd = nullptr;
    HBITMAP picture = nullptr;
    static constexpr int kPicW = 64, kPicH = 48;

private:
    int live_[4] = {};
};

// Every effect number with the direction codes it accepts (0 and 6 read none: one code stands).
struct FxAccepted {
    short effect;
    std::vector<short> dirs;
};
const std::vector<FxAccepted>& fxAcceptedDirs();
