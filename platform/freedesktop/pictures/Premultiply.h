#pragma once
#include <cstdint>

namespace hinatamado::platform::freedesktop {

// 0xAARRGGBB with its colours scaled by its alpha, rounded: the form every
// reader hands its pixels on in.
inline uint32_t Premultiply(uint32_t p) {
    const uint32_t a = p >> 24;
    if (a == 255) return p;
    auto scaled = [a](uint32_t c) {
        const uint32_t t = c * a + 128;
        return (t + (t >> 8)) >> 8;
    };
    return a << 24 | scaled((p >> 16) & 0xff) << 16 | scaled((p >> 8) & 0xff) << 8 | scaled(p & 0xff);
}

}  // namespace hinatamado::platform::freedesktop
