// Profile (INI) files: one parser that keeps every line, one writer that replaces the file
// atomically. A file is read in one pass and kept parsed until it changes.
#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <string_view>
#include <vector>

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/win/kernel.h"
#include "platform/win/zephyr.h"

namespace {

constexpr size_t npos = std::string::npos;

std::string_view trim(std::string_view s) {
    size_t b = s.find_first_not_of(" \t");
    if (b == npos) return {};
    return s.substr(b, s.find_last_not_of(" \t") - b + 1);
}

bool iequals(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        unsigned char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z') x += 'a' - 'A';
        if (y >= 'A' && y <= 'Z') y += 'a' - 'A';
        if (x != y) return false;
    }
    return true;
}

// ---- Parser ----------------------------------------------------------------------------------

enum class Kind { Blank, Comment, Section, Key, Other };

struct Line {
    std::string text;  // without its line end
    Kind kind = Kind::Blank;
    std::string name;       // section or key name, trimmed
    size_t valueBegin = 0;  // key lines: value text is text[valueBegin, valueEnd)
    size_t valueEnd = 0;
};

Line classify(std::string text) {
    Line l;
    l.text = std::move(text);
    std::string_view t = trim(l.text);
    if (t.empty()) {
        l.kind = Kind::Blank;
    } else if (t[0] == ';') {
        l.kind = Kind::Comment;
    } else if (t[0] == '[') {
        l.kind = Kind::Section;
        l.name = trim(t.substr(1, t.find(']') == npos ? npos : t.find(']') - 1));
    } else if (size_t eq = l.text.find('='); eq != npos) {
        l.kind = Kind::Key;
        l.name = trim(std::string_view(l.text).substr(0, eq));
        // The blanks after '=' belong to the spacing, also before an empty value, so that a
        // rewrite keeps them and writing the same value twice changes nothing.
        std::string_view rest = std::string_view(l.text).substr(eq + 1);
        l.valueBegin = eq + 1 + std::min(rest.find_first_not_of(" \t"), rest.size());
        l.valueEnd = l.valueBegin + trim(rest).size();
    } else {
        l.kind = Kind::Other;
    }
    return l;
}

struct Profile {
    std::string bom;  // a UTF-8 byte order mark left by some editors, kept on rewrite
    std::string eol = "\n";
    std::vector<Line> lines;

    size_t findSection(std::string_view name) const {
        for (size_t i = 0; i < lines.size(); ++i)
            if (lines[i].kind == Kind::Section && iequals(lines[i].name, name)) return i;
        return npos;
    }
    size_t sectionEnd(size_t header) const {
        size_t i = header + 1;
        while (i < lines.size() && lines[i].kind != Kind::Section) ++i;
        return i;
    }
    size_t findKey(size_t header, std::string_view key) const {
        for (size_t i = header + 1, end = sectionEnd(header); i < end; ++i)
            if (lines[i].kind == Kind::Key && iequals(lines[i].name, key)) return i;
        return npos;
    }
    std::string serialize() const {
        std::string out = bom;
        for (const Line& l : lines) out += l.text + eol;
        return out;
    }
};

Profile parse(std::string_view data) {
    Profile p;
    if (data.substr(0, 3) == "\xEF\xBB\xBF") {
        p.bom = data.substr(0, 3);
        data.remove_prefix(3);
    }
    if (size_t nl = data.find('\n'); nl != npos && nl > 0 && data[nl - 1] == '\r') p.eol = "\r\n";
    while (!data.empty()) {
        size_t nl = data.find('\n');
        std::string_view line = data.substr(0, nl);
        data.remove_prefix(nl == npos ? data.size() : nl + 1);
        // Every CR before the line end belongs to the end (CR CR LF comes of converting CR LF
        // twice), so none is left in a name or a value, and the rewrite reads back the same.
        while (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        p.lines.push_back(classify(std::string(line)));
    }
    return p;
}

// A value in matching quotes is read without them.
std::string unquote(std::string_view v) {
    if (v.size() >= 2 && (v[0] == '"' || v[0] == '\'') && v.back() == v[0]) v = v.substr(1, v.size() - 2);
    return std::string(v);
}

// Whether the reader would change this value; such a value is written in double quotes.
bool needsQuotes(std::string_view v) {
    return trim(v).size() != v.size() || unquote(v).size() != v.size();
}

// ---- Files -----------------------------------------------------------------------------------

std::string dirName(const std::string& path) {
    size_t slash = path.rfind('/');
    return slash == npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
}

std::string configDir() {
    if (const char* d = getenv("ZEPHYR_CONFIG_DIR"); d && *d) return d;
    if (const char* x = getenv("XDG_CONFIG_HOME"); x && *x == '/') return std::string(x) + "/zephyr";
    const char* home = getenv("HOME");
    if (!home || !*home) {
        const passwd* pw = getpwuid(getuid());
        home = pw ? pw->pw_dir : nullptr;
    }
    return home && *home ? std::string(home) + "/.config/zephyr" : std::string();
}

// A bare name lives in the configuration folder; `dir` is set to that folder then.
std::string resolvePath(LPCSTR file, std::string* dir = nullptr) {
    if (!file || !*file) return {};
    if (strchr(file, '/')) return file;
    std::string d = configDir();
    if (d.empty()) return {};
    if (dir) *dir = d;
    return d + "/" + file;
}

// ---- What the last call met -------------------------------------------------------------------

struct State {
    int state = ZPS_OK;
    std::string path, reason;
};
State last;

void tell(int state, const std::string& path, std::string reason = {}) { last = {state, path, std::move(reason)}; }

// ---- Reading ---------------------------------------------------------------------------------

const char kTooLarge[] = "Larger than 1 MB";
const char kNotText[] = "Not text: it holds a NUL byte";

enum class Got { Whole, Missing, Unreadable };

const char* unreadable(const struct stat& st) {
    if (S_ISDIR(st.st_mode)) return strerror(EISDIR);
    if (!S_ISREG(st.st_mode)) return "Not a regular file";
    return st.st_size > ZEPHYR_PROFILE_MAX ? kTooLarge : nullptr;
}

// Reads a file whole, `st` being the file read. Only a regular file of a bounded size is opened,
// and without waiting, so a FIFO, /dev/zero or a huge file never holds the caller up; `why` tells
// what stood in the way.
Got readFile(const std::string& path, std::string& out, struct stat& st, std::string& why) {
    out.clear();
    auto fail = [&](const char* reason) {
        out.clear();
        why = reason;
        return Got::Unreadable;
    };
    auto failed = [&] { return errno == ENOENT || errno == ENOTDIR ? Got::Missing : fail(strerror(errno)); };
    if (stat(path.c_str(), &st) != 0) return failed();
    if (const char* bad = unreadable(st)) return fail(bad);
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) return failed();
    // What counts is what was opened, which may have been put there since.
    const char* bad = fstat(fd, &st) != 0 ? strerror(errno) : unreadable(st);
    if (!bad) out.reserve(size_t(st.st_size));
    char buf[65536];
    while (!bad) {
        ssize_t n = read(fd, buf, sizeof buf);
        if (n == 0) break;
        if (n > 0 && out.size() + size_t(n) > ZEPHYR_PROFILE_MAX) bad = kTooLarge;  // it grew
        else if (n > 0) out.append(buf, size_t(n));
        else if (errno != EINTR) bad = strerror(errno);
    }
    close(fd);
    return bad ? fail(bad) : Got::Whole;
}

bool sameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino && a.st_size == b.st_size &&
           a.st_mtim.tv_sec == b.st_mtim.tv_sec && a.st_mtim.tv_nsec == b.st_mtim.tv_nsec &&
           a.st_ctim.tv_sec == b.st_ctim.tv_sec && a.st_ctim.tv_nsec == b.st_ctim.tv_nsec;
}

// The file last read, parsed, with what tells whether it has changed since. A file's times are
// only as fine as the file system's clock (a tick, or a second or two), so a change made within
// that span of the read could leave them as they were: a file changed so lately is not trusted,
// and is read anew at every call until its times are older than that.
struct Snapshot {
    std::string path;
    struct stat st {};
    bool settled = false;
    int state = ZPS_OK;
    const char* reason = "";
    Profile profile;
};
constexpr time_t kSettleS = 2;

const Profile& load(LPCSTR file) {
    static Snapshot kept;
    static const Profile none;
    std::string path = resolvePath(file), data, why;
    struct stat st;
    if (kept.settled && kept.path == path && stat(path.c_str(), &st) == 0 && sameFile(st, kept.st)) {
        tell(kept.state, path, kept.reason);
        return kept.profile;
    }
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    kept.settled = false;
    switch (path.empty() ? Got::Missing : readFile(path, data, st, why)) {
        case Got::Missing:
            tell(ZPS_NOFILE, path);
            return none;
        case Got::Unreadable:
            tell(ZPS_UNREADABLE, path, why);
            return none;
        case Got::Whole:
            break;
    }
    kept.path = path;
    kept.st = st;
    kept.settled = std::max(st.st_mtim.tv_sec, st.st_ctim.tv_sec) + kSettleS < now.tv_sec;
    const bool text = !memchr(data.data(), '\0', data.size());
    kept.state = text ? ZPS_OK : ZPS_UNREADABLE;
    kept.reason = text ? "" : kNotText;
    kept.profile = parse(data);
    tell(kept.state, path, kept.reason);
    return kept.profile;
}

// ---- Writing ---------------------------------------------------------------------------------

// Follows symbolic links so that a write replaces the link's target and leaves the link.
bool followLinks(std::string path, std::string& out) {
    for (int depth = 0; depth < 40; ++depth) {
        struct stat st;
        if (lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) {
            out = path;
            return true;
        }
        std::vector<char> buf(size_t(st.st_size > 0 ? st.st_size : PATH_MAX) + 1);
        ssize_t n = readlink(path.c_str(), buf.data(), buf.size());
        if (n < 0) return false;
        if (size_t(n) >= buf.size()) {
            errno = ENAMETOOLONG;
            return false;
        }
        std::string target(buf.data(), size_t(n));
        path = target[0] == '/' ? target : dirName(path) + "/" + target;
    }
    errno = ELOOP;  // a loop of links
    return false;
}

bool makeDirs(const std::string& dir) {
    for (size_t pos = 1;; ++pos) {
        pos = dir.find('/', pos);
        std::string part = dir.substr(0, pos);
        if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return false;
        if (pos == npos) break;
    }
    struct stat st;
    if (stat(dir.c_str(), &st) != 0) return false;
    errno = ENOTDIR;
    return S_ISDIR(st.st_mode);
}

bool writeAll(int fd, const std::string& data) {
    for (size_t done = 0; done < data.size();) {
        ssize_t n = write(fd, data.data() + done, data.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n == 0) errno = EIO;
        if (n <= 0) return false;
        done += size_t(n);
    }
    return true;
}

// Renaming a new file over the old one goes round the old one's mode, so a file is rewritten
// only when its mode would let it be opened for writing. Root, whom modes do not stop, is held to
// the owner's bit, so that a file made read-only stays so.
bool readOnly(const std::string& path) {
    struct stat st;
    if (stat(path.c_str(), &st) != 0) return false;
    if (geteuid() != 0) return faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) != 0;
    errno = EACCES;
    return !(st.st_mode & S_IWUSR);
}

// An exclusive lock on a folder for one read, edit and replacement of a file in it, so that two
// writers at once each keep the other's keys. It is the folder of the file itself, past any
// links, so that writers through different links to one file meet at one lock. Readers take
// none: they see the old file or the new one. Where the file system has no such locks (NFS grants
// them only on files open for writing) the write goes on unlocked, as atomic as ever.
class FolderLock {
public:
    explicit FolderLock(const std::string& dir) : fd_(open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
        while (fd_ >= 0 && flock(fd_, LOCK_EX) != 0 && errno == EINTR) {
        }
    }
    ~FolderLock() {
        if (fd_ >= 0) close(fd_);  // releases the lock
    }
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;
    int fd() const { return fd_; }

private:
    int fd_;
};

// Writes a temporary file beside `path` and renames it over `path`, so that a crash or a full
// disk leaves either the old file or the new one, never a part. `dirFd` is the open folder. The
// new file keeps the old one's mode, or is its owner's alone (`secret`, or a file new). On
// failure errno tells why.
bool replaceFile(const std::string& path, const std::string& data, int dirFd, bool secret) {
    std::string dir = dirName(path);
    std::string base = path.substr(path.rfind('/') == npos ? 0 : path.rfind('/') + 1);
    std::string tmp = dir + "/." + base.substr(0, 200) + ".XXXXXX";
    int fd = mkostemp(tmp.data(), O_CLOEXEC);
    if (fd < 0) return false;
    struct stat old;
    const bool existed = stat(path.c_str(), &old) == 0;
    if (existed && (old.st_uid != geteuid() || old.st_gid != getegid()))
        (void)!fchown(fd, old.st_uid, old.st_gid);  // best effort: keep the owner's file theirs
    const mode_t mode = existed && !secret ? old.st_mode & 07777 : 0600;
    bool ok = fchmod(fd, mode) == 0 && writeAll(fd, data) && fsync(fd) == 0;
    int err = errno;
    if (close(fd) != 0 && ok) {
        ok = false;
        err = errno;
    }
    if (ok && rename(tmp.c_str(), path.c_str()) != 0) {
        ok = false;
        err = errno;
    }
    if (!ok) {
        unlink(tmp.c_str());
        errno = err;
        return false;
    }
    return fsync(dirFd) == 0;
}

// ---- Edits (each reports whether the file changed) -------------------------------------------

bool setKey(Profile& p, std::string_view section, std::string_view key, std::string value) {
    if (needsQuotes(value)) value = '"' + value + '"';
    size_t s = p.findSection(section);
    if (s == npos) {
        if (!p.lines.empty() && p.lines.back().kind != Kind::Blank) p.lines.push_back(classify(""));
        p.lines.push_back(classify("[" + std::string(section) + "]"));
        p.lines.push_back(classify(std::string(key) + "=" + value));
        return true;
    }
    if (size_t k = p.findKey(s, key); k != npos) {  // keep the name, its case and the spacing
        std::string text = p.lines[k].text.substr(0, p.lines[k].valueBegin) + value;
        if (text == p.lines[k].text) return false;
        p.lines[k] = classify(std::move(text));
        return true;
    }
    size_t at = s + 1;  // after the section's last entry, before trailing blanks and comments
    for (size_t i = s + 1, end = p.sectionEnd(s); i < end; ++i)
        if (p.lines[i].kind == Kind::Key || p.lines[i].kind == Kind::Other) at = i + 1;
    p.lines.insert(p.lines.begin() + ptrdiff_t(at), classify(std::string(key) + "=" + value));
    return true;
}

bool deleteKey(Profile& p, std::string_view section, std::string_view key) {
    size_t s = p.findSection(section);
    if (s == npos) return false;
    bool changed = false;
    for (size_t k; (k = p.findKey(s, key)) != npos; changed = true) p.lines.erase(p.lines.begin() + ptrdiff_t(k));
    return changed;
}

// Removes every section of that name, so that no later duplicate shows through.
bool deleteSection(Profile& p, std::string_view section) {
    bool changed = false;
    for (size_t s; (s = p.findSection(section)) != npos; changed = true)
        p.lines.erase(p.lines.begin() + ptrdiff_t(s), p.lines.begin() + ptrdiff_t(p.sectionEnd(s)));
    return changed;
}

// Text that would not read back as written (a line end, a name that reads as something else).
bool writable(LPCSTR section, LPCSTR key, LPCSTR value) {
    if (strpbrk(section, "\r\n]")) return false;
    if (key && (strpbrk(key, "\r\n=") || trim(key).starts_with('[') || trim(key).starts_with(';'))) return false;
    return !value || !strpbrk(value, "\r\n");
}

int copyOut(std::string_view s, LPSTR buf, int cbBuf) {
    size_t n = std::min(s.size(), size_t(cbBuf - 1));
    memcpy(buf, s.data(), n);
    buf[n] = '\0';
    return int(n);
}

// Names, each ending in a zero, and a final extra zero; a list cut short still ends in two zeros.
int copyList(const std::vector<std::string>& names, LPSTR buf, int cbBuf) {
    std::string all;
    for (const std::string& n : names) all += n + '\0';
    if (all.size() < size_t(cbBuf)) {
        memcpy(buf, all.data(), all.size());
        buf[all.size()] = '\0';
        if (all.empty() && cbBuf > 1) buf[1] = '\0';
        return int(all.size());
    }
    if (cbBuf < 2) {
        buf[0] = '\0';
        return 0;
    }
    memcpy(buf, all.data(), size_t(cbBuf - 2));
    buf[cbBuf - 2] = buf[cbBuf - 1] = '\0';
    return cbBuf - 2;
}

void addUnique(std::vector<std::string>& names, const std::string& name) {
    for (const std::string& n : names)
        if (iequals(n, name)) return;
    names.push_back(name);
}

// The value of a key as the program sees it; false when the section or key is missing.
bool lookup(const Profile& p, LPCSTR section, LPCSTR key, std::string& value) {
    size_t s = p.findSection(trim(section));
    size_t k = s == npos ? npos : p.findKey(s, trim(key));
    if (k == npos) return false;
    const Line& l = p.lines[k];
    value = unquote(std::string_view(l.text).substr(l.valueBegin, l.valueEnd - l.valueBegin));
    return true;
}

// A key set or deleted, or a section deleted. A secret's file is its owner's alone, also when
// the secret is already there.
BOOL writeProfile(LPCSTR section, LPCSTR key, LPCSTR value, LPCSTR file, bool secret) {
    std::string dir, path = resolvePath(file, &dir), target, data, why;
    auto fail = [&](std::string reason) {
        tell(ZPS_NOTSTORED, path, std::move(reason));
        return FALSE;
    };
    if (!section || !writable(section, key, value)) return fail(strerror(EINVAL));
    if (path.empty()) return fail(strerror(ENOENT));
    if (!followLinks(path, target)) return fail(strerror(errno));
    if (!dir.empty() && !makeDirs(dir)) return fail(strerror(errno));
    FolderLock lock(dirName(target));
    if (lock.fd() < 0) return fail(strerror(errno));
    struct stat st;
    Got got = readFile(target, data, st, why);
    if (got == Got::Unreadable) return fail(why);  // never replace a file that could not be read whole
    if (got == Got::Whole && readOnly(target)) return fail(strerror(errno));
    Profile p = parse(data);
    bool changed = !key     ? deleteSection(p, trim(section))
                   : !value ? deleteKey(p, trim(section), trim(key))
                            : setKey(p, trim(section), trim(key), value);
    const bool exposed = secret && got == Got::Whole && (st.st_mode & 077);
    if ((changed || exposed) && !replaceFile(target, p.serialize(), lock.fd(), secret)) return fail(strerror(errno));
    if (exposed && (st.st_mode & 044))
        std::fprintf(stderr, "zephyr: %s was readable by others; it is now readable by you alone\n", target.c_str());
    tell(ZPS_OK, path);
    return TRUE;
}

}  // namespace

int GetPrivateProfileString(LPCSTR section, LPCSTR key, LPCSTR def, LPSTR buf, int cbBuf, LPCSTR file) {
    if (!buf || cbBuf <= 0) return 0;
    const Profile& p = load(file);
    std::vector<std::string> names;
    if (!section) {
        for (const Line& l : p.lines)
            if (l.kind == Kind::Section) addUnique(names, l.name);
        return copyList(names, buf, cbBuf);
    }
    if (!key) {
        if (size_t s = p.findSection(trim(section)); s != npos)
            for (size_t i = s + 1, end = p.sectionEnd(s); i < end; ++i)
                if (p.lines[i].kind == Kind::Key) addUnique(names, p.lines[i].name);
        return copyList(names, buf, cbBuf);
    }
    std::string value;
    if (!lookup(p, section, key, value)) value = def ? def : "";
    return copyOut(value, buf, cbBuf);
}

// Leading blanks, an optional sign and the leading decimal digits; an empty value gives the
// default, like a missing key. Numbers beyond the int range saturate at INT_MIN / INT_MAX; the
// result is that int as UINT, so "-5" gives (UINT)-5.
UINT GetPrivateProfileInt(LPCSTR section, LPCSTR key, int nDefault, LPCSTR file) {
    std::string value;
    if (!section || !key || !lookup(load(file), section, key, value) || value.empty()) return UINT(nDefault);
    std::string_view v = value;
    v.remove_prefix(std::min(v.find_first_not_of(" \t"), v.size()));
    bool negative = !v.empty() && v[0] == '-';
    if (!v.empty() && (v[0] == '-' || v[0] == '+')) v.remove_prefix(1);
    long long n = 0;
    for (size_t i = 0; i < v.size() && v[i] >= '0' && v[i] <= '9'; ++i)
        n = std::min(n * 10 + (v[i] - '0'), (long long)INT_MAX + 1);
    if (negative) n = -n;
    return UINT(int(std::min(n, (long long)INT_MAX)));
}

BOOL WritePrivateProfileString(LPCSTR section, LPCSTR key, LPCSTR value, LPCSTR file) {
    return writeProfile(section, key, value, file, false);
}

BOOL ZephyrWritePrivateProfileSecret(LPCSTR section, LPCSTR key, LPCSTR value, LPCSTR file) {
    return writeProfile(section, key, value, file, true);
}

int ZephyrProfileState(LPSTR lpszPath, int cbPath, LPSTR lpszReason, int cbReason) {
    if (lpszPath && cbPath > 0) copyOut(last.path, lpszPath, cbPath);
    if (lpszReason && cbReason > 0) copyOut(last.reason, lpszReason, cbReason);
    return last.state;
}
