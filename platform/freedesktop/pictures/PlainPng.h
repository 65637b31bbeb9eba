#pragma once
// The common PNG read without libpng: not interlaced, eight bits a sample,
// grey, grey and alpha, RGB or RGBA, with no transparency chunk. Whatever
// else a file holds before its picture data is left to libpng.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include <zlib.h>

namespace hinatamado::platform::freedesktop {

class PlainPng {
public:
    // Reads `fd` (not taken over) by position, the file's own offset untouched.
    explicit PlainPng(int fd);
    ~PlainPng();
    PlainPng(const PlainPng&) = delete;
    PlainPng& operator=(const PlainPng&) = delete;

    // Reads the chunks before the picture data. False when this reader does
    // not take the file (any other kind, or anything out of the ordinary
    // before the data, including a damaged header): libpng reads it then.
    bool Open();
    int width() const { return width_; }
    int height() const { return height_; }
    int channels() const { return channels_; }
    size_t rowBytes() const { return static_cast<size_t>(width_) * static_cast<size_t>(channels_); }

    // Inflates the next row, its filter byte first, into `row` (1 + rowBytes()
    // bytes); "" or why not.
    std::string NextRow(uint8_t* row);
    // After the last row: the compressed data must end exactly there, with
    // its checksums right; "" or why not.
    std::string Finish();

private:
    bool Fill(size_t wanted);
    bool ReadChunkHead(uint32_t& length, char type[4]);
    bool CheckCrc();
    std::string Feed();
    std::string Inflate(uint8_t* out, size_t size);

    int fd_;
    std::vector<uint8_t> buffer_;
    size_t start_ = 0, end_ = 0;  // what of the buffer is unread
    int64_t position_ = 0;        // where the buffer's end is in the file
    bool endOfFile_ = false;
    int width_ = 0, height_ = 0, channels_ = 0;
    z_stream zlib_{};
    bool zlibReady_ = false, ended_ = false;
    uint32_t chunkLeft_ = 0;  // of the current picture data chunk
    uLong crc_ = 0;           // of the current chunk so far
};

// Undoes `filter` (0 to 4) of the row `in` of `bytes` bytes into `out`,
// against the row above, already unfiltered (zeros above the first row);
// `bpp` bytes a pixel, 1 to 4. All three are read or written up to
// kUnfilterSlack bytes past `bytes`. False for a filter that does not exist.
constexpr size_t kUnfilterSlack = 4;
bool Unfilter(uint8_t filter, const uint8_t* in, uint8_t* out, const uint8_t* above, size_t bytes, int bpp);

}  // namespace hinatamado::platform::freedesktop
