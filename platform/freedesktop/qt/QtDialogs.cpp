// The dialogs facility on freedesktop systems: Qt's own (not the desktop's
// native) file dialogs, message box and input box, so that every desktop
// shows the same dialogs and tests can drive them.
#include <QAbstractItemView>
#include <QCursor>
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QPointer>
#include <QWidget>
#include <cstdio>

#include "platform/Texts.h"
#include "platform/freedesktop/qt/QtFacilities.h"

namespace hinatamado::platform::freedesktop {
namespace {

QString FromUtf8(const std::string& text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

std::string ToUtf8(const QString& text) {
    QByteArray bytes = text.toUtf8();
    return std::string(bytes.constData(), static_cast<size_t>(bytes.size()));
}

std::string BeforeNul(const std::string& text) { return text.substr(0, text.find('\0')); }

bool HasWidgetApplication() { return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr; }

QWidget* OwnerWidget(intptr_t handle) { return handle ? QWidget::find(static_cast<WId>(handle)) : nullptr; }

// "description NUL patterns NUL ..." as Qt name filters, patterns separated
// by blanks. "*.*" means every file, also one without a dot in its name.
QStringList NameFilters(const std::string& filter) {
    std::vector<std::string> items;
    for (size_t start = 0; start < filter.size();) {
        size_t nul = filter.find('\0', start);
        if (nul == std::string::npos) nul = filter.size();
        if (nul == start) break;
        items.push_back(filter.substr(start, nul - start));
        start = nul + 1;
    }
    QStringList filters;
    for (size_t i = 0; i + 1 < items.size(); i += 2) {
        QStringList patterns;
        for (const QString& pattern : FromUtf8(items[i + 1]).split(';', Qt::SkipEmptyParts)) {
            QString trimmed = pattern.trimmed();
            patterns << (trimmed == "*.*" ? QStringLiteral("*") : trimmed);
        }
        filters << FromUtf8(items[i]) + " (" + patterns.join(' ') + ")";
    }
    return filters;
}

std::string Padded(const std::string& text, uint32_t size) { return text + std::string(size - text.size(), '\0'); }

// What the system's file dialogs put in the buffer: one full path, or the
// folder followed by the names. "" when the selection spans several folders,
// which that form cannot express.
std::string SelectionText(const QStringList& files, std::string& folder) {
    QFileInfo first(files.front());
    folder = ToUtf8(first.absolutePath());
    // Two NULs after a single path as after a list, so the result always
    // ends where the reader of the buffer looks for its end.
    if (files.size() == 1) return ToUtf8(first.absoluteFilePath()) + std::string(2, '\0');
    std::string text = folder + '\0';
    for (const QString& file : files) {
        QFileInfo info(file);
        if (info.absolutePath() != first.absolutePath()) return {};
        text += ToUtf8(info.fileName()) + '\0';
    }
    return text + '\0';
}

bool RunFileDialog(OpenFileName& ofn, bool save) {
    if (!HasWidgetApplication()) return false;
    QPointer<QFileDialog> dialog = new QFileDialog(OwnerWidget(ofn.hwndOwner));
    dialog->setObjectName(save ? "FileDlgSave" : "FileDlgOpen");
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    dialog->setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    // Qt chooses several files only among existing ones.
    if (save)
        dialog->setFileMode(QFileDialog::AnyFile);
    else if (ofn.Flags & OFN_ALLOWMULTISELECT)
        dialog->setFileMode(QFileDialog::ExistingFiles);
    else if (ofn.Flags & OFN_FILEMUSTEXIST)
        dialog->setFileMode(QFileDialog::ExistingFile);
    else
        dialog->setFileMode(QFileDialog::AnyFile);
    if (save && !(ofn.Flags & OFN_OVERWRITEPROMPT)) dialog->setOption(QFileDialog::DontConfirmOverwrite);

    QStringList filters = NameFilters(ofn.lpstrFilter);
    if (!filters.isEmpty()) {
        dialog->setNameFilters(filters);
        if (ofn.nFilterIndex >= 1 && ofn.nFilterIndex <= static_cast<uint32_t>(filters.size()))
            dialog->selectNameFilter(filters[static_cast<qsizetype>(ofn.nFilterIndex - 1)]);
    }
    if (!ofn.lpstrTitle.empty()) dialog->setWindowTitle(FromUtf8(ofn.lpstrTitle));
    if (!ofn.lpstrInitialDir.empty()) dialog->setDirectory(FromUtf8(ofn.lpstrInitialDir));
    // A start name with a folder in it opens that folder. It goes into the
    // name box only: Qt also selects it in the file list, and names typed
    // without the keyboard focus in the box would join that selection
    // instead of replacing it.
    std::string startName = BeforeNul(ofn.lpstrFile);
    if (!startName.empty()) {
        dialog->selectFile(FromUtf8(startName));
        if (auto* files = dialog->findChild<QAbstractItemView*>("listView"); files && files->selectionModel())
            files->selectionModel()->clearSelection();
    }
    if (ofn.hasDefExt && !ofn.lpstrDefExt.empty()) dialog->setDefaultSuffix(FromUtf8(ofn.lpstrDefExt));

    int answer = dialog->exec();
    if (!dialog) return false;  // its owner went away meanwhile
    QStringList files = dialog->selectedFiles();
    qsizetype filterIndex = filters.indexOf(dialog->selectedNameFilter());
    delete dialog.data();
    if (answer != QDialog::Accepted || files.isEmpty()) return false;

    std::string folder;
    std::string text = SelectionText(files, folder);
    if (text.empty() || text.size() > ofn.nMaxFile) return false;
    // The whole buffer is rewritten so that nothing of a longer start name
    // remains behind the result.
    ofn.lpstrFile = Padded(text, ofn.nMaxFile);
    if (files.size() == 1 && ofn.nMaxFileTitle > 0) {
        std::string name = ToUtf8(QFileInfo(files.front()).fileName());
        if (name.size() < ofn.nMaxFileTitle) ofn.lpstrFileTitle = Padded(name, ofn.nMaxFileTitle);
    }
    if (filterIndex >= 0) ofn.nFilterIndex = static_cast<uint32_t>(filterIndex + 1);
    if (!(ofn.Flags & OFN_NOCHANGEDIR)) QDir::setCurrent(FromUtf8(folder));
    return true;
}

class QtDialogs final : public Dialogs {
public:
    int MessageBox(intptr_t owner, const std::string& text, const std::string& caption, uint32_t style) override {
        bool yesNo = (style & 0xF) == MB_YESNO;
        if (!HasWidgetApplication()) {
            std::fprintf(stderr, "%s: %s\n", caption.c_str(), text.c_str());
            return yesNo ? IDNO : IDOK;
        }
        QMessageBox box(OwnerWidget(owner));
        box.setObjectName("MessageBox");
        box.setWindowTitle(FromUtf8(caption));
        box.setTextFormat(Qt::PlainText);
        box.setText(FromUtf8(text).replace("\r\n", "\n"));
        switch (style & 0xF0) {
            case 0x10: box.setIcon(QMessageBox::Critical); break;
            case MB_ICONQUESTION: box.setIcon(QMessageBox::Question); break;
            case MB_ICONEXCLAMATION: box.setIcon(QMessageBox::Warning); break;
            case MB_ICONINFORMATION: box.setIcon(QMessageBox::Information); break;
            default: break;
        }
        if (yesNo) {
            box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
            box.setDefaultButton(QMessageBox::Yes);
            // The buttons speak Japanese as the text does, whatever the
            // user's locale and whichever of Qt's translations is loaded.
            box.button(QMessageBox::Yes)->setText(QString::fromUtf8(texts::kYesButton));
            box.button(QMessageBox::No)->setText(QString::fromUtf8(texts::kNoButton));
        } else {
            box.setStandardButtons(QMessageBox::Ok);
            box.button(QMessageBox::Ok)->setText(QString::fromUtf8(texts::kOkButton));
        }
        box.setWindowModality(Qt::ApplicationModal);
        int answer = box.exec();
        if (yesNo) return answer == QMessageBox::Yes ? IDYES : IDNO;
        return IDOK;
    }

    bool InputBox(intptr_t owner, const std::string& prompt, const std::string& title, std::string& text) override {
        if (!HasWidgetApplication()) return false;
        QInputDialog box(OwnerWidget(owner));
        box.setObjectName("InputBox");
        box.setWindowTitle(FromUtf8(title));
        box.setLabelText(FromUtf8(prompt));
        box.setTextValue(FromUtf8(text));
        box.setOkButtonText(QString::fromUtf8(texts::kOkButton));
        box.setCancelButtonText(QString::fromUtf8(texts::kCancelButton));
        if (box.exec() != QDialog::Accepted) return false;
        text = ToUtf8(box.textValue());
        return true;
    }

    void SetBusyPointer(bool busy) override {
        if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return;
        if (busy)
            QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
        else
            QGuiApplication::restoreOverrideCursor();
    }

    bool GetOpenFileNameA(OpenFileName& ofn) override { return RunFileDialog(ofn, false); }
    bool GetSaveFileNameA(OpenFileName& ofn) override { return RunFileDialog(ofn, true); }

    std::unique_ptr<ItemIdList> SHBrowseForFolder(const BrowseInfo& bi) override {
        if (!HasWidgetApplication()) return nullptr;
        QPointer<QFileDialog> dialog = new QFileDialog(OwnerWidget(bi.hwndOwner));
        dialog->setObjectName("FileDlgDir");
        dialog->setOption(QFileDialog::DontUseNativeDialog);
        dialog->setOption(QFileDialog::ShowDirsOnly);
        dialog->setFileMode(QFileDialog::Directory);
        if (!bi.lpszTitle.empty()) dialog->setWindowTitle(FromUtf8(bi.lpszTitle));
        if (bi.lpfn) bi.lpfn(static_cast<intptr_t>(dialog->winId()), BFFM_INITIALIZED, 0, bi.lParam);

        int answer = dialog->exec();
        if (!dialog) return nullptr;
        QStringList folders = dialog->selectedFiles();
        delete dialog.data();
        if (answer != QDialog::Accepted || folders.isEmpty()) return nullptr;
        QFileInfo chosen(folders.front());
        if (bi.pszDisplayName) *bi.pszDisplayName = ToUtf8(chosen.fileName());
        return std::make_unique<ItemIdList>(ItemIdList{ToUtf8(chosen.absoluteFilePath())});
    }

    bool SHGetPathFromIDList(const ItemIdList& item, std::string& buffer) override {
        if (item.path.empty() || item.path.size() + 1 > buffer.size()) return false;
        buffer.replace(0, item.path.size(), item.path);
        buffer[item.path.size()] = '\0';
        return true;
    }

    intptr_t SendMessageA(intptr_t hwnd, uint32_t msg, intptr_t wParam, intptr_t lParam) override {
        if (msg != BFFM_SETSELECTIONA || wParam == 0 || lParam == 0) return 0;
        auto* browser = qobject_cast<QFileDialog*>(QWidget::find(static_cast<WId>(hwnd)));
        if (!browser || browser->objectName() != "FileDlgDir") return 0;
        browser->setDirectory(QString::fromUtf8(reinterpret_cast<const char*>(lParam)));
        return 1;
    }
};

}  // namespace

std::unique_ptr<Dialogs> CreateQtDialogs() { return std::make_unique<QtDialogs>(); }

}  // namespace hinatamado::platform::freedesktop
