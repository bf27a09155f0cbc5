/*
 * Remembers which font file answered a request for a face, weight and slant, in a text file that
 * outlasts the process. Both public functions share one in-process table, read from disk by
 * whichever is called first. Recalling only searches that table, while remembering updates it and
 * rewrites the whole file. Two stamps guard the answers: one over the font settings, which voids
 * the whole table, and one per font file, which voids a single entry.
 */
#include "platform/gdi/font_memory.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <vector>

#include "platform/kernel/kernel.h"

namespace platform {

namespace {

// Starts the first line of the file. A change to the entry layout needs a new text here, so that
// `load` ignores files in the old layout.
constexpr const char* kHeader = "zephyr-fonts 1";

// Modification time and size, as in "1700000000.5/2048". A missing path gives "-", so a file that
// appears later also changes the stamp.
std::string stampOf(const std::string& path) {
    struct stat st;
    if (stat(path.c_str(), &st) != 0) return "-";
    return std::to_string(st.st_mtim.tv_sec) + "." + std::to_string(st.st_mtim.tv_nsec) + "/" +
           std::to_string(st.st_size);
}

// Only an absolute path counts; an unset, empty or relative value falls back to the default.
std::string envOr(const char* name, const std::string& otherwise) {
    const char* v = std::getenv(name);
    return v && *v == '/' ? std::string(v) : otherwise;
}

// What fontconfig's answers rest on: its configuration, its caches (which fc-cache rewrites as
// fonts are installed) and the font folders. Empty where that cannot be told: a configuration of
// one's own named in the environment.
std::string settingsStamp() {
    if (std::getenv("FONTCONFIG_FILE") || std::getenv("FONTCONFIG_PATH") || std::getenv("FONTCONFIG_SYSROOT"))
        return "";
    const char* h = std::getenv("HOME");
    const std::string home = h && *h == '/' ? h : "";
    const std::string config = envOr("XDG_CONFIG_HOME", home + "/.config");
    const std::string cache = envOr("XDG_CACHE_HOME", home + "/.cache");
    const std::string data = envOr("XDG_DATA_HOME", home + "/.local/share");
    // Each path adds at least "- ", so a finished stamp is never empty and the empty string can
    // stand for settings that cannot be told.
    std::string stamp;
    for (const std::string& p :
         {std::string("/etc/fonts/fonts.conf"), std::string("/etc/fonts/conf.d"), std::string("/etc/fonts/local.conf"),
          std::string("/var/cache/fontconfig"), std::string("/usr/share/fonts"), std::string("/usr/local/share/fonts"),
          config + "/fontconfig", config + "/fontconfig/fonts.conf", config + "/fontconfig/conf.d",
          cache + "/fontconfig", data + "/fonts", home + "/.fonts", home + "/.fonts.conf"})
        stamp += stampOf(p) + " ";
    return stamp;
}

// Face, weight and italic are the request, used as the key, not properties of the font found.
// `fileStamp` is that of the matched file when it was remembered.
struct Entry {
    std::string face;
    int weight = 0;
    bool italic = false;
    FontMatch match;
    std::string fileStamp;
};

struct Memory {
    bool loaded = false;
    std::string stamp;  // empty: nothing is remembered
    std::vector<Entry> entries;
} memory;

std::string memoryPath() {
    std::string dir = cacheFolder(false);
    return dir.empty() ? dir : dir + "/fonts";
}

// Tabs and line ends separate the fields and the entries; a name that holds one is not kept.
bool plain(const std::string& s) { return s.find_first_of("\t\n") == std::string::npos; }

void load() {
    // Set before anything can fail, so an absent or stale file is not tried again on every call.
    memory.loaded = true;
    memory.stamp = settingsStamp();
    const std::string path = memoryPath();
    if (memory.stamp.empty() || path.empty()) return;
    FILE* f = std::fopen(path.c_str(), "re");
    if (!f) return;
    std::string text;
    char buf[4096];
    // Reading stops once 64 KiB or more is held, which bounds the table. An entry cut there either
    // lacks fields and is skipped, or has a shortened stamp that recallFontMatch will not accept.
    for (size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0 && text.size() < (1 << 16);) text.append(buf, n);
    std::fclose(f);
    std::istringstream in(text);
    std::string line;
    // The settings stamp must match exactly; otherwise the table starts empty and the next save
    // replaces the file.
    if (!std::getline(in, line) || line != std::string(kHeader) + "\t" + memory.stamp) return;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        Entry e;
        std::string weight, italic, index, embolden, oblique;
        if (!std::getline(fields, e.face, '\t') || !std::getline(fields, weight, '\t') ||
            !std::getline(fields, italic, '\t') || !std::getline(fields, e.match.file, '\t') ||
            !std::getline(fields, index, '\t') || !std::getline(fields, embolden, '\t') ||
            !std::getline(fields, oblique, '\t') || !std::getline(fields, e.fileStamp))
            continue;
        e.weight = std::atoi(weight.c_str());
        e.italic = italic == "1";
        e.match.index = std::atoi(index.c_str());
        e.match.embolden = embolden == "1";
        e.match.oblique = oblique == "1";
        if (e.match.file.empty() || e.match.file[0] != '/') continue;
        memory.entries.push_back(std::move(e));
    }
}

// The pointer goes into the vector, so it holds only until an entry is added or the table is
// cleared.
Entry* find(const std::string& face, int weight, bool italic) {
    for (Entry& e : memory.entries)
        if (e.face == face && e.weight == weight && e.italic == italic) return &e;
    return nullptr;
}

// Written whole beside the old one and put in its place, so that a reader never meets half of it.
void save() {
    const std::string path = memoryPath();
    if (path.empty() || cacheFolder(true).empty()) return;
    std::string text = std::string(kHeader) + "\t" + memory.stamp + "\n";
    for (const Entry& e : memory.entries)
        text += e.face + "\t" + std::to_string(e.weight) + "\t" + (e.italic ? "1" : "0") + "\t" + e.match.file + "\t" +
                std::to_string(e.match.index) + "\t" + (e.match.embolden ? "1" : "0") + "\t" +
                (e.match.oblique ? "1" : "0") + "\t" + e.fileStamp + "\n";
    // The process id keeps two processes from writing the same temporary file; truncation on
    // opening clears any leftover under a reused id.
    const std::string fresh = path + "." + std::to_string(getpid());
    int fd = open(fresh.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) return;
    bool written = write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    // `close` is tested first so that it runs even after a short write. On any failure the
    // temporary file is removed and the old file stays in place.
    if (close(fd) != 0 || !written || rename(fresh.c_str(), path.c_str()) != 0) unlink(fresh.c_str());
}

}  // namespace

// False means the caller must find the match itself, and `m` is then untouched. The font file is
// checked on each call, but the settings stamp is not taken again here.
bool recallFontMatch(const std::string& face, int weight, bool italic, FontMatch& m) {
    if (!memory.loaded) load();
    const Entry* e = find(face, weight, italic);
    if (!e || stampOf(e->match.file) != e->fileStamp) return false;
    m = e->match;
    return true;
}

void rememberFontMatch(const std::string& face, int weight, bool italic, const FontMatch& m) {
    if (!memory.loaded) load();
    // Fontconfig may have brought its caches up to date meanwhile: what it matched under the
    // settings before need not hold now.
    if (std::string now = settingsStamp(); now != memory.stamp) {
        memory.stamp = now;
        memory.entries.clear();
    }
    // A tab in a name would shift the later fields when read back. Tested after the refresh above,
    // so with an empty stamp the old entries are already gone and nothing is written.
    if (memory.stamp.empty() || !plain(face) || !plain(m.file) || m.file.empty() || m.file[0] != '/') return;
    Entry* e = find(face, weight, italic);
    // An existing entry is overwritten, which keeps one per request.
    if (!e) e = &memory.entries.emplace_back();
    *e = Entry{face, weight, italic, m, stampOf(m.file)};
    save();
}

}  // namespace platform
