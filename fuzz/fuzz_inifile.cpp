// Bookmark files on any bytes and any writes. The input is a 16-bit length,
// that many bytes of a file, then writes as section, key and value, each
// ended by a NUL and read as a file name's bytes (platform/nativepath.h).
// Nothing here tells the kinds of lines apart as the reader does: the
// properties hold for any reading of the lines, so the target cannot share
// the reader's mistakes.
// - Round trip: a file read and written without writes is the same text
//   with each line ended by CR LF, and reading that again changes nothing;
//   the bytes written decode to the very text.
// - Model: after the writes a line can hold, each written key reads back its
//   last value (also from the file's bytes, and by its names case-folded),
//   and every other name asked for (those of the writes and whatever stands
//   before a "=" or between "[" and "]" in the file) reads as before.
// - Lines: the lines of the file stay, in their order, but for at most one
//   line for each key written, which holds that key before its "="; every
//   line that is new is the header of a section written (after a blank
//   line), or a written key with its value as written.
#include "fuzz/fuzzcheck.h"
#include "platform/nativepath.h"
#include "store/inifile.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <map>
#include <set>
#include <tuple>
#include <utility>
#include <vector>

namespace {

using NamePair = std::pair<QString, QString>; // folded section and key

QString fold(QStringView text) {
    return text.trimmed().toString().toCaseFolded();
}

// The text with CR LF as LF and a last line ended, as a file written again
// holds it apart from the CRs.
QString normalised(QString text) {
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    if (!text.isEmpty() && !text.endsWith(u'\n')) text += u'\n';
    return text;
}

// The lines of a text the writer produced: every line ends in CR LF.
QStringList writtenLines(const QString& text) {
    QStringList lines = text.split(QStringLiteral("\r\n"));
    lines.removeLast(); // after the last CR LF
    return lines;
}

// Names to ask for: whatever stands before a "=", and between a "[" and the
// next "]", on any line. More than the file holds does no harm: a name that
// is not there must stay not there.
void addProbes(const QString& text, QStringList& sections, QStringList& keys) {
    for (const QString& line : text.split(u'\n')) {
        const qsizetype open = line.indexOf(u'['), close = line.indexOf(u']', open + 1);
        if (open >= 0 && close > open && sections.size() < 16)
            sections << line.mid(open + 1, close - open - 1);
        const qsizetype equals = line.indexOf(u'=');
        if (equals >= 0 && keys.size() < 16) keys << line.left(equals);
    }
}

struct Write {
    QString section;
    QString key;
    QString value;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzInput input(data, size);
    const auto fileLength = qsizetype(input.take<quint16>());
    const QByteArrayView rest = input.rest();
    const QByteArrayView fileBytes = rest.first(qMin(fileLength, rest.size()));
    const QByteArrayView writeBytes = rest.sliced(fileBytes.size());

    const QString text = decodeIniText(fileBytes);
    IniDocument document = IniDocument::parse(text);
    const IniDocument unchanged = document;
    const QString same = unchanged.text();
    FUZZ_CHECK(normalised(same).remove(u'\r') == normalised(text).remove(u'\r'));
    FUZZ_CHECK(same.count(QStringLiteral("\r\n")) == normalised(text).count(u'\n'));
    FUZZ_CHECK(IniDocument::parse(same).text() == same);

    // The writes a line can hold, and the model: the last value of each key.
    std::vector<Write> writes;
    std::map<NamePair, QString> last;
    const QList<QByteArray> parts = writeBytes.toByteArray().split('\0');
    for (qsizetype i = 0; i + 3 <= parts.size() && i < 3 * 8; i += 3) {
        const Write write{pathFromNative(parts[i]), pathFromNative(parts[i + 1]),
                          pathFromNative(parts[i + 2])};
        if (iniWriteRefusal(write.section, write.key, write.value)) continue;
        document.setValue(write.section, write.key, write.value);
        writes.push_back(write);
        last[{fold(write.section), fold(write.key)}] = write.value;
    }

    const QString written = document.text();
    const QByteArray bytes = encodeIniText(written);
    FUZZ_CHECK(decodeIniText(bytes) == written);
    const IniDocument reread = IniDocument::parse(decodeIniText(bytes));
    FUZZ_CHECK(reread.text() == written);

    for (const Write& write : writes) {
        const QString& value = last.at({fold(write.section), fold(write.key)});
        FUZZ_CHECK(document.value(write.section, write.key) == value);
        FUZZ_CHECK(reread.value(write.section, write.key) == value);
        FUZZ_CHECK(reread.value(write.section.toCaseFolded(), write.key.toCaseFolded()) == value);
    }
    QStringList sections, keys;
    for (const Write& write : writes) {
        sections << write.section;
        keys << write.key;
    }
    addProbes(text, sections, keys);
    for (const QString& section : sections)
        for (const QString& key : keys)
            if (!last.count({fold(section), fold(key)}))
                FUZZ_CHECK(reread.value(section, key) == unchanged.value(section, key));

    // The lines of the file, matched in order against the lines written.
    std::set<QString> writtenKeys, newLines;
    for (const Write& write : writes) {
        const QString& value = last.at({fold(write.section), fold(write.key)});
        writtenKeys.insert(fold(write.key));
        newLines.insert(u'[' + write.section + u']');
        newLines.insert(write.key + u'=' + value);
        newLines.insert(write.key + QStringLiteral("=\"") + value + u'"');
    }
    const QStringList before = writtenLines(same), after = writtenLines(written);
    // A line of the file may go only when it held a written key, at most
    // one for each; a line may be new only when it is a written key's or a
    // written section's header, or the blank line the writer puts before a
    // new section; each write adds at most those three lines.
    const auto removable = [&](const QString& line) {
        const qsizetype equals = line.indexOf(u'=');
        return equals >= 0 && writtenKeys.count(fold(line.left(equals))) > 0;
    };
    const auto isNew = [&](qsizetype i) {
        const QString& line = after[i];
        if (newLines.count(line)) return true;
        return QStringView(line).trimmed().isEmpty() && i + 1 < after.size() &&
               after[i + 1].startsWith(u'[') && newLines.count(after[i + 1]);
    };
    const qsizetype maxRemoved = qsizetype(last.size());
    const qsizetype maxAdded = 3 * qsizetype(writes.size());
    // Whether after[i..] can come from before[at..]: a search over the
    // three choices at each line, which the budgets keep small; the states
    // that fail are remembered.
    std::set<std::tuple<qsizetype, qsizetype, qsizetype>> failed;
    std::function<bool(qsizetype, qsizetype, qsizetype)> aligns = [&](qsizetype i, qsizetype at,
                                                                      qsizetype removed) {
        const qsizetype added = i - (at - removed);
        if (i == after.size()) {
            if (removed + (before.size() - at) > maxRemoved) return false;
            for (qsizetype rest = at; rest < before.size(); ++rest)
                if (!removable(before[rest])) return false;
            return true;
        }
        if (failed.count({i, at, removed})) return false;
        const bool found =
            (at < before.size() && before[at] == after[i] && aligns(i + 1, at + 1, removed)) ||
            (added < maxAdded && isNew(i) && aligns(i + 1, at, removed)) ||
            (at < before.size() && removed < maxRemoved && removable(before[at]) &&
             aligns(i, at + 1, removed + 1));
        if (!found) failed.insert({i, at, removed});
        return found;
    };
    FUZZ_CHECK(aligns(0, 0, 0));
    return 0;
}
