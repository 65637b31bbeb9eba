#pragma once
// Shared pieces of the window tests: a private settings file per test, a
// platform whose desktop records what it was asked (no desktop session runs
// here) and answering of modal dialogs the way a user would.
#include <gtest/gtest.h>

#include <QMessageBox>
#include <QString>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/Platform.h"
#include "tests/support/SubstitutePlatform.h"

namespace hinatamado::testing {

// Every call the window made of the desktop, as "bitmap PATH" or
// "wallpaper PATH".
class RecordingDesktop final : public platform::Desktop {
public:
    std::vector<std::string> calls;
    Status SetWallpaperBitmap(const std::string& path) override;
    std::unique_ptr<platform::ActiveDesktop> CreateActiveDesktop(Status& status) override;
};

// The native platform with a recording desktop.
class RecordingPlatform final : public SubstitutePlatform {
public:
    RecordingPlatform() { desktop_ = &recorder_; }
    RecordingDesktop& recorder() { return recorder_; }

private:
    RecordingDesktop recorder_;
};

// Answers the next modal dialog that appears above `beneath` (nullptr: any),
// from the event loop, while the code under test waits in exec().
class ModalAnswer {
public:
    explicit ModalAnswer(std::function<void(QWidget*)> answer, QWidget* beneath = nullptr);
    ~ModalAnswer();
    bool answered() const { return answered_; }

private:
    std::unique_ptr<QTimer> timer_;
    std::function<void(QWidget*)> answer_;
    QWidget* beneath_;
    int polls_ = 0;
    bool answered_ = false;
};

// What a message box showed, and the button pressed on it.
struct SeenBox {
    QString text;
    QString title;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons buttons;
    QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;
    bool seen = false;
};
std::function<void(QWidget*)> PressOnMessageBox(QMessageBox::StandardButton button, SeenBox* seen);

// A fresh settings file (not yet written) in a folder of its own; the
// platform in force records the desktop.
class SettingsFileTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    void WriteSettings(const std::string& text);
    std::string SettingsText() const;
    std::string Folder() const;
    // An ordinary file with real picture content for .bmp/.jpg/.png names,
    // a few bytes otherwise.
    std::string MakePicture(const std::string& name, int width = 64, int height = 48);

    QTemporaryDir folder_;
    RecordingPlatform platform_;
};

}  // namespace hinatamado::testing
