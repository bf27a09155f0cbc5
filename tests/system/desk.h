// A user at the desk: scripts of timed input and a sandbox with its own "control.ini".
#pragma once

#include <signal.h>

#include <string>
#include <vector>

#include "run.h"

inline std::string at(long long ms, const std::string& command) {
    return "at " + std::to_string(ms) + " " + command + "\n";
}

// A sandbox whose "control.ini" starts as `text` (none when empty), on an 800 x 600 screen.
struct Desk {
    Sandbox box;
    std::string ini;
    explicit Desk(const std::string& text = "") {
        std::filesystem::create_directories(box.dir + "/config");
        ini = box.dir + "/config/control.ini";
        if (!text.empty()) box.file("config/control.ini", text);
        box.env["ZEPHYR_DISPLAY"] = "headless:800x600x32";
    }
    // A locked saver that its script fails to unlock would run on for ever: after `limitS`
    // seconds it is killed, and the outcome has no exit code.
    Outcome run(const std::string& mode, const std::string& script, int limitS = 300) {
        box.env["ZEPHYR_SCRIPT"] = box.file("script", script);
        pid_t pid = box.start({mode});
        siginfo_t gone{};
        for (int i = 0; i < limitS * 100; ++i) {
            if (waitid(P_PID, pid, &gone, WEXITED | WNOHANG | WNOWAIT) == 0 && gone.si_pid == pid) break;
            usleep(10000);
        }
        if (gone.si_pid != pid) kill(pid, SIGKILL);
        return box.wait(pid);
    }
};

// "control.ini" after a setup that sets a password and turns protection on.
inline std::string protectedIni(const std::string& password) {
    Desk desk;
    desk.run("/c", at(100, "key alt+p") + at(200, "key alt+s") + at(300, "type " + password) + at(400, "key Tab") +
                       at(500, "type " + password) + at(600, "key Return") + at(700, "key Return"));
    return desk.box.read(desk.ini);
}
