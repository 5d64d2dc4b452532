#include "bookmarks/bookmarktexts.h"

#include "platform/nativepath.h"
#include "state/readerstate.h"

#include <QList>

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
    for (qsizetype i = 0; i < fileName.size(); ++i) {
        if (i == 0 || !fileName[i].isLowSurrogate() || !fileName[i - 1].isHighSurrogate())
            characterStarts.push_back(i);
    }
    const qsizetype end =
        characterStarts.size() < 4 ? fileName.size() : characterStarts[characterStarts.size() - 4];
    return bookmarkNamePart(fileName.first(end)) + QStringLiteral(".zkl");
}

QString storedDocumentPath(const QString& fileName, const QString& currentFolder) {
    if (fileName.isEmpty() || fileName == UntitledName) return fileName;
    const QString full = fileName.startsWith(u'/') ? fileName : currentFolder + u'/' + fileName;
    // "/" is ASCII and an escaped byte a lone surrogate, so splitting on it
    // keeps every name's bytes.
    std::vector<QStringView> names;
    for (QStringView name : QStringView(full).split(u'/')) {
        if (name.isEmpty() || name == u".") continue;
        if (name == u"..") {
            if (!names.empty()) names.pop_back();
            continue;
        }
        names.push_back(name);
    }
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
    QString start;
    QString positionMark = QStringLiteral("/поз ");
    switch (done) {
    case BookmarkDone::RegistryStored:
        start = QStringLiteral("записана реестровая закладка [стр ");
        break;
    case BookmarkDone::RegistryRead:
        start = QStringLiteral("прочтена реестровая закладка [стр ");
        break;
    case BookmarkDone::FileStored:
        start = QStringLiteral("записана файловая закладка [стр ");
        break;
    case BookmarkDone::FileRead:
        start = QStringLiteral("прочтена файловая закладка [стр ");
        positionMark = QStringLiteral(" /поз ");
        break;
    }
    return start + QString::number(page) + positionMark + QString::number(position) +
           QStringLiteral("] of ") + displayPath(bookmarkNamePart(fileName));
}
