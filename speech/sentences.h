#pragma once

#include <QString>
#include <QStringView>

#include <optional>

// Reading aloud speaks a text one sentence at a time, each sentence one
// utterance of the speech service, so that the sentence spoken can be shown
// and the reading can stop or pause between two of them.
//
// A sentence ends after . ! ? … (or a run of them, "?!", "..."), with the
// closing quotes and brackets after it, when what follows starts a new one:
// the end of the text, or after white space a capital letter, a digit, an
// opening quote or a dialogue dash before a capital. So "т. е. так",
// "А. С. Пушкин", "3.14", "— Иди! — сказал он" and "Он думал... что" go on.
// Abbreviations that are followed by a name or a number ("г. Москва",
// "см. рис. 3", "т. е. Пётр") never end one. A line break ends one where it
// ends a paragraph: before a blank line, an indented line or a line that
// starts with a dialogue dash.
struct Sentence {
    qsizetype start = 0; // the first character that is not white space
    qsizetype end = 0;   // past its last character (no white space after)
    bool operator==(const Sentence&) const = default;
};

// A sentence longer than this many characters (a page without a stop) is cut
// at the last line break, comma or space before the limit, so that no one
// utterance runs for minutes.
inline constexpr qsizetype MaxSentenceLength = 600;

// The sentence that starts at `from` or after it, past the white space there;
// none when only white space is left.
std::optional<Sentence> nextSentence(QStringView text, qsizetype from);

// What the service is handed for a sentence: its text with each run of white
// space (line breaks of a hard-wrapped paragraph too) made one space, and a
// word broken across lines with a hyphen joined again.
QString spokenText(QStringView text, Sentence sentence);

// A page of a book read aloud, as `window` holds it: the page from
// `pageStart` to `pageEnd`, with the next page's first characters after it.
// The sentence to read from `from` (an offset in the window): one that starts
// on the page, spoken whole even where the page's edge cuts it. None when no
// sentence starts on the page at or after `from`.
struct PageSentence {
    Sentence sentence;          // in the window
    qsizetype shownEnd = 0;     // its end, or the page's end where that cuts it
    qsizetype nextPageFrom = 0; // where reading goes on on the next page (its offset there)
};
std::optional<PageSentence> nextPageSentence(QStringView window, qsizetype pageStart,
                                             qsizetype pageEnd, qsizetype from);

// Where reading aloud stands in the document shown.
struct AloudPlace {
    enum class Phase { Stopped, Reading, Paused };
    Phase phase = Phase::Stopped;
    qsizetype from = 0;         // the view's offset the next sentence is looked for from
    qsizetype spokenFrom = 0;   // where the sentence spoken starts in the view
    qsizetype nextPageFrom = 0; // where the next page's reading starts
    qint32 page = 0;            // the page read
    quint64 generation = 0;     // the document read (OpenDocument::generation())
    QString sentence;           // the sentence last handed to the service
    qint32 rate = 0;            // the voice's rate, for the remaining-time readout
};
