// The find scan on any text, searched bytes and find memory. A hit is the
// searched bytes at its offset, inside its line (no break in it), at the
// first occurrence in that line, at its column from the line's start, on or
// below the line of the last hit and not the last hit itself; no line it
// passed over held the searched bytes at another place than the last hit.
// With no hit, no line the scan may report holds them. An empty text to find
// is found nowhere. A search step keeps the memory where the scan says.
#include "editing/findscan.h"
#include "fuzz/fuzzcheck.h"

#include <QByteArray>
#include <QList>

#include <algorithm>
#include <optional>

namespace {

struct Line {
    qsizetype start;
    qsizetype end; // the first byte of its break, or the end of the text
};

// Lines end at CR LF, at a lone CR and at a lone LF; a text has one line more
// than it has breaks.
QList<Line> linesOf(QByteArrayView text) {
    QList<Line> lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] != '\r' && text[i] != '\n') continue;
        lines.append({start, i});
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        start = i + 1;
    }
    lines.append({start, text.size()});
    return lines;
}

// The 1-based column of the first occurrence in the line, or 0.
qint32 firstColumn(QByteArrayView text, const Line& line, QByteArrayView searched) {
    return qint32(text.sliced(line.start, line.end - line.start).indexOf(searched) + 1);
}

// Whether the scan may stop at this line: it holds the searched bytes, and
// not only as the last hit.
bool counts(qint32 line, qint32 column, qint32 lastLine, qint32 lastColumn) {
    return column > 0 && line >= lastLine && (line != lastLine || column != lastColumn);
}

void checkScan(QByteArrayView text, QByteArrayView searched, qint32 lastLine, qint32 lastColumn) {
    const std::optional<FindHit> hit = scanForNext(text, searched, lastLine, lastColumn);
    if (searched.isEmpty()) {
        FUZZ_CHECK(!hit);
        return;
    }
    const QList<Line> lines = linesOf(text);
    const qint32 stop = hit ? hit->line : qint32(lines.size());
    for (qint32 i = 0; i < stop && i < lines.size(); ++i)
        FUZZ_CHECK(!counts(i, firstColumn(text, lines[i], searched), lastLine, lastColumn));
    if (!hit) return;

    FUZZ_CHECK(hit->line >= 0 && hit->line < lines.size());
    const Line& line = lines[hit->line];
    FUZZ_CHECK(hit->offset >= line.start && hit->offset + searched.size() <= line.end);
    FUZZ_CHECK(text.sliced(hit->offset, searched.size()) == searched);
    FUZZ_CHECK(hit->column == firstColumn(text, line, searched));
    FUZZ_CHECK(hit->offset - line.start == hit->column - 1);
    FUZZ_CHECK(counts(hit->line, hit->column, lastLine, lastColumn));
}

// A step forgets the memory for a new text to find, then moves it to the hit
// or leaves it.
void checkStep(QByteArrayView text, const QByteArray& searched, const QByteArray& lastSearched,
               qint32 lastLine, qint32 lastColumn) {
    ReaderState state;
    state.LastSearchText = lastSearched;
    state.LastSearchLine = lastLine;
    state.LastSearchPos = lastColumn;
    const bool same = lastSearched == searched;
    const qint32 fromLine = same ? lastLine : 0;
    const qint32 fromColumn = same ? lastColumn : 0;

    const FindStep step = findNext(state, text, SearchText{searched}, QString());
    FUZZ_CHECK(state.LastSearchText == searched);
    FUZZ_CHECK(step.statusLine == findStatusLine(fromColumn, fromLine, searched, lastSearched, {}));
    const std::optional<FindHit> hit = scanForNext(text, searched, fromLine, fromColumn);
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
    // length of the text to find, then it and the text.
    FuzzInput input(data, size);
    const auto lastLine = qint32(input.take<qint8>());
    const auto lastColumn = qint32(input.take<qint8>());
    const auto searchedLength = input.take<std::uint8_t>() % 16;
    const QByteArrayView rest = input.rest();
    const QByteArrayView searched = rest.first(std::min<qsizetype>(searchedLength, rest.size()));
    const QByteArrayView text = rest.sliced(searched.size());

    checkScan(text, searched, lastLine, lastColumn);
    // The memory as a real search leaves it: the last hit found again.
    const std::optional<FindHit> first = scanForNext(text, searched, 0, 0);
    if (first) checkScan(text, searched, first->line, first->column);

    checkStep(text, searched.toByteArray(), searched.toByteArray(), lastLine, lastColumn);
    checkStep(text, searched.toByteArray(), searched.first(searched.size() / 2).toByteArray(),
              lastLine, lastColumn);
    return 0;
}
