#pragma once
// Small picture files made to mislead a decoder, and the few pieces of the
// formats needed to write them. Shared by the decoder's tests and the
// end-to-end probe.
#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageWriter>
#include <cstdint>
#include <string>
#include <vector>

namespace hinatamado::testing {

inline uint32_t Crc32(const std::string& bytes) {
    uint32_t crc = 0xffffffffu;
    for (unsigned char c : bytes) {
        crc ^= c;
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

inline std::string BigEndian(uint32_t v) { return {char(v >> 24), char(v >> 16), char(v >> 8), char(v)}; }

inline std::string LittleEndian(uint32_t v, int bytes) {
    std::string out;
    for (int i = 0; i < bytes; ++i) out += char(v >> (8 * i));
    return out;
}

// One PNG chunk: length, type, data, checksum.
inline std::string PngChunk(const std::string& type, const std::string& data) {
    return BigEndian(static_cast<uint32_t>(data.size())) + type + data + BigEndian(Crc32(type + data));
}

// A zlib stream of `bytes` (Qt's compression, without its length prefix).
inline std::string Deflated(const std::string& bytes) {
    QByteArray packed = qCompress(QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())), 9);
    return std::string(packed.constData() + 4, static_cast<size_t>(packed.size() - 4));
}

// A GIF whose logical screen (65282x255) is more than ten times wider than
// its one 186x255 frame: Qt's reader announces the frame's size and decodes
// the screen's.
inline std::string GifWiderThanAnnounced() {
    return std::string("GIF89a\x02\xff\xff\x00\x00\x00\x00"               // screen 65282x255, no colour table
                       "\x2c\x00\x00\x00\x00\xba\x00\xff\x00\x00"         // frame at 0,0, 186x255
                       "\x02\x02\x44\x01\x00\x3b",                        // a few LZW bits, end
                       29);
}

// A 24-bit BMP of `width` x `height` stored top row first (a negative height
// in its header): red above, blue below.
inline std::string TopDownBmp(int width, int height) {
    const int stride = (width * 3 + 3) / 4 * 4;
    std::string pixels;
    for (int y = 0; y < height; ++y) {
        std::string row;
        const std::string pixel = y < height / 2 ? std::string("\x00\x00\xff", 3) : std::string("\xff\x00\x00", 3);
        for (int x = 0; x < width; ++x) row += pixel;
        row.resize(static_cast<size_t>(stride), '\0');
        pixels += row;
    }
    std::string info = LittleEndian(40, 4) + LittleEndian(static_cast<uint32_t>(width), 4) +
                       LittleEndian(static_cast<uint32_t>(-height), 4) + LittleEndian(1, 2) + LittleEndian(24, 2) +
                       LittleEndian(0, 4) + LittleEndian(static_cast<uint32_t>(pixels.size()), 4) +
                       LittleEndian(2835, 4) + LittleEndian(2835, 4) + LittleEndian(0, 4) + LittleEndian(0, 4);
    return "BM" + LittleEndian(static_cast<uint32_t>(14 + info.size() + pixels.size()), 4) + LittleEndian(0, 4) +
           LittleEndian(14 + 40, 4) + info + pixels;
}

// An 8x8 grey PNG (interlaced or not) carrying `chunks` zTXt chunks of a few
// kilobytes, each inflating to nearly 8 MB of text.
inline std::string PngWithInflatingText(int chunks, bool interlaced) {
    const int side = 8;
    std::string ihdr = BigEndian(side) + BigEndian(side) + std::string("\x08\x00\x00\x00", 4) + char(interlaced);
    const std::string text = Deflated(std::string(8000000, 'a'));
    std::string png = std::string("\x89PNG\r\n\x1a\n", 8) + PngChunk("IHDR", ihdr);
    for (int i = 0; i < chunks; ++i) png += PngChunk("zTXt", "Comment" + std::to_string(i) + '\0' + '\0' + text);
    std::string raw;
    if (interlaced) {
        // The seven passes of Adam7, each row a filter byte and its pixels.
        const int passes[7][4] = {{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4},
                                  {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}};
        for (const auto& p : passes) {
            const int columns = (side - p[0] + p[2] - 1) / p[2], rows = (side - p[1] + p[3] - 1) / p[3];
            for (int r = 0; r < rows; ++r) raw += '\0' + std::string(static_cast<size_t>(columns), '\x80');
        }
    } else {
        for (int r = 0; r < side; ++r) raw += '\0' + std::string(side, '\x80');
    }
    return png + PngChunk("IDAT", Deflated(raw)) + PngChunk("IEND", "");
}

// A progressive grey JPEG of `width` x `height` whose first spectral scan is
// repeated until it has `scans` scans in all; libjpeg decodes every repeat,
// each a pass over the whole picture, from a few bytes of the file.
inline std::string ProgressiveJpegWithScans(int width, int height, int scans) {
    QImage picture(width, height, QImage::Format_Grayscale8);
    picture.fill(128);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setProgressiveScanWrite(true);
    if (!writer.write(picture)) return {};
    const std::string jpeg(bytes.constData(), static_cast<size_t>(bytes.size()));
    // Where each scan (its SOS segment and entropy-coded data) begins and ends.
    struct Scan {
        size_t begin, end;
    };
    std::vector<Scan> found;
    size_t at = 2;
    while (at + 4 <= jpeg.size() && jpeg[at] == '\xff') {
        const unsigned char marker = static_cast<unsigned char>(jpeg[at + 1]);
        if (marker == 0xd9) break;
        const size_t length = static_cast<unsigned char>(jpeg[at + 2]) << 8 | static_cast<unsigned char>(jpeg[at + 3]);
        size_t next = at + 2 + length;
        if (marker == 0xda) {
            while (next + 1 < jpeg.size()) {
                const unsigned char after = static_cast<unsigned char>(jpeg[next + 1]);
                if (jpeg[next] == '\xff' && after != 0 && (after < 0xd0 || after > 0xd7)) break;
                ++next;
            }
            found.push_back({at, next});
        }
        at = next;
    }
    if (found.size() < 2 || scans < static_cast<int>(found.size())) return jpeg;
    const Scan& spectral = found[1];
    std::string out = jpeg.substr(0, spectral.end);
    const std::string copy = jpeg.substr(spectral.begin, spectral.end - spectral.begin);
    for (int i = static_cast<int>(found.size()); i < scans; ++i) out += copy;
    return out + jpeg.substr(spectral.end);
}

}  // namespace hinatamado::testing
