#include "editing/findscan.h"

#include "platform/codepages.h"

SearchText searchText(const QString& typed, int charsetCode) {
    SearchText searched{encode(typed, CodePage::Win1251)};
    QByteArray& bytes = searched.bytes;
    if (codePageForCharset(charsetCode) == CodePage::Dos866) {
        const QByteArray own = encode(typed, CodePage::Dos866);
        const QByteArray lookAlikes = charToOem(bytes);
        for (qsizetype i = 0; i < bytes.size(); ++i)
            bytes[i] = own[i] != '?' ? own[i] : lookAlikes[i];
    }
    // Both conversions give '?' for what they cannot hold.
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == '?' && typed[i] != u'?') searched.canOccur = false;
    }
    return searched;
}

std::optional<FindHit> scanForNext(QByteArrayView text, QByteArrayView searched, qint32 lastLine,
                                   qint32 lastColumn) {
    if (searched.isEmpty()) return std::nullopt;
    qint32 line = 0;
    qsizetype start = 0; // byte offset of the line's first byte
    while (start <= text.size()) {
        qsizetype end = start;
        while (end < text.size() && text[end] != '\r' && text[end] != '\n')
            ++end;
        if (line >= lastLine) {
            const qsizetype found = text.sliced(start, end - start).indexOf(searched);
            if (found >= 0) {
                const auto column = qint32(found + 1);
                if (line != lastLine || column != lastColumn)
                    return FindHit{line, column, start + found};
            }
        }
        if (end == text.size()) break;
        const bool crLf = text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n';
        start = end + (crLf ? 2 : 1);
        ++line;
    }
    return std::nullopt;
}

QString findStatusLine(qint32 lastColumn, qint32 lastLine, QByteArrayView searched,
                       QByteArrayView lastSearched, const QString& typed) {
    return QStringLiteral("LastSearchPos[") + QString::number(lastColumn) +
           QStringLiteral("] LastSearchLine[") + QString::number(lastLine) +
           QStringLiteral("] SS[") + decode(searched, CodePage::Win1251) +
           QStringLiteral("] LSS[") + decode(lastSearched, CodePage::Win1251) +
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

FindStep findNext(ReaderState& state, QByteArrayView text, const SearchText& searched,
                  const QString& typed) {
    if (state.LastSearchText != searched.bytes) forgetLastHit(state);
    FindStep step;
    step.statusLine = findStatusLine(state.LastSearchPos, state.LastSearchLine, searched.bytes,
                                     state.LastSearchText, typed);
    state.LastSearchText = searched.bytes;
    if (searched.canOccur)
        step.hit = scanForNext(text, searched.bytes, state.LastSearchLine, state.LastSearchPos);
    if (step.hit) {
        state.LastSearchPos = step.hit->column;
        state.LastSearchLine = step.hit->line;
    }
    return step;
}
