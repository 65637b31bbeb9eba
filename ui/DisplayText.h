#pragma once
#include <string>
#include <string_view>

namespace hinatamado {

// What a view shows for bytes read from the settings file or a file name:
// valid UTF-8 as it is, every byte that is not part of a valid UTF-8
// sequence as "\xNN", so a name in another encoding stays visible and
// distinct. Shown text is never written back; the bytes are.
std::string DisplayText(std::string_view bytes);

}  // namespace hinatamado
