// Runs the zephyr program as a user would, with its own configuration and runtime folders.
#pragma once

#include <fcntl.h>
#include <png.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

// Gives each test a throwaway folder and an environment map, and starts the program as a real
// child process with both. A call of start() turns the map as it stands into the child's
// environment, so changes between runs count from the next start. Output goes to two files in the
// folder, which wait() reads once the child has ended. Every start empties them again, so runs
// that overlap in one sandbox share them.
extern char** environ;

struct Outcome {
    // Stays -1 when a signal ended the program, since only a normal exit has a code.
    int exitCode = -1;
    std::string out, err;
};

class Sandbox {
public:
    Sandbox() {
        char tmpl[] = "/tmp/zephyr-system-XXXXXX";
        dir = mkdtemp(tmpl);
        env["ZEPHYR_CONFIG_DIR"] = dir + "/config";
        env["XDG_RUNTIME_DIR"] = dir;
        env["XDG_CACHE_HOME"] = dir;
        env["ZEPHYR_DISPLAY"] = "headless:320x200x32";
        env["ZEPHYR_CLOCK"] = "virtual";
        env["ZEPHYR_CHECK_LEAKS"] = "1";
    }
    ~Sandbox() { std::filesystem::remove_all(dir); }

    // Makes no folders: one within the name, as in "config/control.ini", must exist already, or
    // nothing is written.
    std::string file(const std::string& name, const std::string& text) {
        std::string path = dir + "/" + name;
        std::ofstream(path) << text;
        return path;
    }
    std::string read(const std::string& path) {
        std::ifstream in(path);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

    // Starts the program; wait() collects it.
    pid_t start(const std::vector<std::string>& args) {
        std::vector<std::string> envText;
        for (char** e = environ; *e; ++e) {
            std::string kv = *e;
            // Inherited variables that the map names are left out even where its value is empty;
            // that is how an empty value removes one.
            if (!env.count(kv.substr(0, kv.find('=')))) envText.push_back(kv);
        }
        for (auto& [k, v] : env)
            if (!v.empty()) envText.push_back(k + "=" + v);
        std::vector<char*> argv{const_cast<char*>(ZEPHYR_BINARY)}, envp;
        for (auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        // The pointers are taken only now that envText is complete, as its growth could move the
        // strings.
        for (auto& e : envText) envp.push_back(const_cast<char*>(e.c_str()));
        envp.push_back(nullptr);
        posix_spawn_file_actions_t fa;
        posix_spawn_file_actions_init(&fa);
        posix_spawn_file_actions_addopen(&fa, 0, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&fa, 1, (dir + "/out").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        posix_spawn_file_actions_addopen(&fa, 2, (dir + "/err").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        pid_t pid = -1;
        posix_spawn(&pid, ZEPHYR_BINARY, &fa, nullptr, argv.data(), envp.data());
        posix_spawn_file_actions_destroy(&fa);
        return pid;
    }
    Outcome wait(pid_t pid) {
        Outcome r;
        int status = 0;
        if (waitpid(pid, &status, 0) == pid && WIFEXITED(status)) r.exitCode = WEXITSTATUS(status);
        r.out = read(dir + "/out");
        r.err = read(dir + "/err");
        return r;
    }
    Outcome run(const std::vector<std::string>& args) { return wait(start(args)); }

    std::string dir;
    std::map<std::string, std::string> env;  // an empty value removes the variable
};

// A snapshot's pixels as 0x00RRGGBB, row by row, and its width; empty when it cannot be read.
inline std::vector<uint32_t> readPng(const std::string& path, int* width = nullptr) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return {};
    // Must be set before PNG_IMAGE_SIZE, which counts the bytes by format: three a pixel here.
    image.format = PNG_FORMAT_RGB;
    std::vector<png_byte> bytes(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, bytes.data(), 0, nullptr)) return {};
    if (width) *width = static_cast<int>(image.width);
    std::vector<uint32_t> pixels(bytes.size() / 3);
    // Rows are packed without padding, so pixel i starts at byte 3i; bytes 12 34 56 (hex) become
    // 0x00123456.
    for (size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = static_cast<uint32_t>(bytes[i * 3]) << 16 | bytes[i * 3 + 1] << 8 | bytes[i * 3 + 2];
    return pixels;
}
