#pragma once
#include <cstdint>
#include <string>

namespace hinatamado::platform {

// Message box styles and answers, with the system's own values.
inline constexpr uint32_t MB_OK = 0x0;
inline constexpr uint32_t MB_YESNO = 0x4;
inline constexpr uint32_t MB_ICONQUESTION = 0x20;
inline constexpr uint32_t MB_ICONEXCLAMATION = 0x30;
inline constexpr uint32_t MB_ICONINFORMATION = 0x40;
inline constexpr int IDOK = 1;
inline constexpr int IDYES = 6;
inline constexpr int IDNO = 7;

class Dialogs {
public:
    virtual ~Dialogs() = default;
    // Modal message box; returns the button pressed (IDOK, IDYES, IDNO).
    virtual int MessageBox(const std::string& text, const std::string& caption, uint32_t style) = 0;
};

}  // namespace hinatamado::platform
