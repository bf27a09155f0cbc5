// The scoreboard written onto picture 11.
#include <gtest/gtest.h>

#include <cstring>

#include "director/saver.h"
#include "images/images.h"
#include "settings/settings.h"

TEST(ScoreBoard, TheHomeTeamAlwaysWinsWithOneOrTwoDigits) {
    // A fixed seed makes the 2000 draws the same on every run.
    SeedRandom(99);
    int homeOnTop = 0;
    for (int i = 0; i < 2000; ++i) {
        short home, opp;
        ChooseScores(&home, &opp);
        ASSERT_GE(home, 1);
        ASSERT_LE(home, 12);
        ASSERT_LT(opp, home);
        // Ties the two both ways: a home score of 1 leaves only 0 for the opponent, and a higher
        // home score never meets a 0.
        ASSERT_EQ(opp == 0, home == 1);
        // Draws from the same generator straight after the scores, to see that the choice of row
        // stays even in that sequence.
        homeOnTop += GetRandom(2) == 1;
    }
    // For 2000 even draws the standard deviation is about 22, so 100 either way is a wide margin.
    EXPECT_NEAR(homeOnTop, 1000, 100);
}

namespace {

class Board : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(ZephyrSetDisplay("headless:320x200x32"));
        fonts = ZephyrLiveObjects(ZK_FONT);
        screen = GetDC(nullptr);
        // ScoreBoard writes into this shared DC, so it must exist and hold the board before the
        // call.
        hDCImage = CreateCompatibleDC(screen);
        // The same picture is loaded twice: board takes the text, and clean stays as it was for
        // changed() to compare with.
        clean = LoadDIBitmap(GetModuleInstance(), screen, MAKEINTRESOURCE(1111), &hPalImage);
        board = LoadDIBitmap(GetModuleInstance(), screen, MAKEINTRESOURCE(1111), &hPalImage);
        ASSERT_TRUE(clean && board);
        old = SelectObject(hDCImage, board);
        cleanDC = CreateCompatibleDC(screen);
        oldClean = SelectObject(cleanDC, clean);
    }
    void TearDown() override {
        SelectObject(cleanDC, oldClean);
        DeleteDC(cleanDC);
        SelectObject(hDCImage, old);
        DeleteDC(hDCImage);
        // The variable is shared and outlives the test, so it must not keep naming a deleted DC.
        hDCImage = nullptr;
        DeleteObject(board);
        DeleteObject(clean);
        ReleaseDC(nullptr, screen);
        // A font made for the text and not deleted shows up here.
        EXPECT_EQ(ZephyrLiveObjects(ZK_FONT), fonts);
    }
    // Pixels that the text changed inside a rectangle of the board.
    int changed(int l, int t, int r, int b) {
        // Compares the two copies pixel by pixel. The right and bottom edges are left out, so
        // neighbouring rectangles share no pixel.
        int n = 0;
        for (int y = t; y < b; ++y)
            for (int x = l; x < r; ++x) n += GetPixel(hDCImage, x, y) != GetPixel(cleanDC, x, y);
        return n;
    }
    HDC screen, cleanDC;
    HBITMAP clean, board;
    HGDIOBJ old, oldClean;
    int fonts;
};

}  // namespace

TEST_F(Board, NamesAndScoresLandInTheirFieldsAndALongNameIsClipped) {
    // W is among the widest letters, so this name is sure to run into the limit at 220.
    std::strcpy(szMessage, "WWWWWWWWWWWWWWW");
    SeedRandom(5);
    ScoreBoard(screen);
    EXPECT_GT(changed(10, 20, 220, 50), 50);   // a name on the upper row
    EXPECT_GT(changed(10, 55, 220, 85), 50);   // a name on the lower row
    EXPECT_GT(changed(226, 20, 265, 50), 10);  // both scores
    EXPECT_GT(changed(226, 55, 265, 85), 10);
    // These strips must be untouched: the gap between names and scores, the left margin and all
    // below the lower row.
    EXPECT_EQ(changed(220, 0, 226, 136), 0);  // the name ends at 220, before the score column
    EXPECT_EQ(changed(0, 0, 10, 136), 0);
    EXPECT_EQ(changed(0, 85, 276, 136), 0);
}

TEST_F(Board, AnEmptyOpponentBecomesTheDefaultAndStays) {
    // An empty name makes ScoreBoard fill in the shared buffer itself, and the text is still there
    // after the call, trailing spaces included.
    szMessage[0] = '\0';
    SeedRandom(5);
    ScoreBoard(screen);
    EXPECT_STREQ(szMessage, "VISITORS       ");
    // ScoreBoard leaves its font description in the shared LogFont. A weight of 700 is bold.
    EXPECT_EQ(LogFont.lfHeight, 30);
    EXPECT_EQ(LogFont.lfWeight, 700);
    EXPECT_STREQ(LogFont.lfFaceName, "Arial");
}
