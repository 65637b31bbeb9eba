/*
 * Lets the user edit the album names in a list widget that is itself the working copy. The
 * constructor fills it once from the settings file, and adding or removing changes only the
 * widget. Nothing is written until StoreAndClose, which both "閉じる" and reject() run; it saves the
 * whole list in one go and then ends the dialog. closeEvent is the way out that skips the store.
 */
#include "ui/qt/GroupEdit.h"

#include <QCloseEvent>
#include <QInputDialog>

#include "core/SettingsFile.h"
#include "platform/Platform.h"
#include "ui/qt/FillList.h"
#include "ui/StoreFailure.h"
#include "ui/qt/Twips.h"

namespace hinatamado {
namespace {
QString Text(const char* utf8) { return QString::fromUtf8(utf8); }
constexpr const char* kAddCaption = "アルバムの追加";
}  // namespace

GroupEdit::GroupEdit(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint) {
    setObjectName(QStringLiteral("GroupEdit"));
    setWindowTitle(Text("アルバムの編集"));
    setFixedSize(TwipsSize(4320, 2010));

    List1 = new QListWidget(this);
    List1->setObjectName(QStringLiteral("List1"));
    List1->setGeometry(TwipsRect(120, 120, 3975, 1140));
    List1->setSelectionMode(QAbstractItemView::SingleSelection);

    auto button = [this](const char* name, const char* caption, QRect place) {
        auto* b = new QPushButton(Text(caption), this);
        b->setObjectName(QString::fromLatin1(name));
        b->setGeometry(place);
        return b;
    };
    Command3 = button("Command3", "追加", TwipsRect(240, 1440, 975, 375));
    Command2 = button("Command2", "削除", TwipsRect(1320, 1440, 975, 375));
    Command1 = button("Command1", "閉じる", TwipsRect(3000, 1440, 1095, 375));
    Command1->setDefault(true);

    setTabOrder(List1, Command3);
    setTabOrder(Command3, Command2);
    setTabOrder(Command2, Command1);

    connect(Command3, &QPushButton::clicked, this, [this] { AddAlbum(); });
    connect(Command2, &QPushButton::clicked, this, [this] { RemoveAlbum(); });
    connect(Command1, &QPushButton::clicked, this, [this] { StoreAndClose(); });

    FillList(List1, ReadAlbumNames(IniFile), true);
    // No row starts selected, so "削除" does nothing until the user picks an album.
    List1->setCurrentRow(-1);
    List1->setFocus();
    CentreOnScreen(this);
}

// Names come back in row order, and StoreAndClose stores them in that same order.
std::vector<std::string> GroupEdit::AlbumNames() const {
    std::vector<std::string> names;
    names.reserve(static_cast<size_t>(List1->count()));
    for (int row = 0; row < List1->count(); ++row) names.push_back(List1->item(row)->text().toStdString());
    return names;
}

void GroupEdit::AddAlbum() {
    QInputDialog box(this);
    box.setObjectName(QStringLiteral("InputBox"));
    box.setWindowTitle(Text(kAddCaption));
    box.setLabelText(Text("アルバム名を指定してください。"));
    box.setTextValue(QString());
    // A cancelled box and an empty name both leave the list untouched, without a message.
    if (box.exec() != QDialog::Accepted) return;
    const QString name = box.textValue();
    if (name.isEmpty()) return;
    // A name the settings file cannot hold would split into other albums or
    // break the file's sections when stored.
    if (std::string problem = AlbumNameProblem(name.toStdString()); !problem.empty()) {
        platform::Current().dialogs().MessageBox(0, problem, kAddCaption, platform::MB_ICONEXCLAMATION);
        return;
    }
    List1->addItem(name);
}

void GroupEdit::RemoveAlbum() {
    // Goes by the selection and not by the current row, because a list can have a current row
    // while nothing is selected.
    const QList<QListWidgetItem*> selected = List1->selectedItems();
    if (selected.isEmpty()) return;
    // The default album stays in the list whatever else is removed.
    if (selected.front()->text() == Text(kDefaultAlbum)) return;
    if (List1->count() == 1) return;
    // takeItem gives up ownership of the item, so it has to be deleted here.
    delete List1->takeItem(List1->row(selected.front()));
    // Qt may move the selection to a neighbour of the removed row. Clearing it keeps a second
    // click on "削除" from removing another album.
    List1->clearSelection();
    List1->setCurrentRow(-1, QItemSelectionModel::NoUpdate);
}

void GroupEdit::StoreAndClose() {
    // On failure the dialog stays open with the list, so nothing typed is lost.
    if (!ReportStoreFailure(0, WriteAlbumNames(AlbumNames(), IniFile))) return;
    accept();
}

void GroupEdit::reject() { StoreAndClose(); }

void GroupEdit::closeEvent(QCloseEvent* event) {
    // The close box leaves the stored list as it was.
    event->accept();
    // The base closeEvent would go through reject(), which stores the list here, so the dialog is
    // ended with done() directly.
    done(QDialog::Rejected);
}

}  // namespace hinatamado
