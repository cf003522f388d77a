/*
 * Lets the user pick a directory in a tree that lists folders only. The tree, the volume box and
 * setDirectory all update Label1, whose text is the form's one record of the choice. Ending the
 * dialog passes through done, which hands that text to the caller's line edit; the form keeps only
 * a pointer to it, so the line edit must outlive the form.
 */
#include "tools/framedump/folder_form.h"

#include <QComboBox>
#include <QDir>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStorageInfo>
#include <QStyle>
#include <QTreeView>

#include "tools/framedump/form_style.h"

TForm2::TForm2(QLineEdit* folderBox, QWidget* parent) : QDialog(parent), folderBox_(folderBox) {
    setObjectName(QStringLiteral("Form2"));
    setWindowTitle(QStringLiteral("选择目录"));
    setFixedSize(320, 360);

    Label1 = new QLabel(this);
    Label1->setGeometry(12, 10, 296, 20);

    model_ = new QFileSystemModel(this);
    model_->setFilter(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Drives);
    model_->setRootPath(QDir::rootPath());
    DirectoryListBox1 = new QTreeView(this);
    DirectoryListBox1->setGeometry(12, 34, 296, 240);
    DirectoryListBox1->setModel(model_);
    DirectoryListBox1->setHeaderHidden(true);
    // Column 0 holds the name; the model's other columns are hidden.
    for (int column = 1; column < model_->columnCount(); ++column)
        DirectoryListBox1->hideColumn(column);
    connect(DirectoryListBox1->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& current) {
                if (current.isValid()) Label1->setText(model_->filePath(current));
            });

    // The volumes take the place of drives: choosing one moves the list there.
    DriveComboBox1 = new QComboBox(this);
    DriveComboBox1->setGeometry(12, 284, 296, 24);
    // The home folder comes first, and the findText test keeps a volume mounted exactly there from
    // being listed twice.
    DriveComboBox1->addItem(QDir::homePath());
    for (const QStorageInfo& volume : QStorageInfo::mountedVolumes())
        if (volume.isValid() && volume.isReady() && !volume.isReadOnly() &&
            DriveComboBox1->findText(volume.rootPath()) < 0)
            DriveComboBox1->addItem(volume.rootPath());
    connect(DriveComboBox1, &QComboBox::textActivated, this,
            [this](const QString& volume) { setDirectory(volume); });

    epBitmapButton1 = new QPushButton(style()->standardIcon(QStyle::SP_DialogOkButton),
                                      QStringLiteral("确定"), this);
    epBitmapButton1->setGeometry(220, 320, 88, 28);
    connect(epBitmapButton1, &QPushButton::clicked, this, [this] { epBitmapButton1Click(); });

    // The list opens on the folder already chosen, else on the current one.
    QString start = folderBox_->text();
    // Runs last, as setDirectory needs the model, the list and the label. absolutePath drops a
    // trailing slash, so /out/ opens as /out; FormClose puts the slash back.
    setDirectory(!start.isEmpty() && QDir(start).exists() ? QDir(start).absolutePath()
                                                          : QDir::currentPath());
}

void TForm2::setDirectory(const QString& directory) {
    QModelIndex index = model_->index(directory);
    if (index.isValid()) {
        DirectoryListBox1->setCurrentIndex(index);
        DirectoryListBox1->scrollTo(index);
    }
    // Set here too because currentChanged does not fire when the path has no index or is already
    // the current item.
    Label1->setText(directory);
}

void TForm2::showEvent(QShowEvent* event) {
    framedump::tileBackground(this);
    QPalette palette = DirectoryListBox1->palette();
    palette.setColor(QPalette::Base, framedump::kListColour);
    DirectoryListBox1->setPalette(palette);
    DriveComboBox1->setPalette(palette);
    QDialog::showEvent(event);
}

void TForm2::epBitmapButton1Click() { accept(); }

// Both accept and reject arrive here, so leaving with Escape or the window's close box stores the
// folder just as the button does.
void TForm2::done(int result) {
    FormClose();
    QDialog::done(result);
}

void TForm2::FormClose() {
    QString directory = Label1->text();
    // An empty label leaves the caller's box as it was. Otherwise / stays / and /out becomes
    // /out/.
    if (directory.isEmpty()) return;
    if (!directory.endsWith(QLatin1Char('/'))) directory += QLatin1Char('/');
    folderBox_->setText(directory);
}
