#pragma once
// Boxes and dialogs answered by the test, synchronously, with a record of
// everything that was shown: no event loop, no window.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/Dialogs.h"

namespace hinatamado::testing {

struct ShownBox {
    intptr_t owner = 0;
    std::string text;
    std::string caption;
    uint32_t style = 0;
};

struct AskedInput {
    intptr_t owner = 0;
    std::string prompt;
    std::string title;
};

class ScriptedDialogs : public platform::Dialogs {
public:
    // Message boxes: every one shown, answered `yesNoAnswer` when it asks a
    // question and IDOK otherwise; `whenShown` looks at the world meanwhile.
    std::vector<ShownBox> shown;
    int yesNoAnswer = platform::IDNO;
    std::function<void(const ShownBox&)> whenShown;

    // Input boxes: answered with the front of `typed` (removed), nullopt
    // meaning Cancel; cancelled when nothing is scripted.
    std::vector<AskedInput> asked;
    std::vector<std::optional<std::string>> typed;

    // File dialogs: the buffer text of the next confirmed one (the result,
    // NUL-separated as the system writes it); nullopt cancels.
    std::optional<std::string> fileAnswer;
    std::vector<platform::OpenFileName> fileRequests;
    // Folder browser: the chosen folder; nullopt cancels.
    std::optional<std::string> folderAnswer;
    std::vector<platform::BrowseInfo> browses;
    struct Message {
        intptr_t hwnd;
        uint32_t msg;
        intptr_t wParam;
        std::string path;
    };
    std::vector<Message> messages;

    std::vector<bool> pointer;  // every change of the busy pointer

    int MessageBox(intptr_t owner, const std::string& text, const std::string& caption, uint32_t style) override {
        shown.push_back({owner, text, caption, style});
        if (whenShown) whenShown(shown.back());
        return (style & 0xF) == platform::MB_YESNO ? yesNoAnswer : platform::IDOK;
    }
    bool InputBox(intptr_t owner, const std::string& prompt, const std::string& title, std::string& text) override {
        asked.push_back({owner, prompt, title});
        if (typed.empty()) return false;
        std::optional<std::string> answer = typed.front();
        typed.erase(typed.begin());
        if (!answer) return false;
        text = *answer;
        return true;
    }
    void SetBusyPointer(bool busy) override { pointer.push_back(busy); }

    bool GetOpenFileNameA(platform::OpenFileName& ofn) override { return AnswerFile(ofn); }
    bool GetSaveFileNameA(platform::OpenFileName& ofn) override { return AnswerFile(ofn); }
    std::unique_ptr<platform::ItemIdList> SHBrowseForFolder(const platform::BrowseInfo& bi) override {
        browses.push_back(bi);
        if (bi.lpfn) bi.lpfn(77, platform::BFFM_INITIALIZED, 0, bi.lParam);
        if (!folderAnswer) return nullptr;
        return std::make_unique<platform::ItemIdList>(platform::ItemIdList{*folderAnswer});
    }
    bool SHGetPathFromIDList(const platform::ItemIdList& item, std::string& buffer) override {
        if (item.path.size() + 1 > buffer.size()) return false;
        buffer.replace(0, item.path.size() + 1, item.path + '\0');
        return true;
    }
    intptr_t SendMessageA(intptr_t hwnd, uint32_t msg, intptr_t wParam, intptr_t lParam) override {
        messages.push_back({hwnd, msg, wParam, lParam ? reinterpret_cast<const char*>(lParam) : ""});
        return 0;
    }

private:
    // As the system does: the whole buffer rewritten, result then NULs.
    bool AnswerFile(platform::OpenFileName& ofn) {
        fileRequests.push_back(ofn);
        if (!fileAnswer || fileAnswer->size() > ofn.nMaxFile) return false;
        ofn.lpstrFile = *fileAnswer + std::string(ofn.nMaxFile - fileAnswer->size(), '\0');
        return true;
    }
};

}  // namespace hinatamado::testing
