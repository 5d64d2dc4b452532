// Find as the reader uses it: the find dialog opened from the menu, the key
// and the tool bar, text typed into it, Find Next clicked, and what the view,
// status panel 2 and the message boxes show after each press.
#include "app/folxmain.h"
#include "editing/findscan.h"
#include "platform/textcodec.h"
#include "support/bytes.h"
#include "support/fixtures.h"
#include "support/opening.h"
#include "support/scripteddialogs.h"
#include "support/showwindow.h"
#include "widgets/finddialog.h"
#include "widgets/memoview.h"
#include "widgets/statuspanels.h"

#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTextCursor>
#include <QToolButton>

Q_DECLARE_METATYPE(FindOptions)

namespace {

// How the bytes are shown: an editable Windows text, or a book page read as
// DOS, Windows or UTF-8 text.
enum class Shown { Notepad, BookDos, BookWin, BookUtf8 };

TextEncoding encodingOf(Shown shown) {
    switch (shown) {
    case Shown::BookDos:
        return TextEncoding::Dos866;
    case Shown::BookUtf8:
        return TextEncoding::Utf8;
    default:
        return TextEncoding::Win1251;
    }
}

// How another text comes into the view.
enum class Replacement { Open, New, Bookmark };

// How a search through the book is stopped.
enum class Stop { EscInTheDialog, CancelButton, EscInTheWindow };

constexpr qint64 PageBytes = ReaderState::PageSize;

// A book of `pages` pages of dotted lines in code page 1251 with `placed`
// texts written over it at the byte offsets given.
QByteArray bookOf(int pages, const QList<std::pair<qint64, QString>>& placed) {
    QByteArray bytes = (QByteArray(30, '.') + "\r\n").repeated(pages * PageBytes / 32);
    bytes.chop(1); // no empty page after the last
    for (const auto& [at, text] : placed) {
        const QByteArray encoded = encode(text, CodePage::Win1251);
        bytes.replace(at, encoded.size(), encoded);
    }
    return bytes;
}

// A hit after a press of Find Next: the page shown and the selection on it.
struct PageHit {
    qint32 page;
    qsizetype start;
    qsizetype length; // 0: nothing found, the page as it was
};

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

Q_DECLARE_METATYPE(PageHit)
Q_DECLARE_METATYPE(Stop)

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
    void anotherTextIsSearchedFromItsTop_data();
    void anotherTextIsSearchedFromItsTop();
    void focusStaysInTheDialog();
    void longAndForeignFindTexts();
    void viewStaysWithoutAHitAndShowsAHit();
    void findThroughTheBook_data();
    void findThroughTheBook();
    void bookSearchStopped_data();
    void bookSearchStopped();
    void windowGoesOnDuringABookSearch();
    void anotherDocumentEndsABookSearch();

private:
    // Shows `bytes` and answers the text shown.
    QString show(const QByteArray& bytes, Shown shown);
    void openDialog() { m_form->N1->trigger(); }
    void pressFindNext() {
        QTest::mouseClick(m_form->FindDialog1->findNextButton(), Qt::LeftButton);
    }
    // Opens `path` through the Open dialog, as a book or in the notepad.
    void openFile(const QString& path, bool book);
    // Opens a book of 64 pages at `page` and presses Find Next for the word
    // on its last page, a page a step, a step between events, the progress
    // shown at once: a search that takes many events.
    void startSearchThroughLongBook(qint32 page);

    QTemporaryDir m_dir;
    ScriptedDialogs::Log m_log;
    QQueue<std::function<bool(OpenFileDialog&)>> m_opens;
    std::unique_ptr<TForm1> m_form;
};

void FindTest::init() {
    m_log = {};
    m_opens.clear();
    m_form = std::make_unique<TForm1>(QStringList(), m_dir.path(),
                                      std::make_unique<ScriptedDialogs>(&m_log, nullptr, &m_opens));
    m_form->setStorePath(m_dir.filePath(QStringLiteral("registry.reg")));
    QVERIFY(showAndHandleCommandLine(*m_form));
    QVERIFY(QTest::qWaitForWindowActive(m_form.get()));
}

void FindTest::cleanup() {
    m_form.reset();
}

QString FindTest::show(const QByteArray& bytes, Shown shown) {
    TForm1& f = *m_form;
    if (shown == Shown::Notepad) {
        f.memo1->setText(decodeText(bytes, TextEncoding::Win1251));
        return f.memo1->text();
    }
    f.runCommand([&] {
        f.Readfile(requestIn(
            writeFixture(m_dir, QStringLiteral("page.txt"), bytes), true, encodingOf(shown),
            shown == Shown::BookDos ? EncodingKinds::Dos
                                    : EncodingKinds::Win == EncodingKinds::WinWithoutCr));
    });
    [&] {
        QVERIFY(m_log.errors.isEmpty());
        QCOMPARE(f.memo1->text(), decodeText(bytes.left(ReaderState::PageSize), encodingOf(shown)));
    }();
    return f.memo1->text();
}

void FindTest::openFile(const QString& path, bool book) {
    m_opens.enqueue([path, book](OpenFileDialog& dialog) {
        dialog.fileName = path;
        dialog.readOnlyChecked = book;
        return true;
    });
    m_form->Load1->trigger();
    QVERIFY(m_log.errors.isEmpty());
    QCOMPARE(m_form->document.path(), path);
}

void FindTest::startSearchThroughLongBook(qint32 page) {
    TForm1& f = *m_form;
    show(bookOf(64, {{63 * PageBytes + 10, u"конец"_qs}}), Shown::BookWin);
    f.runCommand([&] { f.Readpage(page); });
    f.bookSearchPace = {PageBytes, 0, 0};
    openDialog();
    typeText(f.FindDialog1->findEdit(), u"конец"_qs);
    pressFindNext();
    QVERIFY(f.bookSearchRunning());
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
    const QString unsupported = UnsupportedFindMessage();

    QTest::newRow("DOS word in a book page")
        << dos(u"Первая строка\r\nздесь Привет, тут Привет\r\nи Привет"_qs) << Shown::BookDos
        << true << "Привет" << plain << QList<qsizetype>{21, 43, -1}
        << QStringList{notFoundMessage(QStringLiteral("Привет"))};
    QTest::newRow("a DOS text read as Windows text holds other letters")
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
    // One box a press: without a hit the note and "not found" share it.
    QTest::newRow("direction up: message, then down all the same")
        << "ABC\r\nabc\r\nabc"_bytes << Shown::Notepad << true << "abc"
        << FindOptions{false, true, false} << QList<qsizetype>{5, 10, -1, -1}
        << QStringList{unsupported, unsupported, unsupported + '\n' + notFoundAbc,
                       unsupported + '\n' + notFoundAbc};
    QTest::newRow("match case off: any letter case")
        << "ABC\r\nabc"_bytes << Shown::Notepad << true << "abc" << FindOptions{true, false, false}
        << QList<qsizetype>{0, 5, -1} << QStringList{notFoundAbc};
    QTest::newRow("whole word: not inside a longer word")
        << "xabcx\r\nabc"_bytes << Shown::Notepad << true << "abc" << FindOptions{true, true, true}
        << QList<qsizetype>{7, -1} << QStringList{notFoundAbc};
    const QString notFoundKot = notFoundMessage(QStringLiteral("кот"));
    QTest::newRow("Cyrillic, match case off")
        << win(QStringLiteral("Кот\r\nкотёнок кот")) << Shown::Notepad << true << "кот"
        << FindOptions{true, false, false} << QList<qsizetype>{0, 5, -1}
        << QStringList{notFoundKot};
    QTest::newRow("Cyrillic, whole word, match case off, in a DOS book")
        << dos(QStringLiteral("Кот\r\nкотёнок КОТ")) << Shown::BookDos << true << "кот"
        << FindOptions{true, false, true} << QList<qsizetype>{0, 13, -1}
        << QStringList{notFoundKot};
    QTest::newRow("Cyrillic, whole word, match case on")
        << win(QStringLiteral("Кот кот_ кот\r\nкот")) << Shown::Notepad << true << "кот"
        << FindOptions{true, true, true} << QList<qsizetype>{9, 14, -1} << QStringList{notFoundKot};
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
    // Offsets count UTF-16 units, as the view's selection does.
    const QString emoji = QStringLiteral("\U0001F600 Привет\r\n\U0001F600Привет");
    QTest::newRow("UTF-8 book: an emoji before the hit counts two")
        << emoji.toUtf8() << Shown::BookUtf8 << true << "Привет" << plain
        << QList<qsizetype>{3, 13, -1} << QStringList{notFoundMessage(QStringLiteral("Привет"))};
    QTest::newRow("UTF-8 book: the emoji itself")
        << emoji.toUtf8() << Shown::BookUtf8 << true << "\U0001F600" << plain
        << QList<qsizetype>{0, 11, -1}
        << QStringList{notFoundMessage(QStringLiteral("\U0001F600"))};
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
    const QString shownText = show(text, shown);
    if (!wrap) f.Wordwrap1->trigger();
    openDialog();
    typeText(f.FindDialog1->findEdit(), typed);
    QCOMPARE(f.FindDialog1->findText(), typed);
    f.FindDialog1->setOptions(options);
    const QString searched = searchText(typed, f.document.format().read().encoding).text;

    for (qsizetype press = 0; press < selections.size(); ++press) {
        const auto countNotFound = [&] {
            return std::count_if(
                m_log.informations.cbegin(), m_log.informations.cend(),
                [&](const QString& box) { return box.endsWith(notFoundMessage(typed)); });
        };
        const qsizetype notFoundBefore = countNotFound();
        f.memo1->setSelStart(0);
        pressFindNext();
        const qsizetype expected = selections[press];
        const QString what = QStringLiteral("press %1").arg(press + 1);
        QVERIFY2(countNotFound() == notFoundBefore + (expected < 0), qPrintable(what));
        if (expected >= 0) {
            QCOMPARE(f.memo1->selStart(), expected);
            QCOMPARE(f.memo1->selLength(), typed.size());
            QCOMPARE(f.memo1->selText().compare(searched, options.matchCase ? Qt::CaseSensitive
                                                                            : Qt::CaseInsensitive),
                     0);
        }
        // Word wrap is back as it was, with or without a hit.
        QCOMPARE(f.memo1->wordWrap(), wrap);
        QCOMPARE(f.Wordwrap1->isChecked(), wrap);
    }
    QCOMPARE(m_log.informations, informations);
    QVERIFY(m_log.errors.isEmpty());
    // Finding changes no text.
    QCOMPARE(f.memo1->text(), shownText);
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
    QCOMPARE(f.state.LastSearchText, QStringLiteral("abc"));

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

// A turned page is another text: the search starts at its top. The same
// page read in another encoding and back holds the same lines, and the
// search goes on below the last hit.
void FindTest::pageTurnWithTheDialogOpen() {
    TForm1& f = *m_form;
    const QByteArray page1 = "a\r\nabc\r\nc\r\n    abc\r\nabc\r\n";
    const QByteArray page2 = "abc\r\nb\r\nc\r\n    abc\r\n abc\r\n";
    show(page1 + QByteArray(16384 - page1.size(), ' ') + page2, Shown::BookWin);
    QCOMPARE(f.document.pageCount(), 2);
    openDialog();
    QTest::keyClicks(f.FindDialog1->findEdit(), "abc");
    pressFindNext();
    QCOMPARE(f.memo1->selStart(), 3);
    QTest::mouseClick(f.OEMButton, Qt::LeftButton);
    QTest::mouseClick(f.WINButton, Qt::LeftButton);
    pressFindNext();
    QCOMPARE(f.memo1->selStart(), 15);

    QTest::keyClick(f.memo1, Qt::Key_Right);
    QCOMPARE(f.document.page(), 2);
    pressFindNext();
    QCOMPARE(f.state.LastSearchLine, 0);
    QCOMPARE(f.memo1->selStart(), 0);
    pressFindNext();
    QCOMPARE(f.memo1->selStart(), 15);
    QVERIFY(m_log.informations.isEmpty());
}

void FindTest::anotherTextIsSearchedFromItsTop_data() {
    QTest::addColumn<Replacement>("replacement");
    QTest::newRow("Open") << Replacement::Open;
    QTest::newRow("New, then typed") << Replacement::New;
    QTest::newRow("F7 restores a bookmark") << Replacement::Bookmark;
}

// Three hits in one text, then another text with the dialog still open: the
// next Find Next takes its first line that holds the text, not one below the
// line of the third hit.
void FindTest::anotherTextIsSearchedFromItsTop() {
    QFETCH(Replacement, replacement);
    TForm1& f = *m_form;
    const QString cat = QStringLiteral("кот");
    const QString a = writeFixture(m_dir, QStringLiteral("a.txt"),
                                   win(u"кот\r\nпёс\r\nкот\r\nкот\r\nкот\r\n"_qs));
    const QString b =
        writeFixture(m_dir, QStringLiteral("b.txt"),
                     win(u"кот 0\r\nкот 1\r\nкот 2\r\nкот 3\r\nкот 4\r\nкот 5\r\n"_qs));
    if (replacement == Replacement::Bookmark) {
        openFile(b, true);
        QTest::keyClick(f.memo1, Qt::Key_F6);
        QVERIFY(m_log.errors.isEmpty());
    }
    openFile(a, false);
    openDialog();
    typeText(f.FindDialog1->findEdit(), cat);
    for (int press = 0; press < 3; ++press)
        pressFindNext();
    QCOMPARE(f.state.LastSearchLine, 3);

    switch (replacement) {
    case Replacement::Open:
        openFile(b, false);
        break;
    case Replacement::New:
        f.New1->trigger();
        typeText(f.memo1, cat);
        QTest::keyClick(f.memo1, Qt::Key_Return);
        typeText(f.memo1, cat);
        break;
    case Replacement::Bookmark:
        QTest::keyClick(f.memo1, Qt::Key_F7);
        QCOMPARE(f.document.path(), b);
        break;
    }
    pressFindNext();
    QVERIFY(m_log.informations.isEmpty());
    QVERIFY(m_log.errors.isEmpty());
    QCOMPARE(f.memo1->selStart(), 0);
    QCOMPARE(f.memo1->selText(), cat);
    pressFindNext();
    QCOMPARE(f.memo1->selStart(), replacement == Replacement::New ? 5 : 7);
}

// The focus stays in the dialog: Enter, pressed again to find the next hit,
// never types a line break over the selected one. The view shows the hit
// selected, and in view, all the same.
void FindTest::focusStaysInTheDialog() {
    // Many desktops draw an unfocused selection pale grey; the window is
    // made again under such a palette.
    const QPalette before = QApplication::palette();
    const auto restore = qScopeGuard([&] { QApplication::setPalette(before); });
    QPalette desktop = before;
    desktop.setColor(QPalette::Inactive, QPalette::Highlight, QColor(0xEE, 0xEE, 0xEE));
    QApplication::setPalette(desktop);
    init();
    TForm1& f = *m_form;
    const QString text = show("x\r\nabc\r\nabc\r\n"_bytes, Shown::Notepad);
    openDialog();
    QTRY_COMPARE(QApplication::focusWidget(), f.FindDialog1->findEdit());
    QTest::keyClicks(f.FindDialog1->findEdit(), "abc");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCOMPARE(f.memo1->selStart(), 3);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCOMPARE(f.memo1->selStart(), 8);
    QCOMPARE(f.memo1->text(), text);
    QCOMPARE(QApplication::activeWindow(), f.FindDialog1);
    QVERIFY(f.FindDialog1->isAncestorOf(QApplication::focusWidget()));

    // The selection is drawn in the highlight colour although the view has
    // no focus: most of the hit's box is that colour, the rest its letters.
    QVERIFY(!f.memo1->hasFocus());
    const QColor highlight = f.memo1->palette().color(QPalette::Active, QPalette::Highlight);
    const QImage shown = f.memo1->viewport()->grab().toImage();
    QTextCursor end = f.memo1->textCursor();
    QTextCursor start = end;
    start.setPosition(end.selectionStart());
    const QRect hit = f.memo1->cursorRect(start).united(f.memo1->cursorRect(end));
    QVERIFY(f.memo1->viewport()->rect().contains(hit));
    int highlighted = 0;
    for (int y = hit.top(); y <= hit.bottom(); ++y) {
        for (int x = hit.left(); x <= hit.right(); ++x)
            highlighted += shown.pixelColor(x, y) == highlight;
    }
    QVERIFY2(
        highlighted > hit.width() * hit.height() / 2,
        qPrintable(QStringLiteral("%1 of %2").arg(highlighted).arg(hit.width() * hit.height())));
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

    // A character code page 866 lacks takes its look-alike, one character
    // per UTF-16 unit, and the search goes on as usual.
    show("x\r\nE5 ?? a"_bytes, Shown::BookDos);
    edit->clear();
    typeText(edit, QString::fromUtf8("€5"));
    pressFindNext();
    QCOMPARE(f.memo1->selStart(), 3);
    QCOMPARE(f.memo1->selText(), QStringLiteral("E5"));
    // An emoji or a CJK letter has no place in the text's code page: the
    // '?' a text holds in its place, or of its own, is no hit.
    for (const Shown display : {Shown::BookDos, Shown::BookWin}) {
        show("what?? no\r\n?"_bytes, display);
        for (const QString& typed : {QString::fromUtf8("\U0001F600"), QString::fromUtf8("\u4E2Dz"),
                                     QString::fromUtf8("\u4E2D")}) {
            m_log.informations.clear();
            edit->clear();
            typeText(edit, typed);
            pressFindNext();
            QCOMPARE(m_log.informations, QStringList{notFoundMessage(typed)});
            QCOMPARE(f.memo1->selLength(), 0);
        }
    }
    // Its own question marks it finds.
    edit->setText(QStringLiteral("??"));
    pressFindNext();
    QCOMPARE(f.memo1->selStart(), 4);

    // A UTF-8 text holds them as they are.
    show("what?? \xF0\x9F\x98\x80\r\n\xE4\xB8\xADz"_bytes, Shown::BookUtf8);
    for (const auto& [typed, at] : {std::pair{QString::fromUtf8("\U0001F600"), 7},
                                    std::pair{QString::fromUtf8("\u4E2Dz"), 11}}) {
        m_log.informations.clear();
        edit->clear();
        typeText(edit, typed);
        pressFindNext();
        QCOMPARE(m_log.informations, QStringList());
        QCOMPARE(f.memo1->selStart(), at);
        QCOMPARE(f.memo1->selText(), typed);
    }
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
    f.memo1->setSelStart(f.memo1->textLength());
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

void FindTest::findThroughTheBook_data() {
    QTest::addColumn<QByteArray>("book");
    QTest::addColumn<qint32>("fromPage");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<FindOptions>("options");
    QTest::addColumn<QList<PageHit>>("presses");

    const FindOptions down;
    const FindOptions up{false, true, false};
    const QString word = u"Жмурикин"_qs;
    QTest::newRow("hit on the next page, then nothing further")
        << bookOf(3, {{PageBytes + 64, word}}) << 1 << word << down
        << QList<PageHit>{{2, 64, 8}, {2, 64, 0}};
    QTest::newRow("on the last page only, then again on it")
        << bookOf(40, {{39 * PageBytes + 640, word}, {39 * PageBytes + 960, word}}) << 1 << word
        << down << QList<PageHit>{{40, 640, 8}, {40, 960, 8}, {40, 960, 0}};
    QTest::newRow("on the page shown first, then on the next")
        << bookOf(3, {{96, word}, {PageBytes + 32, word}}) << 1 << word << down
        << QList<PageHit>{{1, 96, 8}, {2, 32, 8}};
    QTest::newRow("cut by the page's end: selected on its page up to there")
        << bookOf(3, {{PageBytes - 5, word}}) << 1 << word << down
        << QList<PageHit>{{1, PageBytes - 5, 5}, {1, PageBytes - 5, 0}};
    QTest::newRow("up: the pages before, nearest first")
        << bookOf(6, {{PageBytes + 64, word}, {3 * PageBytes + 128, word}}) << 5 << word << up
        << QList<PageHit>{{4, 128, 8}, {2, 64, 8}, {2, 64, 0}};
    QTest::newRow("up: from the page's end, line by line")
        << bookOf(3, {{2 * PageBytes + 64, word}, {2 * PageBytes + 320, word}}) << 3 << word << up
        << QList<PageHit>{{3, 320, 8}, {3, 64, 8}, {3, 64, 0}};
    QTest::newRow("not found: the page stays")
        << bookOf(5, {}) << 3 << word << down << QList<PageHit>{{3, 0, 0}};
    QTest::newRow("Cyrillic, match case off, whole word")
        << bookOf(4,
                  {{PageBytes + 32, u" жмурикинский "_qs}, {3 * PageBytes + 64, u" ЖМУРИКИН "_qs}})
        << 1 << word << FindOptions{true, false, true} << QList<PageHit>{{4, 65, 8}};
    // A NUL byte is a character of its page, shown as a mark: the text
    // after it is on the page and found, from the page before and on the
    // page itself.
    const QString nul(1, QChar(u'\0'));
    QTest::newRow("a NUL byte on the page, from the page before")
        << bookOf(3, {{PageBytes + 10, nul}, {PageBytes + 640, word}}) << 1 << word << down
        << QList<PageHit>{{2, 640, 8}, {2, 640, 0}};
    QTest::newRow("a NUL byte on the page, from the page itself")
        << bookOf(3, {{PageBytes + 10, nul}, {PageBytes + 640, word}}) << 2 << word << down
        << QList<PageHit>{{2, 640, 8}, {2, 640, 0}};
}

// Find Next in a book, pressed in the find dialog: the page of each hit is
// shown with the hit selected, status panel 0 follows, and without a hit the
// page stays and the message names the text.
void FindTest::findThroughTheBook() {
    QFETCH(QByteArray, book);
    QFETCH(qint32, fromPage);
    QFETCH(QString, typed);
    QFETCH(FindOptions, options);
    QFETCH(QList<PageHit>, presses);

    TForm1& f = *m_form;
    show(book, Shown::BookWin);
    f.runCommand([&] { f.Readpage(fromPage); });
    openDialog();
    typeText(f.FindDialog1->findEdit(), typed);
    f.FindDialog1->setOptions(options);

    qsizetype notFound = 0;
    for (qsizetype press = 0; press < presses.size(); ++press) {
        const PageHit expected = presses[press];
        const QString what = QStringLiteral("press %1").arg(press + 1);
        pressFindNext();
        QTRY_VERIFY2(!f.bookSearchRunning(), qPrintable(what));
        QVERIFY2(f.document.page() == expected.page, qPrintable(what));
        QCOMPARE(f.StatusBar1->panelText(0), bookStatusText(expected.page, f.document.pageCount()));
        if (expected.length > 0) {
            QVERIFY2(f.memo1->selStart() == expected.start, qPrintable(what));
            QVERIFY2(f.memo1->selLength() == expected.length, qPrintable(what));
            QCOMPARE(f.memo1->selText().compare(typed.left(expected.length), Qt::CaseInsensitive),
                     0);
        } else {
            ++notFound;
        }
        QCOMPARE(m_log.informations.size(), notFound);
    }
    for (const QString& box : m_log.informations)
        QCOMPARE(box, notFoundMessage(typed));
    QVERIFY(m_log.errors.isEmpty());
    QVERIFY(!f.StatusBar1->progressBar()->isVisible());
}

void FindTest::bookSearchStopped_data() {
    QTest::addColumn<Stop>("stop");
    QTest::newRow("Esc in the find dialog") << Stop::EscInTheDialog;
    QTest::newRow("the dialog's Cancel") << Stop::CancelButton;
    QTest::newRow("Esc in the main window") << Stop::EscInTheWindow;
}

// A search through a long book shows how far it got, and stopping it leaves
// the page that was shown: nothing goes on after it.
void FindTest::bookSearchStopped() {
    QFETCH(Stop, stop);
    TForm1& f = *m_form;
    startSearchThroughLongBook(3);
    QTRY_VERIFY(f.StatusBar1->progressBar()->isVisible());
    QVERIFY(f.StatusBar1->panelText(2).startsWith(u"поиск по книге: "_qs));

    switch (stop) {
    case Stop::EscInTheDialog:
        QTest::keyClick(f.FindDialog1->findEdit(), Qt::Key_Escape);
        break;
    case Stop::CancelButton:
        QTest::mouseClick(f.FindDialog1->cancelButton(), Qt::LeftButton);
        break;
    case Stop::EscInTheWindow:
        f.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&f));
        QTest::keyClick(f.memo1, Qt::Key_Escape);
        // The dialog stays open; Esc there closes it as before.
        QVERIFY(f.FindDialog1->isVisible());
        break;
    }
    QVERIFY(!f.bookSearchRunning());
    QVERIFY(!f.StatusBar1->progressBar()->isVisible());
    QCOMPARE(f.StatusBar1->panelText(2), u"поиск остановлен"_qs);
    // Esc is left to what has the focus again.
    QVERIFY(!f.Escape1->isEnabled());
    QTest::qWait(50);
    QCOMPARE(f.document.page(), 3);
    QCOMPARE(f.StatusBar1->panelText(0), bookStatusText(3, 64));
    QVERIFY(m_log.informations.isEmpty());
    QVERIFY(m_log.errors.isEmpty());
}

// The window goes on while a search runs through the book: its progress
// moves on between events, a page turned meanwhile is turned at once, and
// the search still ends on the page of its hit. Find Next pressed again
// meanwhile starts nothing new.
void FindTest::windowGoesOnDuringABookSearch() {
    TForm1& f = *m_form;
    startSearchThroughLongBook(1);
    QTRY_VERIFY(f.StatusBar1->progressBar()->value() > 0);
    const int seen = f.StatusBar1->progressBar()->value();
    QTest::keyClick(f.memo1, Qt::Key_Right);
    QCOMPARE(f.document.page(), 2);
    pressFindNext();
    QTRY_VERIFY(f.StatusBar1->progressBar()->value() > seen || !f.bookSearchRunning());
    QTRY_VERIFY(!f.bookSearchRunning());
    QCOMPARE(f.document.page(), 64);
    QCOMPARE(f.memo1->selStart(), 10);
    QCOMPARE(f.memo1->selText(), u"конец"_qs);
    QVERIFY(m_log.informations.isEmpty());
}

// A search through a book another document has replaced ends without a
// word: what it finds would not be in the text shown.
void FindTest::anotherDocumentEndsABookSearch() {
    TForm1& f = *m_form;
    startSearchThroughLongBook(1);
    const QString other = writeFixture(m_dir, QStringLiteral("other.txt"), "short text");
    openFile(other, true);
    QTRY_VERIFY(!f.bookSearchRunning());
    QVERIFY(!f.StatusBar1->progressBar()->isVisible());
    QCOMPARE(f.memo1->text(), u"short text"_qs);
    QVERIFY(m_log.informations.isEmpty());
    QVERIFY(m_log.errors.isEmpty());
}

QTEST_MAIN(FindTest)
#include "tst_find.moc"
