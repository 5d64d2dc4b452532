#include "fb2/fb2source.h"

#include <cstring>

#include "document/encoding.h"

#include <QRegularExpression>

#include <array>
#include <cstring>

namespace {

constexpr char ParserDeclaration[] = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";

std::optional<TextEncoding> declaredEncoding(QString name) {
    name = name.trimmed().toLower();
    name.remove(u'_');
    name.remove(u'-');
    if (name == u"windows1251" || name == u"cp1251" || name == u"win1251" || name == u"1251" ||
        name == u"xcp1251")
        return TextEncoding::Win1251;
    if (name == u"utf8") return TextEncoding::Utf8;
    if (name == u"koi8r" || name == u"koi8") return TextEncoding::Koi8R;
    if (name == u"cp866" || name == u"ibm866" || name == u"866" || name == u"dos866")
        return TextEncoding::Dos866;
    if (name == u"utf16le") return TextEncoding::Utf16LE;
    if (name == u"utf16be") return TextEncoding::Utf16BE;
    if (name == u"utf16") return TextEncoding::Utf16LE;
    return std::nullopt;
}

bool validUtf8(QByteArrayView bytes) {
    qsizetype i = 0;
    while (i < bytes.size()) {
        if (uchar(bytes[i]) < 0x80) {
            ++i;
            continue;
        }
        const int length = utf8CharacterAt(bytes.sliced(i));
        if (length < 0) return true; // a character cut by the sample's end
        if (length == 0) return false;
        i += length;
    }
    return true;
}

// The UTF-8 of each byte of a single-byte code page.
struct ByteTable {
    std::array<std::array<char, 4>, 256> bytes;
    std::array<quint8, 256> lengths;
};

const ByteTable& byteTable(TextEncoding encoding) {
    static const auto make = [](TextEncoding e) {
        ByteTable table{};
        for (int b = 0; b < 256; ++b) {
            const char byte = char(b);
            const QByteArray utf8 = decodeText(QByteArrayView(&byte, 1), e).toUtf8();
            table.lengths[b] = quint8(std::min<qsizetype>(utf8.size(), 4));
            for (qsizetype i = 0; i < table.lengths[b]; ++i)
                table.bytes[b][i] = utf8[i];
        }
        return table;
    };
    static const ByteTable dos = make(TextEncoding::Dos866);
    static const ByteTable win = make(TextEncoding::Win1251);
    static const ByteTable koi = make(TextEncoding::Koi8R);
    return encoding == TextEncoding::Dos866 ? dos : encoding == TextEncoding::Koi8R ? koi : win;
}

} // namespace

QByteArrayView fb2ParserDeclaration() {
    return ParserDeclaration;
}

Fb2Encoding fb2EncodingOf(QByteArrayView head, std::optional<TextEncoding> chosen) {
    Fb2Encoding found;
    std::optional<TextEncoding> mark = encodingOfByteOrderMark(head);
    qint64 markLength = mark ? byteOrderMark(*mark).size() : 0;
    // UTF-16 without a mark still starts with '<' and a zero byte.
    if (!mark && head.size() >= 4 && head[0] == '<' && head[1] == 0 && head[3] == 0)
        mark = TextEncoding::Utf16LE;
    else if (!mark && head.size() >= 4 && head[0] == 0 && head[1] == '<' && head[2] == 0)
        mark = TextEncoding::Utf16BE;
    const bool utf16 = mark && isUtf16(*mark);

    // The declaration, read as ASCII: '<?xml', attributes, '?>'.
    const QByteArrayView body = head.sliced(markLength);
    const QString text = utf16 ? decodeText(body.first(body.size() & ~qsizetype(1)), *mark)
                               : QString::fromLatin1(body);
    std::optional<TextEncoding> declared;
    qsizetype declarationEnd = 0;
    qsizetype start = 0;
    while (start < text.size() && text[start].isSpace())
        ++start;
    if (QStringView(text).sliced(start).startsWith(u"<?xml", Qt::CaseInsensitive)) {
        const qsizetype end = text.indexOf(u"?>", start);
        if (end >= 0) {
            declarationEnd = end + 2;
            static const QRegularExpression encodingAttribute(
                QStringLiteral(R"(encoding\s*=\s*(["'])([^"']*)\1)"),
                QRegularExpression::CaseInsensitiveOption);
            const auto match =
                encodingAttribute.match(QStringView(text).sliced(start, declarationEnd - start));
            if (match.hasMatch()) declared = declaredEncoding(match.captured(2));
        }
    }
    found.textStart = markLength + declarationEnd * (utf16 ? 2 : 1);

    if (chosen) {
        found.encoding = *chosen;
    } else if (mark) {
        found.encoding = *mark;
    } else if (declared && !isUtf16(*declared) &&
               (*declared != TextEncoding::Utf8 || validUtf8(body))) {
        found.encoding = *declared;
    } else if (validUtf8(body)) {
        found.encoding = TextEncoding::Utf8;
    } else {
        const TextEncoding detected = detectSample(body).format.encoding;
        found.encoding = isUtf16(detected) ? TextEncoding::Win1251 : detected;
    }
    // A chosen encoding of another width than the file's own reads the
    // declaration as text of that width: only the mark is skipped then.
    if (chosen && (isUtf16(*chosen) != utf16)) found.textStart = markLength;
    return found;
}

namespace {

// The length of the well-formed UTF-8 sequence at `at` (1 to 4), or 0 where
// the byte there starts none: such a byte is read as one U+FFFD, by the
// parser and by every count of its characters alike.
int utf8SequenceAt(QByteArrayView bytes, qsizetype at) {
    const auto byte = [&](qsizetype i) { return uchar(bytes[i]); };
    const uchar lead = byte(at);
    if (lead < 0x80) return 1;
    const qsizetype left = bytes.size() - at;
    const auto continues = [&](qsizetype i, uchar low = 0x80, uchar high = 0xBF) {
        return i < left && byte(at + i) >= low && byte(at + i) <= high;
    };
    if (lead >= 0xC2 && lead <= 0xDF) return continues(1) ? 2 : 0;
    if (lead >= 0xE0 && lead <= 0xEF) {
        const uchar low = lead == 0xE0 ? 0xA0 : 0x80;
        const uchar high = lead == 0xED ? 0x9F : 0xBF;
        return continues(1, low, high) && continues(2) ? 3 : 0;
    }
    if (lead >= 0xF0 && lead <= 0xF4) {
        const uchar low = lead == 0xF0 ? 0x90 : 0x80;
        const uchar high = lead == 0xF4 ? 0x8F : 0xBF;
        return continues(1, low, high) && continues(2) && continues(3) ? 4 : 0;
    }
    return 0;
}

} // namespace

qsizetype fb2ChunkEnd(QByteArrayView bytes, TextEncoding encoding, bool atEndOfFile) {
    qsizetype end = bytes.size();
    if (atEndOfFile || isSingleByte(encoding)) return end;
    if (isUtf16(encoding)) {
        end &= ~qsizetype(1);
        if (end >= 2) {
            const uchar high =
                encoding == TextEncoding::Utf16LE ? uchar(bytes[end - 1]) : uchar(bytes[end - 2]);
            if (high >= 0xD8 && high <= 0xDB) end -= 2; // the first half of a pair
        }
        return end;
    }
    // UTF-8: back to the start of the last character when it is cut.
    for (qsizetype back = 1; back <= 3 && back <= end; ++back) {
        const uchar byte = uchar(bytes[end - back]);
        if ((byte & 0xC0) == 0x80) continue;
        if (byte >= 0xC0) {
            const int length = byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : 2;
            if (length > back) return end - back;
        }
        break;
    }
    return end;
}

QByteArray fb2ParserBytes(QByteArrayView bytes, TextEncoding encoding) {
    if (encoding == TextEncoding::Utf8) {
        // As it is, but for the bytes of no well-formed character: those
        // would stop the parser at the start of the chunk.
        qsizetype i = 0;
        while (i < bytes.size()) {
            const int length = utf8SequenceAt(bytes, i);
            if (length == 0) break;
            i += length;
        }
        if (i == bytes.size()) return bytes.toByteArray();
        QByteArray utf8 = bytes.first(i).toByteArray();
        utf8.reserve(bytes.size() + 16);
        while (i < bytes.size()) {
            const int length = utf8SequenceAt(bytes, i);
            if (length == 0) {
                utf8 += "\xEF\xBF\xBD";
                ++i;
            } else {
                utf8 += bytes.sliced(i, length);
                i += length;
            }
        }
        return utf8;
    }
    if (isUtf16(encoding)) {
        // Unit for unit, as the offsets count them: a half of a pair alone
        // and an odd last byte read as U+FFFD each.
        const qsizetype units = bytes.size() / 2;
        const bool bigEndian = encoding == TextEncoding::Utf16BE;
        const auto unitAt = [&](qsizetype k) {
            const uchar first = uchar(bytes[2 * k]);
            const uchar second = uchar(bytes[2 * k + 1]);
            return QChar(bigEndian ? char16_t(first << 8 | second) : char16_t(second << 8 | first));
        };
        QString text(units + bytes.size() % 2, QChar::ReplacementCharacter);
        for (qsizetype k = 0; k < units; ++k) {
            const QChar unit = unitAt(k);
            if (unit.isHighSurrogate() && k + 1 < units && unitAt(k + 1).isLowSurrogate()) {
                text[k] = unit;
                text[k + 1] = unitAt(k + 1);
                ++k;
            } else if (!unit.isSurrogate()) {
                text[k] = unit;
            }
        }
        return text.toUtf8();
    }
    const ByteTable& table = byteTable(encoding);
    // Three bytes of UTF-8 at most for each, and room for the four that
    // each character's copy writes.
    QByteArray utf8(bytes.size() * 3 + 4, Qt::Uninitialized);
    char* out = utf8.data();
    const char* in = bytes.data();
    const char* const end = in + bytes.size();
    const auto put = [&](uchar b) {
        if (b < 0x80) {
            *out++ = char(b);
            return;
        }
        std::memcpy(out, table.bytes[b].data(), 4);
        out += table.lengths[b];
    };
    // Eight bytes at a time: copied as they are when all are ASCII (markup,
    // the spaces between words), else one by one through the table.
    for (; end - in >= 8; in += 8) {
        quint64 word;
        std::memcpy(&word, in, 8);
        if ((word & 0x8080808080808080u) == 0) {
            std::memcpy(out, in, 8);
            out += 8;
            continue;
        }
        for (int i = 0; i < 8; ++i)
            put(uchar(in[i]));
    }
    for (; in < end; ++in)
        put(uchar(*in));
    utf8.truncate(out - utf8.data());
    return utf8;
}

qint64 Fb2OffsetMap::charactersOf(QByteArrayView bytes, TextEncoding encoding) {
    if (isSingleByte(encoding)) return bytes.size();
    if (isUtf16(encoding)) return (bytes.size() + 1) / 2;
    qint64 characters = 0;
    for (qsizetype i = 0; i < bytes.size();) {
        const int length = utf8SequenceAt(bytes, i);
        // Beyond the BMP two UTF-16 units; a byte of no character one U+FFFD.
        characters += length == 4 ? 2 : 1;
        i += std::max(length, 1);
    }
    return characters;
}

void Fb2OffsetMap::addChunk(qint64 characters, qint64 fileOffset) {
    m_checkpoints.append({characters, fileOffset});
}

qint64 Fb2OffsetMap::fileOffset(qint64 characters, const Fb2Bytes& bytes) const {
    if (m_checkpoints.isEmpty()) return 0;
    auto it = std::upper_bound(
        m_checkpoints.begin(), m_checkpoints.end(), characters,
        [](qint64 value, const Checkpoint& point) { return value < point.characters; });
    if (it == m_checkpoints.begin()) return m_checkpoints.front().fileOffset;
    const Checkpoint& point = *(it - 1);
    const qint64 inside = characters - point.characters;
    if (isSingleByte(m_encoding)) return point.fileOffset + inside;
    if (isUtf16(m_encoding)) return point.fileOffset + 2 * inside;
    // UTF-8: walk the chunk's characters from its start.
    // No UTF-16 unit takes more than three bytes: no more than that is read,
    // also in the last chunk, which ends only with the file.
    const qint64 chunkEnd = it == m_checkpoints.end() ? bytes.size() : it->fileOffset;
    const qint64 length = std::min(chunkEnd - point.fileOffset, 3 * inside + 4);
    const QByteArray chunk = bytes.readUpTo(point.fileOffset, length);
    qint64 counted = 0;
    qsizetype i = 0;
    while (i < chunk.size() && counted < inside) {
        const int length = utf8SequenceAt(chunk, i);
        counted += length == 4 ? 2 : 1;
        i += std::max(length, 1);
    }
    return point.fileOffset + i;
}

bool looksLikeFb2(QByteArrayView head) {
    if (head.contains("<FictionBook") || head.contains(":FictionBook")) return true;
    // UTF-16 in either byte order: the name's letters apart by zero bytes.
    static const QByteArray little = encodeText(u"FictionBook", TextEncoding::Utf16LE);
    static const QByteArray big = encodeText(u"FictionBook", TextEncoding::Utf16BE);
    return head.contains(little) || head.contains(big);
}
