/*
 * Turns a reading place into one line of text and back, keeps those lines in a stored list with
 * one entry per path, and words the menu items and messages about them. readingPlaceOf() is the
 * single gate for stored text: the list uses it to learn an entry's path, and the lookups use it
 * to decode what the list returns.
 */
#include "settings/readingplaces.h"

#include "platform/nativepath.h"
#include "store/recentlist.h"
#include "store/storekeys.h"

#include <limits>
#include <QCoreApplication>
#include <utility>

namespace {

const QString BookMode = QStringLiteral("book");
const QString NotepadMode = QStringLiteral("notepad");

// A number of the value, not negative.
std::optional<qint64> nonNegative(QStringView text) {
    bool ok = false;
    const qint64 value = text.toLongLong(&ok);
    // toLongLong() accepts a leading plus sign, so that is refused separately; a number too large
    // for 64 bits already fails through `ok`.
    if (!ok || value < 0 || text.startsWith(u'+')) return std::nullopt;
    return value;
}

} // namespace

QString readingPlaceValue(const ReadingPlace& place) {
    // The path is filled in last, so a "%1" inside a file name is not taken for a placeholder by a
    // later arg().
    return QStringLiteral("%1|%2|%3|%4|%5")
        .arg(place.book ? BookMode : NotepadMode)
        .arg(place.page)
        .arg(place.caret)
        .arg(place.top)
        .arg(place.path);
}

std::optional<ReadingPlace> readingPlaceOf(QStringView value) {
    // Only the first four bars separate fields, and what remains of `value` is the path:
    // "book|5|120|80|/a|b.txt" gives the path "/a|b.txt".
    QStringView fields[4];
    for (QStringView& field : fields) {
        const qsizetype bar = value.indexOf(u'|');
        if (bar < 0) return std::nullopt;
        field = value.first(bar);
        value = value.sliced(bar + 1);
    }
    const auto page = nonNegative(fields[1]);
    const auto caret = nonNegative(fields[2]);
    const auto top = nonNegative(fields[3]);
    if (fields[0] != BookMode && fields[0] != NotepadMode) return std::nullopt;
    // Each number is tested for presence before it is dereferenced, and the page's upper limit
    // keeps the cast to qint32 below from changing it.
    if (!page || *page < 1 || *page > std::numeric_limits<qint32>::max() || !caret || !top ||
        *caret > MaxPlaceOffset || *top > MaxPlaceOffset || value.isEmpty())
        return std::nullopt;
    return ReadingPlace{value.toString(), fields[0] == BookMode, qint32(*page), *caret, *top};
}

namespace {

const RecentList& placesList() {
    // Built at the first call, not at program start, so it does not depend on the order in which
    // globals of other source files are initialised.
    static const RecentList list(StoreKeys::ReadingPlaces, MaxReadingPlaces,
                                 [](QStringView text) -> std::optional<QString> {
                                     if (auto place = readingPlaceOf(text))
                                         return std::move(place->path);
                                     return std::nullopt;
                                 });
    return list;
}

} // namespace

std::vector<ReadingPlace> storedReadingPlaces(TRegistry& reg, int limit) {
    std::vector<ReadingPlace> places;
    // The dereference relies on read() leaving out values that the list's own function turned
    // down; both use readingPlaceOf(), so the two must keep agreeing.
    for (const RecentList::Entry& entry : placesList().read(reg, limit))
        places.push_back(*readingPlaceOf(entry.text));
    return places;
}

std::optional<ReadingPlace> storedReadingPlace(TRegistry& reg, const QString& path) {
    if (const auto text = placesList().find(reg, path)) return readingPlaceOf(*text);
    return std::nullopt;
}

bool storeReadingPlace(TRegistry& reg, const ReadingPlace& place) {
    return placesList().putFirst(reg, place.path, readingPlaceValue(place));
}

bool forgetReadingPlace(TRegistry& reg, const QString& path) {
    return placesList().remove(reg, path);
}

QString recentFileCaption(int number, const ReadingPlace& place) {
    // Without a slash lastIndexOf() gives -1, and the slice from 0 keeps the whole path.
    QString name = displayPath(QStringView(place.path).sliced(place.path.lastIndexOf(u'/') + 1));
    // Done before the number is joined on, or the access key's own "&" would be doubled as well:
    // "R&D.txt" becomes "R&&D.txt".
    name.replace(u'&', QStringLiteral("&&"));
    // The access key is the number's last digit: 1 to 9, then 0.
    QString digits = QString::number(number);
    // Number 3 becomes "&3" and 10 becomes "1&0".
    digits.insert(digits.size() - 1, u'&');
    QString caption = digits + u' ' + name;
    if (place.book) caption += QCoreApplication::translate("Settings", " — стр %1").arg(place.page);
    return caption;
}

QString recentFileHint(const ReadingPlace& place) {
    return displayPath(folderOf(place.path));
}

QString recentFileGoneMessage(const QString& path) {
    return QCoreApplication::translate("Settings", "нет файла %1: он убран из последних")
        .arg(displayPath(path));
}

QString continuedMessage(qint32 page) {
    return QCoreApplication::translate("Settings", "продолжено со стр %1").arg(page);
}

QString readingPlaceNotStored(const FolivexError& error) {
    // Casting the pointer gives null for an error of another kind, where casting the reference
    // would throw.
    const auto* storeError = dynamic_cast<const RegistryError*>(&error);
    if (storeError && storeError->notWritten()) return ReadingPlaceNotStored();
    return QCoreApplication::translate("Settings", "место в книге не запомнено: %1")
        .arg(error.message());
}
