#pragma once
// Pictures as phones and browsers save them, made byte by byte: an Exif
// Orientation spliced into a JPEG, PNG or WebP, and WebP itself.
#include <libheif/heif.h>
#include <webp/encode.h>

#include <QImage>
#include <QSize>
#include <cstring>
#include <string>

#include "tests/support/FileBytes.h"
#include "tests/support/HostilePictures.h"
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

// `picture` as a HEIC (HEVC) or AVIF (AV1) file through libheif's encoders.
inline std::string EncodedHeif(const QImage& picture, const std::string& extension) {
    // Counted, as the decoder counts its use; the last user's end unloads the codecs.
    heif_init(nullptr);
    std::string bytes;
    heif_context* context = heif_context_alloc();
    heif_encoder* encoder = nullptr;
    heif_image* image = nullptr;
    const QImage rgb = picture.convertToFormat(QImage::Format_RGB888);
    if (heif_context_get_encoder_for_format(context, extension == "avif" ? heif_compression_AV1 : heif_compression_HEVC,
                                            &encoder)
                .code == heif_error_Ok &&
        heif_image_create(rgb.width(), rgb.height(), heif_colorspace_RGB, heif_chroma_interleaved_RGB, &image).code ==
            heif_error_Ok &&
        heif_image_add_plane(image, heif_channel_interleaved, rgb.width(), rgb.height(), 8).code == heif_error_Ok) {
        int stride = 0;
        uint8_t* plane = heif_image_get_plane(image, heif_channel_interleaved, &stride);
        for (int y = 0; y < rgb.height(); ++y)
            std::memcpy(plane + static_cast<size_t>(y) * static_cast<size_t>(stride), rgb.constScanLine(y),
                        static_cast<size_t>(rgb.width()) * 3);
        heif_encoder_set_lossy_quality(encoder, 90);
        TemporaryFolder folder("hinatamado-photo");
        const std::string path = folder / ("plain." + extension);
        if (heif_context_encode_image(context, image, encoder, nullptr, nullptr).code == heif_error_Ok &&
            heif_context_write_to_file(context, path.c_str()).code == heif_error_Ok)
            bytes = ReadFileBytes(path);
    }
    if (image) heif_image_release(image);
    if (encoder) heif_encoder_release(encoder);
    heif_context_free(context);
    heif_deinit();
    return bytes;
}

// `picture` as a file of `extension`; WebP, HEIC and AVIF through their
// libraries, which Qt here cannot write. "" when it cannot be written.
inline std::string Encoded(const QImage& picture, const std::string& extension) {
    if (extension == "heic" || extension == "avif") return EncodedHeif(picture, extension);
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
