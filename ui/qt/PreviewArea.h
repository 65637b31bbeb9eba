#pragma once
#include <functional>
#include <string>

#include "ui/qt/PictureWork.h"
#include "ui/qt/TableWidgets.h"

namespace hinatamado {

// The preview picture: shows a picture stretched to the area's size, or a
// line of text in its place, and reports clicks.
class PreviewArea : public TablePictureArea {
public:
    explicit PreviewArea(PictureDecoding decode, QWidget* parent = nullptr);

    // Loads `path` (the bytes of its name) at the area's size, away from the
    // window's thread; "" empties the area at once. A picture that cannot be
    // shown reaches onFailed with why.
    void ShowPicture(const std::string& path);
    // Empties the area and shows `text` instead, each of its lines whole,
    // in a smaller font where the widest would not fit; a decode still
    // running is too late then.
    void ShowNotice(const QString& text);
    // Whether the picture last asked for is still being decoded.
    bool Decoding() const { return work_->Pending(); }

    std::function<void(const Status& failure)> onFailed;

private:
    void Decoded(DecodedPicture decoded, qreal ratio);

    PictureWork* work_;
};

}  // namespace hinatamado
