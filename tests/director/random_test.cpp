#include <gtest/gtest.h>

#include "director/random.h"

// Expected values worked out from the generator: state = state * 214013 + 2531011 (mod 2^32),
// draw = bits 16 to 30; seed 1234 draws 4068, 213, 12761, 8758, 23056, 7717.
TEST(GetRandom, FollowsTheGeneratorAndScalesByIntegerDivision) {
    SeedRandom(1234);
    const short expected[] = {2, 1, 5, 4, 9, 3};  // draw / (32767 / 12) + 1
    for (short e : expected) EXPECT_EQ(GetRandom(12), e);
    SeedRandom(1234);
    EXPECT_EQ(GetRandom(2), 1);  // 4068 / 16383 + 1
    EXPECT_EQ(GetRandom(1), 1);
}

TEST(GetRandom, RejectsDrawsBeyondTheRange) {
    // Seed 10021 draws 32762 first (32762 / 2730 + 1 = 13, rejected), then 9083 (gives 4).
    SeedRandom(10021);
    EXPECT_EQ(GetRandom(12), 4);
}

TEST(GetRandom, StaysWithinOneToUpper) {
    SeedRandom(7);
    int seen[36] = {};
    for (int i = 0; i < 20000; ++i) {
        short v = GetRandom(35);
        ASSERT_GE(v, 1);
        ASSERT_LE(v, 35);
        ++seen[v];
    }
    for (int v = 1; v <= 35; ++v) EXPECT_GT(seen[v], 400) << v;
}

TEST(GetRandom, WideRangesRejectTheDrawThatWouldPassTheTopOfAShort) {
    // Seed 30091 draws 32767, 17856, 12981. From 16384 up the range is 1 per draw, so the first
    // draw gives 32768: beyond every bound, rejected, never wrapped to a negative short.
    const struct {
        short upper, expected;
    } cases[] = {{16384, 12982}, {20000, 17857}, {32767, 17857}};
    for (const auto& c : cases) {
        SeedRandom(30091);
        EXPECT_EQ(GetRandom(c.upper), c.expected) << c.upper;
    }
}

TEST(GetRandom, BoundsBelowOneActAsOne) {
    // A screen smaller than a picture gives such bounds; they must neither divide by zero nor
    // loop for ever. Seed 30091: 32767 / 32767 + 1 = 2 is rejected, then 17856 gives 1.
    for (short upper : {short{0}, short{-1}, short{-32768}}) {
        SeedRandom(30091);
        EXPECT_EQ(GetRandom(upper), 1) << upper;
        EXPECT_EQ(GetRandom(12), 5) << "draws as GetRandom(1) does: the next call takes the third draw";
    }
}
