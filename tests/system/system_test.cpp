// The whole program, headless, driven by scripted input.
#include <gtest/gtest.h>
#include <png.h>

#include <chrono>
#include <cstdio>
#include <thread>

#include "run.h"

namespace {

// Whether a PNG snapshot shows only black, and its size.
bool allBlack(const std::string& path, int& width, int& height) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
    image.format = PNG_FORMAT_RGB;
    std::vector<png_byte> pixels(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) return false;
    width = static_cast<int>(image.width);
    height = static_cast<int>(image.height);
    for (png_byte b : pixels)
        if (b) return false;
    return true;
}

}  // namespace

TEST(System, SwitchesChooseSaverOrSetupByTheWholeCommandLine) {
    struct Case {
        std::vector<std::string> args;
        int exitCode;
        bool saver;
    } cases[] = {
        {{"/s"}, 0, true},   {{"-S"}, 0, true},     {{"s"}, 0, true},          {{"/C"}, 1, false},
        {{"-c"}, 1, false},  {{"c"}, 1, false},     {{}, 1, false},            {{" /s"}, 1, false},
        {{"/s "}, 1, false}, {{"/c:42"}, 1, false}, {{"/s", "x"}, 1, false},   {{"/x"}, 1, false},
        // The show's options after the saver's switch (xscreensaver's settings of the hack).
        {{"/s", "-pause", "2"}, 0, true},
    };
    for (const Case& c : cases) {
        Sandbox box;
        std::string shot = box.dir + "/shot.png";
        box.env["ZEPHYR_SCRIPT"] = box.file("script", "at 10 snapshot " + shot + "\nat 20 key Escape\n");
        Outcome r = box.run(c.args);
        SCOPED_TRACE(c.args.empty() ? "(empty)" : c.args[0]);
        EXPECT_EQ(r.exitCode, c.exitCode) << r.err;
        EXPECT_EQ(r.err, "");
        // The saver's screen is black; the setup dialog shows on it.
        int w = 0, h = 0;
        ASSERT_TRUE(std::filesystem::exists(shot));
        EXPECT_EQ(allBlack(shot, w, h), c.saver);
        EXPECT_EQ(w, 320);
        EXPECT_EQ(h, 200);
    }
}

TEST(System, TheSaverEndsCleanlyOnKeysButtonsAndMovement) {
    const char* endings[] = {"at 50 key a", "at 50 key alt+p", "at 50 click right", "at 50 click middle",
                             "at 40 move 1 0\nat 50 move 2 2", "at 40 moveto 10 10\nat 50 moveto 12 12"};
    for (const char* ending : endings) {
        SCOPED_TRACE(ending);
        Sandbox box;
        box.env["ZEPHYR_SCRIPT"] = box.file("script", std::string("# ends the saver\n") + ending + "\n");
        Outcome r = box.run({"/s"});
        EXPECT_EQ(r.exitCode, 0);
        EXPECT_EQ(r.err, "");  // nothing left behind
    }
}

// The one-saver rule is about a screen: savers off-screen (tests, previews) take no part in it
// and run side by side.
TEST(System, SaversOffScreenRunSideBySide) {
    Sandbox box;
    box.env["ZEPHYR_CLOCK"] = "real";
    std::string up = box.dir + "/first.png";
    box.env["ZEPHYR_SCRIPT"] = box.file("first", "at 0 snapshot " + up + "\nat 20000 key a\n");
    pid_t first = box.start({"/s"});
    for (int i = 0; i < 200 && !std::filesystem::exists(up); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    ASSERT_TRUE(std::filesystem::exists(up));
    std::string shot = box.dir + "/second.png";
    box.env["ZEPHYR_SCRIPT"] = box.file("second", "at 0 snapshot " + shot + "\nat 10 key a\n");
    Outcome second = box.wait(box.start({"/s"}));
    EXPECT_EQ(second.exitCode, 0);
    EXPECT_TRUE(std::filesystem::exists(shot));
    kill(first, SIGTERM);
    box.wait(first);
}

TEST(System, PlatformOptionsAndBadInput) {
    Sandbox box;
    Outcome help = box.run({"--help"});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_NE(help.out.find("Usage: zephyr"), std::string::npos);
    Outcome version = box.run({"--version"});
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_EQ(version.out.rfind("zephyr ", 0), 0u);

    // Options given on the command line win over the variables, and are not the program's.
    box.env["ZEPHYR_DISPLAY"] = "sdl";
    box.env["ZEPHYR_SCRIPT"] = box.file("key", "at 5 key a\n");
    EXPECT_EQ(box.run({"--display=headless:64x48x8", "--clock", "virtual", "/s"}).exitCode, 0);
}

// A mistake in how the program is started stops it before anything runs, with status 2 and one
// line that names it; values are judged before whether there is a display at all. "@" stands
// for the sandbox's folder.
TEST(System, BadCommandLinesAreNamedInOneLine) {
    struct Case {
        std::vector<std::string> args;
        std::map<std::string, std::string> env;
        std::string says;
    } cases[] = {
        {{"--bogus", "/s"}, {}, "no option --bogus; zephyr --help lists them"},
        {{"--bogus=3", "/c"}, {}, "no option --bogus; zephyr --help lists them"},
        {{"/s", "--"}, {}, "no option --; zephyr --help lists them"},
        {{"--seed"}, {}, "--seed needs a value"},
        // The switches of xscreensaver are still options, in both spellings.
        {{"-root"}, {}, "they need the x11 display"},
        {{"--root"}, {}, "they need the x11 display"},
        {{"--window-id", "7"}, {}, "they need the x11 display"},
        {{"/s"}, {{"ZEPHYR_SCRIPT", "@"}}, "cannot read the script @: Is a directory"},
        {{"/c"}, {{"ZEPHYR_SCRIPT", "@"}}, "cannot read the script @: Is a directory"},
        {{"--script=@/none", "/s"}, {}, "cannot read the script @/none: No such file or directory"},
        {{"/s"}, {{"ZEPHYR_SCRIPT", "@/bad"}}, "@/bad:2: cannot read \"at 20 jump\\t\\x1b[2J\""},
        {{"--trace=@/none/trace", "/s"}, {}, "cannot write the trace @/none/trace"},
        {{"/s"}, {{"ZEPHYR_DISPLAY", "headless:0x10x32"}}, "not \"headless:0x10x32\""},
        {{"/s"}, {{"ZEPHYR_DISPLAY", ""}}, "no display: DISPLAY and WAYLAND_DISPLAY are unset"},
        {{"--seed=x", "/s"}, {{"ZEPHYR_DISPLAY", ""}}, "ZEPHYR_SEED must be a number from 0 to 65535, not \"x\""},
        {{"/s"}, {{"ZEPHYR_DISPLAY", ""}, {"ZEPHYR_SCALE", "5"}}, "ZEPHYR_SCALE must be auto, 1, 2, 3 or 4, not \"5\""},
        {{"-window-id", "0xZ"}, {{"ZEPHYR_DISPLAY", ""}}, "an X window id is a decimal or 0x hexadecimal number"},
    };
    for (const Case& c : cases) {
        Sandbox box;
        auto at = [&](std::string text) {
            for (size_t p; (p = text.find('@')) != std::string::npos;) text.replace(p, 1, box.dir);
            return text;
        };
        box.file("bad", "at 10 key a\nat 20 jump\t\x1b[2J\n");
        box.env["DISPLAY"] = "";
        box.env["WAYLAND_DISPLAY"] = "";
        std::vector<std::string> args;
        for (const std::string& a : c.args) args.push_back(at(a));
        for (const auto& [name, value] : c.env) box.env[name] = at(value);
        SCOPED_TRACE(c.says);
        Outcome r = box.run(args);
        EXPECT_EQ(r.exitCode, 2);
        EXPECT_EQ(r.err.rfind("zephyr: ", 0), 0u) << r.err;
        EXPECT_NE(r.err.find(at(c.says)), std::string::npos) << r.err;
        EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << r.err;  // one line
    }
}
