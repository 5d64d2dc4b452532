/*
 * Moves the settings between a StoredSettings or SettingsReading and the open store key, and
 * converts font sizes between points and pixels. Reading does not throw past readStoredSettings():
 * an error ends it and travels back beside the values already read.
 */
#include "settings/storedsettings.h"

#include "platform/errors.h"
#include "store/registry.h"

#include <QtMath>

void writeStoredSettings(TRegistry& reg, const StoredSettings& settings) {
    using namespace OptionNames;
    reg.WriteInteger(BGColor, settings.bgColor);
    reg.WriteInteger(FontColor, settings.fontColor);
    reg.WriteString(Font, settings.font);
    reg.WriteInteger(FontSize, settings.fontSize);
    reg.WriteBool(FontStyleBold, settings.style.bold);
    reg.WriteBool(FontStyleItalic, settings.style.italic);
    reg.WriteBool(FontStyleBoldItalic, settings.style.boldItalic);
    reg.WriteBool(ToolBar, settings.toolBar);
    reg.WriteBool(StatusBar, settings.statusBar);
    reg.WriteBool(Wordwrap, settings.wordWrap);
    reg.WriteBool(ShowHints, settings.showHints);
    reg.WriteBool(ShowTime, settings.showTime);
    reg.WriteBool(MultiPageScroll, settings.multiPageScroll);
    reg.WriteInteger(ScrollSpeed, settings.scrollSpeed);
    reg.WriteInteger(WindowState, qint32(settings.windowState));
    reg.WriteBool(KeepPlaces, settings.keepPlaces);
}

SettingsReading readStoredSettings(TRegistry& reg) {
    using namespace OptionNames;
    SettingsReading read;
    try {
        // Kept as the raw number, and read first so that a failure in any later value cannot lose
        // it.
        if (reg.ValueExists(WindowState)) read.windowState = reg.ReadInteger(WindowState);
        read.font = reg.ReadString(Font);
        // From here to ShowHints nothing asks ValueExists() first, so a missing value ends the
        // reading: without FontColor, only the window state and font are handed back.
        read.fontColor = reg.ReadInteger(FontColor);
        read.bgColor = reg.ReadInteger(BGColor);
        read.fontSize = reg.ReadInteger(FontSize);
        read.bold = reg.ReadBool(FontStyleBold);
        read.italic = reg.ReadBool(FontStyleItalic);
        read.boldItalic = reg.ReadBool(FontStyleBoldItalic);
        read.toolBar = reg.ReadBool(ToolBar);
        read.statusBar = reg.ReadBool(StatusBar);
        read.wordWrap = reg.ReadBool(Wordwrap);
        read.showHints = reg.ReadBool(ShowHints);
        if (reg.ValueExists(ShowTime)) read.showTime = reg.ReadBool(ShowTime);
        if (reg.ValueExists(MultiPageScroll)) read.multiPageScroll = reg.ReadBool(MultiPageScroll);
        if (reg.ValueExists(ScrollSpeed)) {
            // Held in a local until checked, because applySettings() casts it to quint32, where -1
            // would turn into 4294967295. The error is caught below, so KeepPlaces is then not
            // read.
            const qint32 speed = reg.ReadInteger(ScrollSpeed);
            // The timer's interval is unsigned.
            if (speed < 0) throw RangeError();
            read.scrollSpeed = speed;
        }
        if (reg.ValueExists(KeepPlaces)) read.keepPlaces = reg.ReadBool(KeepPlaces);
    } catch (...) {
        // Handed back to the caller, which applies what was read first.
        read.failure = std::current_exception();
    }
    return read;
}

qint32 pointsForPixels(qint32 pixels, int dotsPerInch) {
    // A point is 1/72 inch. Rounding to whole points can shift a size: at 96 dots per inch 14
    // pixels store as 11 points, which read back as 15.
    return qRound(qreal(pixels) * 72 / qMax(dotsPerInch, 1));
}

qint32 pixelsForPoints(qint32 points, int dotsPerInch) {
    // The outer qMax keeps the result at one pixel or more, even for 0 points.
    return qMax(qRound(qreal(points) * qMax(dotsPerInch, 1) / 72), 1);
}

std::optional<qint32> usableFontPoints(qint32 stored) {
    if (stored <= 0) return std::nullopt;
    return qMin(stored, MaxFontPoints);
}
