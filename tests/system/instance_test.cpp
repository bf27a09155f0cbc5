// One saver on a screen, seen from outside: a second saver sees the first one's lock before its
// display opens, wherever the lock folder has to be; a setup dialog, a headless run and a saver on
// another screen neither yield nor hold a saver off.
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <csignal>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "run.h"

namespace fs = std::filesystem;

namespace {

mode_t modeOf(const std::string& path) {
    struct stat st {};
    return lstat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

// A display server that takes the program's connection and never answers: the program waits
// there, past the start's lock and before its display is open, until the test kills it.
class SilentServer {
public:
    // X server `number`, on the abstract socket that libxcb tries first: nothing on disk.
    explicit SilentServer(int number) { listen(std::string(1, '\0') + "/tmp/.X11-unix/X" + std::to_string(number)); }
    // A Wayland socket at `path`.
    explicit SilentServer(const std::string& path) { listen(path); }
    ~SilentServer() {
        if (fd_ >= 0) close(fd_);
        if (peer_ >= 0) close(peer_);
    }
    bool listening() const { return fd_ >= 0; }
    // Whether the program has connected (within 30 s). It then stops listening, so that a copy
    // that goes on to open this display finds no server and gives up.
    bool connected() {
        pollfd p{fd_, POLLIN, 0};
        if (fd_ >= 0 && poll(&p, 1, 30000) == 1) peer_ = accept(fd_, nullptr, nullptr);
        if (fd_ >= 0) close(fd_);
        fd_ = -1;
        return peer_ >= 0;
    }

private:
    void listen(const std::string& name) {
        sockaddr_un a{};
        a.sun_family = AF_UNIX;
        name.copy(a.sun_path, sizeof a.sun_path - 1);
        fd_ = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        socklen_t size = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + name.size());
        if (bind(fd_, reinterpret_cast<sockaddr*>(&a), size) != 0 || ::listen(fd_, 4) != 0) {
            close(fd_);
            fd_ = -1;
        }
    }
    int fd_ = -1, peer_ = -1;
};

// A silent X server on the first number from `from` that nothing else serves: not on its socket
// file, nor on its TCP port (where libxcb goes when the sockets fail).
std::unique_ptr<SilentServer> silentX(int from, int& number) {
    for (number = from;; ++number) {
        if (fs::exists("/tmp/.X11-unix/X" + std::to_string(number))) continue;
        int tcp = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(static_cast<uint16_t>(6000 + number));
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bool free = bind(tcp, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
        close(tcp);
        if (!free) continue;
        auto server = std::make_unique<SilentServer>(number);
        if (server->listening()) return server;
    }
}

// The first X server number from `from` that nothing serves.
int unserved(int from) {
    int number;
    silentX(from, number);
    return number;
}

// The sandbox with its own temporary folder, where the fallback lock folder goes, and the real
// display's kind.
struct Box : Sandbox {
    Box() {
        env["TMPDIR"] = dir + "/tmp";
        fs::create_directory(dir + "/tmp");
        env["ZEPHYR_DISPLAY"] = "";
        env["SDL_VIDEODRIVER"] = "";
        env["WAYLAND_DISPLAY"] = "";
        // The display libraries keep what they allocated when they give up on a display; leaks of
        // our own are caught by the off-screen tests.
        const char* asan = std::getenv("ASAN_OPTIONS");
        env["ASAN_OPTIONS"] = (asan && *asan ? std::string(asan) + ":" : std::string()) + "detect_leaks=0";
    }
    std::string fallback() const { return dir + "/tmp/zephyr-" + std::to_string(geteuid()); }
};

// A copy that yields exits at once, quietly; one that does not goes on to open its display, which
// here is no display at all, and stops over it.
void expectYields(const Outcome& r, bool yields) {
    EXPECT_EQ(r.exitCode, yields ? 0 : 2) << r.err;
    EXPECT_EQ(r.err.empty(), yields) << r.err;
}

}  // namespace

TEST(Instance, ASecondSaverKnowsTheFirstBeforeItsDisplayOpens) {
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
        int number;
        auto server = silentX(1000 + getpid() % 4000, number);
        box.env["DISPLAY"] = ":" + std::to_string(number);
        pid_t first = box.start({"/s"});
        if (!server->connected()) {
            ADD_FAILURE() << "the first saver did not come to its display";
            kill(first, SIGKILL);
            box.wait(first);
            continue;
        }

        box.env["DISPLAY"] = ":" + std::to_string(number) + ".0";
        expectYields(box.run({"/s"}), true);
        // Setup has no such rule.
        box.env["ZEPHYR_DISPLAY"] = "headless:320x200x32";
        box.env["ZEPHYR_SCRIPT"] = box.file("setup", "at 10 key Escape\n");
        EXPECT_EQ(box.run({"/c"}).exitCode, 1);
        box.env["ZEPHYR_DISPLAY"] = box.env["ZEPHYR_SCRIPT"] = "";

        EXPECT_EQ(fs::is_directory(box.fallback()), c.fallsBack);
        if (c.fallsBack) {
            EXPECT_EQ(modeOf(box.fallback()), 0700u);
        }
        // A copy that crashed leaves its screen free.
        kill(first, SIGKILL);
        box.wait(first);
        Outcome alone = box.run({"/s"});
        expectYields(alone, false);
        EXPECT_NE(alone.err.find("cannot open the display :" + std::to_string(number) + ".0"), std::string::npos)
            << alone.err;
    }
}

// The names of one screen are one saver's; a setup dialog holds no screen; a headless run neither
// yields nor holds one off.
TEST(Instance, OnlyASaverOnTheSameScreenCounts) {
    int number;
    std::unique_ptr<SilentServer> server = silentX(1000 + getpid() % 4000, number);
    const std::string x = std::to_string(number), other = std::to_string(unserved(number + 1));
    using Env = std::map<std::string, std::string>;
    struct Probe {
        const char* name;
        Env env;
        const char* mode;
        bool yields;
    };
    struct Case {
        const char* name;
        const char* mode;  // of the copy on the silent display
        bool wayland;
        std::vector<Probe> probes;
    } cases[] = {
        {"a saver",
         "/s",
         false,
         {{"its name", {{"DISPLAY", ":" + x}}, "/s", true},
          {"its screen 0", {{"DISPLAY", ":" + x + ".0"}}, "/s", true},
          {"its local socket", {{"DISPLAY", "unix:" + x}}, "/s", true},
          {"its local host, another screen", {{"DISPLAY", "localhost:" + x + ".1"}}, "/s", true},
          {"another server", {{"DISPLAY", ":" + other}}, "/s", false},
          {"headless", {{"DISPLAY", ":" + x}, {"ZEPHYR_DISPLAY", "headless:320x200x32"}}, "/s", false},
          {"a setup dialog", {{"DISPLAY", ":" + x}}, "/c", false}}},
        {"a setup dialog",
         "/c",
         false,
         {{"a saver", {{"DISPLAY", ":" + x}}, "/s", false}, {"another setup dialog", {{"DISPLAY", ":" + x}}, "/c", false}}},
        {"a saver on Wayland",
         "/s",
         true,
         {{"its socket's name", {{"WAYLAND_DISPLAY", "wayland-test"}}, "/s", true},
          {"another socket", {{"WAYLAND_DISPLAY", "wayland-other"}}, "/s", false}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Box box;
        // A headless run stops over this line of its script once its display is open.
        const std::string script = box.file("script", "not a script\n");
        // Every case on the same X server number, listened on again once the case before let it go.
        if (c.wayland) {
            server = std::make_unique<SilentServer>(box.dir + "/wayland-test");
            box.env["WAYLAND_DISPLAY"] = box.dir + "/wayland-test";
            box.env["DISPLAY"] = "";
        } else {
            if (!server->listening()) server = std::make_unique<SilentServer>(number);
            box.env["DISPLAY"] = ":" + x;
        }
        ASSERT_TRUE(server->listening());
        pid_t first = box.start({c.mode});
        const bool waits = server->connected();
        EXPECT_TRUE(waits) << "the first copy did not come to its display";
        for (const Probe& p : waits ? c.probes : std::vector<Probe>{}) {
            SCOPED_TRACE(p.name);
            Box probe;
            probe.env["XDG_RUNTIME_DIR"] = box.dir;  // the same lock folder
            probe.env["DISPLAY"] = "";
            for (const auto& [k, v] : p.env) probe.env[k] = v;
            if (p.env.count("ZEPHYR_DISPLAY")) probe.env["ZEPHYR_SCRIPT"] = script;
            expectYields(probe.run({p.mode}), p.yields);
        }
        kill(first, SIGKILL);
        box.wait(first);
    }
}

// A fallback folder that others could have made or could enter is not trusted with the lock; the
// saver goes on without the rule, to open its display, rather than not run at all.
TEST(Instance, AFallbackFolderOthersCouldUseIsLeftAlone) {
    const std::string display = ":" + std::to_string(unserved(1000 + getpid() % 4000));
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
        box.env["DISPLAY"] = display;
        std::string folder = c.make(box);
        Outcome r = box.run({"/s"});
        expectYields(r, false);
        EXPECT_NE(r.err.find("cannot open the display " + display), std::string::npos) << r.err;
        EXPECT_TRUE(fs::is_empty(folder));
    }
}
