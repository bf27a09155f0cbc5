/*
 * Tests write a control.ini into a temporary directory, have the settings code load it, and
 * compare the globals with what the text should give. ZEPHYR_CONFIG_DIR leads the profile calls to
 * that directory, and the section and key names come from the string table, so SetUp puts both in
 * place before a test loads or writes settings. The settings are globals that outlive a test, so
 * their values are checked only after a fresh GetIniSettings.
 */
#include "settings/settings.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "resources/ids.h"
#include "shell/skeleton.h"
#include "shell/state.h"

namespace {

class Settings : public testing::Test {
protected:
    void SetUp() override {
        // mkdtemp replaces the Xs in place, so the template has to be a writable array and not a
        // string literal.
        char tmpl[] = "/tmp/zephyr-settings-XXXXXX";
        dir = mkdtemp(tmpl);
        setenv("ZEPHYR_CONFIG_DIR", dir.c_str(), 1);
        hMainInstance = GetModuleInstance();
        LoadString(hMainInstance, IDS_APPNAME, szAppName, sizeof(szAppName));
        GetIniEntries();
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
    // Replaces the whole file. The temporary stream closes at the end of the statement, so the
    // text is on disk before the settings code reads it.
    void writeIni(const std::string& text) { std::ofstream(dir + "/control.ini") << text; }
    std::string readIni() {
        std::ifstream in(dir + "/control.ini");
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    std::string dir;
};

}  // namespace

TEST_F(Settings, ShellStringsComeFromTheStringTableCutToTheirBuffers) {
    EXPECT_STREQ(szAppName, "ScreenSaver.ZEPHYR");
    EXPECT_STREQ(szIsPassword, "PWProtected");
    EXPECT_STREQ(szIniFile, "control.ini");
    EXPECT_STREQ(szScreenSaver, "ScreenSaver");
    EXPECT_STREQ(szPassword, "Password");
    EXPECT_STREQ(szChangePW, "Change Password");
    EXPECT_STREQ(szHelpFile, "control.hlp");
    EXPECT_STREQ(szDifferentPW, "The values for New Password and Retype New Password do not match.\n\nTry again.");
    char small[5];
    // Five bytes hold four characters and the terminator; the returned length leaves the
    // terminator out.
    EXPECT_EQ(LoadString(hMainInstance, IDS_PASSWORD, small, sizeof(small)), 4);
    EXPECT_STREQ(small, "Pass");
}

TEST_F(Settings, DefaultsWithoutASection) {
    // Speed=2 stands in a foreign section, so nSpeed must still be the default 1.
    writeIni("[Other]\nSpeed=2\n");
    GetIniSettings();
    EXPECT_EQ(nSplatsMax, 25);
    EXPECT_EQ(nSpeed, 1);
    EXPECT_EQ(xVelocInit, 1);
    EXPECT_EQ(nSpeedEffects, 3);
    EXPECT_EQ(nPause, 4);
    EXPECT_EQ(bPassword, 0);
    EXPECT_EQ(bCirrus, 0);
    EXPECT_STREQ(szMessage, "VISITORS       ");
}

TEST_F(Settings, ValuesReachTheGlobalsUncheckedAndTheOpponentIsCut) {
    writeIni(
        "[screensaver.zephyr]\nRandom Splats=150\nSpeed=2\nEffects Speed=9\nPause=0\nPWProtected=1\n"
        "Cirrus Problem=1\nOpponent=HARBOUR CITY ROVERS\n");
    GetIniSettings();
    EXPECT_EQ(nSplatsMax, 150);
    EXPECT_EQ(nSpeed, 2);
    EXPECT_EQ(xVelocInit, 2);
    EXPECT_EQ(nSpeedEffects, 9);
    EXPECT_EQ(nPause, 0);
    EXPECT_EQ(bPassword, 1);
    EXPECT_EQ(bCirrus, 1);
    EXPECT_STREQ(szMessage, "HARBOUR CITY RO");
}

TEST_F(Settings, AnEmptyOpponentStaysEmpty) {
    // A key with an empty value counts as present, so the default opponent is not used.
    writeIni("[ScreenSaver.ZEPHYR]\nOpponent=\n");
    GetIniSettings();
    EXPECT_STREQ(szMessage, "");
}

TEST_F(Settings, MalformedNumbersFollowTheProfileReader) {
    // Leading digits count, so 12abc gives 12; a value with no digits gives 0 and not the default
    // 4. A line without an equals sign is no entry at all, so the effects speed falls back to 3.
    writeIni("[ScreenSaver.ZEPHYR]\nRandom Splats=12abc\nSpeed=-5\nPause=x\nEffects Speed\n");
    GetIniSettings();
    EXPECT_EQ(nSplatsMax, 12);
    EXPECT_EQ(nSpeed, -5);
    EXPECT_EQ(nPause, 0);
    EXPECT_EQ(nSpeedEffects, 3);
}

TEST_F(Settings, WriteProfileIntWritesUnsignedDecimalThatReadsBack) {
    struct Case {
        int value;
        const char* text;
        short readBack;
    } cases[] = {{0, "0", 0}, {99, "99", 99}, {-1, "65535", -1}, {32767, "32767", 32767}};
    for (const Case& c : cases) {
        WriteProfileInt(szAppName, szPauseName, c.value);
        char text[40];
        GetPrivateProfileString(szAppName, szPauseName, "", text, sizeof(text), szIniFile);
        EXPECT_STREQ(text, c.text);
        GetIniSettings();
        EXPECT_EQ(nPause, c.readBack);
    }
    EXPECT_NE(readIni().find("[ScreenSaver.ZEPHYR]"), std::string::npos);
}

// The running saver asks IsPasswordProtected at each check; the setup dialog shows bPassword.
TEST_F(Settings, TheDialogAndTheSaverAgreeOnProtection) {
    struct Case {
        // 65536 is the telling case: its low 16 bits are all zero, so cutting it to a short before
        // the test would turn protection off.
        const char* stored;
        BOOL on;
    } cases[] = {{"0", FALSE},  {"1", TRUE},    {"2", TRUE}, {"65536", TRUE},
                 {"-1", TRUE},  {"abc", FALSE}, {"", FALSE}, {"1x", TRUE}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        writeIni(std::string("[ScreenSaver.ZEPHYR]\nPWProtected=") + c.stored + "\n");
        // Asked before GetIniSettings, while bPassword still holds the previous case, so an answer
        // taken from that global would show up as wrong.
        EXPECT_EQ(IsPasswordProtected(), c.on);
        GetIniSettings();
        EXPECT_EQ(bPassword, c.on ? 1 : 0);
    }
}
