#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

#include <array>
#include <optional>

// The encodings a text file can be read and written in, and the one codec
// between a file's bytes and the Unicode text the view holds.
//
// In the single-byte encodings every byte is one character and back,
// so a character offset is a byte offset. In UTF-8 the bytes that do not
// form a character are kept as U+DC80..U+DCFF, one per byte, and written
// back as the bytes they were: a file opened and saved unchanged stays byte
// for byte what it was, broken sequences included. UTF-16 keeps its bytes
// the same way: an odd last byte as U+DC00 plus the byte, and as two such
// characters a unit the text could not otherwise tell apart from them (a
// lone U+DC00..U+DCFF, a lone high half before an odd last byte).
enum class TextEncoding {
    Dos866,
    Win1251,
    Koi8R,
    Koi8U,
    Cp1125,
    Iso88595,
    MacCyrillic,
    Utf8,
    Utf16LE,
    Utf16BE
};

// Every encoding, in the order the View menu, Ctrl+E and Save As offer them.
inline constexpr std::array AllEncodings{
    TextEncoding::Dos866,  TextEncoding::Win1251,  TextEncoding::Koi8R,       TextEncoding::Koi8U,
    TextEncoding::Cp1125,  TextEncoding::Iso88595, TextEncoding::MacCyrillic, TextEncoding::Utf8,
    TextEncoding::Utf16LE, TextEncoding::Utf16BE};

// A file's encoding and whether its text starts with a byte-order mark.
struct TextFormat {
    TextEncoding encoding = TextEncoding::Win1251;
    bool byteOrderMark = false;

    friend bool operator==(const TextFormat&, const TextFormat&) = default;
};

bool isSingleByte(TextEncoding encoding);

// The UTF-8 character `bytes` start with: its length when it is well formed
// (no overlong form, no surrogate, nothing past U+10FFFF); 0 when none starts
// there; -1 when `bytes` end inside a character well formed so far.
int utf8CharacterAt(QByteArrayView bytes);
bool isUtf16(TextEncoding encoding);

// What status panel 1 shows: "DOS", "WIN", "KOI8-R", "KOI8-U", "CP1125",
// "ISO-8859-5", "MAC", "UTF-8", "UTF-16LE", "UTF-16BE".
QString statusName(TextEncoding encoding);

// The name `folivex --detect` prints and bookmarks store: "cp866", "cp1251",
// "koi8-r", "koi8-u", "cp1125", "iso-8859-5", "mac-cyrillic", "utf-8",
// "utf-16le", "utf-16be" (the names iconv and Python know them by).
QString encodingName(TextEncoding encoding);
// The encoding of such a name, in any letter case; none for any other text.
std::optional<TextEncoding> encodingNamed(QStringView name);

// The byte-order mark of the encoding: EF BB BF, FF FE or FE FF; none for a
// single-byte encoding.
QByteArrayView byteOrderMark(TextEncoding encoding);
// The bytes the format's mark takes at its text's start: none without one.
qsizetype markLength(TextFormat format);
// The encoding whose byte-order mark `bytes` start with.
std::optional<TextEncoding> encodingOfByteOrderMark(QByteArrayView bytes);

// The bytes of one whole text in `encoding`, without a byte-order mark (the
// caller drops it first). encodeText() gives every sequence of bytes back
// from it in UTF-8 and UTF-16, odd lengths and lone halves included.
QString decodeText(QByteArrayView bytes, TextEncoding encoding);

// The offset in `text` of the first character `encoding` cannot hold, or -1.
// UTF-8 holds the kept bytes U+DC80..U+DCFF and every whole character, but
// no other lone surrogate; UTF-16 holds everything.
qsizetype firstUnencodable(QStringView text, TextEncoding encoding);

// `text` in `encoding`, without a byte-order mark; a character it cannot
// hold becomes '?' (check firstUnencodable() first where that matters).
QByteArray encodeText(QStringView text, TextEncoding encoding);

// encodeText() and firstUnencodable() in one pass over the text.
struct EncodedText {
    QByteArray bytes;
    qsizetype firstUnencodable = -1;
};
EncodedText encodeChecked(QStringView text, TextEncoding encoding);

// For a text coming in from outside (typed, pasted, dropped), what of it
// `encoding` holds: the text as it will be saved, each character the
// encoding lacks, a surrogate pair included, turned into one '?'.
QString representable(QStringView text, TextEncoding encoding);

// How many bytes a character takes at most: what a reader must look at on
// either side of a page's edge.
qsizetype longestCharacter(TextEncoding encoding);

// At a cut through a file (a page's edge) between `before` and `after`,
// the bytes just before and just after it (longestCharacter() - 1 of each
// is enough), how many bytes of `after` finish a character that starts in
// `before`: they belong to the page before the cut. 0 in the single-byte
// encodings. Cuts in UTF-16 are at even offsets from the text's start.
qsizetype bytesAcrossCut(QByteArrayView before, QByteArrayView after, TextEncoding encoding);
