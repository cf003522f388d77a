/*
 * Lets the user pick a video and two styles, shows the resulting script and writes it on request.
 * Selecting a file or clicking a radio button leads to AddString, which rebuilds lines_ and the
 * preview together; OKClick then writes lines_, not the text of the edit. A non-empty FileEdit is
 * the sign that a video has been chosen, and the handlers do nothing to the script before that.
 */
#include "editor/import/avs_form.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "editor/import/avs_script.h"
#include "editor/widget_place.h"
#include "platform/module/module.h"
#include "platform/ui/dialogs.h"

namespace {

// Builds a framed column of radio buttons. The widgets belong to their Qt parents, so nothing here
// is deleted by hand.
QButtonGroup* radioGroup(QWidget* parent, const char* name, const char* caption,
                         std::initializer_list<const char*> items, int chosen, int x, int y, int w,
                         int h) {
    auto* box = place(new QGroupBox(QString::fromUtf8(caption), parent), name, x, y, w, h);
    auto* layout = new QVBoxLayout(box);
    auto* group = new QButtonGroup(parent);
    group->setObjectName(QString::fromUtf8(name));
    int id = 0;
    for (const char* item : items) {
        auto* button = new QRadioButton(QString::fromUtf8(item), box);
        button->setChecked(id == chosen);
        layout->addWidget(button);
        // Ids follow the order of `items` from 0 and reach avs::AddString through checkedId, so
        // the captions must stay in the order of the enums VideoStyle and AvsStyle. Here `chosen`
        // 1, PlainVideo, checks the second button.
        group->addButton(button, id++);
    }
    return group;
}

}  // namespace

TAvsForm::TAvsForm(QWidget* owner) : QDialog(owner) {
    setObjectName(QStringLiteral("AvsForm"));
    setWindowTitle(QStringLiteral("为视频文件建立AVS文件"));
    setFixedSize(640, 420);
    AvsEdit = place(new QPlainTextEdit(this), "AvsEdit", 8, 8, 624, 150);
    AvsEdit->setReadOnly(true);
    VideoStyle = radioGroup(this, "VideoStyle", "读取源视频文件方式",
                            {"视频文件是FrameServer虚拟AVI", "普通视频文件", "用DirectShow方式读取",
                             "用标注准AVI方式读取"},
                            avs::PlainVideo, 8, 166, 270, 150);
    AvsStyle = radioGroup(this, "AvsStyle", "AVS文件属性",
                          {"生成供TMPGEnc压缩的AVS文件", "生成供其它视频软件播放编辑压缩的AVS文件",
                           "生成供本字幕编辑程序使用的AVS文件"},
                          avs::ForTmpgenc, 286, 166, 346, 150);
    FileEdit = place(new QLineEdit(this), "FileEdit", 8, 326, 624, 26);
    FileEdit->setReadOnly(true);
    Select =
        place(new QPushButton(QStringLiteral("选择视频文件"), this), "Select", 8, 364, 200, 32);
    OK = place(new QPushButton(QStringLiteral("生成同名AVS文件"), this), "OK", 220, 364, 200, 32);
    Cancel = place(new QPushButton(QStringLiteral("退    出"), this), "Cancel", 432, 364, 200, 32);
    connect(Select, &QPushButton::clicked, this, [this] { SelectClick(); });
    connect(OK, &QPushButton::clicked, this, [this] { OKClick(); });
    connect(Cancel, &QPushButton::clicked, this, [this] { CancelClick(); });
    connect(VideoStyle, &QButtonGroup::idClicked, this, [this] { VideoStyleClick(); });
    connect(AvsStyle, &QButtonGroup::idClicked, this, [this] { AvsStyleClick(); });
}

void TAvsForm::SelectClick() {
    const auto path = platform::ui::dialogs().openFile(
        {"选择视频文件", "视频文件|*.avi;*.dat;*.mpg;*.vob;*.WMV;*.mp4;*.mpeg;*.rm;*.rmvb",
         "*.avi;*.dat;*.vob;*.WMV;*.mp4;*.mpg;*.mpeg;*.rm;*.rmvb", ""});
    // Cancelling the file dialog keeps the earlier video, if there was one, and its script is
    // simply built again below.
    if (path) {
        videoPath_ = *path;
        FileEdit->setText(QString::fromStdString(videoPath_));
    }
    // Set before AddString, which needs the folder for the plug-in path. The style handlers can
    // rely on it, since FileEdit is read-only and filled only here.
    editorFolder_ = platform::module::executableFolder();
    if (!FileEdit->text().isEmpty()) AddString();
}

void TAvsForm::AddString() {
    lines_ =
        avs::AddString(videoPath_, VideoStyle->checkedId(), AvsStyle->checkedId(), editorFolder_);
    // appendPlainText adds a paragraph at the end, so the old script must be cleared first.
    AvsEdit->clear();
    for (const std::string& line : lines_) AvsEdit->appendPlainText(QString::fromStdString(line));
}

void TAvsForm::VideoStyleClick() {
    if (!FileEdit->text().isEmpty()) AddString();
}

void TAvsForm::AvsStyleClick() {
    if (!FileEdit->text().isEmpty()) AddString();
}

void TAvsForm::OKClick() {
    if (FileEdit->text().isEmpty() || lines_.empty()) return;
    // Either outcome leaves the dialog open, so another style or video can follow; the failure
    // text comes from writeScript.
    const platform::Status written = avs::writeScript(videoPath_, lines_);
    if (written)
        platform::ui::dialogs().information("", avs::kScriptWritten);
    else
        platform::ui::dialogs().warning("", written.message());
}

void TAvsForm::CancelClick() { reject(); }
