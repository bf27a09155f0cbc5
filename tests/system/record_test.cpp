// --record: the saver played off-screen into an animated GIF, read back with giflib.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <thread>

#include "run.h"
#include "support/gif.h"

namespace fs = std::filesystem;

namespace {

// The screen the GIF shows at ms from its start.
const std::vector<uint32_t>& shownAt(const GifShow& show, int ms) {
    int t = 0;
    for (const GifShow::Frame& f : show.frames) {
        t += f.delayCs * 10;
        if (t > ms) return f.screen;
    }
    return show.frames.back().screen;
}

// A recording sandbox: no display named, so --size decides; a fixed seed so that a run repeats.
struct Recorder : Sandbox {
    Recorder() {
        env["ZEPHYR_DISPLAY"] = "";
        env["ZEPHYR_CLOCK"] = "";
        env["ZEPHYR_SEED"] = "7";
    }
    std::string gif = dir + "/show.gif";
};

}  // namespace

// The frames are the show's screens at their moments of the clock, from the opening on, whatever
// the display's format; the delays add up to the seconds asked for.
TEST(Record, AShortRecordingIsTheShowFromItsOpening) {
    const int times[] = {0, 300, 800, 1500, 2200, 2900};
    for (const char* bpp : {"32", "8", "4"}) {
        SCOPED_TRACE(std::string("bpp ") + bpp);
        Recorder r;
        r.env["ZEPHYR_DISPLAY"] = std::string("headless:320x200x") + bpp;
        Outcome o = r.run({"--record", r.gif, "--seconds", "3"});
        ASSERT_EQ(o.exitCode, 0) << o.err;
        EXPECT_NE(o.err.find(r.gif), std::string::npos) << o.err;  // where it is
        EXPECT_EQ(o.err.find("left at exit"), std::string::npos) << o.err;  // the normal tear-down
        GifShow show;
        std::string error;
        ASSERT_TRUE(readGif(r.gif, show, error)) << error;
        EXPECT_EQ(show.width, 320);
        EXPECT_EQ(show.height, 200);
        EXPECT_TRUE(show.loops);
        EXPECT_EQ(show.totalCs(), 300);
        // Ten frames a second at most; frames that show nothing new lengthen the one before.
        EXPECT_GT(show.frames.size(), 5u);
        EXPECT_LE(show.frames.size(), 30u);
        EXPECT_EQ(show.frames[0].w * show.frames[0].h, 320 * 200);  // the first frame is whole

        // The same show again, snapshots at the frames' moments.
        std::string script;
        for (int t : times)
            script += "at " + std::to_string(t) + " snapshot " + r.dir + "/" + std::to_string(t) + ".png\n";
        r.env["ZEPHYR_CLOCK"] = "virtual";
        r.env["ZEPHYR_SCRIPT"] = r.file("script", script + "at 3000 key Escape\n");
        ASSERT_EQ(r.run({"/s"}).exitCode, 0);
        for (int t : times) {
            SCOPED_TRACE(t);
            std::vector<uint32_t> snapshot = readPng(r.dir + "/" + std::to_string(t) + ".png");
            ASSERT_EQ(snapshot.size(), 320u * 200u);
            EXPECT_TRUE(shownAt(show, t) == snapshot);
        }
        // By 800 ms the opening's image flow has put up its first tiles.
        const std::vector<uint32_t>& flow = shownAt(show, 800);
        EXPECT_GT(std::count_if(flow.begin(), flow.end(), [](uint32_t c) { return c != 0; }), 1000);
    }
}

// Bad options, and a file that cannot be created, stop the program before the show with status 2,
// name the value, and leave no file.
TEST(Record, BadOptionsAreRefused) {
    struct Case {
        std::vector<std::string> args;
        std::string says;
    } cases[] = {
        {{"--record", "@/no/such/folder/x.gif", "--seconds", "3"}, "/no/such/folder/x.gif: No such file"},
        {{"--record", "@", "--seconds", "3"}, "Is a directory"},
        {{"--record", "@x.gif"}, "--record needs --seconds"},
        {{"--record", "@x.gif", "--seconds", "0"}, "not \"0\""},
        {{"--record", "@x.gif", "--seconds", "-3"}, "not \"-3\""},
        {{"--record", "@x.gif", "--seconds", "3s"}, "not \"3s\""},
        {{"--record", "@x.gif", "--seconds", "3601"}, "not \"3601\""},
        {{"--record", "@x.gif", "--seconds", "3", "--size", "0x200"}, "not \"0x200\""},
        {{"--record", "@x.gif", "--seconds", "3", "--size", "320"}, "not \"320\""},
        {{"--record", "@x.gif", "--seconds", "3", "--size", "320x"}, "not \"320x\""},
        {{"--record", "@x.gif", "--seconds", "3", "--size", "20000x200"}, "not \"20000x200\""},
        {{"--record", "@x.gif", "--seconds", "3", "--size", "+320x200"}, "not \"+320x200\""},
        {{"--record", "@x.gif", "--seconds", "3", "--display=sdl"}, "display sdl"},
        {{"--record", "@x.gif", "--seconds", "3", "--display=headless:1x1x3"}, "not \"headless:1x1x3\""},
        {{"--record", "@x.gif", "--seconds", "3", "--clock=real"}, "virtual clock"},
        {{"--record", "@x.gif", "--seconds", "3", "/c"}, "leave out \"/c\""},
        {{"--seconds", "3"}, "go with --record"},
        {{"--size", "320x200", "/s"}, "go with --record"},
    };
    for (const Case& c : cases) {
        Recorder r;
        std::vector<std::string> args;
        for (const std::string& a : c.args) args.push_back(a[0] == '@' ? r.dir + "/" + a.substr(1) : a);
        SCOPED_TRACE(args[0] + " " + (args.size() > 1 ? args[1] : ""));
        Outcome o = r.run(args);
        EXPECT_EQ(o.exitCode, 2);
        EXPECT_NE(o.err.find(c.says), std::string::npos) << o.err;
        EXPECT_FALSE(fs::exists(r.dir + "/x.gif"));
    }
}

// A disk that fills up: a write that fails midway says so, and the exit code is 1.
TEST(Record, AFailedWriteIsReported) {
    if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
    Recorder r;
    Outcome o = r.run({"--record", "/dev/full", "--seconds", "2", "--size", "64x40"});
    EXPECT_EQ(o.exitCode, 1);
    EXPECT_NE(o.err.find("cannot write /dev/full: No space left on device"), std::string::npos) << o.err;
    EXPECT_TRUE(fs::exists("/dev/full"));
}

// A protected saver answers the end key with its password prompt: the recording is complete all
// the same, and the show is stopped with an error rather than left running.
TEST(Record, AProtectedSaverIsStoppedAfterItsRecording) {
    Recorder r;
    fs::create_directory(r.dir + "/config");
    r.file("config/control.ini", "[ScreenSaver.ZEPHYR]\nPWProtected=1\n");
    Outcome o = r.run({"--record", r.gif, "--seconds", "2", "--size", "64x40"});
    EXPECT_EQ(o.exitCode, 1);
    EXPECT_NE(o.err.find("password"), std::string::npos) << o.err;
    GifShow show;
    std::string error;
    ASSERT_TRUE(readGif(r.gif, show, error)) << error;
    EXPECT_EQ(show.totalCs(), 200);
}

// A recording is no second saver: it records while a saver runs, and takes no lock.
TEST(Record, ARecordingPlaysWhileASaverRuns) {
    Recorder r;
    r.env["ZEPHYR_DISPLAY"] = "headless:64x40x32";
    r.env["ZEPHYR_CLOCK"] = "real";
    std::string up = r.dir + "/up.png";
    r.env["ZEPHYR_SCRIPT"] = r.file("script", "at 0 snapshot " + up + "\nat 60000 key a\n");
    pid_t saver = r.start({"/s"});
    for (int i = 0; i < 3000 && !fs::exists(up); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_TRUE(fs::exists(up));

    r.env["ZEPHYR_SCRIPT"] = "";
    r.env["ZEPHYR_CLOCK"] = "";
    Outcome o = r.run({"--record", r.gif, "--seconds", "2"});
    EXPECT_EQ(o.exitCode, 0) << o.err;
    GifShow show;
    std::string error;
    ASSERT_TRUE(readGif(r.gif, show, error)) << error;
    EXPECT_EQ(show.totalCs(), 200);
    kill(saver, SIGTERM);
    r.wait(saver);
}
