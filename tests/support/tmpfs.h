// A small tmpfs mounted on a folder for the life of the object, to make a file system full or
// read-only under a test. Mounting needs root (or CAP_SYS_ADMIN); where it is not permitted,
// mounted() is false and the test skips.
#pragma once

#include <fcntl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

class Tmpfs {
public:
    // `options` as for mount(8), e.g. "size=64k" or "nr_inodes=4".
    Tmpfs(const std::string& where, const std::string& options) : where_(where) {
        mkdir(where.c_str(), 0700);
        mounted_ = mount("tmpfs", where.c_str(), "tmpfs", 0, ("mode=0700," + options).c_str()) == 0;
    }
    ~Tmpfs() {
        if (mounted_) umount2(where_.c_str(), MNT_DETACH);
    }
    Tmpfs(const Tmpfs&) = delete;
    Tmpfs& operator=(const Tmpfs&) = delete;

    bool mounted() const { return mounted_; }

    // From now on nothing in it can be changed.
    bool makeReadOnly() { return mount(nullptr, where_.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) == 0; }

    // Takes every free block with one file, `name`.
    bool fill(const std::string& name = ".filler") {
        int fd = open((where_ + "/" + name).c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        if (fd < 0) return errno == ENOSPC;
        static const char block[4096] = {};
        ssize_t n;
        while ((n = write(fd, block, sizeof block)) > 0) {
        }
        bool full = n < 0 && errno == ENOSPC;
        close(fd);
        return full;
    }

private:
    std::string where_;
    bool mounted_ = false;
};
