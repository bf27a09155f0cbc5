// The CPU that the show costs while it plays, with the queue's resting on and off, and how soon a
// key is seen and ends it: the saver runs headless on the real clock, 32 bits deep, at each size.
// Usage: show_cpu [SECONDS [WxH...]]   (60 s at 1920x1080 by default)
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

extern char** environ;

namespace {

long long monotonicMs() {
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return ts.tv_sec * 1000LL + ts.tv_nsec / 1000000;
}

// The "t" of the first trace line of a kind.
long long traceTime(const std::string& path, const std::string& kind) {
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);)
        if (line.find("\"kind\":\"" + kind + "\"") != std::string::npos) return std::atoll(line.c_str() + 5);
    return -1;
}

struct Figures {
    double cpuPerSecond;
    long long seenMs, exitMs;
};

Figures play(const std::string& dir, int seconds, const std::string& size, bool rest) {
    const std::string script = dir + "/script", trace = dir + "/trace";
    std::ofstream(script) << "at " << seconds * 1000 << " key a\n";
    std::vector<std::string> vars = {"ZEPHYR_DISPLAY=headless:" + size + "x32", "ZEPHYR_CLOCK=real",
                                     "ZEPHYR_SCRIPT=" + script,             "ZEPHYR_TRACE=" + trace,
                                     "ZEPHYR_CONFIG_DIR=" + dir,            "XDG_RUNTIME_DIR=" + dir,
                                     std::string("ZEPHYR_REST=") + (rest ? "on" : "off")};
    std::vector<char*> envp;
    for (auto& v : vars) envp.push_back(v.data());
    for (char** e = environ; *e; ++e)
        if (std::string(*e).rfind("ZEPHYR_", 0) != 0 && std::string(*e).rfind("XDG_RUNTIME_DIR=", 0) != 0)
            envp.push_back(*e);
    envp.push_back(nullptr);
    char arg0[] = "zephyr", arg1[] = "/s";
    char* argv[] = {arg0, arg1, nullptr};
    pid_t pid;
    const long long started = monotonicMs();
    if (posix_spawn(&pid, ZEPHYR_BINARY, nullptr, nullptr, argv, envp.data()) != 0) {
        std::perror("zephyr");
        std::exit(1);
    }
    int status;
    rusage use{};
    wait4(pid, &status, 0, &use);
    const long long ended = monotonicMs();
    const double cpu = use.ru_utime.tv_sec + use.ru_stime.tv_sec + (use.ru_utime.tv_usec + use.ru_stime.tv_usec) / 1e6;
    const long long keyDue = traceTime(trace, "start") + seconds * 1000LL;
    const long long handover = traceTime(trace, "handover");
    return {cpu / ((ended - started) / 1000.0), handover < 0 ? -1 : handover - keyDue, ended - keyDue};
}

}  // namespace

int main(int argc, char** argv) {
    const int seconds = argc > 1 ? std::atoi(argv[1]) : 60;
    std::vector<std::string> sizes(argv + std::min(argc, 2), argv + argc);
    if (sizes.empty()) sizes.push_back("1920x1080");
    char dir[] = "/tmp/zephyr-bench-XXXXXX";
    if (!mkdtemp(dir)) return 1;
    std::printf("%d s of show each, headless, 32 bits, real clock\n", seconds);
    std::printf("%-10s %-22s %18s %14s %16s\n", "screen", "", "CPU s per wall s", "key seen (ms)",
                "key to exit (ms)");
    for (const std::string& size : sizes) {
        for (bool rest : {true, false}) {
            Figures f = play(dir, seconds, size, rest);
            // A key that comes between two ticks goes through the message loop and leaves no hand-over.
            std::string seen = f.seenMs >= 0 ? std::to_string(f.seenMs) : "between ticks";
            std::printf("%-10s %-22s %18.4f %14s %16lld\n", size.c_str(), rest ? "resting (as shipped)" : "busy polling",
                        f.cpuPerSecond, seen.c_str(), f.exitMs);
        }
    }
    std::string clean = std::string("rm -rf ") + dir;
    return std::system(clean.c_str()) == 0 ? 0 : 1;
}
