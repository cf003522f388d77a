#pragma once

#include <QDialog>

class QComboBox;
class QFileSystemModel;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeView;

// The folder form: a directory list with the chosen directory in its label
// and a volume box bound to it.  Closing it, by its button or otherwise,
// puts the directory, ending with "/", into the converter's folder box.
class TForm2 : public QDialog {
public:
    explicit TForm2(QLineEdit* folderBox, QWidget* parent = nullptr);

    void epBitmapButton1Click();
    // Shows `directory` in the list and its label.
    void setDirectory(const QString& directory);

    QTreeView* DirectoryListBox1;
    QComboBox* DriveComboBox1;
    QLabel* Label1;  // the directory label
    QPushButton* epBitmapButton1;

protected:
    void showEvent(QShowEvent* event) override;  // FormShow
    void done(int result) override;              // FormClose

private:
    void FormClose();

    QLineEdit* folderBox_;
    QFileSystemModel* model_;
};
