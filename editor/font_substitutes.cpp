#include "editor/font_substitutes.h"

#include <QFont>
#include <QStringList>

#include "platform/gdi/font_alias.h"

void installChineseFontSubstitutes() {
    for (const platform::gdi::FontAlias& alias : platform::gdi::fontAliases())
        QFont::insertSubstitutions(
            QString::fromUtf8(alias.faceName.data(), static_cast<qsizetype>(alias.faceName.size())),
            {QString::fromUtf8(alias.family.data(), static_cast<qsizetype>(alias.family.size())),
             QStringLiteral("WenQuanYi Zen Hei")});
}
