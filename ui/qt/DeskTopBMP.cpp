/*
 * Builds the album manager dialog and carries out its commands on the rows of the selected album.
 * Row i of List1 and rows_[i] describe the same picture, so both change together, with
 * changingRows_ set so that selection signals are ignored meanwhile. Choosing an album in Combo1
 * loads its rows through the index signal, and the editing commands change the rows and then write
 * the whole album with SaveAlbum. Closing the window stores the selected album's index and the
 * startup switch, while EndProgram leaves without storing.
 */
#include "ui/qt/DeskTopBMP.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QSignalBlocker>

#include "core/NumberText.h"
#include "core/RandomChange.h"
#include "core/StringHelpers.h"
#include "core/WallpaperApplier.h"
#include "platform/Platform.h"
#include "shell/StartupRegistration.h"
#include "ui/qt/FillList.h"
#include "ui/qt/GroupEdit.h"
#include "ui/qt/PicSet.h"
#include "ui/PreviewPreference.h"
#include "ui/StoreFailure.h"
#include "ui/qt/Twips.h"
#include "ui/qt/View.h"

namespace hinatamado {
namespace {

QString Text(const char* utf8) { return QString::fromUtf8(utf8); }

const char* const kOpenFilter = "画像ファイル|*.bmp;*.jpg;*.png|ビットマップ|*.bmp|JPEG|*.jpg;*.jpeg|すべてのファイル|*.*|";

// Hands the widget back with its own type, so that creating, naming and placing it fit in one
// expression.
template <class Widget>
Widget* Place(Widget* widget, const char* name, QRect place) {
    widget->setObjectName(QString::fromLatin1(name));
    widget->setGeometry(place);
    return widget;
}

QPushButton* Button(QWidget* parent, const char* name, const char* caption, const char* tip, QRect place) {
    auto* button = Place(new QPushButton(Text(caption), parent), name, place);
    button->setToolTip(Text(tip));
    return button;
}

// A label that sizes itself to its text.
QLabel* AutoLabel(QWidget* parent, const char* name, const char* caption, int left, int top) {
    auto* label = new QLabel(Text(caption), parent);
    label->setObjectName(QString::fromLatin1(name));
    label->move(Twips(left), Twips(top));
    label->adjustSize();
    return label;
}

// Compares just the last four bytes, in lower case: "PIC.BMP" gives ".bmp" and passes, while a
// name ending in ".jpeg" gives "jpeg" and does not.
bool HasDroppableExtension(const std::string& name) {
    if (name.size() < 4) return false;
    const std::string extension = ToLowerAscii(std::string_view(name).substr(name.size() - 4));
    return extension == ".bmp" || extension == ".jpg" || extension == ".png";
}

}  // namespace

// Created at the first call and kept until the program ends, so flags set once stay set for later
// calls.
FileDlg& DeskTopBMP::SharedFileDlg() {
    static FileDlg dialog;
    return dialog;
}

DeskTopBMP::DeskTopBMP(QWidget* parent)
    : QDialog(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint) {
    quit = [] { QCoreApplication::exit(0); };
    BuildControls();

    // AddPictures splits the chosen names at "|", so several files can be taken in one go.
    SharedFileDlg().Flags |= OFN_ALLOWMULTISELECT;
    // Needs the connections made in BuildControls: the rows are loaded by the signal that
    // selecting the stored album sends.
    LoadAlbumNames();
    // A missing preference, or one other than 0 and 1, leaves the box checked as BuildControls set
    // it.
    if (std::optional<int> preview = ReadPreviewPreference(); preview && (*preview == 0 || *preview == 1))
        Check1->setChecked(*preview == 1);
    // The switch mirrors whether the shortcut file exists; an empty path leaves it unchecked.
    const std::string shortcut = StartupShortcutPath();
    if (!shortcut.empty() && platform::Current().files().Exists(shortcut)) Check2->setChecked(true);

    Combo1->setFocus();
    CentreOnScreen(this);
}

void DeskTopBMP::BuildControls() {
    setObjectName(QStringLiteral("DeskTopBMP"));
    setWindowTitle(Text("ひなたまど 壁紙設定"));
    setFixedSize(TwipsSize(5895, 4785));

    Check2 = Place(new QCheckBox(Text("パソコン起動時に壁紙を替える(&L)"), this), "Check2", TwipsRect(240, 120, 2895, 255));
    WidenToCaption(Check2);

    Frame1 = Place(new QGroupBox(Text("壁紙一覧"), this), "Frame1", TwipsRect(120, 480, 5655, 3735));
    // Picture2 and the controls inside it are placed relative to their own parent, not to the
    // window.
    Picture2 = Place(new QWidget(Frame1), "Picture2", TwipsRect(120, 240, 4095, 590));
    Label4 = AutoLabel(Picture2, "Label4", "アルバム(&A)", 0, 0);
    Combo1 = Place(new QComboBox(Picture2), "Combo1", TwipsRect(120, 240, 3615, 300));
    Combo1->setEditable(false);
    Combo1->addItem(Text(kDefaultAlbum));
    Label4->setBuddy(Combo1);
    Command3 = Place(new QPushButton(QStringLiteral("..."), Picture2), "Command3", TwipsRect(3720, 240, 255, 255));

    Label1 = AutoLabel(Frame1, "Label1", "画像ファイル(&P)", 120, 840);
    List1 = Place(new PictureList(Frame1), "List1", TwipsRect(120, 1080, 4095, 1860));
    Label1->setBuddy(List1);
    Label3 = Place(new QLabel(Frame1), "Label3", TwipsRect(120, 3000, 4095, 615));
    Label3->setWordWrap(true);
    Label3->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Image1 = Place(new PreviewArea(Frame1), "Image1", TwipsRect(4320, 2640, 1095, 855));

    // Created after the frame so that it lies above it.
    Picture1 = Place(new QWidget(this), "Picture1", TwipsRect(4440, 720, 1215, 2295));
    Command1 = Button(Picture1, "Command1", "追加", "アルバムへ追加します", TwipsRect(0, 0, 1095, 375));
    Command1->setDefault(true);
    Command6 = Button(Picture1, "Command6", "削除", "画像ファイルをアルバムから消します", TwipsRect(0, 480, 1095, 375));
    Command4 = Button(Picture1, "Command4", "クリア", "アルバムの内容をすべて消します", TwipsRect(0, 960, 1095, 375));
    Command7 = Button(Picture1, "Command7", "詳細設定", "画像の表示時間や曜日を設定します", TwipsRect(0, 1440, 1095, 375));
    Check1 = Place(new QCheckBox(Text("プレビュー"), Picture1), "Check1", TwipsRect(0, 1920, 1215, 300));
    Check1->setChecked(true);

    Command8 = Button(this, "Command8", "切り替える", "選択した壁紙に切り替えます", TwipsRect(1560, 4320, 1095, 375));
    Command2 = Button(this, "Command2", "ランダム設定", "ランダムに切り替えます", TwipsRect(2760, 4320, 1215, 375));
    Command5 = Button(this, "Command5", "終了", "保存しないで終了します", TwipsRect(4440, 4320, 1215, 375));
    Label2 = AutoLabel(this, "Label2", "Version 4.01", 120, 4440);

    QWidget* order[] = {Combo1,   Command3, List1,    Command1, Command6, Command4,
                        Command7, Check1,   Command2, Command5, Command8, Check2};
    // Each call puts one control after another, so the pairs must run from the front of the chain
    // to its end.
    for (size_t i = 0; i + 1 < std::size(order); ++i) setTabOrder(order[i], order[i + 1]);

    // Connected only after the default album was added above: the first item of an empty combo box
    // becomes current by itself and would start a load at once.
    connect(Combo1, &QComboBox::currentIndexChanged, this, [this] { LoadSelectedAlbum(); });
    connect(List1, &QListWidget::itemSelectionChanged, this, [this] {
        if (!changingRows_) ShowSelectedRow();
    });
    List1->onDropFiles = [this](const QStringList& names) { AddDroppedPictures(names); };
    List1->onDoubleClick = [this] { EditSchedule(); };
    Image1->onClick = [this] { ShowFullScreen(); };
    // Uses clicked, which setChecked does not send, so showing the stored preference in the
    // constructor does not write it back.
    connect(Check1, &QCheckBox::clicked, this, [this] { StorePreviewPreference(Check1->isChecked()); });
    connect(Command1, &QPushButton::clicked, this, [this] { AddPictures(); });
    connect(Command6, &QPushButton::clicked, this, [this] { DeleteSelectedPicture(); });
    connect(Command4, &QPushButton::clicked, this, [this] { ClearAlbum(); });
    connect(Command7, &QPushButton::clicked, this, [this] { EditSchedule(); });
    connect(Command3, &QPushButton::clicked, this, [this] { EditAlbumList(); });
    connect(Command8, &QPushButton::clicked, this, [this] { ApplySelectedPicture(); });
    connect(Command2, &QPushButton::clicked, this, [this] { ChangeAtRandom(); });
    connect(Command5, &QPushButton::clicked, this, [this] { EndProgram(); });
}

// Asks for the selection, not the current row, because a list can have a current row that is not
// selected. Callers must handle -1 before using the result as an index into rows_.
int DeskTopBMP::SelectedRow() const {
    const QList<QListWidgetItem*> selected = List1->selectedItems();
    return selected.isEmpty() ? -1 : List1->row(selected.front());
}

std::string DeskTopBMP::SelectedPath() const {
    const int row = SelectedRow();
    return row < 0 ? std::string() : rows_[static_cast<size_t>(row)].path;
}

void DeskTopBMP::AddPicture(const std::string& path) {
    // A row the settings file cannot hold would make every later store of
    // the album fail; it is left out and named once the adding is done.
    if (std::string problem = PicturePathProblem(path); !problem.empty()) {
        refusedPictures_.push_back(problem);
        return;
    }
    // Between the next two statements the list is one row longer than rows_; a selection handled
    // at that moment could index past the end.
    changingRows_ = true;
    List1->addItem(QString::fromStdString(FileNamePart(path)));
    rows_.push_back({path, std::string()});
    changingRows_ = false;
}

// Callers run this once after a whole batch, so many refused files give one box. The list is
// emptied afterwards, or the next batch would name the same files again.
void DeskTopBMP::ReportRefusedPictures() {
    if (refusedPictures_.empty()) return;
    platform::Current().dialogs().MessageBox(0, "追加できない画像ファイルがありました。\r\n" + JoinAll(refusedPictures_, "\r\n"),
                                             kProgramTitle, platform::MB_OK | platform::MB_ICONEXCLAMATION);
    refusedPictures_.clear();
}

void DeskTopBMP::ClearRows() {
    changingRows_ = true;
    List1->clear();
    rows_.clear();
    changingRows_ = false;
}

bool DeskTopBMP::LoadAlbumNames() {
    {
        // Filling the selector passes through indexes nobody chose; without the blocker they could
        // load albums in between.
        QSignalBlocker quiet(Combo1);
        FillList(Combo1, ReadAlbumNames(IniFile), true);
        // Starting from -1 makes the later selection a real change even for album 0. Were the
        // index already 0, no signal would come and the rows would not be loaded.
        Combo1->setCurrentIndex(-1);
    }
    const std::optional<int64_t> stored = WholeNumberFromText(ReadSelectedIndexText(IniFile));
    // With 3 albums the stored values -1 to 2 are valid and 3 is not. The upper limit is there
    // because the index is cast to int16_t when it is stored. A stored -1 is valid and returns
    // true with no album selected, so callers that need an album must check the index as well.
    const bool valid = stored && *stored >= -1 && *stored < Combo1->count() && *stored <= INT16_MAX;
    // With no album selected the rows of the album shown before would belong
    // to nothing.
    if (!valid || *stored == -1) {
        ClearRows();
        return valid;
    }
    Combo1->setCurrentIndex(static_cast<int>(*stored));
    return true;
}

void DeskTopBMP::LoadSelectedAlbum() {
    if (Combo1->currentIndex() < 0) {
        ClearRows();
        return;
    }
    // Set across both replacements, since the new rows_ and the old list do not match until
    // FillList is done.
    changingRows_ = true;
    rows_ = ReadAlbum(Combo1->currentText().toStdString(), IniFile);
    std::vector<std::string> names;
    names.reserve(rows_.size());
    for (const PictureEntry& entry : rows_) names.push_back(FileNamePart(entry.path));
    FillList(List1, names, true);
    changingRows_ = false;
}

bool DeskTopBMP::SaveAlbum() {
    // An album that is not selected has no section to write to.
    if (Combo1->currentIndex() < 0) return true;
    return ReportStoreFailure(0, WriteAlbum(Combo1->currentText().toStdString(), rows_, IniFile));
}

// Selects without the signal and then shows the row directly, so the row is shown once, and also
// when it was selected already.
void DeskTopBMP::SelectRow(int row) {
    changingRows_ = true;
    List1->setCurrentRow(row, QItemSelectionModel::ClearAndSelect);
    changingRows_ = false;
    ShowSelectedRow();
}

// Without a selection the last preview and path stay as they are. The path is shown even when the
// preview is switched off.
void DeskTopBMP::ShowSelectedRow() {
    const int row = SelectedRow();
    if (row < 0) return;
    const std::string& path = rows_[static_cast<size_t>(row)].path;
    if (Check1->isChecked()) Image1->ShowPicture(QString::fromStdString(path));
    Label3->setText(QString::fromStdString(path));
}

void DeskTopBMP::AddPictures() {
    FileDlg& dialog = SharedFileDlg();
    dialog.ShowOpen(static_cast<intptr_t>(winId()), kOpenFilter, "");
    if (dialog.Cancel) return;
    // A multiple choice arrives as one string with "|" between the paths. Refused paths are
    // reported before the rest is stored.
    for (const std::string& path : SplitAll(dialog.FileName, "|")) AddPicture(path);
    ReportRefusedPictures();
    SaveAlbum();
}

void DeskTopBMP::DeleteSelectedPicture() {
    const int row = SelectedRow();
    if (row >= 0) {
        changingRows_ = true;
        // takeItem hands the item over to the caller, so it has to be deleted here.
        delete List1->takeItem(row);
        rows_.erase(rows_.begin() + row);
        // Removing an item can make a neighbour current and selected. Both are cleared, so
        // pressing delete again does not remove a picture the user did not choose.
        List1->clearSelection();
        List1->setCurrentRow(-1, QItemSelectionModel::NoUpdate);
        changingRows_ = false;
    }
    SaveAlbum();
    List1->setFocus();
}

void DeskTopBMP::ClearAlbum() {
    const int answer = platform::Current().dialogs().MessageBox(0, "一覧がすべて消されてしまいます。\r\nよろしいですか？", "クリア",
                                                                platform::MB_YESNO | platform::MB_ICONQUESTION);
    if (answer != platform::IDYES) return;
    ClearRows();
    SaveAlbum();
}

// Names that are not ordinary files or have another extension are passed over silently; only those
// AddPicture turns down are reported.
void DeskTopBMP::AddDroppedPictures(const QStringList& fileNames) {
    platform::Files& files = platform::Current().files();
    for (const QString& fileName : fileNames) {
        const std::string name = fileName.toStdString();
        if (!files.IsOrdinaryFile(name)) continue;
        if (HasDroppableExtension(name)) AddPicture(name);
    }
    ReportRefusedPictures();
    SaveAlbum();
}

void DeskTopBMP::ApplySelectedPicture() {
    const std::string path = SelectedPath();
    if (path.empty()) return;
    ApplyWallpaper(path);
}

void DeskTopBMP::ChangeAtRandom() {
    // ChangeWallpaperAtRandom gets no arguments, so the window's present selection is stored
    // before the call. A failed store is reported but does not stop the change.
    ReportStoreFailure(0, SaveState(static_cast<int16_t>(Combo1->currentIndex()), Check2->isChecked()));
    const RandomChangeResult result = ChangeWallpaperAtRandom();
    // The applied picture's row; when nothing was applied there is no row to
    // point at.
    if (result.albumRow >= 0 && result.albumRow < List1->count()) SelectRow(result.albumRow);
}

// Without a selected row the dialog still opens, with an empty schedule, and its result is
// dropped. The result is copied out before the dialog goes at the end of the block, and kNoChange
// keeps the old schedule.
void DeskTopBMP::EditSchedule() {
    const int row = SelectedRow();
    std::string result;
    {
        PicSet dialog(row < 0 ? std::string() : rows_[static_cast<size_t>(row)].schedule, this);
        dialog.exec();
        result = dialog.resultText();
    }
    if (result != PicSet::kNoChange && row >= 0) rows_[static_cast<size_t>(row)].schedule = result;
    SaveAlbum();
}

// The names are read again once the editor is gone. An invalid stored index and a stored -1 both
// leave the selector at -1, so choosing the first album is a real change and loads its rows by the
// signal. With no albums nothing is selected.
void DeskTopBMP::EditAlbumList() {
    {
        GroupEdit dialog(this);
        dialog.exec();
    }
    // The editor may have removed the album the stored selection pointed at.
    if ((!LoadAlbumNames() || Combo1->currentIndex() < 0) && Combo1->count() > 0) Combo1->setCurrentIndex(0);
}

void DeskTopBMP::EndProgram() {
    if (quit) quit();
}

// No pointer needs keeping: the view deletes itself when closed, and as a child of this window it
// is found by closeEvent. Without a selected row the path is empty and only the background shows.
void DeskTopBMP::ShowFullScreen() {
    auto* view = new View(this);
    view->ShowPicture(QString::fromStdString(SelectedPath()));
}

void DeskTopBMP::closeEvent(QCloseEvent* event) {
    ReportStoreFailure(0, SaveState(static_cast<int16_t>(Combo1->currentIndex()), Check2->isChecked()));
    // Closing a view deletes it later, from the event loop, so the pointers in the list stay
    // usable during the loop.
    for (View* view : findChildren<View*>(Qt::FindDirectChildrenOnly)) view->close();
    event->accept();
}

}  // namespace hinatamado
