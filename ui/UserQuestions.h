#pragma once
#include <optional>
#include <string>

namespace hinatamado {

class FileDlg;

// The few things a window's behaviour asks its user. The view asks them in
// boxes modal to its own window; the behaviour never holds a window.
class UserQuestions {
public:
    virtual ~UserQuestions() = default;
    // A box with the warning sign and OK.
    virtual void Warn(const std::string& text, const std::string& caption) = 0;
    // The question sign with Yes and No; true for Yes.
    virtual bool AskYesNo(const std::string& text, const std::string& caption) = 0;
    // A prompt over an empty entry field with OK and Cancel: the text
    // confirmed, nullopt when cancelled.
    virtual std::optional<std::string> AskText(const std::string& prompt, const std::string& caption) = 0;
    // The information sign and OK: what the user gave is not taken.
    virtual void TellRefusal(const std::string& text, const std::string& caption) = 0;
    // The open-file dialog of `dialog` with `filter`; its answer is left in
    // `dialog` (Cancel, FileName).
    virtual void AskForFiles(FileDlg& dialog, const std::string& filter) = 0;
};

}  // namespace hinatamado
