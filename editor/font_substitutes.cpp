/*
 * Registers with Qt, for each Chinese face name in a table, the font families to use when that
 * face is not installed.
 */
#include "editor/font_substitutes.h"

#include <QFont>
#include <QStringList>

void installChineseFontSubstitutes() {
    struct Alias {
        const char* face;
        const char* family;
    };
    static const Alias aliases[] = {
        {"黑体", "WenQuanYi Zen Hei"},    {"SimHei", "WenQuanYi Zen Hei"},
        {"宋体", "AR PL UMing CN"},       {"SimSun", "AR PL UMing CN"},
        {"新宋体", "AR PL UMing CN"},     {"NSimSun", "AR PL UMing CN"},
        {"楷体_GB2312", "AR PL UKai CN"}, {"楷体", "AR PL UKai CN"},
        {"KaiTi", "AR PL UKai CN"},       {"KaiTi_GB2312", "AR PL UKai CN"},
    };
    // Zen Hei comes second as the fallback when the Ming or Kai family is missing too.
    for (const Alias& alias : aliases)
        QFont::insertSubstitutions(
            QString::fromUtf8(alias.face),
            {QString::fromUtf8(alias.family), QStringLiteral("WenQuanYi Zen Hei")});
}
