#pragma once
#include <QString>
#include <QStringList>
#include <string>
#include <vector>

namespace hinatamado {

// Fills a list box or combo box from `items`, hidden while it fills so a long
// list is laid out once; the control ends visible.
template <class Control>
void FillList(Control* control, const std::vector<std::string>& items, bool clearFirst) {
    control->hide();
    if (clearFirst) control->clear();
    QStringList texts;
    texts.reserve(static_cast<qsizetype>(items.size()));
    for (const std::string& item : items) texts.append(QString::fromStdString(item));
    control->addItems(texts);
    control->show();
}

}  // namespace hinatamado
