/*
 * Turns a typed text into the form the document's encoding could hold, then looks for it line by
 * line and remembers where it was found. The search step compares the converted text with the one
 * kept in the reader state, builds the status line, runs the scan and stores the new hit. That
 * stored line and column are all that moves a repeated search forward, so they must be cleared
 * when the text in the view is replaced.
 */
#include "editing/findscan.h"

#include "platform/codepages.h"

SearchText searchText(const QString& typed, TextEncoding encoding) {
    // The loops below index the bytes and the typed text in step, which needs one byte per UTF-16
    // unit.
    if (!isSingleByte(encoding)) return {typed, true};
    QByteArray bytes = encodeText(typed, encoding);
    if (encoding == TextEncoding::Dos866) {
        const QByteArray lookAlikes = charToOem(encode(typed, CodePage::Win1251));
        for (qsizetype i = 0; i < bytes.size(); ++i)
            if (bytes[i] == '?') bytes[i] = lookAlikes[i];
    }
    SearchText searched{decodeText(bytes, encoding)};
    // Both conversions give '?' for what they cannot hold.
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        // A '?' the user typed is a real one and may occur; only a '?' put in place of another
        // character rules the search out.
        if (bytes[i] == '?' && typed[i] != u'?') searched.canOccur = false;
    }
    return searched;
}

namespace {

bool isWordCharacter(QChar c) {
    return c.isLetterOrNumber() || c == u'_';
}

// The first occurrence of `searched` in `line` under `rules`, or -1.
qsizetype firstIn(QStringView line, QStringView searched, MatchRules rules) {
    const Qt::CaseSensitivity cs = rules.matchCase ? Qt::CaseSensitive : Qt::CaseInsensitive;
    for (qsizetype from = 0;;) {
        const qsizetype found = line.indexOf(searched, from, cs);
        if (found < 0 || !rules.wholeWord) return found;
        const qsizetype end = found + searched.size();
        const bool startsWord = found == 0 || !isWordCharacter(line[found - 1]);
        const bool endsWord = end == line.size() || !isWordCharacter(line[end]);
        if (startsWord && endsWord) return found;
        // Going on from `end` would miss overlapping places: for "a a" in "xa a a" the match at 1
        // fails after 'x', and the whole-word one starts at 3, inside it.
        from = found + 1;
    }
}

} // namespace

std::optional<FindHit> scanForNext(QStringView text, QStringView searched, qint32 lastLine,
                                   qint32 lastColumn, MatchRules rules) {
    // An empty text would otherwise match at column 1 of any line.
    if (searched.isEmpty()) return std::nullopt;
    qint32 line = 0;
    qsizetype start = 0; // offset of the line's first character
    while (start <= text.size()) {
        qsizetype end = start;
        while (end < text.size() && text[end] != u'\r' && text[end] != u'\n')
            ++end;
        // Lines above the last hit are still walked, to keep the line number and offset right.
        if (line >= lastLine) {
            const qsizetype found = firstIn(text.sliced(start, end - start), searched, rules);
            if (found >= 0) {
                const auto column = qint32(found + 1);
                // Only a line's first occurrence is looked at: in "ab ab" the hit at column 1 is
                // reported, and the next search passes to the following lines, not to column 4.
                // Columns start at 1, so a cleared memory (0, 0) excludes nothing.
                if (line != lastLine || column != lastColumn)
                    return FindHit{line, column, start + found};
            }
        }
        if (end == text.size()) break;
        const bool crLf = text[end] == u'\r' && end + 1 < text.size() && text[end + 1] == u'\n';
        start = end + (crLf ? 2 : 1);
        ++line;
    }
    return std::nullopt;
}

namespace {

// A single-byte text's characters as a Windows status bar draws its bytes.
QString asStatusBarDrawsIt(QStringView text, TextEncoding encoding) {
    if (!isSingleByte(encoding)) return text.toString();
    // For example, "о" in DOS text is byte 0xAE, which shows as "®".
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
    return QStringLiteral("Не удаётся найти \"") + typed + QLatin1Char('"');
}

std::optional<QString> findBoxText(bool supported, bool found, const QString& typed) {
    if (found) return supported ? std::nullopt : std::optional(UnsupportedFindMessage);
    if (supported) return notFoundMessage(typed);
    return UnsupportedFindMessage + QLatin1Char('\n') + notFoundMessage(typed);
}

void forgetLastHit(ReaderState& state) {
    state.LastSearchPos = 0;
    state.LastSearchLine = 0;
}

FindStep findNext(ReaderState& state, QStringView text, const SearchText& searched,
                  const QString& typed, TextEncoding encoding, MatchRules rules) {
    // This must come before the new text is stored below. A change of match rules alone keeps the
    // memory.
    if (state.LastSearchText != searched.text) forgetLastHit(state);
    FindStep step;
    // Built before the scan, so it shows the previous hit and the previous text.
    step.statusLine = findStatusLine(state.LastSearchPos, state.LastSearchLine, searched.text,
                                     state.LastSearchText, typed, encoding);
    state.LastSearchText = searched.text;
    if (searched.canOccur)
        step.hit =
            scanForNext(text, searched.text, state.LastSearchLine, state.LastSearchPos, rules);
    if (step.hit) {
        state.LastSearchPos = step.hit->column;
        state.LastSearchLine = step.hit->line;
    }
    return step;
}
