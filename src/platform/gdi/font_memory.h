// What fontconfig matched for each face asked for, remembered in the cache folder: loading
// fontconfig's configuration takes a dialog longer than all its painting. A memory holds while
// the configuration, fontconfig's caches and the font folders are as they were when it was
// written, and each font file as it was.
#pragma once

#include <string>

namespace platform {

struct FontMatch {
    std::string file;
    int index = 0;
    bool embolden = false;
    bool oblique = false;
};

// The match remembered for a face (folded to lower case), weight and slant; false when none holds.
bool recallFontMatch(const std::string& face, int weight, bool italic, FontMatch& m);
// Remembers a match that fontconfig made, for the next start.
void rememberFontMatch(const std::string& face, int weight, bool italic, const FontMatch& m);

}  // namespace platform
