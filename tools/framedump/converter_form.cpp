/*
 * Runs a conversion as a chain of phases. Button2Click checks the input and starts the capture
 * into a temporary AVI, Timer2 reports its progress, and the completion handler arms Timer1, which
 * releases the capture and runs WMExport to write the BMP files. phase_ tells the handlers where
 * the chain stands, and temp_ names the file of the running conversion. Except in the destructor,
 * a conversion that has started ends in abandon, which brings the form back to Idle.
 */
#include "tools/framedump/converter_form.h"

#include <QApplication>
#include <QCloseEvent>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTimer>

#include <system_error>

#include "platform/media/media_file.h"
#include "platform/ui/dialogs.h"
#include "tools/framedump/folder_form.h"
#include "tools/framedump/form_style.h"
#include "tools/framedump/frame_export.h"

namespace {

using framedump::AviinitResult;
using platform::media::CaptureOutcome;

const std::string kError = "错误";
const std::string kTitle = "Stillmara";
constexpr std::uint64_t kSegmentBytes = platform::media::AviWriterOptions{}.segmentBytes;

void warn(const std::string& text) { platform::ui::dialogs().warning(kError, text); }

// The message for a temporary file the export cannot read.
void reportUnreadable(AviinitResult result) {
    switch (result) {
        case AviinitResult::CannotOpen:
            warn("打开文件出错！");
            break;
        case AviinitResult::TooLong:
            warn("视频文件太长，超出了10000帧或25个索引块，不能转换！");
            break;
        default:
            warn("临时文件格式错误！");
            break;
    }
}

// A small copy of a picture for the preview, sampled nearest-neighbour so
// that showing every exported frame costs next to nothing.
QImage previewOf(const platform::gdi::Bitmap& picture, QSize size) {
    // Shrinks but never enlarges, and keeps at least one pixel each way so that the image is
    // valid. The two sides are limited separately; the label's scaled contents stretch the result.
    const int width = std::max(1, std::min(size.width(), picture.width()));
    const int height = std::max(1, std::min(size.height(), picture.height()));
    QImage image(width, height, QImage::Format_RGB888);
    for (int y = 0; y < height; ++y) {
        const std::uint8_t* source = picture.row(y * picture.height() / height);
        std::uint8_t* out = image.scanLine(y);
        for (int x = 0; x < width; ++x) {
            // Multiplying before dividing keeps the sampling even: a 720-pixel row shown 240 wide
            // takes source column 30 for x = 10. The bitmap stores blue first and RGB888 red
            // first, hence the swap below.
            const std::uint8_t* pixel = source + 3 * (x * picture.width() / width);
            out[3 * x] = pixel[2];
            out[3 * x + 1] = pixel[1];
            out[3 * x + 2] = pixel[0];
        }
    }
    return image;
}

}  // namespace

TForm1::TForm1() {
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("视频文件转BMP序列"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);
    setFixedSize(520, 278);

    Label1 = new QLabel(QStringLiteral("视频文件："), this);
    Label1->setGeometry(12, 10, 496, 20);
    Image1 = new QLabel(this);
    Image1->setGeometry(12, 38, 240, 180);
    Image1->setFrameShape(QFrame::Panel);
    Image1->setFrameShadow(QFrame::Sunken);
    Image1->setScaledContents(true);

    Label2 = new QLabel(QStringLiteral("BMP文件路径"), this);
    Label2->setGeometry(268, 38, 240, 20);
    Edit1 = new QLineEdit(this);
    Edit1->setGeometry(268, 60, 200, 24);
    Button3 = new QPushButton(style()->standardIcon(QStyle::SP_DirOpenIcon), QString(), this);
    Button3->setToolTip(QStringLiteral("选择目录"));
    Button3->setGeometry(474, 60, 34, 24);
    Label3 = new QLabel(QStringLiteral("输出BMP文件名"), this);
    Label3->setGeometry(268, 96, 240, 20);
    Edit2 = new QLineEdit(this);
    Edit2->setGeometry(268, 118, 240, 24);
    Button1 = new QPushButton(style()->standardIcon(QStyle::SP_DialogOpenButton),
                              QStringLiteral("选择视频"), this);
    Button1->setGeometry(268, 186, 116, 32);
    Button2 = new QPushButton(style()->standardIcon(QStyle::SP_MediaPlay),
                              QStringLiteral("开始转换"), this);
    Button2->setGeometry(392, 186, 116, 32);

    ProgressPanel1 = new QProgressBar(this);
    ProgressPanel1->setGeometry(12, 236, 496, 28);
    ProgressPanel1->setRange(0, 100);
    ProgressPanel1->setValue(0);
    ProgressPanel1->setTextVisible(true);
    ProgressPanel1->setFormat(QString());

    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
    connect(Button2, &QPushButton::clicked, this, [this] { Button2Click(); });
    connect(Button3, &QPushButton::clicked, this, [this] { Button3Click(); });

    Timer1 = new QTimer(this);
    Timer1->setInterval(100);
    // Single shot: the completion handler arms it once, so the export starts from the event loop
    // and not from inside the capture's callback.
    Timer1->setSingleShot(true);
    connect(Timer1, &QTimer::timeout, this, [this] { Timer1Timer(); });
    Timer2 = new QTimer(this);
    Timer2->setInterval(40);
    connect(Timer2, &QTimer::timeout, this, [this] { Timer2Timer(); });
    CaptureGraph.setCompletionHandler([this] { CaptureGraphGraphComplete(); });

    if (QScreen* screen = QApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

TForm1::~TForm1() {
    // Destroyed in mid-conversion: the capture is cancelled before its file is deleted.
    if (phase_ != Phase::Idle) {
        CaptureGraph.cancel();
        removeTempFile();
    }
}

std::filesystem::path TForm1::tempPath() const { return Edit1->text().toStdString() + "$temp.avi"; }

void TForm1::showEvent(QShowEvent* event) {
    framedump::tileBackground(this);
    QWidget::showEvent(event);
}

// Closing while a conversion runs asks first; a confirmed close stops the
// capture thread (or lets the export loop end) and removes the temporary file.
void TForm1::closeEvent(QCloseEvent* event) {
    if (phase_ == Phase::Idle) {
        event->accept();
        return;
    }
    // Once a close has been confirmed during the export, further close events are ignored without
    // asking again.
    if (cancelExport_ ||
        !platform::ui::dialogs().question(kTitle, "正在转换，要停止转换并退出吗？")) {
        event->ignore();
        return;
    }
    if (phase_ == Phase::Exporting) {
        // The export loop is below us on the stack: it stops after this frame
        // and closes the window itself.
        cancelExport_ = true;
        closeWhenExportEnds_ = true;
        event->ignore();
        return;
    }
    abandon();
    event->accept();
}

void TForm1::setButtonsEnabled(bool enabled) {
    Button1->setEnabled(enabled);
    Button2->setEnabled(enabled);
    Button3->setEnabled(enabled);
}

void TForm1::showProgress(const QString& text, int percent) {
    // The bar replaces %p with the percentage, which equals the value as the range is 0 to 100: 42
    // shows as the text followed by 42%.
    ProgressPanel1->setFormat(text + QStringLiteral("%p%"));
    ProgressPanel1->setValue(percent);
}

void TForm1::showPreview(const platform::gdi::Bitmap& picture) {
    Image1->setPixmap(QPixmap::fromImage(previewOf(picture, Image1->size())));
}

void TForm1::removeTempFile() {
    // An empty path means that there is no file to delete. The path is cleared below even if the
    // deletion fails, so a second call does nothing.
    if (temp_.empty()) return;
    std::error_code ignored;
    std::filesystem::remove(temp_, ignored);
    temp_.clear();
}

// Also ends a successful export. Timer1 is stopped so that a pending export cannot start on an
// idle form, and the capture is cancelled before its file is removed.
void TForm1::abandon() {
    Timer1->stop();
    Timer2->stop();
    CaptureGraph.cancel();
    removeTempFile();
    phase_ = Phase::Idle;
    setButtonsEnabled(true);
}

void TForm1::Button1Click() {
    platform::ui::FileDialogOptions options;
    options.filter = "视频文件|*.avi;*.mpeg;*.mpg;*.dat;";
    auto chosen = platform::ui::dialogs().openFile(options);
    if (!chosen) return;
    videoFile_ = *chosen;
    Label1->setText(QStringLiteral("视频文件：") + QString::fromStdString(videoFile_));
}

void TForm1::Button3Click() {
    // The folder form writes into Edit1 itself when it closes, so the result of exec is not
    // needed.
    TForm2 form(Edit1, this);
    form.exec();
}

void TForm1::Button2Click() {
    if (Edit1->text().isEmpty() || Edit2->text().isEmpty()) {
        warn("bmp文件路径和输出bmp文件名不能为空！");
        return;
    }
    // A folder typed by hand is a folder too.
    if (!Edit1->text().endsWith(QLatin1Char('/'))) Edit1->setText(Edit1->text() + '/');
    // Only the buttons are disabled. abandon enables them again, but the early returns below leave
    // phase_ at Idle and do it themselves.
    setButtonsEnabled(false);

    // A video that cannot fit the export's tables is refused before any
    // decoding, from what its container tells of its length.
    platform::media::MediaFile probe;
    if (videoFile_.empty() || !probe.open(videoFile_, platform::media::MediaFile::Purpose::Video)) {
        warn("打开该视频文件出错");
        setButtonsEnabled(true);
        return;
    }
    const platform::media::MediaInfo& info = probe.info();
    // Without a frame time the length cannot be estimated, and only the limits given to the
    // capture apply. Otherwise the quotient is rounded: 10 seconds are 100000000 units, which at
    // 400000 per frame gives 250 frames.
    if (info.averageFrameTime100ns > 0) {
        const auto frames = static_cast<std::int64_t>(
            static_cast<double>(info.duration100ns) / info.averageFrameTime100ns + 0.5);
        const std::uint64_t frameBytes =
            static_cast<std::uint64_t>(platform::gdi::dibLineSize(24, info.width)) * info.height;
        if (!framedump::fitsTables(frames, frameBytes, kSegmentBytes)) {
            reportUnreadable(AviinitResult::TooLong);
            setButtonsEnabled(true);
            return;
        }
    }

    // Taken after the slash was added, since tempPath only joins strings: /out/ gives
    // /out/$temp.avi, but /out would give /out$temp.avi. The path is kept because Edit1 can still
    // be edited during the conversion.
    temp_ = tempPath();
    platform::media::AviCaptureLimits limits{framedump::kMaxFrames, framedump::kMaxChunks};
    if (platform::Status s = CaptureGraph.start(videoFile_, temp_, limits); !s) {
        warn("创建临时文件出错！");
        removeTempFile();
        setButtonsEnabled(true);
        return;
    }
    phase_ = Phase::Preprocessing;
    showProgress(QStringLiteral("预处理 "), 0);
    Timer2->start();
}

void TForm1::Timer2Timer() {
    const std::int64_t duration = CaptureGraph.duration100ns();
    // Stays 0 while the duration is unknown, which avoids a division by zero; the clamp holds a
    // position past the end at 100.
    int percent = 0;
    if (duration > 0)
        percent = static_cast<int>(std::clamp(
            static_cast<double>(CaptureGraph.position100ns()) / duration * 100, 0.0, 100.0));
    showProgress(percent >= 100 ? QStringLiteral("等待预处理完成 ") : QStringLiteral("预处理 "),
                 percent);
}

void TForm1::CaptureGraphGraphComplete() {
    // A completion that arrives after abandon, or a second one, finds another phase and is
    // dropped.
    if (phase_ != Phase::Preprocessing) return;
    switch (CaptureGraph.outcome()) {
        case CaptureOutcome::Finished:
            phase_ = Phase::Completing;
            Timer1->start();
            return;
        case CaptureOutcome::TooLong:
            // The form is idle again before the message box opens.
            abandon();
            reportUnreadable(AviinitResult::TooLong);
            return;
        default:
            abandon();
            warn("预处理出错！");
            return;
    }
}

void TForm1::Timer1Timer() {
    Timer1->stop();
    Timer2->stop();
    CaptureGraph.cancel();  // releases the finished capture
    WMExport();
}

void TForm1::WMExport() {
    if (Edit2->text().isEmpty()) {
        abandon();
        return;
    }
    phase_ = Phase::Exporting;
    cancelExport_ = false;
    if (temp_.empty()) temp_ = tempPath();
    framedump::FrameExport frames;
    const AviinitResult opened = frames.open(temp_);
    if (opened != AviinitResult::Ok) {
        abandon();
        reportUnreadable(opened);
        return;
    }
    showProgress(QStringLiteral("创建BMP "), 0);
    const std::string prefix = Edit1->text().toStdString() + Edit2->text().toStdString();
    // open refuses a file without frames, so count is at least 1 and the percentage below never
    // divides by zero.
    const int count = frames.frameCount();
    bool failed = false;
    for (int n = 0; n < count; ++n) {
        if (!frames.readFrame(n)) {
            failed = true;
            warn("临时文件格式错误！");
            break;
        }
        showPreview(frames.picture());
        // Lets the preview repaint and a close request reach closeEvent. The flag is tested before
        // saveFrame, so after a cancel the frame just shown is not written; files written earlier
        // stay.
        QApplication::processEvents();
        if (cancelExport_) break;
        if (!frames.saveFrame(prefix, n)) {
            failed = true;
            warn("保存BMP文件出错！");
            break;
        }
        showProgress(QStringLiteral("创建BMP "), (n + 1) * 100 / count);
    }
    // The descriptor is closed before abandon deletes the file. The flag is copied because it is
    // reset before the last test needs it.
    frames.close();
    const bool cancelled = cancelExport_;
    abandon();
    cancelExport_ = false;
    // This must follow abandon: closeEvent accepts at once only when the phase is Idle.
    if (closeWhenExportEnds_) {
        closeWhenExportEnds_ = false;
        close();
        return;
    }
    if (!failed && !cancelled) platform::ui::dialogs().information(kTitle, "创建BMP完成！");
}
