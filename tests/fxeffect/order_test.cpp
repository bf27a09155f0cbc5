// The order of every grain copy and pacing call, on small grids, against the worked examples.
#include <algorithm>
#include <set>
#include <tuple>
#include <utility>

#include "fxeffect/fxgrain.h"
#include "harness.h"

namespace {

// Region origins: offsets are recorded relative to them.
constexpr short kSX = 3, kSY = 2, kDX = 10, kDY = 20;

// One row of the order table. In `expected`, a copy of the nominal grain size is written as grain
// numbers, one of another size as pixel offsets with its size; ">" separates source from
// destination, and "@" marks a sized copy whose two offsets agree. In SlideDownHeights4_8_12 a
// depth of 10 with V = 4 gives three rows: the first step copies row 2 to row 0 ("0,2>0,0"), the
// second takes 8 lines from y = 4 ("0,4>0,0/4x8"), and the third is in place ("@0,0/4x12").
struct OrderCase {
    const char* name;
    // The wipe's direction codes are 8 down, 4 up, 2 right and 1 left, and the diagonal adds two
    // of them: 10 = 8 + 2 starts at the top left and runs down and right. The weaves, blinds and
    // openings use 1 and 2 to choose between two variants instead. For the slatted effects s is
    // the slat thickness, so V = 4 with s = 2 gives the two slats of BlindTwoSlats.
    short effect, dir, tiling, h, v, s;
    short width, depth;    // the region
    const char* expected;  // a trailing "..." compares only the beginning
    // A negative count is not checked, so most rows leave both out. The two can differ:
    // SpiralOut5x3 makes 23 copies but 22 pacing calls, because its first step holds two copies.
    int copies = -1, paces = -1;
};

// Grains of 4 x 4 unless a case says otherwise; "c,r" is grain (c, r), "|" a pacing call.
const OrderCase kOrders[] = {
    // Sweeps.
    {"WipeDown3x2", 12, 8, 0, 4, 4, 1, 12, 8, "0,0 1,0 2,0 | 0,1 1,1 2,1 |"},
    {"WipeUp3x2", 12, 4, 0, 4, 4, 1, 12, 8, "0,1 1,1 2,1 | 0,0 1,0 2,0 |"},
    {"WipeRight3x2", 12, 2, 0, 4, 4, 1, 12, 8, "0,0 0,1 | 1,0 1,1 | 2,0 2,1 |"},
    {"WipeLeft3x2", 12, 1, 0, 4, 4, 1, 12, 8, "2,0 2,1 | 1,0 1,1 | 0,0 0,1 |"},
    {"WipeTilingCopiesTheTile", 12, 8, -1, 4, 4, 1, 8, 8, "0,0 0,0>1,0 | 0,0>0,1 0,0>1,1 |"},
    {"SlideDownHeights4_8_12", 8, 8, 0, 4, 4, 1, 8, 10,
     "0,2>0,0 1,2>1,0 | 0,4>0,0/4x8 4,4>4,0/4x8 | @0,0/4x12 @4,0/4x12 |"},
    {"SlideUp", 8, 4, 0, 4, 4, 1, 8, 10, "0,0>0,2 1,0>1,2 | 0,0>0,4/4x8 4,0>4,4/4x8 | @0,0/4x12 @4,0/4x12 |"},
    {"SlideRight", 8, 2, 0, 4, 4, 1, 10, 4, "2,0>0,0 | 4,0>0,0/8x4 | @0,0/12x4 |"},
    {"SlideLeft", 8, 1, 0, 4, 4, 1, 10, 4, "0,0>2,0 | 0,0>4,0/8x4 | @0,0/12x4 |"},
    {"WeaveRows4x3", 11, 1, 0, 4, 4, 1, 16, 12, "0,0 3,1 0,2 | 1,0 2,1 1,2 | 2,0 1,1 2,2 | 3,0 0,1 3,2 |"},
    {"WeaveColumns4x3", 11, 2, 0, 4, 4, 1, 16, 12, "0,0 1,2 2,0 3,2 | 0,1 1,1 2,1 3,1 | 0,2 1,0 2,2 3,0 |"},
    {"WeaveOneRowIsAWipe", 11, 1, 0, 4, 4, 1, 12, 4, "0,0 | 1,0 | 2,0 |"},
    {"SlideWeaveRows", 15, 1, 0, 4, 4, 1, 12, 8, "2,0>0,0 0,1>2,1 | 4,0>0,0/8x4 0,4>4,4/8x4 | @0,0/12x4 @0,4/12x4 |"},
    {"SlideWeaveColumns", 15, 2, 0, 4, 4, 1, 8, 12,
     "0,2>0,0 1,0>1,2 | 0,4>0,0/4x8 4,0>4,4/4x8 | @0,0/4x12 @4,0/4x12 |"},
    {"InterleaveRowsNV5", 16, 1, 0, 4, 4, 1, 8, 20, "0,0 1,3 1,0 0,3 | 0,2 1,1 1,2 0,1 | 0,4 1,4 |"},
    {"InterleaveOneRow", 16, 1, 0, 4, 4, 1, 12, 4, "0,0 1,0 2,0 |"},
    {"InterleaveTwoRows", 16, 1, 0, 4, 4, 1, 12, 8, "0,0 2,1 1,0 1,1 2,0 0,1 |"},
    {"InterleaveColumns", 16, 2, 0, 4, 4, 1, 12, 8, "0,0 1,1 0,1 1,0 | 2,0 2,1 |"},
    // Slatted effects.
    {"BlindOneSlatPerGrainRows", 1, 1, 0, 4, 4, 4, 12, 8, "0,0 1,0 2,0 | 0,1 1,1 2,1 |"},
    {"BlindOneSlatPerGrainColumns", 1, 2, 0, 4, 4, 4, 12, 8, "0,0 0,1 | 1,0 1,1 | 2,0 2,1 |"},
    {"BlindTwoSlats", 1, 1, 0, 4, 4, 2, 4, 8, "@0,0/4x2 | @0,4/4x2 | @0,2/4x2 | @0,6/4x2 |"},
    {"BlindTilingSlatsOfTheTile", 1, 1, -1, 8, 8, 1, 16, 16,
     "@0,0/8x1 0,0>8,0/8x1 | 0,0>0,8/8x1 0,0>8,8/8x1 | @0,1/8x1 0,1>8,1/8x1 | ...", 32, 16},
    {"BlindTilingColumns", 1, 2, -1, 4, 4, 2, 8, 4, "@0,0/2x4 | 0,0>4,0/2x4 | @2,0/2x4 | 2,0>6,0/2x4 |"},
    {"SlideBlindRows", 14, 1, 0, 4, 4, 2, 8, 4, "0,2>0,0/4x2 4,2>4,0/4x2 | 0,0 1,0 |"},
    {"SlideBlindColumns", 14, 2, 0, 4, 4, 2, 4, 8, "2,0>0,0/2x4 2,4>0,4/2x4 | 0,0 0,1 |"},
    {"SlideBlindTiling", 14, 1, -1, 4, 4, 2, 8, 4, "0,2>0,0/4x2 0,2>4,0/4x2 | 0,0 0,0>1,0 |"},
    {"GrowLinesDownV4S1", 17, 8, 0, 4, 4, 1, 4, 8,
     "@0,0/4x1 | @0,4/4x1 @0,1/4x1 | @0,8/4x1 @0,5/4x1 @0,2/4x1 | @0,6/4x1 @0,3/4x1 | @0,7/4x1 | |"},
    {"GrowLinesUpV4S1", 17, 4, 0, 4, 4, 1, 4, 8,
     "@0,4/4x1 @0,7/4x1 | @0,0/4x1 @0,3/4x1 @0,6/4x1 | @0,2/4x1 @0,5/4x1 | @0,1/4x1 | |"},
    {"GrowLinesRightH4S1", 17, 2, 0, 4, 4, 1, 8, 4,
     "@0,0/1x4 | @4,0/1x4 @1,0/1x4 | @8,0/1x4 @5,0/1x4 @2,0/1x4 | @6,0/1x4 @3,0/1x4 | @7,0/1x4 | |"},
    {"GrowLinesLeftH4S1", 17, 1, 0, 4, 4, 1, 8, 4,
     "@4,0/1x4 @7,0/1x4 | @0,0/1x4 @3,0/1x4 @6,0/1x4 | @2,0/1x4 @5,0/1x4 | @1,0/1x4 | |"},
    {"GrowLinesTiling", 17, 8, -1, 4, 4, 1, 4, 8,
     "@0,0/4x1 | 0,0>0,4/4x1 @0,1/4x1 | 0,0>0,8/4x1 0,1>0,5/4x1 @0,2/4x1 | 0,2>0,6/4x1 @0,3/4x1 | "
     "0,3>0,7/4x1 | |"},
    // Symmetric openings.
    {"CrushRowsNV4", 2, 1, 0, 4, 4, 1, 8, 16, "0,0 0,3 1,0 1,3 | 0,1 0,2 1,1 1,2 |"},
    {"CrushRowsNV5", 2, 1, 0, 4, 4, 1, 8, 20, "0,0 0,4 1,0 1,4 | 0,1 0,3 1,1 1,3 | 0,2 1,2 |"},
    {"CrushColumns", 2, 2, 0, 4, 4, 1, 12, 8, "0,0 2,0 0,1 2,1 | 1,0 1,1 |"},
    {"CrushOneRow", 2, 1, 0, 4, 4, 1, 12, 4, "0,0 1,0 2,0 |"},
    {"SplitRowsNV4", 10, 1, 0, 4, 4, 1, 8, 16, "0,1 0,2 1,1 1,2 | 0,0 0,3 1,0 1,3 |"},
    {"SplitRowsNV5", 10, 1, 0, 4, 4, 1, 8, 20, "0,2 1,2 | 0,1 0,3 1,1 1,3 | 0,0 0,4 1,0 1,4 |"},
    {"SplitColumnsNH4", 10, 2, 0, 4, 4, 1, 16, 4, "1,0 2,0 | 0,0 3,0 |"},
    {"SplitOneRow", 10, 1, 0, 4, 4, 1, 12, 4, "0,0 1,0 2,0 |"},
    {"ExplodeCross5x3", 5, 1, 0, 4, 4, 1, 20, 12,
     "0,1 4,1 4,1 0,1 1,1 3,1 3,1 1,1 2,1 2,1 2,1 2,1 2,0 2,2 2,2 2,0 2,1 2,1 2,1 2,1 | "
     "0,0 4,0 4,2 0,2 1,0 3,0 3,2 1,2 1,0 1,2 3,2 3,0 | |"},
    {"ExplodeSquares4x4", 5, 2, 0, 4, 4, 1, 16, 16,
     "0,0 0,3 3,3 3,0 | 1,0 2,0 2,3 1,3 0,1 0,2 3,2 3,1 1,1 1,2 2,2 2,1 |"},
    {"ExplodeSquaresLeaveTheRegion", 5, 2, 0, 4, 4, 1, 12, 4,
     "0,0 0,0 2,0 2,0 | 1,0 1,0 1,0 1,0 0,1 0,-1 2,-1 2,1 1,1 1,-1 1,-1 1,1 |"},
    // Paths.
    {"SnakeRowsFromTopLeft", 13, 8, 0, 4, 4, 1, 16, 12, "0,0 | 1,0 | 2,0 | 3,0 | 3,1 | 2,1 | 1,1 | 0,1 | 0,2 | 1,2 | 2,2 | 3,2 |"},
    {"SnakeRowsFromBottomRight", 13, 4, 0, 4, 4, 1, 16, 12,
     "3,2 | 2,2 | 1,2 | 0,2 | 0,1 | 1,1 | 2,1 | 3,1 | 3,0 | 2,0 | 1,0 | 0,0 |"},
    {"SnakeColumnsFromTopLeft", 13, 2, 0, 4, 4, 1, 16, 12,
     "0,0 | 0,1 | 0,2 | 1,2 | 1,1 | 1,0 | 2,0 | 2,1 | 2,2 | 3,2 | 3,1 | 3,0 |"},
    {"SnakeColumnsFromBottomRight", 13, 1, 0, 4, 4, 1, 16, 12,
     "3,2 | 3,1 | 3,0 | 2,0 | 2,1 | 2,2 | 1,2 | 1,1 | 1,0 | 0,0 | 0,1 | 0,2 |"},
    {"SnakeOneGrain", 13, 1, 0, 4, 4, 1, 4, 4, "0,0 |"},
    {"SpiralIn5x3", 9, 2, 0, 4, 4, 1, 20, 12,
     "0,0 | 1,0 | 2,0 | 3,0 | 4,0 | 4,1 | 4,2 | 3,2 | 2,2 | 1,2 | 0,2 | 0,1 | 1,1 | 2,1 | 3,1 | 2,1 | 1,1 |", 17,
     17},
    {"SpiralOut5x3", 9, 1, 0, 4, 4, 1, 20, 12,
     "3,1 2,1 | 1,1 | 0,1 | 0,2 | 1,2 | 2,2 | 3,2 | 4,2 | 4,1 | 4,0 | 3,0 | 2,0 | 1,0 | 0,0 | "
     "0,1 | 0,2 | 1,2 | 2,2 | 3,2 | 4,2 | 4,1 | 4,0 |",
     23, 22},
    {"SpiralOutSquareStartsUpward", 9, 1, 0, 4, 4, 1, 12, 12,
     "1,1 1,0 | 0,0 | 0,1 | 0,2 | 1,2 | 2,2 | 2,1 | 2,0 | 1,0 | 0,0 | 0,1 | 0,2 | 1,2 | 2,2 |"},
    {"SpiralIn1x1", 9, 2, 0, 4, 4, 1, 4, 4, "0,0 |"},
    {"SpiralOut1x1", 9, 1, 0, 4, 4, 1, 4, 4, "0,0"},
    {"DiagonalFromTopLeft4x3", 3, 10, 0, 4, 4, 1, 16, 12,
     "0,0 | 1,0 0,1 | 2,0 1,1 0,2 | 3,0 2,1 1,2 | 3,1 2,2 | 3,2 | |"},
    {"DiagonalFromBottomLeft4x3", 3, 6, 0, 4, 4, 1, 16, 12,
     "0,2 | 1,2 0,1 | 2,2 1,1 0,0 | 3,2 2,1 1,0 | 3,1 2,0 | 3,0 | |"},
    {"DiagonalFromTopRight4x3", 3, 9, 0, 4, 4, 1, 16, 12,
     "3,0 | 2,0 3,1 | 1,0 2,1 3,2 | 0,0 1,1 2,2 | 0,1 1,2 | 0,2 | |"},
    {"DiagonalFromBottomRight4x3", 3, 5, 0, 4, 4, 1, 16, 12,
     "3,2 | 2,2 3,1 | 1,2 2,1 3,0 | 0,2 1,1 2,0 | 0,1 1,0 | 0,0 | |"},
    {"DiagonalOneRow", 3, 10, 0, 4, 4, 1, 12, 4, "0,0 | 1,0 | 2,0 | |"},
    // Dissolve and falling rows.
    {"RandomOneGrain", 6, 0, 0, 4, 4, 1, 4, 4, "1,0 | 0,3 | 1,1 | 1,3 | 1,2 | 0,2 | 0,1 | 0,0", 8, 7},
    {"RandomIgnoresDirection", 6, 77, 0, 4, 4, 1, 4, 4, "1,0 | 0,3 | 1,1 | 1,3 | 1,2 | 0,2 | 0,1 | 0,0"},
    {"DripDownOneColumn", 4, 8, 0, 4, 4, 1, 4, 12, "0,0 | 0,0>0,1 | 0,0>0,2 | 0,1 | 0,1>0,2 | 0,2 |", 6, 6},
    {"DripUpOneColumn", 4, 4, 0, 4, 4, 1, 4, 12, "0,2 | 0,2>0,1 | 0,2>0,0 | 0,1 | 0,1>0,0 | 0,0 |"},
    {"DripPacesEveryCopy", 4, 8, 0, 4, 4, 1, 8, 8, "0,0 | 1,0 | 0,0>0,1 | 1,0>1,1 | 0,1 | 1,1 |"},
    {"SandDownOneColumn", 7, 8, 0, 4, 4, 1, 4, 12, "0,2>0,0 | 0,2>0,1 | 0,2 | 0,1>0,0 | 0,1 | 0,0 |", 6, 6},
    {"SandDownPacesEveryRow", 7, 8, 0, 4, 4, 1, 8, 8, "0,1>0,0 1,1>1,0 | 0,1 1,1 | 0,0 1,0 |"},
    {"SandUpPacesEveryCopy", 7, 4, 0, 4, 4, 1, 8, 8, "0,0>0,1 | 1,0>1,1 | 0,0 | 1,0 | 0,1 | 1,1 |"},
};

// GoogleTest finds this overload by argument-dependent lookup, so it has to stay in the namespace
// of OrderCase. Without it a failing case would be printed as raw bytes.
void PrintTo(const OrderCase& c, std::ostream* os) { *os << c.name; }

// The fixture supplies the picture and the window, the parameter interface one table row for each
// test instance.
class OrderTest : public FxFixture, public ::testing::WithParamInterface<OrderCase> {};

// Runs fxBitmapDisplay on the fixture's picture and records what it does.
short RunRecorded(HBITMAP picture, HWND hwnd, FXEFFECT& fx, short width, short depth) {
    // The source origin (3, 2) and the destination origin (10, 20) differ on both axes, so a copy
    // that mixed them up would show as a shifted offset instead of passing by chance. Tests that
    // run two effects in a row rely on the log starting afresh here.
    fxStartRecording(kSX, kSY, kDX, kDY);
    // The record is passed by reference because callers read the working fields the effect leaves
    // in it, for example the grown grain sizes.
    short result = fxBitmapDisplay(picture, kSX, kSY, width, depth, hwnd, kDX, kDY, &fx);
    // Recording ends before the return, so later drawing by the test stays out of the log while
    // the log itself remains readable.
    fxStopRecording();
    return result;
}

TEST_P(OrderTest, CopiesAndPacesInOrder) {
    const OrderCase& c = GetParam();
    FXEFFECT fx = fxMake(c.effect, c.dir, c.tiling, c.h, c.v, c.s);
    // The run has to succeed before the order means anything, hence ASSERT and not EXPECT.
    ASSERT_EQ(RunRecorded(picture, hwnd, fx, c.width, c.depth), FX_OK);
    // The last two arguments are the nominal copy size, which is the grain cut down to the region.
    // A 4 x 4 grain on 12 x 8 stays 4 x 4; a 16 x 16 grain on 10 x 6 would give 10 x 6, the size
    // such a grain is really copied with.
    std::string got = fxRender(fxLog, c.h, c.v, std::min(c.h, c.width), std::min(c.v, c.depth));
    std::string want = c.expected;
    // The length test comes first because size() is unsigned: for a string of fewer than three
    // characters the subtraction would wrap and compare() would throw.
    if (want.size() > 3 && want.compare(want.size() - 3, 3, "...") == 0) {
        // Four characters go, the three dots and the blank before them, so the remaining text ends
        // on a pacing mark and can match the recorded text exactly.
        want.resize(want.size() - 4);
        // If the recorded text is shorter than the wanted beginning, substr() returns what there
        // is and the comparison fails without throwing.
        EXPECT_EQ(got.substr(0, want.size()), want);
    } else {
        EXPECT_EQ(got, want);
    }
    // For a shortened row this is what covers the rest of the run. BlindTilingSlatsOfTheTile has 8
    // lines in each of 2 grain rows, so 16 steps, and 2 columns in each step make 32 copies.
    if (c.copies >= 0) {
        EXPECT_EQ(fxCount(fxLog, false), c.copies);
    }
    if (c.paces >= 0) {
        EXPECT_EQ(fxCount(fxLog, true), c.paces);
    }
}

// The lambda makes the table name part of the test name. GoogleTest accepts letters, digits and
// underscores there and wants the names to be unique, so a new row must follow both rules.
INSTANTIATE_TEST_SUITE_P(Effects, OrderTest, ::testing::ValuesIn(kOrders),
                         [](const ::testing::TestParamInfo<OrderCase>& info) { return std::string(info.param.name); });

using Effects = FxFixture;

// The numbering of the spiral examples: grains by their first copy.
TEST_F(Effects, SpiralFirstCopiesFollowTheExamples) {
    // Rows of the matrix are grain rows, and each number is the place of that grain's first copy.
    // The outward path starts "3,1 2,1 | 1,1 | 0,1 | 0,2", which puts 1, 2, 3, 4 into row 1 from
    // right to left and 5 at the start of row 2.
    const std::vector<std::vector<int>> outward = {{15, 14, 13, 12, 11}, {4, 3, 2, 1, 10}, {5, 6, 7, 8, 9}};
    // The inward path makes 17 copies for 15 grains. Its last two go over 2,1 and 1,1 again, and
    // since first copies alone are numbered, the matrix stops at 15.
    const std::vector<std::vector<int>> inward = {{1, 2, 3, 4, 5}, {12, 13, 14, 15, 6}, {11, 10, 9, 8, 7}};
    for (auto [dir, want] : {std::pair{short(1), outward}, std::pair{short(2), inward}}) {
        SCOPED_TRACE(dir);
        FXEFFECT fx = fxMake(9, dir, 0, 4, 4, 1);
        ASSERT_EQ(RunRecorded(picture, hwnd, fx, 20, 12), FX_OK);
        // 5 and 3 are the grid's columns and rows, 20 / 4 and 12 / 4; they have to agree with the
        // region passed above.
        EXPECT_EQ(fxFirstCopies(fxLog, 4, 4, 5, 3), want);
    }
}

// With four columns the path goes down, up, down, up, so it finishes at the top of the last
// column. Starting at the bottom right it goes up first, so the fourth column ends at the bottom.
TEST_F(Effects, SnakeEndsAtTheCornerItsAlgorithmReaches) {
    // Columns from the top-left end at the top-right grain of a 4 x 3 grid, from the bottom-right
    // at the bottom-left one.
    for (auto [dir, last] : {std::pair{short(2), "3,0"}, std::pair{short(1), "0,2"}}) {
        FXEFFECT fx = fxMake(13, dir, 0, 4, 4, 1);
        ASSERT_EQ(RunRecorded(picture, hwnd, fx, 16, 12), FX_OK);
        std::string got = fxRender(fxLog, 4, 4, 4, 4);
        // Five characters are the three of a grain such as "3,0" and the two of " |". This holds
        // for one-digit grain numbers and needs a recorded text at least that long, since a
        // wrapped start position would make substr() throw.
        EXPECT_EQ(got.substr(got.size() - 5), std::string(last) + " |") << dir;
    }
}

// In tiling mode the source of a grain is the one tile, so there is no picture to push along and
// sliding comes down to the order of the plain effect.
TEST_F(Effects, SlideAndSlideWeaveInTilingModeDrawWhatWipeAndWeaveDraw) {
    // The sliding effect comes first, its plain counterpart second: 8 with 12, and 15 with 11.
    const std::pair<short, short> pairs[] = {{8, 12}, {15, 11}};
    for (auto [effect, plain] : pairs) {
        for (short dir : {1, 2, 4, 8}) {
            // Slide weave takes directions 1 and 2; a code such as 8 ends in FXERR_BADDIR, and the
            // ASSERT below would then stop the whole test.
            if (effect == 15 && dir > 2) continue;
            SCOPED_TRACE(testing::Message() << effect << " dir " << dir);
            FXEFFECT fx = fxMake(effect, dir, -1, 4, 4, 1);
            ASSERT_EQ(RunRecorded(picture, hwnd, fx, 12, 8), FX_OK);
            // The text is kept now because the second run replaces the log.
            std::string sliding = fxRender(fxLog, 4, 4, 4, 4);
            // A fresh record is made, since the first run leaves working values in the old one.
            fx = fxMake(plain, dir, -1, 4, 4, 1);
            ASSERT_EQ(RunRecorded(picture, hwnd, fx, 12, 8), FX_OK);
            EXPECT_EQ(sliding, fxRender(fxLog, 4, 4, 4, 4));
        }
    }
}

// The copy grows after a step, the last one included, so the record ends one increment beyond the
// largest copy drawn. In the first case the heights drawn are 4, 8 and 12, while the record holds
// 4 + 3 * 4 = 16.
TEST_F(Effects, GrownCopySizesStayInTheRecord) {
    struct Case {
        short effect, dir, h, v, s, width, depth;
        short wantH, wantV;
    } cases[] = {
        {8, 8, 4, 4, 1, 8, 10, 4, 4 + 3 * 4},   // slide: grown by NV x V
        {8, 2, 4, 4, 1, 10, 4, 4 + 3 * 4, 4},   // slide: grown by NH x H
        {14, 1, 8, 8, 2, 16, 16, 8, (4 + 1) * 2},  // slide blind: (NS + 1) x S
        {14, 2, 6, 8, 4, 12, 16, (2 + 1) * 4, 8},
        {15, 1, 4, 4, 1, 12, 8, 4 + 3 * 4, 4},  // slide weave
    };
    // Where the grain is not a whole number of slats, the slat count is rounded up: H = 6 with S =
    // 4 gives 2 slats and a final width of (2 + 1) * 4 = 12.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.effect << " dir " << c.dir);
        FXEFFECT fx = fxMake(c.effect, c.dir, 0, c.h, c.v, c.s);
        ASSERT_EQ(RunRecorded(picture, hwnd, fx, c.width, c.depth), FX_OK);
        // The sizes are working fields, reached through fxView after the run. The side that does
        // not grow must still hold the grain size.
        EXPECT_EQ(fxView(&fx)->iDHGrain, c.wantH);
        EXPECT_EQ(fxView(&fx)->iDVGrain, c.wantV);
    }
}

// The count exceeds the number of grain rows or columns because the lines in a grain are filled by
// a wave that needs NS further steps to run out; steps that draw nothing still pace.
TEST_F(Effects, GrowLinesPacingCalls) {
    // NV + NS for code 8, NH + NS for 2, one fewer for 4 and 1; V = 6, S = 4: NS = 2.
    struct Case {
        short dir;
        int paces;
    } cases[] = {{8, 3 + 2}, {4, 3 + 2 - 1}, {2, 5 + 2}, {1, 5 + 2 - 1}};
    for (const Case& c : cases) {
        FXEFFECT fx = fxMake(17, c.dir, 0, 6, 6, 4);
        // 30 x 18 with grains of 6 gives NH = 5 and NV = 3. Code 8 therefore paces 3 + 2 = 5 times
        // and code 1 paces 5 + 2 - 1 = 6 times.
        ASSERT_EQ(RunRecorded(picture, hwnd, fx, 30, 18), FX_OK);
        EXPECT_EQ(fxCount(fxLog, true), c.paces) << c.dir;
    }
}

// Elements of the register in drawing order, as grain columns and rows.
std::set<std::pair<int, int>> InGrid(const std::vector<FxEvent>& log, int h, int v, int nh, int nv) {
    // A set drops repeated grains, so its size is the number of different grains reached. The
    // register also yields columns and rows beyond the grid, which the filter leaves out. Offsets
    // must not be negative: integer division rounds toward zero and would place -1 / 4 in column
    // 0.
    std::set<std::pair<int, int>> seen;
    for (const FxEvent& e : log)
        if (!e.pace && e.dx / h < nh && e.dy / v < nv) seen.insert({e.dx / h, e.dy / v});
    return seen;
}

// The width 5 takes 3 bits and the depth 150 takes 8, yet the register has 12 bits, one more than
// their sum. The 1 x 1 grid follows the same pattern: 1 + 1 + 1 = 3 bits and 8 copies.
TEST_F(Effects, RandomTwelveBitRegisterOn5x150) {
    FXEFFECT fx = fxMake(6, 0, 0, 1, 1, 1);
    ASSERT_EQ(RunRecorded(picture, hwnd, fx, 5, 150), FX_OK);
    // 4096 is 2 to the 12th: the whole register is walked, with the elements outside the 750
    // grains of the grid counted as copies too.
    EXPECT_EQ(fxCount(fxLog, false), 4096);
    // The dissolve paces after good copies, so this count also shows that the copies before the
    // last one succeeded.
    EXPECT_EQ(fxCount(fxLog, true), 4095);
    EXPECT_EQ(InGrid(fxLog, 1, 1, 5, 150).size(), 750u);
    // Element 1 first, element 0 last and unpaced.
    EXPECT_EQ(fxRender({fxLog.front()}, 1, 1, 1, 1), "1,0");
    // The inner braces build a short log from an iterator range, the last two events. They are the
    // pacing call after the next-to-last copy and the copy of element 0.
    EXPECT_EQ(fxRender({fxLog.end() - 2, fxLog.end()}, 1, 1, 1, 1), "| 0,0");
}

TEST_F(Effects, RandomSixteenBitRegisterVisitsEveryGrain) {
    // 16 x 768: 5 and 10 bits.
    FXEFFECT fx = fxMake(6, 0, 0, 1, 1, 1);
    // The 5 and 10 bits and the one extra make 16, hence 65536 copies. The grid has 16 * 768 =
    // 12288 grains, and the register has to reach each of them at least once.
    ASSERT_EQ(RunRecorded(picture, hwnd, fx, 16, 768), FX_OK);
    EXPECT_EQ(fxCount(fxLog, false), 65536);
    EXPECT_EQ(fxCount(fxLog, true), 65535);
    EXPECT_EQ(InGrid(fxLog, 1, 1, 16, 768).size(), 16u * 768u);
}

// Mask k drives a shift register of k + 1 bits. Starting from 1, it must pass through every
// nonzero value before 1 comes back, which is 2^(k+1) - 1 steps; a shorter cycle would leave
// grains undrawn. Zero cannot occur in such a cycle, so the dissolve has to draw element 0
// separately: for k = 2 there are 7 steps, and with element 0 the 8 copies of RandomOneGrain.
TEST(FxRandMasks, EveryRegisterRunsThroughAllItsValues) {
    for (int k = 0; k <= 20; k++) {
        DWORD e = 1;
        uint64_t period = 0;
        do {
            // The low bit decides before it is shifted out: if it was 1, the mask is mixed into
            // the shifted value. DWORD is unsigned, so zeros come in from the left.
            e = (e & 1) ? (e >> 1) ^ fxRandMasks[k] : e >> 1;
            period++;
        } while (e != 1 && period <= (1ull << (k + 1)));
        EXPECT_EQ(period, (1ull << (k + 1)) - 1) << "mask " << k;
    }
}

// Results that end an effect before it draws.
TEST_F(Effects, RefusedRecordsDrawNothing) {
    struct Case {
        short effect, dir, h, v, s;
        short result;
    } cases[] = {
        {18, 1, 4, 4, 1, FXERR_BADEFFECT},  {-1, 1, 4, 4, 1, FXERR_BADEFFECT}, {200, 1, 4, 4, 1, FXERR_BADEFFECT},
        {0, 1, 0, 0, 0, FXERR_BADGRAIN},    {12, 8, 0, 0, 0, FXERR_BADGRAIN},  {12, 8, -4, -4, -1, FXERR_BADGRAIN},
        {12, 8, 0, 4, 1, FXERR_BADGRAIN},   {12, 8, 4, -2, 1, FXERR_BADGRAIN}, {1, 1, 4, 4, 0, FXERR_BADGRAIN},
        {14, 2, 4, 4, -3, FXERR_BADGRAIN},  {17, 8, 4, 4, 0, FXERR_BADGRAIN},  {18, 1, 0, 4, 1, FXERR_BADEFFECT},
        {12, 5, 4, 4, 1, FXERR_BADDIR},     {8, 5, 4, 4, 1, FXERR_BADDIR},     {8, 3, 4, 4, 1, FXERR_BADDIR},
        {11, 4, 4, 4, 1, FXERR_BADDIR},     {15, 8, 4, 4, 1, FXERR_BADDIR},    {16, 4, 4, 4, 1, FXERR_BADDIR},
        {1, 4, 4, 4, 1, FXERR_BADDIR},      {14, 8, 4, 4, 1, FXERR_BADDIR},    {17, 3, 4, 4, 1, FXERR_BADDIR},
        {2, 8, 4, 4, 1, FXERR_BADDIR},      {5, 4, 4, 4, 1, FXERR_BADDIR},     {10, 8, 4, 4, 1, FXERR_BADDIR},
        {3, 1, 4, 4, 1, FXERR_BADDIR},      {3, 8, 4, 4, 1, FXERR_BADDIR},     {13, 5, 4, 4, 1, FXERR_BADDIR},
        {9, 5, 4, 4, 1, FXERR_BADDIR},      {4, 2, 4, 4, 1, FXERR_BADDIR},     {7, 10, 4, 4, 1, FXERR_BADDIR},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "effect " << c.effect << " dir " << c.dir);
        FXEFFECT fx = fxMake(c.effect, c.dir, 0, c.h, c.v, c.s);
        // The region is 16 x 16 and not empty, so an empty log must come from the refusal and not
        // from a grid without grains.
        EXPECT_EQ(RunRecorded(picture, hwnd, fx, 16, 16), c.result);
        EXPECT_TRUE(fxLog.empty());
        // The window is stored in the record even when the effect is refused.
        EXPECT_EQ(fxView(&fx)->hWnd, hwnd);
    }
}

// The plain copy ignores the direction, here 77, and accepts a record as soon as one of the three
// grains is positive: (-3, 2, 0) passes, while (0, 0, 0) is refused in the test above.
TEST_F(Effects, PlainCopyNeedsOnlyOnePositiveGrain) {
    for (auto [h, v, s] : {std::tuple{short(4), short(4), short(4)}, std::tuple{short(0), short(0), short(1)},
                           std::tuple{short(-3), short(2), short(0)}}) {
        FXEFFECT fx = fxMake(0, 77, 0, h, v, s);
        ASSERT_EQ(RunRecorded(picture, hwnd, fx, 13, 9), FX_OK);
        // A unit of 1 and a nominal size of 0 make the text show pixel offsets and sizes. The
        // region is copied in one piece, with no pacing call.
        EXPECT_EQ(fxRender(fxLog, 1, 1, 0, 0), "@0,0/13x9");
    }
}

TEST_F(Effects, EmptyGridEndsAtOnce) {
    // A width or depth of 0 leaves no grain column or row; the outward spiral would never end.
    for (const FxAccepted& a : fxAcceptedDirs()) {
        // The plain copy has no grid, so the rule does not concern it.
        if (a.effect == 0) continue;
        for (short dir : a.dirs) {
            // 0 is taken as a real size here, unlike -1, which asks for the default.
            for (auto [width, depth] : {std::pair{short(0), short(8)}, std::pair{short(8), short(0)}}) {
                SCOPED_TRACE(testing::Message() << "effect " << a.effect << " dir " << dir);
                FXEFFECT fx = fxMake(a.effect, dir, 0, 4, 4, 1);
                EXPECT_EQ(RunRecorded(picture, hwnd, fx, width, depth), FX_OK);
                EXPECT_TRUE(fxLog.empty());
            }
        }
    }
}

// Grain counts are rounded up: a width of 10 with H = 4 gives 3 columns, and the third copy is
// still 4 wide, from 8 to 12. A grain larger than the region is cut down to it instead. In the
// last case the grain stays 481 high because the default depth is the client height of 480 plus
// one.
TEST_F(Effects, GridAndDefaults) {
    struct Case {
        const char* name;
        short tiling, h, v, sx, sy, width, depth, dx, dy;
        const char* expected;  // wipe downward, in pixel offsets, sizes included
        short nh, nv;
    } cases[] = {
        {"ThirdColumnReachesPastTheRegion", 0, 4, 4, 0, 0, 10, 4, 0, 0, "@0,0/4x4 @4,0/4x4 @8,0/4x4 |", 3, 1},
        {"GrainLargerThanTheRegion", 0, 16, 16, 0, 0, 10, 6, 0, 0, "@0,0/10x6 |", 1, 1},
        {"DefaultsTakeTheBitmap", 0, 32, 24, -1, -1, -1, -1, -1, -1, "@0,0/32x24 @32,0/32x24 | @0,24/32x24 @32,24/32x24 |",
         2, 2},
        {"TilingDefaultsTakeTheClientPlusOne", -1, 321, 481, 0, 0, -1, -1, 0, 0, "@0,0/321x481 0,0>321,0/321x481 |", 2, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FXEFFECT fx = fxMake(12, 8, c.tiling, c.h, c.v, 1);
        // A negative origin stands for the default of 0, so the recorder is given 0 to measure the
        // offsets from.
        fxStartRecording(c.sx < 0 ? 0 : c.sx, c.sy < 0 ? 0 : c.sy, c.dx < 0 ? 0 : c.dx, c.dy < 0 ? 0 : c.dy);
        // The call is made directly because RunRecorded fixes the origins, and here they vary.
        ASSERT_EQ(fxBitmapDisplay(picture, c.sx, c.sy, c.width, c.depth, hwnd, c.dx, c.dy, &fx), FX_OK);
        fxStopRecording();
        EXPECT_EQ(fxRender(fxLog, 1, 1, 0, 0), c.expected);
        EXPECT_EQ(fxView(&fx)->iNumHGrains, c.nh);
        EXPECT_EQ(fxView(&fx)->iNumVGrains, c.nv);
    }
}

// -2009 from the pacing hook ends the effect right after that step, from any depth of its loops.
TEST_F(Effects, BreakOutEndsTheEffectAfterItsStep) {
    struct Case {
        short effect, dir, tiling, s;
        // Counts from 1. Later numbers reach deeper loops: on this grid of 5 x 4 grains the ninth
        // call of the inward spiral comes after 5 grains along the top and 3 down the side, on the
        // way back along the bottom.
        int breakAt;
    } cases[] = {
        {12, 8, 0, 1, 1}, {8, 8, -1, 1, 2}, {8, 2, 0, 1, 1},  {11, 1, 0, 1, 2}, {15, 2, 0, 1, 1}, {16, 1, 0, 1, 1},
        {1, 1, 0, 2, 3},  {14, 2, 0, 2, 3}, {17, 4, 0, 1, 2}, {2, 1, 0, 1, 1},  {10, 2, 0, 1, 2}, {5, 1, 0, 1, 1},
        {5, 2, 0, 1, 2},  {13, 2, 0, 1, 4}, {9, 1, 0, 1, 5},  {9, 2, 0, 1, 9},  {3, 5, 0, 1, 3},  {6, 0, 0, 1, 7},
        {4, 4, 0, 1, 4},  {7, 8, 0, 1, 2},  {7, 4, 0, 1, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "effect " << c.effect << " dir " << c.dir);
        FXEFFECT fx = fxMake(c.effect, c.dir, c.tiling, 4, 4, c.s);
        fxBreakAtPace = c.breakAt;
        EXPECT_EQ(RunRecorded(picture, hwnd, fx, 20, 16), FXERR_BREAKOUT);
        // The pacing call that reports the input is itself recorded, so the count equals breakAt
        // exactly.
        EXPECT_EQ(fxCount(fxLog, true), c.breakAt);
        // back() on an empty log is undefined, so the test has to stop here if nothing was
        // recorded.
        ASSERT_FALSE(fxLog.empty());
        EXPECT_TRUE(fxLog.back().pace) << "nothing may follow the pacing call that saw input";
    }
}

TEST_F(Effects, FailedCopiesEndTheirStepOnly) {
    // A window that is gone has no device context: every copy fails.
    HWND gone = CreateWindowEx(0, "FxTestWindow", "gone", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                               GetModuleInstance(), nullptr);
    // The handle must really be dead before it is used, or the copies would succeed.
    ASSERT_TRUE(DestroyWindow(gone));
    struct Case {
        short effect, dir;
        // Failure reaches the caller from the plain copy and the dissolve; the other effects
        // listed still return FX_OK.
        short result;
        const char* expected;
    } cases[] = {
        {0, 0, FXERR_BLT, "@0,0/12x8"},
        {12, 8, FX_OK, "0,0 | 0,1 |"},        // each step ends at its first copy, the pacing goes on
        {2, 1, FX_OK, "0,0 |"},               // the mirrored row is not tried after a failure
        {6, 0, FXERR_BLT, "1,0"},             // the dissolve paces after good copies only
        {5, 1, FX_OK, "0,1 2,1 2,0 0,0 | 0,0 2,0 2,1 0,1 |"},  // four mirrored copies go together
        {10, 1, FX_OK, "0,0 |"},              // split: the outer line of the pair is not tried either
        {16, 1, FX_OK, "0,0 2,1 |"},          // interleave: the even and odd grain of one turn go together
        {7, 8, FX_OK, "0,1>0,0 | 0,1 | 0,0 |"},  // sand downward: one try per destination row
        {8, 8, FX_OK, "0,1>0,0 | @0,0/4x8 |"},   // slide: the band grows after a failed step too
        // Grow lines: a failed line ends its step, so the wave's second line (y = 2) is never tried.
        {17, 8, FX_OK, "@0,0/4x2 | @0,4/4x2 | @0,8/4x2 | |"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "effect " << c.effect);
        // Grow lines gets slats of 2, so V = 4 gives NS = 2 and NV + NS = 4 pacing calls, the four
        // marks in its expected text.
        FXEFFECT fx = fxMake(c.effect, c.dir, 0, 4, 4, c.effect == 17 ? 2 : 1);
        EXPECT_EQ(RunRecorded(picture, gone, fx, 12, 8), c.result);
        EXPECT_EQ(fxRender(fxLog, 4, 4, 4, 4), c.expected);
    }
}

}  // namespace
