#pragma once

#include <QDialog>

#include <memory>
#include <string>
#include <vector>

#include "editor/document/karaoke_frame_file.h"

class QLabel;
class QListWidget;
class QPushButton;

// The dialog that converts a KSC karaoke script into a karaoke
// frame-parameter file.  It keeps a table of its own; the main window's
// timing table is not touched.
class TKSCForm : public QDialog {
public:
    // `frameTime100ns`: the unrounded time of one frame of the open medium.
    TKSCForm(QWidget* owner, double frameTime100ns);
    ~TKSCForm() override;

    void ReadKSCClick();
    void SaveFRAClick();

    QListWidget* KSCList;
    QPushButton* ReadKSC;
    QPushButton* SaveFRA;
    QLabel* Label1;

    const timing::KaraokeFrameTable& table() const { return *table_; }

private:
    void showLines();

    double frameTime100ns_;
    std::vector<std::string> lines_;  // the script's lines, GBK, as KSCList shows them
    std::unique_ptr<timing::KaraokeFrameTable> table_;
};
