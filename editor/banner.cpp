#include "editor/banner.h"

#include <QFont>
#include <QFontMetrics>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

QImage renderBanner(QSize size, const QImage& background) {
    QImage banner(size, QImage::Format_RGB32);
    banner.fill(QColor(230, 230, 230));
    QPainter painter(&banner);
    if (!background.isNull())
        painter.drawTiledPixmap(banner.rect(), QPixmap::fromImage(background));
    painter.setRenderHint(QPainter::Antialiasing);

    QFont font(QStringLiteral("黑体"));
    font.setPointSize(10);
    const QString text = QStringLiteral("打开或新建字幕文件后双击添加字幕");
    const QFontMetrics metrics(font);
    const QPointF origin(12, 5 + metrics.ascent());
    QPainterPath path;
    path.addText(origin, font, text);

    painter.fillPath(path.translated(1, 1), QColor(0, 0, 0, 110));
    const qreal top = 5;
    const qreal bottom = 5 + metrics.height();
    QLinearGradient gradient(0, top, 0, bottom);
    gradient.setColorAt(0.0, QColor(67, 67, 67));
    gradient.setColorAt(0.5, QColor(195, 195, 195));
    gradient.setColorAt(1.0, QColor(67, 67, 67));
    painter.fillPath(path, gradient);
    return banner;
}
