#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/Status.h"
#include "ui/Command.h"
#include "ui/UserQuestions.h"

namespace hinatamado {

class GroupEdit;
class PicSet;

// What the album manager window's behaviour asks of a toolkit. Every call
// shows state the behaviour already holds and sends nothing back: a view
// reports only what the user did. What a view reports, and nothing more:
// - each control's command from the control table (DeskTopBMP::Run), the
//   close box's among them;
// - the end of the session (DeskTopBMP::SessionEnding), which may end the
//   program without a close: a session manager's request to save, a
//   termination request, the system's logoff;
// - a picture it could not show (PreviewFailed, FullScreenFailed).
class DeskTopBMPView : public UserQuestions {
public:

    // Replaces the album selector's names; nothing is selected afterwards.
    virtual void ShowAlbumNames(const std::vector<std::string>& names) = 0;
    // -1 for none.
    virtual void ShowSelectedAlbum(int index) = 0;
    // Replaces the picture list's rows, laid out once however many there
    // are; no row is selected and the list shows its top afterwards.
    virtual void ShowRows(const std::vector<std::string>& names) = 0;
    virtual void AppendRows(const std::vector<std::string>& names) = 0;
    virtual void RemoveRow(int row) = 0;
    // -1 for none; a selected row is scrolled into view.
    virtual void ShowSelectedRow(int row) = 0;
    // Loads the picture at `path` (the bytes of its name, a file that
    // exists) into the preview, stretched to the area; failed, saying why,
    // when it cannot be shown. A view that decodes away from the window
    // answers at once and hands a failure of the decode to PreviewFailed,
    // while the picture is still the newest asked for.
    virtual Status ShowPreview(const std::string& path) = 0;
    // Empties the preview area and shows `text` in it instead of a picture.
    virtual void ShowPreviewNotice(const std::string& text) = 0;
    virtual void ShowPath(const std::string& text) = 0;
    virtual void ShowPreviewSwitch(bool on) = 0;
    virtual void ShowStartupSwitch(bool on) = 0;
    virtual void ShowMonitorsSwitch(bool on) = 0;
    virtual void FocusPictureList() = 0;
    // The control of the table that runs `command`, enabled or greyed out.
    virtual void EnableCommand(Command command, bool enabled) = 0;

    // Modal dialogs: the toolkit makes the dialog for this opening, attaches
    // it to the behaviour given and returns once the behaviour closed it.
    virtual void RunScheduleDialog(PicSet& dialog) = 0;
    virtual void RunAlbumEditor(GroupEdit& editor) = 0;
    // The full-screen view of `path` over `colour` ("#rrggbb") on the
    // window's own monitor, open until
    // the user closes it; an empty or unreadable picture shows the colour.
    // Why a picture cannot be shown is answered as for ShowPreview, late to
    // FullScreenFailed while the view is open.
    virtual Status ShowFullScreen(const std::string& path, const std::string& colour) = 0;
    // Ends the program at once.
    virtual void EndProgram() = 0;
};

}  // namespace hinatamado
