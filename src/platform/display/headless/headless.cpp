// The headless screen: pixels stay in memory and input comes from a script, one command a line:
//   at MS key [alt+|shift+|ctrl+]NAME | move DX DY | moveto X Y | click left|right|middle
//   at MS type TEXT | snapshot FILE.png
// MS counts milliseconds of the program's clock from its start; '#' starts a comment.
#include <time.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <sstream>
#include <vector>

#include "platform/display/backend.h"
#include "platform/display/keys.h"

namespace platform {

namespace {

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

bool atEnd(std::istringstream& in) {
    std::string rest;
    return !(in >> rest);
}

}  // namespace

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
    if (verb == "click") {
        std::string which;
        if (!(in >> which) || !atEnd(in)) return false;
        InputEvent e;
        e.kind = InputEvent::Button;
        if (which == "left") e.button = 0;
        else if (which == "right") e.button = 1;
        else if (which == "middle") e.button = 2;
        else return false;
        e.down = true;
        out.push_back(e);
        e.down = false;
        out.push_back(e);
        return true;
    }
    if (verb == "type") {
        std::string text;
        std::getline(in, text);
        if (!text.empty() && text[0] == ' ') text.erase(0, 1);
        for (char c : text) {
            KeyInfo k;
            bool shift;
            if (!keyForChar(c, k, shift)) return false;
            addKey(out, k, shift, false, false);
        }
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

namespace {

struct Scheduled {
    uint32_t due;
    InputEvent event;
};

class HeadlessBackend : public Backend {
public:
    HeadlessBackend(int w, int h) : w_(w), h_(h) {}
    int width() const override { return w_; }
    int height() const override { return h_; }
    bool live() const override { return false; }

    void pump(std::deque<InputEvent>& out, uint32_t now, int timeoutMs) override {
        if (timeoutMs > 0 && !dueAt(now)) {
            uint32_t next = 0;
            int wait = timeoutMs;
            if (nextDue(next)) wait = std::min<int>(wait, std::max<int>(0, static_cast<int32_t>(next - now)));
            if (wait > 0) {
                timespec ts{wait / 1000, (wait % 1000) * 1000000L};
                nanosleep(&ts, nullptr);
                now += wait;
            }
        }
        while (next_ < script_.size() && static_cast<int32_t>(script_[next_].due - now) <= 0)
            out.push_back(script_[next_++].event);
    }

    bool nextDue(uint32_t& t) const override {
        if (next_ >= script_.size()) return false;
        t = script_[next_].due;
        return true;
    }

    std::vector<Scheduled> script_;

private:
    bool dueAt(uint32_t now) const {
        return next_ < script_.size() && static_cast<int32_t>(script_[next_].due - now) <= 0;
    }
    int w_, h_;
    size_t next_ = 0;
};

}  // namespace

std::unique_ptr<Backend> makeHeadlessBackend(int width, int height, const std::string& scriptPath,
                                             uint32_t startTime, std::string& error) {
    auto backend = std::make_unique<HeadlessBackend>(width, height);
    if (scriptPath.empty()) return backend;
    std::ifstream in(scriptPath);
    if (!in) {
        error = "cannot read the script " + scriptPath;
        return nullptr;
    }
    std::string line;
    int lineNo = 0;
    std::vector<std::pair<long long, std::deque<InputEvent>>> timed;
    while (std::getline(in, line)) {
        ++lineNo;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::string body = line.substr(0, line.find('#'));
        if (body.find_first_not_of(" \t") == std::string::npos) continue;
        std::istringstream words(body);
        std::string at;
        long long ms = -1;
        std::deque<InputEvent> events;
        std::string command;
        if ((words >> at) && at == "at" && (words >> ms) && ms >= 0 && ms <= 0x7FFFFFFF) {
            std::getline(words, command);
            if (parseScriptCommand(command, events)) {
                timed.emplace_back(ms, std::move(events));
                continue;
            }
        }
        error = scriptPath + ":" + std::to_string(lineNo) + ": cannot read \"" + line + "\"";
        return nullptr;
    }
    std::stable_sort(timed.begin(), timed.end(), [](auto& a, auto& b) { return a.first < b.first; });
    for (auto& [ms, events] : timed)
        for (auto& e : events) backend->script_.push_back({startTime + static_cast<uint32_t>(ms), e});
    return backend;
}

}  // namespace platform
