#pragma once
#include <QWidget>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "ui/Layout.h"

namespace hinatamado {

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
                                         const std::function<QWidget*(const layout::Control&, QWidget*)>&);
    std::vector<std::pair<std::string_view, QWidget*>> widgets_;
};

// Gives `window` the table's title and fixed size and makes every control:
// its kind's widget (or what `make` returns for it, when not nullptr), its
// name, place, caption, tooltip and initial state, label buddies, the
// keyboard order and the first focus.
LayoutWidgets BuildFromLayout(QWidget* window, const layout::Window& table,
                              const std::function<QWidget*(const layout::Control&, QWidget*)>& make = {});

}  // namespace hinatamado
