/*
 * Finds where the words of a text can take a hyphen. The language chosen for the text gives a
 * dictionary path, and a Hyphenator loads and owns that dictionary. HyphenPlaces splits the text
 * into runs of letters, asks the Hyphenator for the points of each new word and shifts them to
 * indexes in the text.
 */
#include "document/hyphenation.h"

#include "platform/codepages.h"

#include <QFile>

#include <hyphen.h>

#include <algorithm>

HyphenLanguage hyphenLanguageOf(QStringView text) {
    const bool ukrainian = std::any_of(text.begin(), text.end(), [](QChar c) {
        switch (c.unicode()) {
        case u'і':
        case u'І':
        case u'ї':
        case u'Ї':
        case u'є':
        case u'Є':
        case u'ґ':
        case u'Ґ':
            return true;
        default:
            return false;
        }
    });
    return ukrainian ? HyphenLanguage::Ukrainian : HyphenLanguage::Russian;
}

QString hyphenDictionaryPath(HyphenLanguage language) {
    return language == HyphenLanguage::Ukrainian
               ? QStringLiteral("/usr/share/hyphen/hyph_uk_UA.dic")
               : QStringLiteral("/usr/share/hyphen/hyph_ru_RU.dic");
}

Hyphenator::Hyphenator(const QString& path)
    : m_dictionary(hnj_hyphen_load(QFile::encodeName(path).constData())) {}

Hyphenator::~Hyphenator() {
    if (m_dictionary) hnj_hyphen_free(m_dictionary);
}

QList<qsizetype> Hyphenator::points(QStringView word) const {
    if (!m_dictionary || word.size() < 4) return {};
    const QString lower = word.toString().toLower();
    if (!std::all_of(lower.begin(), lower.end(), [](QChar c) { return c.isLetter(); })) return {};
    // The dictionary's own encoding: the Russian one is KOI8-R, the
    // Ukrainian one UTF-8. Either way libhyphen marks the places after
    // each letter, not each byte.
    QByteArray bytes;
    if (m_dictionary->utf8) {
        bytes = lower.toUtf8();
    } else {
        bytes = encodeCharacters(lower, CodePage::Koi8R);
        // One byte per character keeps the marks in step with the letters. The word is all letters
        // here, so a "?" is taken as a character that did not encode.
        if (bytes.size() != lower.size() || bytes.contains('?')) return {};
    }
    // libhyphen asks for five bytes beyond the word's length.
    QByteArray hyphens(bytes.size() + 5, '\0');
    char** rep = nullptr;
    int* pos = nullptr;
    int* cut = nullptr;
    const int failed = hnj_hyphen_hyphenate3(m_dictionary, bytes.constData(), int(bytes.size()),
                                             hyphens.data(), nullptr, &rep, &pos, &cut, 2, 2, 2, 2);
    // Replacements belong to other languages' non-standard breaks; freed,
    // and such a break left out.
    if (rep) {
        // The array has an entry for each byte of the word, and free() accepts the null ones.
        for (qsizetype at = 0; at < bytes.size(); ++at)
            free(rep[at]);
        free(rep);
    }
    free(pos);
    free(cut);
    if (failed) return {};
    QList<qsizetype> points;
    for (qsizetype before = 2; before + 2 <= lower.size(); ++before) {
        // hyphens[i] is about the place after letter i, counted from 0, and an odd value allows a
        // break. In a word of six letters `before` runs from 2 to 4 and reads hyphens[1] to
        // hyphens[3].
        if (hyphens[before - 1] & 1) points << before;
    }
    return points;
}

std::vector<qsizetype> HyphenPlaces::in(QStringView text) {
    std::vector<qsizetype> places;
    for (qsizetype at = 0; at < text.size();) {
        if (!text[at].isLetter()) {
            ++at;
            continue;
        }
        qsizetype end = at + 1;
        while (end < text.size() && text[end].isLetter())
            ++end;
        if (end - at >= MinLetters) {
            const QString word = text.sliced(at, end - at).toString();
            auto known = m_known.constFind(word);
            // An empty list is kept too, so a word without points is not looked up again. Keys
            // keep their case: "Слово" and "слово" are separate entries.
            if (known == m_known.constEnd())
                known = m_known.insert(word, m_hyphenator.points(word));
            // For a word starting at index 10, point 3 becomes 13.
            for (const qsizetype point : *known)
                places.push_back(at + point);
        }
        at = end;
    }
    return places;
}
