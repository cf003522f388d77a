// The main window's title document commands: each forwards to the document
// session and then shows its state in the label, the grid and the listing.
#include <QAction>
#include <QLabel>
#include <QSpinBox>
#include <QTableWidget>
#include <QTextEdit>
#include <QToolButton>

#include <climits>

#include "editor/document/document_session.h"
#include "editor/main_window.h"
#include "platform/text/gbk.h"

namespace {

// The fixed top and height match the FrameValue box, so the caller chooses only x. The row runs 2
// to 112, 116 to 168 and 172 to 224, ending flush with the grid.
QToolButton* titleButton(QWidget* page, const char* name, const char* hint, const char* text,
                         int x) {
    auto* button = new QToolButton(page);
    button->setObjectName(QString::fromUtf8(name));
    button->setToolTip(QString::fromUtf8(hint));
    button->setText(QString::fromUtf8(text));
    button->setGeometry(x, 94, 52, 24);
    return button;
}

}  // namespace

// Creates the session, adds the controls for editing a title's start frame and connects the
// commands. The menu actions and the title page must already exist, and the session must come
// before the final SearchAndShowQvt, which reads it.
void TMain::createDocumentControls() {
    Document = std::make_unique<document::DocumentSession>();
    // The live title display answers Document->live (main_render.cpp).

    TiT_Edit->setGeometry(2, 2, 222, 90);
    TiT_Edit->setSelectionBehavior(QAbstractItemView::SelectRows);
    TiT_Edit->setSelectionMode(QAbstractItemView::SingleSelection);
    // The grid now ends at 92 instead of 118, which makes room for this row above CaptionEdit at
    // 122.
    FrameValue = new QSpinBox(TiTlePage);
    FrameValue->setObjectName(QStringLiteral("FrameValue"));
    // The full int range keeps the box from clamping a start frame that is put into it; a spin box
    // by default stops at 99.
    FrameValue->setRange(INT_MIN, INT_MAX);
    FrameValue->setValue(0);
    FrameValue->setGeometry(2, 94, 110, 24);
    EditWrod = titleButton(TiTlePage, "EditWrod", "更改当前字幕开始帧", "更改", 116);
    DeleteTiTle = titleButton(TiTlePage, "DeleteTiTle", "删除当前字幕", "删除", 172);

    connect(N2, &QAction::triggered, this, [this] { N2Click(); });
    connect(N4, &QAction::triggered, this, [this] { N4Click(); });
    connect(NewTiTleFile, &QAction::triggered, this, [this] { NewTiTleFileClick(); });
    connect(OpenTiTleFile, &QAction::triggered, this, [this] { OpenTiTleFileClick(); });
    connect(CloseTiTleFile, &QAction::triggered, this, [this] { CloseTiTleFileClick(); });
    connect(DeleteTiTle, &QToolButton::clicked, this, [this] { DeleteTiTleClick(); });
    connect(EditWrod, &QToolButton::clicked, this, [this] { EditWrodClick(); });
    connect(TiT_Edit, &QTableWidget::cellClicked, this, [this] { TiT_EditClick(); });
    SearchAndShowQvt();
}

// The test covers a window that closes before its session was created.
void TMain::closeDocumentOnExit() {
    if (Document) Document->shutDown();
}

// Rebuilds the grid, the listing and the file label from the session. Commands that may change the
// document call it afterwards, so the widgets never hold state of their own that has to be merged
// back.
void TMain::SearchAndShowQvt() {
    const auto rows = Document->document().titles();
    // Clearing the contents drops the selection too, which is why EditWrodClick selects its row
    // again.
    TiT_Edit->clearContents();
    TiT_Edit->setRowCount(static_cast<int>(rows.size()));
    for (int r = 0; r < static_cast<int>(rows.size()); ++r) {
        const auto& row = rows[static_cast<std::size_t>(r)];
        const std::int32_t cells[] = {row.number, row.startFrame, row.totalFrames};
        for (int c = 0; c < 3; ++c)
            TiT_Edit->setItem(r, c, new QTableWidgetItem(QString::number(cells[c])));
    }
    QString text;
    for (const std::string& line : Document->document().listing().lines()) {
        // The newline goes in front of a line once there is text, so none follows the last line,
        // and empty lines at the top leave no trace.
        if (!text.isEmpty()) text += QLatin1Char('\n');
        text += QString::fromStdString(platform::text::gbkToUtf8(line));
    }
    CaptionEdit->setPlainText(text);
    CaptFile->setText(QString::fromStdString(Document->label()));
}

void TMain::N4Click() {
    Document->newDocument();
    SearchAndShowQvt();
}

void TMain::NewTiTleFileClick() { N4Click(); }

void TMain::N2Click() {
    Document->openDocument();
    SearchAndShowQvt();
}

void TMain::OpenTiTleFileClick() { N2Click(); }

void TMain::CloseTiTleFileClick() {
    Document->closeDocument();
    // Closing also takes over the session's frame value; opening and creating leave the box as it
    // is.
    FrameValue->setValue(static_cast<int>(Document->frameValue()));
    SearchAndShowQvt();
}

bool TMain::storeCaption(const common::PicPluginInfo& info,
                         const common::PicCaptionResult& result) {
    // The display is refreshed whether or not the caption was stored, and the caller still gets
    // the outcome.
    const bool stored = Document->storeCaption(info, result);
    SearchAndShowQvt();
    return stored;
}

void TMain::TiT_EditClick() {
    // A row without a start frame leaves the box unchanged.
    if (auto start = Document->startOfRow(TiT_Edit->currentRow())) FrameValue->setValue(*start);
}

void TMain::DeleteTiTleClick() {
    Document->deleteTitle(TiT_Edit->currentRow());
    SearchAndShowQvt();
}

void TMain::EditWrodClick() {
    // Read before the refresh, which drops the selection.
    const int row = TiT_Edit->currentRow();
    Document->moveTitle(row, FrameValue->value());
    SearchAndShowQvt();
    // The row is selected by position, not by title number, and only if the rebuilt grid still has
    // it.
    if (row >= 0 && row < TiT_Edit->rowCount()) TiT_Edit->selectRow(row);
}
