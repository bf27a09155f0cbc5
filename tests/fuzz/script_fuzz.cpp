// Fuzz target for the headless display's input script: any text, read whole. What it reads must
// be what its lines read one by one, in time order; what it refuses names a line of the text.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "platform/display/headless/script.h"

namespace {

void fail(const char* what) {
    std::fprintf(stderr, "script_fuzz: %s\n", what);
    std::abort();
}

bool wellFormed(const platform::InputEvent& e) {
    using E = platform::InputEvent;
    switch (e.kind) {
        case E::Key: return e.vk > 0 && e.vk < 256;
        case E::Button: return e.button >= 0 && e.button <= 2;
        case E::MoveBy: case E::MoveTo: case E::FocusLost: return true;  // focusout
        case E::Snapshot: return !e.path.empty() && e.path.find_first_of(" \t") == std::string::npos;
        default: return false;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::vector<platform::ScriptInput> input;
    std::string error;
    if (!platform::parseScript(text, "s", input, error)) {
        // "s:LINE: cannot read ..." with LINE one of the text's lines.
        long line = 0;
        if (std::sscanf(error.c_str(), "s:%ld:", &line) != 1) fail("an error that names no line");
        size_t lines = 0;
        for (char c : text) lines += c == '\n';
        if (!text.empty() && text.back() != '\n') ++lines;
        if (line < 1 || static_cast<size_t>(line) > lines) fail("an error that names a line the text lacks");
        return 0;
    }
    for (size_t i = 0; i < input.size(); ++i) {
        if (input[i].ms > 0x7FFFFFFFu) fail("a time past the clock's range");
        if (i > 0 && input[i].ms < input[i - 1].ms) fail("input out of time order");
        if (!wellFormed(input[i].event)) fail("an event that no command makes");
    }
    // Line by line, then put in time order: the same events.
    std::istringstream lines(text);
    std::string line;
    std::vector<platform::ScriptInput> apart;
    while (std::getline(lines, line)) {
        std::vector<platform::ScriptInput> one;
        if (!platform::parseScript(line, "s", one, error)) fail("a line that reads in the whole but not alone");
        apart.insert(apart.end(), one.begin(), one.end());
    }
    std::stable_sort(apart.begin(), apart.end(), [](auto& a, auto& b) { return a.ms < b.ms; });
    if (apart.size() != input.size()) fail("the whole reads more or fewer events than its lines");
    for (size_t i = 0; i < input.size(); ++i) {
        const platform::InputEvent &a = apart[i].event, &b = input[i].event;
        if (apart[i].ms != input[i].ms || a.kind != b.kind || a.vk != b.vk || a.down != b.down || a.ch != b.ch ||
            a.x != b.x || a.y != b.y || a.button != b.button || a.path != b.path)
            fail("the whole reads other events than its lines");
    }
    return 0;
}
