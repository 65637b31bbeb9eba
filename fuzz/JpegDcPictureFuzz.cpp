// Any bytes as a JPEG to reduce by eight from its DC terms. Nothing may
// fault; a reduced picture is the claimed sides divided by eight, rounded up,
// and is left alone when a larger size is wanted; a failure is one of the
// two kinds a broken JPEG gives, and neither outcome but a reduced picture
// holds any pixels.
#include <cstdint>
#include <cstdlib>

#include "platform/JpegDcPicture.h"

using hinatamado::FailureKind;
using hinatamado::platform::DecodeJpegDc;
using hinatamado::platform::JpegDcPicture;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const JpegDcPicture picture = DecodeJpegDc(data, size, 1, 1);
    switch (picture.outcome) {
    case JpegDcPicture::Outcome::Reduced:
        if (picture.storedWidth < 1 || picture.storedHeight < 1 || picture.width != (picture.storedWidth + 7) / 8 ||
            picture.height != (picture.storedHeight + 7) / 8 ||
            picture.pixels.size() != static_cast<size_t>(picture.width) * picture.height)
            std::abort();
        for (uint32_t pixel : picture.pixels)
            if (pixel > 0xFFFFFF) std::abort();
        if (DecodeJpegDc(data, size, picture.width + 1, picture.height).outcome !=
            JpegDcPicture::Outcome::NotHandled)
            std::abort();
        break;
    case JpegDcPicture::Outcome::Failed:
        if ((picture.failure != FailureKind::TooLarge && picture.failure != FailureKind::Unreadable) ||
            !picture.pixels.empty())
            std::abort();
        break;
    case JpegDcPicture::Outcome::NotHandled:
        if (!picture.pixels.empty()) std::abort();
        break;
    }
    return 0;
}
