// "control.ini" in trouble while the setup dialog stores and while the saver reads: a read-only
// or full file system, a folder in its place, a link to nowhere. Neither crashes nor complains,
// the old file is kept whole, and the saver runs on, with the defaults where nothing reads.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <optional>

#include "run.h"
#include "support/tmpfs.h"

namespace fs = std::filesystem;

namespace {

const char* const kStored = "[ScreenSaver.ZEPHYR]\nPause=9\nOpponent=RIVALS\n";

// What stands where "control.ini" should be, and what it holds.
std::string state(Sandbox& box, const fs::path& p) {
    if (fs::is_symlink(p)) return "link to " + fs::read_symlink(p).string();
    if (fs::is_directory(p)) return "folder";
    return fs::exists(p) ? "file: " + box.read(p) : "nothing";
}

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
        {"a folder in its place", nullptr, [](const fs::path& ini, Tmpfs*) { fs::create_directory(ini); }, false},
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
