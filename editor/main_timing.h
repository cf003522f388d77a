#pragma once

#include <QObject>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "editor/document/karaoke_timing.h"
#include "editor/document/movie_timing.h"
#include "platform/ui/dialogs.h"

class QLabel;
class QListWidget;
class QPushButton;
class QSpinBox;
class TMain;

// The main window's timing pages (karaoke: KarokPage, dialogue: MovieTiTle),
// the step-mode items OK and Movie, and the menu commands KSC and AVS1.  The
// pages mirror the two capture models; whatever this class sets on a widget
// runs no handler of it (QSignalBlocker), only the user's own changes do.
// UI thread.
class MainTiming : public QObject {
public:
    explicit MainTiming(TMain& window);

    // "&记录卡拉OK帧参数" and "&记录电影对白帧参数": step mode on in one
    // timing mode, into the other, or off.
    void OKClick();
    void MovieClick();
    void KSCClick();
    void AVS1Click();

    // Karaoke page.
    void ReadTiTleClick();
    void TiTleTextClick();
    void CharListClick();
    void SaveStratClick();
    void SaveEndClick();
    void StartChange();
    void EndStartChange();
    void ReadTiTleStyleClick();
    void SaveTiTleStyleClick();
    // Dialogue page.
    void ReadTxtClick();
    void TxtListClick();
    void CopyBeginClick();
    void CopyEndClick();
    void BeginFrameChange();
    void EndFrameChange();
    void SaveFrameFileClick();
    void ReadFrameFileClick();

    // The frame to record: the one on screen, refreshed from the graph
    // (while a step plays its snippet, the frame the step went to).
    std::int32_t CurrentFrame();

    timing::KaraokeTiming karaoke;
    timing::MovieTiming dialogue;

    QListWidget* TiTleText;
    QListWidget* CharList;
    QLabel* AChar;
    QPushButton* ReadTiTle;
    QPushButton* ReadTiTleStyle;
    QPushButton* SaveTiTleStyle;
    QPushButton* SaveStrat;
    QPushButton* SaveEnd;
    QSpinBox* Start;
    QSpinBox* EndStart;
    QLabel* FrameFileName;

    QListWidget* TxtList;
    QLabel* TiTle;
    QPushButton* ReadTxt;
    QPushButton* ReadFrameFile;
    QPushButton* SaveFrameFile;
    QPushButton* CopyBegin;
    QPushButton* CopyEnd;
    QSpinBox* BeginFrame;
    QSpinBox* EndFrame;
    QLabel* FrameFile_Name;

private:
    void createKaraokePage();
    void createDialoguePage();
    void connectControls();
    // Step mode on in the karaoke or the dialogue mode, or off.
    void switchMode(bool karaoke);
    void showKaraoke();
    void showDialogue();
    void finish(const timing::Outcome& outcome);
    // The lines of the text file the user chooses; nothing when cancelled,
    // or (after a warning) when it cannot be read.
    std::optional<std::vector<std::string>> chooseText();
    // Reads or writes the frame file the user chooses; `readOrWrite` false:
    // the warning `failure`; else `label` shows the file's name.
    void chooseFrameFile(bool save, const platform::ui::FileDialogOptions& options,
                         const std::function<bool(const std::string&)>& readOrWrite,
                         const char* failure, QLabel* label);

    TMain& window_;
    // What the lists show, so that they are refilled only when it changes.
    std::vector<std::string> shownLines_, shownCharacters_, shownScript_;
};
