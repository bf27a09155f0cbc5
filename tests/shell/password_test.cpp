// The password's stored forms: the older scramble, the hash that replaces it, and the check.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <sys/stat.h>

#include "shell/password.h"
#include "shell/skeleton.h"
#include "shell/state.h"

namespace fs = std::filesystem;

namespace {

std::string converted(std::string s) {
    ConvertString(s.data());
    return s;
}

bool allowed(unsigned char c) { return c > ' ' && c < 0x7F && !strchr("=[]\"'$", c); }

}  // namespace

TEST(Scramble, TwiddleBitsStoresOnlyAllowedCharacters) {
    struct Case {
        char c;
        WORD key;
        char after;
        BOOL report;
    };
    const Case cases[] = {
        {'A', 0x0002, 'C', TRUE},   {'A', 0x1202, 'C', TRUE},  // the key's low 8 bits
        {'d', 0x0000, 'd', TRUE},   {'|', 0x0001, '}', TRUE},  {'"', 0x0003, '!', TRUE},
        {'A', 0x0041, 'A', FALSE},  // a zero
        {'A', 0x004B, 'A', FALSE},  // a line end
        {'!', 0x0001, '!', FALSE},  // a blank
        {'~', 0x0001, '~', FALSE},  // DEL
        {'A', 0x0080, 'A', FALSE},  // beyond ASCII
        {'<', 0x0001, '<', FALSE},  {'Z', 0x0001, 'Z', FALSE}, {'\\', 0x0001, '\\', FALSE},  // = [ ]
        {'#', 0x0001, '#', FALSE},  {'&', 0x0001, '&', FALSE}, {'%', 0x0001, '%', FALSE},    // " ' $
    };
    for (const Case& c : cases) {
        char ch = c.c;
        EXPECT_EQ(TwiddleBits(&ch, c.key), c.report) << c.c << " ^ " << c.key;
        EXPECT_EQ(ch, c.after) << c.c << " ^ " << c.key;
    }
}

TEST(Scramble, StoredForms) {
    struct Case {
        const char* typed;
        const char* stored;
    };
    const Case cases[] = {
        {"", ""},
        {"A", "e"},  // pass 1 alone: 'A' ^ 1 = '@', '@' ^ M = 'e'; a second pass would give "A"
        {"a", "e"},
        {"AB", "df"},  // worked by hand beside Encrypt
        {"ab", "df"},
        {"aB", "df"},
        // Longer forms pin the mask and the allowed set, which must never change.
        {"zephyr", "(Qkc+r"},
        {"12345678901234567890", "13%#56789-12+-5-#)97"},
    };
    for (const Case& c : cases) EXPECT_EQ(converted(c.typed), c.stored) << '"' << c.typed << '"';
    EXPECT_EQ(converted("z\xe9phyr!"), converted("Z\xc9PHYR!"));  // ANSI letters fold too
}

TEST(Scramble, KeepsTheLengthAndMakesOnlyAllowedCharacters) {
    for (const char* typed : {"corvale", "12345678901234567890", "~~~~", "p@ss-W0rd", "}|{"}) {
        const std::string stored = converted(typed);
        EXPECT_EQ(stored.size(), strlen(typed)) << typed;
        for (unsigned char c : stored) EXPECT_TRUE(allowed(c)) << typed << " gives " << stored;
    }
}

namespace {

std::string readFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

std::string storedValue() {
    char buf[ZEPHYR_HASH_SIZE];
    GetPrivateProfileString("ScreenSaver", "Password", "(absent)", buf, sizeof buf, "control.ini");
    return buf;
}

// The check and the store take a typed entry in a 21-byte buffer, as the dialogs read it.
struct Entry {
    char buf[21] = {};
    explicit Entry(const char* typed) { strcpy(buf, typed); }
    bool wiped() const {
        for (char c : buf)
            if (c) return false;
        return true;
    }
};

bool matches(const char* typed) {
    Entry e(typed);
    BOOL ok = PasswordMatchesStored(e.buf);
    EXPECT_TRUE(e.wiped()) << typed;
    return ok;
}

bool store(const char* typed) {
    Entry e(typed);
    BOOL ok = StorePassword(e.buf);
    EXPECT_TRUE(e.wiped()) << typed;
    return ok;
}

// Each test has a configuration folder of its own, under a umask that would let anyone read.
class StoredPassword : public testing::Test {
protected:
    void SetUp() override {
        char dir[] = "/tmp/zephyr-password-XXXXXX";
        ASSERT_TRUE(mkdtemp(dir));
        dir_ = dir;
        setenv("ZEPHYR_CONFIG_DIR", dir, 1);
        oldMask_ = umask(0);
        hMainInstance = GetModuleInstance();
        GetIniEntries();
    }
    void TearDown() override {
        umask(oldMask_);
        fs::remove_all(dir_);
    }
    fs::path ini() const { return dir_ / "control.ini"; }
    void writeIni(const std::string& text) { std::ofstream(ini(), std::ios::binary) << text; }

    fs::path dir_;
    mode_t oldMask_ = 0;
};

}  // namespace

TEST_F(StoredPassword, AHashRoundTripIsCaseBlind) {
    const char* const typed = "Twenty characters!!!";  // the longest an edit takes
    ASSERT_TRUE(store(typed));
    const std::string stored = storedValue();
    EXPECT_EQ(stored.rfind("$y$", 0), 0u) << stored;
    EXPECT_EQ(stored.find("TWENTY"), std::string::npos);
    EXPECT_EQ(stored.find("Twenty"), std::string::npos);
    EXPECT_NE(stored, converted(typed));
    EXPECT_EQ(readFile(ini()), "[ScreenSaver]\nPassword=" + stored + "\n");
    EXPECT_EQ(fs::status(ini()).permissions(), fs::perms::owner_read | fs::perms::owner_write);

    struct Case {
        const char* typed;
        bool matches;
    };
    const Case cases[] = {
        {"Twenty characters!!!", true}, {"TWENTY CHARACTERS!!!", true}, {"twenty characters!!!", true},
        {"Twenty characters!!", false}, {"Twenty characters!!?", false}, {"", false},
    };
    for (const Case& c : cases) EXPECT_EQ(matches(c.typed), c.matches) << '"' << c.typed << '"';

    ASSERT_TRUE(store(typed));  // salted: the same password hashes anew
    EXPECT_NE(storedValue(), stored);
    EXPECT_TRUE(matches("twenty CHARACTERS!!!"));
}

TEST_F(StoredPassword, TheEmptyPasswordIsAnEmptyValueOrNone) {
    for (const char* before : {"", "[ScreenSaver]\nOther=1\n", "[ScreenSaver]\nPassword=\n"}) {
        SCOPED_TRACE(before);
        writeIni(before);
        EXPECT_TRUE(matches(""));
        EXPECT_FALSE(matches("x"));
    }
    fs::remove(ini());
    EXPECT_TRUE(matches(""));
    EXPECT_FALSE(matches("x"));

    ASSERT_TRUE(store("old"));
    ASSERT_TRUE(store(""));
    EXPECT_EQ(readFile(ini()), "[ScreenSaver]\nPassword=\n");
    EXPECT_TRUE(matches(""));
    EXPECT_FALSE(matches("old"));
}

TEST_F(StoredPassword, AnOlderScrambleStillUnlocksUntilTheNextChange) {
    writeIni("[ScreenSaver]\nPassword=" + converted("zephyr") + "\n");
    EXPECT_TRUE(matches("zephyr"));
    EXPECT_TRUE(matches("ZEPHYR"));
    EXPECT_FALSE(matches("zephy"));
    EXPECT_FALSE(matches(""));

    ASSERT_TRUE(store("corvale"));
    EXPECT_EQ(storedValue().rfind("$y$", 0), 0u);
    EXPECT_FALSE(matches("zephyr"));
    EXPECT_TRUE(matches("Corvale"));
}

// What begins with no '$', or does not parse as a setting, is some other stored form.
TEST(PasswordHash, ValuesThatAreNoHashes) {
    for (const char* stored : {"", "ab", "(Qkc+r", "$", "$y$", "$nosuch$abc$def", "$y$j9T"}) {
        EXPECT_EQ(ZephyrCheckPassword("AB", stored), ZPC_NOTAHASH) << stored;
    }
    char hash[ZEPHYR_HASH_SIZE];
    ASSERT_TRUE(ZephyrHashPassword("AB", hash, sizeof hash));
    EXPECT_EQ(ZephyrCheckPassword("AB", hash), ZPC_MATCH);
    EXPECT_EQ(ZephyrCheckPassword("ab", hash), ZPC_MISMATCH);  // the caller folds the case
    hash[strlen(hash) - 1] ^= 1;
    EXPECT_EQ(ZephyrCheckPassword("AB", hash), ZPC_MISMATCH);
    EXPECT_FALSE(ZephyrHashPassword("AB", hash, 10));
}
