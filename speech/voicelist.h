#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

// A voice as the speech service lists it.
struct ListedVoice {
    QString name;     // "Russian+Alex"
    QString language; // the service's language tag: "ru", "en-gb-x-rp"
    QString module;   // the synthesizer that speaks it: "espeak-ng"
    bool operator==(const ListedVoice&) const = default;
};

// The language a text is written in, from its letters: "uk" where the
// Ukrainian letters і ї є ґ come, "be" for ў, "ru" for other Cyrillic text,
// and empty where there is too little Cyrillic to tell (a Latin text may be
// in any language).
QString textLanguage(QStringView text);

// The language of a tag without its region or variant: "en" for "en-gb-x-rp"
// and for "en_GB" (the form a locale's name has), in small letters.
QString primaryLanguage(const QString& tag);

// The voices in the order the voice dialog shows them: those of `first`
// (the text's language), then the Russian ones, then those of `users` (the
// locale's language), then the others by their language; within a language
// in the service's order, which puts the plain voice before its variants.
QList<ListedVoice> orderedVoices(QList<ListedVoice> voices, const QString& first,
                                 const QString& users);

// The primary languages of `voices`, each once, in the order they come.
QStringList voiceLanguages(const QList<ListedVoice>& voices);

// Whether the dialog shows `voice` with its filters: `language` a primary
// language (empty: every language), `search` a part of the voice's name or
// language tag in any case (empty: every voice).
bool voiceShown(const ListedVoice& voice, const QString& language, const QString& search);
