#pragma once
#include <QWidget>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "ui/Layout.h"

namespace hinatamado {

// Runs a command of the table in the window's behaviour.
using RunCommand = std::function<void(Command, const CommandInput&)>;

// The widgets of one window, made from its control table.
class LayoutWidgets {
public:
    QWidget* Widget(std::string_view name) const;
    template <class W>
    W* Get(std::string_view name) const {
        return static_cast<W*>(Widget(name));
    }

private:
    friend LayoutWidgets BuildFromLayout(QWidget*, const layout::Window&,
                                         const std::function<QWidget*(const layout::Control&, QWidget*)>&,
                                         const RunCommand&);
    std::vector<std::pair<std::string_view, QWidget*>> widgets_;
};

// Gives `window` the table's title and fixed size and makes every control:
// its kind's widget (or what `make` returns for it, when not nullptr; for a
// list box, a picture area or a three-state box one derived from those of
// TableWidgets.h), its name, place, caption, tooltip and initial state,
// label buddies, the keyboard order and the first focus. Each control's
// commands go to `run`: its use, a double-click, files dropped on a control
// that AcceptsDrops; Esc runs the cancel button's (nothing without one) and
// the close box the table's closeBox.
LayoutWidgets BuildFromLayout(QWidget* window, const layout::Window& table,
                              const std::function<QWidget*(const layout::Control&, QWidget*)>& make,
                              const RunCommand& run);

}  // namespace hinatamado
