// A locked saver as a user meets it, typed at by script: nothing but its password ends it, and
// the prompt comes back after every cancel. The paths no script can take (the desktop's close,
// focus loss) are tried in tests/shell/lock_test.cpp.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "desk.h"

namespace {

const char kPassword[] = "secret";

// The prompt is centred and its password field holds the screen's centre: there, a prompt
// shows grey face, white field and black text, and a fresh one looks the same every time.
struct PromptLook {
    std::vector<uint32_t> fresh;  // the centre of the first fresh prompt seen

    static std::vector<uint32_t> centreOf(const std::string& snapshot) {
        int width = 0;
        std::vector<uint32_t> all = readPng(snapshot, &width);
        std::vector<uint32_t> out;
        if (all.empty()) return out;
        const int height = static_cast<int>(all.size()) / width;
        for (int y = height / 2 - 50; y < height / 2 + 50; ++y)
            for (int x = width / 2 - 30; x < width / 2 + 30; ++x) out.push_back(all[y * width + x]);
        return out;
    }
    static bool up(const std::vector<uint32_t>& centre) {
        auto tenths = [&](uint32_t colour) {
            return std::count(centre.begin(), centre.end(), colour) * 10 / centre.size();
        };
        return !centre.empty() && tenths(0xC0C0C0) >= 1 && tenths(0xFFFFFF) >= 1;
    }
    bool isUp(const std::string& snapshot) { return up(centreOf(snapshot)); }
    bool isFresh(const std::string& snapshot) {
        std::vector<uint32_t> centre = centreOf(snapshot);
        if (fresh.empty() && up(centre)) fresh = centre;
        return !fresh.empty() && centre == fresh;
    }
};

// A script that a user plays: moments in program time, snapshots numbered in the sandbox.
struct Session {
    explicit Session(std::string folder) : dir(std::move(folder)) {}
    std::string dir, text;
    long long t = 3000;  // after the opening has begun
    int snapshots = 0;
    void put(const std::string& command, long long after = 100) {
        t += after;
        text += at(t, command);
    }
    std::string snapshot() {
        std::string path = dir + "/" + std::to_string(++snapshots) + ".png";
        put("snapshot " + path);
        return path;
    }
    // Ends with the password, after a last snapshot shows the saver was still running.
    std::string alive, after;
    void unlock() {
        put("key a", 1000);
        alive = snapshot();
        put(std::string("type ") + kPassword);
        put("key Return");
        after = dir + "/after.png";
        put("snapshot " + after, 2000);
    }
};

void expectUnlockedOnlyAtTheEnd(const Outcome& r, const Session& s) {
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_TRUE(std::filesystem::exists(s.alive)) << "something else ended it";
    EXPECT_FALSE(std::filesystem::exists(s.after)) << "the password did not end it";
}

struct Cycle {
    const char* name;
    std::string open;                 // the input that brings up the prompt
    std::vector<std::string> inside;  // then, in the prompt, before it is cancelled
    std::vector<std::string> cancel;  // empty: nobody answers, and the show cancels it
};

}  // namespace

TEST(Lock, NoInputEndsALockedSaverAndThePromptComesBackAfterEveryCancel) {
    const std::vector<std::string> systemKeys{"key alt+F4", "key alt+Tab", "key alt+shift+Tab", "key alt+Escape",
                                              "key ctrl+Escape", "key alt+space", "key F1"};
    const Cycle cycles[] = {
        {"a key, then the system's keys in the prompt", "key a", systemKeys, {"key Escape"}},
        {"Enter: the empty entry is wrong", "key Return", {}, {"key Return", "key Return"}},
        {"Escape, then a wrong entry", "key Escape", {"type wrong"}, {"key Return", "key Escape"}},
        {"the left button", "click left", {"click middle", "click right"}, {"key Escape"}},
        {"the right button", "click right", {}, {"key Escape"}},
        {"nobody answers", "key F1", {"type wro"}, {}},
    };
    Desk desk(protectedIni(kPassword));
    desk.box.env["ZEPHYR_SEED"] = "1992";
    Session s{desk.box.dir};
    struct Seen {
        std::vector<std::string> opened;  // one of them shows a fresh prompt
        std::string inside;
        const char* cycle;
    };
    std::vector<Seen> seen;
    for (const Cycle& c : cycles) {
        s.put(c.open, 2000);
        std::vector<std::string> opened{s.snapshot()};
        for (const std::string& input : c.inside) s.put(input);
        seen.push_back({opened, s.snapshot(), c.name});
        // Past the wait after a wrong entry (a second, then two), when the box takes input again.
        for (const std::string& input : c.cancel) s.put(input, 2100);
        if (c.cancel.empty()) s.t += 16000;
    }
    // A movement during a crossing goes unseen (the crossing looks at the queue without sampling
    // the pointer): the pointer keeps moving, a pixel at a time, until the prompt shows; nobody
    // answers it.
    Seen moved{{}, "", "movements of a pixel"};
    for (int i = 0; i < 40; ++i) {
        s.put("move 1 0", 500);
        moved.opened.push_back(s.snapshot());
    }
    seen.push_back(moved);
    s.t += 16000;
    // The system's keys and the middle button break into no effect or pause (they are dropped
    // there), so whether they bring up the prompt depends on the moment; they never end the
    // saver, and an unanswered prompt goes after 15 seconds.
    for (const std::string& input : systemKeys) s.put(input, 500);
    s.put("click middle", 500);
    s.t += 16000;
    s.unlock();
    expectUnlockedOnlyAtTheEnd(desk.run("/s", s.text), s);
    PromptLook look;
    for (const Seen& p : seen) {
        SCOPED_TRACE(p.cycle);
        EXPECT_TRUE(std::any_of(p.opened.begin(), p.opened.end(), [&](auto& f) { return look.isFresh(f); }));
        if (!p.inside.empty()) {
            EXPECT_TRUE(look.isUp(p.inside));
        }
    }
}

namespace {

// One random input: keys (the system's among them), typing, buttons and movements, never a
// letter of the password.
std::string randomInput(std::mt19937& chance, int width, int height) {
    static const char kSafe[] = "abdfghijklmnopquvwxyz0123456789";
    static const char* const kKeys[] = {"Escape", "Return", "Tab", "shift+Tab", "space", "BackSpace", "Delete",
                                        "Left", "Right", "Home", "End", "F1", "F4", "alt+F4", "alt+Tab",
                                        "alt+Escape", "ctrl+Escape", "alt+space", "alt+o", "alt+c"};
    auto pick = [&](int n) { return static_cast<int>(chance() % static_cast<unsigned>(n)); };
    auto letters = [&](int n) {
        std::string t;
        for (int i = 0; i < n; ++i) t += kSafe[pick(sizeof kSafe - 1)];
        return t;
    };
    switch (pick(10)) {
        case 0: case 1: return "key " + letters(1);
        case 2: return std::string("key ") + kKeys[pick(std::size(kKeys))];
        case 3: return "type " + letters(1 + pick(5));
        case 4: case 5: return std::string("click ") + (const char*[]){"left", "right", "middle"}[pick(3)];
        case 6: case 7: return "move " + std::to_string(pick(41) - 20) + " " + std::to_string(pick(41) - 20);
        default: return "moveto " + std::to_string(pick(width)) + " " + std::to_string(pick(height));
    }
}

}  // namespace

TEST(Lock, AStormOfTenThousandInputsNeitherEndsNorHangsALockedSaver) {
    Desk desk(protectedIni(kPassword));
    desk.box.env["ZEPHYR_DISPLAY"] = "headless:640x480x32";
    desk.box.env["ZEPHYR_SEED"] = "31";
    std::mt19937 chance(31);
    Session s{desk.box.dir};
    std::vector<std::string> probes;
    for (int burst = 0; burst < 50; ++burst) {
        for (int i = 0; i < 200; ++i) s.put(randomInput(chance, 640, 480), chance() % 300);
        // Whatever the burst left open goes after 15 quiet seconds, or once the longest wait
        // after a wrong entry is over; then a key brings up a fresh prompt.
        s.put("key a", 32000);
        probes.push_back(s.snapshot());
        s.put("key Escape");
    }
    s.unlock();
    expectUnlockedOnlyAtTheEnd(desk.run("/s", s.text), s);
    PromptLook look;
    for (size_t i = 0; i < probes.size(); ++i) EXPECT_TRUE(look.isFresh(probes[i])) << "after burst " << i + 1;
}

// Guessing is slowed: after each wrong entry the invalid-password box takes no input for a wait
// of one, two, then four seconds. The password typed and sent within a wait, once its first
// second is over, goes nowhere; only after the wait does a key dismiss the box.
TEST(Lock, EachWrongPasswordMakesTheNextGuessWaitTwiceAsLong) {
    Desk desk(protectedIni(kPassword));
    desk.box.env["ZEPHYR_DISPLAY"] = "headless:640x480x32";
    Session s{desk.box.dir};
    std::vector<std::string> waited;
    for (int wait : {1000, 2000, 4000}) {
        s.put("key a", 2000);
        s.put("type wrong", 500);
        s.put("key Return");
        // Late in the wait: a key to dismiss the box, one to open a prompt, and the password.
        s.put("key Return", std::max(wait - 600, 100));
        s.put("key a");
        s.put(std::string("type ") + kPassword);
        s.put("key Return");
        waited.push_back(s.snapshot());
        s.put("key Return", 700);  // the wait is over: the box and the prompt close
    }
    s.unlock();
    expectUnlockedOnlyAtTheEnd(desk.run("/s", s.text), s);
    for (const std::string& w : waited) EXPECT_TRUE(std::filesystem::exists(w)) << "a guess came through at " << w;
}
