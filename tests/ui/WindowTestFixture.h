#pragma once
// A private settings file and start-up folder per test, on a platform whose
// desktop records and whose boxes and dialogs the test answers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/SettingsFile.h"
#include "ui/DeskTopBMP.h"
#include "shell/StartupRegistration.h"
#include "tests/support/FileBytes.h"
#include "tests/support/RecordingPlatform.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/TemporaryFolder.h"
#if defined(_WIN32)
#include "platform/win32/WideText.h"
#endif

namespace hinatamado::testing {

class WindowTest : public ::testing::Test {
protected:
    WindowTest() {
        IniFile = folder_ / "QOVA.ini";
        DeskTopBMP::SharedFileDlg() = FileDlg();
        RemoveStartupEntry();
    }
    ~WindowTest() override {
        RemoveStartupEntry();
        IniFile.clear();
    }
    // The start-up folder is the user's own where the system gives no way to
    // move it (Windows): no test leaves an entry there for the next.
    static void RemoveStartupEntry() {
        const std::string entry = StartupShortcutPath();
        if (!entry.empty() && platform::Current().files().Exists(entry)) platform::Current().files().Remove(entry);
    }

    // The tests write and read the file's text in UTF-8; on Windows the file
    // holds it in the ANSI code page.
    void WriteSettings(const std::string& text) { WriteFileBytes(IniFile, FileForm(text)); }
    std::string SettingsText() const { return TextForm(ReadFileBytes(IniFile)); }
#if defined(_WIN32)
    static std::string FileForm(const std::string& text) { return platform::win32::ToAnsi(text).value_or(text); }
    static std::string TextForm(const std::string& bytes) { return platform::win32::FromAnsi(bytes); }
#else
    static std::string FileForm(const std::string& text) { return text; }
    static std::string TextForm(const std::string& bytes) { return bytes; }
#endif
    std::string Folder() const { return folder_.path(); }
    // An ordinary file of a few bytes: the behaviour never decodes pictures.
    std::string MakeFile(const std::string& name) {
        WriteFileBytes(folder_ / name, "picture");
        return folder_ / name;
    }
    std::vector<PictureEntry> Stored(const std::string& album = "標準") const { return ReadAlbum(album, IniFile); }
    const std::vector<ShownBox>& Boxes() const { return platform_.scriptedDialogs.shown; }

    TemporaryFolder folder_{"hinatamado-window"};
    ScopedEnvironment config_{"XDG_CONFIG_HOME", folder_ / "config"};
    RecordingPlatform platform_;
};

}  // namespace hinatamado::testing
