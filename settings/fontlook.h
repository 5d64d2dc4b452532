#pragma once

#include "settings/storedlook.h"

#include <QFont>

// The text view's font as settings and bookmarks store it.

FontStyle fontStyleOf(const QFont& font);
// Bold, italic, underline and strike-out as the style says; the rest of the
// font stays.
void setFontStyle(QFont& font, const FontStyle& style);

// The font's size in points (see storedsettings.h): a font set in points
// reports them, one set in pixels the points they make at `dotsPerInch`.
qint32 storedFontSize(const QFont& font, int dotsPerInch);
// Sets a stored size in points. A font that already has that stored size
// stays as it is, so a store and a restore give back the very font, one of
// points from the font dialog included; any other size is set in the whole
// pixels the points make at `dotsPerInch`, as the original platform drew
// it. A stored size of 0 or less changes nothing; a larger one than
// MaxFontPoints is taken as that.
void setStoredFontSize(QFont& font, qint32 points, int dotsPerInch);
