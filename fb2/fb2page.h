#pragma once

#include "fb2/fb2index.h"

#include <QList>
#include <QString>

// One page of an FB2 book as a model the view lays out: blocks of runs of
// text, each with its look, and no markup.

namespace Fb2Style {
enum : quint8 {
    Emphasis = 1,
    Strong = 2,
    Sup = 4,
    Sub = 8,
    Strikethrough = 16,
    Code = 32,
};
}

// Where a block stands: inside which of these it is.
namespace Fb2Container {
enum : quint16 {
    Epigraph = 1,
    Cite = 2,
    Poem = 4,
    Stanza = 8,
    Annotation = 16,
    Notes = 32,
    TitlePage = 64,
    Table = 128,
};
}

struct Fb2Run {
    QString text;
    quint8 style = 0;
    // A link's target ("#n1" for a note), empty for plain text.
    QString href;
    // An image inside a paragraph: its id, without '#'; the text is U+FFFC.
    QString image;
};

struct Fb2Block {
    enum Kind : quint8 {
        Paragraph,
        Title,
        Subtitle,
        TextAuthor,
        Verse,
        EmptyLine,
        Image,
        TableRow,
    };
    Kind kind = Paragraph;
    // A title's nesting: 0 the book's or a body's title, 1 a top section's,
    // one more for each section inside.
    int level = 0;
    quint16 containers = 0;
    QList<Fb2Run> runs;
    // An image block's id, without '#'.
    QString image;

    // The block's text: its runs, U+FFFC for an image, cells apart by a tab.
    QString text() const;
};

struct Fb2Page {
    QList<Fb2Block> blocks;
    // Where reading the page's text stopped, when it did: the book's fault.
    QString fault;

    // The page as the view's plain text: the blocks' texts, one line each.
    QString plainText() const;
};

// Page `page` (1 to the index's page count) built from the file; page 1
// starts with the title page (title, authors, annotation, cover). Raises
// the file's InOutError, and "Range check error" for a page not in the book.
Fb2Page buildFb2Page(const Fb2Index& index, const Fb2Bytes& bytes, qint32 page);

// The whole book as plain text: the title page, then each page's titles and
// paragraphs with line breaks (a title apart by empty lines, an image
// left out), the notes body at the end as it is in the book.
QString fb2PlainText(const Fb2Index& index, const Fb2Bytes& bytes);

// The image's bytes, decoded from its base64 in the file; empty when there
// is no such image or its base64 is broken.
QByteArray fb2ImageBytes(const Fb2Index& index, const Fb2Bytes& bytes, const QString& id);

// The section whose page is the last at or before `page`: the one being
// read there; -1 for none.
qsizetype fb2SectionAt(const Fb2Index& index, qint32 page);

// Where section `section`'s title starts in `pageText`, its page's plain
// text: the start of the first line that begins its title; 0 when none does.
qsizetype fb2TitleOffset(const Fb2Section& section, QStringView pageText);
