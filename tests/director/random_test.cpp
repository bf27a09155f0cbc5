#include <gtest/gtest.h>

#include "director/saver.h"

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
