/*
 * Decodes a still WebP picture from a file descriptor into one buffer of premultiplied 32-bit
 * pixels and hands it out by rows. Size must come first: it reads the header and stores the
 * dimensions that Read then uses for its limits, its buffer and its check of the whole file. Row
 * and Decoded serve what Read left in the buffer, and give blank pixels and an empty size while
 * there is nothing in it.
 */
#include "platform/freedesktop/pictures/WebpPicture.h"

#include <sys/stat.h>
#include <unistd.h>

#include <bit>
#include <cerrno>
#include <algorithm>
#include <cstring>
#include <vector>
#include <webp/decode.h>

namespace hinatamado::platform::freedesktop {
namespace {

// The header, with the extended format's canvas, sits in the first bytes.
constexpr size_t kHeaderBytes = 64;
// However a WebP is compressed, its file holds no more than its raw pixels
// and some metadata; a larger file is refused before it is read.
constexpr int64_t kMaxMetadataBytes = int64_t{16} << 20;
// The whole picture is decoded before its rows go on, so a small file must
// not make a huge buffer: the same bound as the window toolkit's readers.
constexpr int64_t kMaxDecodedBytes = int64_t{256} << 20;

std::string Reason(VP8StatusCode status) {
    switch (status) {
    case VP8_STATUS_OUT_OF_MEMORY:
        return "not enough memory for the picture";
    case VP8_STATUS_UNSUPPORTED_FEATURE:
        return "the WebP picture uses a feature its reader lacks";
    case VP8_STATUS_NOT_ENOUGH_DATA:
        return "the picture ends early";
    default:
        return "the WebP picture is broken";
    }
}

class WebpPicture final : public WholePicture {
public:
    explicit WebpPicture(int fd) : fd_(fd) {}
    ~WebpPicture() override {
        if (fd_ >= 0) close(fd_);
    }
    // A copy would close the same descriptor a second time.
    WebpPicture(const WebpPicture&) = delete;
    WebpPicture& operator=(const WebpPicture&) = delete;

    PictureSize Size() override {
        uint8_t head[kHeaderBytes];
        const size_t got = ReadAt(0, head, sizeof head);
        WebPBitstreamFeatures features {};
        // Only the bytes really read are passed on, so a file shorter than the header buffer is
        // judged by what it has.
        const VP8StatusCode status = WebPGetFeatures(head, got, &features);
        // The reason is kept for Error, since the empty size returned here cannot carry it.
        if (status != VP8_STATUS_OK) return error_ = Reason(status), PictureSize{};
        if (features.has_animation) return error_ = "an animated WebP cannot be used", PictureSize{};
        size_ = {features.width, features.height};
        return size_;
    }

    std::string Read() override {
        // Widening the first factor keeps the product from overflowing int. At 4 bytes a pixel,
        // 8192x8192 comes to exactly 256 MiB and still passes.
        if (int64_t{size_.width} * size_.height * 4 > kMaxDecodedBytes)
            return "the picture is too large for its reader (" + std::to_string(size_.width) + "x" +
                   std::to_string(size_.height) + " pixels)";
        struct stat st {};
        if (fstat(fd_, &st) != 0) return std::strerror(errno);
        if (st.st_size > int64_t{size_.width} * size_.height * 4 + kMaxMetadataBytes)
            return "the WebP file is larger than any picture of its size";
        std::vector<uint8_t> file(static_cast<size_t>(st.st_size));
        // A short count means a read error or a file that shrank after fstat.
        if (ReadAt(0, file.data(), file.size()) != file.size()) return "the picture ends early";

        WebPDecoderConfig config;
        if (!WebPInitDecoderConfig(&config)) return "the WebP reader does not match its library";
        if (VP8StatusCode status = WebPGetFeatures(file.data(), file.size(), &config.input); status != VP8_STATUS_OK)
            return Reason(status);
        // The decoder checks the pixels against the header read before.
        if (config.input.width != size_.width || config.input.height != size_.height)
            return "the WebP picture is broken";
        pixels_.resize(static_cast<size_t>(size_.width) * static_cast<size_t>(size_.height));
        // Either mode gives premultiplied pixels whose native 32-bit value is 0xAARRGGBB: on
        // little-endian, the bytes 56 34 12 ff read as 0xff123456.
        config.output.colorspace = std::endian::native == std::endian::little ? MODE_bgrA : MODE_Argb;
        // libwebp writes straight into pixels_, which stays the vector's own: WebPFreeDecBuffer
        // does not release external memory.
        config.output.is_external_memory = 1;
        config.output.u.RGBA.rgba = reinterpret_cast<uint8_t*>(pixels_.data());
        config.output.u.RGBA.stride = size_.width * 4;
        config.output.u.RGBA.size = pixels_.size() * 4;
        const VP8StatusCode status = WebPDecode(file.data(), file.size(), &config);
        WebPFreeDecBuffer(&config.output);
        if (status != VP8_STATUS_OK) {
            // A failed decode may have filled some rows; emptying the buffer makes Decoded and Row
            // treat the picture as absent.
            pixels_.clear();
            return Reason(status);
        }
        return {};
    }

    PictureSize Decoded() override { return pixels_.empty() ? PictureSize{} : size_; }

    void Row(int y, int left, uint32_t* pixels, int width) override {
        // Never more than the picture holds.
        const bool inside = !pixels_.empty() && y >= 0 && y < size_.height && left >= 0 && left < size_.width;
        // With a picture 10 wide, left 7 and width 5, three pixels are copied and the last two
        // become 0.
        const size_t count = inside ? static_cast<size_t>(std::min(size_.width - left, width)) : 0;
        std::fill(pixels + count, pixels + width, 0u);
        if (count == 0) return;
        std::memcpy(pixels, pixels_.data() + static_cast<size_t>(y) * static_cast<size_t>(size_.width) + left,
                    count * 4);
    }

    std::string Error() override { return error_.empty() ? "the WebP picture is broken" : error_; }

private:
    // Retries interrupted reads and continues partial ones; a count below the one asked for means
    // the end of the file or an error.
    size_t ReadAt(off_t offset, uint8_t* into, size_t count) {
        size_t done = 0;
        while (done < count) {
            const ssize_t got = pread(fd_, into + done, count - done, offset + static_cast<off_t>(done));
            if (got < 0 && errno == EINTR) continue;
            if (got <= 0) break;
            done += static_cast<size_t>(got);
        }
        return done;
    }

    int fd_;
    PictureSize size_;
    std::vector<uint32_t> pixels_;
    std::string error_;
};

}  // namespace

// The size test comes first so that neither comparison reads past the buffer. Bytes 4 to 7 hold
// the RIFF length, which varies by file, and are skipped.
bool IsWebpHeader(const unsigned char* head, size_t size) {
    return size >= 12 && std::memcmp(head, "RIFF", 4) == 0 && std::memcmp(head + 8, "WEBP", 4) == 0;
}

std::unique_ptr<WholePicture> OpenWebpPicture(int fd) { return std::make_unique<WebpPicture>(fd); }

}  // namespace hinatamado::platform::freedesktop
