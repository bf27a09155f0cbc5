// Starts the saver window in the test's own process, as saver mode does. The shell and the show
// keep their state in module globals for the life of the process, so each case runs in a child
// (inChild) and reports a failure by its exit code (CHECK).
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>

#include "settings/settings.h"
#include "shell/skeleton.h"

[[noreturn]] inline void failWith(const std::string& what) {
    std::fprintf(stderr, "FAILED: %s\n", what.c_str());
    std::exit(1);
}
#define CHECK(cond)                   \
    do {                              \
        if (!(cond)) failWith(#cond); \
    } while (0)

// Prepares the shell's instance, strings and settings file as start-up does, with "control.ini"
// holding `ini` (whole sections) in a folder of its own.
inline void prepareShell(const std::string& ini) {
    char dir[] = "/tmp/zephyr-saver-XXXXXX";
    CHECK(mkdtemp(dir));
    setenv("ZEPHYR_CONFIG_DIR", dir, 1);
    FILE* f = std::fopen((std::string(dir) + "/control.ini").c_str(), "w");
    CHECK(f);
    std::fputs(ini.c_str(), f);
    std::fclose(f);
    hMainInstance = GetModuleInstance();
    LoadString(hMainInstance, IDS_APPNAME, szAppName, sizeof(szAppName));
    GetIniEntries();
}

// Creates the saver window, with "control.ini" holding `ini` for the saver's section.
inline HWND startSaver(const std::string& ini) {
    prepareShell("[ScreenSaver.ZEPHYR]\n" + ini + "\n");
    CHECK(AppInit(hMainInstance, nullptr, 1, const_cast<LPSTR>("/s")));
    return hMainWindow;
}

inline void inChild(const std::function<void()>& body) {
    EXPECT_EXIT(
        {
            body();
            std::exit(0);
        },
        testing::ExitedWithCode(0), "");
}
