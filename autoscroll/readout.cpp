#include "autoscroll/readout.h"

#include "platform/checkedint.h"

#include <algorithm>
#include <QCoreApplication>

namespace {

// The page estimate counts a tick as interval/908 seconds, the book estimate
// as interval/1000: the two figures are meant to differ.
constexpr double PageDivisor = 908.0;
constexpr double BookDivisor = 1000.0;

QString twoDigits(qint64 value) {
    return value < 10 ? QLatin1Char('0') + QString::number(value) : QString::number(value);
}

} // namespace

qint32 remainingPageSeconds(const ReadoutInputs& in) {
    const double perTick = double(in.interval) / PageDivisor;
    const qint32 scrollRange = checkedSub(in.ScrollMax, in.ScrollMin);
    const qint32 lastVisibleLine =
        checkedSub(checkedAdd(in.ScrollPos, in.LinesPerScreen), qint32(1));
    const qint32 linesToScroll = checkedSub(scrollRange, lastVisibleLine);
    const qint32 pauseTicks = checkedAdd(in.EndPause, in.StartPause);

    // Evaluated left to right in floating point, the products included: only
    // the sums and differences in brackets are integer arithmetic.
    const double estimate =
        perTick * pauseTicks + perTick * in.LineHeight * linesToScroll - perTick * in.ScrollPixel;
    const qint32 seconds = roundedToInt<qint32>(estimate);
    return seconds < 0 ? 0 : seconds;
}

qint64 remainingBookSeconds(const ReadoutInputs& in, qint32 pageSeconds) {
    const qint32 scrollRange = checkedSub(in.ScrollMax, in.ScrollMin);
    const qint32 pagesToCome = checkedSub(in.PageCount, in.CurrentPage);
    const double estimate =
        double(in.interval) / BookDivisor * in.LineHeight * scrollRange * pagesToCome + pageSeconds;
    // Below zero where the page number lies past the count (a bookmark's
    // page in a book that has since become shorter).
    return std::max<qint64>(roundedToInt<qint64>(estimate), 0);
}

QString pageTimeText(qint32 seconds) {
    seconds = std::max(seconds, 0);
    return QString::number(seconds / 60) + QLatin1Char('\'') + twoDigits(seconds % 60) +
           QLatin1Char('"');
}

QString bookTimeText(qint64 seconds) {
    seconds = std::max<qint64>(seconds, 0);
    const qint64 hours = seconds / 60 / 60;
    const qint64 minutes = checkedSub(seconds, checkedMul(hours, qint64(3600))) / 60;
    return QString::number(hours) + QLatin1Char(':') + twoDigits(minutes);
}

QString remainingTimeReadout(const ReadoutInputs& in) {
    const qint32 pageSeconds = remainingPageSeconds(in);
    const qint64 bookSeconds = remainingBookSeconds(in, pageSeconds);
    return QCoreApplication::translate("Autoscroll", "[стр = %1 книга ~ %2]")
               .arg(pageTimeText(pageSeconds), bookTimeText(bookSeconds)) +
           QStringLiteral("   (") + QString::number(in.EndPause) + QLatin1Char('|') +
           QString::number(in.StartPause) + QStringLiteral(")  ");
}
