#pragma once
#include <QDialog>
#include <QListWidget>
#include <QPushButton>
#include <string>
#include <vector>

namespace hinatamado {

// The album list editor: adds and removes album names and stores the list
// as "Groups" when closed with "閉じる" (or Enter or Esc). The close box
// discards the changes.
class GroupEdit : public QDialog {
    Q_OBJECT

public:
    explicit GroupEdit(QWidget* parent = nullptr);

    std::vector<std::string> AlbumNames() const;

    QListWidget* List1;
    QPushButton* Command3;
    QPushButton* Command2;
    QPushButton* Command1;

    // Esc: stores and closes like "閉じる".
    void reject() override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void AddAlbum();
    void RemoveAlbum();
    void StoreAndClose();
};

}  // namespace hinatamado
