/*
 * Guesses a text's language from its letters, and orders, filters and groups voices by language,
 * in functions that share no state. Tags are compared through primaryLanguage(), so "en-gb" and
 * "en_GB" both count as "en". voiceLanguages() keeps the order of its input, so it has to be given
 * the result of orderedVoices() for the languages to come in the dialog's order.
 */
#include "speech/voicelist.h"

#include <algorithm>

QString textLanguage(QStringView text) {
    qsizetype cyrillic = 0, ukrainian = 0, belarusian = 0;
    for (const QChar c : text) {
        const char16_t u = c.toLower().unicode();
        if (u >= 0x0400 && u <= 0x04FF) ++cyrillic;
        if (u == u'і' || u == u'ї' || u == u'є' || u == u'ґ') ++ukrainian;
        if (u == u'ў') ++belarusian;
    }
    if (cyrillic < 20) return {};
    // Ukrainian and Belarusian texts have those letters in every few words;
    // a Russian text has them only in a quoted name.
    const qsizetype enough = std::max<qsizetype>(3, cyrillic / 200);
    // On a tie Ukrainian wins.
    if (ukrainian >= enough && ukrainian >= belarusian) return QStringLiteral("uk");
    if (belarusian >= enough) return QStringLiteral("be");
    return QStringLiteral("ru");
}

QString primaryLanguage(const QString& tag) {
    qsizetype end = 0;
    while (end < tag.size() && tag[end] != u'-' && tag[end] != u'_')
        ++end;
    return tag.left(end).toLower();
}

QList<ListedVoice> orderedVoices(QList<ListedVoice> voices, const QString& first,
                                 const QString& users) {
    const QString russian = QStringLiteral("ru");
    const auto rank = [&](const QString& language) {
        if (!first.isEmpty() && language == first) return 0;
        if (language == russian) return 1;
        if (!users.isEmpty() && language == users) return 2;
        return 3;
    };
    // Ranks 0 to 2 hold one language each, so their voices compare equal and the stable sort keeps
    // the service's order; only rank 3 is sorted by code. With "uk" first and "en" the user's: uk,
    // ru, en, then be, de.
    std::stable_sort(voices.begin(), voices.end(), [&](const ListedVoice& a, const ListedVoice& b) {
        const QString la = primaryLanguage(a.language);
        const QString lb = primaryLanguage(b.language);
        const int ra = rank(la), rb = rank(lb);
        if (ra != rb) return ra < rb;
        return ra == 3 && la < lb;
    });
    return voices;
}

QStringList voiceLanguages(const QList<ListedVoice>& voices) {
    QStringList languages;
    for (const ListedVoice& voice : voices) {
        const QString language = primaryLanguage(voice.language);
        // In ordered input a language's voices are adjacent, so this cheap test spares most
        // searches; contains() keeps the result unique for input in any order.
        if (languages.isEmpty() || languages.back() != language) {
            if (!languages.contains(language)) languages << language;
        }
    }
    return languages;
}

bool voiceShown(const ListedVoice& voice, const QString& language, const QString& search) {
    if (!language.isEmpty() && primaryLanguage(voice.language) != language) return false;
    const QString part = search.trimmed();
    return part.isEmpty() || voice.name.contains(part, Qt::CaseInsensitive) ||
           voice.language.contains(part, Qt::CaseInsensitive);
}
