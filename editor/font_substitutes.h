#pragma once

// Lets the widgets find the Chinese face names the forms ask for (黑体, 宋体,
// 楷体_GB2312, ...) among the fonts installed here.
void installChineseFontSubstitutes();
