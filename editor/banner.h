#pragma once

#include <QImage>
#include <QSize>

// The hint banner at the top of the main window: "打开或新建字幕文件后双击添加字幕"
// in 黑体 10 with a one-pixel shadow and a grey gradient that is lightest in
// the middle of the text and darkest at its top and bottom, drawn by the
// text-effect engine.
QImage renderBanner(QSize size, const QImage& background);
