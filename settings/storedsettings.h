#pragma once

#include <QCoreApplication>

#include "settings/storedlook.h"

#include <QString>

#include <exception>
#include <optional>

class TRegistry;

// The stored settings: the look of the reader between runs, fifteen values of
// the key StoreKeys::Options, and whether places in books are kept; written
// on request ("Сохранить настройки") and applied at start-up and by the New
// command.

// The value names, letter for letter: "statusbar" in lower case and
// "Wordwrap" with one capital (a bookmark's is "WordWrap").
namespace OptionNames {
inline const QString BGColor = QStringLiteral("BGColor");
inline const QString FontColor = QStringLiteral("FontColor");
inline const QString Font = QStringLiteral("Font");
inline const QString FontSize = QStringLiteral("FontSize");
inline const QString FontStyleBold = QStringLiteral("FontStyleBold");
inline const QString FontStyleItalic = QStringLiteral("FontStyleItalic");
inline const QString FontStyleBoldItalic = QStringLiteral("FontStyleBoldItalic");
inline const QString ToolBar = QStringLiteral("ToolBar");
inline const QString StatusBar = QStringLiteral("statusbar");
inline const QString Wordwrap = QStringLiteral("Wordwrap");
inline const QString ShowHints = QStringLiteral("ShowHints");
inline const QString ShowTime = QStringLiteral("ShowTime");
inline const QString MultiPageScroll = QStringLiteral("MultiPageScroll");
inline const QString ScrollSpeed = QStringLiteral("ScrollSpeed");
inline const QString WindowState = QStringLiteral("WindowState");
// "Запоминать место в книгах", after the fifteen of the original.
inline const QString KeepPlaces = QStringLiteral("KeepPlaces");
} // namespace OptionNames

// The texts of the message panel.
namespace OptionMessages {
inline QString Saved() {
    return QCoreApplication::translate("Settings", "Установки сохранены");
}
inline QString NotSaved() {
    return QCoreApplication::translate("Settings", "Установки не сохранены");
}
inline QString Read() {
    return QCoreApplication::translate("Settings", "Установки прочтены");
}
inline QString NotRead() {
    return QCoreApplication::translate("Settings", "Установки не прочтены");
}
} // namespace OptionMessages

// What the settings store, as the window holds it.
struct StoredSettings {
    qint32 bgColor = 0;
    qint32 fontColor = 0;
    QString font;
    qint32 fontSize = 0; // points
    FontStyleFlags style;
    bool toolBar = true;
    bool statusBar = true;
    bool wordWrap = true;
    bool showHints = true;
    bool showTime = false;
    bool multiPageScroll = false;
    qint32 scrollSpeed = 100; // the auto-scroll timer's interval, ms
    WindowStateCode windowState = WindowStateCode::Normal;
    bool keepPlaces = true;
};

// Writes the sixteen values into the open key, in the order above (which is
// the order the values keep in the store's file).
void writeStoredSettings(TRegistry& reg, const StoredSettings& settings);

// The values of the open key in the order they are applied: the window
// state first, then the font and colours, the bars, the four switches and
// the scroll speed. Reading stops at the first value that fails (a required
// value that is missing, a value of the other type, a negative scroll speed):
// the values read before it are set, the later ones are not, and `failure`
// holds the error, for the caller to raise once it has applied the rest.
struct SettingsReading {
    std::optional<qint32> windowState; // only when stored
    // Empty when stored empty or not at all: the face name stays.
    std::optional<QString> font;
    std::optional<qint32> fontColor;
    std::optional<qint32> bgColor;
    std::optional<qint32> fontSize;
    std::optional<bool> bold;
    std::optional<bool> italic;
    std::optional<bool> boldItalic;
    std::optional<bool> toolBar;
    std::optional<bool> statusBar;
    std::optional<bool> wordWrap;
    std::optional<bool> showHints;
    std::optional<bool> showTime;        // only when stored
    std::optional<bool> multiPageScroll; // only when stored
    std::optional<qint32> scrollSpeed;   // only when stored
    std::optional<bool> keepPlaces;      // only when stored
    std::exception_ptr failure;
};

SettingsReading readStoredSettings(TRegistry& reg);

// Font sizes. The store holds points, as the program's original platform
// counted them at the screen's pixels per inch; a font set in pixels (the
// text view's 13-pixel default) is converted at the screen's resolution, so
// 13 pixels store as 10 points at 96 dots per inch and read back as 13.

// The largest stored size applied, in points (400 pixels at 96 dots per
// inch). A larger one is taken as this: a font of 100,000 points would only
// make every line taller than the screen. The view then takes the largest
// size whose lines it can lay out (MemoView::MaxLinePitch), which is smaller
// still.
inline constexpr qint32 MaxFontPoints = 300;

qint32 pointsForPixels(qint32 pixels, int dotsPerInch);
qint32 pixelsForPoints(qint32 points, int dotsPerInch);

// The size a stored number asks for: nothing for 0 or less, which leaves
// the size as it is (a font of no size cannot be drawn); at most
// MaxFontPoints.
std::optional<qint32> usableFontPoints(qint32 stored);
