// One saver at a time, seen from outside: a second copy sees the first one's lock before its
// display opens, wherever the lock folder has to be.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <functional>
#include <thread>

#include "run.h"

namespace fs = std::filesystem;

namespace {

// A saver that has started writes its first snapshot early; the bound is only a safety net.
bool appears(const std::string& path) {
    for (int i = 0; i < 3000 && !fs::exists(path); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return fs::exists(path);
}

mode_t modeOf(const std::string& path) {
    struct stat st {};
    return lstat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

// The sandbox with its own temporary folder, where the fallback lock folder goes.
struct Box : Sandbox {
    Box() {
        env["TMPDIR"] = dir + "/tmp";
        fs::create_directory(dir + "/tmp");
    }
    std::string fallback() const { return dir + "/tmp/zephyr-" + std::to_string(geteuid()); }
};

}  // namespace

TEST(Instance, ASecondCopyKnowsTheFirstBeforeItsDisplayOpens) {
    struct Case {
        const char* name;
        std::function<std::string(Box&)> runtime;  // XDG_RUNTIME_DIR; empty: unset
        bool fallsBack;
    } cases[] = {
        {"runtime folder", [](Box& b) { return b.dir; }, false},
        {"unset", [](Box&) { return std::string(); }, true},
        {"missing", [](Box& b) { return b.dir + "/missing"; }, true},
        {"under a regular file", [](Box& b) { return b.file("plain", "") + "/run"; }, true},
        {"its folder open to others",
         [](Box& b) {
             fs::create_directory(b.dir + "/run");
             fs::create_directory(b.dir + "/run/zephyr");
             chmod((b.dir + "/run/zephyr").c_str(), 0777);
             return b.dir + "/run";
         },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Box box;
        box.env["XDG_RUNTIME_DIR"] = c.runtime(box);
        box.env["ZEPHYR_CLOCK"] = "real";
        std::string up = box.dir + "/up.png";
        box.env["ZEPHYR_SCRIPT"] = box.file("first", "at 0 snapshot " + up + "\nat 60000 key a\n");
        pid_t first = box.start({"/s"});
        ASSERT_TRUE(appears(up));

        // The headless display reads its script when it opens: a copy that opened it would stop
        // over this line with exit code 2.
        box.env["ZEPHYR_SCRIPT"] = box.file("second", "not a script\n");
        Outcome second = box.run({"/s"});
        EXPECT_EQ(second.exitCode, 0);
        EXPECT_EQ(second.err, "");
        // Setup has no such rule.
        box.env["ZEPHYR_SCRIPT"] = box.file("setup", "at 10 key Escape\n");
        EXPECT_EQ(box.run({"/c"}).exitCode, 1);

        EXPECT_EQ(fs::is_directory(box.fallback()), c.fallsBack);
        if (c.fallsBack) {
            EXPECT_EQ(modeOf(box.fallback()), 0700u);
        }
        kill(first, SIGTERM);
        box.wait(first);

        // Once the first is gone the lock is free, and the same copy does open its display.
        box.env["ZEPHYR_SCRIPT"] = box.dir + "/second";
        Outcome alone = box.run({"/s"});
        EXPECT_EQ(alone.exitCode, 2);
        EXPECT_NE(alone.err.find("second:1"), std::string::npos) << alone.err;
    }
}

// A fallback folder that others could have made or could enter is not trusted with the lock; the
// saver runs without the rule rather than not at all.
TEST(Instance, AFallbackFolderOthersCouldUseIsLeftAlone) {
    struct Case {
        const char* name;
        std::function<std::string(Box&)> make;  // makes the fallback folder; gives where to look
    } cases[] = {
        {"open to others",
         [](Box& b) {
             fs::create_directory(b.fallback());
             chmod(b.fallback().c_str(), 0777);
             return b.fallback();
         }},
        {"another user's",
         [](Box& b) {
             fs::create_directory(b.fallback());
             chmod(b.fallback().c_str(), 0700);
             EXPECT_EQ(chown(b.fallback().c_str(), geteuid() + 1, getegid()), 0);
             return b.fallback();
         }},
        {"a link to a folder",
         [](Box& b) {
             fs::create_directory(b.dir + "/elsewhere");
             chmod((b.dir + "/elsewhere").c_str(), 0700);
             fs::create_directory_symlink(b.dir + "/elsewhere", b.fallback());
             return b.dir + "/elsewhere";
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (geteuid() != 0 && std::string(c.name) == "another user's") continue;  // needs chown
        Box box;
        box.env["XDG_RUNTIME_DIR"] = "";
        std::string folder = c.make(box), shot = box.dir + "/shot.png";
        box.env["ZEPHYR_SCRIPT"] = box.file("script", "at 10 snapshot " + shot + "\nat 20 key a\n");
        Outcome r = box.run({"/s"});
        EXPECT_EQ(r.exitCode, 0);
        EXPECT_EQ(r.err, "");
        EXPECT_TRUE(fs::exists(shot));
        EXPECT_TRUE(fs::is_empty(folder));
    }
}
