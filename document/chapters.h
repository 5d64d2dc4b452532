#pragma once

#include <QList>
#include <QString>
#include <QStringView>

// The chapter headings of a text book, for its contents: short lines such
// as "Глава 1", "ГЛАВА ПЕРВАЯ", "Часть II", "Пролог", "Эпилог", "* * *", or a
// Roman or Arabic number alone, standing between empty lines (or at a
// page's edge).

struct TextHeading {
    QString title;
    qint32 page = 1;
    // Where its line starts in the page's text.
    qsizetype offset = 0;
};

// Whether `line` (without its line break) reads as a heading.
bool isHeadingLine(QStringView line);

// The headings of page `page`, whose text is `pageText` (any line breaks).
// `emptyBefore` says whether the line before the page was empty (true for
// the book's first page); a line that the page's end cuts is not looked at,
// and a heading on the page's last whole line counts when the page ends
// there, since the next page cannot be asked.
QList<TextHeading> headingsOnPage(QStringView pageText, qint32 page, bool emptyBefore);

// Whether the page's text ends with an empty line: what the next page's
// first line has before it.
bool endsWithEmptyLine(QStringView pageText);
