#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "platform/win/kernel.h"
#include "platform/win/zephyr.h"

HFILE _lcreat(LPCSTR name, int attributes) {
    if (!name) return HFILE_ERROR;
    int fd = open(name, O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, (attributes & 1) ? 0444 : 0666);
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
