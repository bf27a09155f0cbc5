// Every test program runs on an off-screen display and the virtual clock unless told otherwise.
#include <gtest/gtest.h>
#include <stdlib.h>

int main(int argc, char** argv) {
    setenv("ZEPHYR_DISPLAY", "headless:640x480x32", 0);
    setenv("ZEPHYR_CLOCK", "virtual", 0);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
