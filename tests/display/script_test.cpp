// The headless display's input script: what each line makes, in time order, and the line that
// stops a script that does not parse.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/display/headless/script.h"

namespace {

using E = platform::InputEvent;

// One event in short: kind, down, and the button or the virtual key.
std::string describe(const std::vector<platform::ScriptInput>& input) {
    std::string s;
    for (const auto& i : input) {
        const E& e = i.event;
        s += std::to_string(i.ms) + ":";
        switch (e.kind) {
            case E::Key: s += (e.down ? "kd" : "ku") + std::to_string(e.vk); break;
            case E::Button: s += (e.down ? "bd" : "bu") + std::to_string(e.button); break;
            case E::MoveBy: s += "by" + std::to_string(e.x) + "," + std::to_string(e.y); break;
            case E::MoveTo: s += "to" + std::to_string(e.x) + "," + std::to_string(e.y); break;
            case E::Snapshot: s += "snap " + e.path; break;
            case E::FocusLost: s += "blur"; break;
            default: s += "?"; break;
        }
        s += " ";
    }
    return s;
}

struct Case {
    const char* script;
    const char* input;  // describe() of what it reads
    const char* error = nullptr;  // or the error that refuses it
};

const Case kCases[] = {
    {"at 0 click left\n", "0:bd0 0:bu0 "},
    // A drag: the button held over a movement.
    {"at 0 moveto 10 20\nat 5 press left\nat 10 move 30 -4\nat 15 release left\n",
     "0:to10,20 5:bd0 10:by30,-4 15:bu0 "},
    {"at 1 press right\nat 2 release middle\n", "1:bd1 2:bu2 "},
    // Time order; lines of one time keep theirs.
    {"at 9 key a\nat 3 move 1 1\nat 3 move 2 2\n", "3:by1,1 3:by2,2 9:kd65 9:ku65 "},
    {"# a comment\n\n  \nat 2147483647 snapshot end.png # the last\r\n", "2147483647:snap end.png "},
    {"at 4 type aB\n", "4:kd65 4:ku65 4:kd66 4:ku66 "},
    {"at 7 focusout\n", "7:blur "},
    {"at 7 focusout now\n", "", "s:1: cannot read \"at 7 focusout now\""},
    {"", ""},
    {"at 0 press\n", "", "s:1: cannot read \"at 0 press\""},
    {"at 0 release left right\n", "", "s:1: cannot read \"at 0 release left right\""},
    {"at 0 press left\nat 1 hold left\n", "", "s:2: cannot read \"at 1 hold left\""},
    {"at -1 click left\n", "", "s:1: cannot read \"at -1 click left\""},
    {"at 2147483648 click left\n", "", "s:1: cannot read \"at 2147483648 click left\""},
    {"click left\n", "", "s:1: cannot read \"click left\""},
    // Shown as the bytes it holds, never as what they would do to a terminal.
    {"at 0 jump\t\x1b[2J\\ \xc3\xa9\n", "", "s:1: cannot read \"at 0 jump\\t\\x1b[2J\\\\ \\xc3\\xa9\""},
};

TEST(Script, EachCommandReadsAsItsInputInTimeOrderAndALineThatDoesNotParseIsNamed) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.script);
        std::vector<platform::ScriptInput> input;
        std::string error;
        EXPECT_EQ(platform::parseScript(c.script, "s", input, error), !c.error);
        EXPECT_EQ(error, c.error ? c.error : "");
        if (!c.error) {
            EXPECT_EQ(describe(input), c.input);
        }
    }
}

// A script file is read whole, and one that is no readable file is named with the reason.
TEST(Script, AFileIsReadWholeAndOneThatCannotBeReadIsNamed) {
    char tmpl[] = "/tmp/zephyr-script-XXXXXX";
    const std::string dir = mkdtemp(tmpl);
    std::ofstream(dir + "/good") << "at 3 click left\n";
    std::ofstream(dir + "/bad") << "at 3 hold left\n";
    const std::string cannot = "cannot read the script ";
    struct {
        std::string path, error;  // empty when it reads
    } cases[] = {
        {dir + "/good", ""},
        {dir + "/bad", dir + "/bad:1: cannot read \"at 3 hold left\""},
        {dir, cannot + dir + ": Is a directory"},
        {dir + "/none", cannot + dir + "/none: No such file or directory"},
        {dir + "/good/x", cannot + dir + "/good/x: Not a directory"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        std::vector<platform::ScriptInput> input;
        std::string error;
        EXPECT_EQ(platform::readScript(c.path, input, error), c.error.empty());
        EXPECT_EQ(error, c.error);
        if (c.error.empty()) {
            EXPECT_EQ(describe(input), "3:bd0 3:bu0 ");
        }
    }
    std::filesystem::remove_all(dir);
}

}  // namespace
