#pragma once

#include "bench/percentile.h"

#include <QAbstractTextDocumentLayout>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QString>
#include <QTextDocument>
#include <QTextEdit>

#include <cstdio>
#include <ctime>
#include <vector>

// The clocks and the table rows the benchmarks of commands share, and the
// made-up Russian text they run on.

// Microseconds of CPU time the calling thread has used.
inline double threadMicros() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e6 + double(now.tv_nsec) / 1e3;
}

inline double wallMicros() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return double(now.tv_sec) * 1e6 + double(now.tv_nsec) / 1e3;
}

// Lets Qt finish what it does in slices from the event loop, the layout of
// a new text above all, so that it is not counted in what is timed next.
inline void settle() {
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < 300)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

// Handles the events a command left pending and finishes the layout of the
// view's text, which Qt otherwise does in slices from the event loop; with
// `paint`, also paints the view.
inline void finishPending(QTextEdit* view, bool paint) {
    QCoreApplication::processEvents();
    view->document()->documentLayout()->documentSize(); // finishes the layout
    if (paint) view->viewport()->repaint();
    QCoreApplication::processEvents();
}

// A command's times: the call alone, and with what it left for the event
// loop ("settled"), on the wall clock and as CPU time of the GUI thread.
struct CommandSamples {
    std::vector<double> callWall, callCpu, settledWall, settledCpu;
};

// Runs `command`, then `finish` (what the command left pending), and adds
// one sample of each time.
template <class Command, class Finish>
void timeCommand(CommandSamples& samples, Command&& command, Finish&& finish) {
    const double wall = wallMicros();
    const double cpu = threadMicros();
    command();
    const double calledWall = wallMicros();
    const double calledCpu = threadMicros();
    finish();
    samples.callWall.push_back(calledWall - wall);
    samples.callCpu.push_back(calledCpu - cpu);
    samples.settledWall.push_back(wallMicros() - wall);
    samples.settledCpu.push_back(threadMicros() - cpu);
}

// The two heading lines over the columns printTimes fills, each after the
// row's own headings.
inline void printTimesHeadings(const QString& ownFirst, const QString& ownSecond) {
    std::printf("%s | %7s %7s %7s | %7s %7s %7s | %7s %7s\n", qPrintable(ownFirst), "call",
                "p95", "max", "settled", "p95", "max", "cpu", "cpu set");
    std::printf("%s | %7s %7s %7s | %7s %7s %7s | %7s %7s\n", qPrintable(ownSecond), "median", "",
                "", "median", "", "", "call", "settled");
}

// Ends a row whose own columns are printed: the median, p95 and maximum of
// the call and of the settled time on the wall clock, then the medians of
// both CPU times, in milliseconds.
inline void printTimes(const CommandSamples& s, int decimals) {
    const auto ms = [](const std::vector<double>& v, double share) {
        return percentile(v, share) / 1000;
    };
    std::printf(" | %7.*f %7.*f %7.*f | %7.*f %7.*f %7.*f | %7.*f %7.*f\n", decimals,
                ms(s.callWall, 0.5), decimals, ms(s.callWall, 0.95), decimals,
                ms(s.callWall, 1.0), decimals, ms(s.settledWall, 0.5), decimals,
                ms(s.settledWall, 0.95), decimals, ms(s.settledWall, 1.0), decimals,
                ms(s.callCpu, 0.5), decimals, ms(s.settledCpu, 0.5));
    std::fflush(stdout);
}

// Russian prose of `size` characters (a byte each in both code pages), in
// lines of 4 to 18 words ended by CR LF; with `longLines`, every seventh line
// has 40 words and wraps in the window.
inline QString russianProse(qsizetype size, bool longLines) {
    static const char16_t* const words[] = {u"когда", u"мы",  u"вышли",   u"из",
                                            u"дома,", u"над", u"рекой",   u"стоял",
                                            u"туман", u"и",   u"тишина.", u"Глава"};
    QString text;
    for (int line = 0; text.size() < size; ++line) {
        const int count = longLines && line % 7 == 6 ? 40 : 4 + (line * 7) % 15;
        for (int word = 0; word < count; ++word)
            text += QString::fromUtf16(words[(line + word * 5) % 12]) + QLatin1Char(' ');
        text += QLatin1String("\r\n");
    }
    text.truncate(size);
    return text;
}
