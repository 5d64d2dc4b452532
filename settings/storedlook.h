#pragma once

#include <qnamespace.h>
#include <QtGlobal>

#include <optional>

// Encodings that the stored settings and both kinds of bookmark share.

// The stored state of the main window: 1 normal, 2 minimised, 3 maximised.
enum class WindowStateCode : qint32 { Normal = 1, Minimised = 2, Maximised = 3 };

// The code written for a window in the given states; a window both minimised
// and maximised counts as minimised, as it shows.
WindowStateCode windowStateCode(Qt::WindowStates states);

// The state a stored number asks for; nothing for any number but 1, 2 or 3,
// which leaves the window as it is.
std::optional<Qt::WindowState> windowStateFor(qint32 storedCode);

// The style of a font as the three stored flags see it: underline and
// strike-out count, since a style that has them is not exactly bold.
struct FontStyle {
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;
    bool operator==(const FontStyle&) const = default;
};

// "FontStyleBold", "FontStyleItalic", "FontStyleBoldItalic": each true only
// when the style is exactly bold, exactly italic, or exactly both, so at most
// one is true.
struct FontStyleFlags {
    bool bold = false;
    bool italic = false;
    bool boldItalic = false;
};

FontStyleFlags fontStyleFlags(const FontStyle& style);

// Applies stored flags in the order bold, italic, bold-italic: each true flag
// replaces the whole style (underline and strike-out go), a false one changes
// nothing, so the last true flag wins and three false flags keep the style.
FontStyle applyFontStyleFlags(FontStyle style, const FontStyleFlags& flags);

// "FontSize" holds whole points, as the program's original platform stored
// it, where every font was drawn at a whole number of pixels: 10 points at 96
// pixels per inch are 13 pixels and 13 pixels are 10 points, so the view's
// default font of 13 pixels survives a store and a restore.

// The whole points of a font `pixels` high at `dpi` pixels per inch, rounded
// to the nearest.
qint32 storedFontSizeForPixels(double pixels, double dpi);

// A restored font is at least 1 pixel high and at most 400 (300 points at 96
// pixels per inch): a stored size of 0 or 100000 is a damaged value, and Qt's
// layout of a page in a font much larger than that can take minutes.
constexpr int MinRestoredFontPixels = 1;
constexpr int MaxRestoredFontPixels = 400;

// The whole pixels of a stored size at `dpi`, within those bounds.
int pixelsForStoredFontSize(qint32 points, double dpi);
