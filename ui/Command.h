#pragma once
#include <string>
#include <vector>

namespace hinatamado {

// What using a control runs, as the control table names it: each window's
// behaviour takes its own through Run, so both toolkits wire every control
// from the table and no view names a command.
enum class Command {
    None,
    // The album manager window.
    ChooseAlbum,      // the album selector: `index` chosen
    ChooseRow,        // a list: `index` chosen (the album list editor's too)
    SwitchPreview,    // `on`
    SwitchStartup,    // `on`
    SwitchMonitors,   // `on`
    AddPictures,
    DeletePicture,
    ClearAlbum,
    EditSchedule,
    EditAlbumList,
    ApplyPicture,
    ChangeAtRandom,
    EndProgram,
    ShowFullScreen,
    AddDroppedFiles,  // `paths`
    CloseWindow,      // the close box
    // The display schedule dialog.
    SwitchPart,       // `item` the part, `on`
    EditText,         // `item` the box, `text`
    ClickWeekday,     // `item` the day
    Ok,
    Cancel,
    // The album list editor.
    AddAlbum,
    RemoveAlbum,
    StoreAndClose,
    DiscardAndClose,  // the close box
};

// What came with a command.
struct CommandInput {
    int item = 0;                    // the table's item of the control: part, box or day
    int index = -1;                  // the row or album chosen, -1 for none
    bool on = false;                 // a two-state box's state after the click
    std::string text;                // a text box's text after the user's edit
    std::vector<std::string> paths;  // files dropped, the bytes of each name
};

}  // namespace hinatamado
