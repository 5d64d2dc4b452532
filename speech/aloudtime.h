#pragma once

#include <QString>
#include <QtGlobal>

// The remaining-time readout while reading aloud: what is left, at the
// speaking rate.

// Characters a second the voice speaks at `rate` (-100..100, as the voice
// dialog stores it): espeak-ng through speech-dispatcher speaks 175 words a
// minute at 0, 80 at -100 and 450 at 100, changing evenly between, and a
// Russian word takes seven characters with its space and punctuation.
double charactersPerSecond(qint32 rate);

// "чтение вслух [стр = 1'05\" книга ~ 0:12]": the characters left on the
// page from the sentence read on, and in the book every page still to come
// counted as long as this one (as auto-scroll's readout does).
QString aloudReadout(qint64 pageCharactersLeft, qint64 pageCharacters, qint32 pagesToCome,
                     qint32 rate);
