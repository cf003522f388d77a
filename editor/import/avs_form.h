#pragma once

#include <QDialog>

#include <filesystem>
#include <string>
#include <vector>

class QButtonGroup;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

// The dialog that writes an AviSynth script beside a video file.
class TAvsForm : public QDialog {
public:
    explicit TAvsForm(QWidget* owner);

    void SelectClick();
    void AddString();
    void VideoStyleClick();
    void AvsStyleClick();
    void OKClick();
    void CancelClick();

    QPlainTextEdit* AvsEdit;   // the script's lines, as they will be written
    QButtonGroup* VideoStyle;  // "读取源视频文件方式", items 0..3
    QButtonGroup* AvsStyle;    // "AVS文件属性", items 0..2
    QLineEdit* FileEdit;       // the chosen video
    QPushButton* Select;
    QPushButton* OK;
    QPushButton* Cancel;

private:
    std::string videoPath_;
    std::filesystem::path editorFolder_;
    std::vector<std::string> lines_;  // UTF-8, as AvsEdit shows them
};
