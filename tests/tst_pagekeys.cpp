// The keys pressed in the text view turn the pages of a book.
#include "app/folxmain.h"
#include "platform/textcodec.h"
#include "support/fixtures.h"
#include "support/opening.h"
#include "support/scripteddialogs.h"
#include "support/showwindow.h"
#include "widgets/memoview.h"
#include "widgets/statuspanels.h"

#include <QAction>
#include <QFile>
#include <QScrollBar>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTest>
#include <QWheelEvent>

using namespace Qt::StringLiterals;

// Presses keys and sends wheel events to the text view of a real main window, then checks which
// page of a book it ends on. Before each test init builds a new window, and cleanup destroys it. A
// test opens a paged file, mostly through openBook, puts the view at the top or bottom of a page,
// sends its input, and compares the document's page number with the text shown, the status panel
// and the caret. Errors land in a shared log that the scripted dialogs write to, so a test can
// expect one or demand none. The test book fills each page with its own letter, so the first
// character shown gives the page number.
Q_DECLARE_METATYPE(TextEncoding)

class PageKeysTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void arrowsTurnPages_data();
    void arrowsTurnPages();
    void keyDownSentByProgramTurnsLikeTheUsersKey();
    void pageUpAndDownResetTheScrollOffset();
    void notepadKeepsOrdinaryEditingKeys();
    void failedPageReadIsReported();
    void pagesCutThroughCharactersJoinToTheFile_data();
    void pagesCutThroughCharactersJoinToTheFile();
    void ctrlEReadsTheSamePageInEachEncoding();

    void keysReadOnAcrossPageEdges_data();
    void keysReadOnAcrossPageEdges();
    void wheelReadsOnAcrossPageEdges_data();
    void wheelReadsOnAcrossPageEdges();
    void readingOnGoesBothWaysThroughABook();
    void edgeTurnThatCannotReadLeavesThePage();
    void notepadKeepsItsKeysAndWheelAtItsEdges();

private:
    // Opens the book as Windows text, sets its page count to `pages`, goes to `page` and gives the
    // view the focus. An empty path means the shared fifteen-page book. A failed check in here
    // leaves this helper only; the calling test goes on.
    void openBook(int pages, int page, const QString& path = {});
    // Puts the view at the page's end as a user does (Ctrl+End), or leaves
    // it at its top.
    void standAt(bool bottom);
    // The view's last line is on its bottom line: the view stands at the end
    // of a page longer than a screen.
    bool lastLineAtTheBottom() const;
    // The delta is in Qt's units, 120 to a wheel notch: negative turns down towards the end of the
    // text, positive up.
    void turnWheel(int angleDelta, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    // Counts from the first letter in the view: 'A' gives 1, 'C' gives 3. The text must not be
    // empty, and each page of the book must begin with its own letter.
    int pageShown() const { return m_form->memo1->text().at(0).unicode() - u'A' + 1; }

    QTemporaryDir m_dir;
    QString m_bookPath;
    // The form's dialogs hold pointers to this log and to the queue below, so init empties both in
    // place. Being declared before m_form, they are also destroyed after it.
    ScriptedDialogs::Log m_log;
    QQueue<std::function<bool(OpenFileDialog&)>> m_openAnswers;
    std::unique_ptr<TForm1> m_form;
};

namespace {

// 15 pages; page p is filled with the letter 'A' + p - 1, so the view tells
// which page it shows.
QByteArray fifteenPages() {
    // The size comes to 15 * 16384 - 1 = 245759 bytes. Page p starts at byte (p - 1) * 16384, so
    // page 4 starts at 49152.
    QByteArray bytes;
    for (char letter = 'A'; letter < 'A' + 15; ++letter)
        bytes += QByteArray(16384, letter);
    bytes.chop(1); // 15 pages, not 16 with an empty last one
    return bytes;
}

// A book whose text starts "Книга" and whose first two page edges, at
// bytes 16384 and 32768 of the file, cut `first` after `firstCut` of its
// bytes and `second` after `secondCut`; the rest is lines of ASCII. Its
// bytes, and the text they decode to.
struct CutBook {
    QByteArray bytes;
    QString text;
};

// Only the three encodings named here fit: anything but UTF-8 and UTF-16LE is encoded as UTF-16BE.
// For UTF-16 the cuts must be even, or the padding cannot end exactly at the wanted byte.
CutBook bookCutting(TextEncoding encoding, bool withMark, const QString& first, int firstCut,
                    const QString& second, int secondCut) {
    const auto qtEncoding = encoding == TextEncoding::Utf8      ? QStringConverter::Utf8
                            : encoding == TextEncoding::Utf16LE ? QStringConverter::Utf16LE
                                                                : QStringConverter::Utf16BE;
    // Bytes that one ASCII character takes in the file, which turns a byte distance into a number
    // of padding characters.
    const int unit = encoding == TextEncoding::Utf8 ? 1 : 2;
    // The mark takes up bytes of the file, so the offsets count it, but it is no part of the
    // returned text: the pages shown are compared with that text.
    const QByteArray mark = withMark ? byteOrderMark(encoding).toByteArray() : QByteArray();
    // The return type is spelled out because the encoder's call gives a lazy result that refers to
    // the encoder, a temporary here; it has to become bytes before that is gone. No mark is
    // written by this encoder, hence the separate one.
    auto bytesOf = [&](const QString& text) -> QByteArray {
        return QStringEncoder(qtEncoding)(text);
    };
    QString text = u"Книга\r\n"_s;
    // ASCII up to `offset` bytes into the file, in lines of 64 characters.
    auto padTo = [&](qsizetype offset) {
        // In UTF-8 without a mark the opening line takes 12 bytes. Padding to 16383 then needs
        // 16371 characters: 255 lines of 64 and 51 letters over. A two-byte character put next has
        // its first byte at 16383 and its second at 16384, on the following page.
        qsizetype characters = (offset - mark.size() - bytesOf(text).size()) / unit;
        for (; characters >= 64; characters -= 64)
            text += QString(62, u'x') + u"\r\n"_s;
        text += QString(characters, u'y');
    };
    padTo(16384 - firstCut);
    text += first;
    // The size is measured afresh from all the text so far, so the bytes of `first` that went over
    // the first edge are already counted.
    padTo(32768 - secondCut);
    text += second;
    // Puts ordinary text behind the second cut character, so the third page holds more than the
    // rest of that character.
    text += u"\r\nконец"_s;
    return {mark + QByteArray(bytesOf(text)), text};
}

} // namespace

void PageKeysTest::initTestCase() {
    // Written once and shared by the tests, so none may change this file; a test that damages its
    // book writes one of its own.
    m_bookPath = writeFixture(m_dir, "book.txt", fifteenPages());
}

void PageKeysTest::init() {
    m_log = {};
    m_openAnswers.clear();
    // A new window for each test and each data row, so no page, caret or scroll offset carries
    // over from the one before.
    m_form = std::make_unique<TForm1>(
        QStringList(), m_dir.path(),
        std::make_unique<ScriptedDialogs>(&m_log, nullptr, &m_openAnswers));
    QVERIFY(showAndHandleCommandLine(*m_form));
}

void PageKeysTest::cleanup() {
    m_form.reset();
}

void PageKeysTest::openBook(int pages, int page, const QString& path) {
    TForm1& f = *m_form;
    f.runCommand([&] {
        f.Readfile(requestIn(path.isEmpty() ? m_bookPath : path, true, TextEncoding::Win1251));
    });
    // A shorter book: its later pages are never reached.
    Document shorter = f.document.current();
    // Just the count held by the document changes; the file stays as long as it was. With a count
    // of 1 the shared book still has page 2 on disk, so a key that ignored the count would be seen
    // to turn.
    shorter.pageCount = pages;
    f.document.take(shorter);
    f.runCommand([&] { f.Readpage(page); });
    // The tests send their keys to whichever widget has the focus, which has to be the view.
    f.memo1->setFocus();
    QVERIFY(m_log.errors.isEmpty());
}

void PageKeysTest::arrowsTurnPages_data() {
    QTest::addColumn<int>("pages");
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<int>("to");

    // A row's values must have exactly the type of their column, so a single modifier is wrapped
    // as a set of flags and keys are cast to int.
    const auto none = Qt::KeyboardModifiers();
    const auto ctrl = Qt::KeyboardModifiers(Qt::ControlModifier);
    const auto ctrlShift = Qt::ControlModifier | Qt::ShiftModifier;
    const auto ctrlAlt = Qt::ControlModifier | Qt::AltModifier;
    QTest::newRow("Right") << 15 << 3 << int(Qt::Key_Right) << none << 4;
    QTest::newRow("Left") << 15 << 3 << int(Qt::Key_Left) << none << 2;
    QTest::newRow("Shift+Right") << 15 << 3 << int(Qt::Key_Right)
                                 << Qt::KeyboardModifiers(Qt::ShiftModifier) << 4;
    QTest::newRow("Left on page 1") << 15 << 1 << int(Qt::Key_Left) << none << 1;
    QTest::newRow("Ctrl+Left on page 1") << 15 << 1 << int(Qt::Key_Left) << ctrl << 1;
    // Ctrl alone moves ten pages and stops at the ends of the book: 12 gives 2, 11 gives 1, and
    // 10, which would give 0, gives 1.
    QTest::newRow("Ctrl+Left from 12") << 15 << 12 << int(Qt::Key_Left) << ctrl << 2;
    QTest::newRow("Ctrl+Left from 11") << 15 << 11 << int(Qt::Key_Left) << ctrl << 1;
    QTest::newRow("Ctrl+Left from 10") << 15 << 10 << int(Qt::Key_Left) << ctrl << 1;
    QTest::newRow("Ctrl+Right from 4") << 15 << 4 << int(Qt::Key_Right) << ctrl << 14;
    QTest::newRow("Ctrl+Right from 5") << 15 << 5 << int(Qt::Key_Right) << ctrl << 15;
    // Six and ten would be 16, past the end, so the turn stops at 15.
    QTest::newRow("Ctrl+Right from 6") << 15 << 6 << int(Qt::Key_Right) << ctrl << 15;
    QTest::newRow("Right on the last page") << 15 << 15 << int(Qt::Key_Right) << none << 15;
    QTest::newRow("Ctrl+Right on the last page") << 15 << 15 << int(Qt::Key_Right) << ctrl << 15;
    // The jump of ten needs Ctrl by itself; with Shift or Alt held as well the arrow moves a
    // single page.
    QTest::newRow("Ctrl+Shift+Right moves one") << 15 << 3 << int(Qt::Key_Right) << ctrlShift << 4;
    QTest::newRow("Ctrl+Alt+Right moves one") << 15 << 3 << int(Qt::Key_Right) << ctrlAlt << 4;
    QTest::newRow("Ctrl+Shift+Left moves one") << 15 << 12 << int(Qt::Key_Left) << ctrlShift << 11;
    QTest::newRow("one-page book ignores Right") << 1 << 1 << int(Qt::Key_Right) << none << 1;
    QTest::newRow("one-page book ignores Ctrl+Right") << 1 << 1 << int(Qt::Key_Right) << ctrl << 1;
    QTest::newRow("Down turns nothing") << 15 << 3 << int(Qt::Key_Down) << none << 3;
    QTest::newRow("End turns nothing") << 15 << 3 << int(Qt::Key_End) << ctrl << 3;
}

void PageKeysTest::arrowsTurnPages() {
    QFETCH(int, pages);
    QFETCH(int, from);
    QFETCH(int, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(int, to);

    openBook(pages, from);
    // Any value but 0 would do: it lets the last check tell a turn, which sets 0, from a key that
    // turned nothing.
    m_form->state.ScrollPixel = 5;
    QTest::keyClick(QApplication::focusWidget(), Qt::Key(key), modifiers);

    QCOMPARE(m_form->document.page(), to);
    // Checked besides the document's number, since the number could change while the view still
    // showed the old text.
    QCOMPARE(pageShown(), to);
    QCOMPARE(m_form->StatusBar1->panelText(0),
             QStringLiteral("КНИГА стр[%1/%2]").arg(to).arg(pages));
    // A turn redraws the view aligned; a key that turns nothing leaves it.
    QCOMPARE(m_form->state.ScrollPixel, to == from ? 5 : 0);
    QVERIFY(m_log.errors.isEmpty());
}

void PageKeysTest::keyDownSentByProgramTurnsLikeTheUsersKey() {
    openBook(15, 7);
    m_form->memo1->sendKeyDown(Qt::Key_Right);
    QCOMPARE(m_form->document.page(), 8);
    QCOMPARE(pageShown(), 8);
}

void PageKeysTest::pageUpAndDownResetTheScrollOffset() {
    openBook(15, 2);
    // Page Down has to come first: it scrolls down within page 2, and Page Up then has room to
    // scroll back. Page Up pressed at the top would turn to page 1 instead.
    for (const auto key : {Qt::Key_PageDown, Qt::Key_PageUp}) {
        m_form->state.ScrollPixel = 9;
        QTest::keyClick(QApplication::focusWidget(), key);
        QCOMPARE(m_form->state.ScrollPixel, 0);
        QCOMPARE(m_form->document.page(), 2);
    }
}

void PageKeysTest::notepadKeepsOrdinaryEditingKeys() {
    m_form->runCommand([&] {
        m_form->notepadmode();
        m_form->WIN1Click();
    });
    Document notepad = m_form->document.current();
    // Gives the notepad pages it could turn to; with a single page, the check that it stays on
    // page 1 would prove nothing.
    notepad.pageCount = 5;
    m_form->document.take(notepad);
    m_form->memo1->setFocus();
    QTest::keyClicks(QApplication::focusWidget(), "ab");
    // Left puts the caret between the two letters, so the space makes "a b". Had the key been
    // taken for a page turn, the space would have followed the "b".
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Left);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right, Qt::ControlModifier);
    QCOMPARE(m_form->memo1->text(), u"a b"_s);
    QCOMPARE(m_form->document.page(), 1);
    QVERIFY(m_log.errors.isEmpty());
}

void PageKeysTest::failedPageReadIsReported() {
    // A book of its own: the other tests keep theirs whole.
    const QString shrinking = writeFixture(m_dir, "shrinking.txt", fifteenPages());
    openBook(15, 3, shrinking);
    // Page 4 starts at byte 49152, far past the 100 bytes left, so the turn has nothing to read.
    QVERIFY(QFile::resize(shrinking, 100)); // the book shrank on disk
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
    QCOMPARE(m_log.errors, QStringList{"Range check error"});
    QCOMPARE(pageShown(), 3);
}

void PageKeysTest::pagesCutThroughCharactersJoinToTheFile_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");
    QTest::addColumn<TextEncoding>("encoding");

    // A cut is the number of the character's bytes that stay before the page edge. The UTF-16
    // books carry a mark because the test names no encoding when it opens them, and it is the mark
    // that tells UTF-16.
    const struct {
        const char* name;
        TextEncoding encoding;
        bool withMark;
        QString first;
        int firstCut;
        QString second;
        int secondCut;
    } books[] = {
        {"UTF-8: 2 bytes cut after 1, 4 after 3", TextEncoding::Utf8, false, u"ж"_s, 1,
         u"\U0001F600"_s, 3},
        {"UTF-8: 3 bytes cut after 1, 3 after 2", TextEncoding::Utf8, false, u"€"_s, 1, u"中"_s, 2},
        {"UTF-8 with its mark: 4 bytes cut after 1, 4 after 2", TextEncoding::Utf8, true,
         u"\U00010348"_s, 1, u"\U0001F600"_s, 2},
        {"UTF-16LE: surrogate pairs cut between their halves", TextEncoding::Utf16LE, true,
         u"\U0001F600"_s, 2, u"\U00010348"_s, 2},
        {"UTF-16BE: surrogate pairs cut between their halves", TextEncoding::Utf16BE, true,
         u"\U00010348"_s, 2, u"\U0001F600"_s, 2},
    };
    for (const auto& book : books) {
        const CutBook cut = bookCutting(book.encoding, book.withMark, book.first, book.firstCut,
                                        book.second, book.secondCut);
        QTest::newRow(book.name) << cut.bytes << cut.text << book.encoding;
    }
}

// Opened as a book, each page shows the characters that start on it, a
// character its end cuts included whole: the pages joined are the file's
// text, nothing lost, doubled or broken, however the keys reach them.
void PageKeysTest::pagesCutThroughCharactersJoinToTheFile() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    QFETCH(TextEncoding, encoding);
    // More than two full pages and less than three, which makes the book three pages long with
    // both cuts inside it.
    QVERIFY(bytes.size() > 32768 && bytes.size() < 49152);
    const QString path = writeFixture(m_dir, "cut.txt", bytes);
    // The answer must be in the queue before the action is triggered. It borrows `path`, which
    // therefore has to live until the dialog has been answered.
    m_openAnswers.enqueue([&](OpenFileDialog& dialog) {
        dialog.fileName = path;
        dialog.readOnlyChecked = true;
        return true;
    });
    m_form->Load1->trigger();
    QVERIFY2(m_log.errors.isEmpty(), qPrintable(m_log.errorDetails.join('\n')));
    QCOMPARE(m_form->document.format().read().encoding, encoding);
    QCOMPARE(m_form->StatusBar1->panelText(0), QStringLiteral("КНИГА стр[1/3]"));
    m_form->memo1->setFocus();
    auto press = [](Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::keyClick(QApplication::focusWidget(), key, modifiers);
    };

    QStringList pages{m_form->memo1->text()};
    press(Qt::Key_Right);
    pages << m_form->memo1->text();
    press(Qt::Key_Right);
    pages << m_form->memo1->text();
    QCOMPARE(m_form->document.page(), 3);
    QCOMPARE(pages.join(QString()), text);
    // No page ends or starts with a piece of a character.
    for (const QString& page : pages)
        QVERIFY(page.isValidUtf16());

    press(Qt::Key_Left);
    QCOMPARE(m_form->memo1->text(), pages[1]);
    // Ten pages back from page 2 stops at page 1, and ten forward from there stops at page 3, so
    // both jumps land on pages already recorded.
    press(Qt::Key_Left, Qt::ControlModifier);
    QCOMPARE(m_form->document.page(), 1);
    QCOMPARE(m_form->memo1->text(), pages[0]);
    press(Qt::Key_Right, Qt::ControlModifier);
    QCOMPARE(m_form->document.page(), 3);
    QCOMPARE(m_form->memo1->text(), pages[2]);
    QVERIFY(m_log.errors.isEmpty());
}

// In a book, Ctrl+E reads the page shown again in the next encoding: the
// page, the caret and the page status stay.
void PageKeysTest::ctrlEReadsTheSamePageInEachEncoding() {
    const QByteArray second = u"Привет, ёж!\r\n╔═╗"_s.toUtf8();
    // Detection looks at the start: there the text is UTF-8.
    const QByteArray first = u"Книга\r\n"_s.toUtf8();
    // The first page is padded to exactly 16384 bytes, 12 of text and 16372 letters, so page 2 is
    // the bytes of `second` and nothing else.
    const QString path =
        writeFixture(m_dir, "two.txt", first + QByteArray(16384 - first.size(), 'a') + second);
    m_openAnswers.enqueue([&](OpenFileDialog& dialog) {
        dialog.fileName = path;
        dialog.readOnlyChecked = true;
        return true;
    });
    m_form->Load1->trigger();
    m_form->memo1->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
    QCOMPARE(m_form->document.page(), 2);
    QCOMPARE(m_form->document.format().read().encoding, TextEncoding::Utf8);
    m_form->memo1->setSelStart(3);

    // The order is that in which Ctrl+E steps on from UTF-8, ending back there. Each pass starts
    // from the encoding the last one left, so the entries cannot be reordered.
    for (const TextEncoding encoding :
         {TextEncoding::Utf16LE, TextEncoding::Dos866, TextEncoding::Win1251, TextEncoding::Koi8R,
          TextEncoding::Koi8U, TextEncoding::Cp1125, TextEncoding::Iso88595,
          TextEncoding::MacCyrillic, TextEncoding::Utf8}) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_E, Qt::ControlModifier);
        QCOMPARE(m_form->document.format().read().encoding, encoding);
        // The expected text comes from the file's bytes, not from what was shown before. That is
        // why the text is whole again at the end, even after encodings that garbled it.
        QCOMPARE(m_form->memo1->text(), decodeText(second, encoding));
        QCOMPARE(m_form->document.page(), 2);
        QCOMPARE(m_form->StatusBar1->panelText(0), QStringLiteral("КНИГА стр[2/2]"));
        QCOMPARE(m_form->memo1->selStart(), 3);
    }
    QCOMPARE(m_form->memo1->text(), u"Привет, ёж!\r\n╔═╗"_s);
    QVERIFY(m_log.errors.isEmpty());
}

void PageKeysTest::standAt(bool bottom) {
    if (bottom) QTest::keyClick(QApplication::focusWidget(), Qt::Key_End, Qt::ControlModifier);
}

bool PageKeysTest::lastLineAtTheBottom() const {
    const MemoView& view = *m_form->memo1;
    // The last visible line is the first one plus the screen's lines less one: with 20 lines to a
    // screen and a last line of 99, the view must start at 80, as 80 + 20 - 1 = 99.
    return view.scrollPos() + m_form->state.LinesPerScreen - 1 == view.scrollMax();
}

void PageKeysTest::turnWheel(int angleDelta, Qt::KeyboardModifiers modifiers) {
    QWidget* viewport = m_form->memo1->viewport();
    const QPointF inside(viewport->width() / 2.0, viewport->height() / 2.0);
    // Only the angle is filled in, with no pixel distance and no scroll phase, as for a plain
    // mouse wheel. The event is handled before sendEvent returns, so callers can check the result
    // at once.
    QWheelEvent wheel(inside, viewport->mapToGlobal(inside), QPoint(), QPoint(0, angleDelta),
                      Qt::NoButton, modifiers, Qt::NoScrollPhase, false);
    QApplication::sendEvent(viewport, &wheel);
}

namespace {
// Kept in int columns, which saves declaring it as a metatype.
enum Place { Top, Bottom };
} // namespace

void PageKeysTest::keysReadOnAcrossPageEdges_data() {
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("standing"); // Place before the key
    QTest::addColumn<int>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<int>("to");
    QTest::addColumn<int>("shown"); // Place of the view after the key, on a turned page

    const auto none = Qt::KeyboardModifiers();
    const auto shift = Qt::KeyboardModifiers(Qt::ShiftModifier);
    const auto keypad = Qt::KeyboardModifiers(Qt::KeypadModifier);
    QTest::newRow("Page Down at the bottom: the next page's top")
        << 3 << int(Bottom) << int(Qt::Key_PageDown) << none << 4 << int(Top);
    QTest::newRow("Down on the last line: the next page's top")
        << 3 << int(Bottom) << int(Qt::Key_Down) << none << 4 << int(Top);
    // Keys of the numeric pad arrive with a modifier of their own, so a test for no modifiers at
    // all would miss them.
    QTest::newRow("keypad Down on the last line: the next page's top")
        << 3 << int(Bottom) << int(Qt::Key_Down) << keypad << 4 << int(Top);
    QTest::newRow("Page Up at the top: the previous page's end")
        << 3 << int(Top) << int(Qt::Key_PageUp) << none << 2 << int(Bottom);
    QTest::newRow("Up on the first line: the previous page's end")
        << 3 << int(Top) << int(Qt::Key_Up) << none << 2 << int(Bottom);
    QTest::newRow("Page Down above the bottom scrolls")
        << 3 << int(Top) << int(Qt::Key_PageDown) << none << 3 << int(Top);
    QTest::newRow("Down above the last line moves the caret")
        << 3 << int(Top) << int(Qt::Key_Down) << none << 3 << int(Top);
    QTest::newRow("Page Up below the top scrolls")
        << 3 << int(Bottom) << int(Qt::Key_PageUp) << none << 3 << int(Bottom);
    QTest::newRow("Up below the first line moves the caret")
        << 3 << int(Bottom) << int(Qt::Key_Up) << none << 3 << int(Bottom);
    QTest::newRow("Page Down at the bottom of the last page")
        << 15 << int(Bottom) << int(Qt::Key_PageDown) << none << 15 << int(Bottom);
    QTest::newRow("Down at the end of the last page")
        << 15 << int(Bottom) << int(Qt::Key_Down) << none << 15 << int(Bottom);
    QTest::newRow("Page Up at the top of the first page")
        << 1 << int(Top) << int(Qt::Key_PageUp) << none << 1 << int(Top);
    QTest::newRow("Up at the start of the first page")
        << 1 << int(Top) << int(Qt::Key_Up) << none << 1 << int(Top);
    QTest::newRow("Shift+Page Down at the bottom turns no page")
        << 3 << int(Bottom) << int(Qt::Key_PageDown) << shift << 3 << int(Bottom);
    QTest::newRow("Shift+Up on the first line turns no page")
        << 3 << int(Top) << int(Qt::Key_Up) << shift << 3 << int(Top);
}

// The key that turns the page is not then applied by the view to the new
// page too: the next page shows from its top with the caret at its start,
// the previous one at its end with the caret on its last line, so that Up
// goes on back through it and Down forward.
void PageKeysTest::keysReadOnAcrossPageEdges() {
    QFETCH(int, from);
    QFETCH(int, standing);
    QFETCH(int, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(int, to);
    QFETCH(int, shown);

    openBook(15, from);
    standAt(standing == Bottom);
    MemoView& view = *m_form->memo1;
    // Taken after standAt, so that any difference later is the work of the key under test.
    const qint32 lineBefore = view.scrollPos();
    const qint32 caretBefore = view.caretLine();
    m_form->state.ScrollPixel = 5;
    QTest::keyClick(QApplication::focusWidget(), Qt::Key(key), modifiers);

    QCOMPARE(m_form->document.page(), to);
    QCOMPARE(pageShown(), to);
    QCOMPARE(m_form->StatusBar1->panelText(0), QStringLiteral("КНИГА стр[%1/15]").arg(to));
    QVERIFY(m_log.errors.isEmpty());
    if (to == from) {
        // The view's own job: scroll a screen, move the caret a line, select.
        if (key == Qt::Key_PageDown || key == Qt::Key_PageUp) {
            // The table uses pages 1 and 15 only where the key has nowhere left to go, so the page
            // number is enough to tell a view that must stay from one that must scroll.
            if (modifiers == Qt::NoModifier && (from == 1 || from == 15))
                QCOMPARE(view.scrollPos(), lineBefore);
            else if (modifiers == Qt::NoModifier)
                QVERIFY(view.scrollPos() != lineBefore);
        } else if (modifiers == Qt::NoModifier && from != 1 && from != 15) {
            QCOMPARE(view.caretLine(), caretBefore + (key == Qt::Key_Down ? 1 : -1));
        }
        return;
    }
    QCOMPARE(m_form->state.ScrollPixel, 0);
    QCOMPARE(view.selLength(), 0);
    if (shown == Top) {
        QCOMPARE(view.scrollPos(), 0);
        QCOMPARE(view.selStart(), 0);
    } else {
        QVERIFY(lastLineAtTheBottom());
        // Shows that the view really left the top; a page of exactly one screen would pass the
        // check above without scrolling.
        QVERIFY(view.scrollPos() > 0);
        QCOMPARE(view.selStart(), view.textLength());
        QCOMPARE(view.caretLine(), view.scrollMax());
    }
}

void PageKeysTest::wheelReadsOnAcrossPageEdges_data() {
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("standing");
    QTest::addColumn<QList<int>>("deltas");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<QList<int>>("pages"); // the page shown after each event

    const auto none = Qt::KeyboardModifiers();
    QTest::newRow("a notch down at the bottom: the next page")
        << 3 << int(Bottom) << QList<int>{-120} << none << QList<int>{4};
    QTest::newRow("a notch up at the top: the previous page")
        << 3 << int(Top) << QList<int>{120} << none << QList<int>{2};
    // Four steps of 30 make 120, so the first three leave page 3 shown and the fourth turns.
    QTest::newRow("a touchpad's small steps add up to a notch")
        << 3 << int(Bottom) << QList<int>{-30, -30, -30, -30} << none << QList<int>{3, 3, 3, 4};
    // The push beyond one notch is not spent on more pages: 480 in one event gives page 4, not 7.
    QTest::newRow("a flick of four notches turns one page")
        << 3 << int(Bottom) << QList<int>{-480} << none << QList<int>{4};
    // No other row has three events and ends on page 4, so the test's closing check, that the view
    // has scrolled, applies to this one alone.
    QTest::newRow("a notch turns, the next ones scroll the new page")
        << 3 << int(Bottom) << QList<int>{-120, -120, -120} << none << QList<int>{4, 4, 4};
    // Direction counts: the steps sum to -60, 0 and -60, never a full notch. Added without their
    // signs they would reach 180 and turn the page.
    QTest::newRow("half a notch down, then up, pushes no edge")
        << 3 << int(Bottom) << QList<int>{-60, 60, -60} << none << QList<int>{3, 3, 3};
    QTest::newRow("down at the bottom of the last page")
        << 15 << int(Bottom) << QList<int>{-120, -120} << none << QList<int>{15, 15};
    QTest::newRow("up at the top of the first page")
        << 1 << int(Top) << QList<int>{120, 120} << none << QList<int>{1, 1};
    QTest::newRow("Ctrl+wheel turns no page")
        << 3 << int(Bottom) << QList<int>{-120} << Qt::KeyboardModifiers(Qt::ControlModifier)
        << QList<int>{3};
}

// A real wheel event sent to the view's viewport, as the window system
// delivers one.
void PageKeysTest::wheelReadsOnAcrossPageEdges() {
    QFETCH(int, from);
    QFETCH(int, standing);
    QFETCH(QList<int>, deltas);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(QList<int>, pages);

    openBook(15, from);
    standAt(standing == Bottom);
    MemoView& view = *m_form->memo1;
    for (qsizetype i = 0; i < deltas.size(); ++i) {
        // Read again for each event, so the place in the view is checked just after the event that
        // turned, not after those that scroll.
        const qint32 pageBefore = m_form->document.page();
        turnWheel(deltas[i], modifiers);
        QCOMPARE(m_form->document.page(), pages[i]);
        QCOMPARE(pageShown(), pages[i]);
        if (pages[i] > pageBefore) {
            QCOMPARE(view.scrollPos(), 0);
            QCOMPARE(view.selStart(), 0);
        } else if (pages[i] < pageBefore) {
            QVERIFY(lastLineAtTheBottom());
            QCOMPARE(view.selStart(), view.textLength());
        }
    }
    // After the turn the wheel is the view's again: it scrolled the new page.
    if (deltas.size() == 3 && pages.last() == 4) QVERIFY(view.scrollPos() > 0);
    QVERIFY(m_log.errors.isEmpty());
}

// Page Down through a book and Page Up back: each page comes once, in order,
// and each page gone back to shows its end.
void PageKeysTest::readingOnGoesBothWaysThroughABook() {
    // Pages of many lines, where the other books have one long wrapped line
    // a page: lines of letters, and a letter and 8191 empty lines, whose
    // height the view learns of late.
    QByteArray bytes;
    for (char letter = 'A'; letter < 'A' + 4; ++letter) {
        QByteArray page;
        // The codes of 'B' and 'D' are even, so pages 2 and 4 are the ones of empty lines: 1 +
        // 8191 * 2 + 1 = 16384 bytes.
        if (letter % 2 == 0) {
            page = letter + QByteArray("\r\n").repeated(8191) + letter;
        } else {
            // Lines of 65 bytes fit 252 times, 16380 bytes in all, and four more letters fill the
            // page. Each page must be exactly full, or the next letter would not start on a page
            // edge.
            while (page.size() + 65 <= 16384)
                page += QByteArray(63, letter) + "\r\n";
            page += QByteArray(16384 - page.size(), letter);
        }
        bytes += page;
    }
    bytes.chop(1);
    openBook(4, 1, writeFixture(m_dir, "lines.txt", bytes));
    QList<int> seen{pageShown()};
    // The limit on presses makes a page that never turns fail the comparison below instead of
    // looping for ever.
    for (int press = 0; press < 2000 && m_form->document.page() < 4; ++press) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_PageDown);
        if (pageShown() != seen.last()) seen << pageShown();
    }
    QCOMPARE(seen, (QList<int>{1, 2, 3, 4}));
    for (int press = 0; press < 2000 && m_form->document.page() > 1; ++press) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_PageUp);
        // Most presses merely scroll within the page; the end of the page is checked only on the
        // press that turned to it.
        if (pageShown() == seen.last()) continue;
        seen << pageShown();
        QVERIFY(lastLineAtTheBottom());
        QCOMPARE(m_form->memo1->caretLine(), m_form->memo1->scrollMax());
    }
    QCOMPARE(seen, (QList<int>{1, 2, 3, 4, 3, 2, 1}));
    QVERIFY(m_log.errors.isEmpty());
}

void PageKeysTest::edgeTurnThatCannotReadLeavesThePage() {
    const QString shrinking = writeFixture(m_dir, "shrinking.txt", fifteenPages());
    openBook(15, 3, shrinking);
    standAt(true);
    const qint32 lineBefore = m_form->memo1->scrollPos();
    QVERIFY(QFile::resize(shrinking, 100));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_PageDown);
    QCOMPARE(m_log.errors, QStringList{"Range check error"});
    QCOMPARE(m_form->document.page(), 3);
    QCOMPARE(pageShown(), 3);
    QCOMPARE(m_form->memo1->scrollPos(), lineBefore);
    // The wheel at the same edge tries the turn again and fails again, which makes the second
    // error in the log.
    turnWheel(-120);
    QCOMPARE(m_log.errors.size(), 2);
    QCOMPARE(m_form->document.page(), 3);
}

void PageKeysTest::notepadKeepsItsKeysAndWheelAtItsEdges() {
    m_form->runCommand([&] {
        m_form->notepadmode();
        m_form->WIN1Click();
    });
    // Page numbers that a book's keys would turn from.
    Document notepad = m_form->document.current();
    // Page 2 of 5 has a neighbour on both sides, so a turn in either direction would show.
    notepad.page = 2;
    notepad.pageCount = 5;
    m_form->document.take(notepad);
    QString lines;
    for (int line = 0; line < 100; ++line)
        lines += QStringLiteral("строка %1\r\n").arg(line);
    m_form->memo1->setText(lines);
    m_form->memo1->setFocus();
    MemoView& view = *m_form->memo1;

    // At the very start neither the keys nor the wheel can move anything, so the caret has to stay
    // at 0; the same is then tried at the end.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_PageUp);
    turnWheel(120);
    QCOMPARE(view.selStart(), 0);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_End, Qt::ControlModifier);
    const qint32 bottom = view.scrollPos();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_PageDown);
    turnWheel(-120);
    QCOMPARE(view.scrollPos(), bottom);
    QCOMPARE(view.selStart(), view.textLength());
    QCOMPARE(view.text(), lines);
    QCOMPARE(m_form->document.page(), 2);
    QCOMPARE(m_form->StatusBar1->panelText(0), QStringLiteral("БЛОКНОТ"));
    QVERIFY(m_log.errors.isEmpty());
}

// The tests need widgets and focus, so this main makes a full QApplication. The include after it
// is there because a class with Q_OBJECT is defined in this source file.
QTEST_MAIN(PageKeysTest)
#include "tst_pagekeys.moc"
