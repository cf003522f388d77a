/*
 * Shows message boxes and file choosers through Qt's static dialog functions, converting between
 * std::string and QString on the way in and out. Each dialog belongs to whichever window is active
 * when it opens, and the call returns only once the user has answered. Qt reports a cancelled
 * chooser as an empty path, which becomes nullopt here. No state is kept between calls.
 */
#include "platform/ui/qt_dialogs.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFileDialog>
#include <QMessageBox>
#include <QStringList>
#include <QUrl>

namespace platform::ui {
namespace {

QString q(const std::string& s) { return QString::fromStdString(s); }

// Null when no window of the application is active; Qt then opens the dialog without a parent.
QWidget* parentWindow() { return QApplication::activeWindow(); }

// An empty caption shows the application's name, as the system boxes do.
QString caption(const std::string& s) {
    return s.empty() ? QApplication::applicationDisplayName() : q(s);
}

// "Label(*.a;*.b)|*.a;*.b|..." -> "Label(*.a *.b);;..." for Qt.
QString qtFilter(const std::string& filter) {
    QStringList parts = q(filter).split(QLatin1Char('|'));
    QStringList entries;
    // Parts are taken in pairs, so an odd one at the end, such as the empty part after a closing
    // '|', is dropped. An empty filter splits into one empty part and gives an empty string.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString patterns = parts[i + 1];
        patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
        QString label = parts[i];
        qsizetype paren = label.indexOf(QLatin1Char('('));
        // The label is cut at its first parenthesis because the patterns are added again below,
        // separated by spaces: "Images(*.bmp;*.png)|*.bmp;*.png" becomes "Images(*.bmp *.png)".
        if (paren >= 0) label = label.left(paren);
        entries << label + QLatin1Char('(') + patterns + QLatin1Char(')');
    }
    return entries.join(QStringLiteral(";;"));
}

}  // namespace

void QtDialogs::warning(const std::string& title, const std::string& text) {
    QMessageBox::warning(parentWindow(), caption(title), q(text), QMessageBox::Ok);
}

void QtDialogs::information(const std::string& title, const std::string& text) {
    QMessageBox::information(parentWindow(), caption(title), q(text), QMessageBox::Ok);
}

bool QtDialogs::question(const std::string& title, const std::string& text) {
    // Any result but Yes counts as false, including a box dismissed with Escape.
    return QMessageBox::question(parentWindow(), caption(title), q(text),
                                 QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}

std::optional<std::string> QtDialogs::openFile(const FileDialogOptions& options) {
    QString path = QFileDialog::getOpenFileName(parentWindow(), q(options.title),
                                                q(options.fileName), qtFilter(options.filter));
    if (path.isEmpty()) return std::nullopt;
    return path.toStdString();
}

std::optional<std::string> QtDialogs::saveFile(const FileDialogOptions& options) {
    QString path = QFileDialog::getSaveFileName(parentWindow(), q(options.title),
                                                q(options.fileName), qtFilter(options.filter));
    if (path.isEmpty()) return std::nullopt;
    return withDefaultExtension(path.toStdString(), options.defaultExtension);
}

std::optional<std::string> QtDialogs::chooseFolder(const std::string& title) {
    QString path = QFileDialog::getExistingDirectory(parentWindow(), q(title));
    if (path.isEmpty()) return std::nullopt;
    return path.toStdString();
}

void QtDialogs::beep() { QApplication::beep(); }

bool QtDialogs::openExternally(const std::string& fileOrUrl) {
    QUrl url = QUrl::fromUserInput(q(fileOrUrl));
    // fromUserInput accepts local paths as well as URLs. Input it cannot interpret gives an
    // invalid URL, and the desktop is then not asked at all.
    return url.isValid() && QDesktopServices::openUrl(url);
}

}  // namespace platform::ui
