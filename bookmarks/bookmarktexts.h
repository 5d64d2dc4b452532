#pragma once

#include <QCoreApplication>

#include <QString>
#include <QStringView>

#include <optional>

// The names and messages of the bookmark commands.

// What follows the path's last "/", "\\" or ":": the file's name without its
// folder, for paths of this system and for the Windows paths old bookmarks hold.
QString bookmarkNamePart(QStringView path);

// The name a new bookmark file is offered under: the document's path without
// its last four characters (all of it when it is shorter), without its
// folder, with ".zkl" added. D:\books\story.txt gives story.zkl.
QString suggestedBookmarkFileName(QStringView fileName);

// The path the store keys a document by (its place, its bookmark, its
// recent item, its encoding choice): a path without a leading "/" is taken
// from `currentFolder`, so that it still finds the file from another folder,
// and the result is clean, so that one file has one key however it was
// named: "." and empty names are dropped and ".." takes away the name before
// it (up to the root), by the names alone; symbolic links are not followed.
// The bytes of every name are kept. The untitled name is not a path and
// stays as it is.
QString storedDocumentPath(const QString& fileName, const QString& currentFolder);

// Whether a bookmark can keep or reopen this document: a text that was
// never saved has no file. Older versions stored its untitled name, a
// relative one, which would open whatever file of that name lies in the
// current folder; read back, it counts as no file too.
bool namesADocument(const QString& fileName);

// The page a bookmark file's "page" holds when it reads as a whole number,
// decimal or "0x" hexadecimal as the file's integers are, also one no page
// count can reach (99999999999): such a page is out of range, not missing.
// Numbers beyond 64 bits give the largest one.
std::optional<qint64> storedPageNumber(QStringView text);

// The second line of the "Range check error" box of a bookmark whose page
// the book does not have: "<bookmark>: the bookmark's page 99999999999 is out
// of range: /books/story.txt has 3 pages (40000 bytes)". `bookmarkPath` is
// the bookmark file, or the store for the registry's bookmark; `bookSize`
// the book's size when its page was looked for.
QString bookmarkPageOutOfRange(const QString& bookmarkPath, qint64 page, const QString& bookPath,
                               qint64 bookSize);

enum class BookmarkDone { RegistryStored, RegistryRead, FileStored, FileRead };

// "записана реестровая закладка [стр 3/поз 120] of story.txt" and its three
// siblings; the file's restore writes " /поз", with a space before it.
QString bookmarkMessage(BookmarkDone done, qint32 page, qint64 position, QStringView fileName);

namespace BookmarkTexts {
inline QString WriteFailed() {
    return QCoreApplication::translate("Bookmarks", "Ошибка записи закладки");
}
inline QString ReadFailed() {
    return QCoreApplication::translate("Bookmarks", "Ошибка чтения закладки");
}
inline QString DocumentNotFound() {
    return QCoreApplication::translate("Bookmarks", "не найден файл указанный в закладке");
}
inline QString NoBookmarkFile() {
    return QCoreApplication::translate("Bookmarks", "глюки..");
}
inline QString NoDocumentFile() {
    return QCoreApplication::translate("Bookmarks", "закладка не записана: у текста нет файла");
}
} // namespace BookmarkTexts
