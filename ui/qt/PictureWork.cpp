#include "ui/qt/PictureWork.h"

#include "platform/freedesktop/qt/QtPictures.h"

namespace hinatamado {
namespace {

// An ordinary picture is decoded well within this, so it ends before the
// toolkit is torn down around it; a decode still running longer when the
// window ends is left behind rather than waited for.
constexpr std::chrono::milliseconds kPatienceAtEnd{500};

}  // namespace

PictureDecoding WindowDecoding() { return &platform::freedesktop::DecodePicture; }

PictureWork::PictureWork(PictureDecoding decode, QObject* parent)
    : QObject(parent),
      worker_(
          [decode = std::move(decode)](const Job& job) {
              DecodedPicture decoded{job.path, {}, {}};
              decoded.picture = decode(job.path, job.target, job.fit, decoded.failure);
              return decoded;
          },
          [this](unsigned number, DecodedPicture&& decoded) {
              // Posted to this object: an answer still queued when it goes is
              // thrown away with it.
              QMetaObject::invokeMethod(
                  this, [this, number, decoded = std::move(decoded)]() mutable { Decoded(number, std::move(decoded)); },
                  Qt::QueuedConnection);
          },
          kPatienceAtEnd) {}

void PictureWork::Request(const std::string& path, QSize target, platform::freedesktop::PictureFit fit,
                          Answer answer) {
    answer_ = std::move(answer);
    worker_.Request(Job{path, target, fit});
}

void PictureWork::Drop() {
    answer_ = nullptr;
    worker_.Drop();
}

void PictureWork::Decoded(unsigned number, DecodedPicture picture) {
    if (!worker_.IsNewest(number) || !answer_) return;
    Answer answer = std::move(answer_);
    answer_ = nullptr;
    answer(std::move(picture));
}

}  // namespace hinatamado
