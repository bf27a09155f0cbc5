// The pacing hook: its wait, the input that ends it and the flags it leaves for the director.
#include "director/director.h"
#include "harness.h"

namespace {

// Each test starts with the cursor at its recorded first position and no break-out flagged, so a
// change in the flags comes from the call under test.
class Pacing : public FxFixture {
protected:
    void SetUp() override {
        FxFixture::SetUp();
        // Read after the base set-up, so that it is the cursor's position when the test body
        // starts.
        GetCursorPos(&pFirstMousePos);
        bBreakOut = 0;
        bKeyDown = 7;  // neither 0 nor 1: shows whether fxDelay wrote it
    }
    // Calls fxDelay without drawing anything; of the record's public settings, the tests vary the
    // delay alone.
    short Delay(DWORD ms) {
        FXEFFECT fx = fxMake(12, 8, 0, 4, 4, 1);
        fx.dwDelay = ms;
        return fxDelay(fxView(&fx));
    }
    bool QueueEmpty() {
        MSG m;
        // PM_NOREMOVE leaves a waiting message in place, so asking does not change the queue. The
        // null window covers the messages of the whole thread.
        return !PeekMessage(&m, nullptr, 0, 0, PM_NOREMOVE);
    }
};

// The step from (-5, 3) to (5, -3) keeps both magnitudes, so a comparison that lost the signs
// would miss it.
TEST(MouseMoved, OnePixelEitherWayIsAMovement) {
    struct Case {
        POINT first, curr;
        short moved;
    } cases[] = {
        {{10, 10}, {10, 10}, 0}, {{10, 10}, {11, 10}, 1}, {{10, 10}, {10, 9}, 1}, {{-5, 3}, {5, -3}, 1}, {{0, 0}, {0, 0}, 0},
    };
    for (const Case& c : cases) {
        pFirstMousePos = c.first;
        pCurrMousePos = c.curr;
        EXPECT_EQ(MouseMoved(), c.moved) << c.curr.x << "," << c.curr.y;
    }
}

// The deadline is start + delay in 32 bits, and a reading equal to it still waits: 100 + 5 holds
// at 105 and ends at 106. 0xFFFFFFF0 + 0x20 wraps to 0x10, which the clock has already passed.
// With the deadline 0xFFFFFFFF, a comparison with the deadline alone would still wait at 0.
TEST(FxDelayPending, EndsAtTheFirstReadingPastTheDeadline) {
    struct Case {
        DWORD start, delay, now;
        BOOL pending;
    } cases[] = {
        {100, 0, 100, TRUE},
        {100, 0, 101, FALSE},
        {100, 5, 105, TRUE},
        {100, 5, 106, FALSE},
        // The deadline wraps to a small number: the step ends at the first poll.
        {0xFFFFFFF0u, 0x20, 0xFFFFFFF0u, FALSE},
        {0xFFFFFFF0u, 0x20, 0xFFFFFFF5u, FALSE},
        // A deadline just short of the wrap still holds until the clock passes it...
        {0xFFFFFFF0u, 0x0F, 0xFFFFFFFFu, TRUE},
        // ...and a clock that wraps past it ends the wait rather than holding it for 49 days.
        {0xFFFFFFF0u, 0x0F, 0x00000000u, FALSE},
        {0xFFFFFFF0u, 0x0A, 0x00000003u, FALSE},
    };
    for (const Case& c : cases)
        EXPECT_EQ(fxDelayPending(c.start, c.delay, c.now), c.pending) << std::hex << c.start << "+" << c.delay << " at "
                                                                      << c.now;
}

// With a delay of 0 the deadline is the starting reading itself, which still counts as waiting, so
// the queue is polled before the clock moves on.
TEST_F(Pacing, ZeroDelayPollsAtLeastOnce) {
    ASSERT_TRUE(PostMessage(hwnd, WM_USER, 0, 0));
    DWORD t0 = timeGetTime();
    EXPECT_EQ(Delay(0), FX_OK);
    EXPECT_GT(timeGetTime(), t0);
    EXPECT_TRUE(QueueEmpty()) << "the waiting message was taken out and dropped";
}

TEST_F(Pacing, WaitRunsPastTheDelay) {
    DWORD t0 = timeGetTime();
    EXPECT_EQ(Delay(5), FX_OK);
    // Reading 5 still waits, so 6 is the first that ends it. The unsigned difference stays right
    // if the clock wraps.
    EXPECT_GE(timeGetTime() - t0, 6u);
    EXPECT_EQ(bBreakOut, 0);
    EXPECT_EQ(bKeyDown, 7);
}

// A key or left or right button press breaks out by itself and sets bKeyDown to 1, even if the
// cursor has moved as well. The other messages listed break out when the cursor has moved, and
// then leave 0.
TEST_F(Pacing, WhichMessagesBreakOut) {
    struct Case {
        UINT msg;
        bool cursorMoved;
        short result;
        short keyDown;  // 7: untouched
    } cases[] = {
        {WM_KEYDOWN, false, FXERR_BREAKOUT, 1},  {WM_LBUTTONDOWN, false, FXERR_BREAKOUT, 1},
        {WM_RBUTTONDOWN, false, FXERR_BREAKOUT, 1}, {WM_KEYUP, false, FX_OK, 7},
        {WM_CHAR, false, FX_OK, 7},                 {WM_SYSKEYDOWN, false, FX_OK, 7},
        {WM_MBUTTONDOWN, false, FX_OK, 7},          {WM_LBUTTONUP, false, FX_OK, 7},
        {WM_MOUSEMOVE, false, FX_OK, 7},            {WM_USER, false, FX_OK, 7},
        {WM_KEYUP, true, FXERR_BREAKOUT, 0},        {WM_CHAR, true, FXERR_BREAKOUT, 0},
        {WM_MBUTTONDOWN, true, FXERR_BREAKOUT, 0},  {WM_MOUSEMOVE, true, FXERR_BREAKOUT, 0},
        {WM_KEYDOWN, true, FXERR_BREAKOUT, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "message " << std::hex << c.msg << (c.cursorMoved ? " moved" : ""));
        GetCursorPos(&pFirstMousePos);
        // The remembered position is shifted instead of the cursor, so no real mouse message joins
        // the posted one.
        if (c.cursorMoved) pFirstMousePos.x = static_cast<SHORT>(pFirstMousePos.x + 1);
        bBreakOut = 0;
        bKeyDown = 7;
        ASSERT_TRUE(PostMessage(hwnd, c.msg, 0, 0));
        DWORD t0 = timeGetTime();
        // A second is long enough to tell an immediate return from a wait that ran its course.
        EXPECT_EQ(Delay(1000), c.result);
        EXPECT_EQ(bKeyDown, c.keyDown);
        EXPECT_EQ(bBreakOut, c.result == FXERR_BREAKOUT ? 1 : 0);
        // A break-out returns at once; otherwise the whole delay runs.
        if (c.result == FXERR_BREAKOUT) {
            EXPECT_LT(timeGetTime() - t0, 1000u);
        } else {
            EXPECT_GT(timeGetTime() - t0, 1000u);
        }
        // The message is taken out of the queue whether or not it broke out.
        EXPECT_TRUE(QueueEmpty());
    }
}

// The position is refreshed during the wait, but a difference counts only once a message has been
// fetched.
TEST_F(Pacing, CursorAloneWithAnEmptyQueueIsNotTested) {
    pFirstMousePos.x = static_cast<SHORT>(pFirstMousePos.x + 5);
    EXPECT_EQ(Delay(3), FX_OK);
    EXPECT_EQ(bBreakOut, 0);
    POINT now;
    GetCursorPos(&now);
    EXPECT_EQ(pCurrMousePos.x, now.x);
    EXPECT_EQ(pCurrMousePos.y, now.y);
}

TEST_F(Pacing, OnePixelMoveBreaksOut) {
    // Injected input, unlike the shifted position above, moves the cursor and also brings the
    // message that gets the movement tested.
    ASSERT_TRUE(ZephyrInject("move 1 0"));
    EXPECT_EQ(Delay(50), FXERR_BREAKOUT);
    EXPECT_EQ(bKeyDown, 0);
    EXPECT_EQ(bBreakOut, 1);
    EXPECT_EQ(pCurrMousePos.x, pFirstMousePos.x + 1);
}

// Input queued before an effect ends it at the first pacing call, after one step.
TEST_F(Pacing, QueuedInputEndsAnEffectAfterOneStep) {
    struct Case {
        const char* input;
        short keyDown;
    } cases[] = {{"key a", 1}, {"click left", 1}, {"click right", 1}, {"move 3 0", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input);
        // Leftover messages go first, so the injected input is what ends the effect.
        Drain();
        GetCursorPos(&pFirstMousePos);
        bBreakOut = 0;
        bKeyDown = 7;
        // This follows the reading of the first position; the other way round, the move would be
        // part of the starting point and go unnoticed.
        ASSERT_TRUE(ZephyrInject(c.input));
        FXEFFECT fx = fxMake(12, 8, 0, 4, 4, 1);
        fx.dwDelay = 20;
        fxStartRecording(0, 0, 0, 0);
        EXPECT_EQ(fxBitmapDisplay(picture, 0, 0, 12, 8, hwnd, 0, 0, &fx), FXERR_BREAKOUT);
        fxStopRecording();
        // Three grains are the first row of the 3 x 2 grid; the second row must not be drawn.
        EXPECT_EQ(fxRender(fxLog, 4, 4, 4, 4), "0,0 1,0 2,0");
        EXPECT_EQ(bBreakOut, 1);
        EXPECT_EQ(bKeyDown, c.keyDown);
        // Puts the cursor back at a fixed spot for the next case, whose Drain and new first
        // position then absorb this move.
        ZephyrInject("moveto 20 20");
    }
}

}  // namespace
