#pragma once

#include <QCoreApplication>

#include "platform/errors.h"
#include "store/registry.h"

#include <QString>

#include <optional>
#include <vector>

// Where each file was left, kept in the store by its full path, so that it
// opens there the next time. The most recently left come first, and the
// first of them are the File menu's recent files: one list, written in one
// commit when a file is left. At most MaxReadingPlaces are kept, the oldest
// dropped.
//
// They live under StoreKeys::ReadingPlaces as the values "1", "2" ..., each
// "<mode>|<page>|<caret>|<top>|<path>": the mode "book" or "notepad", the
// page (1 in the notepad), the caret's offset in the text shown and the
// offset of the first character in view, in decimal; the path may hold "|".
inline constexpr int MaxReadingPlaces = 500;

// The largest offset a place can hold: no text the program shows is longer
// than the notepad's 65535 characters (a book page, 16384 bytes, is at
// most 32768 characters with every LF shown as CR LF). A larger value is
// no place of the program's, and is never let size a read.
inline constexpr qint64 MaxPlaceOffset = 65535;

struct ReadingPlace {
    QString path;
    bool book = true; // read as a book, else in the notepad
    qint32 page = 1;
    qint64 caret = 0;
    qint64 top = 0;

    // At the very start of the text: nothing to go back to.
    bool atStart() const { return page == 1 && caret == 0 && top == 0; }
    bool operator==(const ReadingPlace&) const = default;
};

// The value's text, and the place it holds; nothing for a value that does
// not read as one.
QString readingPlaceValue(const ReadingPlace& place);
std::optional<ReadingPlace> readingPlaceOf(QStringView value);

// The stored places, most recent first, at most `limit` of them; values
// that do not read as places are left out (store/recentlist.h). Raises the
// store's error when its file cannot be read or parsed.
std::vector<ReadingPlace> storedReadingPlaces(TRegistry& reg, int limit = MaxReadingPlaces);
// The place stored for `path` (a full path), if there is one.
std::optional<ReadingPlace> storedReadingPlace(TRegistry& reg, const QString& path);

// Stores `place` first in the list, in one locked commit. False when the
// store cannot be written (a read-only config folder, another copy holding
// the lock); raises the store's error when its file cannot be read or parsed.
bool storeReadingPlace(TRegistry& reg, const ReadingPlace& place);
// Takes the place of `path` out of the list, in one locked commit; true
// when there was one. False also when the store cannot be written.
bool forgetReadingPlace(TRegistry& reg, const QString& path);

// The recent files: the first places of the list.
inline constexpr int MaxRecentFiles = 10;
// A recent file's item: "&1 war.txt — стр 5" (a notepad text without the
// page), its name as displayPath() shows it, "&" in it kept as itself.
QString recentFileCaption(int number, const ReadingPlace& place);
// Its hint: the folder, as displayPath() shows it.
QString recentFileHint(const ReadingPlace& place);
// The one disabled item of an empty list.
inline QString NoRecentFiles() {
    return QCoreApplication::translate("Settings", "(пусто)");
}
// Status panel 2 for a recent file that is there no more.
QString recentFileGoneMessage(const QString& path);

// Status panel 2 after a file opened at its stored place: "продолжено со стр 5".
QString continuedMessage(qint32 page);
// Status panel 2 when the place of the file left could not be kept: the
// store could not be written.
inline QString ReadingPlaceNotStored() {
    return QCoreApplication::translate(
        "Settings", "место в книге не запомнено: настройки недоступны для записи");
}
// The same for a place the store refused with `error`: its own words for
// a file that cannot be read or parsed, the words above for one that
// cannot be written.
QString readingPlaceNotStored(const FolivexError& error);
