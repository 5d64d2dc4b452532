// Bookmark files on any bytes and any writes. The input is a 16-bit length,
// that many bytes of a file, then writes as section, key and value, each
// ended by a NUL and read as a file name's bytes (platform/nativepath.h).
// - A file read and written again without writes keeps every line, with
//   CR LF after each;
// - after the writes a line of the file can hold, each written key reads
//   back its last value, also after the text went to bytes and back and
//   when asked for by its names case-folded, and every key that was not
//   written reads as before;
// - every other line stays, in its order: blank lines are only ever added
//   (one before a new section), and apart from those, the written keys and
//   the new sections' headers, the lines are those of the file;
// - the file's bytes decode to the very text that was written.
#include "fuzz/fuzzcheck.h"
#include "platform/nativepath.h"
#include "store/inifile.h"

#include <QString>
#include <QStringList>

#include <map>
#include <optional>
#include <set>
#include <utility>
#include <vector>

namespace {

using NamePair = std::pair<QString, QString>; // folded section and key

QString fold(QStringView text) {
    return text.trimmed().toString().toCaseFolded();
}

// The lines of a text as the file's reader takes them: a last line break
// ends the last line rather than starting an empty one; CR LF and LF end a
// line.
QStringList linesOf(QStringView text) {
    QStringList lines;
    if (text.isEmpty()) return lines;
    if (text.endsWith(u'\n')) text.chop(1);
    for (QStringView line : text.split(u'\n')) {
        if (line.endsWith(u'\r')) line.chop(1);
        lines << line.toString();
    }
    return lines;
}

QString joined(const QStringList& lines) {
    QString text;
    for (const QString& line : lines)
        text += line + QStringLiteral("\r\n");
    return text;
}

// The folded name of a section's header line, if the line is one.
std::optional<QString> headerName(QStringView line) {
    const QStringView trimmed = line.trimmed();
    const qsizetype close = trimmed.indexOf(u']');
    if (!trimmed.startsWith(u'[') || close <= 0) return std::nullopt;
    return fold(trimmed.sliced(1, close - 1));
}

// The folded key of an entry line, if the line is one.
std::optional<QString> entryKey(QStringView line) {
    const QStringView trimmed = line.trimmed();
    const qsizetype equals = trimmed.indexOf(u'=');
    if (headerName(line) || trimmed.startsWith(u';') || equals < 0) return std::nullopt;
    return fold(trimmed.left(equals));
}

struct Entry {
    QString section; // as the header gives it, to ask for the value
    QString key;
    NamePair folded;
};

// Every entry of the lines with the section it is in; entries before the
// first section are in none and cannot be asked for.
std::vector<Entry> entriesOf(const QStringList& lines) {
    std::vector<Entry> entries;
    std::optional<QString> section;
    QString spelled;
    for (const QString& line : lines) {
        if (const auto name = headerName(line)) {
            section = name;
            const QStringView trimmed = QStringView(line).trimmed();
            spelled = trimmed.sliced(1, trimmed.indexOf(u']') - 1).trimmed().toString();
        } else if (const auto key = entryKey(line); key && section) {
            const QStringView trimmed = QStringView(line).trimmed();
            entries.push_back({spelled,
                               trimmed.left(trimmed.indexOf(u'=')).trimmed().toString(),
                               {*section, *key}});
        }
    }
    return entries;
}

// The lines without blank lines, without the entries of written keys and
// without the headers of sections the writes added.
QStringList keptLines(const QStringList& lines, const std::set<NamePair>& written,
                      const std::set<QString>& addedSections) {
    QStringList kept;
    std::optional<QString> section;
    for (const QString& line : lines) {
        if (QStringView(line).trimmed().isEmpty()) continue;
        if (const auto name = headerName(line)) {
            section = name;
            if (addedSections.count(*name)) continue;
        } else if (const auto key = entryKey(line);
                   key && section && written.count({*section, *key})) {
            continue;
        }
        kept << line;
    }
    return kept;
}

qsizetype blankLines(const QStringList& lines) {
    qsizetype count = 0;
    for (const QString& line : lines)
        count += QStringView(line).trimmed().isEmpty();
    return count;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzInput input(data, size);
    const auto fileLength = qsizetype(input.take<quint16>());
    const QByteArrayView rest = input.rest();
    const QByteArrayView fileBytes = rest.first(qMin(fileLength, rest.size()));
    const QByteArrayView writeBytes = rest.sliced(fileBytes.size());

    const QString text = decodeIniText(fileBytes);
    const QStringList original = linesOf(text);
    IniDocument document = IniDocument::parse(text);
    const IniDocument unchanged = document;
    FUZZ_CHECK(document.text() == joined(original));

    // The writes a line can hold, and the last value of each key.
    std::map<NamePair, std::pair<NamePair, QString>> last; // folded -> spelled, value
    std::set<QString> sectionsBefore;
    for (const QString& line : original)
        if (const auto name = headerName(line)) sectionsBefore.insert(*name);
    std::set<QString> addedSections;
    const QList<QByteArray> parts = writeBytes.toByteArray().split('\0');
    for (qsizetype i = 0; i + 3 <= parts.size() && i < 3 * 8; i += 3) {
        const QString section = pathFromNative(parts[i]);
        const QString key = pathFromNative(parts[i + 1]);
        const QString value = pathFromNative(parts[i + 2]);
        if (iniWriteRefusal(section, key, value)) continue;
        document.setValue(section, key, value);
        last[{fold(section), fold(key)}] = {{section, key}, value};
        if (!sectionsBefore.count(fold(section))) addedSections.insert(fold(section));
    }

    const QString written = document.text();
    const QByteArray bytes = encodeIniText(written);
    FUZZ_CHECK(decodeIniText(bytes) == written);
    const IniDocument reread = IniDocument::parse(decodeIniText(bytes));
    FUZZ_CHECK(reread.text() == written);

    std::set<NamePair> writtenKeys;
    for (const auto& [folded, spelledValue] : last) {
        writtenKeys.insert(folded);
        const auto& [spelled, value] = spelledValue;
        FUZZ_CHECK(document.value(spelled.first, spelled.second) == value);
        FUZZ_CHECK(reread.value(spelled.first, spelled.second) == value);
        FUZZ_CHECK(reread.value(spelled.first.toCaseFolded(), spelled.second.toCaseFolded()) ==
                   value);
    }
    for (const Entry& entry : entriesOf(original)) {
        if (writtenKeys.count(entry.folded)) continue;
        FUZZ_CHECK(reread.value(entry.section, entry.key) ==
                   unchanged.value(entry.section, entry.key));
    }

    const QStringList after = linesOf(written);
    FUZZ_CHECK(keptLines(after, writtenKeys, addedSections) ==
               keptLines(original, writtenKeys, addedSections));
    const qsizetype addedBlanks = blankLines(after) - blankLines(original);
    FUZZ_CHECK(addedBlanks >= 0 && addedBlanks <= qsizetype(addedSections.size()));
    return 0;
}
