#include "editor/status_text.h"

#include <QApplication>
#include <QPainter>
#include <QPalette>
#include <QRect>

#include <charconv>

std::string shortestDecimal(double value) {
    char buffer[32];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

std::string statusPanelText(int videoWidth, int videoHeight, double displayFps) {
    return "视频宽:" + std::to_string(videoWidth) + " | 视频高:" + std::to_string(videoHeight) +
           " | " + shortestDecimal(displayFps) + "帧/秒";
}

void Draw3DText(QPainter& canvas, QRect rect, bool raised, const QString& text) {
    canvas.save();
    canvas.setBrush(Qt::NoBrush);
    QFont font(QStringLiteral("楷体_GB2312"));
    font.setPointSize(14);
    canvas.setFont(font);
    const QPalette palette = QApplication::palette();
    const int flags = Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine;
    canvas.setPen(palette.color(QPalette::HighlightedText));
    canvas.drawText(rect, flags, text);
    const int step = raised ? -1 : 1;
    rect.setLeft(rect.left() + step);
    rect.setTop(rect.top() + step);
    canvas.setPen(palette.color(QPalette::WindowText));
    canvas.drawText(rect, flags, text);
    canvas.restore();
}
