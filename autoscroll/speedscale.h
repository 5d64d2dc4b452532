#pragma once

#include <QString>
#include <QtGlobal>

#include <optional>

// The scale of the scroll-speed dialog's slider, which the speed keys step
// along too. A position p stands for the timer interval 250 - p ms, so the
// right end is the fastest speed.
namespace SpeedScale {
inline constexpr int Min = 50;  // 200 ms, the slowest; labelled "0%"
inline constexpr int Max = 200; // 50 ms, the fastest; labelled "100%"
inline constexpr int Tick = 5;  // a tick mark every 5 positions: one step of the keys
} // namespace SpeedScale

// The slider position of an interval, outside Min..Max for an interval that
// came from storage or a bookmark (20 ms gives 230, 300 ms gives -50).
constexpr qint64 scalePosition(quint32 interval) {
    return qint64(SpeedScale::Max) + SpeedScale::Min - interval;
}
constexpr quint32 scaleInterval(int position) {
    return quint32(SpeedScale::Max + SpeedScale::Min - position);
}

enum class SpeedStep { Faster, Slower };

// The interval one step faster or slower: the next tick mark of the scale in
// that direction. An interval off the scale comes onto its nearer end when
// that is the way asked for (20 ms slower gives 50 ms, 300 ms faster 200 ms).
// Nothing at the end of the scale, or beyond it in the direction asked for: a
// "faster" step never makes the speed slower, nor a "slower" step faster.
std::optional<quint32> steppedInterval(quint32 interval, SpeedStep step);

// Where an interval stands on the dialog's scale from "0%" to "100%",
// rounded; nothing for an interval off the scale.
std::optional<int> scalePercent(quint32 interval);

// Status panel 2 after a speed key: "скорость прокрутки 70% (интервал 95 мс)"
// for a new speed; at a limit, "скорость прокрутки уже наибольшая: 100%
// (интервал 50 мс)" or "... уже наименьшая ...", the percentage left out for
// an interval off the scale.
QString speedChangedText(quint32 interval);
QString speedAtLimitText(quint32 interval, SpeedStep step);

// How many ticks of a running timer keep that text in status panel 2 before
// the remaining-time readout takes the panel back: about two seconds' worth,
// at least one.
qint32 speedNoticeTicks(quint32 interval);
