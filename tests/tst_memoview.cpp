/*
 * Qt Test cases that drive a MemoView through its public calls and through synthetic key, mouse,
 * wheel, drag and input method events, then compare its text, offsets, document blocks and scroll
 * position with expected values. Offsets and lengths count UTF-16 units of the plain text, so a CR
 * LF takes two although the document shows it as one block boundary; expectedLines() and
 * shownLines() bridge the two. Tests that press keys build a Window and call showWithFocus()
 * first, while those that need only setters use a bare view. The long-paragraph tests apply each
 * edit to the view and to a QString model and compare the two after it.
 */
#include "platform/colors.h"
#include "platform/textcodec.h"
#include "support/shownpicture.h"
#include "widgets/memoview.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QClipboard>
#include <QFontMetricsF>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QRandomGenerator>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>
#include <QtMath>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <QWindow>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// What the view must show for `text`: one line per line break of any kind.
QStringList expectedLines(QStringView text) {
    // Scans once, cutting at each break. For "a\r\r\nb" the CR at 1 ends "a" because another CR
    // follows it, the CR LF at 2 ends an empty line, and "b" is the rest: three lines.
    QStringList lines;
    qsizetype from = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] != u'\r' && text[i] != u'\n') continue;
        lines << text.sliced(from, i - from).toString();
        // Steps over the LF of a CR LF pair. Without it the LF would be met on the next turn and
        // counted as a second break, giving an extra empty line.
        if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') ++i;
        from = i + 1;
    }
    // The rest after the last break is added even when it is empty, so "" gives one line and
    // "one\r\n" two. That matches a text document, which has at least one block and starts a new
    // one after each break.
    lines << text.sliced(from).toString();
    return lines;
}

// Gives one entry per document block, not per line on the screen: a paragraph that merely wraps is
// still one entry, while one kept in several layout blocks gives several. That is why the
// long-paragraph tests compare text() rather than these lines.
QStringList shownLines(const MemoView& view) {
    QStringList lines;
    for (QTextBlock block = view.document()->begin(); block.isValid(); block = block.next())
        lines << block.text();
    return lines;
}

// The view in a window beside a line edit, so that a Tab leaving the view
// would have somewhere to go.
struct Window {
    // The view and the line edit are created without a parent; adding them to the window's layout
    // makes the window their parent. The window then deletes them, so a Window on the stack cleans
    // up everything and the two raw pointers must not be deleted by a test.
    QWidget window;
    MemoView* view = new MemoView;
    QLineEdit* neighbour = new QLineEdit;

    Window() {
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(view);
        layout->addWidget(neighbour);
        // The starting width is small enough for the long lines of framedLines() to wrap.
        // caretLineAndShowEnd() and the wrapping rows of linesKeepOnePitch() depend on that.
        window.resize(400, 300);
    }

    // Returns false when the window does not become active within the wait or the focus ends up
    // elsewhere, so callers put it in QVERIFY and stop there instead of failing later on a missed
    // key.
    bool showWithFocus() {
        window.show();
        QApplication::setActiveWindow(&window);
        // Before the window is active this only picks the view as the window's focus widget. The
        // focus itself arrives with the activation, which is why hasFocus() is read after the
        // wait.
        view->setFocus();
        return QTest::qWaitForWindowActive(&window) && view->hasFocus();
    }
};

// Numbered lines of Cyrillic words and frame characters; every fourth line
// wraps in a narrow view.
QString framedLines(int count) {
    // Line numbers start at 0 and each line ends in CR LF, the last one too, so the document has
    // count + 1 blocks with an empty one at the end: framedLines(200) makes 201.
    QString text;
    for (int line = 0; line < count; ++line) {
        text += u"║ "_s + QString::number(line) + u" глава ──┐"_s;
        if (line % 4 == 3) text += u" слово"_s.repeated(12);
        text += u"\r\n"_s;
    }
    return text;
}

// Counts the paint events of the object it is installed on. A scroll area paints its content in
// the viewport, so it has to be installed there, not on the view itself.
struct PaintCounter : QObject {
    int count = 0;
    bool eventFilter(QObject*, QEvent* event) override {
        count += event->type() == QEvent::Paint;
        // False passes the event on, so the widget still paints as usual while being counted.
        return false;
    }
};

// A paragraph of Russian words of about `size` characters, no line break.
QString longParagraph(qsizetype size) {
    // The text is the same on each run. Stepping by 7 through 10 words visits all ten before
    // repeating, because 7 and 10 share no factor: 0, 7, 4, 1, 8, 5, 2, 9, 6, 3.
    static const char16_t* const words[] = {u"когда", u"мы",    u"вышли", u"из",     u"дома,",
                                            u"над",   u"рекой", u"стоял", u"туман,", u"и"};
    QString text;
    for (int i = 0; text.size() < size; ++i)
        text += QString::fromUtf16(words[(i * 7) % 10]) + u' ';
    // The loop stops at the first length that reaches size, so this cut leaves exactly size
    // characters. The last word may be cut short, or the text may end in a space.
    text.truncate(size);
    return text;
}

// The offsets where the view ends a layout block of a long paragraph or
// word, no line break of the text: each a space shown as the block's end,
// or the first letter after the end of a block inside a word.
QList<qsizetype> splitOffsets(MemoView& view) {
    // Works by putting the caret at the end of each block and asking the view which text offset
    // that is. At a real line break the offset names a CR or LF and is dropped; what remains are
    // block ends that the view made itself. The view is not const because its caret moves
    // meanwhile.
    QList<qsizetype> offsets;
    const QString text = view.text();
    const QTextCursor kept = view.textCursor();
    // Stops before the last block, which has no block after it and so no boundary to report.
    for (QTextBlock block = view.document()->begin(); block.next().isValid();
         block = block.next()) {
        // The separator's offset, read back through the selection.
        QTextCursor at(view.document());
        // A block's length includes its separator, so this is the position just behind the last
        // character. A block "ab" at position 0 has length 3, which gives 2.
        at.setPosition(block.position() + block.length() - 1);
        view.setTextCursor(at);
        const qsizetype offset = view.selStart();
        if (offset < text.size() && text[offset] != u'\r' && text[offset] != u'\n')
            offsets << offset;
    }
    // Puts back the caret and selection the caller had, since the loop above replaced them block
    // by block.
    view.setTextCursor(kept);
    return offsets;
}

// The ways a text comes in from the user.
enum class Entry { Key, InputMethod, Paste, Drop };

// Besides answering, this leaves the text on the clipboard, and callers go on to paste it from
// there. It reads the text back because a platform may have no clipboard or may hand back
// something else; the test then skips the paste instead of failing on it.
bool clipboardHolds(const QString& text) {
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (!clipboard) return false;
    clipboard->setText(text);
    return clipboard->text() == text;
}

} // namespace

// QTest runs each private slot as a test function of its own, once per row if a slot of the same
// name with _data at the end adds rows. The pairing goes by name, not by position, so a renamed
// test needs its _data slot renamed too. The class has no fields, so tests pass nothing to each
// other through it.
class TestMemoView : public QObject {
    Q_OBJECT

private slots:
    void everyCharacterRoundTrips_data();
    void everyCharacterRoundTrips();
    void lineBreaksKeepTheirKind_data();
    void lineBreaksKeepTheirKind();
    void charactersQtTakesAsItsOwnStayThemselves_data();
    void charactersQtTakesAsItsOwnStayThemselves();
    void charactersQtTakesAsItsOwnComeInAsThemselves_data();
    void charactersQtTakesAsItsOwnComeInAsThemselves();
    void setTextTakesAnyLength_data();
    void setTextTakesAnyLength();
    void typingStopsAtMaxLength_data();
    void typingStopsAtMaxLength();
    void enterInsertsTheTextsOwnBreak_data();
    void enterInsertsTheTextsOwnBreak();
    void pasteInsertsWhatFits_data();
    void pasteInsertsWhatFits();
    void inputMethodCommitInsertsWhatFits_data();
    void inputMethodCommitInsertsWhatFits();
    void typedCharactersBecomeWhatTheEncodingHolds_data();
    void typedCharactersBecomeWhatTheEncodingHolds();
    void anEmojiComesInAsOneCharacter_data();
    void anEmojiComesInAsOneCharacter();
    void inputEncodingChangeKeepsTextAndState();
    void selectionIsInCharacters_data();
    void selectionIsInCharacters();
    void readOnlyViewKeepsCaretKeys();
    void readOnlyViewScrollsByPage();
    void tabStaysInView_data();
    void tabStaysInView();
    void keyDownHookRunsBeforeTheView();
    void keyDownHookMarksAKeyHandled();
    void wheelHookKeepsTheViewFromScrolling();
    void caretLineAndShowEnd();
    void modifiedFlagFollowsEditsAndSetText();
    void editsAndUndoKeepOtherBreaks_data();
    void editsAndUndoKeepOtherBreaks();
    void undoIsOneStep_data();
    void undoIsOneStep();
    void whatLeavesNothingToUndo();
    void manyEditsEachUndoneExactly();
    void replaceSelectionInsertsWhatFits_data();
    void replaceSelectionInsertsWhatFits();
    void removeSelectionIsOneChange();
    void layoutAndColours();
    void linesKeepOnePitch_data();
    void linesKeepOnePitch();
    void scrollingLandsOnLineTops();
    void pixelMovesKeepTheLinePosition();
    void fontChangeKeepsTheTopLine_data();
    void fontChangeKeepsTheTopLine();
    void resizesKeepLayoutAtViewportWidth_data();
    void resizesKeepLayoutAtViewportWidth();
    void suspendedViewDrawsOnceOnResume();
    void longParagraphEditsMatchAPlainModel_data();
    void longParagraphEditsMatchAPlainModel();
    void longParagraphKeepsItsLinesAndCaretMoves_data();
    void randomEditsOfLongParagraphsMatchAPlainModel_data();
    void randomEditsOfLongParagraphsMatchAPlainModel();
    void displayHyphensTakeNoOffset();
    void longParagraphKeepsItsLinesAndCaretMoves();
};

void TestMemoView::everyCharacterRoundTrips_data() {
    QTest::addColumn<QString>("text");

    // Byte 0 is left out here; NUL has a row of its own in
    // charactersQtTakesAsItsOwnStayThemselves_data(). In ascending order LF (10) comes before CR
    // (13) with two bytes between them, so they are two separate breaks.
    QByteArray ascending;
    for (int b = 1; b < 256; ++b)
        ascending.append(char(b));
    // Descending, CR comes before LF and the two are still separate breaks.
    QByteArray descending = ascending;
    std::reverse(descending.begin(), descending.end());

    QTest::newRow("code page 866, bytes 1 to 255") << decodeText(ascending, TextEncoding::Dos866);
    // Code page 1251 assigns no character to 0x98. Whatever decodeText() makes of that byte has to
    // survive the view like any other character.
    QTest::newRow("code page 1251, bytes 1 to 255, 0x98 included")
        << decodeText(ascending, TextEncoding::Win1251);
    QTest::newRow("KOI8-R, bytes 255 to 1") << decodeText(descending, TextEncoding::Koi8R);
    // An emoji is two units, and broken UTF-8 bytes are kept as lone low
    // surrogates: each must come back as it went in.
    QTest::newRow("UTF-8: emoji and kept bytes")
        << u"\U0001F600 ё\r\n"_s + QChar(0xDC80) + QChar(0xDCFF) + u"\n\U00010348\r"_s;
}

void TestMemoView::everyCharacterRoundTrips() {
    QFETCH(QString, text);
    MemoView view;

    view.setText(text);

    QCOMPARE(view.text(), text);
    QCOMPARE(view.textLength(), text.size());
    // The blocks are compared with the text directly, not through markOf(), so the characters of
    // these rows are expected to appear in the document unchanged.
    QCOMPARE(shownLines(view), expectedLines(text));
}

// The line counts are written out by hand rather than computed, so they check the view and the
// expectedLines() helper independently.
void TestMemoView::lineBreaksKeepTheirKind_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("lineCount");

    QTest::newRow("CR LF") << u"one\r\ntwo\r\n"_s << 3;
    QTest::newRow("page ending in a lone CR") << u"one\r\ntwo\r"_s << 3;
    QTest::newRow("page starting with a lone LF") << u"\none\r\ntwo"_s << 3;
    QTest::newRow("Unix text") << u"one\ntwo\nthree"_s << 3;
    QTest::newRow("Mac text") << u"one\rtwo\rthree"_s << 3;
    QTest::newRow("LF then CR is two breaks") << u"one\n\rtwo"_s << 3;
    // The first CR is followed by another CR and so stands alone; the second pairs with the LF.
    // Two breaks, three lines.
    QTest::newRow("CR before CR LF") << u"one\r\r\ntwo"_s << 3;
    QTest::newRow("all kinds mixed") << u"a\r\nb\rc\nd\r\ne"_s << 5;
    // Read from the left this is CR LF, CR LF, LF, CR: four breaks with nothing between them,
    // hence five empty lines.
    QTest::newRow("empty lines of each kind") << u"\r\n\r\n\n\r"_s << 5;
}

void TestMemoView::lineBreaksKeepTheirKind() {
    QFETCH(QString, text);
    QFETCH(int, lineCount);
    MemoView view;

    view.setText(text);

    QCOMPARE(view.text(), text);
    QCOMPARE(view.textLength(), text.size());
    // A CR LF shown as two blocks, or an LF CR shown as one, would fail here even if text() gave
    // the string back correctly.
    QCOMPARE(view.document()->blockCount(), lineCount);
    QCOMPARE(shownLines(view), expectedLines(text));
}

// NUL, U+2028, U+2029, U+FDD0, U+FDD1 and U+FFFC are what Qt's document
// and layout take as breaks, objects or nothing; the view shows a mark for
// each and keeps the character.
void TestMemoView::charactersQtTakesAsItsOwnStayThemselves_data() {
    QTest::addColumn<QString>("text");

    QTest::newRow("a paragraph separator among LF breaks") << u"a\u2029b\nc\n"_s;
    QTest::newRow("a paragraph separator beside CR LF") << u"a\u2029\r\nb\u2029"_s;
    QTest::newRow("a line separator") << u"a\u2028b"_s;
    QTest::newRow("Qt's frame marks and the object mark")
        << u"\uFDD0a\uFDD1\r\n\uFFFC\uFDD1\uFDD0"_s;
    // The _s suffix takes the literal with its length, so the NULs inside it do not end the string
    // early. The run of 300 at the end puts many marks side by side on one line.
    QTest::newRow("NUL bytes, a run of them too")
        << u"\0рока\0\0\0 текст\r\nдальше"_s + QString(300, QChar(u'\0'));
    QTest::newRow("every kind of break and mark together") << u"\r\u2029\n\u2028\r\n\0\r\uFFFC\n"_s;
}

void TestMemoView::charactersQtTakesAsItsOwnStayThemselves() {
    QFETCH(QString, text);
    Window w;
    MemoView& view = *w.view;
    QVERIFY(w.showWithFocus());

    view.setText(text);

    QCOMPARE(view.text(), text);
    QCOMPARE(view.textLength(), text.size());
    QString shown = text;
    // Builds the text as it should look. markOf() has to return CR and LF unchanged, because
    // expectedLines() still splits the marked text at them.
    for (QChar& c : shown)
        c = MemoView::markOf(c.unicode());
    QCOMPARE(shownLines(view), expectedLines(shown));
    // Each is one character at its own offset.
    for (qsizetype at = 0; at < text.size(); ++at) {
        // A character whose mark is itself is an ordinary one and needs no check of its own
        // offset.
        if (MemoView::markOf(text[at].unicode()) == text[at]) continue;
        view.setSelStart(at);
        view.setSelLength(1);
        QCOMPARE(view.selStart(), at);
        QCOMPARE(view.selText(), QString(text[at]));
    }
    // Removed and put back by undo, they are themselves again; a copy
    // carries them as they are.
    view.selectAll();
    // Undo has to bring back the characters themselves, not the marks the document displayed for
    // them, so the text after it is compared with the original in full.
    QTest::keyClick(&view, Qt::Key_Delete);
    QCOMPARE(view.text(), QString());
    view.undoLastChange();
    QCOMPARE(view.text(), text);
    // Puts a known text on the clipboard first, so that a copy() that did nothing could not pass
    // on a leftover from an earlier row.
    if (clipboardHolds(u"-"_s)) {
        view.selectAll();
        view.copy();
        QString copied = text;
        // The order matters: CR LF has to become LF before lone CRs are replaced. The other way
        // round each pair would turn into two LFs.
        copied.replace(u"\r\n"_s, u"\n"_s).replace(u'\r', u'\n');
        QCOMPARE(QGuiApplication::clipboard()->text(), copied);
    }
}

void TestMemoView::charactersQtTakesAsItsOwnComeInAsThemselves_data() {
    QTest::addColumn<Entry>("entry");
    QTest::newRow("pasted") << Entry::Paste;
    QTest::newRow("committed by an input method") << Entry::InputMethod;
    QTest::newRow("dropped") << Entry::Drop;
}

void TestMemoView::charactersQtTakesAsItsOwnComeInAsThemselves() {
    QFETCH(Entry, entry);
    Window w;
    MemoView& view = *w.view;
    QVERIFY(w.showWithFocus());
    // UTF-8 can hold every character inserted below. With an encoding that lacks them, input
    // replaces them with '?', as the paste rows for the code pages show.
    view.setInputEncoding(TextEncoding::Utf8);
    view.setText(u"a\u2029\nb"_s);
    view.setSelStart(2);
    const QString inserted = u"x\u2029\u2028\uFDD0\uFDD1\uFFFCy"_s;

    switch (entry) {
    case Entry::Paste:
        if (!clipboardHolds(inserted)) QSKIP("This platform has no clipboard");
        view.paste();
        break;
    case Entry::InputMethod: {
        // An input method event goes to the view itself, while the drag events below go to the
        // viewport, where a scroll area receives them.
        QInputMethodEvent commit;
        commit.setCommitString(inserted);
        QCoreApplication::sendEvent(&view, &commit);
        break;
    }
    case Entry::Drop: {
        QMimeData data;
        data.setText(inserted);
        // A drop lands at the point it is given, not at the caret. Aiming at the caret's
        // rectangle, which is in viewport coordinates, makes it insert at offset 2 like the other
        // two ways.
        const QPoint at = view.cursorRect().center();
        // A drop is delivered as enter, move and drop, and the test keeps that order because the
        // view may decide on the first two whether it takes the data.
        QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(view.viewport(), &enter);
        QDragMoveEvent move(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(view.viewport(), &move);
        QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(view.viewport(), &drop);
        break;
    }
    // No row uses typing here; the case is there so that the switch names each value of Entry.
    case Entry::Key:
        break;
    }
    const QString expected = u"a\u2029"_s + inserted + u"\nb"_s;
    QCOMPARE(view.text(), expected);
    QCOMPARE(view.textLength(), expected.size());

    // A character typed after a mark is that character, not the mark's.
    view.setSelStart(2);
    // The caret stands right after the first U+2029. The typed character has to come back as
    // itself, and the undo after it has to remove that one character and leave the inserted run in
    // place.
    QTest::keyClicks(&view, u"¶"_s);
    QCOMPARE(view.text(), u"a\u2029¶"_s + inserted + u"\nb"_s);
    view.undoLastChange();
    QCOMPARE(view.text(), expected);
}

void TestMemoView::setTextTakesAnyLength_data() {
    QTest::addColumn<int>("maxLength");
    QTest::addColumn<QString>("text");
    // A Unix text of 65535 text, all line breaks, once they are CR LF.
    QTest::newRow("131070 characters of CR LF, limit 65535")
        << MemoView::DefaultMaxLength << u"\r\n"_s.repeated(65535);
    QTest::newRow("65536 characters, limit 65535")
        << MemoView::DefaultMaxLength << QString(65536, 'a');
    // The text has 10 units, twice the limit, and ends in a CR LF, so a cut at the limit or inside
    // a break would show.
    QTest::newRow("mixed breaks, limit 5") << 5 << u"ab\rcd\nef\r\n"_s;
}

// The limit is on what the user types and pastes: the program's own text
// goes in whole.
void TestMemoView::setTextTakesAnyLength() {
    QFETCH(int, maxLength);
    QFETCH(QString, text);
    MemoView view;
    QCOMPARE(view.maxLength(), MemoView::DefaultMaxLength);
    view.setMaxLength(maxLength);
    // Set first so that the check after setText() proves that loading cleared the flag, rather
    // than that it was never set.
    view.setModified(true);

    view.setText(text);

    QCOMPARE(view.text(), text);
    QCOMPARE(view.textLength(), text.size());
    QCOMPARE(shownLines(view), expectedLines(text));
    QVERIFY(!view.isModified());
    // Loading a text longer than the limit must not raise the limit to fit it.
    QCOMPARE(view.maxLength(), maxLength);
}

void TestMemoView::typingStopsAtMaxLength_data() {
    // The rows agree on one rule: an input may take as many units as the selection it replaces,
    // plus what is left up to the limit, and nothing left counts as zero. With limit 4, a text of
    // 6 and 2 selected that makes 2 + 0.
    QTest::addColumn<int>("maxLength");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("selStart");
    QTest::addColumn<int>("selLength");
    QTest::addColumn<QString>("keys"); // '\r' is the Enter key
    QTest::addColumn<QString>("expected");
    QTest::addColumn<bool>("cut"); // a key was left out: inputCut()

    // 3 + 1 + 2 = 6: the letter and a CR LF fill the limit exactly, and a text that just reaches
    // the limit reports no cut.
    QTest::newRow("fits") << 6 << u"abc"_s << 3 << 0 << "d\r" << u"abcd\r\n"_s << false;
    // "d", "e" and "f" fill the room of three; "g", "h" and Enter are each refused.
    QTest::newRow("stops at the limit")
        << 6 << u"abc"_s << 3 << 0 << "defgh\r" << u"abcdef"_s << true;
    // "x" replaces "bc" and leaves 5 units, "y" brings them back to 6, and "z" finds no room.
    QTest::newRow("over a selection, fills its characters and the room")
        << 6 << u"abcdef"_s << 1 << 2 << "xyz" << u"axydef"_s << true;
    // A text the program put in may be longer than the limit; an edit never
    // makes it longer still, but what the user selects can be typed over.
    QTest::newRow("longer than the limit: nothing is inserted")
        << 4 << u"abcdef"_s << 6 << 0 << "x\r" << u"abcdef"_s << true;
    // "x" replaces two characters and leaves 5, still above the limit of 4. The selection is gone
    // by then, so "y" and "z" have nothing to take the place of.
    QTest::newRow("longer than the limit: a key replaces a selection")
        << 4 << u"abcdef"_s << 1 << 2 << "xyz" << u"axdef"_s << true;
    QTest::newRow("longer than the limit: Enter replaces two selected characters")
        << 4 << u"abcdef"_s << 2 << 2 << "\r" << u"ab\r\nef"_s << false;
    // The break is CR LF, two units, and one selected character gives back only one. The whole key
    // is refused, and the selected character stays rather than being deleted for nothing.
    QTest::newRow("longer than the limit: Enter needs two selected characters")
        << 4 << u"abcdef"_s << 2 << 1 << "\r" << u"abcdef"_s << true;
    const QString loaded = u"\r\n"_s.repeated(65535);
    QTest::newRow("131070 characters of CR LF, limit 65535: nothing is inserted")
        << MemoView::DefaultMaxLength << loaded << 1000 << 0 << "x \r" << loaded << true;
}

void TestMemoView::typingStopsAtMaxLength() {
    QFETCH(int, maxLength);
    QFETCH(QString, text);
    QFETCH(int, selStart);
    QFETCH(int, selLength);
    QFETCH(QString, keys);
    QFETCH(QString, expected);
    QFETCH(bool, cut);
    Window w;
    MemoView& view = *w.view;
    QVERIFY(w.showWithFocus());
    view.setMaxLength(maxLength);
    view.setText(text);
    view.setSelStart(selStart);
    view.setSelLength(selLength);
    // Created after the text and the selection are set, so it records only what the keys below
    // cause.
    QSignalSpy cuts(&view, &MemoView::inputCut);

    // toLatin1() limits the key strings of the rows to Latin-1 characters; '\r' is sent as the
    // Return key.
    for (QChar key : keys) {
        if (key == u'\r')
            QTest::keyClick(&view, Qt::Key_Return);
        else
            QTest::keyClick(&view, key.toLatin1());
    }

    QCOMPARE(view.text(), expected);
    // Checks only whether a cut was reported, not how often, since a row may have several refused
    // keys.
    QCOMPARE(!cuts.isEmpty(), cut);
}

// The encoding decides the break only while the text has none: CR LF for the two code pages 866
// and 1251, LF for the others tried here. Once the text has a break, its first one is used
// whatever the encoding, as "UTF-8 with CR LF first" shows.
void TestMemoView::enterInsertsTheTextsOwnBreak_data() {
    QTest::addColumn<QString>("loaded");
    QTest::addColumn<QString>("expected"); // after Enter, Shift+Enter, Enter at offset 1
    QTest::addColumn<TextEncoding>("encoding");
    const auto win = TextEncoding::Win1251;

    // The first break of the text sets the style, whatever the others are.
    QTest::newRow("no break yet, Windows text: CR LF") << u"ab"_s << u"a\r\n\r\n\r\nb"_s << win;
    QTest::newRow("no break yet, DOS text: CR LF")
        << u"ab"_s << u"a\r\n\r\n\r\nb"_s << TextEncoding::Dos866;
    QTest::newRow("no break yet, UTF-8: LF") << u"ab"_s << u"a\n\n\nb"_s << TextEncoding::Utf8;
    QTest::newRow("no break yet, UTF-16: LF") << u"ab"_s << u"a\n\n\nb"_s << TextEncoding::Utf16BE;
    QTest::newRow("no break yet, KOI8-R: LF") << u"ab"_s << u"a\n\n\nb"_s << TextEncoding::Koi8R;
    QTest::newRow("CR LF first") << u"a\r\nb\nc"_s << u"a\r\n\r\n\r\n\r\nb\nc"_s << win;
    QTest::newRow("UTF-8 with CR LF first")
        << u"a\r\nb"_s << u"a\r\n\r\n\r\n\r\nb"_s << TextEncoding::Utf8;
    // The caret at offset 1 is before the existing LF, so the three new LFs make four in a row,
    // and the later CR LF stays a CR LF.
    QTest::newRow("Unix text: LF") << u"a\nb\r\nc"_s << u"a\n\n\n\nb\r\nc"_s << win;
    QTest::newRow("Mac text: CR") << u"a\rb"_s << u"a\r\r\r\rb"_s << win;
}

void TestMemoView::enterInsertsTheTextsOwnBreak() {
    QFETCH(QString, loaded);
    QFETCH(QString, expected);
    QFETCH(TextEncoding, encoding);
    Window w;
    MemoView& view = *w.view;
    QVERIFY(w.showWithFocus());
    view.setText(loaded);
    // The encoding comes after the text, as a file's does.
    view.setInputEncoding(encoding);
    view.setSelStart(1);

    QTest::keyClick(&view, Qt::Key_Return);
    // A plain QTextEdit turns Shift+Enter into a U+2028 line separator. Here it has to give the
    // same break as Enter, and so does the keypad's Enter.
    QTest::keyClick(&view, Qt::Key_Return, Qt::ShiftModifier);
    QTest::keyClick(&view, Qt::Key_Enter, Qt::KeypadModifier);

    QCOMPARE(view.text(), expected);
    QCOMPARE(shownLines(view), expectedLines(expected));
    // The caret stood at 1 and moves by the length of what was inserted. For "ab" with CR LF
    // breaks that is 8 - 2 + 1 = 7, just before the "b".
    QCOMPARE(view.selStart(), expected.size() - loaded.size() + 1);

    // A break needs room for all of its characters.
    const int breakLength = int(expected.size() - loaded.size()) / 3;
    // Leaves room for one unit less than a break needs. For CR LF that is one unit, and the key
    // must be refused whole instead of leaving a lone CR behind; with one unit more the same key
    // goes in.
    view.setMaxLength(int(view.textLength()) + breakLength - 1);
    QTest::keyClick(&view, Qt::Key_Return);
    QCOMPARE(view.text(), expected);
    view.setMaxLength(int(view.textLength()) + breakLength);
    QTest::keyClick(&view, Qt::Key_Return);
    QCOMPARE(view.textLength(), expected.size() + breakLength);
}

// The rows fix the order of the steps: breaks take the text's own style and characters the
// encoding lacks become '?' first, and only the result is measured against the limit. Insertion
// stops at the first piece that does not fit.
void TestMemoView::pasteInsertsWhatFits_data() {
    QTest::addColumn<QString>("loaded");
    QTest::addColumn<QString>("clipboard");
    QTest::addColumn<int>("maxLength");
    QTest::addColumn<TextEncoding>("encoding");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<int>("selected"); // characters selected at the end of the text
    QTest::addColumn<bool>("cut");     // something was left out: inputCut()

    const TextEncoding dos = TextEncoding::Dos866, win = TextEncoding::Win1251;
    QTest::newRow("a text without breaks takes CR LF")
        << u"ab"_s << u"x\ny\r\nz\rw"_s << 100 << win << u"abx\r\ny\r\nz\r\nw"_s << 0 << false;
    QTest::newRow("a Unix text takes LF")
        << u"a\nb"_s << u"x\ny\r\nz\rw"_s << 100 << win << u"a\nbx\ny\nz\nw"_s << 0 << false;
    QTest::newRow("a Mac text takes CR")
        << u"a\rb"_s << u"x\ny\r\nz"_s << 100 << win << u"a\rbx\ry\rz"_s << 0 << false;
    QTest::newRow("cut to fit") << u"ab"_s << u"xyz"_s << 4 << win << u"abxy"_s << 0 << true;
    // The room is two units. "x" takes one, the CR LF needs two and is left out, and so is the "y"
    // behind it, although it would fit in the place that remains.
    QTest::newRow("a CR LF that does not fit whole is left out")
        << u"ab"_s << u"x\ny"_s << 4 << win << u"abx"_s << 0 << true;
    QTest::newRow("an LF takes one place")
        << u"a\nb"_s << u"x\ny"_s << 5 << win << u"a\nbx\n"_s << 0 << true;
    QTest::newRow("nothing at the limit") << u"ab"_s << u"x"_s << 2 << win << u"ab"_s << 0 << true;
    // A NUL ends the pasted text. What stands behind it is not reported as cut, since it was not
    // dropped for the limit.
    QTest::newRow("ends at a NUL") << u"ab"_s << u"x\0y"_s << 100 << win << u"abx"_s << 0 << false;
    // Code page 866 has the numero sign but no euro sign. The replacement by '?' loses a
    // character, yet it does not count as a cut.
    QTest::newRow("DOS text holds what code page 866 has")
        << u"ab"_s << u"Жё€№"_s << 100 << dos << u"abЖё?№"_s << 0 << false;
    QTest::newRow("Windows text holds what code page 1251 has")
        << u"ab"_s << u"Жё€№"_s << 100 << win << u"abЖё€№"_s << 0 << false;
    QTest::newRow("KOI8-R holds what it has")
        << u"ab"_s << u"Жё€№"_s << 100 << TextEncoding::Koi8R << u"abЖё??"_s << 0 << false;
    // Only three units are free. The emoji's two become one '?' before the room is counted, so
    // "X?Y" fits exactly and nothing is cut.
    QTest::newRow("an emoji is one '?', also where it fills the room")
        << u"ab"_s << u"X\U0001F600Y"_s << 5 << win << u"abX?Y"_s << 0 << false;
    QTest::newRow("UTF-8 holds an emoji whole, two places")
        << u"ab"_s << u"X\U0001F600Y"_s << 5 << TextEncoding::Utf8 << u"abX\U0001F600"_s << 0
        << true;
    // Two units are free and "X" takes one. The emoji needs two, so it is left out whole; half of
    // its surrogate pair would be a broken character.
    QTest::newRow("an emoji that does not fit whole is left out")
        << u"ab"_s << u"X\U0001F600Y"_s << 4 << TextEncoding::Utf16LE << u"abX"_s << 0 << true;
    QTest::newRow("nothing into a text longer than the limit")
        << u"ab"_s << u"x"_s << 1 << win << u"ab"_s << 0 << true;
    QTest::newRow("longer than the limit: what the selection gives back")
        << u"ab"_s << u"xyz"_s << 1 << win << u"xy"_s << 2 << true;
}

void TestMemoView::pasteInsertsWhatFits() {
    QFETCH(QString, loaded);
    QFETCH(QString, clipboard);
    QFETCH(int, maxLength);
    QFETCH(TextEncoding, encoding);
    QFETCH(QString, expected);
    QFETCH(int, selected);
    QFETCH(bool, cut);
    // Besides checking the platform, this call puts the row's text on the clipboard for the Paste
    // key below.
    if (!clipboardHolds(clipboard)) QSKIP("This platform has no clipboard");
    Window w;
    MemoView& view = *w.view;
    QVERIFY(w.showWithFocus());
    view.setInputEncoding(encoding);
    view.setMaxLength(maxLength);
    view.setText(loaded);
    // The caret starts at the end of the text, or the last characters are selected, so what is
    // pasted always follows what stays.
    view.setSelStart(loaded.size() - selected);
    view.setSelLength(selected);
    QSignalSpy cuts(&view, &MemoView::inputCut);

    QTest::keySequence(&view, QKeySequence::Paste);

    QCOMPARE(view.text(), expected);
    QCOMPARE(shownLines(view), expectedLines(expected));
    // One paste reports one cut, however many characters were left out.
    QCOMPARE(cuts.size(), cut ? 1 : 0);
}

void TestMemoView::inputMethodCommitInsertsWhatFits_data() {
    QTest::addColumn<int>("maxLength");
    QTest::addColumn<int>("selected"); // characters selected at the end of "ab"
    QTest::addColumn<QString>("commit");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<bool>("cut"); // something was left out for the limit: inputCut()
    QTest::newRow("fits") << 10 << 0 << QStringLiteral("cd") << u"abcd"_s << false;
    // Breaks in a commit are dropped, not turned into the text's own break as a paste does, and
    // dropping them is not reported as a cut.
    QTest::newRow("line breaks are left out")
        << 10 << 0 << QStringLiteral("c\nd") << u"abcd"_s << false;
    QTest::newRow("cut at the limit") << 3 << 0 << QStringLiteral("cd") << u"abc"_s << true;
    QTest::newRow("nothing into a text longer than the limit")
        << 1 << 0 << QStringLiteral("cd") << u"ab"_s << true;
    // The text is already over its limit of 1, so the one selected character is all the room there
    // is: "c" takes its place and "d" is left out.
    QTest::newRow("longer than the limit: what the selection gives back")
        << 1 << 1 << QStringLiteral("cd") << u"ac"_s << true;
}

// What an input method commits, say a composed letter, is typing too.
void TestMemoView::inputMethodCommitInsertsWhatFits() {
    QFETCH(int, maxLength);
    QFETCH(int, selected);
    QFETCH(QString, commit);
    QFETCH(QString, expected);
    QFETCH(bool, cut);
    Window w;
    MemoView& view = *w.view;
    QVERIFY(w.showWithFocus());
    view.setMaxLength(maxLength);
    view.setText(u"ab"_s);
    // 2 is the length of "ab", so the caret goes to the end or before the selected characters.
    view.setSelStart(2 - selected);
    view.setSelLength(selected);
    QSignalSpy cuts(&view, &MemoView::inputCut);

    QInputMethodEvent event;
    // The commit string is what an input method delivers when a composition is finished. It
    // arrives as one event, so the limit has to be applied to the whole string at once.
    event.setCommitString(commit);
    QApplication::sendEvent(&view, &event);

    QCOMPARE(view.text(), expected);
    QCOMPARE(cuts.size(), cut ? 1 : 0);
}

void TestMemoView::typedCharactersBecomeWhatTheEncodingHolds_data() {
    QTest::addColumn<TextEncoding>("encoding");
    QTest::addColumn<QString>("expected"); // for "Жё€№" typed
    QTest::newRow("code page 866") << TextEncoding::Dos866 << u"Жё?№"_s;
    QTest::newRow("code page 1251") << TextEncoding::Win1251 << u"Жё€№"_s;
    QTest::newRow("KOI8-R") << TextEncoding::Koi8R << u"Жё??"_s;
    QTest::newRow("UTF-8") << TextEncoding::Utf8 << u"Жё€№"_s;
}

void TestMemoView::typedCharactersBecomeWhatTheEncodingHolds() {
    QFETCH(TextEncoding, encoding);
    QFETCH(QString, expected);
    Window w;
    MemoView& view = *w.view;
    QVERIFY(w.showWithFocus());
    // Chosen before any text is there. The text stays empty until the first key, so what the view
    // holds afterwards comes from typing alone.
    view.setInputEncoding(encoding);
    QCOMPARE(view.inputEncoding(), encoding);

    // Cyrillic letters and signs such as the euro have no plain key here, so each is sent as an
    // unknown key that carries its text.
    for (QChar c : u"Жё€№"_s)
        QTest::sendKeyEvent(QTest::Click, &view, Qt::Key_unknown, QString(c), Qt::NoModifier);

    QCOMPARE(view.text(), expected);
    QCOMPARE(shownLines(view), expectedLines(expected));
}

void TestMemoView::anEmojiComesInAsOneCharacter_data() {
    QTest::addColumn<Entry>("entry");
    QTest::addColumn<TextEncoding>("encoding");
    QTest::addColumn<QString>("expected");
    // Each way of input is tried with an encoding that lacks the emoji and one that holds it,
    // which makes eight rows. addRow() builds the row name from the pair.
    const struct {
        const char* name;
        Entry entry;
    } entries[] = {{"typed", Entry::Key},
                   {"committed by an input method", Entry::InputMethod},
                   {"pasted", Entry::Paste},
                   {"dropped", Entry::Drop}};
    for (const auto& [name, entry] : entries) {
        QTest::addRow("%s into Windows text: one '?'", name)
            << entry << TextEncoding::Win1251 << u"aX?Yb"_s;
        QTest::addRow("%s into UTF-16: the emoji itself", name)
            << entry << TextEncoding::Utf16BE << u"aX\U0001F600Yb"_s;
    }
}

// One character, one '?' where the encoding lacks it, however it comes in;
// "X??Y" would be two characters saved for one, and a caret or a find hit
// off by one after it.
void TestMemoView::anEmojiComesInAsOneCharacter() {
    QFETCH(Entry, entry);
    QFETCH(TextEncoding, encoding);
    QFETCH(QString, expected);
    const QString text = QStringLiteral("X\U0001F600Y");
    Window w;
    MemoView& view = *w.view;
    QVERIFY(w.showWithFocus());
    view.setInputEncoding(encoding);
    view.setText(u"ab"_s);
    view.setSelStart(1);

    switch (entry) {
    case Entry::Key:
        // The emoji comes as a single key event carrying both of its units, mid(1, 2) of the
        // four-unit "X\U0001F600Y". Sent as two events, its halves would be two broken characters.
        for (const QString& key : {text.left(1), text.mid(1, 2), text.right(1)})
            QTest::sendKeyEvent(QTest::Click, &view, Qt::Key_unknown, key, Qt::NoModifier);
        break;
    case Entry::InputMethod: {
        QInputMethodEvent event;
        event.setCommitString(text);
        QApplication::sendEvent(&view, &event);
        break;
    }
    case Entry::Paste:
        if (!clipboardHolds(text)) QSKIP("This platform has no clipboard");
        QTest::keySequence(&view, QKeySequence::Paste);
        break;
    case Entry::Drop: {
        QMimeData data;
        data.setText(text);
        const QPoint at = view.cursorRect().center();
        QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(view.viewport(), &enter);
        // The view has to accept the drag itself. The events are sent by hand here, so without
        // this check a refusal, after which no real drop would follow, could go unnoticed.
        QVERIFY(enter.isAccepted());
        QDragMoveEvent move(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(view.viewport(), &move);
        QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(view.viewport(), &drop);
        break;
    }
    }

    QCOMPARE(view.text(), expected);
    // Whichever way the text came in, the caret stands after it and before the "b", which is the
    // last unit.
    QCOMPARE(view.selStart(), expected.size() - 1);
}

// The input encoding says only what typing may insert: the text, its
// breaks, the selection, the scroll, the modified flag and the change to
// undo all stay.
void TestMemoView::inputEncodingChangeKeepsTextAndState() {
    QString text;
    const QString breaks[] = {u"\r\n"_s, u"\r"_s, u"\n"_s};
    // The breaks take turns by line number, and each line holds characters that one or another of
    // the encodings lacks. Any attempt to convert the existing text on a change of encoding would
    // therefore show.
    for (int line = 0; line < 200; ++line)
        text += u"line "_s + QString::number(line) + u" ╔аё\U0001F600 "_s + breaks[line % 3];
    Window w;
    MemoView& view = *w.view;
    QVERIFY(w.showWithFocus());
    view.setInputEncoding(TextEncoding::Dos866);
    view.setText(text);
    // Typing an "x" into the first line gives the view a modified flag and a change to undo, both
    // of which have to outlive the encoding changes.
    view.setSelStart(4);
    QTest::keyClick(&view, Qt::Key_X);
    text.insert(4, u'x');
    const int start = int(text.indexOf(u"line 30 ")), end = int(text.indexOf(u"line 33 "));
    view.setSelStart(end);
    // A negative length selects backwards from the anchor at end to a caret at start. selStart()
    // still reports the lower offset and selLength() a positive length, which the checks below
    // confirm.
    view.setSelLength(start - end);
    QScrollBar* scrollBar = view.verticalScrollBar();
    QVERIFY(scrollBar->maximum() > 0);
    scrollBar->setValue(scrollBar->maximum() / 2);
    // Read back rather than computed, since the view may move the requested position to a line
    // top.
    const int scrolled = scrollBar->value();
    QCOMPARE(view.selStart(), start);

    // The list ends with the encoding the test began with, so the undo below runs while an
    // encoding without emoji is set.
    for (TextEncoding encoding :
         {TextEncoding::Win1251, TextEncoding::Utf8, TextEncoding::Koi8R, TextEncoding::Dos866}) {
        view.setInputEncoding(encoding);
        QCOMPARE(view.inputEncoding(), encoding);
        QCOMPARE(view.text(), text);
        QCOMPARE(shownLines(view), expectedLines(text));
        QVERIFY(view.isModified());
        QVERIFY(view.canUndo());
        QCOMPARE(view.selStart(), start);
        QCOMPARE(view.selLength(), end - start);
        QCOMPARE(scrollBar->value(), scrolled);
    }
    // What undo brings back is the text as it was, not what the encoding
    // now chosen could hold of it.
    const QString edited = text;
    // The text as it was before the "x", for the first undo. The second undo takes the first back
    // and has to return to the edited text.
    text.remove(4, 1);
    view.undoLastChange();
    QCOMPARE(view.text(), text);
    view.undoLastChange();
    QCOMPARE(view.text(), edited);
}

// readStart is the offset the view reports, which differs from the one asked for where that lies
// inside a CR LF or past the end. Lines and columns count from 0, and columns are positions within
// a block.
void TestMemoView::selectionIsInCharacters_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("length");
    QTest::addColumn<int>("readStart");
    QTest::addColumn<QString>("selected");
    QTest::addColumn<int>("line");
    QTest::addColumn<int>("column");

    const QString crLf = u"ab\r\ncd\r\nef"_s;
    QTest::newRow("CR LF: second line") << crLf << 4 << 2 << 4 << u"cd"_s << 1 << 0;
    QTest::newRow("CR LF: across a break") << crLf << 1 << 4 << 1 << u"b\r\nc"_s << 0 << 1;
    QTest::newRow("CR LF: end of the text") << crLf << 10 << 0 << 10 << u""_s << 2 << 2;
    // Offset 3 is between the CR at 2 and the LF at 3. The document has no such place, so it
    // becomes the end of the line, offset 2.
    QTest::newRow("inside a CR LF pair is the line end") << crLf << 3 << 0 << 2 << u""_s << 0 << 2;
    QTest::newRow("lone CRs count one") << u"ab\rcd\ref"_s << 3 << 2 << 3 << u"cd"_s << 1 << 0;
    QTest::newRow("lone LFs count one") << u"ab\ncd\nef"_s << 6 << 2 << 6 << u"ef"_s << 2 << 0;
    const QString mixed = u"ab\r\ncd\ref\ngh"_s;
    QTest::newRow("mixed: last line") << mixed << 10 << 2 << 10 << u"gh"_s << 3 << 0;
    QTest::newRow("mixed: across lone breaks") << mixed << 5 << 5 << 5 << u"d\ref\n"_s << 1 << 1;
    // The start moves from 3 to 2 and the length of 3 counts from there: CR, LF and "c", offsets 2
    // to 4.
    QTest::newRow("mixed: inside the CR LF") << mixed << 3 << 3 << 2 << u"\r\nc"_s << 0 << 2;
    QTest::newRow("start past the end") << crLf << 100 << 0 << 10 << u""_s << 2 << 2;
    // From offset 5 only five units are left, so the length of 100 shrinks to 5.
    QTest::newRow("length past the end") << crLf << 5 << 100 << 5 << u"d\r\nef"_s << 1 << 1;
    // Offsets are those of the text: an emoji is two, as in a QString.
    const QString emoji = u"a\U0001F600\r\nbё"_s;
    QTest::newRow("an emoji counts two") << emoji << 1 << 2 << 1 << u"\U0001F600"_s << 0 << 1;
    QTest::newRow("after an emoji") << emoji << 5 << 2 << 5 << u"bё"_s << 1 << 0;
}

void TestMemoView::selectionIsInCharacters() {
    QFETCH(QString, text);
    QFETCH(int, start);
    QFETCH(int, length);
    QFETCH(int, readStart);
    QFETCH(QString, selected);
    QFETCH(int, line);
    QFETCH(int, column);
    MemoView view;
    view.setText(text);

    view.setSelStart(start);
    // Setting the start also drops any selection, so a start has to be set before its length,
    // never after.
    QCOMPARE(view.selLength(), 0);
    view.setSelLength(length);

    QCOMPARE(view.selStart(), readStart);
    QCOMPARE(view.selLength(), selected.size());
    QCOMPARE(view.selText(), selected);
    QTextCursor cursor = view.textCursor();
    // textCursor() hands out a copy, so moving it leaves the view's selection alone. Going to the
    // selection's start makes the line and column those of the first selected character.
    cursor.setPosition(cursor.selectionStart());
    QCOMPARE(cursor.blockNumber(), line);
    QCOMPARE(cursor.positionInBlock(), column);
}

void TestMemoView::readOnlyViewKeepsCaretKeys() {
    Window w;
    MemoView& view = *w.view;
    QVERIFY(w.showWithFocus());
    // Offsets here: "one" at 0 to 2, CR LF at 3 and 4, "two" at 5 to 7, CR at 8, "three" from 9.
    // Hence Down from the start gives 5 and End gives 8.
    const QString text = u"one\r\ntwo\rthree"_s;
    view.setText(text);
    view.setReadOnly(true);
    QVERIFY(view.isReadOnly());

    QTest::keyClick(&view, Qt::Key_Down);
    QCOMPARE(view.selStart(), 5);
    QTest::keyClick(&view, Qt::Key_End);
    QCOMPARE(view.selStart(), 8);
    QTest::keyClick(&view, Qt::Key_Home, Qt::ShiftModifier);
    QCOMPARE(view.selStart(), 5);
    QCOMPARE(view.selText(), u"two"_s);
    // Home without Shift drops the selection first, so that Shift+Down selects the line from its
    // start, with its lone CR.
    QTest::keyClick(&view, Qt::Key_Home);
    QTest::keyClick(&view, Qt::Key_Down, Qt::ShiftModifier);
    QCOMPARE(view.selText(), u"two\r"_s);

    // Letters, Space, Backspace, Enter and Paste are all tried while "two\r" is selected, so any
    // one that got through would remove the selection as well.
    QTest::keyClicks(&view, "x ");
    QTest::keyClick(&view, Qt::Key_Backspace);
    QTest::keyClick(&view, Qt::Key_Return);
    if (clipboardHolds(QStringLiteral("pasted"))) QTest::keySequence(&view, QKeySequence::Paste);
    QCOMPARE(view.text(), text);
    QVERIFY(!view.isModified());

    view.setReadOnly(false);
    // The selection made in read-only mode is still there once editing is allowed, so "x" replaces
    // "two\r" and the third line moves up.
    QTest::keyClicks(&view, "x");
    QCOMPARE(view.text(), u"one\r\nxthree"_s);
}

void TestMemoView::readOnlyViewScrollsByPage() {
    Window w;
    MemoView& view = *w.view;
    QVERIFY(w.showWithFocus());
    QString text;
    for (int line = 0; line < 100; ++line)
        text += "line " + QString::number(line) + "\r\n";
    view.setText(text);
    view.setReadOnly(true);

    QTest::keyClick(&view, Qt::Key_PageDown);
    const int afterPageDown = view.verticalScrollBar()->value();
    QVERIFY(afterPageDown > 0);
    QTest::keyClick(&view, Qt::Key_PageDown);
    QVERIFY(view.verticalScrollBar()->value() > afterPageDown);
    QTest::keyClick(&view, Qt::Key_PageUp);
    // Page Up has to undo Page Down exactly, so that paging back and forth shows the same pages.
    QCOMPARE(view.verticalScrollBar()->value(), afterPageDown);
}

void TestMemoView::tabStaysInView_data() {
    QTest::addColumn<bool>("readOnly");
    QTest::addColumn<QString>("expected");
    QTest::newRow("editable: a tab is typed") << false << u"\tab"_s;
    QTest::newRow("read-only: nothing happens") << true << u"ab"_s;
}

// Tab normally moves the focus on to the next widget, and the line edit of Window is there to take
// it. The view must keep the focus both when it types the tab and when it may not.
void TestMemoView::tabStaysInView() {
    QFETCH(bool, readOnly);
    QFETCH(QString, expected);
    Window w;
    MemoView& view = *w.view;
    QVERIFY(w.showWithFocus());
    view.setText(u"ab"_s);
    view.setReadOnly(readOnly);

    QTest::keyClick(&view, Qt::Key_Tab);

    QCOMPARE(view.text(), expected);
    QVERIFY(view.hasFocus());
}

void TestMemoView::keyDownHookRunsBeforeTheView() {
    Window w;
    MemoView& view = *w.view;
    QVERIFY(w.showWithFocus());
    QList<int> keys;
    QList<QString> textsSeen;
    // The hook sees each key with the text as it was before the key did anything, which is what
    // textsSeen records: empty for the first "x".
    view.setKeyDownHook([&](int key, Qt::KeyboardModifiers) {
        keys << key;
        textsSeen << view.text();
        // Like a page turn: the view's own handling then acts on the new text.
        if (key == Qt::Key_Right) view.setText(u"next page"_s);
    });

    QTest::keyClick(&view, Qt::Key_X);
    QCOMPARE(keys, QList<int>{Qt::Key_X});
    QCOMPARE(textsSeen, QList<QString>{u""_s});
    QCOMPARE(view.text(), u"x"_s);

    // sendKeyDown() takes the same path as a real key press, the hook first and then the view. The
    // hook loads a new text with the caret at its start, and the view's own Right then moves it to
    // 1.
    view.sendKeyDown(Qt::Key_Right);
    QCOMPARE(keys, (QList<int>{Qt::Key_X, Qt::Key_Right}));
    QCOMPARE(textsSeen.last(), u"x"_s);
    QCOMPARE(view.text(), u"next page"_s);
    QCOMPARE(view.selStart(), 1);

    view.setReadOnly(true);
    // In a read-only view the hook still gets the keys.
    view.sendKeyDown(Qt::Key_Space, Qt::ControlModifier);
    QCOMPARE(keys.last(), int(Qt::Key_Space));
}

// A key the hook sets to 0 is handled: the view neither scrolls, moves the
// caret nor types it. Other keys keep the view's own handling.
void TestMemoView::keyDownHookMarksAKeyHandled() {
    Window w;
    MemoView& view = *w.view;
    view.setText(framedLines(200));
    QVERIFY(w.showWithFocus());
    // This hook takes the key by reference, unlike the one in the test above. Setting it to 0 is
    // how it tells the view that nothing is left to do.
    view.setKeyDownHook([](int& key, Qt::KeyboardModifiers) {
        if (key == Qt::Key_PageDown || key == Qt::Key_X) key = 0;
    });

    QTest::keyClick(&view, Qt::Key_PageDown);
    QCOMPARE(view.scrollPos(), 0);
    QCOMPARE(view.selStart(), 0);
    QTest::keyClick(&view, Qt::Key_X);
    QTest::keyClick(&view, Qt::Key_Y);
    // The text begins with "y" alone: "x" was stopped by the hook, and "y", which the hook left as
    // it was, was typed at the caret that had not moved.
    QVERIFY(view.text().startsWith(u"y║ 0"_s));
    QTest::keyClick(&view, Qt::Key_Down);
    QCOMPARE(view.caretLine(), 1);

    view.setReadOnly(true);
    // Read-only mode is tried as well, since keys there serve to scroll and the handled key must
    // stop that too.
    QTest::keyClick(&view, Qt::Key_PageDown);
    QCOMPARE(view.scrollPos(), 0);
    QCOMPARE(view.caretLine(), 1);
}

void TestMemoView::wheelHookKeepsTheViewFromScrolling() {
    Window w;
    MemoView& view = *w.view;
    view.setText(framedLines(200));
    view.setReadOnly(true);
    QVERIFY(w.showWithFocus());
    QList<int> deltas;
    bool handle = true;
    // Unlike the key hook, this one reports through a flag of its own. The test turns it on for
    // the first notch and off for the second.
    view.setWheelHook([&](Qt::KeyboardModifiers modifiers, int wheelDelta, bool& handled) {
        deltas << wheelDelta;
        QCOMPARE(modifiers, Qt::KeyboardModifiers(Qt::ShiftModifier));
        handled = handle;
    });
    auto turnWheel = [&](int delta) {
        const QPointF inside(10, 10);
        // An angle delta of -120 is one notch of a usual wheel, downwards. Shift is held only to
        // show that the modifiers reach the hook.
        QWheelEvent wheel(inside, view.viewport()->mapToGlobal(inside), QPoint(), QPoint(0, delta),
                          Qt::NoButton, Qt::ShiftModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(view.viewport(), &wheel);
    };

    turnWheel(-120);
    QCOMPARE(view.scrollPos(), 0);
    handle = false;
    turnWheel(-120);
    QVERIFY(view.scrollPos() > 0);
    // The hook ran for both notches; what it answered decided only whether the view scrolled.
    QCOMPARE(deltas, (QList<int>{-120, -120}));
}

// caretLine() counts the lines as laid out, wrapped pieces included;
// showEnd() puts the caret at the end and the last line at the bottom,
// also right after a text of many lines came in, before the event loop
// told the scroll bar its height.
void TestMemoView::caretLineAndShowEnd() {
    Window w;
    MemoView& view = *w.view;
    view.setText(framedLines(200));
    view.setReadOnly(true);
    QVERIFY(w.showWithFocus());
    // A whole number of lines, since the view keeps its viewport at a multiple of the pitch, as
    // linesKeepOnePitch() checks.
    const int linesShown = view.viewport()->height() / view.linePitch();
    QCOMPARE(view.caretLine(), 0);
    QTest::keyClick(&view, Qt::Key_Down);
    QTest::keyClick(&view, Qt::Key_Down);
    QCOMPARE(view.caretLine(), 2);
    QTest::keyClick(&view, Qt::Key_End, Qt::ControlModifier);
    QVERIFY(view.scrollMax() > 200); // every fourth line wraps
    // Without wrapping the 201 blocks would give a scrollMax() of 200. Both numbers count laid-out
    // lines from 0, so the caret on the last line has the same number.
    QCOMPARE(view.caretLine(), view.scrollMax());

    // A text of 8192 empty lines, one with wrapped lines, and one shorter than the view. No events
    // are processed between setText() and showEnd(), so the position must be right at once.
    for (const QString& text : {u"\r\n"_s.repeated(8191), framedLines(100), u"три\r\nстроки"_s}) {
        view.setText(text);
        view.showEnd();
        QCOMPARE(view.selStart(), view.textLength());
        QCOMPARE(view.selLength(), 0);
        QCOMPARE(view.caretLine(), view.scrollMax());
        QCOMPARE(view.scrollPos(), std::max(view.scrollMax() - linesShown + 1, 0));
    }
}

void TestMemoView::modifiedFlagFollowsEditsAndSetText() {
    Window w;
    MemoView& view = *w.view;
    // A new view holds nothing anyone typed.
    QVERIFY(!view.isModified());
    QVERIFY(w.showWithFocus());
    // A new view holds nothing to save.
    QVERIFY(!view.isModified());
    // Raises the flag by hand so that setText() has something to clear.
    view.setModified(true);
    view.setText(u"ab"_s);
    QVERIFY(!view.isModified());

    QTest::keyClick(&view, Qt::Key_Z);
    QVERIFY(view.isModified());
    view.setModified(false);
    // This Backspace takes the "z" away again, so the text is back to what was loaded. The flag is
    // raised all the same: it follows edits and does not compare texts.
    QTest::keyClick(&view, Qt::Key_Backspace);
    QVERIFY(view.isModified());

    view.setText(u"a\rb\nc\r\nd"_s);
    QVERIFY(!view.isModified());
    QVERIFY(!view.canUndo());
}

// A selectKey of 0 means that nothing is selected; any other key is pressed with Shift. The
// offsets are a 0, CR 1, b 2, LF 3, c 4, CR 5, LF 6, d 7.
void TestMemoView::editsAndUndoKeepOtherBreaks_data() {
    QTest::addColumn<int>("caret");
    QTest::addColumn<int>("selectKey");
    QTest::addColumn<int>("deleteKey");
    QTest::addColumn<QString>("expected");

    // In "a\rb\nc\r\nd" every line ends in a different kind of break.
    QTest::newRow("Delete at a line end joins the lines")
        << 3 << 0 << int(Qt::Key_Delete) << u"a\rbc\r\nd"_s;
    QTest::newRow("Backspace at a line start joins the lines")
        << 2 << 0 << int(Qt::Key_Backspace) << u"ab\nc\r\nd"_s;
    QTest::newRow("a whole line with its break")
        << 2 << int(Qt::Key_Down) << int(Qt::Key_Delete) << u"a\rc\r\nd"_s;
    // Shift+Down from the end of "a" keeps the column and reaches the end of "b", so "\rb" goes
    // and the LF that follows stays an LF.
    QTest::newRow("a break with the line after it")
        << 1 << int(Qt::Key_Down) << int(Qt::Key_Delete) << u"a\nc\r\nd"_s;
    // Page Down reaches the last line in so short a text, at column 0. The selection is then
    // offsets 0 to 7, and only "d" remains.
    QTest::newRow("every line but the last")
        << 0 << int(Qt::Key_PageDown) << int(Qt::Key_Backspace) << u"d"_s;
}

void TestMemoView::editsAndUndoKeepOtherBreaks() {
    QFETCH(int, caret);
    QFETCH(int, selectKey);
    QFETCH(int, deleteKey);
    QFETCH(QString, expected);
    Window w;
    MemoView& view = *w.view;
    QVERIFY(w.showWithFocus());
    const QString original = u"a\rb\nc\r\nd"_s;
    view.setText(original);
    view.setSelStart(caret);

    if (selectKey) QTest::keyClick(&view, Qt::Key(selectKey), Qt::ShiftModifier);
    QTest::keyClick(&view, Qt::Key(deleteKey));
    QCOMPARE(view.text(), expected);

    QTest::keySequence(&view, QKeySequence::Undo);
    QCOMPARE(view.text(), original);
    // Checks the blocks as well as the text: each restored break must again be a line end in the
    // document and not only in the string.
    QCOMPARE(shownLines(view), expectedLines(original));
    // The second undo takes the first back, breaks and all.
    QTest::keySequence(&view, QKeySequence::Undo);
    QCOMPARE(view.text(), expected);
    QCOMPARE(shownLines(view), expectedLines(expected));
}

// keys are pressed one after another, and edited is the result. undone is the text after a single
// undo, which shows how many of the keys made up the last change.
void TestMemoView::undoIsOneStep_data() {
    QTest::addColumn<int>("caret");    // in "abcd"
    QTest::addColumn<int>("selected"); // characters selected from the caret on
    QTest::addColumn<QList<int>>("keys");
    QTest::addColumn<QString>("edited");
    QTest::addColumn<QString>("undone");

    QTest::newRow("a run of typed characters is one change")
        << 4 << 0 << QList<int>{Qt::Key_X, Qt::Key_Y, Qt::Key_Z} << u"abcdxyz"_s << u"abcd"_s;
    // The four keys insert "x", CR LF, a tab and "y", and one undo removes them all.
    QTest::newRow("Enter and Tab belong to the run")
        << 2 << 0 << QList<int>{Qt::Key_X, Qt::Key_Return, Qt::Key_Tab, Qt::Key_Y}
        << u"abx\r\n\tycd"_s << u"abcd"_s;
    // Left and Right bring the caret back to where it was, yet they end the run, so the undo
    // removes only the "z".
    QTest::newRow("a caret move ends the run")
        << 4 << 0 << QList<int>{Qt::Key_X, Qt::Key_Y, Qt::Key_Left, Qt::Key_Right, Qt::Key_Z}
        << u"abcdxyz"_s << u"abcdxy"_s;
    // Replacing "bc" and typing on is one change, so the undo removes "xyz" and brings "bc" back
    // in the same step.
    QTest::newRow("typing over a selection brings the selection back")
        << 1 << 2 << QList<int>{Qt::Key_X, Qt::Key_Y, Qt::Key_Z} << u"axyzd"_s << u"abcd"_s;
    QTest::newRow("a run of Backspace is one change")
        << 4 << 0 << QList<int>{Qt::Key_Backspace, Qt::Key_Backspace, Qt::Key_Backspace} << u"a"_s
        << u"abcd"_s;
    QTest::newRow("a run of Delete is one change")
        << 0 << 0 << QList<int>{Qt::Key_Delete, Qt::Key_Delete} << u"cd"_s << u"abcd"_s;
    // Backspace starts a new change, so the undo returns the "y" it removed and leaves the typing
    // before it alone.
    QTest::newRow("Backspace after typing is a change of its own")
        << 4 << 0 << QList<int>{Qt::Key_X, Qt::Key_Y, Qt::Key_Backspace} << u"abcdx"_s
        << u"abcdxy"_s;
    QTest::newRow("typing after Delete is a change of its own")
        << 0 << 0 << QList<int>{Qt::Key_Delete, Qt::Key_X} << u"xbcd"_s << u"bcd"_s;
    // The modifier and the key are packed into one int to fit the list; the test unpacks them
    // before each press.
    QTest::newRow("a word removed with Ctrl+Backspace")
        << 4 << 0 << QList<int>{(Qt::CTRL | Qt::Key_Backspace).toCombined()} << u""_s << u"abcd"_s;
}

// As an edit control: one undo reverses the last change, the next one
// reverses that undo, and so on.
void TestMemoView::undoIsOneStep() {
    QFETCH(int, caret);
    QFETCH(int, selected);
    QFETCH(QList<int>, keys);
    QFETCH(QString, edited);
    QFETCH(QString, undone);
    Window w;
    MemoView& view = *w.view;
    QVERIFY(w.showWithFocus());
    view.setText(u"abcd"_s);
    view.setSelStart(caret);
    view.setSelLength(selected);

    for (int key : keys) {
        const QKeyCombination combination = QKeyCombination::fromCombined(key);
        QTest::keyClick(&view, combination.key(), combination.keyboardModifiers());
    }
    QCOMPARE(view.text(), edited);
    // Cleared so that the check after the undo proves that undoing counts as an edit.
    view.setModified(false);

    QVERIFY(view.canUndo());
    QTest::keySequence(&view, QKeySequence::Undo);
    QCOMPARE(view.text(), undone);
    QVERIFY(view.isModified());
    // The second undo takes back the first and the third takes back the second, so the text
    // switches between undone and edited.
    view.undoLastChange();
    QCOMPARE(view.text(), edited);
    QTest::keySequence(&view, QKeySequence::Undo);
    QCOMPARE(view.text(), undone);
    // The caret stands after what came back, and Redo has nothing of its own.
    QTest::keySequence(&view, QKeySequence::Redo);
    QCOMPARE(view.text(), undone);
}

void TestMemoView::whatLeavesNothingToUndo() {
    Window w;
    MemoView& view = *w.view;
    QVERIFY(w.showWithFocus());
    view.setText(u"АБ"_s);
    QVERIFY(!view.canUndo());
    // Undo right after a load changes nothing and marks nothing.
    QTest::keySequence(&view, QKeySequence::Undo);
    QCOMPARE(view.text(), u"АБ"_s);
    QVERIFY(!view.isModified());

    view.setSelStart(2);
    QTest::keyClick(&view, Qt::Key_X);
    QVERIFY(view.canUndo());
    // A font that changes the line pitch is no edit: the change stays.
    QFont larger = view.font();
    // A size well above the old one makes the line pitch change, and that touches the whole
    // document without being a change the user made.
    larger.setPixelSize(view.font().pixelSize() + 9);
    view.setFont(larger);
    QVERIFY(view.canUndo());
    // A read-only view takes no undo.
    view.setReadOnly(true);
    // The undo is refused, so the typed "x" is still in the text.
    view.undoLastChange();
    QCOMPARE(view.text(), u"АБx"_s);
    view.setReadOnly(false);
    // A load drops it.
    view.setText(u"x"_s);
    QVERIFY(!view.canUndo());
}

// Random edits, each undone to the text before its change and redone to the
// text after it: the copy of the text that undo reads from never drifts from
// the document, whatever the edit, the breaks it removes or their kinds.
void TestMemoView::manyEditsEachUndoneExactly() {
    Window w;
    MemoView& view = *w.view;
    QVERIFY(w.showWithFocus());
    view.setMaxLength(4000);
    view.setText(u"one\rtwo\nthree\r\nfour\n\rfive\r\r\nsix"_s);
    // A fixed seed gives the same edits on each run, so a failure at some step can be repeated.
    QRandomGenerator random(20240617);
    // The keys, and the run each belongs to: 0 typing, 1 Backspace, 2 Delete.
    const std::pair<Qt::Key, int> keys[] = {
        {Qt::Key_A, 0},     {Qt::Key_B, 0},         {Qt::Key_Return, 0}, {Qt::Key_Tab, 0},
        {Qt::Key_Space, 0}, {Qt::Key_Backspace, 1}, {Qt::Key_Delete, 2}};
    for (int step = 0; step < 300; ++step) {
        const QString where = QStringLiteral("step %1").arg(step);
        // A click ends whatever run the last step left open.
        QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, QPoint(2, 2));
        const qsizetype length = view.textLength();
        // The offset may fall between CR and LF. That needs no care here, because the test
        // compares the view with its own earlier text and not with a separate model.
        view.setSelStart(random.bounded(length + 1));
        // About one step in three selects up to eight characters, so the first key then replaces
        // or removes a selection.
        if (random.bounded(3) == 0)
            view.setSelLength(random.bounded(std::min<qsizetype>(8, length) + 1));

        // The change undo takes back is the last run of keys of one kind
        // that changed the text; keys that changed nothing neither end a run
        // nor start one.
        QString beforeRun;
        int runKind = -1;
        const int presses = 1 + random.bounded(4);
        for (int i = 0; i < presses; ++i) {
            const auto [key, kind] = keys[random.bounded(int(std::size(keys)))];
            const QString before = view.text();
            QTest::keyClick(&view, key);
            if (view.text() == before) continue;
            // Only a change of kind starts a new run. For A, Backspace, Backspace the first
            // Backspace sets beforeRun to the text with the A in it, the second keeps it, and one
            // undo has to bring back both characters.
            if (kind != runKind) beforeRun = before;
            runKind = kind;
        }
        if (random.bounded(5) == 0) {
            const QString before = view.text();
            view.replaceSelection(u"p\r\nq"_s);
            // A replacement is a change of its own, so it is what the undo takes back, whatever
            // was typed before it in this step.
            if (view.text() != before) beforeRun = before;
        }
        if (beforeRun.isNull()) continue;
        const QString after = view.text();

        view.undoLastChange();
        QVERIFY2(view.text() == beforeRun, qPrintable(where));
        QCOMPARE(shownLines(view), expectedLines(beforeRun));
        // After this second undo the text is the edited one again, so the next step builds on it
        // and the edits of all steps pile up.
        view.undoLastChange();
        QVERIFY2(view.text() == after, qPrintable(where));
        QCOMPARE(shownLines(view), expectedLines(after));
    }
}

void TestMemoView::replaceSelectionInsertsWhatFits_data() {
    QTest::addColumn<QString>("replacement");
    QTest::addColumn<int>("maxLength");
    QTest::addColumn<int>("selected"); // characters selected at the end of "ab"
    QTest::addColumn<bool>("readOnly");
    QTest::addColumn<QString>("expected");

    QTest::newRow("CR LF breaks") << u"x\r\ny"_s << 100 << 0 << false << u"abx\r\ny"_s;
    QTest::newRow("lone breaks become the text's own, CR LF in a text without any")
        << u"x\ny\rz"_s << 100 << 0 << false << u"abx\r\ny\r\nz"_s;
    QTest::newRow("over the selection") << u"xyz"_s << 100 << 1 << false << u"axyz"_s;
    QTest::newRow("the part that does not fit is dropped")
        << u"xyz"_s << 4 << 0 << false << u"abxy"_s;
    // Room for two units: "x" takes one, the CR LF needs two, and the "y" behind it is dropped
    // with it.
    QTest::newRow("a CR LF needs room for both characters")
        << u"x\r\ny"_s << 4 << 0 << false << u"abx"_s;
    QTest::newRow("what Windows text lacks becomes one '?'")
        << u"x\U0001F600€"_s << 100 << 0 << false << u"abx?€"_s;
    QTest::newRow("a read-only view takes nothing") << u"xyz"_s << 100 << 1 << true << u"ab"_s;
}

void TestMemoView::replaceSelectionInsertsWhatFits() {
    QFETCH(QString, replacement);
    QFETCH(int, maxLength);
    QFETCH(int, selected);
    QFETCH(bool, readOnly);
    QFETCH(QString, expected);
    // No encoding is set, so the rows depend on what a new view starts with: CR LF for a text
    // without breaks, and an encoding that has the euro sign but no emoji. The view is never shown
    // either, so replacing must work without a window.
    MemoView view;
    view.setMaxLength(maxLength);
    view.setText(u"ab"_s);
    view.setReadOnly(readOnly);
    view.setSelStart(2 - selected);
    view.setSelLength(selected);

    view.replaceSelection(replacement);

    QCOMPARE(view.text(), expected);
    QCOMPARE(shownLines(view), expectedLines(expected));
    // The flag follows the text: it is up in the rows that change "ab" and stays down for the
    // read-only one.
    QCOMPARE(view.isModified(), expected != u"ab"_s);
    // The read-only view took no change, so there is nothing to undo.
    if (readOnly) return;
    view.undoLastChange();
    QCOMPARE(view.text(), u"ab"_s);
}

void TestMemoView::removeSelectionIsOneChange() {
    MemoView view;
    view.setText(u"a\rb\nc"_s);
    view.setSelStart(1);
    // Offsets 1 and 2 are the CR and the "b". Their removal leaves the LF as the only break, and
    // the undo has to restore the CR as a CR.
    view.setSelLength(2);
    view.removeSelection();
    QCOMPARE(view.text(), u"a\nc"_s);
    QVERIFY(view.isModified());
    view.undoLastChange();
    QCOMPARE(view.text(), u"a\rb\nc"_s);

    view.setReadOnly(true);
    // The selection is still made in read-only mode; only its removal is refused.
    view.setSelStart(0);
    view.setSelLength(2);
    view.removeSelection();
    QCOMPARE(view.text(), u"a\rb\nc"_s);
}

void TestMemoView::layoutAndColours() {
    MemoView view;
    QCOMPARE(view.frameShape(), QFrame::NoFrame);
    QCOMPARE(view.verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    QVERIFY(view.wordWrap());
    QCOMPARE(view.lineWrapMode(), QTextEdit::WidgetWidth);
    QCOMPARE(view.horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);

    view.setWordWrap(false);
    QVERIFY(!view.wordWrap());
    QCOMPARE(view.lineWrapMode(), QTextEdit::NoWrap);
    // The horizontal bar goes with wrapping, always off with it and always on without it, while
    // the vertical bar is shown in both cases.
    QCOMPARE(view.horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    QCOMPARE(view.verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);

    const qint32 background = storedColor(16, 16, 16, 2);
    const qint32 foreground = storedColor(128, 255, 255, 2);
    view.setColorValue(background);
    view.setFontColorValue(foreground);
    // The stored number has to come back exactly as it was set, while the palette gets the plain
    // red, green and blue from it. The palette is checked on the viewport because that is where
    // the text is painted.
    QCOMPARE(view.colorValue(), background);
    QCOMPARE(view.fontColorValue(), foreground);
    QCOMPARE(view.viewport()->palette().color(QPalette::Base), QColor(16, 16, 16));
    QCOMPARE(view.viewport()->palette().color(QPalette::Text), QColor(128, 255, 255));
}

void TestMemoView::linesKeepOnePitch_data() {
    QTest::addColumn<QString>("family");
    QTest::addColumn<int>("pixelSize");
    QTest::addColumn<bool>("wordWrap");
    QTest::newRow("monospace 13 px") << "Courier New" << 13 << true;
    // It has no Cyrillic: the letters come from a fallback font whose lines
    // are of another height.
    QTest::newRow("Latin-only 13 px") << "DejaVu Math TeX Gyre" << 13 << true;
    QTest::newRow("monospace 16 px, no wrap") << "Courier New" << 16 << false;
    QTest::newRow("proportional 13 px") << "DejaVu Sans" << 13 << true;
    QTest::newRow("serif 17 px") << "Times New Roman" << 17 << true;
}

// Every line, wrapped pieces included, takes exactly the pitch, so that line
// n starts at n pitches and the scroll range counts the lines.
void TestMemoView::linesKeepOnePitch() {
    QFETCH(QString, family);
    QFETCH(int, pixelSize);
    QFETCH(bool, wordWrap);
    Window w;
    MemoView& view = *w.view;
    view.setText(framedLines(60));
    // Set before the wrap mode and the font change, to show later that neither of them clears the
    // flag.
    view.setModified(true);
    view.setWordWrap(wordWrap);
    QFont font(family);
    font.setPixelSize(pixelSize);
    view.setFont(font);
    w.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w.window));

    const qint32 pitch = view.linePitch();
    // The line spacing of a font may be a fraction. It is rounded up to whole pixels, so that
    // every line starts on a pixel row.
    QCOMPARE(pitch, qCeil(QFontMetricsF(font).lineSpacing()));
    QVERIFY(view.isModified());
    QAbstractTextDocumentLayout* layout = view.document()->documentLayout();
    int lines = 0;
    for (QTextBlock block = view.document()->begin(); block.isValid(); block = block.next()) {
        // A block has to start at the number of lines before it times the pitch: after a one-line
        // and a two-line block the third starts at 3 pitches. blockBoundingRect() also makes Qt
        // lay the text out as far as this block, so lineCount() is read after it.
        QCOMPARE(layout->blockBoundingRect(block).top(), qreal(lines * pitch));
        lines += block.layout()->lineCount();
    }
    QCOMPARE(layout->documentSize().height(), qreal(lines * pitch));
    // With wrapping there must be more lines than blocks, otherwise the row would not test wrapped
    // pieces; without it the two are equal.
    QCOMPARE(lines > view.document()->blockCount(), wordWrap);
    QCOMPARE(view.scrollMin(), 0);
    // The scroll range is in lines counted from 0, so its maximum is the last line's number and
    // not the last position that fills the view.
    QCOMPARE(view.scrollMax(), lines - 1);
    QCOMPARE(view.viewport()->height() % pitch, 0);
    QCOMPARE(view.verticalScrollBar()->singleStep(), pitch);
}

void TestMemoView::scrollingLandsOnLineTops() {
    Window w;
    MemoView& view = *w.view;
    view.setText(framedLines(200));
    view.setReadOnly(true);
    QVERIFY(w.showWithFocus());
    QScrollBar* bar = view.verticalScrollBar();
    const qint32 pitch = view.linePitch();
    const int linesShown = view.viewport()->height() / pitch;
    // Qt lays a shown text out in slices from the event loop.
    QTRY_COMPARE(bar->maximum(), (view.scrollMax() + 1 - linesShown) * pitch);
    QCOMPARE(view.viewport()->height(), linesShown * pitch);
    // True when the scroll bar stands on a multiple of the pitch and scrollPos() names that same
    // line.
    auto onLineTop = [&] {
        return bar->value() % pitch == 0 && view.scrollPos() * pitch == bar->value();
    };

    // The caret walking off the bottom pulls the next line in whole.
    for (int line = 0; line < linesShown + 3; ++line)
        QTest::keyClick(&view, Qt::Key_Down);
    QVERIFY(onLineTop());
    // linesShown + 3 presses put the caret on line linesShown + 3. With that line at the bottom
    // the top one is linesShown + 3 - linesShown + 1 = 4.
    QCOMPARE(view.scrollPos(), 4);
    QTest::keyClick(&view, Qt::Key_PageDown);
    QVERIFY(onLineTop());

    QWheelEvent wheel(QPointF(10, 10), view.viewport()->mapToGlobal(QPointF(10, 10)), QPoint(),
                      QPoint(0, -120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(view.viewport(), &wheel);
    QVERIFY(onLineTop());

    bar->setSliderDown(true);
    bar->setSliderPosition(7 * pitch + pitch / 2 + 1); // a drag of the slider
    bar->setSliderDown(false);
    QCOMPARE(bar->value(), 8 * pitch);
    bar->setValue(bar->maximum());
    QVERIFY(onLineTop());
    // At the very bottom the view is full: the last line shown is the last line of the text, with
    // no empty space under it.
    QCOMPARE(view.scrollPos() + linesShown - 1, view.scrollMax());
}

void TestMemoView::pixelMovesKeepTheLinePosition() {
    Window w;
    MemoView& view = *w.view;
    view.setText(framedLines(100));
    w.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w.window));
    QScrollBar* bar = view.verticalScrollBar();
    const qint32 pitch = view.linePitch();
    bar->setValue(3 * pitch);

    for (int move = 1; move <= pitch; ++move) {
        view.scrollPictureUp();
        QCOMPARE(bar->value(), 3 * pitch + move);
        QCOMPARE(view.scrollPos(), 3);
    }
    view.repaintAligned();
    QCOMPARE(bar->value(), 3 * pitch);
    view.lineDown();
    QCOMPARE(view.scrollPos(), 4);
    QCOMPARE(bar->value(), 4 * pitch);

    // Any other scroll drops the moves: the view is on a line top again.
    view.scrollPictureUp();
    view.scrollPictureUp();
    bar->setValue(bar->value() + pitch);
    QCOMPARE(bar->value(), 5 * pitch);
    QCOMPARE(view.scrollPos(), 5);

    bar->setValue(bar->maximum());
    const qint32 last = view.scrollPos();
    // At the bottom there is no further line to scroll to, so the call has to leave both positions
    // as they are.
    view.lineDown();
    QCOMPARE(view.scrollPos(), last);
    QCOMPARE(bar->value(), bar->maximum());
}

void TestMemoView::fontChangeKeepsTheTopLine_data() {
    QTest::addColumn<int>("pixelsMore"); // the new font's size against the old
    QTest::addColumn<bool>("wordWrap");
    QTest::newRow("larger") << 9 << false;
    QTest::newRow("smaller") << -4 << false;
    QTest::newRow("larger, wrapped anew") << 9 << true;
}

// Reading on page 40 of a text and trying another font keeps that line in
// sight at the top, not the old pixel position, which at another pitch is
// another line.
void TestMemoView::fontChangeKeepsTheTopLine() {
    QFETCH(int, pixelsMore);
    QFETCH(bool, wordWrap);
    Window w;
    MemoView& view = *w.view;
    view.setWordWrap(wordWrap);
    view.setText(framedLines(200));
    w.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w.window));
    // The start of line 40 ("║ 40 ...") at the top.
    const int lineStart = int(view.text().indexOf(u"║ 40 "));
    QTextCursor cursor(view.document());
    // Each line of framedLines() is a block of its own and both count from 0, so block 40 is the
    // line numbered 40 even when lines above it wrap.
    cursor.setPosition(view.document()->findBlockByNumber(40).position());
    // cursorRect() is relative to the viewport. Adding the current scroll value gives the line's
    // position in the document, which is the value that puts it at the top.
    view.verticalScrollBar()->setValue(view.cursorRect(cursor).top() +
                                       view.verticalScrollBar()->value());
    QVERIFY(lineStart > 0);
    const auto topBlock = [&view] {
        // Looks half a line below the upper edge, well inside the first line rather than on its
        // border. The pitch is read anew on each call because the font change alters it.
        return view.cursorForPosition(QPoint(0, view.linePitch() / 2)).blockNumber();
    };
    QCOMPARE(topBlock(), 40);

    QFont font = view.font();
    font.setPixelSize(font.pixelSize() + pixelsMore);
    view.setFont(font);
    QCOMPARE(topBlock(), 40);
    // The kept line also has to start exactly at the edge at the new pitch. With wrapping its line
    // number may change too, so the old number times the new pitch would not do.
    QCOMPARE(view.verticalScrollBar()->value() % view.linePitch(), 0);
}

void TestMemoView::resizesKeepLayoutAtViewportWidth_data() {
    QTest::addColumn<QList<QSize>>("sizes");
    QTest::addColumn<bool>("wordWrap");

    // Each of these ends with a change of width whose new height is not a
    // whole number of lines.
    const QList<QSize> wider{{600, 307}};
    const QList<QSize> narrower{{250, 313}};
    const QList<QSize> burst{{158, 471}, {139, 328}, {315, 916}, {385, 389},  {407, 242},
                             {345, 632}, {177, 314}, {748, 350}, {1075, 897}, {468, 163},
                             {678, 524}, {818, 108}, {630, 433}};
    QTest::newRow("wider, height off the line pitch") << wider << true;
    QTest::newRow("narrower, height off the line pitch") << narrower << true;
    QTest::newRow("a burst of resizes") << burst << true;
    QTest::newRow("a burst of resizes, no wrap") << burst << false;
}

// The window system resizes the window; the view's layout must follow the
// viewport's width, and the lines stay on their pitch, whatever the sizes
// the viewport passed through while it was fitted to whole lines.
void TestMemoView::resizesKeepLayoutAtViewportWidth() {
    QFETCH(QList<QSize>, sizes);
    QFETCH(bool, wordWrap);
    Window w;
    MemoView& view = *w.view;
    view.setText(framedLines(150));
    view.setWordWrap(wordWrap);
    w.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w.window));
    const qint32 pitch = view.linePitch();
    // Starts away from the top, so that a resize has a scroll position to keep on a line top.
    view.verticalScrollBar()->setValue(10 * pitch);

    for (const QSize& size : sizes) {
        // Resizes the native window, so that the view learns of it through events, as when the
        // user drags the border. Handling the events after each size makes the view go through all
        // of them.
        w.window.windowHandle()->resize(size);
        QCoreApplication::processEvents();
    }
    QTRY_COMPARE(w.window.size(), sizes.last());

    // The width the text is laid out at must be that of the viewport in the end. Without wrapping
    // the layout does not depend on that width, so only the pitch checks apply.
    if (wordWrap) QCOMPARE(view.document()->textWidth(), qreal(view.viewport()->width()));
    QCOMPARE(view.viewport()->height() % pitch, 0);
    QCOMPARE(view.verticalScrollBar()->value() % pitch, 0);
    QAbstractTextDocumentLayout* layout = view.document()->documentLayout();
    int lines = 0;
    for (QTextBlock block = view.document()->begin(); block.isValid(); block = block.next()) {
        QCOMPARE(layout->blockBoundingRect(block).top(), qreal(lines * pitch));
        lines += block.layout()->lineCount();
    }
    QCOMPARE(view.scrollMax(), lines - 1);
}

// The realign's in-between picture, the text snapped back before the line
// scroll, never reaches the screen.
void TestMemoView::suspendedViewDrawsOnceOnResume() {
    Window w;
    MemoView& view = *w.view;
    view.setText(framedLines(100));
    w.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w.window));
    const qint32 pitch = view.linePitch();
    view.verticalScrollBar()->setValue(2 * pitch);
    for (int move = 0; move < pitch; ++move)
        view.scrollPictureUp();
    const QImage moved = shownPicture(*view.viewport());
    // Without a readable back buffer there is no telling what is on the screen, so the test is
    // skipped rather than passed.
    if (moved.isNull()) QSKIP("the platform's back buffer is not an image");
    PaintCounter paints;
    view.viewport()->installEventFilter(&paints);

    view.beginUpdate();
    view.repaintAligned();
    view.lineDown();
    QCOMPARE(shownPicture(*view.viewport()), moved);
    QCOMPARE(paints.count, 0);
    view.endUpdate();
    // The one paint has to have happened by the time endUpdate() returns, since no events are
    // processed in between.
    QCOMPARE(paints.count, 1);
    QCOMPARE(view.scrollPos(), 3);
    const QImage realigned = shownPicture(*view.viewport());
    QCOMPARE(paints.count, 1);
    // Two lines plus a line's worth of pixels is the same place as three lines, so the user sees
    // no change. The next check compares the screen with a fresh rendering, to be sure that it is
    // not just the old picture.
    QCOMPARE(realigned, moved);
    QCOMPARE(realigned, renderedPicture(*view.viewport()));
}

// Gives the program its main(), which creates the application and runs the slots. Because the test
// class with Q_OBJECT is in a .cpp file, the .moc file has to be included here for its slots to be
// found.
QTEST_MAIN(TestMemoView)
#include "tst_memoview.moc"

void TestMemoView::longParagraphEditsMatchAPlainModel_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("indent");
    QTest::newRow("a paragraph of 20000 characters between two lines")
        << u"первая строка\r\n"_s + longParagraph(20000) + u"\r\nпоследняя"_s << 0;
    QTest::newRow("the same with a first-line indent")
        << u"первая строка\r\n"_s + longParagraph(20000) + u"\r\nпоследняя"_s << 24;
    QTest::newRow("one paragraph of 55000 characters, LF text")
        << longParagraph(55000) + u"\nконец"_s << 0;
    QTest::newRow("one unbroken word of 20000 letters") << QString(20000, u'ж') << 0;
}

// A long paragraph is kept in layout blocks of its own; every edit there,
// at its splits above all, must leave the text, the caret and the change to
// undo exactly what a plain string model of the text says.
void TestMemoView::longParagraphEditsMatchAPlainModel() {
    QFETCH(QString, text);
    QFETCH(int, indent);
    Window w;
    MemoView& view = *w.view;
    QVERIFY(w.showWithFocus());
    view.setParagraphLook(Qt::AlignLeft, indent);
    view.setText(text);
    // The edits below aim at the second split, so a text that was not split would leave nothing to
    // test.
    QVERIFY(splitOffsets(view).size() >= 4);
    // The break that Enter and a paste are expected to insert: LF only for a text that has LF and
    // no CR LF. The unbroken word has no break at all and takes CR LF.
    const QString newBreak =
        text.contains(u"\r\n"_s) || !text.contains(u'\n') ? u"\r\n"_s : u"\n"_s;

    enum Action { Type, Backspace, Delete, Enter, Paste, Undo };
    // Where an edit is: `at` characters after the second split of the text
    // as it is then, or from its start.
    struct Edit {
        const char* name;
        // When true, at counts from the second split, and a negative value lies before it. When
        // false it counts from the start, and -1 then means the end of the text.
        bool fromSplit;
        qsizetype at;
        qsizetype selected;
        Action action;
        QString typed;
        // "Right over a split" starts 1 before it and presses Right twice, so the letter goes in 1
        // after it. Rows with steps select nothing, since an arrow key would drop the selection.
        int steps = 0; // Right (Left where less than 0) presses before the typing
    };
    // 20 characters and a paragraph of 6000. Even on top of the text of 55006 that stays below the
    // default limit of 65535, so nothing of the paste is cut.
    const QString pasted = u"вставка\nс переносом "_s + longParagraph(6000);
    const Edit edits[] = {
        {"letter before a split", true, 0, 0, Type, u"ю"_s},
        {"letters after a split", true, 1, 0, Type, u"яя"_s},
        {"Right over a split, then a letter", true, -1, 0, Type, u"щ"_s, 2},
        {"Left over a split, then a letter", true, 2, 0, Type, u"ш"_s, -3},
        {"Backspace after a split", true, 1, 0, Backspace, {}},
        {"Backspace at a split", true, 0, 0, Backspace, {}},
        {"Delete at a split", true, 0, 0, Delete, {}},
        {"undo the Backspace", false, 0, 0, Undo, {}},
        {"Delete before a split", true, 0, 0, Delete, {}},
        {"undo the Delete", false, 0, 0, Undo, {}},
        {"undo the undo", false, 0, 0, Undo, {}},
        {"selection over a split typed over", true, -5, 12, Type, u"ё"_s},
        {"Enter at a split", true, 0, 0, Enter, {}},
        {"Enter after a split", true, 1, 0, Enter, {}},
        {"paste of a long paragraph", false, text.size() / 3, 0, Paste, pasted},
        {"undo the paste", false, 0, 0, Undo, {}},
        {"undo the undo of the paste", false, 0, 0, Undo, {}},
        {"selection over two splits removed", true, -3000, 6000, Backspace, {}},
        {"undo the removal", false, 0, 0, Undo, {}},
        {"letter at the end", false, -1, 0, Type, u"ь"_s},
        {"letter at the start", false, 0, 0, Type, u"ъ"_s},
    };
    QString model = text;
    // The texts before and after the last change. An undo swaps them: if a Backspace turned A into
    // B, the first undo expects A and the one after it B again, as the view's single undo step
    // works.
    QString beforeLast;
    QString afterLast;
    for (const Edit& edit : edits) {
        const char* where = edit.name;
        if (edit.action == Undo) {
            view.undoLastChange();
            std::swap(beforeLast, afterLast);
            model = afterLast;
        } else {
            // Read anew for each edit, because an edit may move the splits. If fewer than two are
            // left, the middle of the text is used instead.
            const QList<qsizetype> splits = splitOffsets(view);
            const qsizetype base = edit.fromSplit ? splits.value(1, model.size() / 2) : 0;
            const qsizetype at = edit.at == -1 && !edit.fromSplit
                                     ? model.size()
                                     : std::clamp<qsizetype>(base + edit.at, 0, model.size());
            // Keeps the selection within the text, so that the model and the view replace the same
            // characters.
            const qsizetype selected = std::min(edit.selected, model.size() - at);
            view.setSelStart(at);
            if (selected > 0) view.setSelLength(selected);
            beforeLast = model;
            switch (edit.action) {
            case Type:
                for (int i = 0; i < std::abs(edit.steps); ++i)
                    QTest::keyClick(&view, edit.steps > 0 ? Qt::Key_Right : Qt::Key_Left);
                // Each press must move the caret by exactly one character, also across a split,
                // where the document has a block boundary that is no character of the text.
                QVERIFY2(view.selStart() == at + edit.steps, where);
                for (const QChar c : edit.typed)
                    QTest::sendKeyEvent(QTest::Click, &view, Qt::Key_unknown, QString(c),
                                        Qt::NoModifier);
                model.replace(at + edit.steps, selected, edit.typed);
                QVERIFY2(view.selStart() == at + edit.steps + edit.typed.size(), where);
                break;
            case Backspace:
                QTest::keyClick(&view, Qt::Key_Backspace);
                if (selected > 0)
                    model.remove(at, selected);
                else if (at > 0)
                    model.remove(at - 1, 1);
                break;
            case Delete:
                QTest::keyClick(&view, Qt::Key_Delete);
                model.remove(at, std::max<qsizetype>(selected, 1));
                break;
            case Enter:
                QTest::keyClick(&view, Qt::Key_Return);
                model.replace(at, selected, newBreak);
                break;
            case Paste: {
                view.replaceSelection(edit.typed);
                QString breaks = edit.typed;
                // The view turns breaks into the text's own kind, so the model does the same. The
                // pasted text has only LF breaks, so one plain replacement is enough.
                breaks.replace(u"\n"_s, newBreak);
                model.replace(at, selected, breaks);
                break;
            }
            case Undo:
                break;
            }
            afterLast = model;
        }
        QVERIFY2(view.text() == model, where);
        QCOMPARE(view.textLength(), model.size());
        QVERIFY(view.isModified());
        // A selection over the splits is the model's text, and so is what
        // the Copy key puts on the clipboard (line breaks as LF).
        const qsizetype from = std::max<qsizetype>(model.size() / 2 - 2500, 0);
        view.setSelStart(from);
        view.setSelLength(5000);
        QCOMPARE(view.selStart(), from);
        QVERIFY2(view.selText() == model.mid(from, 5000), where);
        if (QGuiApplication::clipboard()) {
            // The text on the clipboard must not show the splits as line breaks, because it would
            // then paste elsewhere as several paragraphs.
            QTest::keyClick(&view, Qt::Key_C, Qt::ControlModifier);
            QVERIFY2(QGuiApplication::clipboard()->text() ==
                         model.mid(from, 5000).replace(u"\r\n"_s, u"\n"_s),
                     where);
        }
    }
    // Every block is short enough to be laid out fast.
    QVERIFY(view.document()->blockCount() > expectedLines(model).size());
    for (QTextBlock block = view.document()->begin(); block.isValid(); block = block.next())
        QVERIFY(block.length() <= 4097);
}

void TestMemoView::longParagraphKeepsItsLinesAndCaretMoves_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("indent");
    const QString paragraph = u"начало\r\n"_s + longParagraph(30000) + u"\r\nконец"_s;
    QTest::newRow("a paragraph") << paragraph << 0;
    QTest::newRow("a paragraph, first-line indent") << paragraph << 30;
    QTest::newRow("an unbroken word")
        << u"начало\r\n"_s + QString(30000, u'ж') + u"\r\nконец"_s << 0;
}

// The splits of a long paragraph are where its lines wrap anyway: the lines
// are those of the paragraph laid out whole (a read-only view keeps it
// whole), and Home, End, Up and Down go where they go there, across the
// splits too.
void TestMemoView::longParagraphKeepsItsLinesAndCaretMoves() {
    QFETCH(QString, text);
    QFETCH(int, indent);
    // The same text in two views of the same size: one editable, where long paragraphs are split,
    // and one read-only, where they are not. The second shows what the first has to look and
    // behave like.
    Window edited;
    Window whole;
    whole.view->setReadOnly(true);
    for (Window* w : {&edited, &whole}) {
        // Set before the text comes in, so that both views lay it out with the indent from the
        // start.
        w->view->setParagraphLook(Qt::AlignLeft, indent);
        w->view->setText(text);
        w->window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w->window));
    }
    const QList<qsizetype> splits = splitOffsets(*edited.view);
    // Makes sure that the two views really differ: the first is split often enough for the loop
    // below, and the second not at all.
    QVERIFY(splits.size() >= 8);
    QVERIFY(splitOffsets(*whole.view).isEmpty());
    const auto lines = [](const MemoView& view) {
        QStringList shown;
        for (QTextBlock block = view.document()->begin(); block.isValid(); block = block.next()) {
            // Walks the laid-out lines of each block and takes their text. The ends are trimmed
            // because a space at a split is shown as the block's end, so only one of the two views
            // has it in its line.
            for (int i = 0; i < block.layout()->lineCount(); ++i) {
                const QTextLine line = block.layout()->lineAt(i);
                shown << block.text().mid(line.textStart(), line.textLength()).trimmed();
            }
        }
        return shown;
    };
    // Qt finishes the layout in slices from the event loop.
    for (MemoView* view : {edited.view, whole.view})
        QTRY_VERIFY(view->document()->lastBlock().layout()->lineCount() == 1);
    QCOMPARE(lines(*edited.view), lines(*whole.view));
    // Equal lines could still be placed differently. Equal sizes show that the splits add no space
    // between blocks.
    QCOMPARE(edited.view->document()->size(), whole.view->document()->size());

    const std::pair<Qt::Key, const char*> keys[] = {
        {Qt::Key_Home, "Home"}, {Qt::Key_End, "End"},     {Qt::Key_Up, "Up"},
        {Qt::Key_Down, "Down"}, {Qt::Key_Right, "Right"}, {Qt::Key_Left, "Left"}};
    // Six splits, four offsets around each and six keys, with and without Shift: 288 comparisons
    // of the two views.
    for (const qsizetype split : splits.mid(0, 6)) {
        for (const qsizetype at : {split - 3, split, split + 1, split + 4}) {
            for (const auto& [key, name] : keys) {
                for (MemoView* view : {edited.view, whole.view}) {
                    // The caret is set again before each key, so one wrong move does not carry
                    // over into the next comparison.
                    view->setSelStart(at);
                    QTest::keyClick(view, key);
                }
                QVERIFY2(edited.view->selStart() == whole.view->selStart(),
                         qPrintable(QStringLiteral("%1 at %2").arg(name).arg(at)));
                // With Shift, the selection too.
                for (MemoView* view : {edited.view, whole.view}) {
                    view->setSelStart(at);
                    QTest::keyClick(view, key, Qt::ShiftModifier);
                }
                QCOMPARE(edited.view->selStart(), whole.view->selStart());
                QCOMPARE(edited.view->selLength(), whole.view->selLength());
            }
        }
    }
}

void TestMemoView::randomEditsOfLongParagraphsMatchAPlainModel_data() {
    QTest::addColumn<bool>("justified");
    QTest::newRow("left: split for layout") << false;
    QTest::newRow("justified: display hyphens") << true;
}

// Random keys over a text of a long paragraph and a long word (a NUL in it,
// breaks of two kinds), each step compared with a plain string model.
void TestMemoView::randomEditsOfLongParagraphsMatchAPlainModel() {
    QFETCH(bool, justified);
    Window w;
    MemoView& view = *w.view;
    QVERIFY(w.showWithFocus());
    // Only the justified row sets a look; the other uses the view's default. The row decides which
    // way of keeping long paragraphs is tested.
    if (justified) view.setParagraphLook(Qt::AlignJustify, 0);
    // The first break is a CR LF, the last an LF. The long word has the NUL in its middle, so
    // edits also meet a marked character where there are no spaces to wrap at.
    QString model = u"начало\r\n"_s + longParagraph(9000) + u"\r\n"_s + QString(4000, u'ж') +
                    QChar(u'\0') + QString(5000, u'ш') + u"\nконец"_s;
    view.setText(model);
    // Checks that the text is really kept in the way under test: with soft hyphens (U+00AD) in the
    // document for the justified row, with enough splits for the other.
    QVERIFY(justified ? view.document()->toRawText().contains(QChar(0x00AD))
                      : splitOffsets(view).size() >= 6);
    QRandomGenerator random(20270104);
    // Justified text is laid out a paragraph a key: fewer steps.
    const int steps = justified ? 400 : 1500;
    for (int step = 0; step < steps; ++step) {
        const QString where = QStringLiteral("step %1").arg(step);
        // The end of the text is included as an offset, so edits behind the last character are
        // tried as well.
        const qsizetype at = random.bounded(model.size() + 1);
        // Not inside a CR LF pair: the view takes that for the line's end.
        const qsizetype caret =
            at > 0 && at < model.size() && model[at - 1] == u'\r' && model[at] == u'\n' ? at - 1
                                                                                        : at;
        view.setSelStart(caret);
        QCOMPARE(view.selStart(), caret);
        switch (random.bounded(6)) {
        case 0: {
            QTest::sendKeyEvent(QTest::Click, &view, Qt::Key_unknown, u"ы"_s, Qt::NoModifier);
            model.insert(caret, u'ы');
            break;
        }
        case 1:
            QTest::keyClick(&view, Qt::Key_Backspace);
            if (caret > 0) {
                // Behind a CR LF Backspace removes both units, since the document has one boundary
                // there. With "начало\r\n" and the caret at 8 the model goes back to 6.
                const bool pair =
                    caret > 1 && model[caret - 2] == u'\r' && model[caret - 1] == u'\n';
                model.remove(caret - (pair ? 2 : 1), pair ? 2 : 1);
            }
            break;
        case 2:
            QTest::keyClick(&view, Qt::Key_Delete);
            if (caret < model.size()) {
                // The same for Delete in front of a CR LF: taking only the CR would leave a lone
                // LF in the model and a joined line in the view.
                const bool pair =
                    model[caret] == u'\r' && caret + 1 < model.size() && model[caret + 1] == u'\n';
                model.remove(caret, pair ? 2 : 1);
            }
            break;
        case 3:
            QTest::keyClick(&view, Qt::Key_Return);
            // The text's first break is a CR LF, so that is what Enter inserts, even beside the
            // lone LF near the end.
            model.insert(caret, u"\r\n"_s);
            break;
        case 4: {
            qsizetype count = std::min<qsizetype>(random.bounded(300), model.size() - caret);
            // A selection ends at a line's end, never between CR and LF.
            const qsizetype end = caret + count;
            // If the end falls between CR and LF the view takes it back to the line's end, so the
            // count does the same. With a count of 0 the end is the caret, which was already moved
            // out of a pair, so the count does not become negative.
            if (end > 0 && end < model.size() && model[end - 1] == u'\r' && model[end] == u'\n')
                --count;
            view.setSelLength(count);
            QVERIFY2(view.selText() == model.mid(caret, count), qPrintable(where));
            QTest::sendKeyEvent(QTest::Click, &view, Qt::Key_unknown, u"й"_s, Qt::NoModifier);
            // The letter must have replaced the selection, which is then gone. If it were still
            // there the model would only insert, and the comparison below would fail.
            model.replace(caret, view.selLength() == 0 ? count : 0, u"й"_s);
            break;
        }
        default: {
            const QString before = model;
            // Two undos in a row have to cancel out, so the text after them is compared with the
            // one before.
            view.undoLastChange();
            // What undo brings back is checked by the steps before: here
            // the view's text becomes the model.
            model = view.text();
            view.undoLastChange();
            QVERIFY2(view.text() == before, qPrintable(where));
            model = before;
            break;
        }
        }
        QVERIFY2(view.text() == model, qPrintable(where));
        QCOMPARE(view.textLength(), model.size());
    }
    // A view that gets the final text in one load places its hyphens from scratch. The edited view
    // must have the same ones, with none left in words that were changed and none missing in new
    // ones.
    if (justified) {
        // The hyphens are those of the words as they are now.
        MemoView fresh;
        fresh.setParagraphLook(Qt::AlignJustify, 0);
        fresh.setText(model);
        QCOMPARE(view.document()->toRawText(), fresh.document()->toRawText());
        return;
    }
    for (QTextBlock block = view.document()->begin(); block.isValid(); block = block.next())
        QVERIFY(block.length() <= 4097);
}

// A justified read-only view shows soft hyphens in its long words; every
// offset, selection, caret key and copy is that of the text without them.
void TestMemoView::displayHyphensTakeNoOffset() {
    Window w;
    MemoView& view = *w.view;
    view.setReadOnly(true);
    view.setParagraphLook(Qt::AlignJustify, 0);
    QString text;
    // Forty paragraphs of 200 to 473 characters. Every third one, counting from the first, ends in
    // LF and the rest in CR LF, so offsets have to allow for both.
    for (int line = 0; line < 40; ++line)
        text += longParagraph(200 + line * 7) + (line % 3 == 0 ? u"\n"_s : u"\r\n"_s);
    // The first two paragraphs take 410 units with their breaks, so offset 500 lies inside the
    // third: a marked character in a paragraph that has hyphens too.
    text.insert(500, QChar(u'\0'));
    view.setText(text);
    QVERIFY(w.showWithFocus());
    // The raw document holds the soft hyphens, while text() right after it has to give the string
    // without them. Without hyphens in the document the rest of the test would prove nothing.
    QVERIFY(view.document()->toRawText().count(QChar(0x00AD)) > 100);
    QCOMPARE(view.text(), text);
    QCOMPARE(view.textLength(), text.size());
    QRandomGenerator random(20270105);
    for (int step = 0; step < 300; ++step) {
        const QString where = QStringLiteral("step %1").arg(step);
        qsizetype at = random.bounded(text.size());
        // Moves an offset inside a CR LF to the CR, since the view would report that place as the
        // line's end anyway.
        if (at > 0 && text[at - 1] == u'\r' && text[at] == u'\n') --at;
        view.setSelStart(at);
        QVERIFY2(view.selStart() == at, qPrintable(where));
        qsizetype count = std::min<qsizetype>(random.bounded(80), text.size() - at);
        const qsizetype end = at + count;
        if (end < text.size() && text[end - 1] == u'\r' && text[end] == u'\n') --count;
        view.setSelLength(count);
        QVERIFY2(view.selText() == text.mid(at, count), qPrintable(where));
        // With nothing selected a copy would leave the clipboard as it was, so there would be
        // nothing to compare.
        if (QGuiApplication::clipboard() && count > 0) {
            QTest::keyClick(&view, Qt::Key_C, Qt::ControlModifier);
            QVERIFY2(QGuiApplication::clipboard()->text() ==
                         text.mid(at, count).replace(u"\r\n"_s, u"\n"_s),
                     qPrintable(where));
        }
        // Right and Left move a character a press, hidden hyphens or not.
        view.setSelStart(at);
        const bool overPair = at + 1 < text.size() && text[at] == u'\r' && text[at + 1] == u'\n';
        // Only steps over ordinary characters are tried. At a CR LF one press passes two units,
        // and the checks below expect one.
        if (at < text.size() && !overPair && text[at] != u'\r' && text[at] != u'\n') {
            // A hidden hyphen beside the caret is a position of its own in the document. A single
            // press has to pass it together with the character, or the offset would stay where it
            // was.
            QTest::keyClick(&view, Qt::Key_Right);
            QVERIFY2(view.selStart() == at + 1, qPrintable(where));
            QTest::keyClick(&view, Qt::Key_Left);
            QVERIFY2(view.selStart() == at, qPrintable(where));
        }
        // Scrolling has to bring the offset into the view, counted without the hyphens. The first
        // visible offset may not lie behind it.
        view.scrollToOffset(at);
        QVERIFY2(view.firstVisibleOffset() <= at, qPrintable(where));
        QVERIFY2(view.offsetInView(at), qPrintable(where));
    }
}
