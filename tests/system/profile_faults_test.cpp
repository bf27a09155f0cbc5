// "control.ini" in trouble while the setup dialog stores and while the saver reads: a read-only
// or full file system, a link to nowhere. Neither crashes nor complains, the old file is kept
// whole, and the saver runs on, with the defaults where nothing reads. A file that is there but
// cannot be read stops the saver, which might have been one that locks, and a lock holds
// whatever becomes of the file. A password is stored where only its owner reads it, or the user
// is told that it was not.
#include <gtest/gtest.h>
#include <linux/securebits.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <functional>
#include <optional>
#include <thread>

#include "desk.h"
#include "support/tmpfs.h"

namespace fs = std::filesystem;

namespace {

const char* const kStored = "[ScreenSaver.ZEPHYR]\nPause=9\nOpponent=RIVALS\n";

// What stands where "control.ini" should be, and what it holds.
std::string state(Sandbox& box, const fs::path& p) {
    if (fs::is_symlink(p)) return "link to " + fs::read_symlink(p).string();
    if (fs::is_directory(p)) return "folder";
    if (fs::is_fifo(p)) return "FIFO";
    return fs::exists(p) ? "file: " + box.read(p) : "nothing";
}

// Root reads any file whatever its mode. While one of these lives, the programs that this thread
// starts run as root without root's capabilities, so that a file's mode holds for them as for its
// owner; the test keeps its own.
class ModesHold {
public:
    ModesHold() : old_(prctl(PR_GET_SECUREBITS)) {
        held_ = geteuid() != 0 || (old_ >= 0 && prctl(PR_SET_SECUREBITS, old_ | SECBIT_NOROOT) == 0);
    }
    ~ModesHold() {
        if (geteuid() == 0 && held_) prctl(PR_SET_SECUREBITS, old_);
    }
    ModesHold(const ModesHold&) = delete;
    ModesHold& operator=(const ModesHold&) = delete;
    bool held() const { return held_; }

private:
    int old_;
    bool held_;
};

const char kProtected[] = "[ScreenSaver.ZEPHYR]\nPWProtected=1\n";

}  // namespace

TEST(ProfileFaults, SetupAndSaverRunOnAndKeepTheOldFile) {
    struct Case {
        const char* name;
        const char* mount;  // tmpfs options for the configuration folder; nullptr: none
        std::function<void(const fs::path& ini, Tmpfs* tmpfs)> make;
        bool stores;
    };
    const Case cases[] = {
        {"a writable file", nullptr, [](const fs::path& ini, Tmpfs*) { std::ofstream(ini) << kStored; }, true},
        {"a link to nowhere", nullptr,
         [](const fs::path& ini, Tmpfs*) { fs::create_symlink("../gone/control.ini", ini); }, false},
        {"a full file system", "size=256k",
         [](const fs::path& ini, Tmpfs* tmpfs) {
             std::ofstream(ini) << kStored;
             ASSERT_TRUE(tmpfs->fill());
         },
         false},
        {"a read-only file system", "size=256k",
         [](const fs::path& ini, Tmpfs* tmpfs) {
             std::ofstream(ini) << kStored;
             ASSERT_TRUE(tmpfs->makeReadOnly());
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Sandbox box;
        const fs::path config = box.dir + "/config", ini = config / "control.ini";
        fs::create_directories(config);
        std::optional<Tmpfs> tmpfs;  // gone before the sandbox
        if (c.mount) {
            tmpfs.emplace(config, c.mount);
            if (!tmpfs->mounted()) GTEST_SKIP() << "mounting a tmpfs is not permitted here";
        }
        c.make(ini, tmpfs ? &*tmpfs : nullptr);
        const std::string before = state(box, ini);

        box.env["ZEPHYR_SCRIPT"] = box.file("setup", "at 300 key Return\n");  // OK stores every setting
        Outcome setup = box.run({"/c"});
        EXPECT_EQ(setup.exitCode, 1);
        EXPECT_EQ(setup.err, "");
        const std::string after = state(box, ini);
        if (c.stores) EXPECT_NE(after, before);
        else EXPECT_EQ(after, before);

        const std::string shot = box.dir + "/shot.png";
        box.env["ZEPHYR_SCRIPT"] = box.file("saver", "at 1000 snapshot " + shot + "\nat 2000 key a\n");
        Outcome saver = box.run({"/s"});
        EXPECT_EQ(saver.exitCode, 0);
        EXPECT_EQ(saver.err, "");
        EXPECT_TRUE(fs::exists(shot)) << "the show ran";
        EXPECT_EQ(state(box, ini), after);
    }
}

// Each of these stands where "control.ini" should be, made from the text of a protected file.
// The saver ends at once with exit code 1 and one line, showing nothing; the setup dialog runs,
// says the same, and never waits on the file.
TEST(ProfileFaults, AFileThatCannotBeReadStopsTheSaver) {
    auto utf16 = [] {
        std::string s = "\xFF\xFE";
        for (char c : std::string(kProtected)) s += std::string{c, '\0'};
        return s;
    };
    auto unreadable = [](const fs::path& p, const std::string& text) {
        std::ofstream(p) << text;
        fs::permissions(p, fs::perms::none);
    };
    struct Case {
        const char* name;
        std::function<void(const fs::path& ini)> make;
        std::string why;
    };
    const Case cases[] = {
        {"a folder", [](const fs::path& ini) { fs::create_directory(ini); }, "Is a directory"},
        {"a FIFO", [](const fs::path& ini) { ASSERT_EQ(mkfifo(ini.c_str(), 0600), 0); }, "Not a regular file"},
        {"a link to /dev/zero", [](const fs::path& ini) { fs::create_symlink("/dev/zero", ini); },
         "Not a regular file"},
        {"a loop of links", [](const fs::path& ini) { fs::create_symlink(ini.filename(), ini); },
         "Too many levels of symbolic links"},
        {"a link to a file the user cannot read",
         [&](const fs::path& ini) {
             unreadable(ini.parent_path() / "theirs.ini", kProtected);
             fs::create_symlink("theirs.ini", ini);
         },
         "Permission denied"},
        {"a file of mode 000", [&](const fs::path& ini) { unreadable(ini, kProtected); }, "Permission denied"},
        {"a NUL byte first", [](const fs::path& ini) { std::ofstream(ini) << '\0' << kProtected; },
         "Not text: it holds a NUL byte"},
        {"UTF-16", [&](const fs::path& ini) { std::ofstream(ini) << utf16(); }, "Not text: it holds a NUL byte"},
        {"over 1 MB",
         [](const fs::path& ini) { std::ofstream(ini) << kProtected << std::string(1 << 20, ';'); },
         "Larger than 1 MB"},
    };
    ModesHold modes;
    if (!modes.held()) GTEST_SKIP() << "root's capabilities cannot be left behind here";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Desk desk;
        c.make(desk.ini);
        const std::string before = state(desk.box, desk.ini);
        const std::string told = "zephyr: cannot read the settings in " + desk.ini + ": " + c.why + "\n";

        const std::string shot = desk.box.dir + "/shot.png";
        Outcome saver = desk.run("/s", at(1000, "snapshot " + shot) + at(2000, "key a"), 30);
        EXPECT_EQ(saver.exitCode, 1);
        EXPECT_EQ(saver.err, told);
        EXPECT_FALSE(fs::exists(shot)) << "the saver showed something";

        const std::string dialog = desk.box.dir + "/setup.png";
        Outcome setup = desk.run("/c", at(300, "snapshot " + dialog) + at(400, "key Escape"), 30);
        EXPECT_EQ(setup.exitCode, 1);
        EXPECT_EQ(setup.err, told);
        EXPECT_TRUE(fs::exists(dialog)) << "the setup dialog did not run";
        EXPECT_EQ(state(desk.box, desk.ini), before);
    }
}

namespace {

const char kPassword[] = "secret";

// Takes what the program writes into the FIFO `path` (a snapshot): the program waits at that
// moment of its script until someone reads. False when `gone` comes first.
bool drain(const std::string& path, const std::atomic<bool>& gone) {
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    bool done = false;
    while (fd >= 0 && !done && !gone) {
        pollfd p{fd, POLLIN, 0};
        char buf[65536];
        // A hang-up comes only after a writer came: before, the FIFO stays quiet.
        if (poll(&p, 1, 10) > 0) done = read(fd, buf, sizeof buf) == 0 && (p.revents & POLLHUP);
    }
    if (fd >= 0) close(fd);
    return done;
}

}  // namespace

// The file is broken once the locked saver runs, between two moments at which the program waits
// for the test. A key then brings up the prompt (the saver does not end), and the password that
// the lock began with still ends it.
TEST(ProfileFaults, ALockHoldsWhateverBecomesOfTheFile) {
    struct Case {
        const char* name;
        std::function<void(const fs::path& ini)> apply;
    };
    const Case cases[] = {
        {"deleted", [](const fs::path& ini) { fs::remove(ini); }},
        {"a folder in its place",
         [](const fs::path& ini) {
             fs::remove(ini);
             fs::create_directory(ini);
         }},
        {"mode 000", [](const fs::path& ini) { fs::permissions(ini, fs::perms::none); }},
        {"emptied", [](const fs::path& ini) { fs::resize_file(ini, 0); }},
        {"cut short, without the password",
         [](const fs::path& ini) { fs::resize_file(ini, strlen("[ScreenSaver]\n")); }},
        {"its folder renamed",
         [](const fs::path& ini) { fs::rename(ini.parent_path(), ini.parent_path().string() + ".old"); }},
    };
    const std::string locked = protectedIni(kPassword);
    ASSERT_EQ(locked.rfind("[ScreenSaver]\nPassword=$", 0), 0u) << locked;
    ModesHold modes;
    if (!modes.held()) GTEST_SKIP() << "root's capabilities cannot be left behind here";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Desk desk(locked);
        const std::string held = desk.box.dir + "/held", broken = desk.box.dir + "/broken";
        ASSERT_EQ(mkfifo(held.c_str(), 0600), 0);
        ASSERT_EQ(mkfifo(broken.c_str(), 0600), 0);
        const std::string prompt = desk.box.dir + "/prompt.png", after = desk.box.dir + "/after.png";
        std::atomic<bool> gone = false;
        std::thread breaker([&] {
            if (!drain(held, gone)) return;
            c.apply(desk.ini);
            drain(broken, gone);
        });
        Outcome r = desk.run("/s", at(1000, "snapshot " + held) + at(1001, "snapshot " + broken) + at(3000, "key a") +
                                       at(3500, "snapshot " + prompt) + at(3600, "key Escape") + at(5000, "key a") +
                                       at(5100, std::string("type ") + kPassword) + at(5200, "key Return") +
                                       at(8000, "snapshot " + after),
                             60);
        gone = true;
        breaker.join();
        EXPECT_EQ(r.exitCode, 0);
        EXPECT_EQ(r.err, "");
        EXPECT_TRUE(fs::exists(prompt)) << "a key ended the lock";
        EXPECT_FALSE(fs::exists(after)) << "the password did not end it";
    }
}

// A file that others could read is narrowed to its owner when a password is stored, and the
// user is told once.
TEST(ProfileFaults, AStoredPasswordIsReadByItsOwnerAlone) {
    Desk desk(kProtected);
    fs::permissions(desk.ini, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                                  fs::perms::others_read);
    Outcome setup = desk.run("/c", at(100, "key alt+s") + at(200, std::string("type ") + kPassword) +
                                       at(300, "key Tab") + at(400, std::string("type ") + kPassword) +
                                       at(500, "key Return") + at(600, "key Escape"));
    EXPECT_EQ(setup.exitCode, 1);
    EXPECT_EQ(setup.err, "zephyr: " + desk.ini + " was readable by others; it is now readable by you alone\n");
    EXPECT_EQ(fs::status(desk.ini).permissions(), fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(desk.box.read(desk.ini).rfind("[ScreenSaver.ZEPHYR]\nPWProtected=1\n\n[ScreenSaver]\nPassword=$", 0), 0u);
}

// On a full disk the old file stays, and so does the old password: the user is told so.
TEST(ProfileFaults, APasswordChangeThatCannotBeStoredIsTold) {
    const std::string locked = protectedIni("old");
    Desk desk;
    Tmpfs tmpfs(desk.box.dir + "/config", "size=256k");
    if (!tmpfs.mounted()) GTEST_SKIP() << "mounting a tmpfs is not permitted here";
    desk.box.file("config/control.ini", locked);
    ASSERT_TRUE(tmpfs.fill());
    Outcome setup = desk.run("/c", at(100, "key alt+s") + at(200, "type old") + at(300, "key Tab") +
                                       at(400, "type new") + at(500, "key Tab") + at(600, "type new") +
                                       at(700, "key Return") + at(800, "key Return") + at(900, "key Escape"));
    EXPECT_EQ(setup.exitCode, 1);
    EXPECT_EQ(setup.err,
              "zephyr: Change Password: The new password could not be stored: No space left on device.\n\n"
              "The old password is still in force.\n");
    EXPECT_EQ(desk.box.read(desk.ini), locked);
}
