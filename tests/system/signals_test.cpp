// SIGTERM, SIGINT and SIGHUP sent to the running program on the real clock, at the moments its
// trace and snapshots show: each ends it cleanly, except that a locked saver takes only SIGTERM.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <string>
#include <thread>

#include "desk.h"

namespace {

// Waits until `ready` holds or the program has gone (false then). Bounded, so that a program
// that never gets there fails the test rather than hanging it.
bool waitUntil(pid_t pid, const std::function<bool()>& ready) {
    for (int i = 0; i < 30000; ++i) {
        if (ready()) return true;
        siginfo_t gone{};
        if (waitid(P_PID, pid, &gone, WEXITED | WNOHANG | WNOWAIT) == 0 && gone.si_pid == pid) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
}

struct Moment {
    const char* name;
    bool locked;  // protection on
    const char* mode;
    std::function<std::string(const std::string& dir)> script;  // snapshots go into dir
    // The trace's lines so far (or nothing before it exists): true once the moment has come.
    std::function<bool(const std::string& trace)> reached;
    int settleMs;  // and then this much longer
    // In an effect or a pause: the signal ends it at once, so the show draws nothing more.
    bool midShow;
};

int count(const std::string& text, const std::string& what) {
    int n = 0;
    for (size_t i = text.find(what); i != std::string::npos; i = text.find(what, i + 1)) ++n;
    return n;
}

// The trace's lines of what the show drew.
int drawn(const std::string& trace) {
    return count(trace, "\"kind\":\"picture\"") + count(trace, "\"kind\":\"effect\"") +
           count(trace, "\"kind\":\"display\"");
}

// Where no trace line tells, the moment has come when "up.png" exists. A saver that must go on
// draws more of the show after the signal, or, behind the prompt, snapshots "alive.png" well
// after it.
const char kUp[] = "/up.png", kAlive[] = "/alive.png";
std::string none(const std::string&) { return ""; }
std::string prompt(const std::string& dir) {
    return at(300, "key a") + at(800, "snapshot " + dir + kUp) + at(5000, "snapshot " + dir + kAlive);
}
std::string setup(const std::string& dir) { return at(300, "snapshot " + dir + kUp); }

std::vector<Moment> moments() {
    auto traced = [](const char* what, int n) {
        return [what, n](const std::string& trace) { return count(trace, what) >= n; };
    };
    return {
        {"Start", false, "/s", none, traced("\"kind\":\"start\"", 1), 0, false},
        // The opening's image flow, an effect of about four seconds.
        {"Flow", false, "/s", none, traced("\"purpose\":\"opening\"", 1), 1000, true},
        // The opening's picture is in; it stands 3 + 2 seconds.
        {"Pause", false, "/s", none, traced("\"kind\":\"display\"", 1), 500, true},
        {"Prompt", true, "/s", prompt, nullptr, 0, false},
        {"Setup", true, "/c", setup, nullptr, 0, false},
        {"LockedPause", true, "/s", none, traced("\"kind\":\"display\"", 1), 500, true},
    };
}

struct Case {
    Moment moment;
    int signal;
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.moment.name << sigabbrev_np(c.signal); }

std::vector<Case> cases() {
    std::vector<Case> all;
    for (const Moment& m : moments())
        for (int s : {SIGTERM, SIGINT, SIGHUP}) all.push_back({m, s});
    return all;
}

// Whether the program has its handler for `signal` in place, as the system shows it.
bool catches(pid_t pid, int signal) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("SigCgt:", 0) == 0) return (std::stoull(line.substr(7), nullptr, 16) >> (signal - 1)) & 1;
    return false;
}

}  // namespace

class SignalTest : public testing::TestWithParam<Case> {};

TEST_P(SignalTest, EndsCleanlyOrALockedSaverGoesOn) {
    const Case& c = GetParam();
    Sandbox box;
    std::filesystem::create_directories(box.dir + "/config");
    // Locked without a stored password: the empty entry would unlock, and nothing types one.
    box.file("config/control.ini", std::string("[ScreenSaver.ZEPHYR]\nPause=2\nEffects Speed=7\nPWProtected=") +
                                       (c.moment.locked ? "1" : "0") + "\n");
    box.env["ZEPHYR_DISPLAY"] = "headless:640x480x32";
    box.env["ZEPHYR_CLOCK"] = "real";
    const std::string trace = box.dir + "/trace";
    box.env["ZEPHYR_TRACE"] = trace;
    box.env["ZEPHYR_SCRIPT"] = box.file("script", c.moment.script(box.dir));
    const pid_t pid = box.start({c.moment.mode});
    auto exists = [&](const char* name) { return std::filesystem::exists(box.dir + name); };

    bool reached = c.moment.reached ? waitUntil(pid, [&] { return c.moment.reached(box.read(trace)); })
                                    : waitUntil(pid, [&] { return exists(kUp); });
    EXPECT_TRUE(reached);
    std::this_thread::sleep_for(std::chrono::milliseconds(c.moment.settleMs));
    const std::string before = box.read(trace);
    kill(pid, c.signal);

    const bool goesOn = c.moment.locked && c.signal != SIGTERM && std::string(c.moment.mode) == "/s";
    if (goesOn) {
        EXPECT_TRUE(waitUntil(pid, [&] { return exists(kAlive) || drawn(box.read(trace)) > drawn(before); }))
            << "the lock must hold";
        kill(pid, SIGTERM);
    }
    if (!reached) kill(pid, SIGKILL);
    Outcome r = box.wait(pid);
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.err, "");
    if (c.moment.midShow && !goesOn) {
        EXPECT_EQ(drawn(box.read(trace)), drawn(before));
    }
}

INSTANTIATE_TEST_SUITE_P(System, SignalTest, testing::ValuesIn(cases()), [](const auto& info) {
    return std::string(info.param.moment.name) + sigabbrev_np(info.param.signal);
});

// SIGTERM at the very start, before the program has done anything of its own: held back by the
// starter (blocked across the spawn, as a starter that avoids the race does), or sent the moment
// the program catches it. Each ends the program cleanly, every time. On the real clock, as a
// desktop runs it: on the virtual one a setup dialog with no input to wait for ends at once (3),
// whenever a busy machine lets the signal come after that.
TEST(Signals, OneAtTheStartEndsCleanly) {
    for (const char* mode : {"/s", "/c"}) {
        for (bool heldBack : {true, false}) {
            SCOPED_TRACE(std::string(mode) + (heldBack ? " held back" : " once caught"));
            for (int i = 0; i < 20; ++i) {
                Sandbox box;
                box.env["ZEPHYR_CLOCK"] = "real";
                sigset_t term, was;
                sigemptyset(&term);
                sigaddset(&term, SIGTERM);
                if (heldBack) pthread_sigmask(SIG_BLOCK, &term, &was);
                const pid_t pid = box.start({mode});
                if (heldBack) {
                    pthread_sigmask(SIG_SETMASK, &was, nullptr);
                } else {
                    EXPECT_TRUE(waitUntil(pid, [&] { return catches(pid, SIGTERM); }));
                }
                kill(pid, SIGTERM);
                waitUntil(pid, [] { return false; });  // till it ends
                kill(pid, SIGKILL);                    // one that did not is a failure
                Outcome r = box.wait(pid);
                EXPECT_EQ(r.exitCode, 0);
                EXPECT_EQ(r.err, "");
                if (r.exitCode != 0) break;
            }
        }
    }
}
