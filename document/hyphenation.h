#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringView>

#include <vector>

struct _HyphenDict;

// Where Russian and Ukrainian words may be broken with a hyphen, by the
// pattern dictionaries of libhyphen (Debian's hyphen-ru and hyphen-uk).

enum class HyphenLanguage { Russian, Ukrainian };

// Ukrainian where the text holds a letter Russian lacks (і ї є ґ, either
// case), else Russian.
HyphenLanguage hyphenLanguageOf(QStringView text);

// The installed dictionary of the language.
QString hyphenDictionaryPath(HyphenLanguage language);

class Hyphenator {
public:
    // Loads the dictionary at `path`; isValid() tells whether that worked.
    explicit Hyphenator(const QString& path);
    ~Hyphenator();
    Hyphenator(const Hyphenator&) = delete;
    Hyphenator& operator=(const Hyphenator&) = delete;

    bool isValid() const { return m_dictionary != nullptr; }

    // The places inside `word` where it may break: each the count of
    // characters before the hyphen, ascending, at least two letters on each
    // side. A word of letters of the dictionary's language, in any case;
    // nothing for anything else, and nothing from a dictionary not loaded.
    QList<qsizetype> points(QStringView word) const;

private:
    _HyphenDict* m_dictionary = nullptr;
};

// Where a text shows display hyphens: at the hyphenation points of each of
// its words (runs of letters) of at least MinLetters letters, as indexes
// into the text of the letter each hyphen goes before, ascending. A word's
// points are looked up once and kept.
class HyphenPlaces {
public:
    static constexpr int MinLetters = 5;

    explicit HyphenPlaces(const Hyphenator& hyphenator)
        : m_hyphenator(hyphenator) {}

    std::vector<qsizetype> in(QStringView text);

private:
    const Hyphenator& m_hyphenator;
    QHash<QString, QList<qsizetype>> m_known;
};
