#include "document/chapters.h"

#include <QRegularExpression>

namespace {

// A heading is short: a chapter's name after its number at most.
constexpr qsizetype LongestHeading = 60;

struct Line {
    QStringView text;
    qsizetype offset;
};

QList<Line> linesOf(QStringView text) {
    QList<Line> lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i <= text.size(); ++i) {
        if (i < text.size() && text[i] != u'\n' && text[i] != u'\r') continue;
        lines.append({text.sliced(start, i - start), start});
        if (i + 1 < text.size() && text[i] == u'\r' && text[i + 1] == u'\n') ++i;
        start = i + 1;
    }
    return lines;
}

bool isBlank(QStringView line) {
    return line.trimmed().isEmpty();
}

} // namespace

bool isHeadingLine(QStringView line) {
    const QString text = line.trimmed().toString();
    if (text.isEmpty() || text.size() > LongestHeading) return false;
    static const QRegularExpression named(
        QStringLiteral(R"(^(глава|часть|книга|том|пролог|эпилог|предисловие|послесловие)"
                       R"(|интерлюдия)(\s|[.:]|$))"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption);
    static const QRegularExpression number(QStringLiteral(R"(^([IVXLCDM]+|\d{1,4})\.?$)"));
    static const QRegularExpression stars(QStringLiteral(R"(^(\*\s*){3}$)"));
    // A named heading is the name, then a number or words, not a sentence
    // that starts with the word ("Глава семьи вошла в дом.").
    if (named.match(text).hasMatch()) return !text.endsWith(u'.') || text.size() < 12;
    return number.match(text).hasMatch() || stars.match(text).hasMatch();
}

QList<TextHeading> headingsOnPage(QStringView pageText, qint32 page, bool emptyBefore) {
    QList<TextHeading> headings;
    const QList<Line> lines = linesOf(pageText);
    for (qsizetype i = 0; i < lines.size(); ++i) {
        // A line the page's end cuts goes on on the next page.
        if (i + 1 == lines.size() && !lines[i].text.isEmpty()) break;
        const bool before = i == 0 ? emptyBefore : isBlank(lines[i - 1].text);
        const bool after = i + 1 >= lines.size() || isBlank(lines[i + 1].text);
        if (before && after && isHeadingLine(lines[i].text))
            headings.append({lines[i].text.trimmed().toString(), page, lines[i].offset});
    }
    return headings;
}

bool endsWithEmptyLine(QStringView pageText) {
    const QList<Line> lines = linesOf(pageText);
    // A page that does not end with a line break ends inside a line, which
    // the next page goes on with.
    if (lines.isEmpty() || !lines.last().text.isEmpty()) return false;
    return lines.size() < 2 || isBlank(lines[lines.size() - 2].text);
}
