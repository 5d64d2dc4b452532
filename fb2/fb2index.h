#pragma once

#include "fb2/fb2source.h"
#include "platform/fileio.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <atomic>

// What one streaming pass over an FB2 book finds: where each page starts,
// the sections, the notes, where each image's bytes lie, and the book's
// title. A page is then built from the file by the page builder
// (fb2page.h) without reading the rest of the book again.

// Pages are cut by the book's text, whatever the window: a page closes at
// the first block (a paragraph, a verse line, a title ...) that starts once
// it holds this many characters of text.
constexpr qint64 Fb2PageCharacters = 16384;
// A paragraph longer than this is cut inside.
constexpr qint64 Fb2LongestPage = 2 * Fb2PageCharacters;

// Where a page starts: the parser's character there, and the start tags of
// the elements open at that point, the root's first, so that the page's
// text can be read as XML of its own.
struct Fb2PageStart {
    qint64 offset = 0;
    QStringList openTags;
};

struct Fb2Section {
    QString title;
    // 0 for a body's own title, 1 for a top section, one more for each
    // section inside.
    int depth = 1;
    qint32 page = 1;
};

// Where an image's base64 lies in the file, decoded only when it is shown.
struct Fb2Binary {
    QString contentType;
    qint64 start = 0;
    qint64 end = 0;
};

struct Fb2TitleInfo {
    QString title;
    QStringList authors;
    QStringList annotation;
    // The cover's image id, without the '#'.
    QString coverImage;

    // "Автор — Название", what status panel 2 shows at open.
    QString caption() const;
};

struct Fb2Index {
    Fb2Encoding encoding;
    Fb2OffsetMap offsets;
    QList<Fb2PageStart> pages;
    // Where the last page ends, and the elements still open there.
    Fb2PageStart end;
    QList<Fb2Section> sections;
    // A note's id (without '#') and its text.
    QHash<QString, QString> notes;
    QHash<QString, Fb2Binary> binaries;
    Fb2TitleInfo titleInfo;
    // Empty when the whole file read; otherwise where reading stopped:
    // "FB2: ошибка в строке N: ...". The pages hold everything before it.
    QString fault;
    // The pass went through the whole file; a pass stopped by its page
    // limit holds only the first pages, each of them whole.
    bool complete = true;

    qint32 pageCount() const { return qint32(pages.size()); }
    // The page `offset` is on.
    qint32 pageAt(qint64 offset) const;
};

// Reads the book once, a chunk at a time. Raises Fb2FormatError naming
// `path` when the bytes are not XML or their root is not FictionBook;
// a fault further on ends the pages there and is kept in `fault`.
// `cancel`, when given, stops the pass early with what was found so far.
// `chosen` is the user's encoding, winning over the file's own.
// `pageLimit`, when not 0, stops the pass once that many pages are whole:
// what the first page needs before the rest is indexed.
Fb2Index indexFb2(const Fb2Bytes& bytes, const QString& path,
                  std::optional<TextEncoding> chosen = std::nullopt,
                  const std::atomic_bool* cancel = nullptr, qint32 pageLimit = 0);
Fb2Index indexFb2File(const QString& path, std::optional<TextEncoding> chosen = std::nullopt,
                      const std::atomic_bool* cancel = nullptr, qint32 pageLimit = 0);

// The book's text from the first byte of the file: a Fb2Bytes for a file.
class Fb2FileBytes : public Fb2Bytes {
public:
    // Raises InOutError when the file cannot be opened.
    explicit Fb2FileBytes(const QString& path);
    // The bytes of a file already open (a book inside an archive).
    explicit Fb2FileBytes(ReadOnlyFile file);
    ~Fb2FileBytes() override;
    qint64 size() const override;
    QByteArray readUpTo(qint64 offset, qint64 count) const override;

private:
    struct Private;
    Private* d;
};

// The HTML entities FB2 files use without declaring them (&nbsp; &mdash;
// &laquo; ...): the character `name` stands for, or an empty string.
QString fb2HtmlEntity(QStringView name);

// The local name of an element or attribute: "p" of "fb:p".
QStringView fb2LocalName(QStringView qualifiedName);

// Whether a file is opened as an FB2 book: its name ends in ".fb2", in any
// letter case. The name decides, so that an open of a text reads its file
// no more often than before; `folivex --detect` looks at the bytes.
bool fileOpensAsFb2(const QString& path);
