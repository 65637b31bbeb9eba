#pragma once
// Numbers as picture files store them: most significant byte first, unless
// `little` (TIFF's "II" order, RIFF's chunk sizes).
#include <cstdint>

namespace hinatamado::platform {

inline uint16_t Read16(const uint8_t* p, bool little = false) {
    return little ? static_cast<uint16_t>(p[0] | p[1] << 8) : static_cast<uint16_t>(p[0] << 8 | p[1]);
}

inline uint32_t Read32(const uint8_t* p, bool little = false) {
    return little ? uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24
                  : uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | uint32_t{p[3]};
}

}  // namespace hinatamado::platform
