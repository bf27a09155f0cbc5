// The hand-over of a locked screen to its guard. This process becomes the guard, keeping its pid
// (whoever started the saver waits on it for the lock's end) and its instance lock; the guard
// holds the screen and runs the program again as the show, in a window of its own.
#include <fcntl.h>
#include <limits.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "guard/protocol.h"
#include "platform/display/display.h"
#include "platform/runtime/runtime.h"
#include "platform/win/zephyr.h"

#ifndef ZEPHYR_GUARD_INSTALLED
#define ZEPHYR_GUARD_INSTALLED "../libexec/zephyr/zephyr-guard"
#endif

namespace platform {

namespace {

[[noreturn]] void cannotLock(const std::string& why) {
    std::fprintf(stderr, "zephyr: cannot lock the screen: %s\n", why.c_str());
    std::exit(1);
}

std::string ownPath() {
    char path[PATH_MAX];
    ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0) cannotLock(std::string("cannot find the program itself: ") + std::strerror(errno));
    path[n] = '\0';
    return path;
}

// Beside the program in its build folder, else where the install puts it.
std::string guardPath(const std::string& self) {
    const std::string dir = self.substr(0, self.rfind('/') + 1);
    for (const std::string& path : {dir + "zephyr-guard", dir + ZEPHYR_GUARD_INSTALLED})
        if (access(path.c_str(), X_OK) == 0) return path;
    cannotLock("its guard is not installed (" + dir + ZEPHYR_GUARD_INSTALLED + ")");
}

}  // namespace

void runUnderGuard(const char* stored) {
    std::string self = ownPath();
    std::string path = guardPath(self);
    // The hand-over's descriptor number must be free for the pipe: the lock moves out of its way,
    // and stays open across the exec for the guard to hold.
    int lock = instanceLock();
    if (lock == guard::kHandoverFd) lock = fcntl(lock, F_DUPFD_CLOEXEC, guard::kHandoverFd + 1);
    if (lock >= 0) fcntl(lock, F_SETFD, 0);
    int pipeFds[2];
    if (pipe2(pipeFds, O_CLOEXEC) != 0) cannotLock(std::strerror(errno));
    // A stored form is a few hundred bytes: the pipe takes it whole before the guard reads it.
    const size_t n = std::strlen(stored);
    if (write(pipeFds[1], stored, n) != static_cast<ssize_t>(n)) cannotLock(std::strerror(errno));
    close(pipeFds[1]);
    if (pipeFds[0] == guard::kHandoverFd) fcntl(pipeFds[0], F_SETFD, 0);
    else if (dup2(pipeFds[0], guard::kHandoverFd) < 0) cannotLock(std::strerror(errno));
    std::vector<char*> argv{path.data(), self.data()};
    for (const std::string& a : commandArguments()) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    if (const char* w = std::getenv("WAYLAND_DISPLAY"); w && *w)
        std::fprintf(stderr, "zephyr: under Xwayland the compositor's own shortcuts still work; the screen is not "
                             "locked against them\n");
    execv(path.c_str(), argv.data());
    cannotLock("cannot start " + path + ": " + std::strerror(errno));
}

}  // namespace platform

BOOL ZephyrLockScreen(LPCSTR lpszStored) {
    if (platform::screenOptions().guardFd >= 0) return TRUE;
    if (platform::guardWanted()) platform::runUnderGuard(lpszStored ? lpszStored : "");
    return platform::display().backend().grabInput();
}
