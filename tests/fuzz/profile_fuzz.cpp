// Fuzz target for the profile reader and writer: one write (set a key, delete a key or delete a
// section) into a file of any content, then reads.
//
// Input: one byte that chooses the write ("0" set, "1" delete the key, "2" delete the section),
// then section, key and value, each ended by a zero byte, then the file's starting content
// (anything, zeros and CRs included).
//
// What a user can type, and so what must read back exactly: any text without a line break (CR
// or LF), including blanks, tabs, quotes, ';', '[' and ']', '=' and bytes above 127. Section and
// key names are found case-blind (ASCII) and without their outer blanks and tabs, so those do not
// count in a name. A name that the file's lines could not hold is refused (FALSE) and nothing
// changes: a section with ']', a key with '=' or one that starts with '[' or ';' once trimmed.
// Every other key of the file reads as before the write.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/win/kernel.h"

namespace {

void fail(const char* what, std::string_view section, std::string_view key) {
    fprintf(stderr, "profile_fuzz: %s ([%.*s] %.*s)\n", what, int(section.size()), section.data(), int(key.size()),
            key.data());
    abort();
}

// A folder of this process's own (the fuzzer may run several side by side), gone at exit.
struct Scratch {
    std::string dir, file;
    Scratch() : dir((std::filesystem::temp_directory_path() / "profile_fuzz.XXXXXX").string()) {
        if (!mkdtemp(dir.data())) abort();
        file = dir + "/control.ini";
    }
    ~Scratch() { std::filesystem::remove_all(dir); }
};

const std::string& filePath() {
    static const Scratch scratch;
    return scratch.file;
}

std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

std::string_view trim(std::string_view s) {
    size_t b = s.find_first_not_of(" \t");
    if (b == std::string_view::npos) return {};
    return s.substr(b, s.find_last_not_of(" \t") - b + 1);
}

char lower(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }

bool sameName(std::string_view a, std::string_view b) {
    a = trim(a);
    b = trim(b);
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (lower(a[i]) != lower(b[i])) return false;
    return true;
}

// A buffer as large as the file can fill, so that nothing read is cut short.
std::vector<char> buffer(size_t fileSize) { return std::vector<char>(fileSize + 4096); }

std::string get(const char* section, const char* key, const char* def, size_t fileSize) {
    std::vector<char> buf = buffer(fileSize);
    int n = GetPrivateProfileString(section, key, def, buf.data(), int(buf.size()), filePath().c_str());
    return std::string(buf.data(), size_t(n));
}

std::vector<std::string> names(const char* section, size_t fileSize) {
    std::string all = get(section, nullptr, "", fileSize);
    std::vector<std::string> out;
    for (size_t at = 0; at < all.size(); at = all.find('\0', at) + 1) out.emplace_back(all.c_str() + at);
    return out;
}

struct Entry {
    std::string section, key, value;
};

// Every key the program can reach, as far as a quick look goes.
std::vector<Entry> entries(size_t fileSize) {
    std::vector<Entry> out;
    for (const std::string& s : names(nullptr, fileSize))
        for (const std::string& k : names(s.c_str(), fileSize)) {
            out.push_back({s, k, get(s.c_str(), k.c_str(), "\x01", fileSize)});
            if (out.size() == 256) return out;
        }
    return out;
}

// Splits off the text up to the next zero byte.
std::string take(std::string_view& in) {
    size_t z = in.find('\0');
    std::string s(in.substr(0, z));
    in.remove_prefix(z == std::string_view::npos ? in.size() : z + 1);
    return s;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    std::string_view in(reinterpret_cast<const char*>(data) + 1, size - 1);
    const int op = data[0] % 3;  // 0: set a key, 1: delete a key, 2: delete a section
    const std::string section = take(in), key = take(in), value = take(in);
    const std::string before(in);
    const std::string& path = filePath();
    std::ofstream(path, std::ios::binary | std::ios::trunc) << before;

    const std::vector<Entry> old = entries(before.size());
    const char* keyArg = op == 2 ? nullptr : key.c_str();
    const char* valueArg = op == 0 ? value.c_str() : nullptr;
    const bool storable =
        section.find_first_of("\r\n]") == std::string::npos &&
        (!keyArg || (key.find_first_of("\r\n=") == std::string::npos && !trim(key).starts_with('[') &&
                     !trim(key).starts_with(';'))) &&
        (!valueArg || value.find_first_of("\r\n") == std::string::npos);
    const BOOL ok = WritePrivateProfileString(section.c_str(), keyArg, valueArg, path.c_str());
    if (!ok && storable) fail("a storable write failed", section, key);
    if (ok && !storable) fail("a write that cannot read back was taken", section, key);
    const std::string after = readAll(path);
    if (!ok) {
        if (after != before) fail("a refused write changed the file", section, key);
        return 0;
    }

    const size_t fileSize = std::max(before.size(), after.size());
    if (op == 0 && get(section.c_str(), key.c_str(), "\x01", fileSize) != value)
        fail("the value written does not read back", section, key);
    if (op == 1 && get(section.c_str(), key.c_str(), "\x01", fileSize) != "\x01")
        fail("a deleted key still reads", section, key);
    if (op == 2 && !names(section.c_str(), fileSize).empty()) fail("a deleted section still has keys", section, key);
    (void)GetPrivateProfileInt(section.c_str(), key.c_str(), 0, path.c_str());

    for (const Entry& e : old) {
        const bool touched = sameName(e.section, section) && (op == 2 || sameName(e.key, key));
        if (!touched && get(e.section.c_str(), e.key.c_str(), "\x01", fileSize) != e.value)
            fail("another key changed", e.section, e.key);
    }
    // The rewrite reads as itself: writing the same value again changes nothing.
    if (op == 0) {
        if (!WritePrivateProfileString(section.c_str(), key.c_str(), value.c_str(), path.c_str()) ||
            readAll(path) != after)
            fail("writing the same value again changed the file", section, key);
    }
    return 0;
}
