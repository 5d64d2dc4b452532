#include "platform/nativepath.h"

#include "platform/codepages.h"

#include <QStringList>

namespace {

constexpr char16_t EscapeBase = 0xDC00;

// A unit U+DC80..U+DCFF is an escaped byte unless it is the low half of a
// surrogate pair: a character such as U+1F480 is D83D DC80 in UTF-16, and
// must stay that character.
bool isEscapeAt(QStringView text, qsizetype i) {
    const char16_t unit = text[i].unicode();
    if (unit < 0xDC80 || unit > 0xDCFF) return false;
    return i == 0 || !text[i - 1].isHighSurrogate();
}

// The length of the valid UTF-8 sequence at `at`, or 0 when there is none:
// overlong forms, encoded surrogates and values past U+10FFFF are invalid.
qsizetype validSequenceAt(QByteArrayView bytes, qsizetype at, char32_t& value) {
    const auto byte = [&](qsizetype i) { return static_cast<unsigned char>(bytes[i]); };
    const unsigned char lead = byte(at);
    qsizetype length;
    char32_t minimum;
    if (lead < 0x80) {
        value = lead;
        return 1;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2, minimum = 0x80, value = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3, minimum = 0x800, value = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4, minimum = 0x10000, value = lead & 0x07;
    } else {
        return 0;
    }
    if (at + length > bytes.size()) return 0;
    for (qsizetype i = 1; i < length; ++i) {
        const unsigned char next = byte(at + i);
        if ((next & 0xC0) != 0x80) return 0;
        value = value << 6 | (next & 0x3F);
    }
    if (value < minimum || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return 0;
    return length;
}

bool isValidUtf8(QByteArrayView bytes) {
    char32_t value;
    for (qsizetype at = 0; at < bytes.size();) {
        const qsizetype length = validSequenceAt(bytes, at, value);
        if (length == 0) return false;
        at += length;
    }
    return true;
}

} // namespace

// Decoded here even when all of it is valid UTF-8: QString::fromUtf8 drops a
// leading byte order mark, and a name that starts with EF BB BF would come
// back as another file's name.
QString decodeEscapedUtf8(QByteArrayView bytes) {
    QString text;
    text.reserve(bytes.size());
    char32_t value;
    for (qsizetype at = 0; at < bytes.size();) {
        const qsizetype length = validSequenceAt(bytes, at, value);
        if (length == 0) {
            text.append(QChar(char16_t(EscapeBase + static_cast<unsigned char>(bytes[at]))));
            ++at;
            continue;
        }
        text.append(QChar::fromUcs4(value));
        at += length;
    }
    return text;
}

QByteArray encodeEscapedUtf8(QStringView text) {
    if (!hasEscapedBytes(text)) return text.toUtf8();
    QByteArray bytes;
    bytes.reserve(text.size() * 2);
    qsizetype from = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (!isEscapeAt(text, i)) continue;
        bytes += text.mid(from, i - from).toUtf8();
        bytes += char(text[i].unicode() - EscapeBase);
        from = i + 1;
    }
    bytes += text.mid(from).toUtf8();
    return bytes;
}

bool hasEscapedBytes(QStringView text) {
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (isEscapeAt(text, i)) return true;
    }
    return false;
}

QString displayPath(QStringView path) {
    if (!hasEscapedBytes(path)) return path.toString();
    QStringList components;
    for (const QByteArray& component : nativePath(path).split('/'))
        components << (isValidUtf8(component) ? decodeEscapedUtf8(component)
                                              : decode(component, CodePage::Win1251));
    return components.join(u'/');
}

QString folderOf(const QString& path) {
    const qsizetype slash = path.lastIndexOf(u'/');
    if (slash < 0) return QStringLiteral(".");
    return slash == 0 ? QStringLiteral("/") : path.left(slash);
}

QByteArray folderOf(const QByteArray& path) {
    const qsizetype slash = path.lastIndexOf('/');
    if (slash < 0) return QByteArrayLiteral(".");
    return slash == 0 ? QByteArrayLiteral("/") : path.left(slash);
}
