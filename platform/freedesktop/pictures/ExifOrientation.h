#pragma once
// The Exif Orientation of a picture file open here, read with pread.
#include "platform/ExifOrientation.h"

namespace hinatamado::platform::freedesktop {

using platform::ExifOrientation;
using platform::Inverse;
using platform::OrientationOfPictureFile;
using platform::OrientationOfTiff;
using platform::PixelPlace;
using platform::ReadBytesAt;
using platform::SwapsSides;
using platform::UprightPlace;

// The orientation an open file claims (its offset stays where it is).
ExifOrientation OrientationOfPictureFile(int fd);

}  // namespace hinatamado::platform::freedesktop
