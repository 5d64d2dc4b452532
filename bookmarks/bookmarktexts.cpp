/*
 * Makes the names, keys and messages the bookmark commands work with, and holds no state of its
 * own. A document's path is first brought to one clean absolute form, which serves as its key. An
 * empty path or the untitled name stays as it is, and namesADocument() tells these two apart from
 * real files. Going back, a stored page is read as text into 64 bits, so that a page far out of
 * range can still be quoted in the error message.
 */
#include "bookmarks/bookmarktexts.h"

#include "archive/ziparchive.h"
#include "document/paging.h"
#include "platform/errors.h"
#include "platform/nativepath.h"
#include "state/readerstate.h"

#include <QList>

#include <limits>
#include <QCoreApplication>
#include <vector>

QString bookmarkNamePart(QStringView path) {
    qsizetype start = 0;
    for (qsizetype i = path.size(); i > 0; --i) {
        const QChar c = path[i - 1];
        if (c == u'/' || c == u'\\' || c == u':') {
            start = i;
            break;
        }
    }
    return path.sliced(start).toString();
}

QString suggestedBookmarkFileName(QStringView fileName) {
    // Characters, not UTF-16 units: a surrogate pair is one character.
    std::vector<qsizetype> characterStarts;
    // "story.txt" has nine starts, so the cut falls at starts[5] and leaves "story". With exactly
    // four characters the cut falls at 0 and nothing is left before ".zkl".
    for (qsizetype i = 0; i < fileName.size(); ++i) {
        if (i == 0 || !fileName[i].isLowSurrogate() || !fileName[i - 1].isHighSurrogate())
            characterStarts.push_back(i);
    }
    const qsizetype end =
        characterStarts.size() < 4 ? fileName.size() : characterStarts[characterStarts.size() - 4];
    return bookmarkNamePart(fileName.first(end)) + QStringLiteral(".zkl");
}

QString storedDocumentPath(const QString& fileName, const QString& currentFolder) {
    // Only the archive's path is a path: a member's name is kept as it is,
    // "../" and all.
    if (const std::optional<MemberPathParts> parts = splitMemberPath(fileName))
        return memberPath(storedDocumentPath(parts->archive, currentFolder), parts->member);
    // Must come before the folder is put in front, or "no file" would turn into a path inside
    // `currentFolder`.
    if (fileName.isEmpty() || fileName == UntitledName) return fileName;
    const QString full = fileName.startsWith(u'/') ? fileName : currentFolder + u'/' + fileName;
    // "/" is ASCII and an escaped byte a lone surrogate, so splitting on it
    // keeps every name's bytes.
    std::vector<QStringView> names;
    // "../a.txt" from /books/x is split into books, x, "..", a.txt: the ".." takes x away and
    // /books/a.txt is left. The names are views into `full`, which has to outlive them.
    for (QStringView name : QStringView(full).split(u'/')) {
        if (name.isEmpty() || name == u".") continue;
        if (name == u"..") {
            if (!names.empty()) names.pop_back();
            continue;
        }
        names.push_back(name);
    }
    // Without this the root would come out as an empty string, which namesADocument() takes for no
    // file.
    if (names.empty()) return QStringLiteral("/");
    QString clean;
    for (QStringView name : names) {
        clean += u'/';
        clean += name;
    }
    return clean;
}

bool namesADocument(const QString& fileName) {
    return !fileName.isEmpty() && fileName != UntitledName;
}

QString bookmarkMessage(BookmarkDone done, qint32 page, qint64 position, QStringView fileName) {
    QString text;
    switch (done) {
    case BookmarkDone::RegistryStored:
        text = QCoreApplication::translate("Bookmarks",
                                           "записана реестровая закладка [стр %1/поз %2] of %3");
        break;
    case BookmarkDone::RegistryRead:
        text = QCoreApplication::translate("Bookmarks",
                                           "прочтена реестровая закладка [стр %1/поз %2] of %3");
        break;
    case BookmarkDone::FileStored:
        text = QCoreApplication::translate("Bookmarks",
                                           "записана файловая закладка [стр %1/поз %2] of %3");
        break;
    case BookmarkDone::FileRead:
        text = QCoreApplication::translate("Bookmarks",
                                           "прочтена файловая закладка [стр %1 /поз %2] of %3");
        break;
    }
    // The three texts go in with one call, so that a "%1" inside a file name is not taken for a
    // placeholder.
    return text.arg(QString::number(page), QString::number(position),
                    displayPath(bookmarkNamePart(fileName)));
}

std::optional<qint64> storedPageNumber(QStringView text) {
    text = text.trimmed();
    const bool negative = text.startsWith(u'-');
    // The sign comes before the prefix: "-0x1F" gives -31. A second sign is no digit and fails in
    // the loop.
    if (negative || text.startsWith(u'+')) text = text.sliced(1);
    const bool hex = text.startsWith(u"0x", Qt::CaseInsensitive);
    if (hex) text = text.sliced(2);
    if (text.isEmpty()) return std::nullopt;
    const qint64 base = hex ? 16 : 10;
    constexpr qint64 largest = std::numeric_limits<qint64>::max();
    qint64 magnitude = 0;
    for (const QChar c : text) {
        // isDigit() also accepts the digits of other scripts, for which subtracting '0' would give
        // nonsense; hence the ASCII test.
        const int digit = c.isDigit() && c.unicode() < 128 ? c.unicode() - '0'
                          : hex && c.toLower() >= u'a' && c.toLower() <= u'f'
                              ? c.toLower().unicode() - 'a' + 10
                              : -1;
        if (digit < 0) return std::nullopt;
        // Tested before multiplying, so nothing overflows. Once `largest` is reached it stays, but
        // the loop goes on, so that a later character that is no digit still makes the text no
        // number.
        magnitude = magnitude > (largest - digit) / base ? largest : magnitude * base + digit;
    }
    // The magnitude is at most `largest`, so its negative always fits.
    return negative ? -magnitude : magnitude;
}

QString bookmarkPageOutOfRange(const QString& bookmarkPath, qint64 page, const QString& bookPath,
                               qint64 bookSize) {
    // Counted from the size the caller passes, so that the pages and bytes in the message agree.
    const qint32 pages = pageCountFor(bookSize);
    return fileErrorDetails(
        bookmarkPath,
        QStringLiteral("the bookmark's page %1 is out of range: %2 has %3 (%4 bytes)")
            .arg(page)
            .arg(displayPath(bookPath),
                 pages == 1 ? QStringLiteral("1 page") : QStringLiteral("%1 pages").arg(pages))
            .arg(bookSize));
}
