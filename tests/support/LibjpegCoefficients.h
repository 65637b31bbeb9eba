#pragma once
// libjpeg's own reading of a JPEG's coefficients, as the program's own
// decoders hold them.
#include <cstddef>
#include <cstdio>

#include <jpeglib.h>

#include <string>

#include "platform/freedesktop/pictures/JpegCoefficients.h"

namespace hinatamado::testing {

// libjpeg reading `jpeg`, its header read.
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

// Every block libjpeg holds for each component (the picture's and those that
// pad whole MCUs), after all scans; its quantisers in natural order.
inline platform::freedesktop::JpegCoefficients LibjpegCoefficients(const std::string& jpeg) {
    LibjpegReading reading(jpeg);
    jpeg_decompress_struct& info = reading.info;
    jvirt_barray_ptr* arrays = jpeg_read_coefficients(&info);
    platform::freedesktop::JpegCoefficients picture;
    picture.width = static_cast<int>(info.image_width);
    picture.height = static_cast<int>(info.image_height);
    picture.maxH = info.max_h_samp_factor;
    picture.maxV = info.max_v_samp_factor;
    for (int c = 0; c < info.num_components; ++c) {
        const jpeg_component_info& from = info.comp_info[c];
        platform::freedesktop::JpegComponent component;
        component.h = from.h_samp_factor;
        component.v = from.v_samp_factor;
        component.blocksWide = static_cast<int>(from.width_in_blocks);
        component.blocksHigh = static_cast<int>(from.height_in_blocks);
        // libjpeg rounds its arrays up to whole MCUs of the component.
        const auto roundUp = [](int n, int m) { return (n + m - 1) / m * m; };
        component.stride = roundUp(component.blocksWide, component.h);
        component.rows = roundUp(component.blocksHigh, component.v);
        for (int k = 0; k < 64; ++k) component.quant[static_cast<size_t>(k)] = from.quant_table->quantval[k];
        component.coefficients.assign(static_cast<size_t>(component.stride) * component.rows * 64, 0);
        for (int y = 0; y < component.rows; ++y) {
            JBLOCKARRAY row = (*info.mem->access_virt_barray)(reinterpret_cast<j_common_ptr>(&info), arrays[c],
                                                              static_cast<JDIMENSION>(y), 1, FALSE);
            for (int x = 0; x < component.stride; ++x)
                for (int k = 0; k < 64; ++k) component.Block(x, y)[k] = row[0][x][k];
        }
        picture.components.push_back(std::move(component));
    }
    jpeg_finish_decompress(&info);
    return picture;
}

}  // namespace hinatamado::testing
