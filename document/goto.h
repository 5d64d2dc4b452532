#pragma once

#include <QString>
#include <QStringView>
#include <QtGlobal>

#include <optional>
#include <variant>

// What the Go to dialog takes: a page number or a share of the book.

struct PageNumber {
    qint32 page; // 1 to the page count
    bool operator==(const PageNumber&) const = default;
};

// A share of the book in billionths of a percent, 0 to 100 %: "37,5%" is
// 37'500'000'000. Digits past the ninth after the decimal mark are dropped.
struct BookPercent {
    static constexpr qint64 Whole = 100'000'000'000;
    qint64 billionths;
    bool operator==(const BookPercent&) const = default;
};

using GoToTarget = std::variant<PageNumber, BookPercent>;

// What was typed, read: the target, or the line that says why it is refused.
struct GoToReading {
    std::optional<GoToTarget> target;
    QString refusal; // empty when there is a target
};

// The page numbers a book of `pageCount` pages takes, as the dialog says
// them: "от 1 до 15", or "1" for a book of one page.
QString pageRangeText(qint32 pageCount);

// Reads what was typed in the Go to dialog of a book of `pageCount` pages: a
// whole page number from 1 to the page count, or a percentage from 0 to 100
// ending in "%", with "," or "." as its decimal mark ("37%", "37,5%",
// "37.5 %"). Blanks around the number and before the "%" are left aside.
GoToReading readGoTo(QStringView typed, qint32 pageCount);

// The page that holds byte fileSize * percent / 100, counted from 0 and
// rounded down, or the book's last byte where that is past it: 0 % is page
// 1 and 100 % the page of the book's last words. (A book of a whole number
// of pages ends with an empty page, which the arrows reach; 100 % is the
// page before it.)
qint32 pageAtPercent(BookPercent percent, qint64 fileSize);

// The page a target means: a page number as it is, a percentage of a file
// of `fileSize` bytes held within 1 to `pageCount`, the pages of the book as
// it was opened.
qint32 pageOf(const GoToTarget& target, qint64 fileSize, qint32 pageCount);
