// The remaining-time readout for any inputs. Its integer sums and differences
// raise "Integer overflow" exactly when a reference in 64 bits leaves the
// 32-bit range; a rounded estimate far outside the range of its figure (32
// bits for the page, 64 for the book) raises "Range check error" and one well
// inside it does not; nothing else is raised. Neither time is ever
// negative, the texts read back to the seconds they show (a negative count
// shows as 0), and the readout is its ten pieces in order.
#include "autoscroll/readout.h"
#include "fuzz/fuzzcheck.h"
#include "platform/errors.h"

#include <QString>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <optional>

namespace {

constexpr qint64 Min32 = std::numeric_limits<qint32>::min();
constexpr qint64 Max32 = std::numeric_limits<qint32>::max();
// The book figure is 64-bit: anything below 2^63 in magnitude fits.
constexpr long double Limit64 = 9223372036854775808.0L;

bool fits(qint64 value) {
    return value >= Min32 && value <= Max32;
}

// The reference sums the same terms in long double; the program's doubles may
// differ from it by the rounding of each term, which grows with the terms
// (they can nearly cancel), plus the final rounding to a whole number.
long double toleranceFor(long double terms) {
    return 1.0L + terms * 1e-14L;
}

// What a rounded estimate may do: fit for sure, not fit for sure, or lie so
// close to the edge that the rounding of the terms decides.
enum class Fit { Yes, No, Either };

Fit fitOf(long double estimate, long double tolerance, long double min, long double max) {
    if (std::isnan(estimate)) return Fit::No;
    if (estimate > min + tolerance && estimate < max - tolerance) return Fit::Yes;
    if (estimate < min - tolerance || estimate > max + tolerance) return Fit::No;
    return Fit::Either;
}

template <class F> auto outcome(F f) -> std::optional<decltype(f())> {
    try {
        return f();
    } catch (const OverflowError&) {
        return std::nullopt;
    } catch (const RangeError&) {
        return std::nullopt;
    }
}

// The error the call raised, or none.
enum class Raised { None, Overflow, Range };

template <class F> Raised raisedBy(F f) {
    try {
        f();
        return Raised::None;
    } catch (const OverflowError&) {
        return Raised::Overflow;
    } catch (const RangeError&) {
        return Raised::Range;
    }
}

// Overflow wins: the integer steps come before the rounding.
void checkRaised(Raised raised, bool overflows, Fit fit) {
    if (overflows) {
        FUZZ_CHECK(raised == Raised::Overflow);
    } else if (fit == Fit::Yes) {
        FUZZ_CHECK(raised == Raised::None);
    } else if (fit == Fit::No) {
        FUZZ_CHECK(raised == Raised::Range);
    } else {
        FUZZ_CHECK(raised != Raised::Overflow);
    }
}

// The page seconds, when nothing was raised.
std::optional<qint32> checkPageSeconds(const ReadoutInputs& in) {
    const qint64 scrollRange = qint64(in.ScrollMax) - in.ScrollMin;
    const qint64 lastVisibleSum = qint64(in.ScrollPos) + in.LinesPerScreen;
    const qint64 lastVisible = lastVisibleSum - 1;
    const qint64 linesToScroll = scrollRange - lastVisible;
    const qint64 pauseTicks = qint64(in.EndPause) + in.StartPause;
    const bool overflows = !fits(scrollRange) || !fits(lastVisibleSum) || !fits(lastVisible) ||
                           !fits(linesToScroll) || !fits(pauseTicks);
    const long double perTick = in.interval / 908.0L;
    const long double pauses = perTick * pauseTicks;
    const long double lines = perTick * in.LineHeight * linesToScroll;
    const long double pixels = perTick * in.ScrollPixel;
    const long double estimate = pauses + lines - pixels;
    const long double tolerance =
        toleranceFor(std::fabs(pauses) + std::fabs(lines) + std::fabs(pixels));
    const Fit fit = fitOf(estimate, tolerance, Min32, Max32);

    qint32 seconds = 0;
    const Raised raised = raisedBy([&] { seconds = remainingPageSeconds(in); });
    checkRaised(raised, overflows, fit);
    FUZZ_CHECK(seconds >= 0);
    if (!overflows && fit == Fit::Yes)
        FUZZ_CHECK(std::fabs(seconds - std::max(estimate, 0.0L)) <= tolerance);
    return raised == Raised::None ? std::optional(seconds) : std::nullopt;
}

// The book seconds, when nothing was raised.
std::optional<qint64> checkBookSeconds(const ReadoutInputs& in, qint32 pageSeconds) {
    const qint64 scrollRange = qint64(in.ScrollMax) - in.ScrollMin;
    const qint64 pagesToCome = qint64(in.PageCount) - in.CurrentPage;
    const bool overflows = !fits(scrollRange) || !fits(pagesToCome);
    const long double pages = in.interval / 1000.0L * in.LineHeight * scrollRange * pagesToCome;
    const long double estimate = pages + pageSeconds;
    const long double tolerance = toleranceFor(std::fabs(pages) + std::abs(qint64(pageSeconds)));
    const Fit fit = fitOf(estimate, tolerance, -Limit64, Limit64);

    qint64 seconds = 0;
    const Raised raised = raisedBy([&] { seconds = remainingBookSeconds(in, pageSeconds); });
    checkRaised(raised, overflows, fit);
    FUZZ_CHECK(seconds >= 0);
    if (!overflows && fit == Fit::Yes)
        FUZZ_CHECK(std::fabs(seconds - std::max(estimate, 0.0L)) <= tolerance);
    return raised == Raised::None ? std::optional(seconds) : std::nullopt;
}

// "M'SS\"", and for seconds below 0 that of 0.
void checkPageText(qint32 seconds) {
    const QString text = pageTimeText(seconds);
    if (seconds < 0) {
        FUZZ_CHECK(text == pageTimeText(0));
        return;
    }
    FUZZ_CHECK(text.endsWith(u'"'));
    const qsizetype apostrophe = text.indexOf(u'\'');
    FUZZ_CHECK(apostrophe > 0 && text.size() - apostrophe == 4);
    bool minutesOk = false, secondsOk = false;
    const qint64 minutes = text.left(apostrophe).toLongLong(&minutesOk);
    const qint64 rest = text.mid(apostrophe + 1, 2).toLongLong(&secondsOk);
    FUZZ_CHECK(minutesOk && secondsOk && rest < 60 && minutes * 60 + rest == seconds);
}

// "H:MM", the seconds dropped, and for seconds below 0 that of 0.
void checkBookText(qint64 seconds) {
    const QString text = bookTimeText(seconds);
    if (seconds < 0) {
        FUZZ_CHECK(text == bookTimeText(0));
        return;
    }
    const qsizetype colon = text.indexOf(u':');
    FUZZ_CHECK(colon > 0 && text.size() - colon == 3);
    bool hoursOk = false, minutesOk = false;
    const qint64 hours = text.left(colon).toLongLong(&hoursOk);
    const qint64 minutes = text.mid(colon + 1).toLongLong(&minutesOk);
    FUZZ_CHECK(hoursOk && minutesOk && minutes < 60);
    const qint64 shown = hours * 3600 + minutes * 60;
    FUZZ_CHECK(shown <= seconds && seconds < shown + 60);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzInput input(data, size);
    ReadoutInputs in;
    in.interval = input.take<quint32>();
    in.ScrollMin = input.take<qint32>();
    in.ScrollMax = input.take<qint32>();
    in.ScrollPos = input.take<qint32>();
    in.LinesPerScreen = input.take<qint32>();
    in.LineHeight = input.take<qint32>();
    in.ScrollPixel = input.take<qint32>();
    in.EndPause = input.take<qint32>();
    in.StartPause = input.take<qint32>();
    in.CurrentPage = input.take<qint32>();
    in.PageCount = input.take<qint32>();
    const auto anySeconds = input.take<qint32>();

    const std::optional<qint32> pageSeconds = checkPageSeconds(in);
    const std::optional<qint64> bookSeconds =
        pageSeconds ? checkBookSeconds(in, *pageSeconds) : std::nullopt;
    checkBookSeconds(in, anySeconds);

    for (qint32 seconds : {anySeconds, pageSeconds.value_or(0)}) {
        checkPageText(seconds);
        checkBookText(seconds);
    }
    if (bookSeconds) checkBookText(*bookSeconds);

    const std::optional<QString> readout = outcome([&] { return remainingTimeReadout(in); });
    FUZZ_CHECK(readout.has_value() == bookSeconds.has_value());
    if (readout) {
        FUZZ_CHECK(*readout == QStringLiteral("[стр = ") + pageTimeText(*pageSeconds) +
                                   QStringLiteral(" книга ~ ") + bookTimeText(*bookSeconds) +
                                   QStringLiteral("]   (") + QString::number(in.EndPause) + u'|' +
                                   QString::number(in.StartPause) + QStringLiteral(")  "));
    }
    return 0;
}
