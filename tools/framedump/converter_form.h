#pragma once

#include <QWidget>

#include <filesystem>
#include <memory>
#include <string>

#include "platform/media/avi_capture.h"

class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTimer;

namespace framedump {
class FrameExport;
}

// Stillmara's main form: a video file is decoded into the temporary
// "$temp.avi" in the output folder (preprocessing, on the capture's thread),
// then every frame of it is written as a numbered 24-bit BMP file (the
// export, on the UI thread, letting pending events run after each frame).
class TForm1 : public QWidget {
public:
    enum class Phase { Idle, Preprocessing, Completing, Exporting };

    TForm1();  // FormCreate
    ~TForm1() override;

    void Button1Click();  // choose the video
    void Button2Click();  // start
    void Button3Click();  // choose the output folder
    void Timer1Timer();
    void Timer2Timer();
    void CaptureGraphGraphComplete();
    // The export, run synchronously once preprocessing has finished.
    void WMExport();

    Phase phase() const { return phase_; }
    const std::string& videoFile() const { return videoFile_; }
    std::filesystem::path tempPath() const;

    QPushButton* Button1;
    QPushButton* Button2;
    QPushButton* Button3;
    QLineEdit* Edit1;  // output folder, ending with "/"
    QLineEdit* Edit2;  // base name of the BMP files
    QLabel* Label1;
    QLabel* Label2;
    QLabel* Label3;
    QProgressBar* ProgressPanel1;
    QLabel* Image1;  // preview of the frame being exported
    QTimer* Timer1;
    QTimer* Timer2;
    platform::media::AviCapture CaptureGraph;

protected:
    void showEvent(QShowEvent* event) override;    // FormShow
    void closeEvent(QCloseEvent* event) override;  // FormCloseQuery

private:
    void setButtonsEnabled(bool enabled);
    void showProgress(const QString& text, int percent);
    void showPreview(const platform::gdi::Bitmap& picture);
    // Back to idle after a failure or a cancel: buttons on, temporary file gone.
    void abandon();
    void removeTempFile();

    Phase phase_ = Phase::Idle;
    std::string videoFile_;
    std::filesystem::path temp_;  // of the running conversion
    bool cancelExport_ = false;   // the user closed the window during the export
    bool closeWhenExportEnds_ = false;
};
