#include "platform/textcodec.h"

#include "platform/codepages.h"

#include <QStringDecoder>
#include <QStringEncoder>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

namespace {

struct EncodingNames {
    TextEncoding encoding;
    QStringView status;
    QStringView name;
};

// In the order of the enumeration, which indexes it.
constexpr std::array<EncodingNames, AllEncodings.size()> Names{{
    {TextEncoding::Dos866, u"DOS", u"cp866"},
    {TextEncoding::Win1251, u"WIN", u"cp1251"},
    {TextEncoding::Koi8R, u"KOI8-R", u"koi8-r"},
    {TextEncoding::Koi8U, u"KOI8-U", u"koi8-u"},
    {TextEncoding::Cp1125, u"CP1125", u"cp1125"},
    {TextEncoding::Iso88595, u"ISO-8859-5", u"iso-8859-5"},
    {TextEncoding::MacCyrillic, u"MAC", u"mac-cyrillic"},
    {TextEncoding::Utf8, u"UTF-8", u"utf-8"},
    {TextEncoding::Utf16LE, u"UTF-16LE", u"utf-16le"},
    {TextEncoding::Utf16BE, u"UTF-16BE", u"utf-16be"},
}};

constexpr bool inEnumerationOrder() {
    for (std::size_t i = 0; i < Names.size(); ++i)
        if (std::size_t(Names[i].encoding) != i) return false;
    return true;
}
static_assert(inEnumerationOrder());

const EncodingNames& namesOf(TextEncoding encoding) {
    return Names[std::size_t(encoding)];
}

CodePage codePageOf(TextEncoding encoding) {
    switch (encoding) {
    case TextEncoding::Dos866:
        return CodePage::Dos866;
    case TextEncoding::Koi8R:
        return CodePage::Koi8R;
    case TextEncoding::Koi8U:
        return CodePage::Koi8U;
    case TextEncoding::Cp1125:
        return CodePage::Cp1125;
    case TextEncoding::Iso88595:
        return CodePage::Iso88595;
    case TextEncoding::MacCyrillic:
        return CodePage::MacCyrillic;
    default:
        return CodePage::Win1251;
    }
}

// A broken UTF-8 byte (0x80-0xFF) kept as a lone low surrogate.
constexpr char16_t KeptByteBase = 0xDC00;

bool isKeptByte(char16_t unit) {
    return unit >= 0xDC80 && unit <= 0xDCFF;
}

bool isContinuation(std::uint8_t byte) {
    return (byte & 0xC0) == 0x80;
}

// UTF-8 to text, each byte that is not part of a well-formed character kept
// as U+DC80..U+DCFF.
QString decodeUtf8KeepingBytes(QByteArrayView bytes) {
    QString text;
    text.reserve(bytes.size());
    const auto* in = reinterpret_cast<const std::uint8_t*>(bytes.data());
    qsizetype runStart = 0; // the well-formed bytes not yet decoded start here
    qsizetype i = 0;
    while (i < bytes.size()) {
        const int length = std::max(utf8CharacterAt(bytes.sliced(i)), 0);
        if (length > 0) {
            i += length;
            continue;
        }
        text += QString::fromUtf8(bytes.sliced(runStart, i - runStart));
        text += QChar(char16_t(KeptByteBase + in[i]));
        runStart = ++i;
    }
    text += QString::fromUtf8(bytes.sliced(runStart));
    return text;
}

// Stateless, and a U+FEFF at the start is a character like any other: the
// caller has taken the file's byte-order mark off already, and a page after
// the first may well start with that character.
constexpr auto WholeTextFlags =
    QStringConverter::Flag::Stateless | QStringConverter::Flag::ConvertInitialBom;

char16_t keptByte(char byte) {
    return char16_t(KeptByteBase + std::uint8_t(byte));
}

// A lone low half U+DC00..U+DCFF, which a text decoded from UTF-16 holds
// only as a kept byte.
bool isKeptUtf16Byte(QStringView text, qsizetype i) {
    const char16_t unit = text[i].unicode();
    return unit >= KeptByteBase && unit <= KeptByteBase + 0xFF &&
           (i == 0 || !text[i - 1].isHighSurrogate());
}

// UTF-16 to text, unit by unit, lone halves included, so that every byte
// sequence comes back from encodeUtf16() as it was. A unit is kept as its
// two bytes (U+DC00 plus each byte, in the file's order) where the text
// would not tell which bytes it was: a lone low half U+DC00..U+DCFF reads
// like two kept bytes, and lone high halves before an odd last byte would
// pair with the kept byte after them. The odd last byte is kept as one.
QString decodeUtf16(QByteArrayView bytes, TextEncoding encoding) {
    const qsizetype units = bytes.size() / 2;
    const bool odd = bytes.size() % 2 != 0;
    const bool bigEndian = encoding == TextEncoding::Utf16BE;
    const auto* in = reinterpret_cast<const std::uint8_t*>(bytes.data());
    auto unitAt = [&](qsizetype k) {
        const std::uint8_t first = in[2 * k], second = in[2 * k + 1];
        return QChar(bigEndian ? char16_t(first << 8 | second) : char16_t(second << 8 | first));
    };
    // The lone high halves before an odd last byte, from here on: each
    // would pair with the kept byte after it.
    qsizetype keptHighHalves = units;
    if (odd)
        while (keptHighHalves > 0 && unitAt(keptHighHalves - 1).isHighSurrogate())
            --keptHighHalves;
    QString text;
    text.reserve(units + 1);
    for (qsizetype k = 0; k < units; ++k) {
        const QChar unit = unitAt(k);
        if (unit.isHighSurrogate() && k + 1 < units && unitAt(k + 1).isLowSurrogate()) {
            text.append(unit).append(unitAt(++k));
            continue;
        }
        const bool ambiguous =
            (unit.unicode() >= KeptByteBase && unit.unicode() <= 0xDCFF) || k >= keptHighHalves;
        if (ambiguous)
            text.append(QChar(keptByte(char(in[2 * k]))))
                .append(QChar(keptByte(char(in[2 * k + 1]))));
        else
            text.append(unit);
    }
    if (odd) text.append(QChar(keptByte(bytes.back())));
    return text;
}

// Text to UTF-16, each unit in the byte order, but kept bytes as the bytes
// they were: a run of them as bytes where that leaves the units after it
// whole, an even run or one that ends the text; what decodeUtf16() never
// makes, an odd run inside the text, stays units.
QByteArray encodeUtf16(QStringView text, TextEncoding encoding) {
    const bool bigEndian = encoding == TextEncoding::Utf16BE;
    QByteArray bytes;
    bytes.reserve(text.size() * 2);
    auto appendUnit = [&](char16_t unit) {
        const char high = char(unit >> 8), low = char(unit & 0xFF);
        bytes.append(bigEndian ? high : low).append(bigEndian ? low : high);
    };
    for (qsizetype i = 0; i < text.size();) {
        if (!isKeptUtf16Byte(text, i)) {
            appendUnit(text[i++].unicode());
            continue;
        }
        qsizetype end = i + 1;
        while (end < text.size() && isKeptUtf16Byte(text, end))
            ++end;
        const bool asBytes = (end - i) % 2 == 0 || end == text.size();
        for (; i < end; ++i) {
            const char16_t unit = text[i].unicode();
            if (asBytes)
                bytes.append(char(unit - KeptByteBase));
            else
                appendUnit(unit);
        }
    }
    return bytes;
}

// A lone surrogate at `i`, or the low half of a pair found at `i - 1`?
bool isLoneSurrogate(QStringView text, qsizetype i) {
    const QChar unit = text[i];
    if (unit.isHighSurrogate()) return i + 1 >= text.size() || !text[i + 1].isLowSurrogate();
    if (unit.isLowSurrogate()) return i == 0 || !text[i - 1].isHighSurrogate();
    return false;
}

bool hasLoneSurrogates(QStringView text) {
    for (qsizetype i = 0; i < text.size(); ++i)
        if (isLoneSurrogate(text, i)) return true;
    return false;
}

} // namespace

int utf8CharacterAt(QByteArrayView bytes) {
    if (bytes.isEmpty()) return 0;
    const auto lead = std::uint8_t(bytes[0]);
    if (lead < 0x80) return 1;
    int length = 0;
    std::uint8_t low = 0x80, high = 0xBF; // the range of the second byte
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0) low = 0xA0;  // overlong below
        if (lead == 0xED) high = 0x9F; // surrogates above
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0) low = 0x90;  // overlong below
        if (lead == 0xF4) high = 0x8F; // past U+10FFFF above
    } else {
        return 0; // a continuation byte, C0, C1 or F5..FF
    }
    for (int k = 1; k < length; ++k) {
        if (k == bytes.size()) return -1;
        const auto next = std::uint8_t(bytes[k]);
        if (k == 1 ? next < low || next > high : !isContinuation(next)) return 0;
    }
    return length;
}

bool isSingleByte(TextEncoding encoding) {
    return encoding != TextEncoding::Utf8 && !isUtf16(encoding);
}

bool isUtf16(TextEncoding encoding) {
    return encoding == TextEncoding::Utf16LE || encoding == TextEncoding::Utf16BE;
}

QString statusName(TextEncoding encoding) {
    return namesOf(encoding).status.toString();
}

QString encodingName(TextEncoding encoding) {
    return namesOf(encoding).name.toString();
}

std::optional<TextEncoding> encodingNamed(QStringView name) {
    for (const EncodingNames& names : Names)
        if (name.compare(names.name, Qt::CaseInsensitive) == 0) return names.encoding;
    return std::nullopt;
}

QByteArrayView byteOrderMark(TextEncoding encoding) {
    switch (encoding) {
    case TextEncoding::Utf8:
        return "\xEF\xBB\xBF";
    case TextEncoding::Utf16LE:
        return "\xFF\xFE";
    case TextEncoding::Utf16BE:
        return "\xFE\xFF";
    default:
        return {};
    }
}

qsizetype markLength(TextFormat format) {
    return format.byteOrderMark ? byteOrderMark(format.encoding).size() : 0;
}

std::optional<TextEncoding> encodingOfByteOrderMark(QByteArrayView bytes) {
    for (TextEncoding encoding : {TextEncoding::Utf8, TextEncoding::Utf16LE, TextEncoding::Utf16BE})
        if (bytes.startsWith(byteOrderMark(encoding))) return encoding;
    return std::nullopt;
}

QString decodeText(QByteArrayView bytes, TextEncoding encoding) {
    if (isSingleByte(encoding)) return decode(bytes, codePageOf(encoding));
    if (isUtf16(encoding)) return decodeUtf16(bytes, encoding);
    QStringDecoder decoder(QStringConverter::Utf8, WholeTextFlags);
    QString text = decoder(bytes);
    // Qt turns a broken byte into U+FFFD, which would be written back as
    // three other bytes: such a text is decoded again, keeping its bytes.
    return decoder.hasError() ? decodeUtf8KeepingBytes(bytes) : text;
}

qsizetype firstUnencodable(QStringView text, TextEncoding encoding) {
    if (isUtf16(encoding)) return -1;
    if (encoding == TextEncoding::Utf8) {
        for (qsizetype i = 0; i < text.size(); ++i)
            if (isLoneSurrogate(text, i) && !isKeptByte(text[i].unicode())) return i;
        return -1;
    }
    return encodeChecked(text, encoding).firstUnencodable;
}

EncodedText encodeChecked(QStringView text, TextEncoding encoding) {
    if (!isSingleByte(encoding))
        return {encodeText(text, encoding), firstUnencodable(text, encoding)};
    // A code page's '?' is either a question mark or what it cannot hold.
    EncodedText encoded{encode(text, codePageOf(encoding))};
    const char* bytes = encoded.bytes.constData();
    const char* const end = bytes + encoded.bytes.size();
    for (const char* at = bytes; (at = static_cast<const char*>(memchr(at, '?', end - at))); ++at) {
        if (text[at - bytes] != u'?') {
            encoded.firstUnencodable = at - bytes;
            break;
        }
    }
    return encoded;
}

QByteArray encodeText(QStringView text, TextEncoding encoding) {
    if (isSingleByte(encoding)) return encode(text, codePageOf(encoding));
    if (encoding == TextEncoding::Utf8 && hasLoneSurrogates(text)) {
        QByteArray bytes;
        bytes.reserve(text.size());
        qsizetype from = 0;
        for (qsizetype i = 0; i < text.size(); ++i) {
            if (!isLoneSurrogate(text, i)) continue;
            bytes += text.sliced(from, i - from).toUtf8();
            const char16_t unit = text[i].unicode();
            bytes += isKeptByte(unit) ? char(unit - KeptByteBase) : '?';
            from = i + 1;
        }
        bytes += text.sliced(from).toUtf8();
        return bytes;
    }
    if (isUtf16(encoding)) return encodeUtf16(text, encoding);
    QStringEncoder encoder(QStringConverter::Utf8, WholeTextFlags);
    return encoder(text);
}

QString representable(QStringView text, TextEncoding encoding) {
    if (isSingleByte(encoding)) {
        const CodePage codePage = codePageOf(encoding);
        return decode(encodeCharacters(text, codePage), codePage);
    }
    // Every character, but no lone surrogate: from outside it is no
    // character at all, and UTF-8 could not write it.
    QString kept = text.toString();
    for (qsizetype i = 0; i < kept.size(); ++i)
        if (isLoneSurrogate(kept, i)) kept[i] = u'?';
    return kept;
}

qsizetype longestCharacter(TextEncoding encoding) {
    if (isSingleByte(encoding)) return 1;
    return 4;
}

qsizetype bytesAcrossCut(QByteArrayView before, QByteArrayView after, TextEncoding encoding) {
    if (isSingleByte(encoding) || before.isEmpty() || after.isEmpty()) return 0;
    if (isUtf16(encoding)) {
        if (before.size() < 2 || after.size() < 2) return 0;
        const bool bigEndian = encoding == TextEncoding::Utf16BE;
        auto unitAt = [bigEndian](QByteArrayView bytes, qsizetype at) {
            const auto first = std::uint8_t(bytes[at]), second = std::uint8_t(bytes[at + 1]);
            return QChar(bigEndian ? char16_t(first << 8 | second) : char16_t(second << 8 | first));
        };
        const bool split = unitAt(before, before.size() - 2).isHighSurrogate() &&
                           unitAt(after, 0).isLowSurrogate();
        return split ? 2 : 0;
    }
    // The character the cut falls in starts at the last byte before it that
    // is no continuation byte; a lead byte never continues another
    // character, so it starts one, whole or broken.
    const auto* last = reinterpret_cast<const std::uint8_t*>(before.data()) + before.size();
    for (qsizetype back = 1; back <= qMin<qsizetype>(before.size(), 3); ++back) {
        if (isContinuation(*(last - back))) continue;
        std::array<std::uint8_t, 4> joined{};
        const qsizetype fromAfter = qMin<qsizetype>(after.size(), 4 - back);
        std::copy(last - back, last, joined.begin());
        std::copy(after.begin(), after.begin() + fromAfter, joined.begin() + back);
        const int length = utf8CharacterAt(
            QByteArrayView(reinterpret_cast<const char*>(joined.data()), back + fromAfter));
        return length > back ? length - back : 0;
    }
    return 0;
}
