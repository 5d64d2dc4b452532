// Cutting a text into the sentences reading aloud speaks one by one.
#include "speech/sentences.h"

#include <QTest>

// Checks how running text is split into sentences, first in a whole text and then in a page seen
// through a window that reaches into its neighbours. The whole-text cases walk from one sentence
// to the next by feeding each end back as the following search position, and compare the pieces
// with a table. Others check the text given to speech, where line breaks are joined, and the
// length limit. The page cases use offsets into the window and carry one offset over to the next
// page.
class SentencesTest : public QObject {
    Q_OBJECT

private slots:
    // Qt Test pairs the slots by name: cutting() runs once for each row that cutting_data() adds,
    // so renaming one without the other separates them.
    void cutting_data();
    void cutting();
    void spokenTextJoinsLines_data();
    void spokenTextJoinsLines();
    void overlongSentenceIsCut();
    void sentenceCutByThePageEdgeIsSpokenWholeOnce();
    void nothingStartsOnThePageAfterItsLastSentence();
};

namespace {

// Returns the exact slices of the text, so inner line breaks stay in them while white space
// between sentences shows up in none. Text with nothing to speak gives an empty list.
QStringList sentencesOf(const QString& text) {
    QStringList found;
    qsizetype from = 0;
    while (const auto sentence = nextSentence(text, from)) {
        found << text.sliced(sentence->start, sentence->end - sentence->start);
        // Without this break a position that stands still would append the same piece forever. The
        // piece is already in the list, so the caller's comparison still sees it.
        if (sentence->end <= from) break; // no progress would be a fault of its own
        from = sentence->end;
    }
    return found;
}

} // namespace

void SentencesTest::cutting_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("sentences");

    QTest::newRow("plain stops") << "Он пришёл. Она ушла! Кто там?"
                                 << QStringList{"Он пришёл.", "Она ушла!", "Кто там?"};
    QTest::newRow("run of stops") << "Неужели?! Да... Нет…  Так."
                                  << QStringList{"Неужели?!", "Да...", "Нет…", "Так."};
    QTest::newRow("т. е. goes on") << "Он ушёл, т. е. сбежал. Потом вернулся."
                                   << QStringList{"Он ушёл, т. е. сбежал.", "Потом вернулся."};
    QTest::newRow("т. е. before a name goes on")
        << "Старший, т. е. Пётр, молчал." << QStringList{"Старший, т. е. Пётр, молчал."};
    // The capital decides here: the same "т. д." before the small letter of "купили" goes on in
    // the next row, while "т. е." goes on even before "Пётр".
    QTest::newRow("и т. д. ends a sentence before a capital")
        << "Хлеб, молоко и т. д. Потом домой."
        << QStringList{"Хлеб, молоко и т. д.", "Потом домой."};
    QTest::newRow("и т. д. inside a sentence")
        << "Хлеб, молоко и т. д. купили." << QStringList{"Хлеб, молоко и т. д. купили."};
    QTest::newRow("initials") << "Это написал А. С. Пушкин. Правда."
                              << QStringList{"Это написал А. С. Пушкин.", "Правда."};
    QTest::newRow("abbreviation before a number")
        << "См. рис. 3 и стр. 15. Далее." << QStringList{"См. рис. 3 и стр. 15.", "Далее."};
    QTest::newRow("year abbreviation")
        << "В 1812 г. Наполеон вошёл в Москву. Был пожар."
        << QStringList{"В 1812 г. Наполеон вошёл в Москву.", "Был пожар."};
    QTest::newRow("decimal number") << "Число пи равно 3.14 примерно. Да."
                                    << QStringList{"Число пи равно 3.14 примерно.", "Да."};
    // A number after a full stop may open a sentence. In "рис. 3" it does not, because the
    // abbreviation claims it.
    QTest::newRow("a sentence starting with a number")
        << "Он ждал. 1812 год настал." << QStringList{"Он ждал.", "1812 год настал."};
    QTest::newRow("ellipsis before a small letter goes on")
        << "Я думал... что ты придёшь. Зря." << QStringList{"Я думал... что ты придёшь.", "Зря."};
    // Both dashes follow an end mark. The one before the small "крикнул" continues the sentence,
    // the one before the capital "Быстрее" opens a new one.
    QTest::newRow("dialogue dash after the speech goes on")
        << "— Иди сюда! — крикнул он. — Быстрее!"
        << QStringList{"— Иди сюда! — крикнул он.", "— Быстрее!"};
    QTest::newRow("dialogue lines")
        << "— Кто там?\n— Я.\n— Входи." << QStringList{"— Кто там?", "— Я.", "— Входи."};
    QTest::newRow("closing quote belongs to the sentence")
        << "Он сказал: «Иди.» Я пошёл." << QStringList{"Он сказал: «Иди.»", "Я пошёл."};
    QTest::newRow("question in quotes before the speaker")
        << "«Ты придёшь?» — спросил он. «Да», — ответила она."
        << QStringList{"«Ты придёшь?» — спросил он.", "«Да», — ответила она."};
    QTest::newRow("sentence opening with a quote")
        << "Он молчал. «Пора», — подумал он." << QStringList{"Он молчал.", "«Пора», — подумал он."};
    QTest::newRow("hard-wrapped lines are one sentence")
        << "Длинное предложение, которое\nперенесено на другую\nстроку. Второе."
        << QStringList{"Длинное предложение, которое\nперенесено на другую\nстроку.", "Второе."};
    QTest::newRow("blank line ends a heading")
        << "Глава первая\n\nВ городе было тихо."
        << QStringList{"Глава первая", "В городе было тихо."};
    // No stop and no blank line here, so the indentation alone makes the cut; an unindented break,
    // as in the hard-wrapped row, does not.
    QTest::newRow("indented line ends a paragraph")
        << "  Конец абзаца без точки\n  Новый абзац."
        << QStringList{"Конец абзаца без точки", "Новый абзац."};
    QTest::newRow("line breaks of a DOS file")
        << "Раз.\r\n\r\nДва\r\n\r\nТри." << QStringList{"Раз.", "Два", "Три."};
    QTest::newRow("no stop at the end") << "Последние слова" << QStringList{"Последние слова"};
    QTest::newRow("white space only") << " \n\t " << QStringList{};
    QTest::newRow("stop with no space goes on")
        << "Сайт folivex.example работает. Да."
        << QStringList{"Сайт folivex.example работает.", "Да."};
    QTest::newRow("Latin text") << "It works. Does it? Yes!"
                                << QStringList{"It works.", "Does it?", "Yes!"};
}

void SentencesTest::cutting() {
    QFETCH(QString, text);
    QFETCH(QStringList, sentences);
    QCOMPARE(sentencesOf(text), sentences);
}

void SentencesTest::spokenTextJoinsLines_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("spoken");
    QTest::newRow("line breaks and runs of spaces") << "Раз,\r\nдва,  \t\tтри."
                                                    << "Раз, два, три.";
    // Here the hyphen goes together with the break, yet "Кто-то" in the next row keeps its own, so
    // a hyphen at a line's end is not enough to decide.
    QTest::newRow("word broken at the line's end") << "Боль-\nшой дом."
                                                   << "Большой дом.";
    QTest::newRow("hyphenated word stays") << "Кто-то\nпришёл."
                                           << "Кто-то пришёл.";
    QTest::newRow("dash at the line's end stays") << "Он —\nпришёл."
                                                  << "Он — пришёл.";
}

void SentencesTest::spokenTextJoinsLines() {
    QFETCH(QString, text);
    QFETCH(QString, spoken);
    const auto sentence = nextSentence(text, 0);
    // Must come before the dereference below: a failed QVERIFY leaves the function.
    QVERIFY(sentence);
    QCOMPARE(spokenText(text, *sentence), spoken);
}

void SentencesTest::overlongSentenceIsCut() {
    QString text;
    // The text has commas but no end mark, so only the length limit can cut it.
    while (text.size() < 3 * MaxSentenceLength)
        text += QStringLiteral("слово, ");
    const QStringList parts = sentencesOf(text);
    QVERIFY(parts.size() >= 3);
    for (const QString& part : parts)
        QVERIFY2(part.size() <= MaxSentenceLength, qPrintable(part));
    // Cut after a comma, and nothing lost.
    QVERIFY(parts.front().endsWith(u','));
    // The space at a cut belongs to neither piece, so joining puts it back. A cut inside a word
    // would gain a space and fail here.
    QCOMPARE(parts.join(u' ').simplified(), text.simplified());
}

void SentencesTest::sentenceCutByThePageEdgeIsSpokenWholeOnce() {
    // One character of the page before, the page, the next page's head.
    const QString before = QStringLiteral("\n");
    const QString page = QStringLiteral("Первое. Второе начинается здесь и ");
    const QString head = QStringLiteral("кончается там. Третье.");
    const QString window = before + page + head;
    // The page takes window offsets 1 to 35, the end excluded; the second sentence ends at 49,
    // which is 14 characters into the next page.
    const qsizetype pageStart = before.size();
    const qsizetype pageEnd = pageStart + page.size();

    const auto first = nextPageSentence(window, pageStart, pageEnd, pageStart);
    QVERIFY(first);
    QCOMPARE(spokenText(window, first->sentence), QStringLiteral("Первое."));
    // Zero means that nothing of the next page has been spoken yet.
    QCOMPARE(first->nextPageFrom, 0);

    const auto second = nextPageSentence(window, pageStart, pageEnd, first->sentence.end);
    QVERIFY(second);
    QCOMPARE(spokenText(window, second->sentence),
             QStringLiteral("Второе начинается здесь и кончается там."));
    // The shown part stops at the page's edge, although the spoken sentence runs past it.
    QCOMPARE(second->shownEnd, pageEnd);
    // Counted from the start of the next page, not of the window, so it serves directly as the
    // search position in head below.
    QCOMPARE(second->nextPageFrom, QStringLiteral("кончается там.").size());
    QVERIFY(!nextPageSentence(window, pageStart, pageEnd, second->sentence.end));

    // On the next page reading goes on after what was spoken.
    const auto third = nextSentence(head, second->nextPageFrom);
    QVERIFY(third);
    QCOMPARE(spokenText(head, *third), QStringLiteral("Третье."));
}

void SentencesTest::nothingStartsOnThePageAfterItsLastSentence() {
    const QString window = QStringLiteral("Конец страницы.   Начало следующей.");
    // The page ends at 17, after two of the three spaces. The search resumes at 15, and the next
    // sentence starts at 18, beyond the page, so it is left to the following one.
    const qsizetype pageEnd = QStringLiteral("Конец страницы.  ").size();
    const auto last = nextPageSentence(window, 0, pageEnd, 0);
    QVERIFY(last);
    QCOMPARE(last->nextPageFrom, 0);
    QVERIFY(!nextPageSentence(window, 0, pageEnd, last->sentence.end));
}

// Runs without a GUI application, since only strings are handled, so no display is needed.
QTEST_GUILESS_MAIN(SentencesTest)
#include "tst_sentences.moc"
