#include "editor/status_panel.h"

#include <QPainter>

#include "editor/status_text.h"

StatusPanel::StatusPanel(std::function<std::string()> textSource, QWidget* parent)
    : QWidget(parent), textSource_(std::move(textSource)) {}

void StatusPanel::paintEvent(QPaintEvent*) {
    text_ = QString::fromStdString(textSource_());
    QPainter canvas(this);
    Draw3DText(canvas, rect().translated(10, 0), false, text_);
}
