/*
 * Turns lines of text into input events. readScript loads the file, parseScript cuts it into
 * lines, drops comments and reads each time, and parseScriptCommand makes the events of what
 * remains, looking keys up by name or by character. The events are then put in time order.
 * parseScriptCommand also works alone: the recorder ends its show by handing it "key Escape".
 */
#include "platform/display/headless/script.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sstream>

#include "platform/display/keys.h"

namespace platform {

namespace {

// Queues a full stroke, the press and then the release, both with the same modifiers and
// character. Shift picks the character, while Ctrl and Alt are only flagged. No separate strokes
// are queued for the modifier keys themselves.
void addKey(std::deque<InputEvent>& out, const KeyInfo& k, bool shift, bool ctrl, bool alt) {
    InputEvent e;
    e.kind = InputEvent::Key;
    e.vk = k.vk;
    e.shift = shift;
    e.ctrl = ctrl;
    e.alt = alt;
    e.ch = shift ? k.shifted : k.ch;
    e.down = true;
    out.push_back(e);
    e.down = false;
    out.push_back(e);
}

bool parseInt(std::istringstream& in, int& v) { return static_cast<bool>(in >> v); }

// Tries to read one more word, so trailing blanks are fine and extra arguments are not. The word
// is consumed, so this must be the last read from the stream.
bool atEnd(std::istringstream& in) {
    std::string rest;
    return !(in >> rest);
}

// A line as a terminal shows it: a tab, escape or other byte outside printable ASCII as its C
// escape, and a backslash doubled so that those read back unmistakably.
std::string printable(const std::string& line) {
    std::string out;
    // unsigned char keeps bytes from 0x80 up positive, so that %02x prints two digits: 0xE9
    // becomes \xe9. With the backslash, the x and the closing zero that fills the five bytes of
    // hex.
    for (unsigned char c : line) {
        if (c == '\\') {
            out += "\\\\";
        } else if (c == '\t') {
            out += "\\t";
        } else if (c >= 0x20 && c < 0x7F) {
            out += static_cast<char>(c);
        } else {
            char hex[5];
            std::snprintf(hex, sizeof hex, "\\x%02x", c);
            out += hex;
        }
    }
    return out;
}

}  // namespace

// Appends to out and leaves what it holds. A false result can still have added events, as when
// "type" meets a character no key types after some that were accepted; parseScript therefore
// passes a new queue for each line.
bool parseScriptCommand(const std::string& command, std::deque<InputEvent>& out) {
    std::istringstream in(command);
    std::string verb;
    if (!(in >> verb)) return false;
    if (verb == "key") {
        std::string name;
        if (!(in >> name)) return false;
        std::string rest;
        std::getline(in, rest);
        // Names such as "Left Shift" hold a blank.
        if (!rest.empty() && rest.find_first_not_of(" \t") != std::string::npos)
            name += " " + rest.substr(rest.find_first_not_of(" \t"));
        bool shift = false, ctrl = false, alt = false;
        // Strips one modifier a turn, in whatever order they come: "Ctrl+Shift+a" sets both flags
        // and leaves "a". The size checks keep a prefix with nothing behind it from being stripped
        // to an empty name.
        for (;;) {
            std::string lower = name;
            for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            if (lower.rfind("alt+", 0) == 0 && name.size() > 4) alt = true;
            else if (lower.rfind("shift+", 0) == 0 && name.size() > 6) shift = true;
            else if (lower.rfind("ctrl+", 0) == 0 && name.size() > 5) ctrl = true;
            else break;
            name = name.substr(name.find('+') + 1);
        }
        KeyInfo k;
        // A single character must be the unshifted one of its key: "shift+=" types a plus, but "+"
        // names no key.
        if (!keyFromName(name, k)) return false;
        addKey(out, k, shift, ctrl, alt);
        return true;
    }
    if (verb == "move" || verb == "moveto") {
        InputEvent e;
        e.kind = verb == "move" ? InputEvent::MoveBy : InputEvent::MoveTo;
        if (!parseInt(in, e.x) || !parseInt(in, e.y) || !atEnd(in)) return false;
        out.push_back(e);
        return true;
    }
    if (verb == "click" || verb == "press" || verb == "release") {
        std::string which;
        if (!(in >> which) || !atEnd(in)) return false;
        InputEvent e;
        e.kind = InputEvent::Button;
        if (which == "left") e.button = 0;
        else if (which == "right") e.button = 1;
        else if (which == "middle") e.button = 2;
        else return false;
        // A click starts as a press here and gets its release below.
        e.down = verb != "release";
        out.push_back(e);
        if (verb == "click") {
            e.down = false;
            out.push_back(e);
        }
        return true;
    }
    if (verb == "type") {
        std::string text;
        std::getline(in, text);
        // Only the one blank that separates the verb goes; further blanks are typed.
        if (!text.empty() && text[0] == ' ') text.erase(0, 1);
        for (char c : text) {
            KeyInfo k;
            bool shift;
            if (!keyForChar(c, k, shift)) return false;
            addKey(out, k, shift, false, false);
        }
        return true;
    }
    if (verb == "focusout") {
        // The desktop takes the keyboard from our windows, as another window being activated does.
        InputEvent e;
        e.kind = InputEvent::FocusLost;
        if (!atEnd(in)) return false;
        out.push_back(e);
        return true;
    }
    if (verb == "snapshot") {
        InputEvent e;
        e.kind = InputEvent::Snapshot;
        if (!(in >> e.path) || !atEnd(in)) return false;
        out.push_back(e);
        return true;
    }
    return false;
}

bool parseScript(const std::string& text, const std::string& name, std::vector<ScriptInput>& out,
                 std::string& error) {
    std::istringstream in(text);
    std::string line;
    int lineNo = 0;
    // Each line's events stay together under its time until the whole text has been read.
    std::vector<std::pair<long long, std::deque<InputEvent>>> timed;
    while (std::getline(in, line)) {
        ++lineNo;
        // getline leaves the carriage return of a line that ends in CR LF.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        // This cuts at the first '#' wherever it stands, so the text of a "type" line ends there
        // too. With no '#', find gives npos and the whole line stays.
        std::string body = line.substr(0, line.find('#'));
        if (body.find_first_not_of(" \t") == std::string::npos) continue;
        std::istringstream words(body);
        std::string at;
        long long ms = -1;
        std::deque<InputEvent> events;
        std::string command;
        // Reading into 64 bits lets a time above 0x7FFFFFFF be refused here rather than cut down
        // by the later cast to uint32_t.
        if ((words >> at) && at == "at" && (words >> ms) && ms >= 0 && ms <= 0x7FFFFFFF) {
            std::getline(words, command);
            if (parseScriptCommand(command, events)) {
                timed.emplace_back(ms, std::move(events));
                continue;
            }
        }
        error = name + ":" + std::to_string(lineNo) + ": cannot read \"" + printable(line) + "\"";
        return false;
    }
    // Must be the stable sort: a "press" and a "moveto" given for the same millisecond have to
    // come out in the order written.
    std::stable_sort(timed.begin(), timed.end(), [](auto& a, auto& b) { return a.first < b.first; });
    // Reached only when all lines parsed, so a failed script leaves the caller's list as it was.
    out.clear();
    for (auto& [ms, events] : timed)
        for (auto& e : events) out.push_back({static_cast<uint32_t>(ms), std::move(e)});
    return true;
}

bool readScript(const std::string& path, std::vector<ScriptInput>& out, std::string& error) {
    std::string text;
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    // False from the start if open failed, which skips the loop and keeps open's errno for the
    // message.
    bool whole = fd >= 0;
    while (whole) {
        char buf[4096];
        ssize_t n = read(fd, buf, sizeof buf);
        if (n == 0) break;
        if (n > 0) text.append(buf, static_cast<size_t>(n));
        else if (errno != EINTR) whole = false;  // a folder opens, and fails here
    }
    // Saved before close, which may change errno.
    const int why = errno;
    if (fd >= 0) close(fd);
    if (!whole) {
        error = "cannot read the script " + path + ": " + std::strerror(why);
        return false;
    }
    return parseScript(text, path, out, error);
}

}  // namespace platform
