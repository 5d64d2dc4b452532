// Reading aloud through a real speech-dispatcher of the test's own (see
// support/speechservice.h): the sentences handed to it in order across page
// edges, the mark on the sentence spoken, pause and resume, Esc, the voice
// dialog and the service gone.
#include "app/folxmain.h"
#include "autoscroll/intervaltimer.h"
#include "settings/readinglook.h"
#include "speech/speaker.h"
#include "speech/voicesettings.h"
#include "store/registry.h"
#include "support/opening.h"
#include "support/scripteddialogs.h"
#include "support/showwindow.h"
#include "support/speechservice.h"
#include "widgets/memoview.h"
#include "widgets/statuspanels.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QSlider>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace {

constexpr int Generous = 120000; // ms: a busy machine, and a service that makes its voices

// One sentence the service hands back, as the window showed it then.
struct Heard {
    QString text;
    qint32 page;
    QString marked; // the characters under the mark
    QString status; // status panel 2
};

QString sentenceNumber(int n) {
    return QStringLiteral("Предложение номер %1 читается вслух, и в этой строке несколько слов.")
        .arg(n);
}

// Sentences 1 to `count`.
QStringList numberedSentences(int count) {
    QStringList sentences;
    for (int n = 1; n <= count; ++n)
        sentences << sentenceNumber(n);
    return sentences;
}

} // namespace

class ReadAloudTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void readsThreePagesThroughTheirEdges();
    void aJustifiedPageIsSpokenWithoutItsHyphens();
    void secondF10PausesAndThirdResumes();
    void escapeStopsReading();
    void autoScrollAndReadingAloudNeverRunAtOnce();
    void anotherDocumentEndsTheReading();
    void firstF10OfAFreshWindowSpeaksAtOnce();
    void voiceDialogStoresTheChoice();
    void defaultVoiceChosenWhileReadingGoesOn();
    void voiceDialogFiltersAsTheUserTypes();
    void voiceDialogSaysWhyThereAreNoVoices();
    void remainingTimeFollowsTheSpeakingRate();
    void serviceGoneMidwayStopsWithTheErrorBox();

private:
    void openNotepad(const QString& text);
    // Records every sentence handed to the service from now on.
    void listen();
    void pressReadAloud() { QTest::keyClick(m_form->memo1, Qt::Key_F10); }

    SpeechService m_service;
    QString m_unavailable;
    QTemporaryDir m_dir;
    ScriptedDialogs::Log m_log;
    QQueue<std::function<bool(VoiceDialog&)>> m_voiceAnswers;
    std::unique_ptr<TForm1> m_form;
    QList<Heard> m_heard;
};

void ReadAloudTest::initTestCase() {
    m_unavailable = m_service.start();
    if (!m_unavailable.isEmpty())
        QSKIP(qPrintable(QStringLiteral("the speech service cannot run here: ") + m_unavailable));
}

void ReadAloudTest::init() {
    m_log = {};
    m_heard.clear();
    auto dialogs = std::make_unique<ScriptedDialogs>(&m_log);
    dialogs->voiceAnswers = &m_voiceAnswers;
    m_form = std::make_unique<TForm1>(QStringList(), m_dir.path(), std::move(dialogs));
    // Each test starts with no stored voice.
    QFile::remove(m_dir.filePath("registry.reg"));
    m_form->setStorePath(m_dir.filePath("registry.reg"));
    QVERIFY(showAndHandleCommandLine(*m_form));
    QVERIFY(QTest::qWaitForWindowActive(m_form.get()));
}

void ReadAloudTest::cleanup() {
    m_form.reset();
}

void ReadAloudTest::openNotepad(const QString& text) {
    const QString path = m_dir.filePath("notes.txt");
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(text.toUtf8());
    file.close();
    TForm1& f = *m_form;
    f.runCommand([&] { f.Readfile(requestIn(path, false, TextEncoding::Utf8)); });
    QVERIFY(m_log.errors.isEmpty());
    f.memo1->setFocus();
}

void ReadAloudTest::listen() {
    TForm1& f = *m_form;
    connect(&f.speaker(), &Speaker::saying, this, [this, &f](const QString& text) {
        const auto [from, to] = f.memo1->spokenMark();
        m_heard.append({text, f.document.page(), f.memo1->text().sliced(from, to - from),
                        f.StatusBar1->panelText(2)});
    });
}

void ReadAloudTest::readsThreePagesThroughTheirEdges() {
    // Three pages of 16384 bytes in code page 1251, one byte a character;
    // sentences of ~60 characters, so that the two edges cut one each.
    QStringList sentences;
    QString text;
    for (int n = 1; text.size() < 2 * 16384 + 700; ++n) {
        sentences << sentenceNumber(n);
        text += sentences.back() + (n % 7 == 0 ? QStringLiteral("\r\n") : QStringLiteral(" "));
    }
    const auto sentenceAt = [&](qsizetype offset) {
        return text.left(offset).count(u'.') + 1; // the number of the sentence holding it
    };
    for (qsizetype edge : {16384, 2 * 16384}) {
        QVERIFY2(text[edge - 1] != u' ' && text[edge - 1] != u'.' && text[edge] != u' ',
                 "each edge cuts a sentence");
    }
    const QString path = m_dir.filePath("book.txt");
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QByteArray bytes;
    for (QChar c : text)
        bytes += c.unicode() < 128 ? char(c.unicode())
                                   : char(c.unicode() - 0x410 + 0xC0); // А..я in 1251
    QVERIFY(!text.contains(u'ё') && !text.contains(u'Ё'));
    file.write(bytes);
    file.close();

    TForm1& f = *m_form;
    f.runCommand([&] { f.Readfile(requestIn(path, true, TextEncoding::Win1251)); });
    QVERIFY(m_log.errors.isEmpty());
    QCOMPARE(f.document.pageCount(), 3);
    // The caret on a sentence near the end of page 1, in view.
    const int first = sentenceAt(16384) - 4;
    const qsizetype caret = text.indexOf(sentenceNumber(first));
    f.memo1->setFocus();
    f.memo1->setSelStart(caret);
    f.memo1->setSelLength(0);
    const QString page3 = text.sliced(2 * 16384);

    listen();
    pressReadAloud();
    QVERIFY(f.readingAloud());
    QCOMPARE(f.StatusBar1->panelText(2), QStringLiteral("чтение вслух"));
    QTRY_VERIFY_WITH_TIMEOUT(!f.readingAloud(), Generous);
    QCOMPARE(m_log.errors, QStringList());

    // Every sentence from the caret's to the book's end, once, in order,
    // whole also where an edge cuts it.
    QStringList heard;
    for (const Heard& h : m_heard)
        heard << h.text;
    QCOMPARE(heard, sentences.mid(first - 1));
    // The mark is on the sentence spoken, on the page shown: up to the edge
    // for the sentence an edge cuts, and the next page goes on after it.
    for (const Heard& h : m_heard) {
        if (h.marked != h.text) {
            QVERIFY2(h.text.startsWith(h.marked) && !h.marked.isEmpty(), qPrintable(h.text));
        }
    }
    const auto cutAt = [&](qsizetype edge) { return sentences[sentenceAt(edge) - 1]; };
    for (const Heard& h : m_heard) {
        if (h.text == cutAt(16384)) QCOMPARE(h.page, 1);
        if (h.text == cutAt(2 * 16384)) QCOMPARE(h.page, 2);
    }
    QCOMPARE(m_heard.back().page, 3);
    // The reading changed nothing: the last page as the file holds it, not
    // modified, no mark left; the page stays where the voice ended.
    QCOMPARE(f.document.page(), 3);
    QCOMPARE(f.memo1->text(), page3);
    QVERIFY(!f.memo1->isModified());
    QCOMPARE(f.memo1->spokenMark().first, f.memo1->spokenMark().second);
    QCOMPARE(f.StatusBar1->panelText(2), QString());
    QVERIFY(!f.ReadAloud1->isChecked());
}

// A justified book page shows hyphens in its long words; the sentences
// handed to the voice and the mark over them are the text's, without any.
void ReadAloudTest::aJustifiedPageIsSpokenWithoutItsHyphens() {
    QStringList sentences;
    QString text;
    for (int n = 1; n <= 12; ++n) {
        sentences << QStringLiteral("Достопримечательность номер %1 обыкновенно выравнивается "
                                    "читателем по ширине страницы.")
                         .arg(n);
        text += sentences.back() + QLatin1Char(' ');
    }
    const QString path = m_dir.filePath("justified.txt");
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(text.toUtf8());
    file.close();
    TForm1& f = *m_form;
    ReadingLook look;
    look.alignment = LookAlignment::Justified;
    look.columnChars = 30;
    f.applyLook(look);
    f.runCommand([&] { f.Readfile(requestIn(path, true, TextEncoding::Utf8)); });
    QVERIFY(m_log.errors.isEmpty());
    QVERIFY(f.memo1->document()->toRawText().contains(QChar(0x00AD)));
    f.memo1->setFocus();
    f.memo1->setSelStart(0);

    listen();
    pressReadAloud();
    QTRY_VERIFY_WITH_TIMEOUT(!f.readingAloud(), Generous);
    QCOMPARE(m_log.errors, QStringList());
    QStringList heard;
    for (const Heard& h : m_heard) {
        heard << h.text;
        QCOMPARE(h.marked, h.text);
    }
    QCOMPARE(heard, sentences);
}

void ReadAloudTest::secondF10PausesAndThirdResumes() {
    const QStringList sentences = numberedSentences(6);
    openNotepad(sentences.join(u' '));
    TForm1& f = *m_form;
    f.memo1->setSelStart(0);
    listen();
    QSignalSpy ended(&f.speaker(), &Speaker::utteranceEnded);
    pressReadAloud();
    QCOMPARE(m_heard.size(), 1);
    pressReadAloud();
    QCOMPARE(f.aloudPlace().phase, AloudPlace::Phase::Paused);
    QCOMPARE(f.StatusBar1->panelText(2), QStringLiteral("чтение вслух: пауза"));
    QVERIFY(f.ReadAloud1->isChecked());
    // The utterance the pause met ends (or holds, paused); no other follows
    // it while the pause lasts. Nothing is expected to happen here, so the
    // only way to see that is to let the service have some time.
    QTest::qWait(500);
    QCOMPARE(m_heard.size(), 1);
    const auto mark = f.memo1->spokenMark();
    QCOMPARE(f.memo1->text().sliced(mark.first, mark.second - mark.first), sentences[0]);

    pressReadAloud();
    QCOMPARE(f.StatusBar1->panelText(2), QStringLiteral("чтение вслух"));
    QTRY_VERIFY_WITH_TIMEOUT(!f.readingAloud(), Generous);
    QStringList heard;
    for (const Heard& h : m_heard)
        heard << h.text;
    QCOMPARE(heard, sentences);
    QCOMPARE(m_log.errors, QStringList());
    QVERIFY(!f.memo1->isModified());
}

void ReadAloudTest::escapeStopsReading() {
    const QStringList sentences = numberedSentences(400);
    openNotepad(sentences.join(u'\n'));
    TForm1& f = *m_form;
    listen();
    pressReadAloud();
    QTRY_VERIFY_WITH_TIMEOUT(m_heard.size() >= 3, Generous);
    QVERIFY(f.StopReading1->isEnabled());
    QVERIFY(!f.Escape1->isEnabled());
    QTest::keyClick(f.memo1, Qt::Key_Escape);
    QVERIFY(!f.readingAloud());
    QVERIFY(!f.StopReading1->isEnabled());
    const qsizetype heard = m_heard.size();
    QCOMPARE(f.memo1->spokenMark().first, f.memo1->spokenMark().second);
    QCOMPARE(f.StatusBar1->panelText(2), QString());
    // Nothing more is handed over once stopped.
    QTest::qWait(300);
    QCOMPARE(m_heard.size(), heard);
    QVERIFY(!f.memo1->isModified());

    // Stopped, F10 starts again at the caret, which reading did not move.
    QCOMPARE(f.memo1->selStart(), 0);
    pressReadAloud();
    QCOMPARE(m_heard.back().text, sentences[0]);
    f.StopReadingClick();
    QCOMPARE(m_log.errors, QStringList());
}

void ReadAloudTest::firstF10OfAFreshWindowSpeaksAtOnce() {
    // The window made for this test has never connected to the service: the
    // connection is made at the press, and the first sentence is handed over
    // before the key's event returns.
    const QStringList sentences = numberedSentences(3);
    openNotepad(sentences.join(u' '));
    TForm1& f = *m_form;
    f.memo1->setSelStart(0);
    listen();
    QVERIFY(!f.speaker().connected());
    pressReadAloud();
    QVERIFY(f.speaker().connected());
    QCOMPARE(m_heard.size(), 1);
    QCOMPARE(m_heard[0].text, sentences[0]);
    QCOMPARE(m_heard[0].marked, sentences[0]);
    QTRY_VERIFY_WITH_TIMEOUT(!f.readingAloud(), Generous);
    QStringList heard;
    for (const Heard& h : m_heard)
        heard << h.text;
    QCOMPARE(heard, sentences);
    QCOMPARE(m_log.errors, QStringList());
}

void ReadAloudTest::autoScrollAndReadingAloudNeverRunAtOnce() {
    const QStringList sentences = numberedSentences(400);
    openNotepad(sentences.join(u'\n'));
    TForm1& f = *m_form;
    pressReadAloud();
    QVERIFY(f.readingAloud());
    QTest::keyClick(f.memo1, Qt::Key_F9);
    QVERIFY(f.AStimer->isEnabled());
    QVERIFY(!f.readingAloud());
    pressReadAloud();
    QVERIFY(f.readingAloud());
    QVERIFY(!f.AStimer->isEnabled());
    f.StopReadingClick();
    QCOMPARE(m_log.errors, QStringList());
}

void ReadAloudTest::anotherDocumentEndsTheReading() {
    const QStringList sentences = numberedSentences(400);
    openNotepad(sentences.join(u'\n'));
    TForm1& f = *m_form;
    listen();
    pressReadAloud();
    QVERIFY(f.readingAloud());
    const QString other = m_dir.filePath("other.txt");
    QFile file(other);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("Другой текст. Его не читают.");
    file.close();
    f.runCommand([&] { f.Readfile(requestIn(other, false, TextEncoding::Utf8)); });
    QVERIFY(!f.readingAloud());
    for (const Heard& h : m_heard)
        QVERIFY2(h.text.startsWith(QStringLiteral("Предложение")), qPrintable(h.text));
    QCOMPARE(f.memo1->text(), QStringLiteral("Другой текст. Его не читают."));
    QCOMPARE(m_log.errors, QStringList());
}

void ReadAloudTest::voiceDialogStoresTheChoice() {
    TForm1& f = *m_form;
    VoiceChoice chosen;
    bool listened = false;
    QString listing;
    m_voiceAnswers.enqueue([&](VoiceDialog& dialog) {
        // The service lists its voices while the dialog is up.
        if (!dialog.voices) return false;
        if (!QTest::qWaitFor([&] { return dialog.voices->state() != VoiceListing::State::Listing; },
                             Generous))
            return false;
        listing = dialog.voices->failure();
        ListedVoice other;
        for (const ListedVoice& voice : dialog.voices->voices()) {
            if (voice.language == u"ru" && voice.name != u"Russian") {
                other = voice;
                break;
            }
        }
        if (other.name.isEmpty()) return false;
        dialog.choice = {other.name, other.language, other.module, 40, -20, 70};
        chosen = dialog.choice;
        QSignalSpy said(&f.speaker(), &Speaker::saying);
        dialog.listen(dialog.choice);
        listened = said.size() == 1;
        return true;
    });
    f.Voice1->trigger();
    QCOMPARE(m_log.voiceDialogs, 1);
    QCOMPARE(listing, QString());
    QCOMPARE(m_log.errors, QStringList());
    QVERIFY(listened);
    QVERIFY(!chosen.voice.isEmpty());
    QCOMPARE(chosen.module, QStringLiteral("espeak-ng"));
    {
        TRegistry reg(f.storePath());
        QCOMPARE(storedVoiceChoice(reg), chosen);
    }
    // Next time the dialog shows the stored choice, with the voices listed
    // before; Cancel keeps it.
    VoiceChoice shown;
    bool listedBefore = false;
    m_voiceAnswers.enqueue([&](VoiceDialog& dialog) {
        shown = dialog.choice;
        listedBefore = dialog.voices && dialog.voices->state() == VoiceListing::State::Listed;
        dialog.choice.rate = -90;
        return false;
    });
    f.Voice1->trigger();
    QCOMPARE(shown, chosen);
    QVERIFY(listedBefore);
    {
        TRegistry reg(f.storePath());
        QCOMPARE(storedVoiceChoice(reg), chosen);
    }
    // The stored voice reads.
    openNotepad(QStringLiteral("Первое предложение. Второе предложение."));
    listen();
    pressReadAloud();
    QTRY_VERIFY_WITH_TIMEOUT(!f.readingAloud(), Generous);
    QCOMPARE(m_heard.size(), 2);
    QCOMPARE(m_log.errors, QStringList());
}

void ReadAloudTest::defaultVoiceChosenWhileReadingGoesOn() {
    // A voice given up for the default one while a sentence is out takes a
    // connection of its own (the service does not forget a voice it was
    // given): made before the next sentence, the reading goes on.
    {
        TRegistry reg(m_form->storePath());
        storeVoiceChoice(reg, {QStringLiteral("Russian+Alex"), QStringLiteral("ru"),
                               QStringLiteral("espeak-ng"), 0, 0, 100});
    }
    const QStringList sentences = numberedSentences(12);
    openNotepad(sentences.join(u' '));
    TForm1& f = *m_form;
    f.memo1->setSelStart(0);
    listen();
    pressReadAloud();
    QCOMPARE(m_heard.size(), 1);
    m_voiceAnswers.enqueue([&](VoiceDialog& dialog) {
        dialog.choice = VoiceChoice{};
        return true;
    });
    f.Voice1->trigger();
    QTRY_VERIFY_WITH_TIMEOUT(!f.readingAloud(), Generous);
    QStringList heard;
    for (const Heard& h : m_heard)
        heard << h.text;
    QCOMPARE(heard, sentences);
    QCOMPARE(m_log.errors, QStringList());
    TRegistry reg(f.storePath());
    QCOMPARE(storedVoiceChoice(reg), VoiceChoice{});
}

void ReadAloudTest::voiceDialogFiltersAsTheUserTypes() {
    QtDialogs real(m_form.get());
    const auto voice = [](const char* name, const char* language, const char* module) {
        return ListedVoice{QString::fromUtf8(name), QString::fromUtf8(language),
                           QString::fromUtf8(module)};
    };
    VoiceListing listing;
    VoiceDialog dialog;
    dialog.voices = &listing;
    dialog.textLanguage = QStringLiteral("uk");
    dialog.choice = {QStringLiteral("Russian+Alex"),
                     QStringLiteral("ru"),
                     QStringLiteral("espeak-ng"),
                     10,
                     20,
                     30};
    QList<VoiceChoice> listened;
    dialog.listen = [&](const VoiceChoice& choice) { listened << choice; };
    QStringList seen; // what the dialog showed at each step
    const auto rows = [](QListWidget* list) {
        QStringList all;
        for (int i = 0; i < list->count(); ++i)
            all << list->item(i)->text();
        return all.join(u'|');
    };
    // The user, once the dialog is up: sees the voices come, looks, picks
    // Ukrainian in the languages, types a part of a name, looks in every
    // language, picks a voice, searches for something else, slows the voice
    // down, listens, presses OK.
    QTimer::singleShot(0, this, [&] {
        auto* box = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!box) return;
        auto* languages = box->findChild<QComboBox*>(QStringLiteral("languages"));
        auto* search = box->findChild<QLineEdit*>(QStringLiteral("search"));
        auto* voices = box->findChild<QListWidget*>(QStringLiteral("voices"));
        auto* rate = box->findChild<QSlider*>(QStringLiteral("rate"));
        if (!languages || !search || !voices || !rate) return box->reject();
        seen << rows(voices) + (search->isEnabled() ? QStringLiteral(" (search)")
                                                    : QStringLiteral(" (no search)"));
        listing.finish(
            {voice("Afrikaans", "af", "espeak-ng"),
             voice("English (America)+Alex", "en-us", "espeak-ng"),
             voice("Russian", "ru", "espeak-ng"), voice("Russian+Alex", "ru", "espeak-ng"),
             voice("Ukrainian", "uk", "espeak-ng"), voice("Ukrainian+Alex", "uk", "espeak-ng"),
             voice("Elena", "ru", "rhvoice")});
        seen << languages->currentText() + u':' + rows(voices) + u':' +
                    (voices->currentItem() ? voices->currentItem()->text() : QString());
        QStringList captions;
        for (int i = 0; i < languages->count(); ++i)
            captions << languages->itemText(i);
        seen << captions.join(u'|');
        languages->setFocus();
        languages->setCurrentIndex(languages->findData(QStringLiteral("uk")));
        seen << rows(voices);
        search->setFocus();
        QTest::keyClicks(search, QStringLiteral("alex"));
        seen << rows(voices);
        languages->setCurrentIndex(0);
        seen << rows(voices);
        QListWidgetItem* american =
            voices->findItems(QStringLiteral("English (America)+Alex (en-us)"), Qt::MatchExactly)
                .value(0);
        if (!american) return box->reject();
        voices->scrollToItem(american);
        QTest::mouseClick(voices->viewport(), Qt::LeftButton, {},
                          voices->visualItemRect(american).center());
        search->clear();
        QTest::keyClicks(search, QStringLiteral("Ukr"));
        seen << rows(voices);
        rate->setValue(-40);
        for (QPushButton* button : box->findChildren<QPushButton*>()) {
            if (button->text() == QStringLiteral("Прослушать")) button->click();
        }
        box->accept();
    });
    QVERIFY(real.execute(dialog));
    QCOMPARE(seen.value(0),
             QStringLiteral("Русский голос по умолчанию|Загрузка списка голосов… (no search)"));
    // The stored voice's language first, the voice chosen.
    QCOMPARE(seen.value(1), QStringLiteral("русский (ru):Русский голос по умолчанию|Russian (ru)|"
                                           "Russian+Alex (ru)|Elena (ru):Russian+Alex (ru)"));
    // The text's language first, then Russian, then the others.
    QCOMPARE(seen.value(2).section(u'|', 0, 2),
             QStringLiteral("Все языки|українська (uk)|русский (ru)"));
    QCOMPARE(seen.value(3), QStringLiteral("Русский голос по умолчанию|Ukrainian (uk)|"
                                           "Ukrainian+Alex (uk)"));
    QCOMPARE(seen.value(4), QStringLiteral("Русский голос по умолчанию|Ukrainian+Alex (uk)"));
    QCOMPARE(seen.value(5), QStringLiteral("Русский голос по умолчанию|Ukrainian+Alex (uk)|"
                                           "Russian+Alex (ru)|English (America)+Alex (en-us)"));
    QCOMPARE(seen.value(6), QStringLiteral("Русский голос по умолчанию|Ukrainian (uk)|"
                                           "Ukrainian+Alex (uk)"));
    // The voice picked stays chosen while the search hides it.
    const VoiceChoice expected{QStringLiteral("English (America)+Alex"),
                               QStringLiteral("en-us"),
                               QStringLiteral("espeak-ng"),
                               -40,
                               20,
                               30};
    QCOMPARE(listened, QList<VoiceChoice>{expected});
    QCOMPARE(dialog.choice, expected);
}

void ReadAloudTest::voiceDialogSaysWhyThereAreNoVoices() {
    QtDialogs real(m_form.get());
    VoiceListing listing;
    VoiceDialog dialog;
    dialog.voices = &listing;
    dialog.choice = {QStringLiteral("Russian+Alex"),
                     QStringLiteral("ru"),
                     QStringLiteral("espeak-ng"),
                     0,
                     0,
                     100};
    QString shown;
    QTimer::singleShot(0, this, [&] {
        auto* box = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!box) return;
        auto* voices = box->findChild<QListWidget*>(QStringLiteral("voices"));
        if (!voices) return box->reject();
        listing.fail(QStringLiteral("в speech-dispatcher нет ни одного голоса"));
        shown = voices->item(voices->count() - 1)->text();
        box->accept();
    });
    QVERIFY(real.execute(dialog));
    QCOMPARE(shown,
             QStringLiteral("Список голосов не получен: в speech-dispatcher нет ни одного голоса"));
    // OK keeps the voice stored.
    QCOMPARE(dialog.choice.voice, QStringLiteral("Russian+Alex"));
}

void ReadAloudTest::remainingTimeFollowsTheSpeakingRate() {
    // 612 characters from the sentence spoken on: half a minute at the
    // voice's own rate (175 words of seven characters a minute), some
    // twelve seconds at the fastest.
    const QString first = QStringLiteral("Раз, ") + QString(600, u'а') + QStringLiteral(".");
    openNotepad(first + QStringLiteral(" Два."));
    TForm1& f = *m_form;
    f.RemainTimeShow->trigger();
    QVERIFY(f.RemainTimeShow->isChecked());
    f.memo1->setSelStart(0);
    listen();
    pressReadAloud();
    QVERIFY(!m_heard.isEmpty());
    QCOMPARE(m_heard[0].status, QStringLiteral("чтение вслух [стр = 0'30\" книга ~ 0:00]"));
    f.StopReadingClick();
    QCOMPARE(f.StatusBar1->panelText(2), QString());

    {
        TRegistry reg(f.storePath());
        storeVoiceChoice(reg, VoiceChoice{{}, {}, {}, 100, 0, 100});
    }
    m_heard.clear();
    pressReadAloud();
    QVERIFY(!m_heard.isEmpty());
    QCOMPARE(m_heard[0].status, QStringLiteral("чтение вслух [стр = 0'12\" книга ~ 0:00]"));
    f.StopReadingClick();
    QCOMPARE(m_log.errors, QStringList());
}

// Last: it ends the service.
void ReadAloudTest::serviceGoneMidwayStopsWithTheErrorBox() {
    const QStringList sentences = numberedSentences(900);
    const QString text = sentences.join(u'\n');
    openNotepad(text);
    TForm1& f = *m_form;
    listen();
    pressReadAloud();
    QTRY_VERIFY_WITH_TIMEOUT(m_heard.size() >= 3, Generous);
    m_service.stop();
    QTRY_VERIFY_WITH_TIMEOUT(!f.readingAloud(), Generous);
    QCOMPARE(m_log.errors.size(), 1);
    QVERIFY2(m_log.errors[0].startsWith(QStringLiteral("Синтезатор речи недоступен: ")),
             qPrintable(m_log.errors[0]));
    // The text and the place stay; the mark goes.
    QCOMPARE(f.memo1->text(), text);
    QVERIFY(!f.memo1->isModified());
    QCOMPARE(f.memo1->spokenMark().first, f.memo1->spokenMark().second);
    QCOMPARE(f.StatusBar1->panelText(2), QString());

    // With no service F10 says so at once and changes nothing.
    pressReadAloud();
    QCOMPARE(m_log.errors.size(), 2);
    QVERIFY2(m_log.errors[1].startsWith(QStringLiteral("Синтезатор речи недоступен: ")),
             qPrintable(m_log.errors[1]));
    QVERIFY(!f.readingAloud());
    QCOMPARE(f.memo1->text(), text);
    // The rest of the program works as before.
    QTest::keyClick(f.memo1, Qt::Key_F9);
    QVERIFY(f.AStimer->isEnabled());
    f.AutoScrollClick();

    // A fresh window, which has never connected: its first F10 and "Голос ..."
    // say so too.
    m_form.reset();
    init();
    openNotepad(text);
    TForm1& fresh = *m_form;
    pressReadAloud();
    fresh.Voice1->trigger();
    QCOMPARE(m_log.voiceDialogs, 0);
    QCOMPARE(m_log.errors.size(), 2);
    for (const QString& error : m_log.errors) {
        QVERIFY2(
            error.startsWith(QStringLiteral("Синтезатор речи недоступен: speech-dispatcher, ")),
            qPrintable(error));
    }
    QVERIFY(!fresh.readingAloud());
    QCOMPARE(fresh.memo1->text(), text);
    QVERIFY(!fresh.StatusBar1->panelText(2).startsWith(QStringLiteral("чтение вслух")));

    // The service back: F10 reads, on a connection made anew.
    QCOMPARE(m_service.start(), QString());
    listen();
    fresh.memo1->setSelStart(0);
    pressReadAloud();
    QCOMPARE(m_log.errors.mid(2), QStringList());
    QVERIFY(fresh.readingAloud());
    QCOMPARE(m_heard.size(), 1);
    QCOMPARE(m_heard.back().text, sentences[0]);
    fresh.StopReadingClick();
    // And again after the service was started anew between two readings:
    // the connection that went with the old one is replaced without a word.
    m_service.stop();
    QCOMPARE(m_service.start(), QString());
    pressReadAloud();
    QCOMPARE(m_log.errors.mid(2), QStringList());
    QVERIFY(fresh.readingAloud());
    QCOMPARE(m_heard.size(), 2);
    QCOMPARE(m_heard.back().text, sentences[0]);
    QCOMPARE(m_log.errors.size(), 2);
    fresh.StopReadingClick();
}

QTEST_MAIN(ReadAloudTest)
#include "tst_readaloud.moc"
