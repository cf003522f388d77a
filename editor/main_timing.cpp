// The main window's karaoke and dialogue timing pages, the step-mode items,
// KSC conversion and AviSynth scripts.
#include "editor/main_timing.h"

#include <QAction>
#include <QFrame>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTabWidget>

#include <climits>

#include "editor/import/avs_form.h"
#include "editor/import/ksc_form.h"
#include "editor/main_window.h"
#include "editor/media/frame_arithmetic.h"
#include "editor/media/media_graph.h"
#include "editor/menu_marks.h"
#include "editor/widget_place.h"
#include "platform/text/gbk.h"
#include "platform/ui/dialogs.h"

namespace {

constexpr const char* kKaraokeModeText =
    "在记录卡拉OK帧参数模式下按【空格键】 "
    "可控制视频播放和停止！按前进或后退一帧按钮可仔细分辩声音来定位每个字的帧数！";
constexpr const char* kDialogueModeText =
    "在记录电影对白帧参数模式下按【空格键】 "
    "可控制视频播放和停止！按前进或后退一帧按钮可仔细分辩声音来定位每行字幕的帧数！";

const platform::ui::FileDialogOptions kOpenText = {"选择字幕文本文件", "文本文件(*.txt)|*.txt;",
                                                   "*.txt", ""};
const char* const kFraFilter = "卡拉OK字幕帧参数文件(*.FRA)|*.fra";
const char* const kMfrFilter = "电影对白字幕帧参数文件(*.MFR)|*.mfr";

QPushButton* button(QWidget* page, const char* name, const char* caption, int x, int y) {
    return place(new QPushButton(QString::fromUtf8(caption), page), name, x, y, 108, 26);
}

QSpinBox* spinEdit(QWidget* page, const char* name, int x, int y) {
    auto* spin = place(new QSpinBox(page), name, x, y, 108, 24);
    spin->setRange(INT_MIN, INT_MAX);  // no limits
    return spin;
}

QString fromGbk(const std::string& gbk) {
    return QString::fromStdString(platform::text::gbkToUtf8(gbk));
}

// Puts `lines` into `list` when they differ from what it shows, and selects `row`.
void mirror(QListWidget* list, std::vector<std::string>& shown,
            const std::vector<std::string>& lines, int row, bool enabled) {
    const QSignalBlocker quiet(list);
    if (shown != lines) {
        list->clear();
        for (const std::string& line : lines) list->addItem(fromGbk(line));
        shown = lines;
    }
    list->setCurrentRow(row);
    list->setEnabled(enabled);
}

void mirror(QSpinBox* spin, std::int32_t value) {
    const QSignalBlocker quiet(spin);
    if (spin->value() != value) spin->setValue(value);
}

}  // namespace

MainTiming::MainTiming(TMain& window) : window_(window) {
    createKaraokePage();
    createDialoguePage();
    connectControls();
    showKaraoke();
    showDialogue();
}

void MainTiming::createKaraokePage() {
    QWidget* page = window_.KarokPage;
    TiTleText = place(new QListWidget(page), "TiTleText", 2, 2, 222, 100);
    CharList = place(new QListWidget(page), "CharList", 2, 106, 70, 100);
    AChar = place(new QLabel(page), "AChar", 76, 106, 148, 64);
    QFont large = AChar->font();
    large.setPixelSize(48);
    AChar->setFont(large);
    AChar->setAlignment(Qt::AlignCenter);
    Start = spinEdit(page, "Start", 76, 180);
    Start->setGeometry(76, 180, 72, 24);
    EndStart = spinEdit(page, "EndStart", 152, 180);
    EndStart->setGeometry(152, 180, 72, 24);
    ReadTiTle = button(page, "ReadTiTle", "读入字幕文本文件", 2, 212);
    ReadTiTleStyle = button(page, "ReadTiTleStyle", "读字幕帧参数", 116, 212);
    SaveStrat = button(page, "SaveStrat", "记录开始帧", 2, 242);
    SaveEnd = button(page, "SaveEnd", "记录结束帧", 116, 242);
    SaveTiTleStyle = button(page, "SaveTiTleStyle", "存储字幕帧参数", 2, 272);
    FrameFileName = place(new QLabel(page), "FrameFileName", 116, 272, 108, 26);
}

void MainTiming::createDialoguePage() {
    QWidget* page = window_.MovieTiTle;
    TxtList = place(new QListWidget(page), "TxtList", 2, 2, 222, 118);
    TiTle = place(new QLabel(page), "TiTle", 2, 124, 222, 36);
    TiTle->setWordWrap(true);
    BeginFrame = spinEdit(page, "BeginFrame", 2, 164);
    EndFrame = spinEdit(page, "EndFrame", 116, 164);
    CopyBegin = button(page, "CopyBegin", "记录行开始帧", 2, 192);
    CopyEnd = button(page, "CopyEnd", "记录行结束帧", 116, 192);
    ReadTxt = button(page, "ReadTxt", "读入字幕文本", 2, 222);
    ReadFrameFile = button(page, "ReadFrameFile", "读帧文件", 116, 222);
    SaveFrameFile = button(page, "SaveFrameFile", "存帧文件", 2, 252);
    FrameFile_Name = place(new QLabel(page), "FrameFile_Name", 116, 252, 108, 26);
    place(new QLabel(QStringLiteral("文本文件中没有空行"), page), "Label", 2, 282, 222, 18);
}

void MainTiming::connectControls() {
    TMain& w = window_;
    connect(w.OK, &QAction::triggered, this, [this] { OKClick(); });
    connect(w.Movie, &QAction::triggered, this, [this] { MovieClick(); });
    connect(w.KSC, &QAction::triggered, this, [this] { KSCClick(); });
    connect(w.AVS1, &QAction::triggered, this, [this] { AVS1Click(); });

    // A list's selection changes by mouse or keyboard; a click on the
    // selected item selects it again.
    auto onSelect = [this](QListWidget* list, void (MainTiming::*handler)()) {
        connect(list, &QListWidget::currentRowChanged, this,
                [this, handler] { (this->*handler)(); });
        connect(list, &QListWidget::itemClicked, this, [this, handler] { (this->*handler)(); });
    };
    onSelect(TiTleText, &MainTiming::TiTleTextClick);
    onSelect(CharList, &MainTiming::CharListClick);
    onSelect(TxtList, &MainTiming::TxtListClick);
    auto onClick = [this](QPushButton* b, void (MainTiming::*handler)()) {
        connect(b, &QPushButton::clicked, this, [this, handler] { (this->*handler)(); });
    };
    onClick(ReadTiTle, &MainTiming::ReadTiTleClick);
    onClick(ReadTiTleStyle, &MainTiming::ReadTiTleStyleClick);
    onClick(SaveTiTleStyle, &MainTiming::SaveTiTleStyleClick);
    onClick(SaveStrat, &MainTiming::SaveStratClick);
    onClick(SaveEnd, &MainTiming::SaveEndClick);
    onClick(ReadTxt, &MainTiming::ReadTxtClick);
    onClick(ReadFrameFile, &MainTiming::ReadFrameFileClick);
    onClick(SaveFrameFile, &MainTiming::SaveFrameFileClick);
    onClick(CopyBegin, &MainTiming::CopyBeginClick);
    onClick(CopyEnd, &MainTiming::CopyEndClick);
    auto onChange = [this](QSpinBox* spin, void (MainTiming::*handler)()) {
        connect(spin, &QSpinBox::valueChanged, this, [this, handler] { (this->*handler)(); });
    };
    onChange(Start, &MainTiming::StartChange);
    onChange(EndStart, &MainTiming::EndStartChange);
    onChange(BeginFrame, &MainTiming::BeginFrameChange);
    onChange(EndFrame, &MainTiming::EndFrameChange);
}

void MainTiming::showKaraoke() {
    const bool enabled = karaoke.listsEnabled();
    mirror(TiTleText, shownLines_, karaoke.lines(), karaoke.selectedLine(), enabled);
    mirror(CharList, shownCharacters_, karaoke.characters(), karaoke.selectedCharacter(), enabled);
    AChar->setText(fromGbk(karaoke.shownCharacter()));
    mirror(Start, karaoke.start());
    mirror(EndStart, karaoke.end());
}

void MainTiming::showDialogue() {
    mirror(TxtList, shownScript_, dialogue.lines(), dialogue.selectedLine(),
           dialogue.listEnabled());
    TiTle->setText(fromGbk(dialogue.shownLine()));
    mirror(BeginFrame, dialogue.begin());
    mirror(EndFrame, dialogue.end());
}

void MainTiming::finish(const timing::Outcome& outcome) {
    if (outcome.warning) platform::ui::dialogs().warning("", outcome.warning);
    if (outcome.focusInfoPanel) window_.InfoPanel->setFocus();
}

std::int32_t MainTiming::CurrentFrame() {
    MediaState& media = window_.media;
    if (window_.FilterGraph && window_.FilterGraph->canSeek() && media.FrameTime > 0) {
        media.CurrentPosition =
            media.StepArmed ? media.StepTarget : window_.FilterGraph->position100ns();
        media.CurrentFrame = frame_arithmetic::frameAt(media.CurrentPosition, media.FrameTime);
    }
    return media.CurrentFrame;
}

void MainTiming::switchMode(bool karaokeMode) {
    if (!window_.FilterGraph || !window_.FilterGraph->isOpen()) return;
    MediaState& media = window_.media;
    QAction* mine = karaokeMode ? window_.OK : window_.Movie;
    QAction* other = karaokeMode ? window_.Movie : window_.OK;
    if (!media.StepMode || isSelected(other)) {
        media.StepMode = true;
        setSelected(mine, true);
        setSelected(other, false);
        window_.CtrlPage->setCurrentWidget(karaokeMode ? window_.KarokPage : window_.MovieTiTle);
        platform::ui::dialogs().information("", karaokeMode ? kKaraokeModeText : kDialogueModeText);
        return;
    }
    media.StepMode = false;
    setSelected(mine, false);
    window_.CtrlPage->setCurrentWidget(window_.TiTlePage);
}

void MainTiming::OKClick() { switchMode(true); }
void MainTiming::MovieClick() { switchMode(false); }

void MainTiming::KSCClick() {
    TKSCForm form(&window_, window_.media.FrameTimeExact);
    form.exec();
}

void MainTiming::AVS1Click() {
    TAvsForm form(&window_);
    form.exec();
}

std::optional<std::vector<std::string>> MainTiming::chooseText() {
    const auto path = platform::ui::dialogs().openFile(kOpenText);
    if (!path) return std::nullopt;
    auto lines = timing::readTextLines(*path);
    if (!lines) finish({timing::kOpenTextFailed, false});
    return lines;
}

void MainTiming::chooseFrameFile(bool save, const platform::ui::FileDialogOptions& options,
                                 const std::function<bool(const std::string&)>& readOrWrite,
                                 const char* failure, QLabel* label) {
    auto& dialogs = platform::ui::dialogs();
    const auto path = save ? dialogs.saveFile(options) : dialogs.openFile(options);
    if (!path) return;
    if (!readOrWrite(*path)) return finish({failure, false});
    label->setText(QString::fromStdString(std::filesystem::path(*path).filename().string()));
}

void MainTiming::ReadTiTleClick() {
    if (const auto lines = chooseText()) {
        const timing::Outcome outcome = karaoke.readLyrics(*lines);
        showKaraoke();
        finish(outcome);
    }
}

void MainTiming::TiTleTextClick() {
    karaoke.TiTleTextClick(TiTleText->currentRow());
    showKaraoke();
}

void MainTiming::CharListClick() {
    karaoke.CharListClick(CharList->currentRow());
    showKaraoke();
}

void MainTiming::SaveStratClick() {
    const timing::Outcome outcome = karaoke.SaveStratClick(CurrentFrame());
    showKaraoke();
    finish(outcome);
}

void MainTiming::SaveEndClick() {
    const timing::Outcome outcome = karaoke.SaveEndClick(CurrentFrame());
    showKaraoke();
    finish(outcome);
}

void MainTiming::StartChange() { finish(karaoke.StartChange(Start->value())); }
void MainTiming::EndStartChange() { finish(karaoke.EndStartChange(EndStart->value())); }

void MainTiming::ReadTiTleStyleClick() {
    chooseFrameFile(
        false, {"选择卡拉OK字幕帧参数文件", kFraFilter, "*.fra", ""},
        [this](const std::string& path) {
            if (karaoke.readFrameFile(path) != timing::FrameFileError::None) return false;
            showKaraoke();
            return true;
        },
        timing::kOpenKaraokeFrameFileFailed, FrameFileName);
}

void MainTiming::SaveTiTleStyleClick() {
    if (!karaoke.listsEnabled()) return finish({timing::kReadKaraokeTextFirst, false});
    chooseFrameFile(
        true, {"存储卡拉OK字幕帧参数文件", kFraFilter, "*.fra", ""},
        [this](const std::string& path) { return karaoke.saveFrameFile(path).ok(); },
        timing::kCreateKaraokeFrameFileFailed, FrameFileName);
}

void MainTiming::ReadTxtClick() {
    if (const auto lines = chooseText()) {
        const timing::Outcome outcome = dialogue.readScript(*lines);
        showDialogue();
        finish(outcome);
    }
}

void MainTiming::TxtListClick() {
    dialogue.TxtListClick(TxtList->currentRow());
    showDialogue();
}

void MainTiming::CopyBeginClick() {
    const timing::Outcome outcome = dialogue.CopyBeginClick(CurrentFrame());
    showDialogue();
    finish(outcome);
}

void MainTiming::CopyEndClick() {
    const timing::Outcome outcome = dialogue.CopyEndClick(CurrentFrame());
    showDialogue();
    finish(outcome);
}

void MainTiming::BeginFrameChange() { dialogue.BeginFrameChange(BeginFrame->value()); }
void MainTiming::EndFrameChange() { dialogue.EndFrameChange(EndFrame->value()); }

void MainTiming::SaveFrameFileClick() {
    if (!dialogue.listEnabled()) return finish({timing::kReadDialogueTextFirst, false});
    chooseFrameFile(
        true, {"存储电影对白字幕帧参数文件", kMfrFilter, "*.mfr", ""},
        [this](const std::string& path) { return dialogue.saveFrameFile(path).ok(); },
        timing::kCreateMovieFrameFileFailed, FrameFile_Name);
}

void MainTiming::ReadFrameFileClick() {
    chooseFrameFile(
        false, {"选择电影对白字幕帧参数文件", kMfrFilter, "*.mfr", ""},
        [this](const std::string& path) {
            if (dialogue.readFrameFile(path) != timing::FrameFileError::None) return false;
            showDialogue();
            return true;
        },
        timing::kOpenMovieFrameFileFailed, FrameFile_Name);
}

void TMain::createTimingPages() { timing_ = std::make_unique<MainTiming>(*this); }
