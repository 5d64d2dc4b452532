/*
 * Bounds the reading look, works out its pixel geometry and theme colours, and carries it to and
 * from the store. Everything readReadingLook() returns has passed through boundedLook(), while
 * writeReadingLook() stores the values just as they are given. The geometry functions keep no
 * state and work in whole pixels.
 */
#include "settings/readinglook.h"

#include "store/registry.h"

#include <QtMath>

#include <algorithm>
#include <QCoreApplication>

ReadingLook boundedLook(ReadingLook look) {
    look.lineSpacing =
        std::clamp(look.lineSpacing, ReadingLook::MinSpacing, ReadingLook::MaxSpacing);
    look.marginSides = std::clamp(look.marginSides, 0, ReadingLook::MaxMargin);
    look.marginTopBottom = std::clamp(look.marginTopBottom, 0, ReadingLook::MaxMargin);
    look.firstLineIndent = std::clamp(look.firstLineIndent, 0, ReadingLook::MaxIndent);
    // Too narrow a column means no limit instead of the minimum: 19 or a negative number becomes
    // 0, 20 stays, and 900 becomes 500.
    if (look.columnChars < ReadingLook::MinColumn)
        look.columnChars = 0;
    else
        look.columnChars = std::min(look.columnChars, ReadingLook::MaxColumn);
    // An enum with a fixed underlying type can hold any qint32, and readReadingLook() casts stored
    // numbers straight into it, so an unlisted value can arrive here.
    if (look.alignment != LookAlignment::Left && look.alignment != LookAlignment::Justified)
        look.alignment = LookAlignment::Left;
    if (qint32(look.theme) < qint32(LookTheme::Day) || qint32(look.theme) > qint32(LookTheme::Own))
        look.theme = LookTheme::Own;
    return look;
}

LookTheme nextTheme(LookTheme theme) {
    // The 4 is the number of themes and relies on their values running from 0 without gaps: Own
    // (3) gives 4 % 4, which is Day.
    return LookTheme((qint32(theme) + 1) % 4);
}

QString themeName(LookTheme theme) {
    switch (theme) {
    case LookTheme::Day:
        return QCoreApplication::translate("Settings", "День");
    case LookTheme::Night:
        return QCoreApplication::translate("Settings", "Ночь");
    case LookTheme::Sepia:
        return QCoreApplication::translate("Settings", "Сепия");
    case LookTheme::Own:
        break;
    }
    return QCoreApplication::translate("Settings", "Свои");
}

ThemeColors themeColors(LookTheme theme) {
    // Text against background well past a contrast of 7:1; the selection
    // stands out from both.
    switch (theme) {
    case LookTheme::Day:
        return {0xFFFFFF, 0x1A1A1A, 0x3367D6, 0xFFFFFF};
    case LookTheme::Night:
        return {0x121212, 0xD0D0D0, 0x5E81AC, 0xFFFFFF};
    case LookTheme::Sepia:
        return {0xF4ECD8, 0x3B2F20, 0x8B6A3E, 0xFFFFFF};
    case LookTheme::Own:
        break;
    }
    return {0xFFFFFF, 0x000000, 0x3367D6, 0xFFFFFF};
}

qint32 spacedPitch(qint32 fontPitch, qint32 spacing, qint32 maxPitch) {
    // Adding 9 before the division rounds up: a pitch of 17 at 15 tenths gives 264 / 10 = 26,
    // while at 10 tenths it stays 17.
    const qint32 spaced = (fontPitch * spacing + 9) / 10;
    // The font's own pitch is applied last, so it wins over the limit: pitch 40 with a limit of 30
    // stays 40.
    return std::max(fontPitch, std::min(spaced, maxPitch));
}

qint32 millimetresToPixels(qint32 millimetres, int dotsPerInch) {
    return qRound(qreal(millimetres) * std::max(dotsPerInch, 1) / 25.4);
}

SideRoom sideRoom(qint32 room, qint32 sideMargin, qint32 column) {
    const qint32 text = room - 2 * sideMargin;
    // Margins wider than the room make `text` negative; that case also ends here, with the margins
    // returned unreduced.
    if (column <= 0 || text <= column) return {sideMargin, sideMargin};
    // The margins are absorbed in `extra`, not added to it: room 800, margin 20 and column 600
    // leave 100 on each side. An odd pixel goes to the right.
    const qint32 extra = room - column;
    return {extra / 2, extra - extra / 2};
}

void writeReadingLook(TRegistry& reg, const ReadingLook& look) {
    using namespace LookNames;
    reg.WriteInteger(LineSpacing, look.lineSpacing);
    reg.WriteInteger(MarginSides, look.marginSides);
    reg.WriteInteger(MarginTopBottom, look.marginTopBottom);
    reg.WriteInteger(ColumnChars, look.columnChars);
    reg.WriteInteger(FirstLineIndent, look.firstLineIndent);
    reg.WriteInteger(Alignment, qint32(look.alignment));
    reg.WriteInteger(Theme, qint32(look.theme));
}

LookReading readReadingLook(TRegistry& reg, ReadingLook look) {
    using namespace LookNames;
    LookReading read{look, nullptr};
    const auto take = [&reg](const QString& name, qint32& into) {
        if (reg.ValueExists(name)) into = reg.ReadInteger(name);
    };
    try {
        take(LineSpacing, read.look.lineSpacing);
        take(MarginSides, read.look.marginSides);
        take(MarginTopBottom, read.look.marginTopBottom);
        take(ColumnChars, read.look.columnChars);
        take(FirstLineIndent, read.look.firstLineIndent);
        // take() needs a qint32 to refer to, so the enums go through a plain number that starts at
        // the current value and keeps it when nothing is stored.
        qint32 alignment = qint32(read.look.alignment);
        take(Alignment, alignment);
        read.look.alignment = LookAlignment(alignment);
        qint32 theme = qint32(read.look.theme);
        take(Theme, theme);
        read.look.theme = LookTheme(theme);
    } catch (...) {
        read.failure = std::current_exception();
    }
    // Outside the try, so a look cut short by a failure is bounded too.
    read.look = boundedLook(read.look);
    return read;
}
