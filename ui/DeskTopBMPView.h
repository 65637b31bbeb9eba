#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace hinatamado {

class GroupEdit;
class PicSet;

// What the album manager window's behaviour asks of a toolkit. Every call
// shows state the behaviour already holds and sends nothing back: a view
// reports only what the user did.
class DeskTopBMPView {
public:
    virtual ~DeskTopBMPView() = default;
    // The window's native handle, owner of its boxes and dialogs.
    virtual intptr_t NativeHandle() = 0;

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
    // Loads the picture at `path` (the bytes of its name) into the preview,
    // stretched to the area; false, with the previous picture kept, when it
    // cannot be shown. `refusal` then says why when the picture was refused
    // for its claimed size (the user is told), "" when it is just no
    // picture the decoder reads (nothing is said). A view that decodes away
    // from the window answers true at once, keeps the previous picture when
    // the decode fails, and hands a refusal to ReportRefusedPicture then,
    // while the picture is still the newest asked for.
    virtual bool ShowPreview(const std::string& path, std::string& refusal) = 0;
    virtual void ShowPath(const std::string& text) = 0;
    virtual void ShowPreviewSwitch(bool on) = 0;
    virtual void ShowStartupSwitch(bool on) = 0;
    virtual void FocusPictureList() = 0;

    // Modal dialogs: the toolkit makes the dialog for this opening, attaches
    // it to the behaviour given and returns once the behaviour closed it.
    virtual void RunScheduleDialog(PicSet& dialog) = 0;
    virtual void RunAlbumEditor(GroupEdit& editor) = 0;
    // The full-screen view of `path` over `colour` ("#rrggbb"), open until
    // the user closes it; an empty or unreadable picture shows the colour,
    // `refusal` as for ShowPreview (late, while the view is open).
    virtual void ShowFullScreen(const std::string& path, const std::string& colour, std::string& refusal) = 0;
    // Ends the program at once.
    virtual void EndProgram() = 0;
};

}  // namespace hinatamado
