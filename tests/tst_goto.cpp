// Go to (Ctrl+G): the dialog that takes a page number or a percentage, and
// the window going there.
#include "app/folxmain.h"
#include "support/fixtures.h"
#include "support/scripteddialogs.h"
#include "support/showwindow.h"
#include "widgets/gotobox.h"
#include "widgets/memoview.h"
#include "widgets/statuspanels.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

class GoToTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void dialogRefusesUnderTheFieldAndStays();
    void dialogGoesWithEnterAndCancelsWithEsc();

    void ctrlGGoesToAPageOrAPercentage_data();
    void ctrlGGoesToAPageOrAPercentage();
    void goingToThePageShownOnlyRedraws();
    void aPageThatCannotBeReadLeavesThePage();
    void notepadHasNoGoTo();

private:
    // Opens the 15-page book at `page`, the view focused, as Open does.
    void openBook(int page, const QString& path = {});
    int pageShown() const { return m_form->memo1->text().at(0).unicode() - u'A' + 1; }
    void pressCtrlG() {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_G, Qt::ControlModifier);
    }

    QTemporaryDir m_dir;
    QString m_bookPath;
    ScriptedDialogs::Log m_log;
    QQueue<std::function<bool(OpenFileDialog&)>> m_openAnswers;
    QQueue<std::function<bool(GoToDialog&)>> m_goToAnswers;
    std::unique_ptr<TForm1> m_form;
};

namespace {

// 15 pages, page p filled with the letter 'A' + p - 1 in lines of 63: the
// view tells which page it shows. 245759 bytes.
QByteArray fifteenPages() {
    QByteArray bytes;
    for (char letter = 'A'; letter < 'A' + 15; ++letter) {
        QByteArray page;
        while (page.size() + 65 <= 16384)
            page += QByteArray(63, letter) + "\r\n";
        bytes += page + QByteArray(16384 - page.size(), letter);
    }
    bytes.chop(1);
    return bytes;
}

// Types `text` into the Go to dialog and presses Enter.
std::function<bool(GoToDialog&)> typed(const QString& text) {
    return [text](GoToDialog& dialog) {
        dialog.text = text;
        return true;
    };
}

} // namespace

void GoToTest::initTestCase() {
    m_bookPath = writeFixture(m_dir, "book.txt", fifteenPages());
}

void GoToTest::init() {
    m_log = {};
    m_openAnswers.clear();
    m_goToAnswers.clear();
    auto dialogs = std::make_unique<ScriptedDialogs>(&m_log, nullptr, &m_openAnswers);
    dialogs->goToAnswers = &m_goToAnswers;
    m_form = std::make_unique<TForm1>(QStringList(), m_dir.path(), std::move(dialogs));
    QVERIFY(showAndHandleCommandLine(*m_form));
}

void GoToTest::cleanup() {
    m_form.reset();
}

void GoToTest::openBook(int page, const QString& path) {
    m_openAnswers.enqueue([&](OpenFileDialog& dialog) {
        dialog.fileName = path.isEmpty() ? m_bookPath : path;
        dialog.readOnlyChecked = true;
        return true;
    });
    m_form->Load1->trigger();
    QVERIFY(m_log.errors.isEmpty());
    QCOMPARE(m_form->document.pageCount(), 15);
    m_form->memo1->setFocus();
    for (int turn = 1; turn < page; ++turn)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
    QCOMPARE(m_form->document.page(), page);
}

// The real dialog, typed into: Enter with what it cannot take says why in
// the line under the field and keeps the dialog open with the text selected;
// typing again clears the line.
void GoToTest::dialogRefusesUnderTheFieldAndStays() {
    GoToBox box(15);
    box.setText(u"3"_s);
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    QVERIFY(box.field()->hasFocus());
    QCOMPARE(box.field()->selectedText(), u"3"_s);

    const struct {
        const char* typed;
        QString line;
    } refusals[] = {
        {"0", u"Такой страницы нет: номер страницы от 1 до 15"_s},
        {"16", u"Такой страницы нет: номер страницы от 1 до 15"_s},
        {"101%", u"Процент не может быть больше 100"_s},
        {"abc", u"Введите номер страницы от 1 до 15 или процент, например 37% или 37,5%"_s},
    };
    for (const auto& refusal : refusals) {
        QTest::keyClicks(box.field(), QString::fromUtf8(refusal.typed));
        QTest::keyClick(box.field(), Qt::Key_Return);
        QCOMPARE(box.refusalLine()->text(), refusal.line);
        // Shown whole, however many lines it wraps to.
        QTRY_VERIFY(box.refusalLine()->height() >=
                    box.refusalLine()->heightForWidth(box.refusalLine()->width()));
        QVERIFY(box.isVisible());
        QCOMPARE(box.result(), int(QDialog::Rejected));
        QCOMPARE(box.field()->selectedText(), QString::fromUtf8(refusal.typed));
    }
    QTest::keyClick(box.field(), Qt::Key_Backspace);
    QVERIFY(box.refusalLine()->text().isEmpty());
    // An empty field is refused as well.
    QTest::keyClick(box.field(), Qt::Key_Return);
    QVERIFY(box.refusalLine()->text().startsWith(u"Введите"_s));
    QVERIFY(box.isVisible());
}

void GoToTest::dialogGoesWithEnterAndCancelsWithEsc() {
    {
        GoToBox box(15);
        box.show();
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        QTest::keyClicks(box.field(), u"37,5 %"_s);
        QTest::keyClick(box.field(), Qt::Key_Enter);
        QVERIFY(!box.isVisible());
        QCOMPARE(box.result(), int(QDialog::Accepted));
        QCOMPARE(box.target(), GoToTarget(BookPercent{37'500'000'000}));
    }
    {
        GoToBox box(15);
        box.show();
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        QTest::keyClicks(box.field(), u"12"_s);
        box.goButton()->click();
        QCOMPARE(box.result(), int(QDialog::Accepted));
        QCOMPARE(box.target(), GoToTarget(PageNumber{12}));
    }
    {
        GoToBox box(15);
        box.show();
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        QTest::keyClicks(box.field(), u"12"_s);
        QTest::keyClick(box.field(), Qt::Key_Escape);
        QVERIFY(!box.isVisible());
        QCOMPARE(box.result(), int(QDialog::Rejected));
    }
    // The field is named for screen readers by its caption, which gives the
    // book's range.
    GoToBox box(524289);
    QCOMPARE(box.field()->accessibleName(),
             u"Страница (от 1 до 524289) или процент (37%, 37,5%):"_s);
    QCOMPARE(box.windowTitle(), u"Перейти"_s);
    QCOMPARE(GoToBox(1).field()->accessibleName(), u"Страница (1) или процент (37%, 37,5%):"_s);
}

void GoToTest::ctrlGGoesToAPageOrAPercentage_data() {
    QTest::addColumn<QStringList>("typed"); // one text per Enter; then Esc
    QTest::addColumn<int>("page");
    QTest::addColumn<int>("refusals");

    // The book has 245759 bytes: p % is the page of byte 245759 * p / 100.
    QTest::newRow("a page number") << QStringList{"12"} << 12 << 0;
    QTest::newRow("the first page") << QStringList{"1"} << 1 << 0;
    QTest::newRow("the last page") << QStringList{"15"} << 15 << 0;
    QTest::newRow("37,5 %: byte 92159, page 6") << QStringList{"37,5%"} << 6 << 0;
    QTest::newRow("37.5 %: the same") << QStringList{"37.5%"} << 6 << 0;
    QTest::newRow("0 %: page 1") << QStringList{"0%"} << 1 << 0;
    QTest::newRow("100 %: the last page") << QStringList{"100%"} << 15 << 0;
    QTest::newRow("refused until a page is typed")
        << QStringList{"0", "16", "abc", "", "150%", "7"} << 7 << 5;
    QTest::newRow("refused, then cancelled") << QStringList{"0", "16", "glava"} << 3 << 3;
    QTest::newRow("cancelled at once") << QStringList{} << 3 << 0;
}

// Ctrl+G to the focused view, the dialog answered from a script: the page
// gone to is shown from its top with the caret at its start, and status
// panel 0 follows.
void GoToTest::ctrlGGoesToAPageOrAPercentage() {
    QFETCH(QStringList, typed);
    QFETCH(int, page);
    QFETCH(int, refusals);

    openBook(3);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_PageDown);
    m_form->state.ScrollPixel = 4;
    for (const QString& text : typed)
        m_goToAnswers.enqueue(::typed(text));
    pressCtrlG();

    QCOMPARE(m_log.goToDialogs, 1);
    QCOMPARE(m_log.goToRefusals.size(), refusals);
    QCOMPARE(m_form->GoToDialog1.pageCount, 15);
    QCOMPARE(m_form->document.page(), page);
    QCOMPARE(pageShown(), page);
    QCOMPARE(m_form->StatusBar1->panelText(0), QStringLiteral("КНИГА стр[%1/15]").arg(page));
    if (page != 3) {
        QCOMPARE(m_form->memo1->scrollPos(), 0);
        QCOMPARE(m_form->memo1->selStart(), 0);
        QCOMPARE(m_form->state.ScrollPixel, 0);
    } else {
        // Cancelled: nothing changed.
        QVERIFY(m_form->memo1->scrollPos() > 0);
        QCOMPARE(m_form->state.ScrollPixel, 4);
    }
    QVERIFY(m_log.errors.isEmpty());
    // The dialog opens with the page shown, to be typed over.
    QString offered;
    m_goToAnswers.clear();
    m_goToAnswers.enqueue([&](GoToDialog& dialog) {
        offered = dialog.text;
        return false;
    });
    pressCtrlG();
    QCOMPARE(m_log.goToDialogs, 2);
    QCOMPARE(offered, QString::number(page));
}

void GoToTest::goingToThePageShownOnlyRedraws() {
    openBook(6);
    for (int press = 0; press < 3; ++press)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_PageDown);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    const qint32 line = m_form->memo1->scrollPos();
    const qsizetype caret = m_form->memo1->selStart();
    QVERIFY(line > 0);
    QSignalSpy replaced(m_form->memo1, &MemoView::textReplaced);
    m_form->state.ScrollPixel = 4;
    // 37,5 % is page 6 too.
    for (const char* text : {"6", "37,5%"}) {
        m_goToAnswers.enqueue(typed(QString::fromLatin1(text)));
        pressCtrlG();
        QCOMPARE(m_form->document.page(), 6);
        QCOMPARE(replaced.count(), 0);
        QCOMPARE(m_form->memo1->scrollPos(), line);
        QCOMPARE(m_form->memo1->selStart(), caret);
        QCOMPARE(m_form->state.ScrollPixel, 0);
        m_form->state.ScrollPixel = 4;
    }
    QVERIFY(m_log.errors.isEmpty());
}

// As with the arrows, the page number stays that of the page shown.
void GoToTest::aPageThatCannotBeReadLeavesThePage() {
    const QString shrinking = writeFixture(m_dir, "shrinking.txt", fifteenPages());
    openBook(3, shrinking);
    QVERIFY(QFile::resize(shrinking, 100));
    m_goToAnswers.enqueue(typed(u"12"_s));
    pressCtrlG();
    QCOMPARE(m_log.errors, QStringList{"Range check error"});
    QCOMPARE(m_form->document.page(), 3);
    QCOMPARE(pageShown(), 3);
    QCOMPARE(m_form->StatusBar1->panelText(0), QStringLiteral("КНИГА стр[3/15]"));

    // A percentage of a file that is gone names it.
    QVERIFY(QFile::remove(shrinking));
    m_goToAnswers.enqueue(typed(u"50%"_s));
    pressCtrlG();
    QCOMPARE(m_log.errors.size(), 2);
    QCOMPARE(m_log.errors.last(), u"File not found"_s);
    QVERIFY(m_log.errorDetails.last().contains(u"shrinking.txt"_s));
    QCOMPARE(m_form->document.page(), 3);
}

// The item is a book's: in the notepad it is disabled and Ctrl+G does
// nothing, as does the item's command called directly.
void GoToTest::notepadHasNoGoTo() {
    QVERIFY(!m_form->GoTo1->isEnabled()); // the untitled text of a plain start
    m_form->memo1->setFocus();
    pressCtrlG();
    QCOMPARE(m_log.goToDialogs, 0);
    QVERIFY(m_form->memo1->text().isEmpty());

    openBook(1);
    QVERIFY(m_form->GoTo1->isEnabled());
    m_form->NewClick();
    QVERIFY(!m_form->document.isBook());
    QVERIFY(!m_form->GoTo1->isEnabled());
    pressCtrlG();
    m_form->GoTo1Click();
    QCOMPARE(m_log.goToDialogs, 0);
    QVERIFY(m_log.errors.isEmpty());
}

QTEST_MAIN(GoToTest)
#include "tst_goto.moc"
