// Hyphenation points of Russian and Ukrainian words by the installed
// pattern dictionaries, against breaks checked by hand; the language chosen
// by the letters of the text.
#include "document/hyphenation.h"

#include <QFileInfo>
#include <QTest>

#include <algorithm>

// Checks hyphenation against the pattern dictionaries found on the machine. A language is turned
// into a dictionary path, a Hyphenator is built on that path, and the points it returns are
// written back into the word as hyphens, so a failure shows readable text instead of a list of
// indexes. HyphenPlaces uses a Hyphenator to do the same for running text, with offsets counted
// from the start of the text. The tests share no state, and the two that look up single words in
// an installed dictionary skip themselves when it is absent.
Q_DECLARE_METATYPE(HyphenLanguage)

using namespace Qt::StringLiterals;

namespace {

// The word with a hyphen at each point: "мо-ло-ко".
QString marked(const QString& word, const QList<qsizetype>& points) {
    QString text = word;
    // Goes from the last point to the first, because an insertion shifts everything after it. With
    // points 2 and 4, молоко becomes моло-ко and then мо-ло-ко; from the front, the second hyphen
    // would land one letter early. The index is signed, so an empty list starts at -1 and the word
    // comes back unchanged.
    for (qsizetype at = points.size() - 1; at >= 0; --at)
        text.insert(points[at], u'-');
    return text;
}

} // namespace

class HyphenationTest : public QObject {
    Q_OBJECT

private slots:
    void wordsBreakWhereCheckedByHand_data();
    void wordsBreakWhereCheckedByHand();
    void languageFollowsTheLetters_data();
    void languageFollowsTheLetters();
    void aMissingDictionaryGivesNoPoints();
    void whatIsNoWordOfTheLanguageGivesNoPoints();
    void placesInATextAreThoseOfItsLongWords_data();
    void placesInATextAreThoseOfItsLongWords();
};

void HyphenationTest::wordsBreakWhereCheckedByHand_data() {
    QTest::addColumn<HyphenLanguage>("language");
    QTest::addColumn<QString>("hyphenated");
    const auto ru = [](const char* name, const char* hyphenated) {
        QTest::newRow(name) << HyphenLanguage::Russian << QString::fromUtf8(hyphenated);
    };
    const auto uk = [](const char* name, const char* hyphenated) {
        QTest::newRow(name) << HyphenLanguage::Ukrainian << QString::fromUtf8(hyphenated);
    };
    // What the dictionaries give is often less than every syllable; each
    // break here is one a Russian or Ukrainian typesetter may make.
    ru("ru: молоко", "мо-локо");
    ru("ru: перенос", "пе-ре-нос");
    ru("ru: выравнивание", "вырав-нива-ние");
    ru("ru: достопримечательность", "до-стоприме-чатель-ность");
    ru("ru: soft sign stays with its syllable", "маль-чик");
    ru("ru: hard sign stays with its syllable", "объяв-ле-ние");
    ru("ru: й stays with its syllable", "вой-на");
    ru("ru: библиотека", "биб-лио-тека");
    ru("ru: a capital keeps its case", "Де-ре-во");
    ru("ru: no break would leave one letter", "оса");
    ru("ru: a short word", "лес");
    // The same letters as in the first Russian row, with one break more: the dictionary decides,
    // not the spelling.
    uk("uk: молоко", "мо-ло-ко");
    uk("uk: людина", "лю-ди-на");
    uk("uk: університет", "уні-верси-тет");
    uk("uk: бібліотека", "бібліо-тека");
    uk("uk: українська", "украї-нська");
    uk("uk: книжка", "кни-жка");
    uk("uk: їжак keeps two letters on each side", "їжак");
    uk("uk: a word the patterns leave whole", "мова");
}

void HyphenationTest::wordsBreakWhereCheckedByHand() {
    QFETCH(HyphenLanguage, language);
    QFETCH(QString, hyphenated);
    const QString path = hyphenDictionaryPath(language);
    // QSKIP leaves the function, so the validity check below fails just for a dictionary that
    // exists but cannot be loaded.
    if (!QFileInfo::exists(path)) QSKIP("the pattern dictionary is not installed");
    const Hyphenator hyphenator(path);
    QVERIFY(hyphenator.isValid());
    // The row holds both question and answer: пе-ре-нос gives the word перенос and the expected
    // points 2 and 4. A row therefore cannot describe a word with a hyphen of its own.
    QString word = hyphenated;
    word.remove(u'-');
    QCOMPARE(marked(word, hyphenator.points(word)), hyphenated);
}

void HyphenationTest::languageFollowsTheLetters_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<HyphenLanguage>("language");
    QTest::newRow("Russian text") << QStringLiteral("Съешь же ещё этих мягких булок")
                                  << HyphenLanguage::Russian;
    // One і is enough: the other letters of this text occur in Russian as well.
    QTest::newRow("і") << QStringLiteral("Слава і честь") << HyphenLanguage::Ukrainian;
    QTest::newRow("Ї in capitals") << QStringLiteral("ЇЖАК") << HyphenLanguage::Ukrainian;
    QTest::newRow("є") << QStringLiteral("моє") << HyphenLanguage::Ukrainian;
    QTest::newRow("ґ") << QStringLiteral("ґанок") << HyphenLanguage::Ukrainian;
    // The i of iPhone is U+0069, the Ukrainian letter is U+0456; they look alike but must not be
    // taken for each other.
    QTest::newRow("Latin i is no Ukrainian letter")
        << QStringLiteral("iPhone и тест") << HyphenLanguage::Russian;
}

void HyphenationTest::languageFollowsTheLetters() {
    QFETCH(QString, text);
    QFETCH(HyphenLanguage, language);
    QCOMPARE(hyphenLanguageOf(text), language);
}

void HyphenationTest::aMissingDictionaryGivesNoPoints() {
    const Hyphenator hyphenator(QStringLiteral("/nonexistent/hyph_xx.dic"));
    // A failed load shows in isValid(), and points() may still be called afterwards.
    QVERIFY(!hyphenator.isValid());
    QVERIFY(hyphenator.points(QStringLiteral("молоко")).isEmpty());
}

void HyphenationTest::whatIsNoWordOfTheLanguageGivesNoPoints() {
    const QString path = hyphenDictionaryPath(HyphenLanguage::Russian);
    if (!QFileInfo::exists(path)) QSKIP("the pattern dictionary is not installed");
    const Hyphenator russian(path);
    // KOI8-R has no ї: the Russian patterns never see a Ukrainian word.
    QVERIFY(russian.points(QStringLiteral("українська")).isEmpty());
    // The plain word перенос has two breaks, so a hyphen or a digit in it voids the whole word
    // instead of being stepped over.
    QVERIFY(russian.points(QStringLiteral("пере-нос")).isEmpty());
    QVERIFY(russian.points(QStringLiteral("перенос2")).isEmpty());
    QVERIFY(russian.points(QString()).isEmpty());
}

QTEST_GUILESS_MAIN(HyphenationTest)
#include "tst_hyphenation.moc"

void HyphenationTest::placesInATextAreThoseOfItsLongWords_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("hyphenated");
    // The expected places are 9, 20 and 31: inside через, читатель and Молоко. The comma, the full
    // stop and the line break count as characters of the text, so they shift the later offsets.
    QTest::newRow("words in a sentence, short ones left whole")
        << u"Мы шли через лес, читатель.\r\nМолоко"_s
        << u"Мы шли че-рез лес, чи-татель.\r\nМо-локо"_s;
    QTest::newRow("a word seen twice breaks alike")
        << u"молоко и молоко"_s << u"мо-локо и мо-локо"_s;
    // Places 2, 4, 9 and 12. The hyphen at index 6 belongs to the text; a place on either side of
    // it would show as a double hyphen.
    QTest::newRow("a word joined by a hyphen is two words")
        << u"северо-западный"_s << u"се-ве-ро-за-пад-ный"_s;
    QTest::newRow("no letters") << u"12345 ... 678910"_s << u"12345 ... 678910"_s;
}

// The places go between letters of words long enough, never elsewhere.
void HyphenationTest::placesInATextAreThoseOfItsLongWords() {
    QFETCH(QString, text);
    QFETCH(QString, hyphenated);
    const Hyphenator hyphenator(hyphenDictionaryPath(HyphenLanguage::Russian));
    QVERIFY(hyphenator.isValid());
    HyphenPlaces places(hyphenator);
    const std::vector<qsizetype> at = places.in(text);
    QString marked = text;
    // Inserting from the back keeps the earlier offsets valid, which holds only if the places come
    // in ascending order; the last check of this test states that order.
    for (auto place = at.rbegin(); place != at.rend(); ++place)
        marked.insert(*place, u'-');
    QCOMPARE(marked, hyphenated);
    QVERIFY(std::is_sorted(at.begin(), at.end()));
}
