/*
 * Builds a small fixed-size window that shows the stored subtitle document and lets the user
 * choose another. A chosen file is examined, then stored, and only then shown, so each step can
 * stop the choice with a warning and leave the earlier state in place.
 */
#include "tools/chooser/chooser_form.h"

#include <QLabel>
#include <QPushButton>

#include "platform/ui/dialogs.h"
#include "tools/chooser/document_choice.h"

namespace {

QString text(const std::string& utf8) { return QString::fromStdString(utf8); }

}  // namespace

TMian::TMian() {
    setObjectName(QStringLiteral("Mian"));
    setWindowTitle(QStringLiteral("为Ulead视频软件选择字幕文件"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);
    setFixedSize(408, 58);
    // The label and the button are children of the window, which deletes them with itself.
    Label1 = new QLabel(this);
    Label1->setGeometry(8, 6, 392, 20);
    Button1 = new QPushButton(QStringLiteral("选择字幕文件"), this);
    Button1->setGeometry(304, 28, 96, 26);
    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });

    // With nothing stored, the label shows the prefix alone.
    Label1->setText(text(chooser::kLabelPrefix + chooser::storedDocument().value_or("")));
}

// The label always shows what is stored: a cancelled or refused choice
// leaves both the value and the label as they were, and says why.
void TMian::Button1Click() {
    platform::ui::FileDialogOptions options;
    options.title = "选择字幕文件";
    options.filter = "字幕文件(*.FYX;*.Log)|*.FYX;*.Log";
    options.defaultExtension = "*.FYX;*.Log";
    auto chosen = platform::ui::dialogs().openFile(options);
    // Cancelling the dialog gives no path and ends here without a warning.
    if (!chosen) return;

    const chooser::Choice choice = chooser::examine(*chosen);
    if (choice.kind == chooser::DocumentKind::Invalid) {
        platform::ui::dialogs().warning("", "该字幕文件已被破坏！");
        return;
    }
    if (!chooser::storeDocument(choice.base)) {
        platform::ui::dialogs().warning(
            "", "注册表中没有\\Software\\Velluminar，所选字幕文件未被保存！");
        return;
    }
    Label1->setText(text(choice.label));
}
