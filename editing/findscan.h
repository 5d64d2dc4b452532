#pragma once

#include <QCoreApplication>

#include "platform/textcodec.h"
#include "state/readerstate.h"

#include <QString>
#include <QStringView>

#include <optional>

// The find command's scan over the text view's text: downward, with or
// without regard to case and for whole words or anywhere, one hit per line,
// always from the first line, skipping what the find memory in ReaderState
// says was found already. Letter case and word edges are Unicode's, so they
// hold for Cyrillic letters as for Latin ones.
//
// Lines end at CR LF, at a lone CR and at a lone LF, as the view shows them;
// each break counts with its own length, so the offset of a hit is the
// offset the view selects at.

// The message shown before a search upward, which then runs downward all the
// same.
inline QString UnsupportedFindMessage() {
    return QCoreApplication::translate("Find", "в данной версии не реализован такой поиск");
}

// The typed text as the scan compares it, in the document's encoding, its
// length unchanged. In Windows text and KOI8-R a character the encoding
// lacks cannot occur. In DOS text a character of code page 866 is itself
// (frame lines and shades included), and a Windows character code page 866
// lacks takes the look-alike the conversion of Windows text to code page
// 866 gives it ("€" becomes "E", "«" a '"'). In UTF-8 and UTF-16 every
// character is itself.
//
// A character that has no place in the encoding at all (an emoji, a CJK
// letter in a single-byte text) cannot occur in the text: the search finds
// nothing, rather than the '?' a text holds for such a character or any
// question mark of its own.
struct SearchText {
    QString text;
    bool canOccur = true;
};
SearchText searchText(const QString& typed, TextEncoding encoding);

struct FindHit {
    qint32 line = 0;      // 0-based line of the view's text
    qint32 column = 0;    // 1-based position of the first occurrence in that line
    qsizetype offset = 0; // 0-based offset of the occurrence in the text
};

// How a search compares: with regard to letter case or not, and whether a
// hit must be a whole word (no letter, digit or '_' right before or after
// it).
struct MatchRules {
    bool matchCase = true;
    bool wholeWord = false;
};

// The first line that holds `searched` and is not the line of the last hit
// or above it; the line of the last hit counts again only when its first
// occurrence lies at another column (the text changed under it). An empty
// `searched` is found nowhere.
std::optional<FindHit> scanForNext(QStringView text, QStringView searched, qint32 lastLine,
                                   qint32 lastColumn, MatchRules rules = {});

// A book page's text with what lies beside it in the file: the character
// before the page, unless that is a line break, and the first characters of
// the next page. A hit starts on the page, between `pageStart` and
// `pageEnd`, but may end on the next page, and whether it is a whole word
// is told by the characters on either side of it, also across an edge. The
// lines are the page's: the character before it belongs to its first line.
struct PageWindow {
    QString text;
    qsizetype pageStart = 0;
    qsizetype pageEnd = 0;
};

// The window of a text with nothing beside it: the notepad's, or a page on
// its own.
PageWindow windowOf(QString text);

// scanForNext() on the page of `window`: lines, columns and offsets are the
// page's.
std::optional<FindHit> scanPageForNext(const PageWindow& window, QStringView searched,
                                       qint32 lastLine, qint32 lastColumn, MatchRules rules);

// Searching up: the last line that holds `searched` and is not the line of
// the last hit or below it (that line again only at another column). With
// an empty memory (`lastColumn` 0) the last line of the page that holds it.
// As going down, a line's hit is the first occurrence in it.
std::optional<FindHit> scanPageForPrevious(const PageWindow& window, QStringView searched,
                                           qint32 lastLine, qint32 lastColumn, MatchRules rules);

// Status panel 2 during a search, for example
// "LastSearchPos[5] LastSearchLine[3] SS[abc] LSS[abc] FT[abc]": the find
// memory, the text searched now and the one searched last (as `encoding`
// holds them: a single-byte encoding's bytes as code page 1251 characters,
// as a Windows status bar draws them) and the text as typed.
QString findStatusLine(qint32 lastColumn, qint32 lastLine, QStringView searched,
                       QStringView lastSearched, const QString& typed, TextEncoding encoding);

// The message of a search that found nothing: Не удаётся найти "text".
QString notFoundMessage(const QString& typed);

// The one box a press of Find Next brings, if any: the note that searching
// up (`supported` false) is not implemented, the not-found message, or both
// in one box, the note first.
std::optional<QString> findBoxText(bool supported, bool found, const QString& typed);

// Empties the find memory: the next search starts at the top of the text.
// Closing the find dialog does it, and so does every new text in the view
// (a file opened, a page turned, New, a bookmark restored), whose lines have
// nothing to do with the last hit.
void forgetLastHit(ReaderState& state);

// One search step on the find memory of `state`: forgets the last hit when
// `searched` differs from the text searched last, builds the status line
// from the memory as it then stands, keeps `searched` as the text searched
// last and moves the memory to the hit, if there is one. A search without a
// hit leaves the memory where it was; a text that cannot occur has none.
struct FindStep {
    QString statusLine;
    std::optional<FindHit> hit;
};
FindStep findNext(ReaderState& state, QStringView text, const SearchText& searched,
                  const QString& typed, TextEncoding encoding, MatchRules rules = {});

// The same step on a book page, in either direction.
FindStep findOnPage(ReaderState& state, const PageWindow& page, const SearchText& searched,
                    const QString& typed, TextEncoding encoding, MatchRules rules, bool down);
