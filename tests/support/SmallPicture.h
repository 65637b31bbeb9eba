#pragma once
// The smallest real picture, for tests whose desktop keeps only the name:
// the program decodes a picture before it hands the name on. Made byte by
// byte, so that it needs no picture library.
#include <cstdint>
#include <string>
#include <vector>

namespace hinatamado::testing {

// A 1x1 grey PNG: its one row in a stored (uncompressed) zlib block.
inline std::string SmallPng() {
    auto crc = [](const std::string& bytes) {
        uint32_t c = 0xffffffffu;
        for (unsigned char b : bytes) {
            c ^= b;
            for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xedb88320u & (0u - (c & 1u)));
        }
        return ~c;
    };
    auto big = [](uint32_t v) { return std::string{char(v >> 24), char(v >> 16), char(v >> 8), char(v)}; };
    auto chunk = [&](const std::string& type, const std::string& data) {
        return big(static_cast<uint32_t>(data.size())) + type + data + big(crc(type + data));
    };
    const std::string row("\x00\x80", 2);  // filter none, one grey sample
    uint32_t a = 1, b = 0;
    for (unsigned char c : row) b += a += c;
    const uint32_t adler = b << 16 | a;
    const std::string zlib = std::string("\x78\x01\x01\x02\x00\xfd\xff", 7) + row + big(adler);
    return std::string("\x89PNG\r\n\x1a\n", 8) + chunk("IHDR", big(1) + big(1) + std::string("\x08\x00\x00\x00\x00", 5)) +
           chunk("IDAT", zlib) + chunk("IEND", "");
}

// Files named as pictures that do not decode whole, which a desktop handed
// their name would show half grey or not at all.
struct DamagedPicture {
    const char* what;
    const char* name;
    std::string bytes;
};
inline std::vector<DamagedPicture> DamagedPictures() {
    const std::string good = SmallPng();
    const size_t data = good.find("IDAT") + 4;
    std::string wrongChecksum = good;
    wrongChecksum[good.find("IEND") - 8] ^= 1;  // the picture data's checksum
    std::string random;
    for (uint32_t seed = 7; random.size() < 512;) random += static_cast<char>((seed = seed * 1103515245 + 12345) >> 16);
    return {
        {"a PNG cut inside its data", "cut.png", good.substr(0, data + 6)},
        {"a PNG whose data's checksum is wrong", "checksum.png", wrongChecksum},
        {"random bytes named as a JPEG", "random.jpg", random},
        {"a JPEG start and random bytes", "garbage.jpg", std::string("\xff\xd8\xff", 3) + random},
    };
}

}  // namespace hinatamado::testing
