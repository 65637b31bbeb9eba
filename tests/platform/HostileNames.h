#pragma once
#include <string>

namespace hinatamado::testing {

// Quotes, blanks, a command substitution, a command separator, a line break
// and Japanese: a folder name that runs something if any step hands it to a
// shell, and splits if any step cuts at blanks.
inline std::string DangerousName(const std::string& witness) {
    return "it's \"a\" $(touch " + witness + "); echo x `touch " + witness + "`\nline 写真";
}

}  // namespace hinatamado::testing
