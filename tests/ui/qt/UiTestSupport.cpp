/*
 * Answers modal dialogs from a timer while the code that opened them is blocked, and gives
 * settings tests a file and pictures in a folder of their own. A ModalAnswer is built before the
 * action that opens the dialog; its timer fires inside the dialog's event loop and passes the
 * dialog to a function such as the one from PressOnMessageBox. SettingsFileTest points the shared
 * IniFile into its folder before each test and clears it afterwards.
 */
#include "UiTestSupport.h"

#include <QAbstractButton>
#include <QApplication>
#include <QColor>
#include <QFile>
#include <QImage>
#include <QPushButton>
#include <QTest>

#include "core/SettingsFile.h"
#include "tests/support/FileBytes.h"
#include "ui/qt/DeskTopBMPWindow.h"

namespace hinatamado::testing {
ModalAnswer::ModalAnswer(std::function<void(QWidget*)> answer, QWidget* beneath)
    : timer_(std::make_unique<QTimer>()), answer_(std::move(answer)), beneath_(beneath) {
    // At 10 ms a poll, the limit of 1000 polls gives the dialog about ten seconds to appear.
    timer_->setInterval(10);
    QObject::connect(timer_.get(), &QTimer::timeout, [this] {
        QWidget* modal = QApplication::activeModalWidget();
        // Give up after a while so a dialog that never comes fails the test
        // instead of hanging it.
        if (++polls_ > 1000) timer_->stop();
        if (!modal || modal == beneath_ || !modal->isVisible()) return;
        // Stopped before the answer runs, because the answer may enter an event loop of its own,
        // where another tick would answer a second time.
        timer_->stop();
        answered_ = true;
        answer_(modal);
    });
    timer_->start();
}

ModalAnswer::~ModalAnswer() { timer_->stop(); }

std::function<void(QWidget*)> PressOnMessageBox(QMessageBox::StandardButton button, SeenBox* seen) {
    return [button, seen](QWidget* widget) {
        auto* box = qobject_cast<QMessageBox*>(widget);
        if (!box) {
            ADD_FAILURE() << "expected a message box, got " << widget->metaObject()->className();
            widget->close();
            return;
        }
        if (seen) {
            seen->seen = true;
            seen->text = box->text();
            seen->title = box->windowTitle();
            seen->icon = box->icon();
            seen->buttons = box->standardButtons();
            seen->defaultButton = box->defaultButton() ? box->standardButton(box->defaultButton()) : QMessageBox::NoButton;
        }
        // A box without the wanted button is ended all the same, so the test goes on to its checks
        // instead of hanging.
        if (QAbstractButton* target = box->button(button)) target->click();
        else box->done(button);
    };
}

void WaitForPictures(DeskTopBMPWindow& window) {
    // Generous: the sanitized build decodes many times slower.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !window.Decoding(); }, 60000)) << "a picture is never decoded";
}

void SettingsFileTest::SetUp() { IniFile = folder_ / "QOVA.ini"; }

void SettingsFileTest::TearDown() {
    IniFile.clear();
}

std::string SettingsFileTest::Folder() const { return folder_.path(); }

void SettingsFileTest::WriteSettings(const std::string& text) { WriteFileBytes(IniFile, text); }

std::string SettingsFileTest::SettingsText() const { return ReadFileBytes(IniFile); }

std::string SettingsFileTest::MakePicture(const std::string& name, int width, int height) {
    const QString path = QString::fromStdString(folder_ / name);
    const QString lower = path.toLower();
    if (lower.endsWith(".bmp") || lower.endsWith(".jpg") || lower.endsWith(".png")) {
        QImage picture(width, height, QImage::Format_RGB32);
        picture.fill(QColor(200, 120, 40));
        const char* format = lower.endsWith(".bmp") ? "BMP" : lower.endsWith(".jpg") ? "JPG" : "PNG";
        EXPECT_TRUE(picture.save(path, format));
    } else {
        // Other names get only the GIF signature: enough for a file that exists, but no picture
        // that could be decoded.
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("GIF89a");
    }
    return path.toStdString();
}

}  // namespace hinatamado::testing
