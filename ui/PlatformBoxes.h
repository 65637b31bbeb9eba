#pragma once
#include <cstdint>

#include "platform/Platform.h"
#include "shell/FileDlg.h"
#include "ui/UserQuestions.h"

namespace hinatamado {

// A view's questions as the platform's own boxes and file dialog, owned by
// the view's window: what every toolkit's view asks through, so the boxes
// look and answer alike in all of them.
template <class View>
class PlatformBoxes : public View {
public:
    void Warn(const std::string& text, const std::string& caption) override {
        platform::Current().dialogs().MessageBox(BoxOwner(), text, caption, platform::MB_OK | platform::MB_ICONEXCLAMATION);
    }
    bool AskYesNo(const std::string& text, const std::string& caption) override {
        return platform::Current().dialogs().AskYesNo(BoxOwner(), text, caption);
    }
    std::optional<std::string> AskText(const std::string& prompt, const std::string& caption) override {
        std::string text;
        if (!platform::Current().dialogs().InputBox(BoxOwner(), prompt, caption, text)) return std::nullopt;
        return text;
    }
    void TellRefusal(const std::string& text, const std::string& caption) override {
        platform::Current().dialogs().MessageBox(BoxOwner(), text, caption, platform::MB_ICONINFORMATION);
    }
    void AskForFiles(FileDlg& dialog, const std::string& filter) override { dialog.ShowOpen(BoxOwner(), filter, ""); }

    // The native handle of the window that owns the boxes.
    virtual intptr_t BoxOwner() = 0;
};

}  // namespace hinatamado
