/*
 * Decodes the primary picture of a HEIF file through libheif and serves its rows as premultiplied
 * 32-bit pixels. A set of callbacks lets libheif read and seek in the open descriptor, with the
 * position and size kept in a small struct beside it. Size has to come first, as it creates the
 * context and picture handle that Read decodes from. Read then keeps the whole decoded image in
 * memory, and Row converts one stretch of it at a time.
 */
#include "platform/freedesktop/pictures/HeifPicture.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <algorithm>
#include <cstring>
#include <libheif/heif.h>
#include <string>

#include "platform/freedesktop/pictures/Premultiply.h"
#include "platform/freedesktop/pictures/ReadAt.h"

namespace hinatamado::platform::freedesktop {
namespace {

// Decoded whole before its rows go on: the same bound as the window
// toolkit's readers, so that a small file cannot make a huge buffer.
constexpr int64_t kMaxDecodedBytes = int64_t{256} << 20;
// libheif bounds each side of every picture it makes, derived ones (grids,
// overlays) included, whose canvas the file declares apart from the primary
// picture's size: a few hundred bytes could otherwise ask for gigabytes.
// Sides of up to 8192 cover every phone's photo within the bound above.
constexpr int kMaxHeifSide = 8192;

// libheif reads the boxes it needs from the file as it goes.
struct FileReader {
    int fd;
    // Where libheif's next read begins; ReadAt takes explicit offsets, so the place is tracked
    // here.
    int64_t position = 0;
    // Set by Size before libheif reads anything, since Seek and WaitForSize measure against it.
    int64_t size = 0;
};

int64_t Position(void* reader) { return static_cast<FileReader*>(reader)->position; }

// Nonzero tells libheif the read failed. A short read counts as failure and leaves the position
// where it was.
int ReadBytes(void* into, size_t count, void* reader) {
    auto* file = static_cast<FileReader*>(reader);
    if (ReadAt(file->fd, static_cast<uint64_t>(file->position), into, count) != count) return 1;
    file->position += static_cast<int64_t>(count);
    return 0;
}

int Seek(int64_t position, void* reader) {
    auto* file = static_cast<FileReader*>(reader);
    // The end itself is a valid position, only beyond it is not.
    if (position < 0 || position > file->size) return 1;
    file->position = position;
    return 0;
}

// The file is already whole and is not waited for: a size is either within it or past its end.
heif_reader_grow_status WaitForSize(int64_t size, void* reader) {
    return size <= static_cast<FileReader*>(reader)->size ? heif_reader_grow_status_size_reached
                                                          : heif_reader_grow_status_size_beyond_eof;
}

const heif_reader kReader = {1, Position, ReadBytes, Seek, WaitForSize};

// Turns RGBA bytes into a pixel with alpha in the top byte: 10 20 30 FF (hex) becomes 0xFF102030.
uint32_t Premultiplied(const uint8_t* p, bool already) {
    const uint32_t pixel = uint32_t{p[3]} << 24 | uint32_t{p[0]} << 16 | uint32_t{p[1]} << 8 | p[2];
    return already ? pixel : Premultiply(pixel);
}

class HeifPicture final : public WholePicture {
public:
    explicit HeifPicture(int fd) : file_{fd} { heif_init(nullptr); }
    ~HeifPicture() override {
        // The image and handle go before the context they came from, and heif_deinit balances the
        // constructor's heif_init once nothing of libheif's is left.
        if (image_) heif_image_release(image_);
        if (handle_) heif_image_handle_release(handle_);
        if (context_) heif_context_free(context_);
        heif_deinit();
        if (file_.fd >= 0) close(file_.fd);
    }
    // A copy would release the same libheif objects and close the same descriptor twice.
    HeifPicture(const HeifPicture&) = delete;
    HeifPicture& operator=(const HeifPicture&) = delete;

    PictureSize Size() override {
        struct stat st {};
        if (fstat(file_.fd, &st) != 0) return error_ = std::strerror(errno), PictureSize{};
        file_.size = st.st_size;
        context_ = heif_context_alloc();
        if (!context_) return error_ = "not enough memory for the picture", PictureSize{};
        // The limit is exclusive.
        heif_context_set_maximum_image_size_limit(context_, kMaxHeifSide + 1);
        if (!Succeeded(heif_context_read_from_reader(context_, &kReader, &file_, nullptr)) ||
            !Succeeded(heif_context_get_primary_image_handle(context_, &handle_)))
            return {};
        size_ = {heif_image_handle_get_width(handle_), heif_image_handle_get_height(handle_)};
        return size_;
    }

    std::string Read() override {
        // Widened to 64 bits before multiplying. 8192 x 8192 pixels of 4 bytes are exactly 256 MiB
        // and still pass.
        if (int64_t{size_.width} * size_.height * 4 > kMaxDecodedBytes)
            return "the picture is too large for its reader (" + std::to_string(size_.width) + "x" +
                   std::to_string(size_.height) + " pixels)";
        if (!Succeeded(heif_decode_image(handle_, &image_, heif_colorspace_RGB, heif_chroma_interleaved_RGBA, nullptr)))
            return error_;
        pixels_ = heif_image_get_plane_readonly(image_, heif_channel_interleaved, &stride_);
        // Row trusts size_ and stride_ for its pointer arithmetic, so a decoded plane that
        // disagrees with the size announced earlier is refused.
        if (!pixels_ || heif_image_get_width(image_, heif_channel_interleaved) != size_.width ||
            heif_image_get_height(image_, heif_channel_interleaved) != size_.height || stride_ < size_.width * 4)
            return error_ = "the picture is broken";
        premultiplied_ = heif_image_handle_is_premultiplied_alpha(handle_) != 0;
        return {};
    }

    PictureSize Decoded() override { return pixels_ ? size_ : PictureSize{}; }

    void Row(int y, int left, uint32_t* pixels, int width) override {
        // Never more than the picture holds.
        const bool inside = pixels_ && y >= 0 && y < size_.height && left >= 0 && left < size_.width;
        // With 100 pixels a row, left 90 and width 16, 10 pixels are copied and the other 6 become
        // transparent.
        const int count = inside ? std::min(size_.width - left, width) : 0;
        std::fill(pixels + count, pixels + width, 0u);
        const uint8_t* p = pixels_ + static_cast<size_t>(y) * static_cast<size_t>(stride_) + static_cast<size_t>(left) * 4;
        for (int x = 0; x < count; ++x, p += 4) pixels[x] = Premultiplied(p, premultiplied_);
    }

    std::string Error() override { return error_.empty() ? "the picture is broken" : error_; }

private:
    bool Succeeded(heif_error result) {
        if (result.code == heif_error_Ok) return true;
        // The message is copied into error_, so it outlives libheif's own text; an empty one gets
        // the general wording.
        error_ = result.code == heif_error_Memory_allocation_error ? "not enough memory for the picture"
                 : result.message && *result.message                 ? result.message
                                                                     : "the picture is broken";
        return false;
    }

    FileReader file_;
    heif_context* context_ = nullptr;
    heif_image_handle* handle_ = nullptr;
    heif_image* image_ = nullptr;
    // Points into image_, which owns the memory, so it is valid only until that is released.
    const uint8_t* pixels_ = nullptr;
    int stride_ = 0;
    bool premultiplied_ = false;
    PictureSize size_;
    std::string error_;
};

}  // namespace

std::unique_ptr<WholePicture> OpenHeifPicture(int fd) { return std::make_unique<HeifPicture>(fd); }

}  // namespace hinatamado::platform::freedesktop
