/*
 * Reads a typed page number or percentage and later turns it into a page of the book. A trailing
 * "%" chooses between the two readings, and each ends in a target or in a refusal with its
 * message. Percentages are kept as whole billionths of a percent, so no floating-point rounding
 * comes in. The file size matters only when pageOf() resolves a percentage.
 */
#include "document/goto.h"

#include "state/readerstate.h"

#include <algorithm>
#include <QCoreApplication>

namespace {

constexpr int KeptFractionDigits = 9; // billionths of a percent

bool isAsciiDigit(QChar c) {
    // ASCII only, since readPercent() subtracts u'0' from the code unit; QChar::isDigit() would
    // also let in digits of other scripts.
    return c >= u'0' && c <= u'9';
}

bool allDigits(QStringView text) {
    return std::all_of(text.begin(), text.end(), isAsciiDigit);
}

QString notUnderstood(qint32 pageCount) {
    return QCoreApplication::translate(
               "Document", "Введите номер страницы %1 или процент, например 37% или 37,5%")
        .arg(pageRangeText(pageCount));
}

QString noSuchPage(qint32 pageCount) {
    if (pageCount == 1)
        return QCoreApplication::translate("Document", "Такой страницы нет: в книге одна страница");
    return QCoreApplication::translate("Document", "Такой страницы нет: номер страницы от 1 до %1")
        .arg(pageCount);
}

QString percentOver100() {
    return QCoreApplication::translate("Document", "Процент не может быть больше 100");
}

GoToReading refused(QString why) {
    return {std::nullopt, std::move(why)};
}

// "37", "37,5", "37.", ",5": digits with at most one decimal mark, at least
// one digit in all.
GoToReading readPercent(QStringView number, qint32 pageCount) {
    // indexOf() gives -1 for a mark not found, so max() takes the one present. With both, as in
    // "1,2.3", the earlier stays in the whole part, where allDigits() refuses it.
    const qsizetype mark = std::max(number.indexOf(u','), number.indexOf(u'.'));
    const QStringView whole = mark < 0 ? number : number.first(mark);
    const QStringView fraction = mark < 0 ? QStringView() : number.sliced(mark + 1);
    // allDigits() holds for an empty part, which lets ",5" and "37." through, so a lone "," needs
    // the size check.
    if (whole.size() + fraction.size() == 0 || !allDigits(whole) || !allDigits(fraction))
        return refused(notUnderstood(pageCount));

    // Leading zeros say nothing; more than three digits are past 100 anyway.
    QStringView significant = whole;
    while (!significant.isEmpty() && significant.front() == u'0')
        significant = significant.sliced(1);
    if (significant.size() > 3) return refused(percentOver100());
    const qint64 percent = significant.isEmpty() ? 0 : significant.toLongLong();
    const bool fractionIsZero =
        std::all_of(fraction.begin(), fraction.end(), [](QChar c) { return c == u'0'; });
    // Looks at the fraction before digits are dropped: "100,0000000001" is refused too.
    if (percent > 100 || (percent == 100 && !fractionIsZero)) return refused(percentOver100());

    // "37,5" gives 37'000'000'000 plus 5 * 100'000'000, so 37'500'000'000.
    qint64 billionths = percent * 1'000'000'000;
    qint64 scale = 100'000'000;
    for (qsizetype i = 0; i < std::min<qsizetype>(fraction.size(), KeptFractionDigits); ++i) {
        billionths += (fraction[i].unicode() - u'0') * scale;
        scale /= 10;
    }
    return {BookPercent{billionths}, {}};
}

} // namespace

QString pageRangeText(qint32 pageCount) {
    return pageCount == 1 ? QStringLiteral("1")
                          : QCoreApplication::translate("Document", "от 1 до %1").arg(pageCount);
}

GoToReading readGoTo(QStringView typed, qint32 pageCount) {
    QStringView text = typed.trimmed();
    if (text.endsWith(u'%')) return readPercent(text.chopped(1).trimmed(), pageCount);
    if (text.isEmpty() || !allDigits(text)) return refused(notUnderstood(pageCount));

    QStringView significant = text;
    // Keeps one digit, so "000" ends as "0" and fails the range check.
    while (significant.size() > 1 && significant.front() == u'0')
        significant = significant.sliced(1);
    // Ten digits are past any 32-bit page count.
    if (significant.size() > 9) return refused(noSuchPage(pageCount));
    const qint64 page = significant.toLongLong();
    if (page < 1 || page > pageCount) return refused(noSuchPage(pageCount));
    return {PageNumber{qint32(page)}, {}};
}

qint32 pageAtPercent(BookPercent percent, qint64 fileSize) {
    // The product of an 8 GiB size and billionths needs about 70 bits.
    const __int128 offset = __int128(fileSize) * percent.billionths / BookPercent::Whole;
    // 100 % gives an offset of fileSize, one past the last byte: page 3 for a file of exactly two
    // pages, which the cap makes 2. An empty file gives page 1.
    const qint64 held = qint64(std::min<__int128>(offset, std::max<qint64>(fileSize - 1, 0)));
    return qint32(held / ReaderState::PageSize + 1);
}

qint32 pageOf(const GoToTarget& target, qint64 fileSize, qint32 pageCount) {
    if (const auto* number = std::get_if<PageNumber>(&target)) return number->page;
    // std::clamp() needs pageCount to be at least 1.
    return std::clamp(pageAtPercent(std::get<BookPercent>(target), fileSize), 1, pageCount);
}
