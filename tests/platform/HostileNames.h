#pragma once
#include <string>
#include <vector>

namespace hinatamado::testing {

// Quotes, blanks, a command substitution, a command separator, a line break
// and Japanese: a folder name that runs something if any step hands it to a
// shell, and splits if any step cuts at blanks.
inline std::string DangerousName(const std::string& witness) {
    return "it's \"a\" $(touch " + witness + "); echo x `touch " + witness + "`\nline 写真";
}

// File names that break a step which quotes, escapes, splits or parses a
// name on its way to the desktop, each as its own picture.
inline std::vector<std::string> HostileNames() {
    return {"it's.png", "back\\slash.png", "$(touch executed).png", "semi;colon.png",
            "new\nline.png", "-leading.png", "夏の窓.png"};
}

}  // namespace hinatamado::testing
