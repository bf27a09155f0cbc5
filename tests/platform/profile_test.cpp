// Profile (INI) files: reading, numbers, buffers, rewriting in place, atomic replacement.
#include <gtest/gtest.h>

#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/win/kernel.h"
#include "platform/win/zephyr.h"
#include "support/tmpfs.h"

namespace fs = std::filesystem;

namespace {

// Without a '/', this name is looked up in the configuration folder. SetUp points that folder at
// the test's own directory, so profile calls given kIni and direct checks through ini() reach the
// same file.
constexpr const char* kIni = "control.ini";

// The stream is a temporary, so it is flushed and closed before the function returns and the
// profile code then sees the full data. Binary mode keeps CR and NUL bytes as given. Opening
// follows a link already at `p`, so tests that need a plain file there remove the link first.
void writeFile(const fs::path& p, const std::string& data) {
    std::ofstream(p, std::ios::binary | std::ios::trunc) << data;
}

// A file that cannot be opened gives nullopt, which compares unequal to any string, so a missing
// file is never taken for an empty one. An empty file gives "".
std::optional<std::string> readFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Hidden names are listed as well, and subfolders are not entered, so a stray file in `dir` itself
// shows up whatever it is called.
std::set<std::string> listDir(const fs::path& dir) {
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) names.insert(e.path().filename().string());
    return names;
}

std::string getString(LPCSTR section, LPCSTR key, LPCSTR def = "", LPCSTR file = kIni, int size = 256) {
    // The buffer has one byte more than the call is told of, and '#' fills it. If the call
    // returned n == size, the terminator check below would still look inside the buffer and find
    // '#', not a zero.
    std::vector<char> buf(size_t(size) + 1, '#');
    int n = GetPrivateProfileString(section, key, def, buf.data(), size, file);
    EXPECT_GE(n, 0);
    EXPECT_LT(n, size);
    EXPECT_EQ(buf[size_t(n)], '\0');
    return std::string(buf.data(), size_t(n));
}

// Why the last write failed, or "stored".
std::string whyNotStored() {
    // The null path with size 0 asks for the reason alone. Tests call this after the write in
    // question and before any other profile call, so that the state still belongs to that write.
    char why[128];
    return ZephyrProfileState(nullptr, 0, why, sizeof why) == ZPS_NOTSTORED ? why : "stored";
}

// stat follows links, so for a link this is the mode of its target. The mask drops the file type
// bits and keeps the permission bits, so the result can be compared with values such as 0600.
mode_t modeOf(const fs::path& p) {
    struct stat st {};
    EXPECT_EQ(stat(p.c_str(), &st), 0) << p;
    return st.st_mode & 07777;
}

// Each test gets its own folder and configuration folder; the environment is put back after.
class Profile : public ::testing::Test {
protected:
    void SetUp() override {
        // The values are copied into strings because a later setenv may invalidate what getenv
        // returned. An unset variable is kept as nullopt, so that TearDown can unset it again
        // rather than set it to "".
        for (const char* name : {"ZEPHYR_CONFIG_DIR", "XDG_CONFIG_HOME", "HOME"})
            if (const char* v = getenv(name)) saved_.emplace_back(name, v);
            else saved_.emplace_back(name, std::nullopt);
        // mkdtemp replaces the X's in place, so the string must be writable and afterwards holds
        // the real name. The folder is created with mode 0700, which is why tests that switch to
        // another user first open root_ to 0711.
        std::string tmpl = (fs::temp_directory_path() / "profile_test.XXXXXX").string();
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        root_ = tmpl;
        config_ = root_ / "config";
        fs::create_directory(config_);
        setenv("ZEPHYR_CONFIG_DIR", config_.c_str(), 1);
    }
    // The environment is restored before the files are removed, and the error_code overload keeps
    // a failed removal from throwing. remove_all deletes links themselves and does not follow
    // them, so targets outside root_, such as /dev/zero, are not touched.
    void TearDown() override {
        for (const auto& [name, value] : saved_)
            if (value) setenv(name.c_str(), value->c_str(), 1);
            else unsetenv(name.c_str());
        std::error_code ec;
        fs::remove_all(root_, ec);
    }
    fs::path ini() const { return config_ / kIni; }
    // The comparison is of the whole set, so it fails for a leftover temporary file and also for
    // an expected file that is gone. Pass {} for a folder that must be empty.
    void expectNoTempFiles(const fs::path& dir, std::set<std::string> expected = {kIni}) const {
        EXPECT_EQ(listDir(dir), expected) << dir;
    }

    fs::path root_, config_;
    // Pairs of variable name and former value; nullopt means that the variable was not set.
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

// ---- Reading ---------------------------------------------------------------------------------

const char* const kSample[] = {
    "; comment=not a key",
    "orphan=outside any section",
    "[Main]",
    "Speed=2",
    "  Pause  =  7  ",
    "NoEquals line",
    "Name = \"  quoted  \"",
    "Single='x'",
    "Mixed=\"a'",
    "Empty=",
    "Dup=first",
    "Dup=second",
    "\tTabbed\t=\tt\t",
    "[ main ] trailing text",
    "Speed=9",
    "Other=only in the second",
    "[Other]",
    "Key=v;not a comment",
    "[Unclosed",
    "K=u",
};

struct ReadCase {
    const char* section;
    const char* key;
    const char* expected;  // "D" is the default
};

// Lookups into kSample. Names match whatever their case and outer blanks, so "[ main ] trailing
// text" is a second [Main]. One pair of matching quotes is removed and the blanks inside stay,
// while "a' does not match and is kept. A comment line is no key even with '=' in it, a key before
// the first section cannot be reached even through the section "", and "[Unclosed" opens a section
// without its ']'.
const ReadCase kReads[] = {
    {"Main", "Speed", "2"},
    {"MAIN", "sPEED", "2"},
    {"  Main\t", " Speed ", "2"},
    {"Main", "Pause", "7"},
    {"Main", "Tabbed", "t"},
    {"Main", "Name", "  quoted  "},
    {"Main", "Single", "x"},
    {"Main", "Mixed", "\"a'"},
    {"Main", "Empty", ""},
    {"Main", "Dup", "first"},
    {"Main", "Other", "D"},  // the first of duplicate sections is the one read
    {"Main", "NoEquals line", "D"},
    {"Main", "orphan", "D"},
    {"", "orphan", "D"},
    {"Main", "; comment", "D"},
    {"Other", "Key", "v;not a comment"},
    {"Unclosed", "K", "u"},
    {"Missing", "Speed", "D"},
    {"Main", "Missing", "D"},
};

// Any run of CRs before the LF is part of the line end (CR CR LF comes of converting twice).
TEST_F(Profile, ReadsValuesWithLfAndCrRunsBeforeIt) {
    // If just one CR were removed, the value of Speed in a file with CR CR LF would read as "2"
    // followed by a CR. The message prints the number of CRs, which is the length of the line end
    // less its LF.
    for (const char* eol : {"\n", "\r\n", "\r\r\n", "\r\r\r\n"}) {
        std::string data;
        for (const char* line : kSample) data += std::string(line) + eol;
        writeFile(ini(), data);
        for (const ReadCase& c : kReads)
            EXPECT_EQ(getString(c.section, c.key, "D"), c.expected)
                << "[" << c.section << "] " << c.key << ", CRs before LF: " << strlen(eol) - 1;
    }
}

// Defaults come back as passed, trailing blanks included, and a null default reads as "". The last
// check shows that reading does not create the file.
TEST_F(Profile, MissingFileGivesDefaults) {
    EXPECT_EQ(getString("ScreenSaver.ZEPHYR", "Opponent", "VISITORS       "), "VISITORS       ");
    EXPECT_EQ(GetPrivateProfileInt("ScreenSaver.ZEPHYR", "Random Splats", 25, kIni), 25u);
    EXPECT_EQ(getString("S", "K", nullptr), "");
    EXPECT_FALSE(fs::exists(ini()));
}

// `value` is the raw text after "k=". `expected` is unsigned like the return type, so a negative
// number is given as its wrapped value, for example UINT(-5).
struct IntCase {
    const char* value;
    UINT expected;
};

// The program keeps these as signed 16-bit values; what matters is a defined result.
const IntCase kInts[] = {
    {"12", 12},
    {"12abc", 12},
    {"007", 7},
    {"-5", UINT(-5)},
    {"+7", 7},
    {"  42  ", 42},
    {"\"12\"", 12},
    {"abc", 0},
    {"- 5", 0},
    {"0x1F", 0},
    {"65535", 65535},  // -1 written as "%u" of its 16-bit value
    {"2147483647", INT_MAX},
    {"-2147483648", UINT(INT_MIN)},
    {"99999999999", INT_MAX},  // saturates
    {"-99999999999", UINT(INT_MIN)},
    {"99999999999999999999999999999999999999", INT_MAX},
    {"", 33},  // an empty value reads as the default
};

TEST_F(Profile, NumbersFollowLeadingDigits) {
    // Parsing takes an optional sign and the digits right after it: "12abc" stops at the 'a' and
    // gives 12, "0x1F" stops at the 'x' and gives 0, and "- 5" has no digit next to its sign and
    // gives 0. The default of 33 is used for an empty value but not for text without digits, so
    // "abc" gives 0. The file has "k" and the call asks for "K", so case is ignored here too.
    for (const IntCase& c : kInts) {
        writeFile(ini(), std::string("[S]\nk=") + c.value + "\n");
        EXPECT_EQ(GetPrivateProfileInt("S", "K", 33, kIni), c.expected) << '"' << c.value << '"';
    }
    writeFile(ini(), "[S]\nk=65535\n");
    // 65535 is 0xFFFF, which as a 16-bit signed value is -1, so a negative setting survives being
    // stored as unsigned.
    EXPECT_EQ(SHORT(GetPrivateProfileInt("S", "k", 0, kIni)), -1);
    EXPECT_EQ(GetPrivateProfileInt("S", "missing", -1, kIni), UINT(-1));
    EXPECT_EQ(GetPrivateProfileInt("Missing", "k", 4, kIni), 4u);
}

TEST_F(Profile, StringBufferLimits) {
    writeFile(ini(), "[S]\nk=HelloWorld\n");
    // With no room even for a terminator the call must return 0 and leave the buffer alone. The
    // buffer holds no zero byte, so it is compared with an explicit length of 4.
    for (int size : {0, -1, INT_MIN}) {
        char buf[4] = {'x', 'x', 'x', 'x'};
        EXPECT_EQ(GetPrivateProfileString("S", "k", "", buf, size, kIni), 0);
        EXPECT_EQ(std::string(buf, 4), "xxxx") << size;
    }
    EXPECT_EQ(GetPrivateProfileString("S", "k", "", nullptr, 10, kIni), 0);
    // `size` counts the terminator. Size 1 leaves room for no character, size 10 for nine of the
    // ten in "HelloWorld", and size 11 is the first that holds the whole value.
    EXPECT_EQ(getString("S", "k", "", kIni, 1), "");
    EXPECT_EQ(getString("S", "k", "", kIni, 6), "Hello");
    EXPECT_EQ(getString("S", "k", "", kIni, 10), "HelloWorl");
    EXPECT_EQ(getString("S", "k", "", kIni, 11), "HelloWorld");
    // A default is cut like a value: size 16 keeps 15 of its 20 characters.
    EXPECT_EQ(getString("S", "missing", "0123456789ABCDEFGHIJ", kIni, 16), "0123456789ABCDE");
    EXPECT_EQ(getString("S", "missing", nullptr, kIni, 16), "");
    // A null file name is not an error for a read; it gives the default.
    EXPECT_EQ(getString("S", "k", "d", nullptr), "d");
}

// A null key lists the key names of the section, and a null section lists the section names, each
// name followed by a zero and the list by one more. The whole buffer is returned, '#' included, so
// a test sees both the zeros written and the bytes left untouched.
std::string list(LPCSTR section, int size, int* n) {
    std::vector<char> buf(size_t(size), '#');
    *n = GetPrivateProfileString(section, nullptr, "ignored", buf.data(), size, kIni);
    return std::string(buf.data(), buf.size());
}

TEST_F(Profile, EnumeratesKeysAndSections) {
    writeFile(ini(), "[A]\nx=1\nY=2\nx=3\nno equals\n[b]\nz=1\n[a]\nw=1\n");
    int n = 0;
    // The second x is not listed again, the line without '=' is no key, and w is left out because
    // it stands in a duplicate section. The count of 4 covers "x", "Y" and the zero after each,
    // but not the zero that ends the list.
    EXPECT_EQ(list("a", 8, &n), std::string("x\0Y\0\0###", 8));
    EXPECT_EQ(n, 4);
    // The full list needs 5 bytes, so 4 cannot hold it. The count is then size - 2, here 2, and
    // the last two bytes are zeros.
    EXPECT_EQ(list("A", 4, &n), std::string("x\0\0\0", 4));  // cut short: still two zeros
    EXPECT_EQ(n, 2);
    // An unknown section gives an empty list, not the default text that list() passes.
    EXPECT_EQ(list("missing", 3, &n), std::string("\0\0#", 3));
    EXPECT_EQ(n, 0);
    // [a] differs from [A] in case alone, so it counts as the same section and is named once.
    EXPECT_EQ(list(nullptr, 7, &n), std::string("A\0b\0\0##", 7));
    EXPECT_EQ(n, 4);
    std::vector<char> all(16, '#');
    EXPECT_EQ(GetPrivateProfileString(nullptr, nullptr, "", all.data(), 16, kIni), 4);
    // A single byte has room for just one of the two closing zeros; the count stays 0.
    EXPECT_EQ(list(nullptr, 1, &n), std::string("\0", 1));
    EXPECT_EQ(n, 0);
}

// ---- Bad files -------------------------------------------------------------------------------

std::string binaryBlob(size_t size) {
    std::string s;
    // The fixed start value makes equal sizes give equal bytes, so a test can call the function
    // again to get the expected content instead of keeping a copy.
    uint32_t state = 12345;
    for (size_t i = 0; i < size; ++i) {
        // The arithmetic is unsigned, so overflow wraps in a defined way. The byte used is bits 16
        // to 23 of the state.
        state = state * 214013u + 2531011u;
        char c = char(state >> 16);
        s += c == '\r' ? '\0' : c;  // no CR, so the rewrite below is byte-exact
    }
    // The closing LF ends the last line, so what a write appends starts on a line of its own and
    // the expected result is simply the blob followed by the new text.
    return s + "\n";
}

TEST_F(Profile, SurvivesBadFiles) {
    const std::string longValue(100000, 'a');
    const std::string longName(100000, 'N');
    struct Case {
        const char* name;
        std::string data;
    };
    // An array, not a pointer, so that sizeof gives the full length. Built from a plain char
    // pointer, the string would end at the first NUL, after "[S]".
    static const char kNuls[] = "[S]\0junk\nk=\0\n\0\0\n";
    std::string many;
    // Each record takes 95 bytes plus the digits of its number. The numbers 0 to 9999 have 38890
    // digits together, which makes 988890 bytes and leaves room for the section that the loop
    // below adds.
    for (int i = 0; i < 10000; ++i) many += "[Section" + std::to_string(i) + "]\nKey=" + std::string(80, 'v') + "\n";
    const Case cases[] = {
        {"empty", ""},
        {"binary", binaryBlob(20000)},
        {"NUL bytes", std::string(kNuls, sizeof kNuls - 1)},
        {"long value", "[S]\nlong=" + longValue + "\n"},
        {"long lines", longName + "\n[" + longName + "]\n" + longName + "=" + longValue + "\n"},
        {"no line end", "[S"},
        {"near 1 MB, the most that is read", many},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeFile(ini(), c.data);
        // The section is in none of the cases, so the first reads must give the defaults. The
        // write then has to succeed on the same content, and the value must be found again behind
        // it.
        EXPECT_EQ(GetPrivateProfileInt("ScreenSaver.ZEPHYR", "Speed", 1, kIni), 1u);
        EXPECT_EQ(getString("ScreenSaver.ZEPHYR", "Opponent", "V"), "V");
        ASSERT_TRUE(WritePrivateProfileString("ScreenSaver.ZEPHYR", "Speed", "2", kIni));
        EXPECT_EQ(GetPrivateProfileInt("ScreenSaver.ZEPHYR", "Speed", 1, kIni), 2u);
        expectNoTempFiles(config_);
    }
    // What was there before is still there, byte for byte.
    writeFile(ini(), binaryBlob(20000));
    ASSERT_TRUE(WritePrivateProfileString("S", "k", "v", kIni));
    EXPECT_EQ(readFile(ini()), binaryBlob(20000) + "\n[S]\nk=v\n");

    writeFile(ini(), "[S]\nlong=" + longValue + "\nk=1\n");
    // The buffer of 200000 is larger than the value of 100000, so the value must come back uncut;
    // the next line checks the same value cut to ten characters.
    EXPECT_EQ(getString("S", "long", "", kIni, 200000), longValue);
    EXPECT_EQ(getString("S", "long", "", kIni, 11), "aaaaaaaaaa");
    ASSERT_TRUE(WritePrivateProfileString("s", "K", "2", kIni));
    EXPECT_EQ(readFile(ini()), "[S]\nlong=" + longValue + "\nk=2\n");

    writeFile(ini(), many);
    EXPECT_EQ(getString("section9999", "key"), std::string(80, 'v'));
    ASSERT_TRUE(WritePrivateProfileString("Section9999", "Key", "w", kIni));
    // The 80 characters of the old value become the single "w", so the file shrinks by 79 bytes
    // and nothing else may change its size.
    EXPECT_EQ(readFile(ini())->size(), many.size() - 79);
}

// What stands where the file should be; the reads give the defaults for all that cannot be read
// whole as text, except that a file with a NUL byte is still read line by line. Root reads a file
// of mode 000, so that case runs as another user there.
TEST_F(Profile, ReadsOnlyARegularFileOfAtMostOneMegabyteAndTellsWhy) {
    const std::string text = "[S]\nK=2\n";
    // Fills the file up with one long comment line to exactly `size` bytes. The 3 stands for "; "
    // and the closing LF: for size 100 that is 8 bytes of text, 2, 89 times 'x' and 1. The key
    // stays readable at the front, so a result of 7 can come only from the size limit.
    auto padded = [&](size_t size) { return text + "; " + std::string(size - text.size() - 3, 'x') + "\n"; };
    std::string utf16 = "\xFF\xFE";
    // The braces make a string of two characters. Each letter is thus followed by a NUL, the
    // little-endian form that the mark FF FE announces.
    for (char c : text) utf16 += std::string{c, '\0'};
    // `state` and `k` are separate because they can disagree. With a NUL after the text the state
    // is ZPS_UNREADABLE, yet K still reads as 2. In the UTF-16 file the NULs stand between the
    // letters, so no line matches [S] or K and the default 7 comes back.
    struct Case {
        const char* name;
        std::function<void(const fs::path&)> make;
        int state;
        const char* why;
        UINT k;  // what [S] K reads; 7 is the default
    };
    const Case cases[] = {
        {"a file", [&](const fs::path& p) { writeFile(p, text); }, ZPS_OK, "", 2},
        {"none", [](const fs::path&) {}, ZPS_NOFILE, "", 7},
        {"a link to nowhere", [&](const fs::path& p) { fs::create_symlink(root_ / "gone", p); }, ZPS_NOFILE, "", 7},
        {"a folder", [](const fs::path& p) { fs::create_directory(p); }, ZPS_UNREADABLE, "Is a directory", 7},
        {"a FIFO", [](const fs::path& p) { mkfifo(p.c_str(), 0600); }, ZPS_UNREADABLE, "Not a regular file", 7},
        {"a link to /dev/zero", [](const fs::path& p) { fs::create_symlink("/dev/zero", p); }, ZPS_UNREADABLE,
         "Not a regular file", 7},
        {"a loop of links", [](const fs::path& p) { fs::create_symlink(kIni, p); }, ZPS_UNREADABLE,
         "Too many levels of symbolic links", 7},
        {"mode 000",
         [&](const fs::path& p) {
             // The order matters: once the mode is 000, an owner other than root could not open
             // the file to write it.
             writeFile(p, text);
             chmod(p.c_str(), 0);
         },
         ZPS_UNREADABLE, "Permission denied", 7},
        {"1 MB", [&](const fs::path& p) { writeFile(p, padded(ZEPHYR_PROFILE_MAX)); }, ZPS_OK, "", 2},
        {"a byte more", [&](const fs::path& p) { writeFile(p, padded(ZEPHYR_PROFILE_MAX + 1)); }, ZPS_UNREADABLE,
         "Larger than 1 MB", 7},
        {"a NUL byte", [&](const fs::path& p) { writeFile(p, text + '\0'); }, ZPS_UNREADABLE,
         "Not text: it holds a NUL byte", 2},
        {"UTF-16", [&](const fs::path& p) { writeFile(p, utf16); }, ZPS_UNREADABLE, "Not text: it holds a NUL byte", 7},
    };
    const uid_t nobody = 65534;
    const bool root = geteuid() == 0;
    if (root) {
        // The other user needs search permission on root_ to reach config_. Without it every case
        // would end in a permission error instead of its own state.
        ASSERT_EQ(chmod(root_.c_str(), 0711), 0);
        ASSERT_EQ(chown(config_.c_str(), nobody, nobody), 0);
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Whatever the last case left, a folder, FIFO or link, is removed as itself, since `make`
        // needs the name to be free.
        fs::remove_all(ini());
        c.make(ini());
        // The statement runs in a child process, so the change of user does not reach the test
        // itself. The group is changed first, because after giving up root the process may no
        // longer do it. Failed expectations in the child are not seen by the parent, so they are
        // passed on as exit code 1; code 2 means that the user could not be changed.
        EXPECT_EXIT(
            {
                if (root && (setegid(nobody) != 0 || seteuid(nobody) != 0)) std::_Exit(2);
                EXPECT_EQ(GetPrivateProfileInt("S", "K", 7, kIni), c.k);
                char path[512];
                char why[128];
                EXPECT_EQ(ZephyrProfileState(path, sizeof path, why, sizeof why), c.state);
                EXPECT_EQ(std::string(why), c.why);
                EXPECT_EQ(fs::path(path), ini());
                std::_Exit(testing::Test::HasFailure() ? 1 : 0);
            },
            testing::ExitedWithCode(0), "");
    }
    // A file that is not read is not written either.
    writeFile(ini(), padded(ZEPHYR_PROFILE_MAX + 1));
    // Had the oversized file been treated as empty, this write would have replaced its whole
    // content with one section.
    EXPECT_FALSE(WritePrivateProfileString("S", "K", "3", kIni));
    EXPECT_EQ(whyNotStored(), "Larger than 1 MB");
    EXPECT_EQ(readFile(ini()), padded(ZEPHYR_PROFILE_MAX + 1));
}

// ---- Writing ---------------------------------------------------------------------------------

struct WriteCase {
    const char* name;
    const char* before;  // nullptr: no file
    const char* section;
    // nullptr deletes the whole section.
    const char* key;
    // nullptr deletes the key, while "" stores an empty value.
    const char* value;
    // The whole file, byte for byte, so a change to lines the write had no business with fails
    // too.
    const char* after;
};

// A new key goes after the last line of its section that belongs to it, before the blank line and
// the comment that lead to the next section. A new section is set off by one blank line, and none
// is added where one is already there. Replacing keeps the key's spelling and the blanks around
// '='. A value with outer blanks or quotes gets one more pair of quotes, because a read removes
// one pair: "AB" is stored as ""AB"" and reads back as "AB" with its quotes.
const WriteCase kWrites[] = {
    {"new file", nullptr, "S", "K", "1", "[S]\nK=1\n"},
    {"replace keeps the rest", "; head\n[A]\nx=1\n\n[S]\n  Speed = 1\nother line\nPause=4\n\n; about B\n[B]\ny=2\n",
     "s", "SPEED", "2", "; head\n[A]\nx=1\n\n[S]\n  Speed = 2\nother line\nPause=4\n\n; about B\n[B]\ny=2\n"},
    {"append after last entry", "[S]\nA=1\nodd line\n\n; about B\n[B]\n", "S", "New", "v",
     "[S]\nA=1\nodd line\nNew=v\n\n; about B\n[B]\n"},
    {"append to empty section", "[S]\n\n[B]\nb=1\n", "S", "K", "v", "[S]\nK=v\n\n[B]\nb=1\n"},
    {"new section at the end", "[A]\na=1\n", "S", "K", "v", "[A]\na=1\n\n[S]\nK=v\n"},
    {"new section after a blank", "[A]\na=1\n\n", "S", "K", "v", "[A]\na=1\n\n[S]\nK=v\n"},
    {"no final line end", "[S]\nA=1", "S", "B", "2", "[S]\nA=1\nB=2\n"},
    {"CRLF kept on replace", "[S]\r\nA=1\r\n", "S", "A", "2", "[S]\r\nA=2\r\n"},
    {"CRLF kept on append", "[S]\r\nA=1\r\n", "T", "B", "2", "[S]\r\nA=1\r\n\r\n[T]\r\nB=2\r\n"},
    {"CR runs end lines", "; by hand\n[S\r\r\nK=old\r\r\n", "S", "K", "new", "; by hand\n[S\nK=new\n"},
    {"CR runs, last line", "[S]\nK=old\r\r", "S", "K", "new", "[S]\nK=new\n"},
    {"CR runs become CRLF", "[S]\r\r\nA=1\r\r\n\r\r\n", "T", "B", "2", "[S]\r\nA=1\r\n\r\n[T]\r\nB=2\r\n"},
    {"CR runs, blank line", "[S]\r\r\nA=1\r\r\n\r\r\n[T]\r\r\n", "S", "B", "2", "[S]\r\nA=1\r\nB=2\r\n\r\n[T]\r\n"},
    {"duplicate section: first", "[S]\nA=1\n[s]\nA=9\nB=9\n", "S", "B", "v", "[S]\nA=1\nB=v\n[s]\nA=9\nB=9\n"},
    {"duplicate key: first", "[S]\nA=1\nA=2\n", "S", "a", "3", "[S]\nA=3\nA=2\n"},
    {"empty value", "[S]\nK=\n", "S", "K", "5", "[S]\nK=5\n"},
    {"write empty value", "[S]\nK=5\n", "S", "K", "", "[S]\nK=\n"},
    {"blanks before an empty value", "[S]\nK =\t\n", "S", "K", "5", "[S]\nK =\t5\n"},
    {"delete key, every copy", "[S]\nA=1\nB=2\na=3\n[T]\nA=4\n", "S", "A", nullptr, "[S]\nB=2\n[T]\nA=4\n"},
    {"delete section, every copy", "[S]\nA=1\n; c\n[T]\nB=2\n[s]\nC=3\n", "S", nullptr, nullptr, "[T]\nB=2\n"},
    {"quotes kept", nullptr, "S", "P", "\"AB\"", "[S]\nP=\"\"AB\"\"\n"},
    {"blanks kept", nullptr, "S", "P", " pad\t", "[S]\nP=\" pad\t\"\n"},
    {"byte order mark", "\xEF\xBB\xBF[S]\nA=1\n", "s", "A", "2", "\xEF\xBB\xBF[S]\nA=2\n"},
};

TEST_F(Profile, WritesInPlace) {
    for (const WriteCase& c : kWrites) {
        SCOPED_TRACE(c.name);
        fs::remove(ini());
        // A null `before` leaves the file missing, since the line above has just removed it.
        if (c.before) writeFile(ini(), c.before);
        ASSERT_TRUE(WritePrivateProfileString(c.section, c.key, c.value, kIni));
        EXPECT_EQ(readFile(ini()), c.after);
        // Reading back checks that writer and reader agree on quotes, blanks and duplicates. A
        // deleted key must give the default, which it would not if a second copy were left. With a
        // null key the read would list names instead, so it is left out.
        if (c.key) {
            EXPECT_EQ(getString(c.section, c.key, "D"), c.value ? c.value : "D");
        }
        expectNoTempFiles(config_);
    }
}

TEST_F(Profile, WritesThatChangeNothingLeaveTheFile) {
    // Deleting what is not there counts as success and must not create the file.
    EXPECT_TRUE(WritePrivateProfileString("S", "K", nullptr, kIni));
    EXPECT_TRUE(WritePrivateProfileString("S", nullptr, nullptr, kIni));
    EXPECT_FALSE(fs::exists(ini()));
    // The missing last line end and the blanks after "E=" show whether the file was rewritten: a
    // rewrite ends the last line, as the "no final line end" case in kWrites shows. E already
    // reads as "", so storing "" is no change.
    writeFile(ini(), "[S]\nK=1\nE= \t");
    EXPECT_TRUE(WritePrivateProfileString("S", "K", "1", kIni));
    EXPECT_TRUE(WritePrivateProfileString("S", "E", "", kIni));
    EXPECT_TRUE(WritePrivateProfileString("T", "K", nullptr, kIni));
    EXPECT_EQ(readFile(ini()), "[S]\nK=1\nE= \t");
}

TEST_F(Profile, RefusesTextThatWouldNotReadBack) {
    const char* const before = "[S]\nK=1\n";
    writeFile(ini(), before);
    struct Case {
        const char* section;
        const char* key;
        const char* value;
    };
    // Each text would come back as something else. A line break in a value would start a new line,
    // here even a section; a CR at the end would be taken for part of the line end; ']' would
    // close the section name early; "a=b" would read as key "a"; and a key starting with '[' or,
    // after blanks, ';' would turn its line into a section or a comment.
    const Case cases[] = {
        {nullptr, "K", "2"}, {"S", "K", "2\n[T]"}, {"S", "K", "2\r"}, {"S\n", "K", "2"}, {"S]", "K", "2"},
        {"S", "a=b", "2"},   {"S", "[K", "2"},     {"S", " ;K", "2"}, {"S", "K\n", "2"},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(WritePrivateProfileString(c.section, c.key, c.value, kIni))
            << (c.section ? c.section : "NULL") << " / " << c.key << " / " << c.value;
        EXPECT_EQ(whyNotStored(), "Invalid argument");
        EXPECT_EQ(readFile(ini()), before);
    }
}

TEST_F(Profile, SettingsRoundTrip) {
    // The settings store writes numbers as "%u" of a 16-bit value and reads them back.
    for (const char* v : {"0", "99", "65535"}) {
        // The second and third rounds replace the value of the first, so the file compared at the
        // end has one "Random Splats" line, spelled as it was written and not as the read asks for
        // it.
        ASSERT_TRUE(WritePrivateProfileString("ScreenSaver.ZEPHYR", "Random Splats", v, kIni));
        EXPECT_EQ(std::to_string(GetPrivateProfileInt("ScreenSaver.ZEPHYR", "random splats", 25, kIni)), v);
    }
    ASSERT_TRUE(WritePrivateProfileString("ScreenSaver.ZEPHYR", "Opponent", "A LONGER NAME THAN FIFTEEN", kIni));
    // The store does not shorten the name; the reader's buffer does. Size 16 holds 15 characters,
    // and the file below still has the full text.
    EXPECT_EQ(getString("ScreenSaver.ZEPHYR", "Opponent", "", kIni, 16), "A LONGER NAME T");
    EXPECT_EQ(readFile(ini()), "[ScreenSaver.ZEPHYR]\nRandom Splats=65535\nOpponent=A LONGER NAME THAN FIFTEEN\n");
}

// ---- Files and folders -----------------------------------------------------------------------

TEST_F(Profile, CreatesConfigFolderAndKeepsModes) {
    // Neither of the parents exists yet, so the write has to create three folders, each open to
    // its owner alone.
    const fs::path deep = root_ / "a" / "b" / "zephyr";
    setenv("ZEPHYR_CONFIG_DIR", deep.c_str(), 1);
    ASSERT_TRUE(WritePrivateProfileString("S", "K", "1", kIni));
    EXPECT_EQ(modeOf(deep), 0700u);
    EXPECT_EQ(modeOf(root_ / "a"), 0700u);
    EXPECT_EQ(modeOf(deep / kIni), 0600u);
    // A mode the user has set by hand must survive the next write, although a new file would get
    // 0600.
    chmod((deep / kIni).c_str(), 0644);
    ASSERT_TRUE(WritePrivateProfileString("S", "K", "2", kIni));
    EXPECT_EQ(modeOf(deep / kIni), 0644u);
    expectNoTempFiles(deep);
}

// Whatever the umask, a new file is its owner's alone, also when a link named it before it existed.
TEST_F(Profile, ANewFileIsTheOwnersAlone) {
    const fs::path dotfiles = root_ / "dotfiles";
    fs::create_directory(dotfiles);
    const fs::path target = dotfiles / "zephyr.ini";
    struct Case {
        const char* name;
        // A relative link is resolved from the folder the link is in, hence "../dotfiles/..." as
        // seen from config_.
        fs::path link;   // what control.ini links to; empty: no link
        fs::path chain;  // a second link, dotfiles/link2, to the target; empty: none
    };
    const Case cases[] = {
        {"plain file", {}, {}},
        {"absolute link", target, {}},
        {"relative link", "../dotfiles/zephyr.ini", {}},
        {"link to a link", "../dotfiles/link2", "zephyr.ini"},
    };
    // With mask 0 nothing is taken away from the mode asked for at creation, so 0600 must come
    // from the write itself. The trace prints the mask in decimal, so 0022 appears as 18.
    for (mode_t mask : {0000, 0022, 0077})
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + ", umask " + std::to_string(mask));
            // Links are removed as links, even when they point nowhere, and a name that does not
            // exist is no error.
            for (const fs::path& p : {ini(), target, dotfiles / "link2"}) fs::remove(p);
            if (!c.chain.empty()) fs::create_symlink(c.chain, dotfiles / "link2");
            if (!c.link.empty()) fs::create_symlink(c.link, ini());
            const mode_t oldMask = umask(mask);
            const BOOL ok = WritePrivateProfileString("ScreenSaver", "Password", "", kIni);
            // The mask belongs to the whole process, so it is put back before the assertion, which
            // may leave the test early.
            umask(oldMask);
            ASSERT_TRUE(ok);
            const fs::path file = c.link.empty() ? ini() : target;
            EXPECT_EQ(readFile(file), "[ScreenSaver]\nPassword=\n");
            EXPECT_EQ(modeOf(file), 0600u);
            // Replacing the link itself by a regular file would also store the value, but would
            // cut off the user's own file; the link must still be there.
            EXPECT_EQ(fs::is_symlink(ini()), !c.link.empty());
            expectNoTempFiles(config_);
        }
}

TEST_F(Profile, FindsTheConfigFolder) {
    // Without ZEPHYR_CONFIG_DIR, XDG_CONFIG_HOME comes before HOME. Both get a "zephyr" folder
    // below them, HOME with ".config" in between, while ZEPHYR_CONFIG_DIR is used as the folder
    // itself.
    unsetenv("ZEPHYR_CONFIG_DIR");
    setenv("XDG_CONFIG_HOME", (root_ / "xdg").c_str(), 1);
    setenv("HOME", (root_ / "home").c_str(), 1);
    ASSERT_TRUE(WritePrivateProfileString("S", "K", "xdg", kIni));
    EXPECT_EQ(readFile(root_ / "xdg" / "zephyr" / kIni), "[S]\nK=xdg\n");

    unsetenv("XDG_CONFIG_HOME");
    ASSERT_TRUE(WritePrivateProfileString("S", "K", "home", kIni));
    EXPECT_EQ(readFile(root_ / "home" / ".config" / "zephyr" / kIni), "[S]\nK=home\n");
    EXPECT_EQ(getString("S", "K"), "home");

    // A relative path here is passed over rather than resolved against the current folder, so the
    // value stored under HOME is still the one found.
    setenv("XDG_CONFIG_HOME", "relative/ignored", 1);
    EXPECT_EQ(getString("S", "K"), "home");

    setenv("ZEPHYR_CONFIG_DIR", config_.c_str(), 1);
    const fs::path given = root_ / "elsewhere.ini";  // a name with '/' is used as it stands
    ASSERT_TRUE(WritePrivateProfileString("S", "K", "given", given.c_str()));
    EXPECT_EQ(readFile(given), "[S]\nK=given\n");
    EXPECT_EQ(getString("S", "K", "", given.c_str()), "given");
    // The file was written under its given name, and nothing was put into the configuration folder
    // on the way.
    EXPECT_TRUE(listDir(config_).empty());
}

TEST_F(Profile, WritesThroughSymbolicLinks) {
    const fs::path dotfiles = root_ / "dotfiles";
    fs::create_directory(dotfiles);
    writeFile(dotfiles / "zephyr.ini", "; mine\n[S]\nK=1\n");
    fs::create_symlink("zephyr.ini", dotfiles / "link2");  // a link to a link
    fs::create_symlink("../dotfiles/link2", ini());
    ASSERT_TRUE(WritePrivateProfileString("S", "K", "2", kIni));
    EXPECT_TRUE(fs::is_symlink(ini()));
    // The text of the link is compared as well: a link made anew with an absolute path would pass
    // the checks above and below.
    EXPECT_EQ(fs::read_symlink(ini()), "../dotfiles/link2");
    EXPECT_TRUE(fs::is_symlink(dotfiles / "link2"));
    EXPECT_EQ(readFile(dotfiles / "zephyr.ini"), "; mine\n[S]\nK=2\n");
    EXPECT_EQ(getString("S", "K"), "2");
    expectNoTempFiles(config_);
    expectNoTempFiles(dotfiles, {"zephyr.ini", "link2"});

    fs::remove(ini());
    // The link names itself, so it never leads to a file. The write must fail instead of replacing
    // the link with a regular file.
    fs::create_symlink(kIni, ini());  // a loop
    EXPECT_FALSE(WritePrivateProfileString("S", "K", "3", kIni));
    EXPECT_TRUE(fs::is_symlink(ini()));
}

// The file is reached directly or through a link, which is written through to it. A rewrite keeps
// its mode; a secret, even one that changes nothing, leaves the file to its owner alone, and a file
// that others could read is told once.
TEST_F(Profile, RewritesKeepTheFileModeAndASecretIsTheOwnersAlone) {
    const fs::path target = root_ / "target.ini";
    for (bool secret : {false, true})
        for (bool linked : {false, true})
            for (mode_t mode : {0600, 0640, 0660, 0604, 0644}) {
                SCOPED_TRACE((secret ? "secret " : "") + std::string(linked ? "linked " : "") + std::to_string(mode));
                // This has to come before writeFile: a link left from the previous round would
                // otherwise send the plain file's content to the target.
                fs::remove(ini());
                const fs::path file = linked ? target : ini();
                writeFile(file, "[S]\nK=1\n");
                ASSERT_EQ(chmod(file.c_str(), mode), 0);
                if (linked) fs::create_symlink(target, ini());
                // Both functions take the same arguments, so one loop body serves both.
                auto write = secret ? ZephyrWritePrivateProfileSecret : WritePrivateProfileString;
                std::vector<std::string> told;
                // The first value is the one already stored, the second a real change. For a
                // secret the first call must already tighten the mode and print the message; the
                // second then finds 0600 and stays silent, which is why the second entry expected
                // in `told` is empty.
                for (const char* value : {"1", "2"}) {
                    testing::internal::CaptureStderr();
                    EXPECT_TRUE(write("S", "K", value, kIni));
                    told.push_back(testing::internal::GetCapturedStderr());
                }
                EXPECT_EQ(readFile(file), "[S]\nK=2\n");
                EXPECT_EQ(modeOf(file), secret ? 0600u : mode);
                const std::string once =
                    "zephyr: " + file.string() + " was readable by others; it is now readable by you alone\n";
                // 044 picks the read bits of group and others. Of the modes tried, 0600 alone has
                // neither, so a secret stored there gives no message; an ordinary write gives none
                // for any mode.
                EXPECT_EQ(told, (std::vector<std::string>{secret && (mode & 044) ? once : "", ""}));
                EXPECT_EQ(fs::is_symlink(ini()), linked);
                expectNoTempFiles(config_);
            }
    writeFile(ini(), "[S]\nK=1\n");  // a read-only file stays as it was
    // The secret is refused, and so is the tightening: the mode stays 0444 instead of becoming
    // 0600.
    ASSERT_EQ(chmod(ini().c_str(), 0444), 0);
    EXPECT_FALSE(ZephyrWritePrivateProfileSecret("S", "K", "2", kIni));
    EXPECT_EQ(readFile(ini()), "[S]\nK=1\n");
    EXPECT_EQ(modeOf(ini()), 0444u);
}

// Every kind of write into a file holding "[S]\nK=1\n", each changing it.
struct Change {
    const char* name;
    const char* section;
    const char* key;
    const char* value;
};
// Every entry has to alter the content, because a write that changes nothing can succeed without
// touching the folder and would not meet the faults tested below. The tests that use the table
// expect each entry to fail.
const Change kChanges[] = {{"set", "S", "K", "2"},           {"new key", "S", "N", "1"},
                           {"new section", "T", "K", "1"},   {"delete key", "S", "K", nullptr},
                           {"delete section", "S", nullptr, nullptr}};

// A rename would go round the mode, and root is not stopped by it: the owner's bit decides.
TEST_F(Profile, AReadOnlyFileStaysReadOnly) {
    const std::string before = "[S]\nK=1\n";
    const fs::path target = root_ / "target.ini";
    std::vector<Change> writes(std::begin(kChanges), std::end(kChanges));
    // On a writable file this would succeed without a rewrite. On a read-only one it is refused
    // like the others, so the answer does not depend on the value that happens to be stored.
    writes.push_back({"unchanged", "S", "K", "1"});
    for (bool linked : {false, true})
        for (mode_t mode : {0444, 0400, 0466})
            for (const Change& w : writes) {
                SCOPED_TRACE(std::string(linked ? "linked " : "") + std::to_string(mode) + " " + w.name);
                fs::remove(ini());
                const fs::path file = linked ? target : ini();
                // The file left from the last round is read-only, so it could not be opened for
                // writing again without root. Removing it takes permission on the folder, not on
                // the file.
                fs::remove(file);
                writeFile(file, before);
                ASSERT_EQ(chmod(file.c_str(), mode), 0);
                if (linked) fs::create_symlink(target, ini());
                EXPECT_FALSE(WritePrivateProfileString(w.section, w.key, w.value, kIni));
                EXPECT_EQ(whyNotStored(), "Permission denied");
                EXPECT_EQ(readFile(file), before);
                EXPECT_EQ(modeOf(file), mode);
                EXPECT_EQ(fs::is_symlink(ini()), linked);
                expectNoTempFiles(config_);
            }
}

// Another user's file in our folder: its mode holds for us as it would for writing in place.
TEST_F(Profile, AnotherUsersFileNeedsItsWriteBitForUs) {
    if (geteuid() != 0) GTEST_SKIP() << "needs root to act as another user";
    const uid_t nobody = 65534;
    const fs::path folder = root_ / "theirs";
    ASSERT_EQ(chmod(root_.c_str(), 0711), 0);
    fs::create_directory(folder);
    // The folder belongs to the other user while the file stays root's. That user could therefore
    // replace the file by a rename, so a refusal can come only from respecting the file's own
    // mode.
    ASSERT_EQ(chown(folder.c_str(), nobody, nobody), 0);
    const fs::path file = folder / kIni;
    for (mode_t mode : {0644, 0666}) {
        SCOPED_TRACE(mode);
        writeFile(file, "[S]\nK=1\n");
        ASSERT_EQ(chmod(file.c_str(), mode), 0);
        const bool writable = mode & S_IWOTH;
        // The child's exit code carries the result: 1 for stored, 0 for refused. Code 2, for a
        // failed change of user, matches neither expectation and so fails the test.
        EXPECT_EXIT(
            {
                if (setegid(nobody) != 0 || seteuid(nobody) != 0) std::_Exit(2);
                std::_Exit(WritePrivateProfileString("S", "K", "2", file.c_str()) ? 1 : 0);
            },
            testing::ExitedWithCode(writable ? 1 : 0), "");
        EXPECT_EQ(readFile(file), writable ? "[S]\nK=2\n" : "[S]\nK=1\n");
        fs::remove(file);
    }
}

// Permission bits do not stop root, so these failures come from the file system itself.
TEST_F(Profile, FailedWriteKeepsTheOldFile) {
    const std::string before = "[S]\nK=1\n";
    const fs::path plain = root_ / "plain";
    writeFile(plain, before);

    // The next checks go one by one through places where no file can be made. After each the old
    // content or object must still be there, and reads of the unusable name give the default.
    setenv("ZEPHYR_CONFIG_DIR", plain.c_str(), 1);  // the configuration folder is a file
    EXPECT_FALSE(WritePrivateProfileString("S", "K", "2", kIni));
    EXPECT_EQ(whyNotStored(), "Not a directory");
    EXPECT_EQ(readFile(plain), before);
    EXPECT_EQ(GetPrivateProfileInt("S", "K", 7, kIni), 7u);

    setenv("ZEPHYR_CONFIG_DIR", config_.c_str(), 1);
    EXPECT_FALSE(WritePrivateProfileString("S", "K", "2", (plain / kIni).c_str()));  // a path under a file
    EXPECT_EQ(readFile(plain), before);

    // The configuration folder is created when it is missing, but the folder a link points into is
    // not, so this write fails.
    fs::create_symlink(root_ / "gone" / kIni, ini());  // the link's target folder is missing
    EXPECT_FALSE(WritePrivateProfileString("S", "K", "2", kIni));
    EXPECT_EQ(whyNotStored(), "No such file or directory");
    EXPECT_EQ(GetPrivateProfileInt("S", "K", 7, kIni), 7u);
    fs::remove(ini());

    fs::create_directory(ini());  // a folder where the file should be
    EXPECT_FALSE(WritePrivateProfileString("S", "K", "2", kIni));
    EXPECT_EQ(whyNotStored(), "Is a directory");
    EXPECT_TRUE(fs::is_directory(ini()));
    EXPECT_EQ(GetPrivateProfileInt("S", "K", 7, kIni), 7u);
    fs::remove(ini());
    // Opening a FIFO for reading normally waits for a writer. There is none here, so a read that
    // did so would hang the test.
    ASSERT_EQ(mkfifo(ini().c_str(), 0600), 0);  // not a file: neither read (nor waited on) nor replaced
    EXPECT_EQ(GetPrivateProfileInt("S", "K", 7, kIni), 7u);
    EXPECT_FALSE(WritePrivateProfileString("S", "K", "2", kIni));
    EXPECT_EQ(whyNotStored(), "Not a regular file");
    EXPECT_TRUE(fs::is_fifo(ini()));
    fs::remove(ini());
    expectNoTempFiles(config_, {});

    // A full disk: the temporary file cannot be written whole.
    writeFile(ini(), before);
    struct rlimit old {};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    struct rlimit small = old;
    // Just the soft limit is lowered. The hard limit stays, so the old value can be set again
    // without privileges. The value of 4096 bytes written below is sure to pass 1024.
    small.rlim_cur = 1024;
    // Going over the limit raises SIGXFSZ, which by default ends the process. When it is ignored,
    // the write call fails with an error instead, the "File too large" expected below.
    auto oldHandler = signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    BOOL ok = WritePrivateProfileString("S", "K", std::string(4096, 'x').c_str(), kIni);
    // The limit holds for every file the process writes, so it is lifted before any expectation
    // can report something.
    setrlimit(RLIMIT_FSIZE, &old);
    signal(SIGXFSZ, oldHandler);
    EXPECT_FALSE(ok);
    EXPECT_EQ(whyNotStored(), "File too large");
    EXPECT_EQ(readFile(ini()), before);
    expectNoTempFiles(config_);
}

// ---- Faults of the file system and writers at once -------------------------------------------

// A file that still needs room after any of kChanges.
const char* const kKept = "[S]\nK=1\n[Other]\nx=1\n";

// Every kind of write into kKept fails for the reason `why`, and the file and what it reads stay
// as they were.
void expectNothingStored(const fs::path& file, LPCSTR name, const std::string& why) {
    for (const Change& c : kChanges) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(WritePrivateProfileString(c.section, c.key, c.value, name));
        // Asked before the read below, so that the reason is still that of the failed write.
        EXPECT_EQ(whyNotStored(), why);
        EXPECT_EQ(readFile(file), kKept);
        // K has to read as 1: the default 7 would mean that the failed write had made the file
        // unreadable, and 2 that the change had got through.
        EXPECT_EQ(GetPrivateProfileInt("S", "K", 7, name), 1u);
    }
}

// A folder that its owner made read-only. Root passes any mode, so root writes as the folder's
// owner, another user.
TEST_F(Profile, AReadOnlyFolderKeepsTheOldFile) {
    const uid_t nobody = 65534;
    const bool root = geteuid() == 0;
    const fs::path folder = root_ / "readonly", file = folder / kIni;
    fs::create_directory(folder);
    writeFile(file, kKept);
    if (root) {
        ASSERT_EQ(chmod(root_.c_str(), 0711), 0);
        ASSERT_EQ(chown(folder.c_str(), nobody, nobody), 0);
        ASSERT_EQ(chown(file.c_str(), nobody, nobody), 0);
    }
    // The file itself is writable for its owner, so the refusal expected here comes from the
    // folder, where no new file can be made.
    ASSERT_EQ(chmod(file.c_str(), 0644), 0);
    // Set last, once the file is in place. 0555 still allows searching and listing, so the old
    // value can be read while nothing can be created, renamed or removed.
    ASSERT_EQ(chmod(folder.c_str(), 0555), 0);
    EXPECT_EXIT(
        {
            if (root && (setegid(nobody) != 0 || seteuid(nobody) != 0)) std::_Exit(2);
            expectNothingStored(file, file.c_str(), "Permission denied");
            std::_Exit(testing::Test::HasFailure() ? 1 : 0);
        },
        testing::ExitedWithCode(0), "");
    EXPECT_EQ(listDir(folder), std::set<std::string>{kIni});
    // Without write permission on the folder, TearDown could not delete the file in it unless run
    // by root.
    chmod(folder.c_str(), 0700);
}

// A file system with no block or no inode left, and one mounted read-only, under the
// configuration folder.
TEST_F(Profile, AFullOrReadOnlyFileSystemKeepsTheOldFile) {
    struct Case {
        const char* name;
        const char* options;
        bool fill, readOnly;
        const char* why;
    };
    const Case cases[] = {{"no free block", "size=64k", true, false, "No space left on device"},
                          {"no free inode", "nr_inodes=2", false, false,  // the root and the file
                           "No space left on device"},
                          {"read-only", "size=64k", false, true, "Read-only file system"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The mount covers config_, so ini() now lies in the small file system, and the file has
        // to be written after this line.
        Tmpfs tmpfs(config_.string(), c.options);
        if (!tmpfs.mounted()) GTEST_SKIP() << "mounting a tmpfs is not permitted here";
        // This comes before the faults are set up: on a full or read-only file system the starting
        // file could not be written.
        writeFile(ini(), kKept);
        if (c.fill) {
            ASSERT_TRUE(tmpfs.fill());
        }
        if (c.readOnly) {
            ASSERT_TRUE(tmpfs.makeReadOnly());
        }
        // Taken after fill(), so whatever that put into the folder counts as expected and only
        // files left by the writes show as a difference.
        const std::set<std::string> files = listDir(config_);
        expectNothingStored(ini(), kIni, c.why);
        EXPECT_EQ(listDir(config_), files);  // no temporary file left behind
    }
}

// Two setup dialogs storing at once, many times over: every key of both is kept, and a reader
// sees one whole version at every moment, never a part, never a key or a value older than one
// it saw before. Through a link, one writes by the link and the other to its target directly.
TEST_F(Profile, TwoWritersAtOnceKeepEveryKey) {
    // Each writer stores its 12 keys in 5 rounds, which makes 60 writes, and the finished file
    // holds 24 keys, each with the value 4.
    constexpr int kKeys = 12, kRounds = 5;
    const std::string head = "; mine\n[Other]\nx=1\n";
    const fs::path target = root_ / "dotfiles" / "zephyr.ini";
    fs::create_directory(target.parent_path());
    for (bool linked : {false, true}) {
        SCOPED_TRACE(linked ? "through a link" : "plain file");
        const fs::path file = linked ? target : ini();
        fs::remove(ini());
        writeFile(file, head);
        if (linked) fs::create_symlink(target, ini());
        // The parent gets the pid back at once, while the child does its writes and leaves through
        // _Exit. Returning from the child would run the rest of the test and TearDown a second
        // time, in a folder the others still use.
        auto writer = [&](char who, const std::string& name) {
            pid_t pid = fork();
            if (pid != 0) return pid;
            // The write stands to the left of && in the loop, so it is carried out even after an
            // earlier one failed; `ok` remembers the failure for the exit code.
            bool ok = true;
            for (int round = 0; round < kRounds; ++round)
                for (int k = 0; k < kKeys; ++k)
                    ok = WritePrivateProfileString("ScreenSaver.ZEPHYR", (who + std::to_string(k)).c_str(),
                                                   std::to_string(round).c_str(), name.c_str()) &&
                         ok;
            std::_Exit(ok ? 0 : 1);
        };
        std::map<std::string, int> seen;  // key: the latest round read
        int versions = 0;
        // Takes one reading of the file and compares it with the last. A failed ASSERT leaves just
        // this lambda, so `seen` and `versions` then stay as they were.
        auto look = [&] {
            const std::string text = readFile(file).value_or("");
            ASSERT_EQ(text.substr(0, head.size()), head);
            // A version cut off in the middle of a line would lack the final LF. The check before
            // it has already ruled out an empty text, for which back() would be undefined.
            ASSERT_EQ(text.back(), '\n');
            std::map<std::string, int> now;
            std::istringstream lines(text.substr(head.size()));
            for (std::string line; std::getline(lines, line);) {
                if (line.empty() || line == "[ScreenSaver.ZEPHYR]") continue;
                const size_t eq = line.find('=');
                ASSERT_TRUE(eq != std::string::npos && (line[0] == 'A' || line[0] == 'B')) << line;
                now[line.substr(0, eq)] = std::stoi(line.substr(eq + 1));
            }
            // The writers raise each value from 0 to 4 and delete nothing. A key that disappears
            // or a value that drops therefore means that one writer replaced the file from a copy
            // older than the other's last write.
            for (const auto& [key, round] : seen) {
                ASSERT_TRUE(now.count(key)) << key << " lost";
                ASSERT_GE(now[key], round) << key << " went back";
            }
            seen = now;
            ++versions;
        };
        // In the linked round the writers use two names for one file. Whatever keeps them from
        // overwriting each other must then depend on the file reached, not on the name given.
        const pid_t writers[] = {writer('A', kIni), writer('B', file.string())};
        // A failed fork gives -1, which waitpid below would take to mean any child.
        for (pid_t pid : writers) ASSERT_GT(pid, 0);
        for (int running = 2; running > 0;) {
            look();
            for (pid_t pid : writers) {
                int status = 0;
                // WNOHANG lets the loop go on reading while the writers work. A writer already
                // collected makes waitpid return -1, not its pid, so `running` is not lowered
                // twice for it.
                if (waitpid(pid, &status, WNOHANG) == pid) {
                    --running;
                    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a write failed";
                }
            }
        }
        // The last look in the loop may have come before the final write, so the finished state is
        // read once more.
        look();
        EXPECT_EQ(seen.size(), size_t(2 * kKeys));
        for (const auto& [key, round] : seen) EXPECT_EQ(round, kRounds - 1) << key;
        // One pass of the loop and the look after it already make 2, so this asks for at least one
        // more look, taken before both writers had been collected.
        EXPECT_GT(versions, 2);
        expectNoTempFiles(file.parent_path(), {file.filename().string()});
    }
}

}  // namespace
