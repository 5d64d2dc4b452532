#pragma once

#include <QString>
#include <QtGlobal>

#include <exception>

class TRegistry;

// How the reading view lays the page out: line spacing, margins, the width
// of the text column, the first-line indent, the alignment and the colour
// theme. None of it changes a character of the text.

enum class LookAlignment : qint32 { Left = 0, Justified = 1 };

// "Свои" are the user's own background and text colours (F4, F5).
enum class LookTheme : qint32 { Day = 0, Night = 1, Sepia = 2, Own = 3 };

struct ReadingLook {
    static constexpr qint32 MinSpacing = 10; // tenths of the font's line spacing
    static constexpr qint32 MaxSpacing = 20;
    static constexpr qint32 MaxMargin = 100; // millimetres
    static constexpr qint32 MaxIndent = 50;  // millimetres
    static constexpr qint32 MinColumn = 20;  // characters
    static constexpr qint32 MaxColumn = 500; // characters

    qint32 lineSpacing = 10;    // 10 is single spacing, 20 double
    qint32 marginSides = 0;     // left and right, mm
    qint32 marginTopBottom = 0; // mm
    qint32 columnChars = 0;     // 0: as wide as the window; else at most N characters, centred
    qint32 firstLineIndent = 0; // mm
    LookAlignment alignment = LookAlignment::Left;
    LookTheme theme = LookTheme::Own;

    bool operator==(const ReadingLook&) const = default;
};

// Every value brought into its range; a column narrower than MinColumn
// characters is the unlimited one, and an unknown alignment or theme is the
// default.
ReadingLook boundedLook(ReadingLook look);

// The theme Ctrl+D goes to next: День, Ночь, Сепия, Свои, and round again.
LookTheme nextTheme(LookTheme theme);
QString themeName(LookTheme theme);

// A theme's colours as 0xRRGGBB; the Own theme has none of its own.
struct ThemeColors {
    quint32 background;
    quint32 text;
    quint32 selection;
    quint32 selectedText;
};
ThemeColors themeColors(LookTheme theme);

// The pitch of the lines at `spacing` tenths of a font whose own pitch is
// `fontPitch`: rounded up to whole pixels, never over `maxPitch` unless the
// font's own pitch already is.
qint32 spacedPitch(qint32 fontPitch, qint32 spacing, qint32 maxPitch);

qint32 millimetresToPixels(qint32 millimetres, int dotsPerInch);

// The left and right room around the text in a width of `room` pixels: the
// side margins, widened equally on both sides where a column of at most
// `column` pixels (0 for no limit) leaves more.
struct SideRoom {
    qint32 left;
    qint32 right;
};
SideRoom sideRoom(qint32 room, qint32 sideMargin, qint32 column);

// The value names in the settings key, after the settings of the font and
// colours.
namespace LookNames {
inline const QString LineSpacing = QStringLiteral("LineSpacing");
inline const QString MarginSides = QStringLiteral("MarginLeftRight");
inline const QString MarginTopBottom = QStringLiteral("MarginTopBottom");
inline const QString ColumnChars = QStringLiteral("ColumnChars");
inline const QString FirstLineIndent = QStringLiteral("FirstLineIndent");
inline const QString Alignment = QStringLiteral("Alignment");
inline const QString Theme = QStringLiteral("Theme");
} // namespace LookNames

// Writes the seven values into the open key, in the order above.
void writeReadingLook(TRegistry& reg, const ReadingLook& look);

// The look of the open key: a value not stored keeps that of `look`, a
// stored one out of range is brought into it. A value of the wrong type
// stops the reading: the values before it are taken and `failure` holds the
// error.
struct LookReading {
    ReadingLook look;
    std::exception_ptr failure;
};
LookReading readReadingLook(TRegistry& reg, ReadingLook look);
