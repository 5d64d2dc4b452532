#include "platform/codepages.h"
#include "platform/colors.h"
#include "support/bytes.h"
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

namespace {

// What the view must show for `bytes`: one line per line break of any kind,
// each line's bytes as characters of the code page.
QStringList expectedLines(QByteArrayView bytes, int charset) {
    const CodePage codePage = codePageForCharset(charset);
    QStringList lines;
    qsizetype from = 0;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        if (bytes[i] != '\r' && bytes[i] != '\n') continue;
        lines << decode(bytes.sliced(from, i - from), codePage);
        if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
        from = i + 1;
    }
    lines << decode(bytes.sliced(from), codePage);
    return lines;
}

QStringList shownLines(const MemoView& view) {
    QStringList lines;
    for (QTextBlock block = view.document()->begin(); block.isValid(); block = block.next())
        lines << block.text();
    return lines;
}

// The view in a window beside a line edit, so that a Tab leaving the view
// would have somewhere to go.
struct Window {
    QWidget window;
    MemoView* view = new MemoView;
    QLineEdit* neighbour = new QLineEdit;

    Window() {
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(view);
        layout->addWidget(neighbour);
        window.resize(400, 300);
    }

    bool showWithFocus() {
        window.show();
        QApplication::setActiveWindow(&window);
        view->setFocus();
        return QTest::qWaitForWindowActive(&window) && view->hasFocus();
    }
};

// Numbered lines of DOS text, Cyrillic words and frame characters; every
// fourth line wraps in a narrow view.
QByteArray framedLines(int count) {
    QByteArray bytes;
    for (int line = 0; line < count; ++line) {
        bytes += "\xBA " + QByteArray::number(line) + " \xA3\xAB\xA0\xA2\xA0 \xC4\xC4\xBF";
        if (line % 4 == 3) bytes += QByteArray(" \xE1\xAB\xAE\xA2\xAE").repeated(12);
        bytes += "\r\n";
    }
    return bytes;
}

struct PaintCounter : QObject {
    int count = 0;
    bool eventFilter(QObject*, QEvent* event) override {
        count += event->type() == QEvent::Paint;
        return false;
    }
};

// The ways a text comes in from the user.
enum class Entry { Key, InputMethod, Paste, Drop };

bool clipboardHolds(const QString& text) {
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (!clipboard) return false;
    clipboard->setText(text);
    return clipboard->text() == text;
}

} // namespace

class TestMemoView : public QObject {
    Q_OBJECT

private slots:
    void everyByteRoundTrips_data();
    void everyByteRoundTrips();
    void lineBreaksKeepTheirKind_data();
    void lineBreaksKeepTheirKind();
    void textEndsAtFirstNul();
    void setTextTakesAnyLength_data();
    void setTextTakesAnyLength();
    void typingStopsAtMaxLength_data();
    void typingStopsAtMaxLength();
    void enterInsertsCrLf();
    void pasteInsertsWhatFits_data();
    void pasteInsertsWhatFits();
    void inputMethodCommitInsertsWhatFits_data();
    void inputMethodCommitInsertsWhatFits();
    void typedCharactersBecomeStoredBytes_data();
    void typedCharactersBecomeStoredBytes();
    void anEmojiComesInAsOneQuestionMark_data();
    void anEmojiComesInAsOneQuestionMark();
    void charsetSwitchKeepsBytesAndState();
    void charsetSwitchDropsUndoHistory_data();
    void charsetSwitchDropsUndoHistory();
    void selectionIsInBytes_data();
    void selectionIsInBytes();
    void readOnlyViewKeepsCaretKeys();
    void readOnlyViewScrollsByPage();
    void tabStaysInView_data();
    void tabStaysInView();
    void keyDownHookRunsBeforeTheView();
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
};

void TestMemoView::everyByteRoundTrips_data() {
    QTest::addColumn<int>("charset");
    QTest::addColumn<QByteArray>("bytes");

    QByteArray ascending;
    for (int b = 1; b < 256; ++b)
        ascending.append(char(b));
    // Descending, CR comes before LF and the two are still separate breaks.
    QByteArray descending = ascending;
    std::reverse(descending.begin(), descending.end());

    QTest::newRow("code page 866, 1 to 255") << OemCharset << ascending;
    QTest::newRow("code page 1251, 1 to 255") << RussianCharset << ascending;
    QTest::newRow("code page 866, 255 to 1") << OemCharset << descending;
    QTest::newRow("code page 1251, 255 to 1") << RussianCharset << descending;
}

void TestMemoView::everyByteRoundTrips() {
    QFETCH(int, charset);
    QFETCH(QByteArray, bytes);
    MemoView view;
    view.setCharset(charset);

    view.setText(bytes);

    QCOMPARE(view.text(), bytes);
    QCOMPARE(view.textLength(), bytes.size());
    QCOMPARE(shownLines(view), expectedLines(bytes, charset));
}

void TestMemoView::lineBreaksKeepTheirKind_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("lineCount");

    QTest::newRow("CR LF") << "one\r\ntwo\r\n"_bytes << 3;
    QTest::newRow("page ending in a lone CR") << "one\r\ntwo\r"_bytes << 3;
    QTest::newRow("page starting with a lone LF") << "\none\r\ntwo"_bytes << 3;
    QTest::newRow("Unix text") << "one\ntwo\nthree"_bytes << 3;
    QTest::newRow("Mac text") << "one\rtwo\rthree"_bytes << 3;
    QTest::newRow("LF then CR is two breaks") << "one\n\rtwo"_bytes << 3;
    QTest::newRow("CR before CR LF") << "one\r\r\ntwo"_bytes << 3;
    QTest::newRow("all kinds mixed") << "a\r\nb\rc\nd\r\ne"_bytes << 5;
    QTest::newRow("empty lines of each kind") << "\r\n\r\n\n\r"_bytes << 5;
}

void TestMemoView::lineBreaksKeepTheirKind() {
    QFETCH(QByteArray, bytes);
    QFETCH(int, lineCount);
    MemoView view;

    view.setText(bytes);

    QCOMPARE(view.text(), bytes);
    QCOMPARE(view.textLength(), bytes.size());
    QCOMPARE(view.document()->blockCount(), lineCount);
    QCOMPARE(shownLines(view), expectedLines(bytes, view.charset()));
}

void TestMemoView::textEndsAtFirstNul() {
    MemoView view;
    view.setText("ab\0cd"_bytes);
    QCOMPARE(view.text(), "ab"_bytes);

    view.setText("\0ab"_bytes);
    QCOMPARE(view.text(), QByteArray());
}

void TestMemoView::setTextTakesAnyLength_data() {
    QTest::addColumn<int>("maxLength");
    QTest::addColumn<QByteArray>("bytes");
    // A Unix text of 65535 bytes, all line breaks, once they are CR LF.
    QTest::newRow("131070 bytes of CR LF, limit 65535")
        << MemoView::DefaultMaxLength << "\r\n"_bytes.repeated(65535);
    QTest::newRow("65536 bytes, limit 65535")
        << MemoView::DefaultMaxLength << QByteArray(65536, 'a');
    QTest::newRow("mixed breaks, limit 5") << 5 << "ab\rcd\nef\r\n"_bytes;
}

// The limit is on what the user types and pastes: the program's own text
// goes in whole.
void TestMemoView::setTextTakesAnyLength() {
    QFETCH(int, maxLength);
    QFETCH(QByteArray, bytes);
    MemoView view;
    QCOMPARE(view.maxLength(), MemoView::DefaultMaxLength);
    view.setMaxLength(maxLength);
    view.setModified(true);

    view.setText(bytes);

    QCOMPARE(view.text(), bytes);
    QCOMPARE(view.textLength(), bytes.size());
    QCOMPARE(shownLines(view), expectedLines(bytes, view.charset()));
    QVERIFY(!view.isModified());
    QCOMPARE(view.maxLength(), maxLength);
}

void TestMemoView::typingStopsAtMaxLength_data() {
    QTest::addColumn<int>("maxLength");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("selStart");
    QTest::addColumn<int>("selLength");
    QTest::addColumn<QString>("keys"); // '\r' is the Enter key
    QTest::addColumn<QByteArray>("expected");
    QTest::addColumn<bool>("cut"); // a key was left out: inputCut()

    QTest::newRow("fits") << 6 << "abc"_bytes << 3 << 0 << "d\r"
                          << "abcd\r\n"_bytes << false;
    QTest::newRow("stops at the limit") << 6 << "abc"_bytes << 3 << 0 << "defgh\r"
                                        << "abcdef"_bytes << true;
    QTest::newRow("over a selection, fills its bytes and the room")
        << 6 << "abcdef"_bytes << 1 << 2 << "xyz"
        << "axydef"_bytes << true;
    // A text the program put in may be longer than the limit; an edit never
    // makes it longer still, but what the user selects can be typed over.
    QTest::newRow("longer than the limit: nothing is inserted")
        << 4 << "abcdef"_bytes << 6 << 0 << "x\r"
        << "abcdef"_bytes << true;
    QTest::newRow("longer than the limit: a key replaces a selection")
        << 4 << "abcdef"_bytes << 1 << 2 << "xyz"
        << "axdef"_bytes << true;
    QTest::newRow("longer than the limit: Enter replaces two selected bytes")
        << 4 << "abcdef"_bytes << 2 << 2 << "\r"
        << "ab\r\nef"_bytes << false;
    QTest::newRow("longer than the limit: Enter needs two selected bytes")
        << 4 << "abcdef"_bytes << 2 << 1 << "\r"
        << "abcdef"_bytes << true;
    const QByteArray loaded = "\r\n"_bytes.repeated(65535);
    QTest::newRow("131070 bytes of CR LF, limit 65535: nothing is inserted")
        << MemoView::DefaultMaxLength << loaded << 1000 << 0 << "x \r" << loaded << true;
}

void TestMemoView::typingStopsAtMaxLength() {
    QFETCH(int, maxLength);
    QFETCH(QByteArray, bytes);
    QFETCH(int, selStart);
    QFETCH(int, selLength);
    QFETCH(QString, keys);
    QFETCH(QByteArray, expected);
    QFETCH(bool, cut);
    Window w;
    MemoView& view = *w.view;
    QVERIFY(w.showWithFocus());
    view.setMaxLength(maxLength);
    view.setText(bytes);
    view.setSelStart(selStart);
    view.setSelLength(selLength);
    QSignalSpy cuts(&view, &MemoView::inputCut);

    for (QChar key : keys) {
        if (key == u'\r')
            QTest::keyClick(&view, Qt::Key_Return);
        else
            QTest::keyClick(&view, key.toLatin1());
    }

    QCOMPARE(view.text(), expected);
    QCOMPARE(!cuts.isEmpty(), cut);
}

void TestMemoView::enterInsertsCrLf() {
    Window w;
    MemoView& view = *w.view;
    QVERIFY(w.showWithFocus());
    view.setText("a\nb"_bytes);
    view.setSelStart(1);

    QTest::keyClick(&view, Qt::Key_Return);
    QTest::keyClick(&view, Qt::Key_Return, Qt::ShiftModifier);
    QCOMPARE(view.text(), "a\r\n\r\n\nb"_bytes);
    QCOMPARE(view.document()->blockCount(), 4);

    // A CR LF needs room for both bytes.
    view.setMaxLength(int(view.textLength()) + 1);
    QTest::keyClick(&view, Qt::Key_Enter, Qt::KeypadModifier);
    QCOMPARE(view.text(), "a\r\n\r\n\nb"_bytes);
}

void TestMemoView::pasteInsertsWhatFits_data() {
    QTest::addColumn<QString>("clipboard");
    QTest::addColumn<int>("maxLength");
    QTest::addColumn<int>("charset");
    QTest::addColumn<QByteArray>("expected");
    QTest::addColumn<int>("selected"); // bytes selected at the end of "ab"
    QTest::addColumn<bool>("cut");     // something was left out: inputCut()

    QTest::newRow("every kind of break becomes CR LF")
        << QStringLiteral("x\ny\r\nz\rw") << 100 << RussianCharset << "abx\r\ny\r\nz\r\nw"_bytes
        << 0 << false;
    QTest::newRow("cut to fit") << QStringLiteral("xyz") << 4 << RussianCharset << "abxy"_bytes << 0
                                << true;
    QTest::newRow("a CR LF that does not fit whole is left out")
        << QStringLiteral("x\ny") << 4 << RussianCharset << "abx"_bytes << 0 << true;
    QTest::newRow("nothing at the limit")
        << QStringLiteral("x") << 2 << RussianCharset << "ab"_bytes << 0 << true;
    QTest::newRow("ends at a NUL") << QStringLiteral("x") + QChar(0) + QStringLiteral("y") << 100
                                   << RussianCharset << "abx"_bytes << 0 << false;
    const QString cyrillicAndEuro = QStringLiteral("Жё€");
    QTest::newRow("code page 866 stores what it has")
        << cyrillicAndEuro << 100 << OemCharset
        << "ab"_bytes + encode(cyrillicAndEuro, CodePage::Dos866) << 0 << false;
    QTest::newRow("code page 1251 stores what it has")
        << cyrillicAndEuro << 100 << RussianCharset
        << "ab"_bytes + encode(cyrillicAndEuro, CodePage::Win1251) << 0 << false;
    QTest::newRow("an emoji is one '?', also where it fills the room")
        << QStringLiteral("X\U0001F600Y") << 5 << RussianCharset << "abX?Y"_bytes << 0 << false;
    QTest::newRow("nothing into a text longer than the limit")
        << QStringLiteral("x") << 1 << RussianCharset << "ab"_bytes << 0 << true;
    QTest::newRow("longer than the limit: what the selection gives back")
        << QStringLiteral("xyz") << 1 << RussianCharset << "xy"_bytes << 2 << true;
}

void TestMemoView::pasteInsertsWhatFits() {
    QFETCH(QString, clipboard);
    QFETCH(int, maxLength);
    QFETCH(int, charset);
    QFETCH(QByteArray, expected);
    QFETCH(int, selected);
    QFETCH(bool, cut);
    if (!clipboardHolds(clipboard)) QSKIP("This platform has no clipboard");
    Window w;
    MemoView& view = *w.view;
    QVERIFY(w.showWithFocus());
    view.setCharset(charset);
    view.setMaxLength(maxLength);
    view.setText("ab"_bytes);
    view.setSelStart(2 - selected);
    view.setSelLength(selected);
    QSignalSpy cuts(&view, &MemoView::inputCut);

    QTest::keySequence(&view, QKeySequence::Paste);

    QCOMPARE(view.text(), expected);
    QCOMPARE(shownLines(view), expectedLines(expected, charset));
    QCOMPARE(cuts.size(), cut ? 1 : 0);
}

void TestMemoView::inputMethodCommitInsertsWhatFits_data() {
    QTest::addColumn<int>("maxLength");
    QTest::addColumn<int>("selected"); // bytes selected at the end of "ab"
    QTest::addColumn<QString>("commit");
    QTest::addColumn<QByteArray>("expected");
    QTest::addColumn<bool>("cut"); // something was left out for the limit: inputCut()
    QTest::newRow("fits") << 10 << 0 << QStringLiteral("cd") << "abcd"_bytes << false;
    QTest::newRow("line breaks are left out")
        << 10 << 0 << QStringLiteral("c\nd") << "abcd"_bytes << false;
    QTest::newRow("cut at the limit") << 3 << 0 << QStringLiteral("cd") << "abc"_bytes << true;
    QTest::newRow("nothing into a text longer than the limit")
        << 1 << 0 << QStringLiteral("cd") << "ab"_bytes << true;
    QTest::newRow("longer than the limit: what the selection gives back")
        << 1 << 1 << QStringLiteral("cd") << "ac"_bytes << true;
}

// What an input method commits, say a composed letter, is typing too.
void TestMemoView::inputMethodCommitInsertsWhatFits() {
    QFETCH(int, maxLength);
    QFETCH(int, selected);
    QFETCH(QString, commit);
    QFETCH(QByteArray, expected);
    QFETCH(bool, cut);
    Window w;
    MemoView& view = *w.view;
    QVERIFY(w.showWithFocus());
    view.setMaxLength(maxLength);
    view.setText("ab"_bytes);
    view.setSelStart(2 - selected);
    view.setSelLength(selected);
    QSignalSpy cuts(&view, &MemoView::inputCut);

    QInputMethodEvent event;
    event.setCommitString(commit);
    QApplication::sendEvent(&view, &event);

    QCOMPARE(view.text(), expected);
    QCOMPARE(cuts.size(), cut ? 1 : 0);
}

void TestMemoView::typedCharactersBecomeStoredBytes_data() {
    QTest::addColumn<int>("charset");
    QTest::newRow("code page 866") << OemCharset;
    QTest::newRow("code page 1251") << RussianCharset;
}

void TestMemoView::typedCharactersBecomeStoredBytes() {
    QFETCH(int, charset);
    Window w;
    MemoView& view = *w.view;
    QVERIFY(w.showWithFocus());
    view.setCharset(charset);
    const QString typed = QStringLiteral("Жё€№");

    for (QChar c : typed)
        QTest::sendKeyEvent(QTest::Click, &view, Qt::Key_unknown, QString(c), Qt::NoModifier);

    const QByteArray expected = encode(typed, codePageForCharset(charset));
    QCOMPARE(view.text(), expected);
    QCOMPARE(shownLines(view), expectedLines(expected, charset));
}

void TestMemoView::anEmojiComesInAsOneQuestionMark_data() {
    QTest::addColumn<Entry>("entry");
    QTest::newRow("typed") << Entry::Key;
    QTest::newRow("committed by an input method") << Entry::InputMethod;
    QTest::newRow("pasted") << Entry::Paste;
    QTest::newRow("dropped") << Entry::Drop;
}

// One character, one '?', however it comes in; "X??Y" would be two bytes for
// one character, and a caret or a find hit off by one after it.
void TestMemoView::anEmojiComesInAsOneQuestionMark() {
    QFETCH(Entry, entry);
    const QString text = QStringLiteral("X\U0001F600Y");
    Window w;
    MemoView& view = *w.view;
    QVERIFY(w.showWithFocus());
    view.setCharset(RussianCharset);
    view.setText("ab"_bytes);
    view.setSelStart(1);

    switch (entry) {
    case Entry::Key:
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
        QVERIFY(enter.isAccepted());
        QDragMoveEvent move(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(view.viewport(), &move);
        QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(view.viewport(), &drop);
        break;
    }
    }

    QCOMPARE(view.text(), "aX?Yb"_bytes);
    QCOMPARE(view.selStart(), 4);
}

void TestMemoView::charsetSwitchKeepsBytesAndState() {
    QByteArray bytes;
    const char* breaks[] = {"\r\n", "\r", "\n"};
    for (int line = 0; line < 200; ++line)
        bytes += "line " + QByteArray::number(line) + " \x98\xA0\xFF\xE5" + breaks[line % 3];
    Window w;
    MemoView& view = *w.view;
    QVERIFY(w.showWithFocus());
    view.setCharset(OemCharset);
    view.setText(bytes);
    view.setSelStart(700);
    view.setSelLength(-50);
    view.setModified(true);
    QScrollBar* scrollBar = view.verticalScrollBar();
    QVERIFY(scrollBar->maximum() > 0);
    scrollBar->setValue(scrollBar->maximum() / 2);
    const int scrolled = scrollBar->value();
    QCOMPARE(view.selStart(), 650);

    for (int charset : {RussianCharset, OemCharset, RussianCharset}) {
        view.setCharset(charset);
        QCOMPARE(view.charset(), charset);
        QCOMPARE(view.text(), bytes);
        QCOMPARE(shownLines(view), expectedLines(bytes, charset));
        QVERIFY(view.isModified());
        QCOMPARE(view.selStart(), 650);
        QCOMPARE(view.selLength(), 50);
        QCOMPARE(scrollBar->value(), scrolled);
    }
}

void TestMemoView::charsetSwitchDropsUndoHistory_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("ASCII left after the edit") << "a\x86"
                                                  "b"_bytes;
    QTest::newRow("letters left after the edit") << "\x86"
                                                    "a\x86"
                                                    "b"_bytes;
}

// An undo after a switch would bring back a character of the old code page,
// stored as another byte in the new one.
void TestMemoView::charsetSwitchDropsUndoHistory() {
    QFETCH(QByteArray, bytes);
    Window w;
    MemoView& view = *w.view;
    QVERIFY(w.showWithFocus());
    view.setCharset(OemCharset);
    view.setText(bytes);
    view.setSelStart(bytes.size() - 2);
    QTest::keyClick(&view, Qt::Key_Delete);
    const QByteArray edited = bytes.chopped(2) + "b";

    view.setCharset(RussianCharset);
    QTest::keySequence(&view, QKeySequence::Undo);

    QCOMPARE(view.text(), edited);
    QVERIFY(view.isModified());
}

void TestMemoView::selectionIsInBytes_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("length");
    QTest::addColumn<int>("readStart");
    QTest::addColumn<QByteArray>("selected");
    QTest::addColumn<int>("line");
    QTest::addColumn<int>("column");

    const QByteArray crLf = "ab\r\ncd\r\nef"_bytes;
    QTest::newRow("CR LF: second line") << crLf << 4 << 2 << 4 << "cd"_bytes << 1 << 0;
    QTest::newRow("CR LF: across a break") << crLf << 1 << 4 << 1 << "b\r\nc"_bytes << 0 << 1;
    QTest::newRow("CR LF: end of the text") << crLf << 10 << 0 << 10 << ""_bytes << 2 << 2;
    QTest::newRow("inside a CR LF pair is the line end")
        << crLf << 3 << 0 << 2 << ""_bytes << 0 << 2;
    QTest::newRow("lone CRs count one byte")
        << "ab\rcd\ref"_bytes << 3 << 2 << 3 << "cd"_bytes << 1 << 0;
    QTest::newRow("lone LFs count one byte")
        << "ab\ncd\nef"_bytes << 6 << 2 << 6 << "ef"_bytes << 2 << 0;
    const QByteArray mixed = "ab\r\ncd\ref\ngh"_bytes;
    QTest::newRow("mixed: last line") << mixed << 10 << 2 << 10 << "gh"_bytes << 3 << 0;
    QTest::newRow("mixed: across lone breaks") << mixed << 5 << 5 << 5 << "d\ref\n"_bytes << 1 << 1;
    QTest::newRow("mixed: inside the CR LF") << mixed << 3 << 3 << 2 << "\r\nc"_bytes << 0 << 2;
    QTest::newRow("start past the end") << crLf << 100 << 0 << 10 << ""_bytes << 2 << 2;
    QTest::newRow("length past the end") << crLf << 5 << 100 << 5 << "d\r\nef"_bytes << 1 << 1;
}

void TestMemoView::selectionIsInBytes() {
    QFETCH(QByteArray, bytes);
    QFETCH(int, start);
    QFETCH(int, length);
    QFETCH(int, readStart);
    QFETCH(QByteArray, selected);
    QFETCH(int, line);
    QFETCH(int, column);
    MemoView view;
    view.setText(bytes);

    view.setSelStart(start);
    QCOMPARE(view.selLength(), 0);
    view.setSelLength(length);

    QCOMPARE(view.selStart(), readStart);
    QCOMPARE(view.selLength(), selected.size());
    QCOMPARE(view.selText(), selected);
    QTextCursor cursor = view.textCursor();
    cursor.setPosition(cursor.selectionStart());
    QCOMPARE(cursor.blockNumber(), line);
    QCOMPARE(cursor.positionInBlock(), column);
}

void TestMemoView::readOnlyViewKeepsCaretKeys() {
    Window w;
    MemoView& view = *w.view;
    QVERIFY(w.showWithFocus());
    const QByteArray bytes = "one\r\ntwo\rthree"_bytes;
    view.setText(bytes);
    view.setReadOnly(true);
    QVERIFY(view.isReadOnly());

    QTest::keyClick(&view, Qt::Key_Down);
    QCOMPARE(view.selStart(), 5);
    QTest::keyClick(&view, Qt::Key_End);
    QCOMPARE(view.selStart(), 8);
    QTest::keyClick(&view, Qt::Key_Home, Qt::ShiftModifier);
    QCOMPARE(view.selStart(), 5);
    QCOMPARE(view.selText(), "two"_bytes);
    QTest::keyClick(&view, Qt::Key_Home);
    QTest::keyClick(&view, Qt::Key_Down, Qt::ShiftModifier);
    QCOMPARE(view.selText(), "two\r"_bytes);

    QTest::keyClicks(&view, "x ");
    QTest::keyClick(&view, Qt::Key_Backspace);
    QTest::keyClick(&view, Qt::Key_Return);
    if (clipboardHolds(QStringLiteral("pasted"))) QTest::keySequence(&view, QKeySequence::Paste);
    QCOMPARE(view.text(), bytes);
    QVERIFY(!view.isModified());

    view.setReadOnly(false);
    QTest::keyClicks(&view, "x");
    QCOMPARE(view.text(), "one\r\nxthree"_bytes);
}

void TestMemoView::readOnlyViewScrollsByPage() {
    Window w;
    MemoView& view = *w.view;
    QVERIFY(w.showWithFocus());
    QByteArray bytes;
    for (int line = 0; line < 100; ++line)
        bytes += "line " + QByteArray::number(line) + "\r\n";
    view.setText(bytes);
    view.setReadOnly(true);

    QTest::keyClick(&view, Qt::Key_PageDown);
    const int afterPageDown = view.verticalScrollBar()->value();
    QVERIFY(afterPageDown > 0);
    QTest::keyClick(&view, Qt::Key_PageDown);
    QVERIFY(view.verticalScrollBar()->value() > afterPageDown);
    QTest::keyClick(&view, Qt::Key_PageUp);
    QCOMPARE(view.verticalScrollBar()->value(), afterPageDown);
}

void TestMemoView::tabStaysInView_data() {
    QTest::addColumn<bool>("readOnly");
    QTest::addColumn<QByteArray>("expected");
    QTest::newRow("editable: a tab is typed") << false << "\tab"_bytes;
    QTest::newRow("read-only: nothing happens") << true << "ab"_bytes;
}

void TestMemoView::tabStaysInView() {
    QFETCH(bool, readOnly);
    QFETCH(QByteArray, expected);
    Window w;
    MemoView& view = *w.view;
    QVERIFY(w.showWithFocus());
    view.setText("ab"_bytes);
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
    QList<QByteArray> textsSeen;
    view.setKeyDownHook([&](int key, Qt::KeyboardModifiers) {
        keys << key;
        textsSeen << view.text();
        // Like a page turn: the view's own handling then acts on the new text.
        if (key == Qt::Key_Right) view.setText("next page"_bytes);
    });

    QTest::keyClick(&view, Qt::Key_X);
    QCOMPARE(keys, QList<int>{Qt::Key_X});
    QCOMPARE(textsSeen, QList<QByteArray>{""_bytes});
    QCOMPARE(view.text(), "x"_bytes);

    view.sendKeyDown(Qt::Key_Right);
    QCOMPARE(keys, (QList<int>{Qt::Key_X, Qt::Key_Right}));
    QCOMPARE(textsSeen.last(), "x"_bytes);
    QCOMPARE(view.text(), "next page"_bytes);
    QCOMPARE(view.selStart(), 1);

    view.setReadOnly(true);
    view.sendKeyDown(Qt::Key_Space, Qt::ControlModifier);
    QCOMPARE(keys.last(), int(Qt::Key_Space));
}

void TestMemoView::modifiedFlagFollowsEditsAndSetText() {
    Window w;
    MemoView& view = *w.view;
    // A new view holds nothing anyone typed.
    QVERIFY(!view.isModified());
    QVERIFY(w.showWithFocus());
    // A new view holds nothing to save.
    QVERIFY(!view.isModified());
    view.setModified(true);
    view.setText("ab"_bytes);
    QVERIFY(!view.isModified());

    QTest::keyClick(&view, Qt::Key_Z);
    QVERIFY(view.isModified());
    view.setModified(false);
    QTest::keyClick(&view, Qt::Key_Backspace);
    QVERIFY(view.isModified());

    view.setText("a\rb\nc\r\nd"_bytes);
    QVERIFY(!view.isModified());
    QVERIFY(!view.canUndo());
}

void TestMemoView::editsAndUndoKeepOtherBreaks_data() {
    QTest::addColumn<int>("caret");
    QTest::addColumn<int>("selectKey");
    QTest::addColumn<int>("deleteKey");
    QTest::addColumn<QByteArray>("expected");

    // In "a\rb\nc\r\nd" every line ends in a different kind of break.
    QTest::newRow("Delete at a line end joins the lines")
        << 3 << 0 << int(Qt::Key_Delete) << "a\rbc\r\nd"_bytes;
    QTest::newRow("Backspace at a line start joins the lines")
        << 2 << 0 << int(Qt::Key_Backspace) << "ab\nc\r\nd"_bytes;
    QTest::newRow("a whole line with its break")
        << 2 << int(Qt::Key_Down) << int(Qt::Key_Delete) << "a\rc\r\nd"_bytes;
    QTest::newRow("a break with the line after it")
        << 1 << int(Qt::Key_Down) << int(Qt::Key_Delete) << "a\nc\r\nd"_bytes;
    QTest::newRow("every line but the last")
        << 0 << int(Qt::Key_PageDown) << int(Qt::Key_Backspace) << "d"_bytes;
}

void TestMemoView::editsAndUndoKeepOtherBreaks() {
    QFETCH(int, caret);
    QFETCH(int, selectKey);
    QFETCH(int, deleteKey);
    QFETCH(QByteArray, expected);
    Window w;
    MemoView& view = *w.view;
    QVERIFY(w.showWithFocus());
    const QByteArray original = "a\rb\nc\r\nd"_bytes;
    view.setText(original);
    view.setSelStart(caret);

    if (selectKey) QTest::keyClick(&view, Qt::Key(selectKey), Qt::ShiftModifier);
    QTest::keyClick(&view, Qt::Key(deleteKey));
    QCOMPARE(view.text(), expected);

    QTest::keySequence(&view, QKeySequence::Undo);
    QCOMPARE(view.text(), original);
    QCOMPARE(shownLines(view), expectedLines(original, view.charset()));
    // The second undo takes the first back, breaks and all.
    QTest::keySequence(&view, QKeySequence::Undo);
    QCOMPARE(view.text(), expected);
    QCOMPARE(shownLines(view), expectedLines(expected, view.charset()));
}

void TestMemoView::undoIsOneStep_data() {
    QTest::addColumn<int>("caret");    // in "abcd"
    QTest::addColumn<int>("selected"); // bytes selected from the caret on
    QTest::addColumn<QList<int>>("keys");
    QTest::addColumn<QByteArray>("edited");
    QTest::addColumn<QByteArray>("undone");

    QTest::newRow("a run of typed characters is one change")
        << 4 << 0 << QList<int>{Qt::Key_X, Qt::Key_Y, Qt::Key_Z} << "abcdxyz"_bytes
        << "abcd"_bytes;
    QTest::newRow("Enter and Tab belong to the run")
        << 2 << 0 << QList<int>{Qt::Key_X, Qt::Key_Return, Qt::Key_Tab, Qt::Key_Y}
        << "abx\r\n\tycd"_bytes
        << "abcd"_bytes;
    QTest::newRow("a caret move ends the run")
        << 4 << 0 << QList<int>{Qt::Key_X, Qt::Key_Y, Qt::Key_Left, Qt::Key_Right, Qt::Key_Z}
        << "abcdxyz"_bytes
        << "abcdxy"_bytes;
    QTest::newRow("typing over a selection brings the selection back")
        << 1 << 2 << QList<int>{Qt::Key_X, Qt::Key_Y, Qt::Key_Z} << "axyzd"_bytes
        << "abcd"_bytes;
    QTest::newRow("a run of Backspace is one change")
        << 4 << 0 << QList<int>{Qt::Key_Backspace, Qt::Key_Backspace, Qt::Key_Backspace}
        << "a"_bytes
        << "abcd"_bytes;
    QTest::newRow("a run of Delete is one change")
        << 0 << 0 << QList<int>{Qt::Key_Delete, Qt::Key_Delete} << "cd"_bytes
        << "abcd"_bytes;
    QTest::newRow("Backspace after typing is a change of its own")
        << 4 << 0 << QList<int>{Qt::Key_X, Qt::Key_Y, Qt::Key_Backspace} << "abcdx"_bytes
        << "abcdxy"_bytes;
    QTest::newRow("typing after Delete is a change of its own")
        << 0 << 0 << QList<int>{Qt::Key_Delete, Qt::Key_X} << "xbcd"_bytes
        << "bcd"_bytes;
    QTest::newRow("a word removed with Ctrl+Backspace")
        << 4 << 0 << QList<int>{(Qt::CTRL | Qt::Key_Backspace).toCombined()} << ""_bytes
        << "abcd"_bytes;
}

// As an edit control: one undo reverses the last change, the next one
// reverses that undo, and so on.
void TestMemoView::undoIsOneStep() {
    QFETCH(int, caret);
    QFETCH(int, selected);
    QFETCH(QList<int>, keys);
    QFETCH(QByteArray, edited);
    QFETCH(QByteArray, undone);
    Window w;
    MemoView& view = *w.view;
    QVERIFY(w.showWithFocus());
    view.setText("abcd"_bytes);
    view.setSelStart(caret);
    view.setSelLength(selected);

    for (int key : keys) {
        const QKeyCombination combination = QKeyCombination::fromCombined(key);
        QTest::keyClick(&view, combination.key(), combination.keyboardModifiers());
    }
    QCOMPARE(view.text(), edited);
    view.setModified(false);

    QVERIFY(view.canUndo());
    QTest::keySequence(&view, QKeySequence::Undo);
    QCOMPARE(view.text(), undone);
    QVERIFY(view.isModified());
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
    view.setCharset(RussianCharset);
    view.setText("\xC0\xC1"_bytes);
    QVERIFY(!view.canUndo());
    // Undo right after a load changes nothing and marks nothing.
    QTest::keySequence(&view, QKeySequence::Undo);
    QCOMPARE(view.text(), "\xC0\xC1"_bytes);
    QVERIFY(!view.isModified());

    view.setSelStart(2);
    QTest::keyClick(&view, Qt::Key_X);
    QVERIFY(view.canUndo());
    // A font that changes the line pitch is no edit: the change stays.
    QFont larger = view.font();
    larger.setPixelSize(view.font().pixelSize() + 9);
    view.setFont(larger);
    QVERIFY(view.canUndo());
    // A read-only view takes no undo.
    view.setReadOnly(true);
    view.undoLastChange();
    QCOMPARE(view.text(), "\xC0\xC1x"_bytes);
    view.setReadOnly(false);
    // A code page switch drops it, as a load does.
    view.setCharset(OemCharset);
    QVERIFY(!view.canUndo());
    view.undoLastChange();
    QCOMPARE(view.text(), "\xC0\xC1x"_bytes);
    view.setCharset(RussianCharset);
    view.setText("x"_bytes);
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
    view.setText("one\rtwo\nthree\r\nfour\n\rfive\r\r\nsix"_bytes);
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
        view.setSelStart(random.bounded(length + 1));
        if (random.bounded(3) == 0)
            view.setSelLength(random.bounded(std::min<qsizetype>(8, length) + 1));

        // The change undo takes back is the last run of keys of one kind
        // that changed the text; keys that changed nothing neither end a run
        // nor start one.
        QByteArray beforeRun;
        int runKind = -1;
        const int presses = 1 + random.bounded(4);
        for (int i = 0; i < presses; ++i) {
            const auto [key, kind] = keys[random.bounded(int(std::size(keys)))];
            const QByteArray before = view.text();
            QTest::keyClick(&view, key);
            if (view.text() == before) continue;
            if (kind != runKind) beforeRun = before;
            runKind = kind;
        }
        if (random.bounded(5) == 0) {
            const QByteArray before = view.text();
            view.replaceSelection("p\r\nq"_bytes);
            if (view.text() != before) beforeRun = before;
        }
        if (beforeRun.isNull()) continue;
        const QByteArray after = view.text();

        view.undoLastChange();
        QVERIFY2(view.text() == beforeRun, qPrintable(where));
        QCOMPARE(shownLines(view), expectedLines(beforeRun, view.charset()));
        view.undoLastChange();
        QVERIFY2(view.text() == after, qPrintable(where));
        QCOMPARE(shownLines(view), expectedLines(after, view.charset()));
    }
}

void TestMemoView::replaceSelectionInsertsWhatFits_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("maxLength");
    QTest::addColumn<int>("selected"); // bytes selected at the end of "ab"
    QTest::addColumn<bool>("readOnly");
    QTest::addColumn<QByteArray>("expected");

    QTest::newRow("CR LF breaks") << "x\r\ny"_bytes << 100 << 0 << false << "abx\r\ny"_bytes;
    QTest::newRow("lone breaks become CR LF")
        << "x\ny\rz"_bytes << 100 << 0 << false << "abx\r\ny\r\nz"_bytes;
    QTest::newRow("over the selection") << "xyz"_bytes << 100 << 1 << false << "axyz"_bytes;
    QTest::newRow("the part that does not fit is dropped")
        << "xyz"_bytes << 4 << 0 << false << "abxy"_bytes;
    QTest::newRow("a CR LF needs room for both bytes")
        << "x\r\ny"_bytes << 4 << 0 << false << "abx"_bytes;
    QTest::newRow("a read-only view takes nothing")
        << "xyz"_bytes << 100 << 1 << true << "ab"_bytes;
}

void TestMemoView::replaceSelectionInsertsWhatFits() {
    QFETCH(QByteArray, bytes);
    QFETCH(int, maxLength);
    QFETCH(int, selected);
    QFETCH(bool, readOnly);
    QFETCH(QByteArray, expected);
    MemoView view;
    view.setMaxLength(maxLength);
    view.setText("ab"_bytes);
    view.setReadOnly(readOnly);
    view.setSelStart(2 - selected);
    view.setSelLength(selected);

    view.replaceSelection(bytes);

    QCOMPARE(view.text(), expected);
    QCOMPARE(shownLines(view), expectedLines(expected, view.charset()));
    QCOMPARE(view.isModified(), expected != "ab"_bytes);
    if (readOnly) return;
    view.undoLastChange();
    QCOMPARE(view.text(), "ab"_bytes);
}

void TestMemoView::removeSelectionIsOneChange() {
    MemoView view;
    view.setText("a\rb\nc"_bytes);
    view.setSelStart(1);
    view.setSelLength(2);
    view.removeSelection();
    QCOMPARE(view.text(), "a\nc"_bytes);
    QVERIFY(view.isModified());
    view.undoLastChange();
    QCOMPARE(view.text(), "a\rb\nc"_bytes);

    view.setReadOnly(true);
    view.setSelStart(0);
    view.setSelLength(2);
    view.removeSelection();
    QCOMPARE(view.text(), "a\rb\nc"_bytes);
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
    QCOMPARE(view.horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    QCOMPARE(view.verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);

    const qint32 background = storedColor(16, 16, 16, 2);
    const qint32 foreground = storedColor(128, 255, 255, 2);
    view.setColorValue(background);
    view.setFontColorValue(foreground);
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
    view.setModified(true);
    view.setWordWrap(wordWrap);
    QFont font(family);
    font.setPixelSize(pixelSize);
    view.setFont(font);
    w.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w.window));

    const qint32 pitch = view.linePitch();
    QCOMPARE(pitch, qCeil(QFontMetricsF(font).lineSpacing()));
    QVERIFY(view.isModified());
    QAbstractTextDocumentLayout* layout = view.document()->documentLayout();
    int lines = 0;
    for (QTextBlock block = view.document()->begin(); block.isValid(); block = block.next()) {
        QCOMPARE(layout->blockBoundingRect(block).top(), qreal(lines * pitch));
        lines += block.layout()->lineCount();
    }
    QCOMPARE(layout->documentSize().height(), qreal(lines * pitch));
    QCOMPARE(lines > view.document()->blockCount(), wordWrap);
    QCOMPARE(view.scrollMin(), 0);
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
    auto onLineTop = [&] {
        return bar->value() % pitch == 0 && view.scrollPos() * pitch == bar->value();
    };

    // The caret walking off the bottom pulls the next line in whole.
    for (int line = 0; line < linesShown + 3; ++line)
        QTest::keyClick(&view, Qt::Key_Down);
    QVERIFY(onLineTop());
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
    // The start of line 40 ("\xBA 40 ...") at the top.
    const int lineStart = int(view.text().indexOf("\xBA 40 "));
    QTextCursor cursor(view.document());
    cursor.setPosition(view.document()->findBlockByNumber(40).position());
    view.verticalScrollBar()->setValue(view.cursorRect(cursor).top() +
                                       view.verticalScrollBar()->value());
    QVERIFY(lineStart > 0);
    const auto topBlock = [&view] {
        return view.cursorForPosition(QPoint(0, view.linePitch() / 2)).blockNumber();
    };
    QCOMPARE(topBlock(), 40);

    QFont font = view.font();
    font.setPixelSize(font.pixelSize() + pixelsMore);
    view.setFont(font);
    QCOMPARE(topBlock(), 40);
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
    view.verticalScrollBar()->setValue(10 * pitch);

    for (const QSize& size : sizes) {
        w.window.windowHandle()->resize(size);
        QCoreApplication::processEvents();
    }
    QTRY_COMPARE(w.window.size(), sizes.last());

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
    if (moved.isNull()) QSKIP("the platform's back buffer is not an image");
    PaintCounter paints;
    view.viewport()->installEventFilter(&paints);

    view.beginUpdate();
    view.repaintAligned();
    view.lineDown();
    QCOMPARE(shownPicture(*view.viewport()), moved);
    QCOMPARE(paints.count, 0);
    view.endUpdate();
    QCOMPARE(paints.count, 1);
    QCOMPARE(view.scrollPos(), 3);
    const QImage realigned = shownPicture(*view.viewport());
    QCOMPARE(paints.count, 1);
    QCOMPARE(realigned, moved);
    QCOMPARE(realigned, renderedPicture(*view.viewport()));
}

QTEST_MAIN(TestMemoView)
#include "tst_memoview.moc"
