// Every test program runs on an off-screen display and the virtual clock unless told otherwise,
// with a cache folder of its own (the loader writes run.pal there), removed at the end.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

int main(int argc, char** argv) {
    setenv("ZEPHYR_DISPLAY", "headless:640x480x32", 0);
    setenv("ZEPHYR_CLOCK", "virtual", 0);
    std::string cache = testing::TempDir() + "zephyr-cache-XXXXXX";
    if (!mkdtemp(cache.data())) return 2;
    setenv("XDG_CACHE_HOME", cache.c_str(), 1);
    testing::InitGoogleTest(&argc, argv);
    int result = RUN_ALL_TESTS();
    std::filesystem::remove_all(cache);
    return result;
}
