// The find scan on any text, searched text, match rules and find memory. A
// hit is the searched text at its offset (letter case aside without match
// case; with no letter, digit or '_' on either side for whole words), inside
// its line (no break in it), at the first such occurrence in that line, at
// its column from the line's start, on or below the line of the last hit and
// not the last hit itself; no line it passed over held the searched text at
// another place than the last hit. With no hit, no line the scan may report
// holds it. An empty text to find is found nowhere. A search step keeps the
// memory where the scan says. The occurrences are looked for here one
// position at a time, not the way the scan looks for them.
#include "editing/findscan.h"
#include "fuzz/fuzzcheck.h"
#include "platform/codepages.h"

#include <QList>
#include <QString>

#include <algorithm>
#include <optional>

namespace {

struct Line {
    qsizetype start;
    qsizetype end; // the first character of its break, or the end of the text
};

// Lines end at CR LF, at a lone CR and at a lone LF; a text has one line more
// than it has breaks.
QList<Line> linesOf(QStringView text) {
    QList<Line> lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] != u'\r' && text[i] != u'\n') continue;
        lines.append({start, i});
        if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') ++i;
        start = i + 1;
    }
    lines.append({start, text.size()});
    return lines;
}

bool isWordCharacter(QChar c) {
    return c.isLetterOrNumber() || c == u'_';
}

// Whether `searched` occurs at `at` of `line` under `rules`.
bool occursAt(QStringView line, qsizetype at, QStringView searched, MatchRules rules) {
    if (at + searched.size() > line.size()) return false;
    const Qt::CaseSensitivity cs = rules.matchCase ? Qt::CaseSensitive : Qt::CaseInsensitive;
    if (line.sliced(at, searched.size()).compare(searched, cs) != 0) return false;
    if (!rules.wholeWord) return true;
    const qsizetype end = at + searched.size();
    return (at == 0 || !isWordCharacter(line[at - 1])) &&
           (end == line.size() || !isWordCharacter(line[end]));
}

// The 1-based column of the first occurrence in the line, or 0.
qint32 firstColumn(QStringView text, const Line& line, QStringView searched, MatchRules rules) {
    const QStringView shown = text.sliced(line.start, line.end - line.start);
    for (qsizetype at = 0; at < shown.size(); ++at)
        if (occursAt(shown, at, searched, rules)) return qint32(at + 1);
    return 0;
}

// Whether the scan may stop at this line: it holds the searched bytes, and
// not only as the last hit.
bool counts(qint32 line, qint32 column, qint32 lastLine, qint32 lastColumn) {
    return column > 0 && line >= lastLine && (line != lastLine || column != lastColumn);
}

void checkScan(QStringView text, QStringView searched, MatchRules rules, qint32 lastLine,
               qint32 lastColumn) {
    const std::optional<FindHit> hit = scanForNext(text, searched, lastLine, lastColumn, rules);
    if (searched.isEmpty()) {
        FUZZ_CHECK(!hit);
        return;
    }
    const QList<Line> lines = linesOf(text);
    const qint32 stop = hit ? hit->line : qint32(lines.size());
    for (qint32 i = 0; i < stop && i < lines.size(); ++i)
        FUZZ_CHECK(!counts(i, firstColumn(text, lines[i], searched, rules), lastLine, lastColumn));
    if (!hit) return;

    FUZZ_CHECK(hit->line >= 0 && hit->line < lines.size());
    const Line& line = lines[hit->line];
    FUZZ_CHECK(hit->offset >= line.start && hit->offset + searched.size() <= line.end);
    FUZZ_CHECK(occursAt(text.sliced(line.start, line.end - line.start), hit->offset - line.start,
                        searched, rules));
    FUZZ_CHECK(hit->column == firstColumn(text, line, searched, rules));
    FUZZ_CHECK(hit->offset - line.start == hit->column - 1);
    FUZZ_CHECK(counts(hit->line, hit->column, lastLine, lastColumn));
}

// A step forgets the memory for a new text to find, then moves it to the hit
// or leaves it.
void checkStep(QStringView text, const QString& searched, const QString& lastSearched,
               MatchRules rules, qint32 lastLine, qint32 lastColumn) {
    ReaderState state;
    state.LastSearchText = lastSearched;
    state.LastSearchLine = lastLine;
    state.LastSearchPos = lastColumn;
    const bool same = lastSearched == searched;
    const qint32 fromLine = same ? lastLine : 0;
    const qint32 fromColumn = same ? lastColumn : 0;

    const FindStep step =
        findNext(state, text, SearchText{searched}, QString(), TextEncoding::Utf8, rules);
    FUZZ_CHECK(state.LastSearchText == searched);
    FUZZ_CHECK(step.statusLine == findStatusLine(fromColumn, fromLine, searched, lastSearched, {},
                                                 TextEncoding::Utf8));
    const std::optional<FindHit> hit = scanForNext(text, searched, fromLine, fromColumn, rules);
    FUZZ_CHECK(step.hit.has_value() == hit.has_value());
    if (hit) {
        FUZZ_CHECK(step.hit->offset == hit->offset);
        FUZZ_CHECK(state.LastSearchLine == hit->line && state.LastSearchPos == hit->column);
    } else {
        FUZZ_CHECK(state.LastSearchLine == fromLine && state.LastSearchPos == fromColumn);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Two small numbers for the memory (most texts have few lines), the
    // rules, the length of the text to find, then it and the text, their
    // bytes read as code page 1251 characters (Cyrillic letters of both
    // cases among them).
    FuzzInput input(data, size);
    const auto lastLine = qint32(input.take<qint8>());
    const auto lastColumn = qint32(input.take<qint8>());
    const auto ruleBits = input.take<std::uint8_t>();
    const MatchRules rules{(ruleBits & 1) == 0, (ruleBits & 2) != 0};
    const auto searchedLength = input.take<std::uint8_t>() % 16;
    const QByteArrayView rest = input.rest();
    const QByteArrayView searchedBytes =
        rest.first(std::min<qsizetype>(searchedLength, rest.size()));
    const QString searched = decode(searchedBytes, CodePage::Win1251);
    const QString text = decode(rest.sliced(searchedBytes.size()), CodePage::Win1251);

    checkScan(text, searched, rules, lastLine, lastColumn);
    // The memory as a real search leaves it: the last hit found again.
    const std::optional<FindHit> first = scanForNext(text, searched, 0, 0, rules);
    if (first) checkScan(text, searched, rules, first->line, first->column);

    checkStep(text, searched, searched, rules, lastLine, lastColumn);
    checkStep(text, searched, searched.first(searched.size() / 2), rules, lastLine, lastColumn);
    return 0;
}
