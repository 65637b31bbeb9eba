#pragma once
// Shared pieces of the Qt window tests: a private settings file per test, the
// native dialogs with a recording desktop, and answering of modal dialogs the
// way a user would.
#include <gtest/gtest.h>

#include <QMessageBox>
#include <QString>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/Platform.h"
#include "platform/NativeFacilities.h"
#include "tests/support/RecordingDesktop.h"
#include "tests/support/RecordingTimedRuns.h"
#include "tests/support/SubstitutePlatform.h"
#include "tests/support/TemporaryFolder.h"

namespace hinatamado {
class DeskTopBMPWindow;
}

namespace hinatamado::testing {

// The native dialogs and preference store (real Qt widgets, Qt's settings
// file) with a recording desktop: no desktop session runs here.
class QtTestPlatform final : public SubstitutePlatform {
public:
    QtTestPlatform()
        : dialogs(platform::CreateNativeDialogs()), preferencesStore(platform::CreateNativePreferences()) {
        desktop_ = &recorder;
        dialogs_ = dialogs.get();
        preferences_ = preferencesStore.get();
        timedRuns_ = &timedRuns;
    }
    RecordingDesktop recorder;
    RecordingTimedRuns timedRuns;

private:
    std::unique_ptr<platform::Dialogs> dialogs;
    std::unique_ptr<platform::Preferences> preferencesStore;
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

// Runs the event loop until the pictures the window asked for are decoded
// and shown (a failure if that never happens).
void WaitForPictures(DeskTopBMPWindow& window);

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

    TemporaryFolder folder_{"hinatamado-ui"};
    QtTestPlatform platform_;
};

}  // namespace hinatamado::testing
