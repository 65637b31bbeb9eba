/*
 * Builds the album manager window from a layout table and joins it to the behaviour object, which
 * decides what is shown. User actions come in as commands through one callback and go to the
 * behaviour's Run; the behaviour answers by calling the Show, Run and Enable methods here, which
 * touch the widgets. Lists are changed with their signals blocked, so an update from code does not
 * come back as a user's choice. Pictures are decoded apart from these calls, so their failures
 * reach the behaviour later through callbacks.
 */
#include "ui/qt/DeskTopBMPWindow.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QPointer>
#include <QSessionManager>
#include <QSignalBlocker>

#include "platform/freedesktop/pictures/PictureDecoder.h"
#include "ui/Layout.h"
#include "ui/qt/FillList.h"
#include "ui/qt/FullScreenView.h"
#include "ui/qt/GroupEditDialog.h"
#include "ui/qt/PicSetDialog.h"
#include "ui/qt/ProgramIcon.h"
#include "ui/qt/Twips.h"
#include "ui/qt/WidgetsFromLayout.h"

namespace hinatamado {

// The behaviour member is already constructed from *this when this body starts, but the widget
// pointers are still unset until the layout has been built.
DeskTopBMPWindow::DeskTopBMPWindow(QWidget* parent, PictureDecoding decode)
    : QDialog(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint),
      fullScreenWork_(new PictureWork(decode, this)) {
    // Leaves the event loop without closing the windows first, so closeEvent does not run on this
    // path.
    quit = [] { QCoreApplication::exit(0); };
    LayoutWidgets built = BuildFromLayout(
        this, layout::kDeskTopBMP,
        [&](const layout::Control& control, QWidget* parent) {
            if (control.name == "List1") return static_cast<QWidget*>(new PictureList(parent));
            if (control.name == "Image1") return static_cast<QWidget*>(new PreviewArea(decode, parent));
            if (control.name == "Label3") {
                auto* path = new PathLabel(parent);
                path->setWordWrap(true);
                path->setAlignment(Qt::AlignLeft | Qt::AlignTop);
                return static_cast<QWidget*>(path);
            }
            // Null leaves the control to the builder, which makes the ordinary widget for it.
            return static_cast<QWidget*>(nullptr);
        },
        [this](Command command, const CommandInput& input) { behaviour_.Run(command, input); });
    Check2 = built.Get<QCheckBox>("Check2");
    Check3 = built.Get<QCheckBox>("Check3");
    Frame1 = built.Get<QGroupBox>("Frame1");
    Picture2 = built.Widget("Picture2");
    Label4 = built.Get<QLabel>("Label4");
    Combo1 = built.Get<QComboBox>("Combo1");
    Command3 = built.Get<QPushButton>("Command3");
    Label1 = built.Get<QLabel>("Label1");
    List1 = built.Get<PictureList>("List1");
    Label3 = built.Get<PathLabel>("Label3");
    Image1 = built.Get<PreviewArea>("Image1");
    Picture1 = built.Widget("Picture1");
    Command1 = built.Get<QPushButton>("Command1");
    Command6 = built.Get<QPushButton>("Command6");
    Command4 = built.Get<QPushButton>("Command4");
    Command7 = built.Get<QPushButton>("Command7");
    Check1 = built.Get<QCheckBox>("Check1");
    Command8 = built.Get<QPushButton>("Command8");
    Command2 = built.Get<QPushButton>("Command2");
    Command5 = built.Get<QPushButton>("Command5");
    Label2 = built.Get<QLabel>("Label2");
    // Its dialogs and boxes take the icon from their owner.
    setWindowIcon(ProgramIcon());

    // A session manager ending the session asks for the program's data
    // first and may end it afterwards without a close: the window stores
    // then as a close would.
    if (auto* application = qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        connect(application, &QGuiApplication::commitDataRequest, this, [this] { behaviour_.SessionEnding(); });
    // Set before Open, so that a failure of the very first preview is also reported.
    Image1->onFailed = [this](const Status& failure) { behaviour_.PreviewFailed(failure); };

    // Must follow the assignments above: the behaviour fills the window through the Show methods,
    // which use those pointers unchecked.
    behaviour_.Open();
    Combo1->setFocus();
    CentreOnScreen(this);
}

intptr_t DeskTopBMPWindow::BoxOwner() { return static_cast<intptr_t>(winId()); }

void DeskTopBMPWindow::ShowAlbumNames(const std::vector<std::string>& names) {
    QSignalBlocker quiet(Combo1);
    FillList(Combo1, names, true);
    // A combo box that was empty selects its first entry when entries are added. With three names
    // the index would be 0 here; -1 shows no album until ShowSelectedAlbum names one.
    Combo1->setCurrentIndex(-1);
}

void DeskTopBMPWindow::ShowSelectedAlbum(int index) {
    QSignalBlocker quiet(Combo1);
    Combo1->setCurrentIndex(index);
}

void DeskTopBMPWindow::ShowRows(const std::vector<std::string>& names) {
    QSignalBlocker quiet(List1);
    FillList(List1, names, true);
    List1->scrollToTop();
}

void DeskTopBMPWindow::AppendRows(const std::vector<std::string>& names) {
    QSignalBlocker quiet(List1);
    for (const std::string& name : names) List1->addItem(QString::fromStdString(name));
}

void DeskTopBMPWindow::RemoveRow(int row) {
    QSignalBlocker quiet(List1);
    // takeItem hands the item over to the caller, so it has to be deleted here; for a row out of
    // range it gives null and nothing happens.
    delete List1->takeItem(row);
}

void DeskTopBMPWindow::ShowSelectedRow(int row) {
    QSignalBlocker quiet(List1);
    if (row < 0) {
        List1->clearSelection();
        // NoUpdate moves the current row without touching the selection, which was cleared just
        // before.
        List1->setCurrentRow(-1, QItemSelectionModel::NoUpdate);
        return;
    }
    List1->setCurrentRow(row, QItemSelectionModel::ClearAndSelect);
    List1->scrollToItem(List1->item(row));
}

// Ok means no more than that the request was passed on; a decoding failure arrives through
// Image1's onFailed.
Status DeskTopBMPWindow::ShowPreview(const std::string& path) {
    // Decoded away from the window; a failure is told when its turn comes.
    Image1->ShowPicture(path);
    return Status::Ok();
}

void DeskTopBMPWindow::ShowPreviewNotice(const std::string& text) { Image1->ShowNotice(QString::fromStdString(text)); }

void DeskTopBMPWindow::ShowPath(const std::string& text) { Label3->ShowPath(QString::fromStdString(text)); }

// Signals stay live for the switches: setChecked emits toggled when the state changes, but not
// clicked.
void DeskTopBMPWindow::ShowPreviewSwitch(bool on) { Check1->setChecked(on); }

void DeskTopBMPWindow::ShowStartupSwitch(bool on) { Check2->setChecked(on); }
void DeskTopBMPWindow::ShowMonitorsSwitch(bool on) { Check3->setChecked(on); }

void DeskTopBMPWindow::FocusPictureList() { List1->setFocus(); }

void DeskTopBMPWindow::EnableCommand(Command command, bool enabled) {
    // The layout table maps the command to a control name, which is also the widget's object name;
    // if either lookup finds nothing, the call does nothing.
    if (const layout::Control* control = layout::FindRunning(layout::kDeskTopBMP, command, 0))
        if (auto* widget = findChild<QWidget*>(QString::fromUtf8(control->name.data(), control->name.size())))
            widget->setEnabled(enabled);
}

// exec blocks until the dialog closes, so the caller's object need only outlive this call.
void DeskTopBMPWindow::RunScheduleDialog(PicSet& dialog) {
    PicSetDialog window(dialog, this);
    window.exec();
}

void DeskTopBMPWindow::RunAlbumEditor(GroupEdit& editor) {
    GroupEditDialog window(editor, this);
    window.exec();
}

// Each call makes a new view, which deletes itself when closed. An empty path leaves it showing
// the plain colour.
Status DeskTopBMPWindow::ShowFullScreen(const std::string& path, const std::string& colour) {
    auto* view = new FullScreenView(this);
    view->Open(QColor(QString::fromStdString(colour)));
    if (path.empty()) {
        fullScreenWork_->Drop();
        return Status::Ok();
    }
    // The limit is in device pixels: a 1920 by 1080 screen at ratio 2 asks for 3840 by 2160.
    // QPointer turns null once the view is deleted, where a plain pointer would dangle.
    fullScreenWork_->Request(path, view->VisiblePixels(), platform::freedesktop::PictureFit::Clip,
                             [this, view = QPointer<FullScreenView>(view)](DecodedPicture decoded) {
                                 // A view closed before its picture came needs nothing more.
                                 if (!view) return;
                                 // On failure the view stays open in its colour while the
                                 // behaviour is told.
                                 if (decoded.picture.isNull()) behaviour_.FullScreenFailed(decoded.path, decoded.failure);
                                 else view->ShowPicture(std::move(decoded.picture));
                             });
    return Status::Ok();
}

void DeskTopBMPWindow::EndProgram() {
    if (quit) quit();
}

void DeskTopBMPWindow::closeEvent(QCloseEvent* event) {
    // The behaviour has stored by the table's close-box command.
    for (FullScreenView* view : findChildren<FullScreenView*>(Qt::FindDirectChildrenOnly)) view->close();
    event->accept();
}

}  // namespace hinatamado
