#pragma once
// Views that draw nothing: they keep what the behaviour showed them, so a
// test reads the window as a user would see it, and they play the user's
// part in the modal dialogs from a script. Their questions go to the
// platform's boxes as a toolkit's view asks them, which the test's scripted
// dialogs answer. No toolkit, no event loop.
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "ui/DeskTopBMP.h"
#include "ui/GroupEdit.h"
#include "ui/PicSet.h"
#include "ui/PlatformBoxes.h"

namespace hinatamado::testing {

class RecordingPicSetView final : public PlatformBoxes<PicSetView> {
public:
    bool switches[PicSet::kParts] = {};
    bool enabled[PicSet::kParts] = {};
    std::string texts[PicSet::kTextBoxes];
    WeekdayState weekdays[PicSet::kWeekdays] = {};
    bool closed = false;

    intptr_t BoxOwner() override { return 0x5e7; }
    void ShowSwitch(int part, bool on) override { switches[part] = on; }
    void EnablePart(int part, bool on) override { enabled[part] = on; }
    void ShowText(int box, const std::string& text) override { texts[box] = text; }
    void ShowWeekday(int day, WeekdayState state) override { weekdays[day] = state; }
    void Close() override { closed = true; }

    // The seven boxes as digits, Sunday first: "0111110".
    std::string Days() const {
        std::string days;
        for (WeekdayState state : weekdays) days += static_cast<char>('0' + static_cast<int>(state));
        return days;
    }
};

class RecordingGroupEditView final : public PlatformBoxes<GroupEditView> {
public:
    std::vector<std::string> rows;
    int selected = -1;
    bool closed = false;

    intptr_t BoxOwner() override { return 0x6ed; }
    void ShowNames(const std::vector<std::string>& names) override {
        rows = names;
        selected = -1;
    }
    void AppendName(const std::string& name) override { rows.push_back(name); }
    void RemoveName(int row) override { rows.erase(rows.begin() + row); }
    void ShowSelectedRow(int row) override { selected = row; }
    void Close() override { closed = true; }
};

class RecordingDeskTopBMPView final : public PlatformBoxes<DeskTopBMPView> {
public:
    static constexpr intptr_t kHandle = 0xde5;

    std::vector<std::string> albumNames;
    int selectedAlbum = -1;
    std::vector<std::string> rows;
    int selectedRow = -1;
    int rowFills = 0;  // how often the whole list was laid out
    std::string preview;  // the path the preview area shows, "" while it shows none
    std::string previewNotice;  // the line it shows in place of a picture
    std::vector<std::string> previewLoads;
    Status pictureFailure;  // what the view answers for every picture it is to show
    std::string pathText;
    bool previewSwitch = false;
    bool startupSwitch = false;
    bool monitorsSwitch = false;
    bool listFocused = false;
    std::vector<std::pair<std::string, std::string>> fullScreen;  // path, colour
    int ends = 0;

    // The user's part in each modal dialog, run while it is open; a dialog
    // without a script is cancelled (the schedule dialog) or closed through
    // its close box (the editor).
    std::function<void(PicSet&, RecordingPicSetView&)> inScheduleDialog;
    std::function<void(GroupEdit&, RecordingGroupEditView&)> inAlbumEditor;
    int scheduleDialogs = 0;
    int albumEditors = 0;

    intptr_t BoxOwner() override { return kHandle; }
    void ShowAlbumNames(const std::vector<std::string>& names) override {
        albumNames = names;
        selectedAlbum = -1;
    }
    void ShowSelectedAlbum(int index) override { selectedAlbum = index; }
    void ShowRows(const std::vector<std::string>& names) override {
        rows = names;
        selectedRow = -1;
        ++rowFills;
    }
    void AppendRows(const std::vector<std::string>& names) override { rows.insert(rows.end(), names.begin(), names.end()); }
    void RemoveRow(int row) override { rows.erase(rows.begin() + row); }
    void ShowSelectedRow(int row) override { selectedRow = row; }
    Status ShowPreview(const std::string& path) override {
        previewLoads.push_back(path);
        if (pictureFailure) {
            preview = path;
            previewNotice.clear();
        }
        return pictureFailure;
    }
    void ShowPreviewNotice(const std::string& text) override {
        preview.clear();
        previewNotice = text;
    }
    void ShowPath(const std::string& text) override { pathText = text; }
    void ShowPreviewSwitch(bool on) override { previewSwitch = on; }
    void ShowStartupSwitch(bool on) override { startupSwitch = on; }
    void ShowMonitorsSwitch(bool on) override { monitorsSwitch = on; }
    void FocusPictureList() override { listFocused = true; }
    void RunScheduleDialog(PicSet& dialog) override {
        ++scheduleDialogs;
        RecordingPicSetView view;
        dialog.Attach(view);
        if (inScheduleDialog) inScheduleDialog(dialog, view);
        else dialog.CancelPressed();
    }
    void RunAlbumEditor(GroupEdit& editor) override {
        ++albumEditors;
        RecordingGroupEditView view;
        editor.Attach(view);
        if (inAlbumEditor) inAlbumEditor(editor, view);
        else editor.CloseBoxPressed();
    }
    Status ShowFullScreen(const std::string& path, const std::string& colour) override {
        fullScreen.emplace_back(path, colour);
        return pictureFailure;
    }
    void EndProgram() override { ++ends; }
    void EnableCommand(Command command, bool enabled) override {
        if (enabled) disabledCommands.erase(command);
        else disabledCommands.insert(command);
    }
    std::set<Command> disabledCommands;
};

}  // namespace hinatamado::testing
