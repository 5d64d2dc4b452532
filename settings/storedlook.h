#pragma once

#include <qnamespace.h>
#include <QtGlobal>

#include <optional>

// Two encodings that the stored settings and both kinds of bookmark share.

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
