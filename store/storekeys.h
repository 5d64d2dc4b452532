#pragma once

#include <QString>

// Where the program keeps its data in the store, under HKEY_LOCAL_MACHINE.
namespace StoreKeys {
inline const QString Program = QStringLiteral("Software\\Zovrel\\Folivex");
inline const QString Options = QStringLiteral("Software\\Zovrel\\Folivex\\Options");
// The one slot of the registry bookmark.
inline const QString Bookmark = QStringLiteral("Software\\Zovrel\\Folivex\\bookmarks\\1");
// What the go-to controls test for: key names compare without regard to case,
// so the slot's "bookmarks" counts.
inline const QString Bookmarks = QStringLiteral("Software\\Zovrel\\Folivex\\Bookmarks");
// The encodings chosen for files (settings/encodingchoices.h).
inline const QString EncodingChoices = QStringLiteral("Software\\Zovrel\\Folivex\\Encodings");
// Where each book was left, and so the recent files (settings/readingplaces.h).
inline const QString ReadingPlaces = QStringLiteral("Software\\Zovrel\\Folivex\\Places");
} // namespace StoreKeys
