#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/kernel/kernel.h"
#include "platform/win/kernel.h"
#include "platform/win/zephyr.h"

namespace {

// Makes the folder and any missing parent, each closed to others.
bool makeFolder(const std::string& dir) {
    for (size_t pos = dir.find('/', 1);; pos = dir.find('/', pos + 1)) {
        if (mkdir(dir.substr(0, pos).c_str(), 0700) != 0 && errno != EEXIST) return false;
        if (pos == std::string::npos) return true;
    }
}

}  // namespace

std::string platform::cacheFolder(bool make) {
    std::string dir;
    if (const char* x = std::getenv("XDG_CACHE_HOME"); x && *x == '/') dir = std::string(x) + "/zephyr";
    else if (const char* home = std::getenv("HOME"); home && *home) dir = std::string(home) + "/.cache/zephyr";
    return dir.empty() || !make || makeFolder(dir) ? dir : std::string();
}

// A bare name is a scratch file of ours and lives in the cache folder, for no one else to read:
// the current folder may be the user's home, or a shared folder of someone else's.
HFILE _lcreat(LPCSTR name, int attributes) {
    if (!name || !*name) return HFILE_ERROR;
    std::string path = name;
    mode_t mode = (attributes & 1) ? 0444 : 0666;
    if (!std::strchr(name, '/')) {
        std::string dir = platform::cacheFolder(true);
        if (dir.empty()) return HFILE_ERROR;
        path = dir + "/" + name;
        mode = 0600;
    }
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, mode);
    return fd < 0 ? HFILE_ERROR : fd;
}

UINT _lwrite(HFILE hf, const void* buffer, UINT count) {
    const char* p = static_cast<const char*>(buffer);
    UINT done = 0;
    while (done < count) {
        ssize_t n = write(hf, p + done, count - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return static_cast<UINT>(-1);
        done += static_cast<UINT>(n);
    }
    return done;
}

HFILE _lclose(HFILE hf) { return close(hf) == 0 ? 0 : HFILE_ERROR; }

void ZephyrReport(LPCSTR lpszText) { std::fprintf(stderr, "zephyr: %s\n", lpszText ? lpszText : ""); }
