#pragma once

#include "platform/textcodec.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>

#include <optional>

// An FB2 file's bytes as the XML parser reads them: decoded with our own
// code-page tables and handed over as UTF-8 under a declaration that says
// so, in chunks, so that no system library decides what a byte means and
// the file is read once, a piece at a time.

// Where the parser's bytes come from: a file, or bytes in memory (the tests
// and the fuzz target).
class Fb2Bytes {
public:
    virtual ~Fb2Bytes() = default;
    virtual qint64 size() const = 0;
    // Up to `count` bytes at `offset`; fewer only at the end.
    virtual QByteArray readUpTo(qint64 offset, qint64 count) const = 0;
};

class Fb2MemoryBytes : public Fb2Bytes {
public:
    explicit Fb2MemoryBytes(QByteArray bytes)
        : m_bytes(std::move(bytes)) {}
    qint64 size() const override { return m_bytes.size(); }
    QByteArray readUpTo(qint64 offset, qint64 count) const override {
        return m_bytes.mid(offset, count);
    }

private:
    QByteArray m_bytes;
};

// How a file's text is encoded, found from its first bytes.
struct Fb2Encoding {
    TextEncoding encoding = TextEncoding::Utf8;
    // The bytes before the text the parser is given: the byte-order mark
    // and the file's own XML declaration, which is replaced by ours.
    qint64 textStart = 0;
};

// The encoding of a file whose first bytes are `head` (4096 of them are
// enough): the user's choice when there is one; else a UTF-16 or UTF-8
// byte-order mark; else the XML declaration's encoding (windows-1251,
// UTF-8, KOI8-R, cp866/IBM866, in any letter case, in either quotes); else
// UTF-8 where the bytes are valid UTF-8, and what detection finds where they
// are not (also where they were declared UTF-8).
Fb2Encoding fb2EncodingOf(QByteArrayView head, std::optional<TextEncoding> chosen = {});

// The declaration the parser reads before the text.
QByteArrayView fb2ParserDeclaration();

// Where a chunk of `bytes` may end in `encoding` so that no character is cut:
// at most `bytes.size()`, short of it by the bytes of a character begun.
qsizetype fb2ChunkEnd(QByteArrayView bytes, TextEncoding encoding, bool atEndOfFile);

// The parser's bytes for a chunk of the file's text.
QByteArray fb2ParserBytes(QByteArrayView bytes, TextEncoding encoding);

// Where each chunk given to the parser starts, both in the parser's
// characters (what QXmlStreamReader::characterOffset() counts: UTF-16
// units) and in the file's bytes; from these, where any character the
// parser read lies in the file.
class Fb2OffsetMap {
public:
    Fb2OffsetMap() = default;
    explicit Fb2OffsetMap(TextEncoding encoding)
        : m_encoding(encoding) {}
    TextEncoding encoding() const { return m_encoding; }
    // A chunk of the file from `fileOffset` on is the parser's from
    // character `characters` on.
    void addChunk(qint64 characters, qint64 fileOffset);
    // The file offset of the parser's character `characters`; the bytes are
    // read again only for UTF-8, whose characters differ in length.
    qint64 fileOffset(qint64 characters, const Fb2Bytes& bytes) const;
    // The parser's characters a chunk of file bytes makes.
    static qint64 charactersOf(QByteArrayView bytes, TextEncoding encoding);

private:
    struct Checkpoint {
        qint64 characters;
        qint64 fileOffset;
    };
    TextEncoding m_encoding = TextEncoding::Utf8;
    QList<Checkpoint> m_checkpoints;
};

// Whether the first bytes of a file (4096 are enough) are a FictionBook's:
// its root element's name is there, in an ASCII-compatible encoding or in
// UTF-16.
bool looksLikeFb2(QByteArrayView head);
