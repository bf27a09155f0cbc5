// Pointer reports that do not move the pointer (a window appearing under it, a warp) are no
// movement: the display drops them before the queue sees them.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/display/display.h"
#include "platform/kernel/clock.h"

namespace {

struct Case {
    const char* script;  // input due at once, on a 64x48 screen whose pointer starts at (32, 24)
    int movements;       // reports that are left
    int others = 0;      // other input, which always passes
};

const Case kCases[] = {
    {"moveto 32 24", 0},
    {"moveto 33 24", 1},
    {"move 0 0", 0},
    {"move 0 1", 1},
    {"moveto 40 40\nmoveto 40 40\nmove 0 0", 1},
    {"moveto 40 40\nmoveto 32 24", 2},  // away and back is movement both ways
    {"moveto 900 24\nmoveto 63 24", 1},  // both reach the right edge
    {"key a\nmoveto 32 24\nclick left", 0, 4},  // a key and a click: down and up each
};

TEST(Motion, StillReportsAreDroppedAndRealMovementKept) {
    char path[] = "/tmp/zephyr-motion-XXXXXX";
    int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    close(fd);
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.script);
        std::string script;
        for (const char* p = c.script; *p;) {
            const char* end = p;
            while (*end && *end != '\n') ++end;
            script += "at 0 " + std::string(p, end) + "\n";
            p = *end ? end + 1 : end;
        }
        FILE* f = std::fopen(path, "w");
        ASSERT_TRUE(f);
        std::fputs(script.c_str(), f);
        std::fclose(f);
        platform::Display d;
        std::string error;
        ASSERT_TRUE(d.open("headless:64x48x32", path, error)) << error;
        std::deque<platform::InputEvent> events;
        d.pump(events, platform::clock().startReading(), 0);
        int movements = 0, others = 0;
        for (const auto& e : events) {
            bool move = e.kind == platform::InputEvent::MoveTo || e.kind == platform::InputEvent::MoveBy;
            movements += move;
            others += !move;
        }
        EXPECT_EQ(movements, c.movements);
        EXPECT_EQ(others, c.others);
    }
    std::remove(path);
}

}  // namespace
