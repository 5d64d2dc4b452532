#pragma once

#include <QString>
#include <QtGlobal>

// What the remaining-time readout is computed from, as the auto-scroll tick
// sees it after re-arming its pause counters.
struct ReadoutInputs {
    quint32 interval = 0; // milliseconds per one-pixel tick
    qint32 ScrollMin = 0;
    qint32 ScrollMax = 0;
    qint32 ScrollPos = 0;
    qint32 LinesPerScreen = 0;
    qint32 LineHeight = 0;
    qint32 ScrollPixel = 0;
    qint32 EndPause = 0;
    qint32 StartPause = 0;
    qint32 CurrentPage = 1;
    qint32 PageCount = 1;
};

// Seconds to the end of the current page, never below 0. Raises
// "Integer overflow" or "Range check error" when a value does not fit.
qint32 remainingPageSeconds(const ReadoutInputs& in);
// Seconds to the end of the book: every page still to come counted as long as
// the current one, without pauses, plus `pageSeconds`. 64-bit, since a book
// may have up to 2^31 - 1 pages; never below 0; raises "Range check error"
// only where even that does not hold the figure (an interval of weeks per
// pixel).
qint64 remainingBookSeconds(const ReadoutInputs& in, qint32 pageSeconds);

// "11'47\"": minutes, apostrophe, two-digit seconds, double quotation mark.
// Seconds below 0 show as 0.
QString pageTimeText(qint32 seconds);
// "1:47": hours, colon, two-digit minutes; the seconds are dropped. The hours
// take as many digits as they need. Seconds below 0 show as 0.
QString bookTimeText(qint64 seconds);

// The text of status panel 2 while the readout is on, for example
// "[стр = 11'47\" книга ~ 1:47]   (352|0)  ".
QString remainingTimeReadout(const ReadoutInputs& in);
