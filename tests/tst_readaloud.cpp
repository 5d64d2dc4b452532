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
    void voiceDialogStoresTheChoice();
    void theVoiceDialogOnQtWidgets();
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
    QStringList sentences;
    for (int n = 1; n <= 6; ++n)
        sentences << sentenceNumber(n);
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
    QStringList sentences;
    for (int n = 1; n <= 400; ++n)
        sentences << sentenceNumber(n);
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

void ReadAloudTest::autoScrollAndReadingAloudNeverRunAtOnce() {
    QStringList sentences;
    for (int n = 1; n <= 400; ++n)
        sentences << sentenceNumber(n);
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
    QStringList sentences;
    for (int n = 1; n <= 400; ++n)
        sentences << sentenceNumber(n);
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
    m_voiceAnswers.enqueue([&](VoiceDialog& dialog) {
        // The Russian voices first.
        if (dialog.voices.isEmpty() || !dialog.voices.front().locale.startsWith(u"ru"))
            return false;
        dialog.choice.voice = dialog.voices[1].name;
        dialog.choice.locale = dialog.voices[1].locale;
        dialog.choice.rate = 40;
        dialog.choice.pitch = -20;
        dialog.choice.volume = 70;
        chosen = dialog.choice;
        QSignalSpy said(&f.speaker(), &Speaker::saying);
        dialog.listen(dialog.choice);
        listened = said.size() == 1;
        return true;
    });
    f.Voice1->trigger();
    QCOMPARE(m_log.voiceDialogs, 1);
    QCOMPARE(m_log.errors, QStringList());
    QVERIFY(listened);
    QVERIFY(!chosen.voice.isEmpty());
    {
        TRegistry reg(f.storePath());
        QCOMPARE(storedVoiceChoice(reg), chosen);
    }
    // Next time the dialog shows the stored choice; Cancel keeps it.
    VoiceChoice shown;
    m_voiceAnswers.enqueue([&](VoiceDialog& dialog) {
        shown = dialog.choice;
        dialog.choice.rate = -90;
        return false;
    });
    f.Voice1->trigger();
    QCOMPARE(shown, chosen);
    TRegistry reg(f.storePath());
    QCOMPARE(storedVoiceChoice(reg), chosen);
}

void ReadAloudTest::theVoiceDialogOnQtWidgets() {
    QtDialogs real(m_form.get());
    VoiceDialog dialog;
    dialog.voices = {{QStringLiteral("Russian"), QStringLiteral("ru_RU")},
                     {QStringLiteral("Russian+Alex"), QStringLiteral("ru_RU")}};
    dialog.choice = {QStringLiteral("Russian+Alex"), QStringLiteral("ru_RU"), 10, 20, 30};
    QList<VoiceChoice> listened;
    dialog.listen = [&](const VoiceChoice& choice) { listened << choice; };
    QString shown;
    // The user, once the dialog is up: looks, picks the first voice, slows
    // it down, listens, presses OK.
    QTimer::singleShot(0, this, [&] {
        auto* box = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!box) return;
        auto* voices = box->findChild<QComboBox*>(QStringLiteral("voices"));
        auto* rate = box->findChild<QSlider*>(QStringLiteral("rate"));
        if (!voices || !rate) return box->reject();
        shown = voices->currentText() + u'|' + QString::number(voices->count()) + u'|' +
                QString::number(rate->value());
        voices->setCurrentIndex(1);
        rate->setValue(-40);
        for (QPushButton* button : box->findChildren<QPushButton*>()) {
            if (button->text() == QStringLiteral("Прослушать")) button->click();
        }
        box->accept();
    });
    QVERIFY(real.execute(dialog));
    // The stored voice shown, after the default Russian one.
    QCOMPARE(shown, QStringLiteral("Russian+Alex (ru_RU)|3|10"));
    const VoiceChoice expected{QStringLiteral("Russian"), QStringLiteral("ru_RU"), -40, 20, 30};
    QCOMPARE(listened, QList<VoiceChoice>{expected});
    QCOMPARE(dialog.choice, expected);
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
        storeVoiceChoice(reg, VoiceChoice{{}, {}, 100, 0, 100});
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
    QStringList sentences;
    for (int n = 1; n <= 900; ++n)
        sentences << sentenceNumber(n);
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
}

QTEST_MAIN(ReadAloudTest)
#include "tst_readaloud.moc"
