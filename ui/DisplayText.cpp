#include "ui/DisplayText.h"

#include <cstdint>

namespace hinatamado {
namespace {

// Length of the valid UTF-8 sequence at the start of `text`, 0 when none:
// no overlong forms, no surrogates, nothing above U+10FFFF.
size_t Utf8SequenceLength(std::string_view text) {
    const auto byte = [&](size_t i) { return static_cast<uint8_t>(text[i]); };
    const uint8_t lead = byte(0);
    if (lead < 0x80) return 1;
    size_t length = 0;
    uint8_t low = 0x80, high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0) low = 0xA0;
        if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;
    } else {
        return 0;
    }
    if (text.size() < length) return 0;
    if (byte(1) < low || byte(1) > high) return 0;
    for (size_t i = 2; i < length; ++i)
        if (byte(i) < 0x80 || byte(i) > 0xBF) return 0;
    return length;
}

}  // namespace

std::string DisplayText(std::string_view bytes) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string shown;
    shown.reserve(bytes.size());
    while (!bytes.empty()) {
        // Valid text is taken a run at a time: an album of thousands of
        // names is shown at once.
        size_t run = 0;
        while (run < bytes.size())
            if (size_t length = Utf8SequenceLength(bytes.substr(run))) run += length;
            else break;
        if (run > 0) {
            shown.append(bytes.substr(0, run));
            bytes.remove_prefix(run);
            continue;
        }
        const auto value = static_cast<uint8_t>(bytes.front());
        shown += "\\x";
        shown += kHex[value >> 4];
        shown += kHex[value & 0xF];
        bytes.remove_prefix(1);
    }
    return shown;
}

}  // namespace hinatamado
