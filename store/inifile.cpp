/*
 * Reads and writes INI files while keeping the lines it does not change, comments and blank lines
 * included. The bytes are decoded to text, parsed into a list of lines that hold both their
 * original text and their parsed parts, and turned back the same way for saving. Reads work on a
 * copy loaded on first use. Writes change that copy and are also queued; UpdateFile reads the file
 * again, applies the queue to it and saves the result, so nothing reaches the disk before that
 * call.
 */
#include "store/inifile.h"

#include "platform/codepages.h"
#include "platform/nativepath.h"
#include "platform/savefile.h"
#include "store/foldcase.h"

#include <QList>

#include <cerrno>

namespace {

constexpr char Utf8Bom[] = "\xEF\xBB\xBF";

bool hasHighBytes(QByteArrayView bytes) {
    for (char c : bytes)
        if (quint8(c) >= 0x80) return true;
    return false;
}

// Pure ASCII gives false, since it reads the same in UTF-8 and in code page 1251 and needs no
// decision.
bool isUtf8WithHighBytes(QByteArrayView bytes) {
    return hasHighBytes(bytes) && !hasEscapedBytes(decodeEscapedUtf8(bytes));
}

// The value of a digit in base 10 or 16, or -1.
int digitValue(QChar c, int base) {
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9') return u - u'0';
    if (base == 16 && u >= u'a' && u <= u'f') return u - u'a' + 10;
    if (base == 16 && u >= u'A' && u <= u'F') return u - u'A' + 10;
    return -1;
}

bool hasLineBreak(QStringView text) {
    return text.contains(u'\n') || text.contains(u'\r');
}

} // namespace

// Every line keeps its raw text, and a line that is neither a section nor an entry is kept as text
// only. Names are folded here once, so lookups compare plain strings.
IniDocument IniDocument::parse(QStringView text) {
    IniDocument document;
    if (text.isEmpty()) return document;
    // The last line break ends the last line; a file of one blank line still
    // holds that line.
    if (text.endsWith(u'\n')) text.chop(1);
    for (QStringView raw : text.split(u'\n')) {
        if (raw.endsWith(u'\r')) raw.chop(1);
        Line line;
        line.text = raw.toString();
        const QStringView trimmed = raw.trimmed();
        const qsizetype close = trimmed.indexOf(u']');
        const qsizetype equals = trimmed.indexOf(u'=');
        // Text after the bracket is ignored, so "[a] b" opens section "a". A line with "[" but no
        // "]" can still be an entry if it has an equals sign.
        if (trimmed.startsWith(u'[') && close > 0) {
            line.kind = Line::Section;
            line.folded = foldCase(trimmed.sliced(1, close - 1).trimmed());
        } else if (!trimmed.startsWith(u';') && equals >= 0) {
            line.kind = Line::Entry;
            line.folded = foldCase(trimmed.left(equals).trimmed());
            // Only the first equals sign divides, so "a=b=c" gives the value "b=c". Trimming comes
            // before the quotes are removed, so spaces inside the quotes survive.
            QStringView value = trimmed.sliced(equals + 1).trimmed();
            if (value.size() >= 2 && value.startsWith(u'"') && value.endsWith(u'"'))
                value = value.sliced(1, value.size() - 2);
            line.value = value.toString();
        }
        document.m_lines.push_back(std::move(line));
    }
    return document;
}

qsizetype IniDocument::findSection(const QString& folded) const {
    // Of several sections with the same name the first one is used, for reading and for writing
    // alike.
    for (qsizetype i = 0; i < qsizetype(m_lines.size()); ++i)
        if (m_lines[i].kind == Line::Section && m_lines[i].folded == folded) return i;
    return -1;
}

std::optional<QString> IniDocument::value(QStringView section, QStringView key) const {
    const qsizetype start = findSection(foldCase(section));
    if (start < 0) return std::nullopt;
    const QString folded = foldCase(key);
    for (qsizetype i = start + 1; i < qsizetype(m_lines.size()); ++i) {
        const Line& line = m_lines[i];
        if (line.kind == Line::Section) break;
        if (line.kind == Line::Entry && line.folded == folded) return line.value;
    }
    return std::nullopt;
}

void IniDocument::setValue(const QString& section, const QString& key, const QString& value) {
    // parse trims a value and removes one pair of quotes. A value with outer spaces, or already in
    // quotes, therefore gets an extra pair, and reading gives back exactly what was set.
    const bool quoted = value != value.trimmed() ||
                        (value.size() >= 2 && value.startsWith(u'"') && value.endsWith(u'"'));
    Line entry;
    entry.kind = Line::Entry;
    entry.text = key + u'=' + (quoted ? u'"' + value + u'"' : value);
    entry.folded = foldCase(key);
    entry.value = value;

    const qsizetype start = findSection(foldCase(section));
    if (start < 0) {
        // A new section is set off by a blank line, unless the file is empty or already ends with
        // one.
        if (!m_lines.empty() && !QStringView(m_lines.back().text).trimmed().isEmpty())
            m_lines.push_back({});
        Line header;
        header.kind = Line::Section;
        header.text = u'[' + section + u']';
        header.folded = foldCase(section);
        m_lines.push_back(std::move(header));
        m_lines.push_back(std::move(entry));
        return;
    }
    qsizetype lastFilled = start;
    for (qsizetype i = start + 1; i < qsizetype(m_lines.size()); ++i) {
        Line& line = m_lines[i];
        if (line.kind == Line::Section) break;
        if (line.kind == Line::Entry && line.folded == entry.folded) {
            // The whole line is replaced, so the key takes the caller's spelling. The first match
            // is the one value() finds, so a duplicate further down does not hide the new value.
            line = std::move(entry);
            return;
        }
        if (!QStringView(line.text).trimmed().isEmpty()) lastFilled = i;
    }
    // The entry goes after the section's last line that is not blank, which leaves the blank lines
    // before the next section where they were.
    m_lines.insert(m_lines.begin() + lastFilled + 1, std::move(entry));
}

// Each line gets a CR LF, the last one too. parse drops that final break, so repeated loading and
// saving adds no blank lines.
QString IniDocument::text() const {
    QString out;
    for (const Line& line : m_lines) {
        out += line.text;
        out += QStringLiteral("\r\n");
    }
    return out;
}

QString decodeIniText(QByteArrayView bytes) {
    if (bytes.startsWith(Utf8Bom)) return decodeEscapedUtf8(bytes.sliced(3));
    if (isUtf8WithHighBytes(bytes)) return QString::fromUtf8(bytes);
    return decode(bytes, CodePage::Win1251);
}

QByteArray encodeIniText(QStringView text) {
    QByteArray cp1251 = encode(text, CodePage::Win1251);
    // Code page 1251 is used only if it loses nothing and decodeIniText would not take the bytes
    // for UTF-8. For example, "Рђ" is D0 90 in 1251, which is also "А" in UTF-8, so such a text is
    // saved as UTF-8 with a mark.
    if (decode(cp1251, CodePage::Win1251) == text && !isUtf8WithHighBytes(cp1251)) return cp1251;
    return Utf8Bom + encodeEscapedUtf8(text);
}

std::optional<qint32> parseIniInteger(QStringView text) {
    text = text.trimmed();
    bool negative = false;
    if (text.startsWith(u'-') || text.startsWith(u'+')) {
        negative = text.startsWith(u'-');
        text = text.sliced(1);
    }
    const bool hex = text.startsWith(u"0x", Qt::CaseInsensitive);
    if (hex) text = text.sliced(2);
    if (text.isEmpty()) return std::nullopt;
    const int base = hex ? 16 : 10;
    // Unsigned magnitude; a 32-bit hexadecimal pattern may use all 32 bits.
    const quint64 limit = hex ? 0xFFFFFFFFu : (negative ? 0x80000000u : 0x7FFFFFFFu);
    quint64 magnitude = 0;
    for (QChar c : text) {
        const int digit = digitValue(c, base);
        if (digit < 0) return std::nullopt;
        magnitude = magnitude * quint64(base) + quint64(digit);
        // Checked after every digit, so the magnitude stays within 32 bits before the next
        // multiplication and cannot wrap however long the text is.
        if (magnitude > limit) return std::nullopt;
    }
    const auto bits = quint32(magnitude);
    // Negated as unsigned, because the magnitude 0x80000000 has no positive qint32 to negate.
    return qint32(negative ? quint32(0) - bits : bits);
}

IniWriteError::IniWriteError(const QString& fileName, const QString& details)
    : FolivexError(QStringLiteral("Unable to write to %1").arg(displayPath(fileName)), details) {}

IniReadError::IniReadError(const QString& fileName, const QString& details)
    : FolivexError(QStringLiteral("Unable to read %1").arg(displayPath(fileName)), details) {}

TIniFile::TIniFile(QString fileName)
    : m_fileName(std::move(fileName)) {}

TIniFile::~TIniFile() = default;

IniDocument& TIniFile::document() {
    if (!m_document) {
        // A file that cannot be read counts as empty. Only the too-large case is remembered, for
        // documentToRead to raise.
        const FileContent content = readWholeFile(m_fileName, MaxIniFileBytes);
        m_tooLarge = content.error == EFBIG ? content.details : QString();
        m_document =
            content.ok() ? IniDocument::parse(decodeIniText(content.bytes)) : IniDocument();
    }
    return *m_document;
}

const IniDocument& TIniFile::documentToRead() {
    // document() must run before the test, since loading is what sets m_tooLarge.
    const IniDocument& read = document();
    if (!m_tooLarge.isEmpty()) throw IniReadError(m_fileName, m_tooLarge);
    return read;
}

QString TIniFile::ReadString(const QString& section, const QString& ident,
                             const QString& defaultValue) {
    return documentToRead().value(section, ident).value_or(defaultValue);
}

qint32 TIniFile::ReadInteger(const QString& section, const QString& ident, qint32 defaultValue) {
    const std::optional<QString> text = documentToRead().value(section, ident);
    if (!text) return defaultValue;
    // Text that is not a number, or is out of range, gives the default just as a missing value
    // does.
    return parseIniInteger(*text).value_or(defaultValue);
}

bool TIniFile::ReadBool(const QString& section, const QString& ident, bool defaultValue) {
    return ReadInteger(section, ident, defaultValue ? 1 : 0) != 0;
}

// Refuses what parse would read back differently: a section name ends at its first "]", a key at
// its first equals sign, and a leading ";" makes the line a comment. Outer spaces would be trimmed
// away.
std::optional<QString> iniWriteRefusal(const QString& section, const QString& ident,
                                       const QString& value) {
    if (section.isEmpty() || section != section.trimmed() || hasLineBreak(section) ||
        section.contains(u']'))
        return QStringLiteral("\"%1\" cannot be the name of a section").arg(section);
    if (ident.isEmpty() || ident != ident.trimmed() || hasLineBreak(ident) ||
        ident.contains(u'=') || ident.startsWith(u'[') || ident.startsWith(u';'))
        return QStringLiteral("\"%1\" cannot be the name of a key").arg(ident);
    if (hasLineBreak(value))
        return QStringLiteral("the value of \"%1\" holds a line break, which a line of the file "
                              "cannot keep")
            .arg(ident);
    return std::nullopt;
}

void TIniFile::WriteString(const QString& section, const QString& ident, const QString& value) {
    // Checked before the document or the queue changes, so a refused write leaves no trace in
    // either.
    if (const std::optional<QString> refusal = iniWriteRefusal(section, ident, value))
        throw IniWriteError(m_fileName, fileErrorDetails(m_fileName, *refusal));
    document().setValue(section, ident, value);
    m_pending.push_back({section, ident, value});
}

void TIniFile::WriteInteger(const QString& section, const QString& ident, qint32 value) {
    WriteString(section, ident, QString::number(value));
}

void TIniFile::WriteBool(const QString& section, const QString& ident, bool value) {
    WriteString(section, ident, value ? QStringLiteral("1") : QStringLiteral("0"));
}

void TIniFile::UpdateFile() {
    if (m_pending.empty()) return;
    // The queue is emptied before anything can fail, so after an error the next call does not
    // repeat these writes, and the next read loads the file again.
    const std::vector<PendingWrite> batch = std::exchange(m_pending, {});
    m_document.reset();
    const FileContent content = readWholeFile(m_fileName, MaxIniFileBytes);
    // Only a missing file may start from nothing. After any other read error, saving would replace
    // the existing contents with just the queued values.
    if (!content.ok() && !content.missing()) throw IniWriteError(m_fileName, content.details);
    IniDocument fresh =
        content.ok() ? IniDocument::parse(decodeIniText(content.bytes)) : IniDocument();
    // Applied in the order they were made, so the last write to a key wins. Using the newly read
    // text keeps changes that others saved since this object first loaded the file.
    for (const PendingWrite& write : batch)
        fresh.setValue(write.section, write.ident, write.value);
    try {
        saveFileAtomically(m_fileName, encodeIniText(fresh.text()));
    } catch (const SaveError& failure) {
        throw IniWriteError(m_fileName, failure.details());
    }
    m_document = std::move(fresh);
}
