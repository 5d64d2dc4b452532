// Find as the reader uses it: the find dialog opened from the menu, the key
// and the tool bar, text typed into it, Find Next clicked, and what the view,
// status panel 2 and the message boxes show after each press.
#include "app/folxmain.h"
#include "editing/findscan.h"
#include "platform/codepages.h"
#include "support/bytes.h"
#include "support/fixtures.h"
#include "support/scripteddialogs.h"
#include "support/showwindow.h"
#include "widgets/finddialog.h"
#include "widgets/memoview.h"
#include "widgets/statuspanels.h"

#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

Q_DECLARE_METATYPE(FindOptions)

namespace {

// How the bytes are shown: an editable Windows text, or a raw book page in
// DOS or Windows display.
enum class Shown { Notepad, BookDos, BookWin };

// Types `text` into `widget` one character at a time, as a keyboard does;
// QTest::keyClicks() only knows Latin-1.
void typeText(QWidget* widget, const QString& text) {
    for (qsizetype i = 0; i < text.size(); ++i) {
        const qsizetype units = text.at(i).isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, text.mid(i, units),
                            Qt::NoModifier);
        i += units - 1;
    }
}

} // namespace

class FindTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void openFindDialog_data();
    void openFindDialog();
    void dialogKeepsItsTextAndPresetsItsChoicesAtEachOpening();
    void findNextSteps_data();
    void findNextSteps();
    void statusLineAndClosing();
    void enterInTheDialogFindsNext();
    void pageTurnWithTheDialogOpen();
    void longAndForeignFindTexts();
    void viewStaysWithoutAHitAndShowsAHit();

private:
    void show(const QByteArray& bytes, Shown shown);
    void openDialog() { m_form->N1->trigger(); }
    void pressFindNext() {
        QTest::mouseClick(m_form->FindDialog1->findNextButton(), Qt::LeftButton);
    }

    QTemporaryDir m_dir;
    ScriptedDialogs::Log m_log;
    std::unique_ptr<TForm1> m_form;
};

void FindTest::init() {
    m_log = {};
    m_form = std::make_unique<TForm1>(QStringList(), m_dir.path(),
                                      std::make_unique<ScriptedDialogs>(&m_log));
    QVERIFY(showAndHandleCommandLine(*m_form));
    QVERIFY(QTest::qWaitForWindowActive(m_form.get()));
}

void FindTest::cleanup() {
    m_form.reset();
}

void FindTest::show(const QByteArray& bytes, Shown shown) {
    TForm1& f = *m_form;
    if (shown == Shown::Notepad) {
        f.memo1->setText(bytes);
        return;
    }
    f.state.FileName = writeFixture(m_dir, QStringLiteral("page.txt"), bytes);
    f.state.BookMode = true;
    f.state.EncodingKind = shown == Shown::BookDos ? EncodingKinds::Dos : EncodingKinds::Win;
    f.runCommand([&] {
        if (shown == Shown::BookDos)
            f.DOS1Click();
        else
            f.WIN1Click();
        f.Readfile();
    });
    QVERIFY(m_log.errors.isEmpty());
    QCOMPARE(f.memo1->text(), bytes.left(ReaderState::PageSize));
    QCOMPARE(f.memo1->charset(), shown == Shown::BookDos ? OemCharset : RussianCharset);
}

void FindTest::openFindDialog_data() {
    QTest::addColumn<QString>("how");
    QTest::newRow("Ctrl+F in the view") << "key";
    QTest::newRow("tool bar button") << "button";
    QTest::newRow("menu item") << "menu";
}

void FindTest::openFindDialog() {
    QFETCH(QString, how);
    TForm1& f = *m_form;
    f.setFormColor(0);
    QCOMPARE(QApplication::focusWidget(), f.memo1);
    if (how == "key")
        QTest::keyClick(f.memo1, Qt::Key_F, Qt::ControlModifier);
    else if (how == "button")
        QTest::mouseClick(f.FindButton, Qt::LeftButton);
    else
        f.N1->trigger();

    FindDialog* dialog = f.FindDialog1;
    QVERIFY(dialog->isVisible());
    QVERIFY(!dialog->isModal());
    QCOMPARE(dialog->parentWidget(), &f);
    QCOMPARE(f.formColor(), f.memo1->colorValue());
    // The main window stays usable beside it.
    QVERIFY(f.isEnabled());
    QTRY_COMPARE(QApplication::activeWindow(), dialog);
    QCOMPARE(QApplication::focusWidget(), dialog->findEdit());
    QCOMPARE(dialog->findEdit()->maxLength(), 255);
    QVERIFY(m_log.informations.isEmpty());
}

void FindTest::dialogKeepsItsTextAndPresetsItsChoicesAtEachOpening() {
    TForm1& f = *m_form;
    FindDialog* dialog = f.FindDialog1;
    openDialog();
    QCOMPARE(dialog->options().down, true);
    QCOMPARE(dialog->options().matchCase, true);
    QCOMPARE(dialog->options().wholeWord, false);
    QVERIFY(!dialog->findNextButton()->isEnabled()); // nothing to find yet
    QTest::keyClicks(dialog->findEdit(), "abc");
    QVERIFY(dialog->findNextButton()->isEnabled());
    QTest::mouseClick(dialog->wholeWordBox(), Qt::LeftButton);
    QTest::mouseClick(dialog->upButton(), Qt::LeftButton);
    QTest::mouseClick(dialog->matchCaseBox(), Qt::LeftButton);

    // Opening it again while it is open only brings it to the front.
    QTest::mouseClick(f.FindButton, Qt::LeftButton);
    QVERIFY(dialog->isVisible());
    QCOMPARE(dialog->options().down, false);
    QCOMPARE(dialog->options().matchCase, false);
    QCOMPARE(dialog->options().wholeWord, true);

    QTest::mouseClick(dialog->cancelButton(), Qt::LeftButton);
    QVERIFY(!dialog->isVisible());
    openDialog();
    QCOMPARE(dialog->findText(), QStringLiteral("abc"));
    QCOMPARE(dialog->options().down, true);
    QCOMPARE(dialog->options().matchCase, true);
    QCOMPARE(dialog->options().wholeWord, false);
}

void FindTest::findNextSteps_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<Shown>("shown");
    QTest::addColumn<bool>("wrap");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<FindOptions>("options");
    // The selection start after each press of Find Next; -1 for "not found".
    QTest::addColumn<QList<qsizetype>>("selections");
    QTest::addColumn<QStringList>("informations");

    const FindOptions plain;
    const QString notFoundAbc = notFoundMessage(QStringLiteral("abc"));
    const QString unsupported = UnsupportedFindMessage;

    QTest::newRow("DOS word in a book page")
        << dos(u"Первая строка\r\nздесь Привет, тут Привет\r\nи Привет"_qs) << Shown::BookDos
        << true << "Привет" << plain << QList<qsizetype>{21, 43, -1}
        << QStringList{notFoundMessage(QStringLiteral("Привет"))};
    QTest::newRow("the same word in Windows display is other bytes")
        << dos(u"здесь Привет"_qs) << Shown::BookWin << true << "Привет" << plain
        << QList<qsizetype>{-1} << QStringList{notFoundMessage(QStringLiteral("Привет"))};
    QTest::newRow("Windows text in the notepad")
        << win(u"здесь Привет\r\nПривет"_qs) << Shown::Notepad << true << "Привет" << plain
        << QList<qsizetype>{6, 14} << QStringList{};
    QTest::newRow("two hits in one line: the second is never selected")
        << "abc abc\r\nxx abc\r\n"_bytes << Shown::Notepad << true << "abc" << plain
        << QList<qsizetype>{0, 12, -1} << QStringList{notFoundAbc};
    QTest::newRow("hit in the last line, then not found each time")
        << "x\r\nabc abc"_bytes << Shown::Notepad << true << "abc" << plain
        << QList<qsizetype>{3, -1, -1} << QStringList{notFoundAbc, notFoundAbc};
    QTest::newRow("empty view") << QByteArray() << Shown::Notepad << true << "abc" << plain
                                << QList<qsizetype>{-1} << QStringList{notFoundAbc};
    QTest::newRow("no line holds the text")
        << "ab c\r\nABC"_bytes << Shown::Notepad << true << "abc" << plain << QList<qsizetype>{-1}
        << QStringList{notFoundAbc};
    QTest::newRow("direction up: message, then down all the same")
        << "ABC\r\nabc\r\nabc"_bytes << Shown::Notepad << true << "abc"
        << FindOptions{false, true, false} << QList<qsizetype>{5, 10, -1}
        << QStringList{unsupported, unsupported, unsupported, notFoundAbc};
    QTest::newRow("match case off: message, then case-sensitive all the same")
        << "ABC\r\nabc"_bytes << Shown::Notepad << true << "abc" << FindOptions{true, false, false}
        << QList<qsizetype>{5} << QStringList{unsupported};
    QTest::newRow("whole word: message, then any occurrence")
        << "xabcx\r\nabc"_bytes << Shown::Notepad << true << "abc" << FindOptions{true, true, true}
        << QList<qsizetype>{1, 7} << QStringList{unsupported, unsupported};
    QTest::newRow("hit in a long wrapped line")
        << ("intro\r\n" + QByteArray("word ").repeated(300) + "abc end\r\nabc") << Shown::Notepad
        << true << "abc" << plain << QList<qsizetype>{1507, 1516, -1} << QStringList{notFoundAbc};
    QTest::newRow("word wrap off stays off")
        << ("intro\r\n" + QByteArray("word ").repeated(300) + "abc end") << Shown::Notepad << false
        << "abc" << plain << QList<qsizetype>{1507, -1} << QStringList{notFoundAbc};
    // Lone breaks of a raw page are one byte each: the selection still lands
    // on the hit.
    QTest::newRow("book page with lone LF and CR breaks")
        << "a\nbb\rc\r\nzz abc\nabc"_bytes << Shown::BookWin << true << "abc" << plain
        << QList<qsizetype>{11, 15, -1} << QStringList{notFoundAbc};
}

void FindTest::findNextSteps() {
    QFETCH(QByteArray, text);
    QFETCH(Shown, shown);
    QFETCH(bool, wrap);
    QFETCH(QString, typed);
    QFETCH(FindOptions, options);
    QFETCH(QList<qsizetype>, selections);
    QFETCH(QStringList, informations);

    TForm1& f = *m_form;
    show(text, shown);
    if (!wrap) f.Wordwrap1->trigger();
    openDialog();
    typeText(f.FindDialog1->findEdit(), typed);
    QCOMPARE(f.FindDialog1->findText(), typed);
    f.FindDialog1->setOptions(options);
    const QByteArray searched = searchBytes(typed, f.memo1->charset());

    for (qsizetype press = 0; press < selections.size(); ++press) {
        const qsizetype notFoundBefore = m_log.informations.count(notFoundMessage(typed));
        f.memo1->setSelStart(0);
        pressFindNext();
        const qsizetype expected = selections[press];
        const QString what = QStringLiteral("press %1").arg(press + 1);
        QVERIFY2(m_log.informations.count(notFoundMessage(typed)) ==
                     notFoundBefore + (expected < 0),
                 qPrintable(what));
        if (expected >= 0) {
            QCOMPARE(f.memo1->selStart(), expected);
            QCOMPARE(f.memo1->selLength(), typed.size());
            QCOMPARE(f.memo1->selText(), searched);
        }
        // Word wrap is back as it was, with or without a hit.
        QCOMPARE(f.memo1->wordWrap(), wrap);
        QCOMPARE(f.Wordwrap1->isChecked(), wrap);
    }
    QCOMPARE(m_log.informations, informations);
    QVERIFY(m_log.errors.isEmpty());
    // Finding changes no text.
    QCOMPARE(f.memo1->text(), text);
}

void FindTest::statusLineAndClosing() {
    TForm1& f = *m_form;
    show("x\r\nx\r\nx\r\n    abc\r\nabc"_bytes, Shown::Notepad);
    openDialog();
    QTest::keyClicks(f.FindDialog1->findEdit(), "abc");

    pressFindNext();
    QCOMPARE(f.StatusBar1->panelText(2),
             QStringLiteral("LastSearchPos[0] LastSearchLine[0] SS[abc] LSS[] FT[abc]"));
    QCOMPARE(f.state.LastSearchLine, 3);
    QCOMPARE(f.state.LastSearchPos, 5);
    // The view has the focus and shows the selection.
    QTRY_COMPARE(QApplication::focusWidget(), f.memo1);
    QVERIFY(f.FindDialog1->isVisible());

    pressFindNext();
    QCOMPARE(f.StatusBar1->panelText(2),
             QStringLiteral("LastSearchPos[5] LastSearchLine[3] SS[abc] LSS[abc] FT[abc]"));
    QCOMPARE(f.memo1->selStart(), 18);

    // Closing forgets the hit and empties the panel; the text stays.
    QTest::keyClick(f.FindDialog1, Qt::Key_Escape);
    QVERIFY(!f.FindDialog1->isVisible());
    QCOMPARE(f.StatusBar1->panelText(2), QString());
    QCOMPARE(f.state.LastSearchLine, 0);
    QCOMPARE(f.state.LastSearchPos, 0);
    QCOMPARE(f.state.LastSearchText, "abc"_bytes);

    // Reopened, the search starts at the top again.
    openDialog();
    pressFindNext();
    QCOMPARE(f.memo1->selStart(), 13);
    // Another text starts at the top too.
    f.FindDialog1->findEdit()->clear();
    QTest::keyClicks(f.FindDialog1->findEdit(), "ab");
    pressFindNext();
    QCOMPARE(f.StatusBar1->panelText(2),
             QStringLiteral("LastSearchPos[0] LastSearchLine[0] SS[ab] LSS[abc] FT[ab]"));
    QCOMPARE(f.memo1->selStart(), 13);
    QVERIFY(m_log.informations.isEmpty());
}

void FindTest::enterInTheDialogFindsNext() {
    TForm1& f = *m_form;
    show("x\r\nabc"_bytes, Shown::Notepad);
    openDialog();
    QTRY_COMPARE(QApplication::focusWidget(), f.FindDialog1->findEdit());
    QTest::keyClicks(f.FindDialog1->findEdit(), "abc");
    QTest::keyClick(f.FindDialog1->findEdit(), Qt::Key_Return);
    QCOMPARE(f.memo1->selStart(), 3);
    QCOMPARE(f.memo1->selLength(), 3);
    QVERIFY(f.FindDialog1->isVisible());
}

// The memory is not touched by a page turn: on the next page the search
// skips the lines above the last hit and a hit at its line and column.
void FindTest::pageTurnWithTheDialogOpen() {
    TForm1& f = *m_form;
    const QByteArray page1 = "a\r\nb\r\nc\r\n    abc\r\n";
    const QByteArray page2 = "abc\r\nb\r\nc\r\n    abc\r\n abc\r\n";
    show(page1 + QByteArray(16384 - page1.size(), ' ') + page2, Shown::BookWin);
    QCOMPARE(f.state.PageCount, 2);
    openDialog();
    QTest::keyClicks(f.FindDialog1->findEdit(), "abc");
    pressFindNext();
    QCOMPARE(f.memo1->selStart(), 13);

    QTRY_COMPARE(QApplication::focusWidget(), f.memo1);
    QTest::keyClick(f.memo1, Qt::Key_Right);
    QCOMPARE(f.state.CurrentPage, 2);
    pressFindNext();
    QCOMPARE(f.state.LastSearchLine, 4);
    QCOMPARE(f.memo1->selStart(), 21);
    QVERIFY(m_log.informations.isEmpty());
}

void FindTest::longAndForeignFindTexts() {
    TForm1& f = *m_form;
    // 300 characters typed: the dialog keeps 255 of them.
    const QByteArray longLine = QByteArray("0123456789").repeated(30);
    show("x\r\n" + longLine, Shown::BookDos);
    openDialog();
    QLineEdit* edit = f.FindDialog1->findEdit();
    QTest::keyClicks(edit, QString::fromLatin1(longLine));
    QCOMPARE(edit->text(), QString::fromLatin1(longLine.left(255)));
    pressFindNext();
    QCOMPARE(f.memo1->selStart(), 3);
    QCOMPARE(f.memo1->selLength(), 255);
    const QString kept = edit->text();
    QCOMPARE(f.StatusBar1->panelText(2), QStringLiteral("LastSearchPos[0] LastSearchLine[0] SS[") +
                                             kept + QStringLiteral("] LSS[] FT[") + kept +
                                             QLatin1Char(']'));

    // Characters code page 866 lacks: look-alikes and '?' stand in for them,
    // one byte per UTF-16 unit, and the search goes on as usual.
    show("x\r\nE5 ?? a"_bytes, Shown::BookDos);
    edit->clear();
    typeText(edit, QString::fromUtf8("€5"));
    pressFindNext();
    QCOMPARE(f.memo1->selStart(), 3);
    QCOMPARE(f.memo1->selText(), "E5"_bytes);
    edit->clear();
    typeText(edit, QString::fromUtf8("\U0001F600"));
    pressFindNext();
    QCOMPARE(f.memo1->selStart(), 6);
    QCOMPARE(f.memo1->selText(), "??"_bytes);
    edit->clear();
    typeText(edit, QString::fromUtf8("\u4E2Dz"));
    pressFindNext();
    QCOMPARE(m_log.informations, QStringList{notFoundMessage(QString::fromUtf8("\u4E2Dz"))});
    QVERIFY(m_log.errors.isEmpty());
}

// A search without a hit leaves the view where it was (an unwrapped pass
// over a long text would land it in the middle); a hit is scrolled into view.
void FindTest::viewStaysWithoutAHitAndShowsAHit() {
    TForm1& f = *m_form;
    QByteArray text = "x\r\nabc\r\n";
    for (int line = 0; line < 600; ++line)
        text += QByteArray("word ").repeated(19) + "end\r\n";
    show(text, Shown::Notepad);
    f.memo1->setSelStart(text.size());
    f.memo1->setSelLength(0); // scrolls to the end
    const int bottom = f.memo1->verticalScrollBar()->value();
    QVERIFY(bottom > 0);

    openDialog();
    QTest::keyClicks(f.FindDialog1->findEdit(), "zzz");
    pressFindNext();
    QCOMPARE(m_log.informations, QStringList{notFoundMessage(QStringLiteral("zzz"))});
    QCOMPARE(f.memo1->verticalScrollBar()->value(), bottom);

    f.FindDialog1->findEdit()->setText(QStringLiteral("abc"));
    pressFindNext();
    QCOMPARE(f.memo1->selStart(), 3);
    QVERIFY(f.memo1->viewport()->rect().contains(f.memo1->cursorRect().center()));
}

QTEST_MAIN(FindTest)
#include "tst_find.moc"
