#pragma once

#include <QCoreApplication>

#include "platform/errors.h"
#include "platform/fileio.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <memory>
#include <optional>

// Books inside a zip archive: its directory read through libzip, each
// member's name decoded as the archiver meant it, and the members that are
// books told from the rest.

// A member of an archive as its directory describes it.
struct ArchiveMember {
    qint64 index = -1;
    // The name's bytes as stored: what finds the member again. The decoded
    // name is only for people; a "../" in it is never a path on disk.
    QByteArray rawName;
    QString name;
    // The sizes the headers state: the text's and the stored data's.
    qint64 size = 0;
    qint64 compressedSize = 0;
    bool stored = false;
    bool encrypted = false;
    bool folder = false;
};

// What kind of book a member is. A text is paged as a plain file; an FB2
// member is an FB2 book, which needs its own reader.
enum class BookKind { Text, Fb2 };

// "Ошибка архива": an archive or a member that cannot be read; the details
// name the archive, the member where there is one, and the reason.
class ArchiveError : public FolivexError {
public:
    ArchiveError(const QString& archive, const QString& member, const QString& reason);
};

// Why an archive opens no book.
inline QString NoBooksReason() {
    return QCoreApplication::translate("Archive", "в архиве нет книг");
}

// A member's name: UTF-8 when the archive's flag says so, and also without
// the flag when its bytes are UTF-8 with a character above ASCII, which no
// DOS name is; otherwise as DOS archivers wrote it, code page 866, or 1251
// where the detector takes the name's letters for Windows text. Bytes that
// are not UTF-8 read so even under the flag: never a "?" or U+FFFD.
QString decodeMemberName(QByteArrayView raw, bool utf8Flag);

// The book kind a member's name says (.txt .nfo .diz .oem text, .fb2 FB2),
// or, for another name, a text the detector accepts from the start of its
// bytes; nothing for a folder or what is not text.
std::optional<BookKind> bookKindOf(const QString& name, QByteArrayView start);

// Whether a sample reads as text: a UTF-16 one with its mark, or one without
// NUL bytes and with hardly any other control characters.
bool looksLikeText(QByteArrayView sample);

// Whether the bytes start as a zip archive does (a local header, or the end
// record of an empty archive).
bool startsAsZip(QByteArrayView start);

// Whether `path` is a zip archive: a regular file that starts as one. A
// file that cannot be opened is not.
bool isZipArchive(const QString& path);

// Whether a file of that name is opened as an archive: one named ".zip"
// (".fb2.zip", ".txt.zip", in any case). The name decides, so that a text
// costs no look inside before it is read as before; a file so named that
// is no archive is refused as one.
bool namesArchive(const QString& path);

// "a.zip » name": how the caption, the stored places and bookmarks name a
// member of an archive. The archive's path comes first, so that a stored
// name leads back to it.
QString memberPath(const QString& archivePath, const QString& memberName);
inline constexpr QStringView MemberSeparator = u" \u00BB ";

struct MemberPathParts {
    QString archive;
    QString member;
};
// The archive and the member a member path names: the first split whose
// left part is a zip archive on disk. Nothing for the path of a file.
std::optional<MemberPathParts> splitMemberPath(const QString& path);

// A book's line in the chooser: "name — 1 234 567 байт".
QString bookChoiceLine(const ArchiveMember& member);

// The first `count` bytes of the member a member path names; none when the
// archive or the member cannot be read (the open that follows says why).
QByteArray memberStart(const MemberPathParts& parts, qint64 count);

// Whether the document a stored path names is there: a file, or a member
// path whose archive is.
bool documentExists(const QString& path);

class ZipArchive {
public:
    // Opens the archive and reads its directory. Raises InOutError for a
    // file that cannot be opened (or is no regular file), ArchiveError for
    // one that is not a zip archive or is damaged.
    explicit ZipArchive(const QString& path);
    // The archive from bytes in memory: `name` names it in errors.
    ZipArchive(QByteArray bytes, const QString& name);
    ~ZipArchive();
    ZipArchive(const ZipArchive&) = delete;
    ZipArchive& operator=(const ZipArchive&) = delete;

    const QString& path() const { return m_path; }
    const QList<ArchiveMember>& members() const { return m_members; }
    // The members that are books, in the directory's order, with their kind.
    struct Book {
        ArchiveMember member;
        BookKind kind;
    };
    QList<Book> books() const;
    // The member of that stored name, or of that decoded name.
    std::optional<ArchiveMember> memberNamed(const QString& name) const;

    // The first `count` bytes of a member (fewer when it is shorter).
    // Raises ArchiveError for an encrypted or unreadable member.
    QByteArray readStart(const ArchiveMember& member, qint64 count) const;

    // Where a stored member's bytes lie in the archive's file, checked
    // against what libzip reads there; nothing when they cannot be found.
    std::optional<qint64> storedDataOffset(const ArchiveMember& member) const;

    // Reads a member's text from its start, a piece at a time.
    class Reader {
    public:
        ~Reader();
        Reader(Reader&&) noexcept;
        Reader(const Reader&) = delete;
        Reader& operator=(const Reader&) = delete;
        Reader& operator=(Reader&&) = delete;
        // Up to `count` bytes into `into`; 0 at the member's end. Raises
        // ArchiveError when the data are damaged or the CRC at the end is
        // wrong.
        qint64 read(char* into, qint64 count);

    private:
        friend class ZipArchive;
        Reader(void* file, QString archive, QString member)
            : m_file(file)
            , m_archive(std::move(archive))
            , m_member(std::move(member)) {}
        void* m_file;
        QString m_archive;
        QString m_member;
    };
    Reader open(const ArchiveMember& member) const;

    struct Source;

private:
    void readDirectory();
    [[noreturn]] void fail(const QString& member) const;

    QString m_path;
    std::unique_ptr<Source> m_source;
    void* m_zip = nullptr;
    QList<ArchiveMember> m_members;
};
