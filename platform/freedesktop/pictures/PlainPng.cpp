#include "platform/freedesktop/pictures/PlainPng.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/ByteOrder.h"
#include "platform/PictureLimits.h"

namespace hinatamado::platform::freedesktop {
namespace {

constexpr size_t kBufferBytes = 64 * 1024;
constexpr uint32_t kMaxChunk = 0x7fffffff;
// Chunks before the picture data that are skipped; more than this, or a
// longer one, and libpng decides.
constexpr int kMaxSkippedChunks = 64;
constexpr uint32_t kMaxSkippedChunk = 16 * 1024 * 1024;

bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

#if defined(__SSE2__)
// Four bytes read for a pixel of three: the fourth lane is never used.
__m128i LoadPixel(const uint8_t* p) {
    uint32_t v;
    std::memcpy(&v, p, 4);
    return _mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int>(v)), _mm_setzero_si128());
}

// Four bytes written for a pixel of three: the next pixel's write mends the
// fourth.
void StorePixel(uint8_t* p, __m128i lanes) {
    const uint32_t v = static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(lanes, lanes)));
    std::memcpy(p, &v, 4);
}

__m128i Abs16(__m128i x) { return _mm_max_epi16(x, _mm_sub_epi16(_mm_setzero_si128(), x)); }

// Paeth a whole pixel at a time, its channels side by side in 16-bit lanes:
// the byte loop's dependency on the pixel to the left stays, its branches go.
template <int kBpp>
void PaethPixels(const uint8_t* in, uint8_t* out, const uint8_t* above, size_t bytes) {
    __m128i a = _mm_setzero_si128(), c = a;
    const __m128i bytesOnly = _mm_set1_epi16(0xff);
    for (size_t i = 0; i < bytes; i += kBpp) {
        const __m128i b = LoadPixel(above + i), raw = LoadPixel(in + i);
        const __m128i pa = Abs16(_mm_sub_epi16(b, c)), pb = Abs16(_mm_sub_epi16(a, c));
        const __m128i pc = Abs16(_mm_add_epi16(_mm_sub_epi16(b, c), _mm_sub_epi16(a, c)));
        const __m128i least = _mm_min_epi16(pa, _mm_min_epi16(pb, pc));
        const __m128i takeA = _mm_cmpeq_epi16(pa, least);
        const __m128i takeB = _mm_andnot_si128(takeA, _mm_cmpeq_epi16(pb, least));
        const __m128i predicted = _mm_or_si128(
            _mm_or_si128(_mm_and_si128(takeA, a), _mm_and_si128(takeB, b)),
            _mm_andnot_si128(_mm_or_si128(takeA, takeB), c));
        a = _mm_and_si128(_mm_add_epi16(raw, predicted), bytesOnly);
        StorePixel(out + i, a);
        c = b;
    }
}

template <int kBpp>
void AveragePixels(const uint8_t* in, uint8_t* out, const uint8_t* above, size_t bytes) {
    __m128i a = _mm_setzero_si128();
    const __m128i bytesOnly = _mm_set1_epi16(0xff);
    for (size_t i = 0; i < bytes; i += kBpp) {
        const __m128i mean = _mm_srli_epi16(_mm_add_epi16(a, LoadPixel(above + i)), 1);
        a = _mm_and_si128(_mm_add_epi16(LoadPixel(in + i), mean), bytesOnly);
        StorePixel(out + i, a);
    }
}

#endif

int PaethOf(int a, int b, int c) {
    const int pa = std::abs(b - c), pb = std::abs(a - c), pc = std::abs(a + b - 2 * c);
    return pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
}

}  // namespace

bool Unfilter(uint8_t filter, const uint8_t* in, uint8_t* out, const uint8_t* above, size_t bytes, int bpp) {
    const size_t step = static_cast<size_t>(bpp);
    switch (filter) {
    case 0:
        std::memcpy(out, in, bytes);
        return true;
    case 1:
        std::memcpy(out, in, std::min(step, bytes));
        for (size_t i = step; i < bytes; ++i) out[i] = static_cast<uint8_t>(in[i] + out[i - step]);
        return true;
    case 2:
        for (size_t i = 0; i < bytes; ++i) out[i] = static_cast<uint8_t>(in[i] + above[i]);
        return true;
    case 3:
#if defined(__SSE2__)
        if (bpp == 3) return AveragePixels<3>(in, out, above, bytes), true;
        if (bpp == 4) return AveragePixels<4>(in, out, above, bytes), true;
#endif
        for (size_t i = 0; i < bytes; ++i)
            out[i] = static_cast<uint8_t>(in[i] + ((i >= step ? out[i - step] : 0) + above[i]) / 2);
        return true;
    case 4:
#if defined(__SSE2__)
        if (bpp == 3) return PaethPixels<3>(in, out, above, bytes), true;
        if (bpp == 4) return PaethPixels<4>(in, out, above, bytes), true;
#endif
        for (size_t i = 0; i < bytes; ++i)
            out[i] = static_cast<uint8_t>(
                in[i] + (i >= step ? PaethOf(out[i - step], above[i], above[i - step]) : above[i]));
        return true;
    default:
        return false;
    }
}

PlainPng::PlainPng(int fd) : fd_(fd), buffer_(kBufferBytes) {}

PlainPng::~PlainPng() {
    if (zlibReady_) inflateEnd(&zlib_);
}

// At least `wanted` (at most the buffer's size) unread bytes in the buffer,
// unless the file ends first.
bool PlainPng::Fill(size_t wanted) {
    while (end_ - start_ < wanted && !endOfFile_) {
        if (start_ > 0) {
            std::memmove(buffer_.data(), buffer_.data() + start_, end_ - start_);
            end_ -= start_;
            start_ = 0;
        }
        const ssize_t got = pread(fd_, buffer_.data() + end_, buffer_.size() - end_, position_);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) {
            endOfFile_ = true;
            break;
        }
        end_ += static_cast<size_t>(got);
        position_ += got;
    }
    return end_ - start_ >= wanted;
}

bool PlainPng::ReadChunkHead(uint32_t& length, char type[4]) {
    if (!Fill(8)) return false;
    length = Read32(&buffer_[start_]);
    std::memcpy(type, &buffer_[start_ + 4], 4);
    crc_ = crc32(0, &buffer_[start_ + 4], 4);
    start_ += 8;
    return length <= kMaxChunk && std::all_of(type, type + 4, IsLetter);
}

bool PlainPng::CheckCrc() {
    if (!Fill(4)) return false;
    const bool right = Read32(&buffer_[start_]) == crc_;
    start_ += 4;
    return right;
}

bool PlainPng::Open() {
    start_ = end_ = 0;
    position_ = 8;  // after the signature, which the caller has seen
    uint32_t length = 0;
    char type[4];
    if (!ReadChunkHead(length, type) || std::memcmp(type, "IHDR", 4) != 0 || length != 13 || !Fill(13 + 4)) return false;
    const uint8_t* h = &buffer_[start_];
    const uint32_t width = Read32(h), height = Read32(h + 4);
    const int depth = h[8], colour = h[9];
    const bool plain = h[10] == 0 && h[11] == 0 && h[12] == 0;  // deflate, adaptive filtering, not interlaced
    crc_ = crc32(crc_, h, 13);
    start_ += 13;
    if (!CheckCrc() || !plain || depth != 8 || width == 0 || height == 0 || width > uint32_t{kMaxPictureSide} ||
        height > uint32_t{kMaxPictureSide})
        return false;
    switch (colour) {
    case 0: channels_ = 1; break;
    case 4: channels_ = 2; break;
    case 2: channels_ = 3; break;
    case 6: channels_ = 4; break;
    default: return false;
    }
    width_ = static_cast<int>(width);
    height_ = static_cast<int>(height);
    // Up to the picture data only ancillary chunks other than transparency
    // are skipped, each with its checksum right.
    for (int skipped = 0;; ++skipped) {
        if (!ReadChunkHead(length, type)) return false;
        if (std::memcmp(type, "IDAT", 4) == 0) break;
        if (skipped >= kMaxSkippedChunks || length > kMaxSkippedChunk || !(type[0] & 0x20) ||
            std::memcmp(type, "tRNS", 4) == 0)
            return false;
        for (uint32_t left = length; left > 0;) {
            if (!Fill(1)) return false;
            const size_t n = std::min<size_t>(left, end_ - start_);
            crc_ = crc32(crc_, &buffer_[start_], static_cast<uInt>(n));
            start_ += n;
            left -= static_cast<uint32_t>(n);
        }
        if (!CheckCrc()) return false;
    }
    chunkLeft_ = length;
    if (inflateInit(&zlib_) != Z_OK) return false;
    zlibReady_ = true;
    return true;
}

// More compressed input for inflate, from this picture data chunk or the
// next; "" or why not.
std::string PlainPng::Feed() {
    while (chunkLeft_ == 0) {
        if (!CheckCrc()) return "the PNG picture data is damaged (wrong checksum)";
        uint32_t length = 0;
        char type[4];
        if (!ReadChunkHead(length, type) || std::memcmp(type, "IDAT", 4) != 0) return "the PNG picture data ends early";
        chunkLeft_ = length;
    }
    if (!Fill(1)) return "the PNG file ends early";
    const size_t n = std::min<size_t>(chunkLeft_, end_ - start_);
    crc_ = crc32(crc_, &buffer_[start_], static_cast<uInt>(n));
    zlib_.next_in = &buffer_[start_];
    zlib_.avail_in = static_cast<uInt>(n);
    start_ += n;
    chunkLeft_ -= static_cast<uint32_t>(n);
    return {};
}

// Inflates until `out` is full or the stream ends; "" or why not.
std::string PlainPng::Inflate(uint8_t* out, size_t size) {
    zlib_.next_out = out;
    zlib_.avail_out = static_cast<uInt>(size);
    while (zlib_.avail_out > 0 && !ended_) {
        if (zlib_.avail_in == 0)
            if (std::string error = Feed(); !error.empty()) return error;
        const int status = inflate(&zlib_, Z_NO_FLUSH);
        if (status == Z_STREAM_END)
            ended_ = true;
        else if (status != Z_OK && status != Z_BUF_ERROR)
            return std::string("the PNG picture data is damaged (") + (zlib_.msg ? zlib_.msg : "zlib") + ")";
    }
    return {};
}

std::string PlainPng::NextRow(uint8_t* row) {
    if (std::string error = Inflate(row, rowBytes() + 1); !error.empty()) return error;
    return zlib_.avail_out > 0 ? "the PNG picture data ends early" : std::string();
}

std::string PlainPng::Finish() {
    // Data beyond the last row is of no use to the picture and left as
    // libpng leaves it (it only warns): encoders that write too much exist,
    // and such a picture was always shown. The chunk the last row came from
    // is checked whole; what follows it is not read.
    while (chunkLeft_ > 0) {
        if (!Fill(1)) return "the PNG file ends early";
        const size_t n = std::min<size_t>(chunkLeft_, end_ - start_);
        crc_ = crc32(crc_, &buffer_[start_], static_cast<uInt>(n));
        start_ += n;
        chunkLeft_ -= static_cast<uint32_t>(n);
    }
    return CheckCrc() ? std::string() : "the PNG picture data is damaged (wrong checksum)";
}

}  // namespace hinatamado::platform::freedesktop
