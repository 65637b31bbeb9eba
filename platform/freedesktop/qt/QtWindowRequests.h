#pragma once
// The window's side of WindowClaim.h in Qt's event loop.
class QWidget;

namespace hinatamado::platform::freedesktop {

// From now on, each request of a later start brings `window` (or the modal
// dialog open over it) to the front: raised, restored when minimised, and
// activated as far as the display server lets a program do so.
void AnswerWindowRequests(QWidget& window);

}  // namespace hinatamado::platform::freedesktop
