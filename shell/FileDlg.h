#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/Dialogs.h"

namespace hinatamado {

inline constexpr int32_t OFN_ALLOWMULTISELECT = static_cast<int32_t>(platform::OFN_ALLOWMULTISELECT);

// The open-file and save-file dialogs and the folder browser behind one
// object. `lngHWnd` is the owner window's native handle (0 for none).
class FileDlg {
public:
    bool Cancel = false;
    // The chosen paths joined by "|", as callers of this object have always
    // read them; FileNames holds the same paths one by one, which is how a
    // name that itself holds "|" (a plain name on Linux) stays one file.
    std::string FileName;
    std::vector<std::string> FileNames;
    int32_t Flags = 0;
    std::string Filter;
    std::string Title;

    std::string ShowOpen(intptr_t lngHWnd, const std::string& strFilter, const std::string& strDefDir);
    std::string ShowDir(intptr_t lngHWnd, const std::string& strDefDir, int32_t Flag);
    std::string ShowSave(intptr_t lngHWnd, const std::string& strFilter, const std::string& strDefDir);
};

}  // namespace hinatamado
