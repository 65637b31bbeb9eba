#include "platform/freedesktop/qt/QtWindowRequests.h"

#include <QApplication>
#include <QSocketNotifier>
#include <QWidget>
#include <string>

#include "platform/freedesktop/system/WindowClaim.h"

namespace hinatamado::platform::freedesktop {
namespace {

void BringToFront(QWidget& window, const std::string& activationToken) {
    if (window.isMinimized()) window.setWindowState(window.windowState() & ~Qt::WindowMinimized);
    window.show();
    window.raise();
    QWidget* front = QApplication::activeModalWidget();
    if (!front) front = &window;
    front->raise();
    // Wayland lets a window take the focus only with a token its compositor
    // handed out; Qt takes it from the environment when activating. The
    // token the other start was launched with is one.
    const bool wayland = QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
    if (wayland && !activationToken.empty()) qputenv("XDG_ACTIVATION_TOKEN", QByteArray::fromStdString(activationToken));
    front->activateWindow();
    // Without one the user is at least shown where the window is.
    if (wayland && activationToken.empty()) QApplication::alert(front);
}

}  // namespace

void AnswerWindowRequests(QWidget& window) {
    const int socket = WindowRequestSocket();
    if (socket < 0) return;
    auto* notifier = new QSocketNotifier(socket, QSocketNotifier::Read, &window);
    QObject::connect(notifier, &QSocketNotifier::activated, &window, [&window] {
        std::string token;
        if (TakeWindowRequest(token)) BringToFront(window, token);
    });
}

}  // namespace hinatamado::platform::freedesktop
