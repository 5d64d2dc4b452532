// The voice dialog's order and filters: the text's language told by its
// letters, its voices first, then the Russian ones, then the locale's.
#include "speech/voicelist.h"

#include <QTest>

namespace {

// Builds one entry for Listed. The third field is the same for each voice, so only the name and
// the tag can make a difference to the order or the filter.
ListedVoice voice(const char* name, const char* language) {
    return {QString::fromUtf8(name), QString::fromUtf8(language), QStringLiteral("espeak-ng")};
}

// Reduces the voices to their names, in the order given. The names in Listed are all different, so
// a list of names is enough to tell which voices came back and where.
QStringList names(const QList<ListedVoice>& voices) {
    QStringList all;
    for (const ListedVoice& v : voices)
        all << v.name;
    return all;
}

// As espeak-ng lists them: by language, the plain voice before its variants.
const QList<ListedVoice> Listed = {
    voice("Afrikaans", "af"),
    voice("English (America)", "en-us"),
    voice("English (Great Britain)+Alex", "en-gb"),
    voice("English_(Received_Pronunciation)", "en-gb-x-rp"),
    voice("German", "de"),
    voice("Russian", "ru"),
    voice("Russian+Alex", "ru"),
    voice("Ukrainian", "uk"),
    voice("Ukrainian+Alex", "uk"),
};

} // namespace

// Each slot with a _data partner runs once per row of that table. The slots share only the
// constant Listed, so they may run in any order or alone.
class VoiceListTest : public QObject {
    Q_OBJECT

private slots:
    void textLanguageByItsLetters_data();
    void textLanguageByItsLetters();
    void primaryLanguageOfATag_data();
    void primaryLanguageOfATag();
    void order_data();
    void order();
    void languagesInTheirOrder();
    void filter_data();
    void filter();
};

void VoiceListTest::textLanguageByItsLetters_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("language");
    QTest::newRow("Russian")
        << QStringLiteral("Мороз и солнце; день чудесный! Ещё ты дремлешь, друг прелестный.")
        << QStringLiteral("ru");
    // This text has the letter і and none of ы, ё or ў.
    QTest::newRow("Ukrainian")
        << QStringLiteral(
               "Реве та стогне Дніпр широкий, сердитий вітер завива, додолу верби гне високі.")
        << QStringLiteral("uk");
    // The letter ў marks this text; its ё and ы occur in Russian too, so those two must not be
    // enough to make it Russian.
    QTest::newRow("Belarusian")
        << QStringLiteral("Ад прадзедаў спакон вякоў мне засталася спадчына; яна ўсё ўзяла ў сябе.")
        << QStringLiteral("be");
    // The ї of one quoted name stands against a long text with ы and ё: a single foreign letter
    // must not decide the language.
    QTest::newRow("a Russian text quoting one Ukrainian name")
        << QStringLiteral(
               "Он приехал в Київ рано утром, когда город ещё спал, и долго ходил по улицам, "
               "разглядывая дома, мосты и церкви, пока не устал и не сел на скамейку.")
        << QStringLiteral("ru");
    // An empty answer means the language is not known; order_data passes the same empty value as
    // "first" for such a text.
    QTest::newRow("Latin letters tell nothing")
        << QStringLiteral("It was the best of times, it was the worst of times.") << QString();
    QTest::newRow("empty") << QString() << QString();
}

void VoiceListTest::textLanguageByItsLetters() {
    QFETCH(QString, text);
    QFETCH(QString, language);
    QCOMPARE(textLanguage(text), language);
}

void VoiceListTest::primaryLanguageOfATag_data() {
    QTest::addColumn<QString>("tag");
    QTest::addColumn<QString>("language");
    QTest::newRow("a language") << QStringLiteral("ru") << QStringLiteral("ru");
    QTest::newRow("with a region") << QStringLiteral("en-GB") << QStringLiteral("en");
    // Only the part before the first separator counts, however many parts follow it.
    QTest::newRow("with a variant") << QStringLiteral("en-gb-x-rp") << QStringLiteral("en");
    // A locale's name separates its parts with an underscore, so both "-" and "_" must end the
    // language.
    QTest::newRow("a locale's name") << QStringLiteral("ru_RU") << QStringLiteral("ru");
    QTest::newRow("none") << QString() << QString();
}

void VoiceListTest::primaryLanguageOfATag() {
    QFETCH(QString, tag);
    QFETCH(QString, language);
    QCOMPARE(primaryLanguage(tag), language);
}

// The expected lists cover all nine voices, so a voice lost or listed twice fails a row as surely
// as a wrong order.
void VoiceListTest::order_data() {
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("users");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("a Russian text, a German desktop")
        << QStringLiteral("ru") << QStringLiteral("de")
        << QStringList{"Russian",
                       "Russian+Alex",
                       "German",
                       "Afrikaans",
                       "English (America)",
                       "English (Great Britain)+Alex",
                       "English_(Received_Pronunciation)",
                       "Ukrainian",
                       "Ukrainian+Alex"};
    // The languages left over go by their tag: de comes before en here although Listed has English
    // first. Within en the voices keep Listed's order, en-us ahead of en-gb. The desktop's ru
    // matches the Russian group and adds nothing.
    QTest::newRow("a Ukrainian text: its voices before the Russian ones")
        << QStringLiteral("uk") << QStringLiteral("ru")
        << QStringList{"Ukrainian",
                       "Ukrainian+Alex",
                       "Russian",
                       "Russian+Alex",
                       "Afrikaans",
                       "German",
                       "English (America)",
                       "English (Great Britain)+Alex",
                       "English_(Received_Pronunciation)"};
    QTest::newRow("a text that does not tell, an English desktop")
        << QString() << QStringLiteral("en")
        << QStringList{"Russian",
                       "Russian+Alex",
                       "English (America)",
                       "English (Great Britain)+Alex",
                       "English_(Received_Pronunciation)",
                       "Afrikaans",
                       "German",
                       "Ukrainian",
                       "Ukrainian+Alex"};
}

void VoiceListTest::order() {
    QFETCH(QString, first);
    QFETCH(QString, users);
    QFETCH(QStringList, expected);
    QCOMPARE(names(orderedVoices(Listed, first, users)), expected);
}

void VoiceListTest::languagesInTheirOrder() {
    // Nine voices give five languages, each at the place of its first voice. The parentheses keep
    // the commas in the braces from splitting the macro's arguments.
    QCOMPARE(voiceLanguages(orderedVoices(Listed, QStringLiteral("uk"), QStringLiteral("de"))),
             (QStringList{"uk", "ru", "de", "af", "en"}));
}

void VoiceListTest::filter_data() {
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("search");
    QTest::addColumn<QStringList>("expected");
    // An empty language and an empty search each let every voice through.
    QTest::newRow("every voice") << QString() << QString() << names(Listed);
    QTest::newRow("one language, its regions and variants")
        << QStringLiteral("en") << QString()
        << QStringList{"English (America)", "English (Great Britain)+Alex",
                       "English_(Received_Pronunciation)"};
    // The spaces around the search are ignored as well as its case.
    QTest::newRow("a part of the name in any case, every language")
        << QString() << QStringLiteral("  aLEx ")
        << QStringList{"English (Great Britain)+Alex", "Russian+Alex", "Ukrainian+Alex"};
    // Both conditions must hold: of the three voices with Alex in the name, only the one tagged ru
    // is left.
    QTest::newRow("both") << QStringLiteral("ru") << QStringLiteral("alex")
                          << QStringList{"Russian+Alex"};
    // No name contains "x-rp"; the match comes from the tag en-gb-x-rp.
    QTest::newRow("the language tag searched too")
        << QString() << QStringLiteral("x-rp") << QStringList{"English_(Received_Pronunciation)"};
    QTest::newRow("nothing found")
        << QStringLiteral("de") << QStringLiteral("alex") << QStringList{};
}

void VoiceListTest::filter() {
    QFETCH(QString, language);
    QFETCH(QString, search);
    QFETCH(QStringList, expected);
    QStringList shown;
    for (const ListedVoice& v : Listed) {
        // Voices are judged one at a time, so those shown keep Listed's order, and the expected
        // lists follow it.
        if (voiceShown(v, language, search)) shown << v.name;
    }
    QCOMPARE(shown, expected);
}

// No application object is created, so a test added here must not need an event loop or widgets.
QTEST_APPLESS_MAIN(VoiceListTest)
#include "tst_voicelist.moc"
