/*
 * Finds the typed text in a document line by line and keeps the find memory in ReaderState in step
 * with the hits. The typed text first goes through searchText(), which brings it to what the
 * document's encoding can hold. findNext() and findOnPage() then run one findStep(), which hands
 * the memory to a downward or an upward scan. Both scans rest on forEachLineHit(), which cuts the
 * window into lines and offers a line's first hit to a callback.
 */
#include "editing/findscan.h"

#include "platform/codepages.h"

#include <algorithm>
#include <QCoreApplication>

SearchText searchText(const QString& typed, TextEncoding encoding) {
    if (!isSingleByte(encoding)) return {typed, true};
    // Encoding and decoding again gives the characters a document in this encoding would show. The
    // loops below pair bytes[i] with typed[i] and lookAlikes[i], so the conversions have to give
    // one byte for one UTF-16 unit.
    QByteArray bytes = encodeText(typed, encoding);
    if (encoding == TextEncoding::Dos866) {
        const QByteArray lookAlikes = charToOem(encode(typed, CodePage::Win1251));
        for (qsizetype i = 0; i < bytes.size(); ++i)
            if (bytes[i] == '?') bytes[i] = lookAlikes[i];
    }
    SearchText searched{decodeText(bytes, encoding)};
    // Both conversions give '?' for what they cannot hold.
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        // A '?' the user typed is a real one: "a?" can still occur, while a '?' standing for a
        // lost character rules the whole text out.
        if (bytes[i] == '?' && typed[i] != u'?') searched.canOccur = false;
    }
    return searched;
}

namespace {

bool isWordCharacter(QChar c) {
    return c.isLetterOrNumber() || c == u'_';
}

// Where the search looks: `text`, of which only hits starting in [begin, end)
// count. The characters outside still end lines and words.
struct ScanWindow {
    QStringView text;
    qsizetype begin;
    qsizetype end;
};

// The first occurrence of `searched` under `rules` in the line [start,
// stop) of the window that starts at `begin` or later, or -1. One that
// starts at `end` or later is not the page's.
qsizetype firstIn(const ScanWindow& window, qsizetype start, qsizetype stop, QStringView searched,
                  MatchRules rules) {
    const QStringView line = window.text.sliced(start, stop - start);
    const Qt::CaseSensitivity cs = rules.matchCase ? Qt::CaseSensitive : Qt::CaseInsensitive;
    // The character before the page belongs to the line but no hit may start at it, so the search
    // begins at window.begin when that lies inside the line.
    for (qsizetype from = std::max<qsizetype>(window.begin - start, 0);;) {
        const qsizetype found = line.indexOf(searched, from, cs);
        if (found < 0 || start + found >= window.end) return -1;
        const qsizetype after = found + searched.size();
        const bool startsWord = found == 0 || !isWordCharacter(line[found - 1]);
        const bool endsWord = after == line.size() || !isWordCharacter(line[after]);
        if (!rules.wholeWord || (startsWord && endsWord)) return start + found;
        // One character on, not past the occurrence, since occurrences may overlap: for the whole
        // word "x-x" in "ax-x-x" the one at 1 fails after the 'a', and the one at 3 is the hit.
        from = found + 1;
    }
}

// Calls `visit(hit)` for each line of the window from `fromLine` on that
// holds a hit, in order, with the line's first hit, until it answers false.
template <typename Visit>
void forEachLineHit(const ScanWindow& window, QStringView searched, MatchRules rules,
                    qint32 fromLine, Visit visit) {
    if (searched.isEmpty()) return;
    const QStringView text = window.text;
    qint32 line = 0;
    qsizetype start = 0; // offset of the line's first character
    while (start <= text.size() && start < window.end) {
        qsizetype stop = start;
        while (stop < text.size() && text[stop] != u'\r' && text[stop] != u'\n')
            ++stop;
        if (line >= fromLine && stop >= window.begin) {
            if (const qsizetype found = firstIn(window, start, stop, searched, rules); found >= 0) {
                // The page's own line starts at the window's begin at the earliest.
                const qsizetype lineStart = std::max(start, window.begin);
                // Columns and offsets leave out the character before the page: with begin 1, a hit
                // at 4 in the first line gets column 4 and offset 3.
                const FindHit hit{line, qint32(found - lineStart + 1), found - window.begin};
                if (!visit(hit)) return;
            }
        }
        if (stop == text.size()) break;
        const bool crLf = text[stop] == u'\r' && stop + 1 < text.size() && text[stop + 1] == u'\n';
        start = stop + (crLf ? 2 : 1);
        ++line;
    }
}

bool isLastHit(const FindHit& hit, qint32 lastLine, qint32 lastColumn) {
    return hit.line == lastLine && hit.column == lastColumn;
}

std::optional<FindHit> nextIn(const ScanWindow& window, QStringView searched, qint32 lastLine,
                              qint32 lastColumn, MatchRules rules) {
    std::optional<FindHit> next;
    forEachLineHit(window, searched, rules, lastLine, [&](const FindHit& hit) {
        if (isLastHit(hit, lastLine, lastColumn)) return true;
        next = hit;
        return false;
    });
    return next;
}

ScanWindow scanWindowOf(const PageWindow& window) {
    return {window.text, window.pageStart, window.pageEnd};
}

} // namespace

std::optional<FindHit> scanForNext(QStringView text, QStringView searched, qint32 lastLine,
                                   qint32 lastColumn, MatchRules rules) {
    return nextIn({text, 0, text.size() + 1}, searched, lastLine, lastColumn, rules);
}

PageWindow windowOf(QString text) {
    // Taken before the move below, which may leave `text` empty.
    const qsizetype size = text.size();
    return {std::move(text), 0, size};
}

std::optional<FindHit> scanPageForNext(const PageWindow& window, QStringView searched,
                                       qint32 lastLine, qint32 lastColumn, MatchRules rules) {
    return nextIn(scanWindowOf(window), searched, lastLine, lastColumn, rules);
}

std::optional<FindHit> scanPageForPrevious(const PageWindow& window, QStringView searched,
                                           qint32 lastLine, qint32 lastColumn, MatchRules rules) {
    const bool fromTheEnd = lastColumn == 0;
    std::optional<FindHit> previous;
    forEachLineHit(scanWindowOf(window), searched, rules, 0, [&](const FindHit& hit) {
        if (!fromTheEnd && (hit.line > lastLine || isLastHit(hit, lastLine, lastColumn)))
            return hit.line <= lastLine;
        previous = hit;
        return true;
    });
    return previous;
}

namespace {

// A single-byte text's characters as a Windows status bar draws its bytes.
QString asStatusBarDrawsIt(QStringView text, TextEncoding encoding) {
    if (!isSingleByte(encoding)) return text.toString();
    // In a DOS text "А" is byte 0x80, which code page 1251 draws as "Ђ".
    return decode(encodeText(text, encoding), CodePage::Win1251);
}

} // namespace

QString findStatusLine(qint32 lastColumn, qint32 lastLine, QStringView searched,
                       QStringView lastSearched, const QString& typed, TextEncoding encoding) {
    return QStringLiteral("LastSearchPos[") + QString::number(lastColumn) +
           QStringLiteral("] LastSearchLine[") + QString::number(lastLine) +
           QStringLiteral("] SS[") + asStatusBarDrawsIt(searched, encoding) +
           QStringLiteral("] LSS[") + asStatusBarDrawsIt(lastSearched, encoding) +
           QStringLiteral("] FT[") + typed + QLatin1Char(']');
}

QString notFoundMessage(const QString& typed) {
    return QCoreApplication::translate("Find", "Не удаётся найти \"%1\"").arg(typed);
}

std::optional<QString> findBoxText(bool supported, bool found, const QString& typed) {
    if (found) return supported ? std::nullopt : std::optional(UnsupportedFindMessage());
    if (supported) return notFoundMessage(typed);
    return UnsupportedFindMessage() + QLatin1Char('\n') + notFoundMessage(typed);
}

void forgetLastHit(ReaderState& state) {
    state.LastSearchPos = 0;
    state.LastSearchLine = 0;
}

namespace {

template <typename Scan>
FindStep findStep(ReaderState& state, const SearchText& searched, const QString& typed,
                  TextEncoding encoding, Scan scan) {
    // Only the text is compared, and with regard to case: "abc" after "ABC" starts afresh, while
    // other match rules or the other direction go on from the same hit.
    if (state.LastSearchText != searched.text) forgetLastHit(state);
    FindStep step;
    // Built before LastSearchText is replaced, so that LSS still shows the previous search, and
    // before the scan, so that the numbers are those the scan starts from.
    step.statusLine = findStatusLine(state.LastSearchPos, state.LastSearchLine, searched.text,
                                     state.LastSearchText, typed, encoding);
    state.LastSearchText = searched.text;
    // Without a hit the memory stays, so pressing again with the same text repeats the same scan.
    if (searched.canOccur) step.hit = scan(state.LastSearchLine, state.LastSearchPos);
    if (step.hit) {
        state.LastSearchPos = step.hit->column;
        state.LastSearchLine = step.hit->line;
    }
    return step;
}

} // namespace

FindStep findNext(ReaderState& state, QStringView text, const SearchText& searched,
                  const QString& typed, TextEncoding encoding, MatchRules rules) {
    return findStep(state, searched, typed, encoding, [&](qint32 lastLine, qint32 lastColumn) {
        return scanForNext(text, searched.text, lastLine, lastColumn, rules);
    });
}

FindStep findOnPage(ReaderState& state, const PageWindow& page, const SearchText& searched,
                    const QString& typed, TextEncoding encoding, MatchRules rules, bool down) {
    return findStep(state, searched, typed, encoding, [&](qint32 lastLine, qint32 lastColumn) {
        return down ? scanPageForNext(page, searched.text, lastLine, lastColumn, rules)
                    : scanPageForPrevious(page, searched.text, lastLine, lastColumn, rules);
    });
}
