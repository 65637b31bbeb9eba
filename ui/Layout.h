#pragma once
// Every window's controls as one table: name, kind, container, place in
// twips, caption, tooltip, initial state and keyboard order. Both toolkits
// build their windows from it, so a caption or a place is written once.
#include <span>
#include <string_view>

#include "ui/Command.h"

namespace hinatamado::layout {

enum class Kind {
    CheckBox,      // two states; `ThreeState` adds the grey one
    Frame,         // captioned group box
    Panel,         // borderless container
    Label,         // static text; width 0 sizes it to its text
    DropDownList,  // album selector, no typing
    Button,
    ListBox,       // single selection, unsorted
    TextBox,       // single line
    PictureArea,   // stretches its picture to its size
};

enum Flag : unsigned {
    None = 0,
    DefaultButton = 1u << 0,   // Enter presses it
    CancelButton = 1u << 1,    // Esc presses it
    InitiallyTicked = 1u << 2,
    ThreeState = 1u << 3,
    WrapsWords = 1u << 4,
    AcceptsDrops = 1u << 5,    // takes file lists dropped on it, running `drop`
    GrowsToCaption = 1u << 6,  // a caption wider than the given place widens it
};

struct Control {
    std::string_view name;    // as the windows' code names it: "Command1", "Check4(0)"
    Kind kind;
    std::string_view parent;  // "" for the window itself
    int left, top, width, height;  // twips, relative to the parent; width 0: auto
    std::string_view caption;      // UTF-8; "&" marks the access key
    std::string_view tooltip;      // "" for none
    unsigned flags = None;
    std::string_view buddy = {};   // a label's access key moves the focus here
    // What a press, click, tick, choice or edit runs, with `item` (which
    // part, box or day of the window it is about).
    Command command = Command::None;
    int item = 0;
    Command doubleClick = Command::None;
    Command drop = Command::None;
};

struct Window {
    std::string_view name;
    std::string_view caption;
    int width, height;  // client area in twips
    std::span<const Control> controls;      // in creation order: containers first
    std::span<const std::string_view> tabOrder;
    std::string_view firstFocus;
    Command closeBox;  // what the close box, Alt+F4 and the system menu's close run
};

// The control of `window` that runs `command` about `item`; nullptr when
// there is none.
const Control* FindRunning(const Window& window, Command command, int item = 0);
// The control of `window` whose flags hold `flag`; nullptr when there is none.
const Control* FindFlagged(const Window& window, unsigned flag);

// The album manager window.
extern const Window kDeskTopBMP;
// The display schedule dialog.
extern const Window kPicSet;
// The album list editor.
extern const Window kGroupEdit;

// The control of `window` named `name`; nullptr when there is none.
const Control* Find(const Window& window, std::string_view name);

// Twips to pixels at `dotsPerInch` (96 is the system's 100 %).
constexpr int ToPixels(int twips, int dotsPerInch = 96) { return (twips * dotsPerInch + 720) / 1440; }

}  // namespace hinatamado::layout
