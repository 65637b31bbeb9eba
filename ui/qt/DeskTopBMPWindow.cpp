#include "ui/qt/DeskTopBMPWindow.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QPointer>
#include <QSessionManager>
#include <QSignalBlocker>

#include "platform/freedesktop/PictureDecoder.h"
#include "ui/Layout.h"
#include "ui/qt/FillList.h"
#include "ui/qt/FullScreenView.h"
#include "ui/qt/GroupEditDialog.h"
#include "ui/qt/PicSetDialog.h"
#include "ui/qt/ProgramIcon.h"
#include "ui/qt/Twips.h"
#include "ui/qt/WidgetsFromLayout.h"

namespace hinatamado {
namespace {

// What the decoder says of a picture refused for its size reaches the user;
// other failures leave the preview as it was, without a word.
std::string Refusal(const std::string& error) {
    return platform::freedesktop::ClaimsTooManyPixels(error) ? error : std::string();
}

}  // namespace

DeskTopBMPWindow::DeskTopBMPWindow(QWidget* parent, PictureDecoding decode)
    : QDialog(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint),
      fullScreenWork_(new PictureWork(decode, this)) {
    quit = [] { QCoreApplication::exit(0); };
    LayoutWidgets built = BuildFromLayout(this, layout::kDeskTopBMP, [&](const layout::Control& control, QWidget* parent) {
        if (control.name == "List1") return static_cast<QWidget*>(new PictureList(parent));
        if (control.name == "Image1") return static_cast<QWidget*>(new PreviewArea(decode, parent));
        if (control.name == "Label3") {
            auto* path = new PathLabel(parent);
            path->setWordWrap(true);
            path->setAlignment(Qt::AlignLeft | Qt::AlignTop);
            return static_cast<QWidget*>(path);
        }
        return static_cast<QWidget*>(nullptr);
    });
    Check2 = built.Get<QCheckBox>("Check2");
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
        connect(application, &QGuiApplication::commitDataRequest, this, [this] { behaviour_.CloseRequested(); });
    connect(Combo1, &QComboBox::activated, this, [this](int index) { behaviour_.AlbumChosen(index); });
    connect(List1, &QListWidget::itemSelectionChanged, this, [this] {
        const QList<QListWidgetItem*> selected = List1->selectedItems();
        behaviour_.RowChosen(selected.isEmpty() ? -1 : List1->row(selected.front()));
    });
    List1->onDropFiles = [this](const std::vector<std::string>& paths) { behaviour_.FilesDropped(paths); };
    List1->onDoubleClick = [this] { behaviour_.EditSchedule(); };
    Image1->onClick = [this] { behaviour_.ShowFullScreen(); };
    Image1->onFailed = [this](const std::string& path, const std::string& error) {
        behaviour_.ReportRefusedPicture(path, Refusal(error));
    };
    connect(Check1, &QCheckBox::clicked, this, [this](bool on) { behaviour_.PreviewClicked(on); });
    connect(Check2, &QCheckBox::clicked, this, [this](bool on) { behaviour_.StartupClicked(on); });
    connect(Command1, &QPushButton::clicked, this, [this] { behaviour_.AddPictures(); });
    connect(Command6, &QPushButton::clicked, this, [this] { behaviour_.DeleteSelectedPicture(); });
    connect(Command4, &QPushButton::clicked, this, [this] { behaviour_.ClearAlbum(); });
    connect(Command7, &QPushButton::clicked, this, [this] { behaviour_.EditSchedule(); });
    connect(Command3, &QPushButton::clicked, this, [this] { behaviour_.EditAlbumList(); });
    connect(Command8, &QPushButton::clicked, this, [this] { behaviour_.ApplySelectedPicture(); });
    connect(Command2, &QPushButton::clicked, this, [this] { behaviour_.ChangeAtRandom(); });
    connect(Command5, &QPushButton::clicked, this, [this] { behaviour_.EndProgram(); });

    behaviour_.Open();
    Combo1->setFocus();
    CentreOnScreen(this);
}

intptr_t DeskTopBMPWindow::NativeHandle() { return static_cast<intptr_t>(winId()); }

void DeskTopBMPWindow::ShowAlbumNames(const std::vector<std::string>& names) {
    QSignalBlocker quiet(Combo1);
    FillList(Combo1, names, true);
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
    delete List1->takeItem(row);
}

void DeskTopBMPWindow::ShowSelectedRow(int row) {
    QSignalBlocker quiet(List1);
    if (row < 0) {
        List1->clearSelection();
        List1->setCurrentRow(-1, QItemSelectionModel::NoUpdate);
        return;
    }
    List1->setCurrentRow(row, QItemSelectionModel::ClearAndSelect);
    List1->scrollToItem(List1->item(row));
}

bool DeskTopBMPWindow::ShowPreview(const std::string& path, std::string& refusal) {
    // Decoded away from the window; a refusal is told when its turn comes.
    refusal.clear();
    Image1->ShowPicture(path);
    return true;
}

void DeskTopBMPWindow::ShowPath(const std::string& text) { Label3->ShowPath(QString::fromStdString(text)); }

void DeskTopBMPWindow::ShowPreviewSwitch(bool on) { Check1->setChecked(on); }

void DeskTopBMPWindow::ShowStartupSwitch(bool on) { Check2->setChecked(on); }

void DeskTopBMPWindow::FocusPictureList() { List1->setFocus(); }

void DeskTopBMPWindow::RunScheduleDialog(PicSet& dialog) {
    PicSetDialog window(dialog, this);
    window.exec();
}

void DeskTopBMPWindow::RunAlbumEditor(GroupEdit& editor) {
    GroupEditDialog window(editor, this);
    window.exec();
}

void DeskTopBMPWindow::ShowFullScreen(const std::string& path, const std::string& colour, std::string& refusal) {
    refusal.clear();
    auto* view = new FullScreenView(this);
    view->Open(QColor(QString::fromStdString(colour)));
    if (path.empty()) {
        fullScreenWork_->Drop();
        return;
    }
    fullScreenWork_->Request(path, FullScreenView::VisiblePixels(), platform::freedesktop::PictureFit::Clip,
                             [this, view = QPointer<FullScreenView>(view)](DecodedPicture decoded) {
                                 // A view closed before its picture came needs nothing more.
                                 if (!view) return;
                                 if (decoded.picture.isNull())
                                     behaviour_.ReportRefusedPicture(decoded.path, Refusal(decoded.error));
                                 else view->ShowPicture(std::move(decoded.picture));
                             });
}

void DeskTopBMPWindow::EndProgram() {
    if (quit) quit();
}

void DeskTopBMPWindow::closeEvent(QCloseEvent* event) {
    behaviour_.CloseRequested();
    for (FullScreenView* view : findChildren<FullScreenView*>(Qt::FindDirectChildrenOnly)) view->close();
    event->accept();
}

}  // namespace hinatamado
