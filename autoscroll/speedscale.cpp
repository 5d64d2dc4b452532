/*
 * Works on slider positions, not milliseconds: an interval is turned into a position, moved or
 * measured there, and turned back. A caller first asks for the stepped interval, then shows one of
 * two texts depending on whether it got one, and holds that text for the computed number of ticks.
 * Nothing is kept between calls, so the timer's interval is the only state.
 */
#include "autoscroll/speedscale.h"

#include <algorithm>
#include <QCoreApplication>

using namespace SpeedScale;

namespace {

constexpr qint64 NoticeMilliseconds = 2000;

QString intervalText(quint32 interval) {
    return QCoreApplication::translate("Autoscroll", " (интервал %1 мс)").arg(interval);
}

} // namespace

std::optional<quint32> steppedInterval(quint32 interval, SpeedStep step) {
    // Signed 64-bit, so a huge interval gives a negative position instead of wrapping round.
    const qint64 position = scalePosition(interval);
    if (step == SpeedStep::Faster) {
        if (position >= Max) return std::nullopt;
        // Positions below Min, negative ones included, leave here, so the division below sees only
        // positive values. From 98 ms, position 152 goes to 155, which is 95 ms.
        if (position < Min) return scaleInterval(Min);
        // The next tick mark to the right; Max is one, so it is never passed.
        return scaleInterval(int((position / Tick + 1) * Tick));
    }
    if (position <= Min) return std::nullopt;
    // Subtracting 1 first makes a position already on a mark move: 150 gives 145, while 152 gives
    // 150.
    if (position > Max) return scaleInterval(Max);
    // The next tick mark to the left; Min is one.
    return scaleInterval(int((position - 1) / Tick * Tick));
}

std::optional<int> scalePercent(quint32 interval) {
    const qint64 position = scalePosition(interval);
    if (position < Min || position > Max) return std::nullopt;
    // Rounded to the nearest whole percent: 150 of 50..200 is 66.7, "67%".
    const qint64 span = Max - Min;
    // Adding span before dividing by twice the span adds one half, so the truncating division
    // rounds; the range check keeps the numerator positive. 95 ms is position 155: 21150 / 300
    // gives 70.
    return int((200 * (position - Min) + span) / (2 * span));
}

QString speedChangedText(quint32 interval) {
    const std::optional<int> percent = scalePercent(interval);
    return (percent
                ? QCoreApplication::translate("Autoscroll", "скорость прокрутки %1%").arg(*percent)
                : QCoreApplication::translate("Autoscroll", "скорость прокрутки")) +
           intervalText(interval);
}

QString speedAtLimitText(quint32 interval, SpeedStep step) {
    const std::optional<int> percent = scalePercent(interval);
    QString text;
    // The step alone picks the wording; the interval is not checked against the limit, so call
    // this only when steppedInterval returned nothing for the same pair.
    if (step == SpeedStep::Faster)
        text = percent
                   ? QCoreApplication::translate("Autoscroll",
                                                 "скорость прокрутки уже наибольшая: %1%")
                         .arg(*percent)
                   : QCoreApplication::translate("Autoscroll", "скорость прокрутки уже наибольшая");
    else
        text = percent
                   ? QCoreApplication::translate("Autoscroll",
                                                 "скорость прокрутки уже наименьшая: %1%")
                         .arg(*percent)
                   : QCoreApplication::translate("Autoscroll", "скорость прокрутки уже наименьшая");
    return text + intervalText(interval);
}

qint32 speedNoticeTicks(quint32 interval) {
    // Guards the division below against a zero interval.
    if (interval == 0) return 1;
    // 95 ms gives 21 ticks; an interval above 2000 ms divides to 0 and is raised to 1.
    return qint32(std::max<qint64>(1, NoticeMilliseconds / interval));
}
