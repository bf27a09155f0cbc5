// The setup dialog and the password lock as a user meets them: typed into by script.
#include <gtest/gtest.h>

#include "desk.h"

TEST(Dialogs, SetupStoresEveryKeyInItsOrderAndCancelStoresNothing) {
    Desk desk;
    // From OK through the tab stops: the speed bar moved left twice (from 1, held at 0), the
    // effects bar left alone, pause 12, montage 150 (stored as 99) and an empty opponent.
    std::string typed = at(100, "key Tab") + at(110, "key Left") + at(120, "key Left") + at(130, "key Tab") +
                        at(140, "key Tab") + at(150, "type 12") + at(160, "key Tab") + at(170, "type 150") +
                        at(180, "key Tab") + at(190, "key Delete");
    Outcome cancelled = desk.run("/c", typed + at(300, "key Escape"));
    EXPECT_EQ(cancelled.exitCode, 1);
    EXPECT_FALSE(std::filesystem::exists(desk.ini)) << "Cancel stores nothing";

    Outcome stored = desk.run("/c", typed + at(300, "key Return"));
    EXPECT_EQ(stored.exitCode, 1) << stored.err;
    EXPECT_EQ(desk.box.read(desk.ini),
              "[ScreenSaver.ZEPHYR]\nPause=12\nPWProtected=0\nRandom Splats=99\nCirrus Problem=0\nSpeed=0\n"
              "Effects Speed=3\nOpponent=\"VISITORS       \"\n");
}

TEST(Dialogs, AProtectedSaverTakesOnlyItsPasswordAndForgivesCase) {
    Desk desk(protectedIni("secret"));
    // A wrong entry closes the prompt after the invalid-password box, once its wait of a second is
    // over; the next key opens a fresh prompt, in which the password typed in capitals ends the saver.
    const std::string alive = desk.box.dir + "/alive.png", after = desk.box.dir + "/after.png";
    Outcome r = desk.run("/s", at(3000, "key a") + at(3100, "type wrong") + at(3200, "key Return") +
                                   at(4300, "key Return") + at(4500, "snapshot " + alive) + at(5000, "key a") +
                                   at(5100, "type SECRET") + at(5200, "key Return") + at(6000, "snapshot " + after) +
                                   at(600000, "key a"));
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_TRUE(std::filesystem::exists(alive)) << "the wrong entry did not end it";
    EXPECT_FALSE(std::filesystem::exists(after)) << "the right one did";
    EXPECT_EQ(desk.box.read(desk.ini).find("secret"), std::string::npos);
    EXPECT_EQ(desk.box.read(desk.ini).find("SECRET"), std::string::npos);
}

TEST(Dialogs, AnUnansweredPromptIsCancelledAfterFifteenSeconds) {
    Desk desk(protectedIni("secret"));
    desk.box.env["ZEPHYR_TRACE"] = desk.box.dir + "/trace";
    // The prompt opens at 3 s and nobody answers; after its cancel the show restarts, and a key
    // then opens a new prompt that the password answers.
    const std::string after = desk.box.dir + "/after.png";
    Outcome r = desk.run("/s", at(3000, "key a") + at(25000, "key a") + at(25100, "type secret") +
                                   at(25200, "key Return") + at(26000, "snapshot " + after) + at(600000, "key a"));
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_FALSE(std::filesystem::exists(after));
    std::string trace = desk.box.read(desk.box.dir + "/trace");
    size_t restart = trace.find("\"kind\":\"restart\"");
    ASSERT_NE(restart, std::string::npos);
    long long t = std::stoll(trace.substr(trace.rfind("{\"t\":", restart) + 5));
    EXPECT_GE(t, 60000 + 3000 + 15000);
    EXPECT_LE(t, 60000 + 3000 + 15000 + 200);
}

// The fonts fontconfig found are remembered in the cache folder for the next start, and a
// memory that does not hold (stale, pointing elsewhere, garbage) changes nothing on the screen.
TEST(Dialogs, TheFontsFoundAreRememberedAndAMemoryThatDoesNotHoldIsNoHarm) {
    Desk desk;
    const std::string memory = desk.box.dir + "/zephyr/fonts", shot = desk.box.dir + "/shot.png";
    auto look = [&] {
        std::filesystem::remove(shot);
        Outcome o = desk.run("/c", at(200, "snapshot " + shot) + at(300, "key Escape"));
        EXPECT_EQ(o.exitCode, 1) << o.err;
        return readPng(shot);
    };
    const std::vector<uint32_t> first = look();
    ASSERT_FALSE(first.empty());
    const std::string remembered = desk.box.read(memory);
    ASSERT_EQ(remembered.rfind("zephyr-fonts 1\t", 0), 0u) << remembered;
    EXPECT_EQ(std::filesystem::status(memory).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    EXPECT_EQ(look(), first) << "drawn from the memory";

    // Each remembered file swapped for another whose size and times differ.
    std::string elsewhere;
    for (size_t at = 0, end; (end = remembered.find('\n', at)) != std::string::npos; at = end + 1) {
        std::string line = remembered.substr(at, end - at);
        if (at) {
            size_t file = 0;
            for (int field = 0; field < 3; ++field) file = line.find('\t', file) + 1;
            line.replace(file, line.find('\t', file) - file, "/etc/hostname");
        }
        elsewhere += line + "\n";
    }
    const std::string stale = "zephyr-fonts 1\t0.0/0 \n" + remembered.substr(remembered.find('\n') + 1);
    for (const std::string& broken : {elsewhere, stale, std::string("\x7f" "ELF\n\t\t\t\n", 9)}) {
        desk.box.file("zephyr/fonts", broken);
        EXPECT_EQ(look(), first) << broken;
    }
}
