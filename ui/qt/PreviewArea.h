#pragma once
#include <QLabel>
#include <functional>
#include <string>

#include "ui/qt/PictureWork.h"

namespace hinatamado {

// The preview picture: shows a picture stretched to the area's size and
// reports clicks.
class PreviewArea : public QLabel {
public:
    explicit PreviewArea(PictureDecoding decode, QWidget* parent = nullptr);

    // Loads `path` (the bytes of its name) at the area's size, away from the
    // window's thread; "" empties the area at once. A picture that cannot be
    // shown keeps the previous one and reaches onFailed with why.
    void ShowPicture(const std::string& path);
    // Whether the picture last asked for is still being decoded.
    bool Decoding() const { return work_->Pending(); }

    std::function<void()> onClick;
    std::function<void(const std::string& path, const std::string& error)> onFailed;

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void Decoded(DecodedPicture decoded, qreal ratio);

    PictureWork* work_;
};

}  // namespace hinatamado
