// Starts the saver window in the test's own process, as saver mode does. The shell and the show
// keep their state in module globals for the life of the process, so each case runs in a child
// (inChild) and reports a failure by its exit code (CHECK).
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include "resources/ids.h"
#include "settings/settings.h"
#include "shell/skeleton.h"
#include "shell/state.h"

[[noreturn]] inline void failWith(const std::string& what) {
    std::fprintf(stderr, "FAILED: %s\n", what.c_str());
    std::exit(1);
}
#define CHECK(cond)                   \
    do {                              \
        if (!(cond)) failWith(#cond); \
    } while (0)

// The folder of the running case's settings, made and removed around it by inChild.
inline std::string& caseFolder() {
    static std::string dir;
    return dir;
}

// Prepares the shell's instance, strings and settings file as start-up does, with "control.ini"
// holding `ini` (whole sections) in the case's folder.
inline void prepareShell(const std::string& ini) {
    CHECK(!caseFolder().empty());
    setenv("ZEPHYR_CONFIG_DIR", caseFolder().c_str(), 1);
    FILE* f = std::fopen((caseFolder() + "/control.ini").c_str(), "w");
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

// Runs a case in a child with a settings folder of its own, removed afterwards, pass or fail;
// what the child writes on standard error must match `said`.
inline void inChild(const std::function<void()>& body, const std::string& said = "") {
    std::string dir = testing::TempDir() + "zephyr-saver-XXXXXX";
    ASSERT_TRUE(mkdtemp(dir.data()));
    caseFolder() = dir;
    EXPECT_EXIT(
        {
            body();
            std::exit(0);
        },
        testing::ExitedWithCode(0), said);
    std::filesystem::remove_all(dir);
    caseFolder().clear();
}
