#pragma once

#include <QCoreApplication>

#include <QByteArray>
#include <QString>

#include <array>
#include <cstdint>

// What the running reader keeps besides the open document (OpenDocument):
// the auto-scroll's metrics, the find memory and the start-up's flags. One
// instance lives in the main window for the whole run; the commands read and
// write its fields directly, each setting the ones it needs.
struct ReaderState {
    // Bytes per book page; never changed.
    static constexpr qint32 PageSize = 16384;

    bool BookmarkFileArg = false; // started with a ".zkl" file not yet loaded
    QString BookmarkFile;         // that file, while BookmarkFileArg holds
    bool FirstPaint = false;      // from the window's show to the end of its first paint
    qint32 ScrollPixel = 0;       // auto-scroll's pixel offset inside the current line
    qint32 LineHeight = -1;       // line pitch of the view in pixels; -1 until measured
    qint32 LinesPerScreen = -1;   // whole lines that fit in the view; -1 until measured
    qint32 EndPause = 0;          // ticks still to wait at the end of a page
    qint32 StartPause = 0;        // ticks still to wait at the top of a turned page
    qint32 LastSearchPos = 0;     // 1-based column of the last find hit; 0 for none
    qint32 LastSearchLine = 0;    // 0-based line of the last find hit
    // The text searched for last, as the document's encoding holds it (see
    // searchText()); kept when the find dialog is closed.
    QString LastSearchText;

    // "е", "и", "н", "о" in code page 866 and in code page 1251: the letters
    // whose counts tell the two apart.
    static constexpr std::array<std::uint8_t, 4> OemSampleLetters{0xA5, 0xA8, 0xAD, 0xAE};
    static constexpr std::array<std::uint8_t, 4> WinSampleLetters{0xE5, 0xE8, 0xED, 0xEE};
};

// How detection classifies a text, and what bookmarks store as "CHRS":
// DOS text, Windows text, and text whose start holds no CR byte.
namespace EncodingKinds {
constexpr qint32 Unset = 0;
constexpr qint32 Dos = 1;
constexpr qint32 Win = 2;
constexpr qint32 WinWithoutCr = 3;
} // namespace EncodingKinds

// The name of a text that was never saved.
inline const QString UntitledName = QStringLiteral("безымянный.txt");

// Status panel 0 in book mode: "КНИГА стр[1/5]".
QString bookStatusText(qint32 currentPage, qint32 pageCount);
// Status panel 0 in notepad mode.
inline QString NotepadStatusText() {
    return QCoreApplication::translate("State", "БЛОКНОТ");
}
