#pragma once
#include <QImage>
#include <QObject>
#include <QSize>
#include <functional>
#include <string>

#include "platform/freedesktop/pictures/PictureDecoder.h"
#include "ui/NewestOnlyWorker.h"

namespace hinatamado {

// How the window decodes a picture (the decoder's DecodePicture); safe on
// any thread.
using PictureDecoding = std::function<QImage(const std::string& path, QSize target,
                                             platform::freedesktop::PictureFit fit, Status& failure)>;
PictureDecoding WindowDecoding();

struct DecodedPicture {
    std::string path;
    QImage picture;  // null when it cannot be shown
    Status failure;  // then why
};

// Decodes the pictures of one part of the window away from the window's
// thread, so a slow picture never holds it: only the newest request is
// decoded and answered, on the window's thread.
class PictureWork : public QObject {
public:
    using Answer = std::function<void(DecodedPicture)>;
    explicit PictureWork(PictureDecoding decode, QObject* parent = nullptr);

    void Request(const std::string& path, QSize target, platform::freedesktop::PictureFit fit, Answer answer);
    // Whatever was asked so far is too late now.
    void Drop();
    // Whether the newest request is still to be answered.
    bool Pending() const { return static_cast<bool>(answer_); }

private:
    struct Job {
        std::string path;
        QSize target;
        platform::freedesktop::PictureFit fit;
    };
    void Decoded(unsigned number, DecodedPicture picture);

    Answer answer_;
    NewestOnlyWorker<Job, DecodedPicture> worker_;
};

}  // namespace hinatamado
