#pragma once
// libjpeg as the oracle of the program's own JPEG readers: photo-like
// pictures written in the codings cameras and programs use, and libjpeg's
// own reading of them.
#include <cstddef>
#include <cstdio>

#include <jpeglib.h>
#include <jerror.h>

#include <algorithm>
#include <csetjmp>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

namespace hinatamado::testing {

// As a photo: fine detail and grain in the light, broad changes of colour;
// RGB, row by row.
inline std::vector<uint8_t> PhotoLike(int width, int height) {
    std::vector<uint8_t> rgb(size_t(width) * size_t(height) * 3);
    uint32_t grain = 12345;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            grain = grain * 1103515245 + 12345;
            const double light = 128 + 50 * std::sin(x / 7.0 + y / 11.0) + 30 * std::cos(x / 3.1 - y / 5.3) +
                                 static_cast<int>((grain >> 16) % 17) - 8;
            const double red = 40 * std::sin(x / 97.0 + y / 131.0), blue = 40 * std::cos(x / 113.0 - y / 89.0);
            const double channel[3] = {light + red, light - (red + blue) / 2, light + blue};
            for (int c = 0; c < 3; ++c)
                rgb[(static_cast<size_t>(y) * width + x) * 3 + c] =
                    static_cast<uint8_t>(std::clamp(channel[c], 0.0, 255.0));
        }
    return rgb;
}

struct Coding {
    const char* name;
    bool grey;
    int h, v;     // the luma's sampling factors, the chroma's being 1
    int restart;  // units between restart markers, 0 for none
    bool progressive, optimized;
    // A scan script of its own instead of libjpeg's simple progression.
    const jpeg_scan_info* scans = nullptr;
    int scanCount = 0;
    int quality = 90;
};

// libjpeg reading `jpeg` from memory, its header read.
struct LibjpegReading {
    jpeg_decompress_struct info{};
    jpeg_error_mgr errors{};
    explicit LibjpegReading(const std::string& jpeg) {
        info.err = jpeg_std_error(&errors);
        jpeg_create_decompress(&info);
        jpeg_mem_src(&info, reinterpret_cast<const unsigned char*>(jpeg.data()), jpeg.size());
        jpeg_read_header(&info, TRUE);
    }
    ~LibjpegReading() { jpeg_destroy_decompress(&info); }
    LibjpegReading(const LibjpegReading&) = delete;
    LibjpegReading& operator=(const LibjpegReading&) = delete;
};

// `rgb` (width x height) as a JPEG in `coding`.
inline std::string Encode(const std::vector<uint8_t>& rgb, int width, int height, const Coding& coding) {
    jpeg_compress_struct info{};
    jpeg_error_mgr errors{};
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    unsigned char* out = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &out, &size);
    info.image_width = static_cast<JDIMENSION>(width);
    info.image_height = static_cast<JDIMENSION>(height);
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, coding.quality, TRUE);
    if (coding.grey) jpeg_set_colorspace(&info, JCS_GRAYSCALE);
    info.comp_info[0].h_samp_factor = coding.h;
    info.comp_info[0].v_samp_factor = coding.v;
    info.restart_interval = static_cast<unsigned>(coding.restart);
    info.optimize_coding = coding.optimized;
    if (coding.progressive) jpeg_simple_progression(&info);
    if (coding.scans) {
        info.scan_info = coding.scans;
        info.num_scans = coding.scanCount;
    }
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height) {
        auto* row = const_cast<JSAMPLE*>(rgb.data() + size_t{info.next_scanline} * size_t(width) * 3);
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    std::string jpeg(reinterpret_cast<const char*>(out), size);
    free(out);
    return jpeg;
}

// A picture as rows of pixels.
struct Picture {
    int width = 0, height = 0;
    std::vector<uint32_t> pixels;  // 0xFFRRGGBB
};

// libjpeg's own decoding of `jpeg` reduced to `eighths`/8, with its accurate
// integer DCT and its default upsampling.
inline Picture Libjpeg(const std::string& jpeg, int eighths) {
    testing::LibjpegReading reading(jpeg);
    jpeg_decompress_struct& info = reading.info;
    info.scale_num = static_cast<unsigned>(eighths);
    info.scale_denom = 8;
    info.dct_method = JDCT_ISLOW;
    info.out_color_space = JCS_EXT_BGRA;  // 0xAARRGGBB on a little-endian machine
    jpeg_start_decompress(&info);
    Picture picture{static_cast<int>(info.output_width), static_cast<int>(info.output_height), {}};
    picture.pixels.resize(size_t{info.output_width} * info.output_height);
    while (info.output_scanline < info.output_height) {
        JSAMPROW rows[] = {reinterpret_cast<JSAMPROW>(picture.pixels.data() + size_t{info.output_scanline} *
                                                                                  info.output_width)};
        jpeg_read_scanlines(&info, rows, 1);
    }
    jpeg_finish_decompress(&info);
    return picture;
}

struct DamageOracle {
    jpeg_error_mgr errors{};
    std::jmp_buf failed{};
    bool damaged = false;
};

[[noreturn]] inline void OracleFail(j_common_ptr info) {
    std::longjmp(reinterpret_cast<DamageOracle*>(info->client_data)->failed, 1);
}

inline void OracleWarn(j_common_ptr info, int level) {
    if (level >= 0) return;
    switch (info->err->msg_code) {
    case JWRN_HIT_MARKER:
    case JWRN_EXTRANEOUS_DATA:
    case JWRN_HUFF_BAD_CODE:
    case JWRN_MUST_RESYNC:
    case JWRN_NOT_SEQUENTIAL:
    case JWRN_BOGUS_PROGRESSION:
    case JWRN_ARITH_BAD_CODE: reinterpret_cast<DamageOracle*>(info->client_data)->damaged = true; break;
    default: break;
    }
}

// Whether libjpeg finds `jpeg` damaged, reading all of it: it fails on it,
// or warns of corrupt or missing data. Its word that the file ended
// (JWRN_JPEG_EOF) alone is no damage: it says so of a progressive file cut
// between two scans and of one without its end marker, both of which it
// shows. nullopt for a picture of more than `maxPixels`, not read.
inline std::optional<bool> LibjpegFindsDamaged(const uint8_t* jpeg, size_t size, uint64_t maxPixels) {
    DamageOracle oracle;
    jpeg_decompress_struct info{};
    info.err = jpeg_std_error(&oracle.errors);
    oracle.errors.error_exit = OracleFail;
    oracle.errors.emit_message = OracleWarn;
    info.client_data = &oracle;
    std::vector<uint8_t> row;
    jpeg_create_decompress(&info);
    if (setjmp(oracle.failed)) {
        jpeg_destroy_decompress(&info);
        return true;
    }
    jpeg_mem_src(&info, jpeg, static_cast<unsigned long>(size));
    jpeg_read_header(&info, TRUE);
    if (uint64_t{info.image_width} * info.image_height > maxPixels) {
        jpeg_destroy_decompress(&info);
        return std::nullopt;
    }
    jpeg_start_decompress(&info);
    row.resize(size_t{info.output_width} * static_cast<size_t>(info.output_components));
    while (info.output_scanline < info.output_height) {
        JSAMPROW rows[] = {row.data()};
        jpeg_read_scanlines(&info, rows, 1);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return oracle.damaged;
}

inline bool LibjpegFindsDamaged(const std::string& jpeg) {
    return *LibjpegFindsDamaged(reinterpret_cast<const uint8_t*>(jpeg.data()), jpeg.size(), UINT64_MAX);
}

}  // namespace hinatamado::testing
