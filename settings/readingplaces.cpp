#include "settings/readingplaces.h"

#include "platform/nativepath.h"
#include "store/storekeys.h"

#include <limits>
#include <utility>

namespace {

const QString BookMode = QStringLiteral("book");
const QString NotepadMode = QStringLiteral("notepad");

QString slotName(int slot) {
    return QString::number(slot + 1);
}

struct StoredList {
    std::vector<ReadingPlace> places;
    int slotsUsed = 0; // values "1".."slotsUsed" are there, places or not
};

StoredList readList(TRegistry& reg, int limit) {
    StoredList list;
    if (!reg.OpenKey(StoreKeys::ReadingPlaces, false)) return list;
    for (; list.slotsUsed < MaxReadingPlaces && reg.ValueExists(slotName(list.slotsUsed));
         ++list.slotsUsed) {
        if (int(list.places.size()) >= limit) continue;
        if (auto place = readingPlaceOf(reg.ReadString(slotName(list.slotsUsed))))
            list.places.push_back(std::move(*place));
    }
    reg.CloseKey();
    return list;
}

bool writeList(TRegistry& reg, const std::vector<ReadingPlace>& places, int slotsBefore) {
    if (!reg.OpenKey(StoreKeys::ReadingPlaces, true)) return false;
    for (int slot = 0; slot < int(places.size()); ++slot)
        reg.WriteString(slotName(slot), readingPlaceValue(places[slot]));
    for (int slot = int(places.size()); slot < slotsBefore; ++slot)
        reg.DeleteValue(slotName(slot));
    reg.CloseKey();
    return true;
}

// A number of the value, not negative.
std::optional<qint64> nonNegative(QStringView text) {
    bool ok = false;
    const qint64 value = text.toLongLong(&ok);
    if (!ok || value < 0 || text.startsWith(u'+')) return std::nullopt;
    return value;
}

} // namespace

QString readingPlaceValue(const ReadingPlace& place) {
    return QStringLiteral("%1|%2|%3|%4|%5")
        .arg(place.book ? BookMode : NotepadMode)
        .arg(place.page)
        .arg(place.caret)
        .arg(place.top)
        .arg(place.path);
}

std::optional<ReadingPlace> readingPlaceOf(QStringView value) {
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
    if (!page || *page < 1 || *page > std::numeric_limits<qint32>::max() || !caret || !top ||
        value.isEmpty())
        return std::nullopt;
    return ReadingPlace{value.toString(), fields[0] == BookMode, qint32(*page), *caret, *top};
}

std::vector<ReadingPlace> storedReadingPlaces(TRegistry& reg, int limit) {
    // Of the store only this key is parsed: the recent files are read each
    // time their menu opens, and a place each time a file opens.
    reg.LimitReadsTo(StoreKeys::ReadingPlaces);
    return readList(reg, limit).places;
}

std::optional<ReadingPlace> storedReadingPlace(TRegistry& reg, const QString& path) {
    reg.LimitReadsTo(StoreKeys::ReadingPlaces);
    for (ReadingPlace& place : readList(reg, MaxReadingPlaces).places)
        if (place.path == path) return std::move(place);
    return std::nullopt;
}

bool storeReadingPlace(TRegistry& reg, const ReadingPlace& place) {
    StoredList stored = readList(reg, MaxReadingPlaces);
    std::vector<ReadingPlace> places{place};
    for (ReadingPlace& other : stored.places) {
        if (other.path != place.path && int(places.size()) < MaxReadingPlaces)
            places.push_back(std::move(other));
    }
    return writeList(reg, places, stored.slotsUsed);
}

bool forgetReadingPlace(TRegistry& reg, const QString& path) {
    StoredList stored = readList(reg, MaxReadingPlaces);
    std::vector<ReadingPlace> places;
    for (ReadingPlace& other : stored.places)
        if (other.path != path) places.push_back(std::move(other));
    if (places.size() == stored.places.size()) return false;
    return writeList(reg, places, stored.slotsUsed);
}

QString recentFileCaption(int number, const ReadingPlace& place) {
    QString name = displayPath(QStringView(place.path).sliced(place.path.lastIndexOf(u'/') + 1));
    name.replace(u'&', QStringLiteral("&&"));
    // The access key is the number's last digit: 1 to 9, then 0.
    QString digits = QString::number(number);
    digits.insert(digits.size() - 1, u'&');
    QString caption = digits + u' ' + name;
    if (place.book) caption += QStringLiteral(" — стр %1").arg(place.page);
    return caption;
}

QString recentFileHint(const ReadingPlace& place) {
    return displayPath(folderOf(place.path));
}

QString recentFileGoneMessage(const QString& path) {
    return QStringLiteral("нет файла %1: он убран из последних").arg(displayPath(path));
}

QString continuedMessage(qint32 page) {
    return QStringLiteral("продолжено со стр %1").arg(page);
}
