// The show as a user runs it, seen through its trace: the odds of its events, the rules of its
// choices, its restart and the way its pauses take input.
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <set>
#include <thread>

#include "run.h"

namespace {

// One trace line: its members as text (strings without their quotes).
using Line = std::map<std::string, std::string>;

Line parseLine(const std::string& text) {
    Line line;
    size_t i = 1;
    while (i < text.size() && text[i] == '"') {
        size_t keyEnd = text.find('"', i + 1);
        std::string key = text.substr(i + 1, keyEnd - i - 1);
        size_t v = keyEnd + 2;
        size_t end = text[v] == '"' ? text.find('"', v + 1) + 1 : text.find_first_of(",}", v);
        line[key] = text[v] == '"' ? text.substr(v + 1, end - v - 2) : text.substr(v, end - v);
        i = end + 1;
    }
    return line;
}

std::vector<Line> readTrace(const std::string& path) {
    std::vector<Line> lines;
    std::ifstream in(path);
    for (std::string text; std::getline(in, text);) lines.push_back(parseLine(text));
    return lines;
}

int num(const Line& l, const char* key) { return std::stoi(l.at(key)); }

// A sandbox for a traced, seeded run on the virtual clock.
struct TracedRun {
    Sandbox box;
    std::string trace;
    explicit TracedRun(const std::string& ini, const std::string& display = "headless:320x200x32") {
        std::filesystem::create_directories(box.dir + "/config");
        box.file("config/control.ini", "[ScreenSaver.ZEPHYR]\n" + ini + "\n");
        trace = box.dir + "/trace";
        box.env["ZEPHYR_DISPLAY"] = display;
        box.env["ZEPHYR_TRACE"] = trace;
        box.env["ZEPHYR_SEED"] = "4242";
    }
    // Runs the saver with script lines at program times; the trace it wrote.
    std::vector<Line> run(const std::string& script, Outcome* outcome = nullptr) {
        box.env["ZEPHYR_SCRIPT"] = box.file("script", script);
        Outcome r = box.run({"/s"});
        if (outcome) *outcome = r;
        EXPECT_EQ(r.exitCode, 0) << r.err;
        return readTrace(trace);
    }
};

std::string at(long long ms, const std::string& command) { return "at " + std::to_string(ms) + " " + command + "\n"; }

// The program clock starts at 60000 ms; scripts count from there.
constexpr long long kStart = 60000;

bool isSmall(int n) { return n == 1 || n == 6 || n == 7 || n == 8 || n == 10 || n == 15; }

// The direction class of each effect index (1 to 18).
int directionClass(int index) {
    static const int classes[19] = {0, 1, 1, 6, 4, 2, 1, 2, 2, 1, 1, 1, 1, 5, 4, 3, 3, 2, 6};
    return classes[index];
}

}  // namespace

TEST(Show, EventOddsOverridesAndChoiceRulesOverHoursOfShow) {
    // Short events, so that hours give thousands of them; an effects speed beyond the dialog's
    // 9 must not stall the effects.
    TracedRun run("Pause=0\nRandom Splats=2\nEffects Speed=12\nSpeed=2");
    std::vector<Line> trace = run.run(at(6 * 3600 * 1000, "key a"));
    ASSERT_GT(trace.size(), 10000u);

    std::map<std::string, int> starts;
    std::map<std::string, int> variants;
    int ticks = 0, tilings = 0, smallTilings = 0, openings = 0, crossing11 = 0;
    std::vector<int> pictures, effects;
    std::map<int, int> lastDir;  // by direction class
    std::string lastPurpose;
    for (size_t i = 0; i < trace.size(); ++i) {
        const Line& l = trace[i];
        const std::string& kind = l.at("kind");
        if (kind == "tick") {
            ++ticks;
            int draw = num(l, "draw"), event = num(l, "event");
            ASSERT_TRUE(draw >= 1 && draw <= 12);
            if (event != draw) {
                ASSERT_TRUE(event == 1 || event == 7 || event == 10 || event == 11 || event == 12);
            }
            if (event <= 6 && event == draw) ++starts["stationary"];
        } else if (kind == "crossing" || kind == "montage" || kind == "quilt") {
            ++starts[kind];
            if (kind == "montage") ++variants[l.at("variant")];
            if (kind == "quilt") {
                ASSERT_TRUE(num(l, "rows") >= 1 && num(l, "rows") <= 5);
            }
        } else if (kind == "picture") {
            int n = num(l, "n");
            const std::string& purpose = l.at("purpose");
            if (num(l, "forced") == 0) {
                // Never either of the two before it, forced ones counted.
                ASSERT_GE(pictures.size(), 2u);
                ASSERT_NE(n, pictures[pictures.size() - 1]) << i;
                ASSERT_NE(n, pictures[pictures.size() - 2]) << i;
                if (purpose != "tiling") {
                    ASSERT_FALSE(isSmall(n)) << purpose << " " << i;
                }
            }
            if (purpose == "stationary" || purpose == "tiling") {
                ASSERT_NE(n, 11);
            }
            if (purpose == "tiling") ++tilings, smallTilings += isSmall(n);
            if (purpose == "opening") ++openings;
            if (purpose == "crossing" && n == 11) ++crossing11;
            ASSERT_EQ(num(l, "mask"), purpose == "montage" ? 1 : num(l, "mask"));
            pictures.push_back(n);
            lastPurpose = purpose;
        } else if (kind == "effect") {
            int index = num(l, "index");
            ASSERT_LE(index, l.at("clear") == "true" ? 12 : 18);
            ASSERT_GE(num(l, "delay"), 0);
            effects.push_back(index);
            size_t e = effects.size();
            if (e >= 3) {
                ASSERT_TRUE(effects[e - 1] != effects[e - 2] && effects[e - 1] != effects[e - 3] &&
                            effects[e - 2] != effects[e - 3])
                    << i;
            }
            // Within a class a direction never repeats; two-way classes therefore alternate.
            int cls = directionClass(index), dir = num(l, "dir");
            if (cls != 5 && lastDir.count(cls)) {
                ASSERT_NE(dir, lastDir[cls]) << i;
            }
            lastDir[cls] = dir;
            // A plain copy cancels the tiling display it was chosen for.
            if (index == 18 && lastPurpose == "tiling") {
                ASSERT_LT(i + 1, trace.size());
                ASSERT_EQ(trace[i + 1].at("tiling"), "false");
            }
        } else if (kind == "display" && l.at("tiling") == "true") {
            ASSERT_EQ(lastPurpose, "tiling");
        }
    }

    // A free draw picks a stationary cycle 6 times in 12, a crossing 3, a montage 2, a quilt 1.
    double free = starts["stationary"] + starts["crossing"] + starts["montage"] + starts["quilt"];
    ASSERT_GT(free, 4000);
    EXPECT_NEAR(starts["stationary"] / free, 6.0 / 12, 0.03);
    EXPECT_NEAR(starts["crossing"] / free, 3.0 / 12, 0.03);
    EXPECT_NEAR(starts["montage"] / free, 2.0 / 12, 0.02);
    EXPECT_NEAR(starts["quilt"] / free, 1.0 / 12, 0.02);
    // Montages of one repeated picture come 5 times in 35; the rest split between small and large.
    EXPECT_NEAR(variants["repeated"] / double(starts["montage"]), 5.0 / 35, 0.04);
    EXPECT_NEAR(variants["small"] / double(variants["small"] + variants["large"]), 0.5, 0.06);
    // Tiling displays come 14 times in 35 of stationary cycles, openings once.
    EXPECT_NEAR(tilings / double(starts["stationary"]), 14.0 / 35, 0.04);
    EXPECT_NEAR(openings / double(starts["stationary"]), 1.0 / 35, 0.015);
    EXPECT_GT(smallTilings, 0);
    EXPECT_GT(crossing11, 0);
    EXPECT_GT(ticks, 10000);
}

namespace {

// Runs a protected saver, whose password prompt cannot open, until its trace shows a restart and
// some ticks after it; then stops it.
std::vector<Line> restartedShow() {
    TracedRun run("PWProtected=1\nPause=1");
    run.box.env["ZEPHYR_SCRIPT"] = run.box.file("script", at(20000, "key a"));
    pid_t pid = run.box.start({"/s"});
    std::vector<Line> trace;
    for (int i = 0; i < 400; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        trace = readTrace(run.trace);
        auto restart =
            std::find_if(trace.begin(), trace.end(), [](const Line& l) { return l.at("kind") == "restart"; });
        if (restart != trace.end() && trace.end() - restart > 2000) break;
    }
    kill(pid, SIGKILL);
    run.box.wait(pid);
    return trace;
}

}  // namespace

TEST(Show, AFailedCheckRestartsTheShowWithoutAnOpeningUnlessADrawBringsOne) {
    std::vector<Line> trace = restartedShow();
    auto kindIs = [](const char* k) { return [k](const Line& l) { return l.at("kind") == k; }; };
    auto handover = std::find_if(trace.begin(), trace.end(), kindIs("handover"));
    auto restart = std::find_if(trace.begin(), trace.end(), kindIs("restart"));
    ASSERT_NE(restart, trace.end());
    ASSERT_LT(handover, restart);
    // The restart comes on the tick after the one that failed the gate, and every flag is down:
    // its draw is its event.
    auto tick = std::find_if(restart, trace.end(), kindIs("tick"));
    ASSERT_NE(tick, trace.end());
    EXPECT_EQ(tick->at("draw"), tick->at("event"));
    // An opening after it only ever follows a free stationary draw of its own tick.
    const Line* lastTick = nullptr;
    for (auto it = restart; it != trace.end(); ++it) {
        if (it->at("kind") == "tick") lastTick = &*it;
        if (it->at("kind") == "picture" && it->at("purpose") == "opening") {
            ASSERT_TRUE(lastTick);
            EXPECT_LE(num(*lastTick, "event"), 6);
            EXPECT_EQ(lastTick->at("draw"), lastTick->at("event"));
        }
    }
}

namespace {

// When the pause of the first stationary picture and of the first finished montage are half
// through, in a run's trace.
void pauseMidpoints(const std::vector<Line>& trace, long long& stationary, long long& montage) {
    stationary = montage = -1;
    std::string purpose;
    for (size_t i = 1; i < trace.size(); ++i) {
        const Line& l = trace[i];
        if (l.at("kind") == "picture") purpose = l.at("purpose");
        if (l.at("kind") != "effect" || l.at("clear") != "true") continue;
        const long long t = std::stoll(l.at("t"));
        // The removal of a stationary picture follows its pause of 4 s.
        if (stationary < 0 && purpose == "stationary" && trace[i - 1].at("kind") == "display") stationary = t - 2000;
        // A finished montage stands 3 + 4 s before its clear.
        if (montage < 0 && purpose == "montage") montage = t - 3500;
    }
}

}  // namespace

TEST(Show, PausesTakeKeysAndButtonsAndAStationaryPictureAlsoGivesWayToAnyMouseMessage) {
    const std::string ini = "Pause=4\nRandom Splats=3";
    const long long end = 40 * 60 * 1000;
    TracedRun baseline(ini);
    const std::vector<Line> plain = baseline.run(at(end, "key a"));
    EXPECT_EQ(TracedRun(ini).run(at(end, "key a")), plain) << "a seeded run repeats itself";
    long long stationary, montage;
    pauseMidpoints(plain, stationary, montage);
    ASSERT_GT(stationary, 0);
    ASSERT_GT(montage, 0);

    // A mouse message with the mouse back where it was: two movements that coalesce.
    const std::string still = "move 1 0\nat %T move -1 0";
    struct Case {
        const char* name;
        bool inMontage;
        std::string input;
        const char* handover;  // null: the pause goes on as if nothing came
    } cases[] = {
        {"middle button, stationary", false, "click middle", nullptr},
        {"system key, stationary", false, "key alt+a", nullptr},
        {"mouse message without movement, stationary", false, still, "WM_MOUSEMOVE"},
        {"key, stationary", false, "key a", "WM_KEYDOWN"},
        {"middle button, montage", true, "click middle", nullptr},
        {"mouse message without movement, montage", true, still, nullptr},
        {"movement, montage", true, "move 3 0", "WM_MOUSEMOVE"},
        {"right button, montage", true, "click right", "WM_KEYDOWN"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const long long t = (c.inMontage ? montage : stationary) - kStart;
        std::string input = c.input;
        if (size_t p = input.find("%T"); p != std::string::npos) input.replace(p, 2, std::to_string(t));
        std::vector<Line> trace = TracedRun(ini).run(at(t, input) + at(end, "key a"));
        if (!c.handover) {
            EXPECT_EQ(trace, plain);
            continue;
        }
        auto handover =
            std::find_if(trace.begin(), trace.end(), [](const Line& l) { return l.at("kind") == "handover"; });
        ASSERT_NE(handover, trace.end());
        EXPECT_EQ(handover->at("msg"), c.handover);
        EXPECT_LE(std::abs(std::stoll(handover->at("t")) - (t + kStart)), 1);
        EXPECT_TRUE(std::equal(trace.begin(), handover, plain.begin()));
        EXPECT_LT(trace.size(), plain.size()) << "the show ended with the hand-over";
    }
}

TEST(Show, InputAtAnyMomentEndsTheShowWithinATick) {
    // Keys and clicks land in effects, pauses, crossings, montages and between ticks alike; a
    // key typed while the saver window is still being made waits for it.
    const struct {
        long long at;
        const char* input;
    } cases[] = {{0, "key a"},       {700, "key a"},         {9500, "click left"}, {17300, "key Return"},
                 {61000, "click right"}, {123400, "key Escape"}, {300000, "key a"},    {451234, "click left"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.at);
        TracedRun run("Pause=2");
        // A later key ends a run that the input failed to end.
        std::vector<Line> trace = run.run(at(c.at, c.input) + at(c.at + 600000, "key a"));
        ASSERT_FALSE(trace.empty());
        // One tick is at most 55 ms; nothing is shown after it.
        EXPECT_LE(std::stoll(trace.back().at("t")), kStart + c.at + 55);
    }
}

// The settings page xscreensaver makes of its file: every option the file names is taken, wins
// over "control.ini" for the run (the trace's settings line shows it), and is never stored; an
// option or a value the show does not take ends the run with 2 before anything is shown.
TEST(ShowOptions, EveryOptionOfTheXscreensaverFileChangesTheSettingsOfThatRunOnly) {
    std::ifstream in(ZEPHYR_XSCREENSAVER_FILE);
    std::stringstream xml;
    xml << in.rdbuf();
    const std::string text = xml.str();
    auto attribute = [](const std::string& element, const std::string& name) {
        size_t at = element.find(" " + name + "=\"");
        if (at == std::string::npos) return std::string();
        at += name.size() + 3;
        return element.substr(at, element.find('"', at) - at);
    };
    const std::string ini = "Speed=1\nEffects Speed=3\nPause=4\nRandom Splats=25\nOpponent=VISITORS\nCirrus Problem=0";
    auto settings = [&](const std::vector<std::string>& args) {
        TracedRun run(ini);
        run.box.env["ZEPHYR_SCRIPT"] = run.box.file("script", at(kStart + 1000, "key a"));
        std::vector<std::string> all{"/s"};
        all.insert(all.end(), args.begin(), args.end());
        Outcome r = run.box.run(all);
        EXPECT_EQ(r.exitCode, 0) << r.err;
        EXPECT_EQ(run.box.read(run.box.dir + "/config/control.ini"), "[ScreenSaver.ZEPHYR]\n" + ini + "\n");
        for (const Line& l : readTrace(run.trace))
            if (l.at("kind") == "settings") return l;
        ADD_FAILURE() << "no settings line in the trace";
        return Line{};
    };
    const Line plain = settings({});
    int options = 0;
    for (size_t at = text.find('<'); at != std::string::npos; at = text.find('<', at + 1)) {
        const std::string element = text.substr(at, text.find('>', at) - at);
        std::string arg = attribute(element, "arg"), set = attribute(element, "arg-set");
        if (element.rfind("<command", 0) == 0 || (arg.empty() && set.empty())) continue;
        std::vector<std::string> args;
        if (!set.empty()) {
            args = {set};
        } else {
            // A value other than the file's default: its highest, or its lowest where that is the default.
            std::string value = attribute(element, "high");
            if (element.rfind("<string", 0) == 0) value = "RED SOX";
            else if (value == attribute(element, "default")) value = attribute(element, "low");
            args = {arg.substr(0, arg.find(' ')), value};
        }
        SCOPED_TRACE(args.front());
        ++options;
        EXPECT_NE(settings(args), plain);
    }
    EXPECT_EQ(options, 6);
    // What the show does not take.
    const std::vector<std::vector<std::string>> wrong{{"-speed", "3"},   {"-pause", "x"},         {"-montage", "0"},
                                                     {"-opponent", "SIXTEEN LETTERS!"}, {"-sped", "1"}, {"-pause"}};
    for (std::vector<std::string> bad : wrong) {
        TracedRun run(ini);
        bad.insert(bad.begin(), "/s");
        Outcome r = run.box.run(bad);
        EXPECT_EQ(r.exitCode, 2) << bad[1];
        EXPECT_NE(r.err.find("zephyr: "), std::string::npos) << r.err;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    }
}

