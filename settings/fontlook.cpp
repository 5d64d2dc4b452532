/*
 * Moves a font's style and size between QFont and the stored form, in whole points. storedFontSize
 * also serves setStoredFontSize as its test for whether anything needs changing.
 */
#include "settings/fontlook.h"

#include "settings/storedsettings.h"

FontStyle fontStyleOf(const QFont& font) {
    return {font.bold(), font.italic(), font.underline(), font.strikeOut()};
}

void setFontStyle(QFont& font, const FontStyle& style) {
    font.setBold(style.bold);
    font.setItalic(style.italic);
    font.setUnderline(style.underline);
    font.setStrikeOut(style.strikeOut);
}

qint32 storedFontSize(const QFont& font, int dotsPerInch) {
    // QFont gives a pixel size of -1 when the font was set in points.
    if (font.pixelSize() > 0) return pointsForPixels(font.pixelSize(), dotsPerInch);
    return qRound(font.pointSizeF());
}

void setStoredFontSize(QFont& font, qint32 points, int dotsPerInch) {
    const std::optional<qint32> usable = usableFontPoints(points);
    // A font of 10.4 points counts as 10 here, so restoring 10 keeps its fraction.
    if (!usable || storedFontSize(font, dotsPerInch) == *usable) return;
    font.setPixelSize(pixelsForPoints(*usable, dotsPerInch));
}
