#pragma once
// What a picture's header may claim before anything is allocated for it, on
// both systems alike: the largest cameras make about 200 megapixels, so a
// header that claims more is a broken or hostile file.
#include <cstdint>

namespace hinatamado::platform {

inline constexpr int64_t kMaxPicturePixels = int64_t{1} << 28;
inline constexpr int kMaxPictureSide = 65535;

}  // namespace hinatamado::platform
