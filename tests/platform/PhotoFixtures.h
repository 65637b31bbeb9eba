#pragma once
// Pictures as phones and browsers save them, made byte by byte: an Exif
// Orientation spliced into a JPEG, PNG or WebP, and WebP itself.
#include <webp/encode.h>

#include <QImage>
#include <QSize>
#include <string>

#include "tests/support/FileBytes.h"
#include "tests/support/TemporaryFolder.h"

namespace hinatamado::testing {

inline std::string Big16(unsigned v) { return {char(v >> 8), char(v & 0xff)}; }
inline std::string Big32(uint32_t v) { return Big16(v >> 16) + Big16(v & 0xffff); }
inline std::string Little16(unsigned v) { return {char(v & 0xff), char(v >> 8)}; }
inline std::string Little32(uint32_t v) { return Little16(v & 0xffff) + Little16(v >> 16); }

// A TIFF block with one directory holding `tag` of type SHORT, in either
// byte order, as cameras write it.
inline std::string Tiff(unsigned value, bool little, unsigned tag = 0x0112) {
    auto u16 = little ? Little16 : Big16;
    auto u32 = little ? Little32 : Big32;
    return std::string(little ? "II" : "MM") + u16(42) + u32(8) + u16(2) +
           // an unrelated tag first: the orientation need not lead
           u16(0x010f) + u16(2) + u32(4) + "Cam" + std::string(1, '\0') +
           u16(tag) + u16(3) + u32(1) + u16(value) + u16(0) + u32(0);
}

inline uint32_t Crc32(const std::string& bytes) {
    uint32_t crc = 0xffffffffu;
    for (unsigned char c : bytes) {
        crc ^= c;
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// The Exif goes in after the JPEG's start marker (APP1), after the PNG's
// header chunk (eXIf), or into an extended WebP (EXIF chunk after the pixels).
// `size` is the picture's, which an extended WebP repeats.
inline std::string WithExif(const std::string& file, const std::string& extension, const std::string& tiff,
                            QSize size = {400, 300}) {
    if (extension == "jpg") {
        const std::string segment = "Exif" + std::string(2, '\0') + tiff;
        return file.substr(0, 2) + "\xff\xe1" + Big16(static_cast<unsigned>(segment.size() + 2)) + segment +
               file.substr(2);
    }
    if (extension == "png") {
        const std::string chunk = "eXIf" + tiff;
        return file.substr(0, 33) + Big32(static_cast<uint32_t>(tiff.size())) + chunk + Big32(Crc32(chunk)) +
               file.substr(33);
    }
    // VP8X: the Exif flag and the canvas, then the simple file's own chunk.
    const std::string extended = std::string(1, 0x08) + std::string(3, '\0') + Little32(static_cast<uint32_t>(size.width() - 1)).substr(0, 3) +
                                 Little32(static_cast<uint32_t>(size.height() - 1)).substr(0, 3);
    std::string padded = tiff;
    if (padded.size() % 2) padded += '\0';
    const std::string body = "WEBP" + std::string("VP8X") + Little32(10) + extended + file.substr(12) + "EXIF" +
                             Little32(static_cast<uint32_t>(tiff.size())) + padded;
    return "RIFF" + Little32(static_cast<uint32_t>(body.size())) + body;
}

// `picture` as a file of `extension`; WebP through libwebp, which Qt here
// cannot write. "" when it cannot be written.
inline std::string Encoded(const QImage& picture, const std::string& extension) {
    if (extension == "webp") {
        const QImage bgra = picture.convertToFormat(QImage::Format_ARGB32);
        uint8_t* output = nullptr;
        const size_t size = WebPEncodeLosslessBGRA(bgra.constBits(), bgra.width(), bgra.height(),
                                                   static_cast<int>(bgra.bytesPerLine()), &output);
        std::string bytes(reinterpret_cast<const char*>(output), size);
        WebPFree(output);
        return bytes;
    }
    TemporaryFolder folder("hinatamado-photo");
    const std::string path = folder / ("plain." + extension);
    if (!picture.save(QString::fromStdString(path), nullptr, 95)) return {};
    return ReadFileBytes(path);
}

}  // namespace hinatamado::testing
