// The headless display's input script, one command a line:
//   at MS key [alt+|shift+|ctrl+]NAME | move DX DY | moveto X Y
//   at MS click|press|release left|right|middle | type TEXT | snapshot FILE.png
// MS counts milliseconds of the program's clock from its start; '#' starts a comment. "press"
// and "release" are the two halves of a click, so that a script can drag.
// parseScriptCommand (backend.h) reads one command without its "at MS".
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/display/backend.h"

namespace platform {

struct ScriptInput {
    uint32_t ms;  // from the start, at most 0x7FFFFFFF
    InputEvent event;
};

// Reads a whole script into its input in time order; the lines of one time keep their order.
// False, with error naming `name` and the line, its unprintable bytes escaped, at the first line
// that does not parse.
bool parseScript(const std::string& text, const std::string& name, std::vector<ScriptInput>& out,
                 std::string& error);
// The same for the script file at path; false, with error in one line, also when it is no file
// that can be read, a folder say.
bool readScript(const std::string& path, std::vector<ScriptInput>& out, std::string& error);

}  // namespace platform
