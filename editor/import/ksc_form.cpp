/*
 * Lets the user load a karaoke script, see its lines and save them as a frame-parameter file.
 * Reading replaces lines_ and leaves it either holding a script that passed the line checks or
 * empty, and saving relies on convertScript to refuse an empty one. Saving converts into the
 * dialog's own table first and asks for a path only if that worked.
 */
#include "editor/import/ksc_form.h"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>

#include <cstring>

#include "editor/document/frame_file_io.h"
#include "editor/import/ksc_script.h"
#include "editor/widget_place.h"
#include "platform/text/gbk.h"
#include "platform/ui/dialogs.h"

namespace {

constexpr const char* kCreateFailed = "创建字幕帧参数文件出错！";
constexpr const char* kCreated = "已经成功创建字幕帧参数文件！";

}  // namespace

TKSCForm::TKSCForm(QWidget* owner, double frameTime100ns)
    : QDialog(owner),
      frameTime100ns_(frameTime100ns),
      table_(std::make_unique<timing::KaraokeFrameTable>()) {
    std::memset(table_.get(), 0, sizeof *table_);
    setObjectName(QStringLiteral("KSCForm"));
    setWindowTitle(QStringLiteral("将小灰熊KSC字幕文件转换为Velluminar帧参数文件"));
    setFixedSize(560, 400);
    KSCList = place(new QListWidget(this), "KSCList", 8, 8, 544, 300);
    Label1 = place(new QLabel(this), "Label1", 8, 314, 544, 36);
    Label1->setText(
        QStringLiteral("请把歌词内没有 Karaoke 前缀命令的行删除再读入，否则转换会出错的！！"));
    Label1->setWordWrap(true);
    ReadKSC =
        place(new QPushButton(QStringLiteral("选择KSC字幕文件"), this), "ReadKSC", 8, 358, 200, 30);
    SaveFRA = place(new QPushButton(QStringLiteral("转存为Velluminar帧参数文件"), this), "SaveFRA",
                    216, 358, 220, 30);
    connect(ReadKSC, &QPushButton::clicked, this, [this] { ReadKSCClick(); });
    connect(SaveFRA, &QPushButton::clicked, this, [this] { SaveFRAClick(); });
}

TKSCForm::~TKSCForm() = default;

void TKSCForm::showLines() {
    KSCList->clear();
    for (const std::string& line : lines_)
        KSCList->addItem(QString::fromStdString(platform::text::gbkToUtf8(line)));
}

void TKSCForm::ReadKSCClick() {
    auto& dialogs = platform::ui::dialogs();
    const auto path = dialogs.openFile(
        {"选择KBuilder(KSC)字幕文件", "KSC文件(*.KSC;*.TXT)|*.KSC;*.TXT", "*.KSC;*.TXT", ""});
    // A cancelled choice returns before anything is cleared, so the script read earlier stays
    // loaded and listed.
    if (!path) return;
    lines_.clear();
    if (const auto fileLines = timing::readTextLines(*path)) lines_ = ksc::scriptLines(*fileLines);
    // A file that cannot be read, or holds nothing, is no script either.
    if (lines_.empty()) {
        showLines();
        dialogs.warning("", ksc::kNotAKscFile);
        return;
    }
    // The lines are listed before the check, so the list already shows them when the warning comes
    // up.
    showLines();
    if (const char* message = ksc::KSCFileOK(lines_)) {
        dialogs.warning("", message);
        lines_.clear();
        showLines();
        dialogs.warning("", ksc::kNotAKscFile);
    }
}

void TKSCForm::SaveFRAClick() {
    auto& dialogs = platform::ui::dialogs();
    // convertScript clears the table on entry, so a second attempt carries nothing over. After a
    // warning the table may be partly filled, and the return keeps it out of a file.
    if (const auto warning = ksc::convertScript(lines_, frameTime100ns_, *table_)) {
        dialogs.warning("", *warning);
        return;
    }
    const auto path =
        dialogs.saveFile({"存储字幕帧参数文件", "字幕帧参数文件(*.FRA)|*.fra", "*.fra", ""});
    if (!path) return;
    if (!timing::writeKaraokeFrameFile(*path, *table_)) {
        dialogs.warning("", kCreateFailed);
        return;
    }
    dialogs.information("", kCreated);
}
