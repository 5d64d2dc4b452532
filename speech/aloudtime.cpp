/*
 * Turns the characters left into reading-aloud times for the page and the book, through a speed
 * derived from the voice's rate.
 */
#include "speech/aloudtime.h"

#include "autoscroll/readout.h"

#include <algorithm>
#include <cmath>
#include <QCoreApplication>

double charactersPerSecond(qint32 rate) {
    // The clamp keeps the speed between about 9.3 and 52.5 characters a second, so aloudReadout()
    // never divides by zero.
    rate = std::clamp(rate, -100, 100);
    const double wordsPerMinute =
        rate < 0 ? 175 + rate * (175 - 80) / 100.0 : 175 + rate * (450 - 175) / 100.0;
    return wordsPerMinute * 7 / 60;
}

QString aloudReadout(qint64 pageCharactersLeft, qint64 pageCharacters, qint32 pagesToCome,
                     qint32 rate) {
    const double speed = charactersPerSecond(rate);
    const double pageSeconds = double(std::max<qint64>(pageCharactersLeft, 0)) / speed;
    // Pages to come below zero add nothing.
    const double bookSeconds = pageSeconds + double(std::max<qint64>(pageCharacters, 0)) *
                                                 std::max(pagesToCome, 0) / speed;
    return QCoreApplication::translate("Speech", "чтение вслух [стр = %1 книга ~ %2]")
        .arg(pageTimeText(qint32(std::min(std::lround(pageSeconds), long(INT32_MAX)))),
             bookTimeText(qint64(std::llround(bookSeconds))));
}
