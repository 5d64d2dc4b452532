#pragma once

#include "platform/textcodec.h"

#include <QByteArrayView>
#include <QString>

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

// Where in a file's bytes a text may occur without regard to letter case,
// told from the bytes alone, as fast as they can be read: a filter that a
// whole-book find runs over the raw pages so that only the few pages it
// names are decoded and searched as text.
//
// The text is compared as a case-insensitive QString search compares it:
// character by character, two characters alike when their simple case
// foldings are. Each character of the text stands for every character
// alike, in every letter case. Those whose bytes are as long as the text's
// own character give each byte of the text a set of bytes that may stand
// there; a place in the file where every byte lies in its set may hold the
// text. The few alike characters with bytes of another length (in UTF-8 the
// Kelvin sign for "k", the long s for "s", the old Cyrillic letter forms of
// U+1C80..U+1C88 for "в", "д", "о", "с", "т", "ъ", "ѣ") are looked for on
// their own, and any page near one is named too. The filter may name a page
// without a hit, never skip one with a hit.
class CaseBlindBytes {
public:
    // The filter for `searched` in `encoding`, or none when the bytes cannot
    // tell (a lone surrogate in the text).
    static std::optional<CaseBlindBytes> of(const QString& searched, TextEncoding encoding);

    // The most bytes the text takes in the file, in any letter case: a hit
    // that starts before a stretch's end lies in that many bytes after it.
    qsizetype longestHit() const { return m_longestHit; }

    // Calls `found(at)` for the start `at` of each place in `bytes` before
    // `end` that may start a hit, in order; `found` answers where to go on
    // looking (a page's end, to pass over the rest of a page already named).
    // `bytes` holds longestHit() - 1 bytes after `end` where the file has
    // them.
    template <typename Found> void scan(QByteArrayView bytes, qsizetype end, Found found);

    // The places where one of the alike characters of another length
    // occurs in `bytes`: a hit may start up to longestHit() - 1 bytes before
    // each of them.
    std::vector<qsizetype> otherLengths(QByteArrayView bytes) const;

private:
    // The next place in [from, end) of `bytes` that may start a hit, or -1.
    qsizetype next(QByteArrayView bytes, qsizetype from, qsizetype end);
    // Chooses the two bytes of the text to look for first: those whose sets
    // are least frequent in `sample`.
    void chooseAnchors(QByteArrayView sample);
    bool matchesAt(const char* at) const;

    // For each byte of the text (up to a cap), the bytes that may stand there.
    std::vector<std::array<bool, 256>> m_sets;
    std::vector<std::vector<std::uint8_t>> m_values; // the same, as lists
    // The alike characters of another length, as their bytes.
    std::vector<QByteArray> m_others;
    qsizetype m_longestHit = 0;
    bool m_anchored = false;
    qsizetype m_first = 0;  // the byte of the text looked for first
    qsizetype m_second = 0; // and the one looked for beside it
};

template <typename Found>
void CaseBlindBytes::scan(QByteArrayView bytes, qsizetype end, Found found) {
    if (!m_anchored) chooseAnchors(bytes);
    qsizetype at = 0;
    while (at < end) {
        at = next(bytes, at, end);
        if (at < 0) return;
        at = found(at);
    }
}
