// The SDL display is a module of its own, loaded only when it is chosen: SDL brings some sixty
// libraries (sound, D-Bus, Wayland and more) that a program on X11 need never map.
#include <dlfcn.h>
#include <limits.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "platform/display/sdl/module.h"

#ifndef ZEPHYR_SDL_INSTALLED
#define ZEPHYR_SDL_INSTALLED "../libexec/zephyr/zephyr-sdl.so"
#endif

namespace platform {

namespace {

// Beside the program in its build folder, else where the install puts it; empty when the program
// cannot find itself.
std::string modulePath() {
    char self[PATH_MAX];
    ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    if (n <= 0) return "";
    std::string dir(self, n);
    dir.erase(dir.rfind('/') + 1);
    const std::string beside = dir + "zephyr-sdl.so";
    return access(beside.c_str(), F_OK) == 0 ? beside : dir + ZEPHYR_SDL_INSTALLED;
}

}  // namespace

std::unique_ptr<Backend> makeSdlBackend(std::string& error) {
    const std::string path = modulePath();
    if (path.empty()) {
        error = std::string("cannot load the SDL display: cannot find the program itself: ") + std::strerror(errno);
        return nullptr;
    }
    // Loaded for good: the backend's code is in use to the program's end.
    void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    auto factory = module ? reinterpret_cast<SdlFactory>(dlsym(module, kSdlFactory)) : nullptr;
    if (!factory) {
        error = std::string("cannot load the SDL display: ") + dlerror();
        return nullptr;
    }
    return std::unique_ptr<Backend>(factory(screenOptions(), error));
}

}  // namespace platform
