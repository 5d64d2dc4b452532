#pragma once

#include "platform/colors.h"
#include "platform/textcodec.h"

#include <QString>
#include <QStringView>
#include <QTextEdit>

#include <climits>
#include <utility>
#include <vector>

#include <functional>
#include <optional>
#include <string>

class QTextBlock;
class QTextBlockFormat;
class HyphenPlaces;
class QTextDocument;
class QTextCharFormat;

// The reader's text view: a multi-line plain-text edit of Unicode text, as
// the program's commands expect of it.
//
// - The text keeps its line breaks as they came: CR LF, a lone CR or a lone
//   LF each stays what it is, while it is shown as a line break. Selection
//   start and length are offsets into that text, a CR LF counting two; in a
//   single-byte encoding they are the offsets of the file's bytes.
// - Enter and pasted line breaks take the style of the text's first line
//   break; in a text with none, the usual break of its encoding: CR LF in
//   DOS (866 and 1125) and Windows text, LF in the others.
// - Every character put in is kept as it is and given back by text(), NUL
//   and the few that Qt's text layout takes as its own included: U+2028,
//   U+2029, U+FDD0 and U+FDD1 (Qt's frame marks) and U+FFFC. Those are shown
//   as a visible mark (markOf()) and count as one character each, in
//   offsets, in maxLength() and in find, as every other character does.
// - maxLength() limits what the user types and pastes, not what the program
//   puts in: setText() takes a text of any length. Typing and pasting never
//   make the text longer than maxLength(), nor a text already longer than it
//   any longer (inputCut() tells when they leave something out), and what
//   they insert is what the text's encoding (setInputEncoding()) can hold:
//   a character it lacks, an emoji too, turns into one '?'.
// - A read-only view still lets the user move the caret and select text with
//   keys and mouse; Space and Tab do nothing there.
// - Tab stays in the view. Cut, Copy, Paste and Undo keys are left to the
//   window's commands when it has them, and so is every key that an enabled
//   command of the window has as its shortcut, a character key too.
// - A drag that carries local files is not taken as text: the view leaves
//   it to the window, which opens the file.
// - Undo is one step, as in an edit control: undoLastChange() reverses the
//   last change, and the next one reverses that undo. A run of typed
//   characters is one change, and so is a run of Backspace or of Delete
//   presses; a caret move, a click or any other edit ends the run. Loading a
//   text leaves nothing to undo.
// - Every line, each wrapped piece included, is laid out at the same whole
//   pitch, linePitch(), whatever glyphs it holds, and the view rests on whole
//   lines: its height is a whole number of lines (the rest of the room below
//   is left blank) and every scroll lands on a line top. The one exception is
//   the auto-scroll's pixel move, scrollPictureUp().
class MemoView : public QTextEdit {
    Q_OBJECT
public:
    static constexpr int DefaultMaxLength = 65535;

    // What the view shows for a character: a visible mark for one that Qt's
    // text layout would take as a line or frame break, an object or nothing
    // (NUL), the character itself for every other.
    static char16_t markOf(char16_t c);

    explicit MemoView(QWidget* parent = nullptr);

    // The whole text, its line breaks as they are.
    QString text() const;
    qsizetype textLength() const;

    // Replaces the whole text with `text`, however long and whatever
    // characters it holds, and clears the modified flag and the change to undo; then
    // textReplaced() follows.
    void setText(QStringView text);

    // Puts in a text with a look of its own, a book's page: `text` is its
    // plain text, line breaks as LF, and `style` gives it its look over the
    // document (character formats, block formats, images in place of the
    // U+FFFC characters), positions being offsets into `text`. text(),
    // offsets and find work on `text` as for setText(). The style runs again
    // whenever the line pitch is laid out anew (a font change) and whenever
    // the view's width changes; it is given the pitch and the view's width.
    // The next setText() drops it.
    using TextStyle = std::function<void(QTextDocument& document, int linePitch, int width)>;
    void setStyledText(QStringView text, TextStyle style);
    bool isStyled() const { return bool(m_style); }

    // The encoding the text will be written in: what is typed or pasted
    // becomes what it can hold, and a text with no line break of its own
    // takes the encoding's usual one. Windows text until set.
    TextEncoding inputEncoding() const { return m_inputEncoding; }
    void setInputEncoding(TextEncoding encoding);

    int maxLength() const { return m_maxLength; }
    void setMaxLength(int length);

    bool isModified() const;
    void setModified(bool modified);

    void setReadOnly(bool readOnly);

    // Background and text colours as stored values (see colors.h). Until set,
    // the view shows the system's colours.
    qint32 colorValue() const { return m_colorValue; }
    void setColorValue(qint32 value);
    qint32 fontColorValue() const { return m_fontColorValue; }
    void setFontColorValue(qint32 value);

    // Wraps at the view's width; the horizontal scroll bar is shown exactly
    // when wrapping is off.
    bool wordWrap() const;
    void setWordWrap(bool wrap);

    // Setting the start puts the caret there with nothing selected and does
    // not scroll; setting the length selects from the start on and scrolls
    // the caret into view. An offset inside a CR LF pair means the end of
    // its line.
    qsizetype selStart() const;
    void setSelStart(qsizetype offset);
    qsizetype selLength() const;
    void setSelLength(qsizetype count);
    QString selText() const;

    // Replaces the selection with `text` (any line breaks; they become the
    // text's own), as much of it as maxLength() leaves room for and as the
    // encoding can hold, as one change. A read-only view takes nothing.
    void replaceSelection(QStringView text);
    // Removes the selected text as one change; not in a read-only view.
    void removeSelection();

    // Reverses the last change, which then becomes the undo itself; the caret
    // goes to the end of what came back. Nothing in a read-only view, or when
    // there is no change to undo.
    void undoLastChange();
    bool canUndo() const { return m_lastChange.has_value(); }

    // Runs before the view's own handling of every key-down it receives, the
    // synthetic ones of sendKeyDown() included. Setting `key` to 0 marks the
    // key handled: the view then leaves it alone.
    using KeyDownHook = std::function<void(int& key, Qt::KeyboardModifiers modifiers)>;
    void setKeyDownHook(KeyDownHook hook) { m_keyDownHook = std::move(hook); }

    // Runs for every wheel event over the view before the view scrolls, with
    // its vertical angle delta (positive scrolls up). Setting `handled`
    // keeps the view from scrolling.
    using WheelHook =
        std::function<void(Qt::KeyboardModifiers modifiers, int wheelDelta, bool& handled)>;
    void setWheelHook(WheelHook hook) { m_wheelHook = std::move(hook); }

    // Runs after each resize of the view's area, once the view has handled
    // it: the text is then laid out at the new width and the area is a whole
    // number of lines tall.
    void setResizedHook(std::function<void()> hook) { m_resizedHook = std::move(hook); }

    // Delivers a key-down to the view as if the user had pressed the key: the
    // hook runs, then the view's own handling, before this returns.
    void sendKeyDown(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);

    // The pitch of every line in pixels: the font's line spacing rounded up.
    // A font change that alters it lays every line out anew; the change to
    // undo stays.
    qint32 linePitch() const { return m_linePitch; }

    // The largest pitch the view takes. Qt's text layout never finishes a
    // document taller than 2^23 pixels; the view holds at most 65535
    // characters, so at most 65536 lines, each wrapped piece counted, and
    // 65536 lines of 127 pixels stay below that.
    static constexpr int MaxLinePitch = ((1 << 23) - 1) / (DefaultMaxLength + 1);

    // Sets the view's font, in its own unit a size smaller where its pitch
    // would be larger than MaxLinePitch. Answers whether the font was taken
    // as given. (It hides QWidget::setFont, which would take any size.)
    bool setFont(const QFont& font);

    // The vertical scroll range and position in lines as laid out, the first
    // line being 0. The position is the first visible line at whole-line
    // alignment; the pixel moves of scrollPictureUp() leave it as it is.
    qint32 scrollMin() const { return 0; }
    qint32 scrollMax() const;
    qint32 scrollPos() const;

    // The line the caret is on, as laid out, the first being 0.
    qint32 caretLine() const;
    // Puts the caret at the end of the text and the view at its end, the
    // last line at the bottom (the text from its top where it all fits).
    void showEnd();

    // Moves the picture up one pixel: the visible picture is copied and only
    // the uncovered bottom row is drawn. The moves add up inside the current
    // line until repaintAligned() or any other scroll drops them.
    void scrollPictureUp();
    // Draws the view at once at whole-line alignment from scrollPos().
    void repaintAligned();
    // Advances the first visible line by one before returning; at the end the
    // view stays.
    void lineDown();
    // Whether the pixel moves have come to the next line whole: the picture
    // already stands where lineDown() from the aligned line puts it. The
    // moves are then taken as that line's alignment, with nothing drawn.
    bool takeMovesAsLineDown();
    // The offset of the first character in view, at the view's top left.
    qsizetype firstVisibleOffset() const;
    // Scrolls, aligned, so that the line holding `offset` is the first in
    // view, as far as the text reaches; the caret stays where it is.
    void scrollToOffset(qsizetype offset);

    // Marks the characters from offset `from` to `to` in the colours of a
    // selection: the sentence read aloud. The text, the caret, the selection
    // and the modified flag stay as they are; an empty range takes the mark
    // away, and so does a new text.
    void setSpokenMark(qsizetype from, qsizetype to);
    // The offsets the mark covers; from == to when there is none.
    std::pair<qsizetype, qsizetype> spokenMark() const { return m_spokenMark; }
    // Whether the character at `offset` is in view, its line whole.
    bool offsetInView(qsizetype offset) const;

    // Nothing of the view reaches the screen between these two; endUpdate()
    // draws it afresh. They nest.
    void beginUpdate();
    void endUpdate();

    // Kept as a property only: Qt widgets always paint through the window's
    // back buffer, so the view never draws straight to the screen anyway.
    bool doubleBuffered() const { return m_doubleBuffered; }
    void setDoubleBuffered(bool on) { m_doubleBuffered = on; }

    // The reading look, shown without a change to the text or its offsets.
    // Lines at `tenths` of the font's line spacing (10 to 20): linePitch()
    // is that, in whole pixels, so every line keeps one pitch. The line at
    // the top stays there.
    void setLineSpacing(int tenths);
    int lineSpacing() const { return m_lineSpacing; }
    // Every paragraph's alignment (left or justified) and the indent of its
    // first line in pixels.
    void setParagraphLook(Qt::Alignment alignment, int firstLineIndent);
    // Blank room around the text in pixels (the sides at least the view's
    // own few), and the widest the text column may be in average characters
    // of the font, 0 for no limit: a wider view centres it.
    void setPageLayout(QMargins margins, int columnChars);

signals:
    // The program put a whole new text in (setText()): another file, page
    // or untitled text.
    void textReplaced();
    // A link of a styled text was clicked, or Enter pressed with the caret
    // on it in a read-only view; `where` is the link's place on the screen.
    void linkActivated(const QString& href, QPoint where);
    // Typing, a paste or a drop left characters out: the text would have
    // grown past maxLength().
    void inputCut();

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    bool focusNextPrevChild(bool next) override;
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    bool canInsertFromMimeData(const QMimeData* source) const override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void insertFromMimeData(const QMimeData* source) override;
    QMimeData* createMimeDataFromSelection() const override;

private:
    // How a block ends: a line break of the text; (Space) a space of the
    // text that the view shows as the end of a layout block, no line break;
    // (None) the end of a layout block inside an unbroken word, a separator
    // that is no character of the text.
    enum class LineBreak { CrLf, Cr, Lf, Space, None };

    // How an edit came about, for grouping runs into one change.
    enum class EditKind { Other, Typing, Backspace, Delete };
    // The document's characters as the text holds them, one value for each
    // position: a line break as '\r', '\n' or CrLfBreak (a value no UTF-16
    // unit has), a mark as the character it stands for, every other
    // character as itself.
    using Shadow = std::u32string;
    // One change: at character position `from`, `removed` gave way to
    // `inserted`.
    struct Change {
        int from = 0;
        Shadow removed;
        Shadow inserted;
    };

    void load(QStringView text);
    LineBreak breakAfter(const QTextBlock& block) const;
    QTextCharFormat breakFormat(LineBreak kind);

    static EditKind editKindOf(const QKeyEvent* event);
    bool windowCommandHolds(const QKeyEvent* event) const;
    Shadow shadowOf(int from, int count) const;
    void restoreMarked(int from, Shadow& shadow) const;
    static Shadow shadowOfLoaded(QStringView decoded);
    Shadow shadowOfTyped(QStringView typed) const;
    static QString textOfShadow(const Shadow& shadow, bool breaksAsLf);
    void markOriginals(QStringView text);
    void resyncShadow();
    void forgetChange();
    void trackChange(int from, int charsRemoved, int charsAdded);
    void recordChange(int from, Shadow removed, Shadow inserted);
    void insertShadowText(QTextCursor& cursor, const Shadow& text);
    qsizetype offsetOf(int position) const;
    // Between document positions and indexes into the text's characters
    // (m_shadow), which differ by the separators of LineBreak::None and the
    // display hyphens.
    int indexOf(int position) const;
    int positionOfIndex(int index) const;
    // Moves the caret over a separator of LineBreak::None that the key would
    // otherwise take as a character.
    void stepOverSplit(const QKeyEvent* event);
    // Display hyphens (see memoview.cpp): whether the text is shown with
    // them, and a new load of the text where that changed.
    bool hyphenates() const;
    void refreshHyphens();
    void hyphenateEdited();
    int positionAt(qsizetype offset) const;
    void setCursorKeepingScroll(const QTextCursor& cursor);
    void restoreScroll(int horizontal, int vertical, qint32 pixelOffset);
    void placeAt(int top, qint32 pixelOffset);
    // A character of the top line in sight, as the text is laid out now: its
    // index into the text's characters (see indexOf()), which a new layout
    // of the same text keeps.
    int topLinePosition() const;
    // Rests the view on the line that holds the character of index `index`,
    // with the picture moved `pixelOffset` into it where that stays inside
    // the line.
    void placeLineAtTop(int index, qint32 pixelOffset);

    QString asStored(const QString& typed) const;
    QString fittedToRoom(QString text);
    void insertAtCaret(const QString& text);
    void handleKey(QKeyEvent* event);

    void setLinePitchOfBlocks();
    // Long paragraphs in layout blocks of their own (see memoview.cpp).
    bool splitsParagraphs() const;
    void splitLongBlocks(int from, int to);
    void mergeSplits();
    void resplit();
    QTextBlockFormat paragraphFormat(bool continuation) const;
    void takeLinePitch(qint32 pitch);
    void applyStyle();
    // The link the caret stands on, or before; empty where there is none.
    QString linkAtCaret() const;
    void fitViewportToLines();
    void snapToLineTop(int value);
    void setAlignedValue(int value);

    TextStyle m_style;
    KeyDownHook m_keyDownHook;
    WheelHook m_wheelHook;
    std::function<void()> m_resizedHook;
    TextEncoding m_inputEncoding = TextEncoding::Win1251;
    int m_maxLength = DefaultMaxLength;
    qint32 m_colorValue = SystemColorFlag | 5; // the system's window colour
    qint32 m_fontColorValue = WindowTextColor;
    // Line breaks without a mark on their separator are of this kind; see
    // load() in memoview.cpp.
    LineBreak m_defaultBreak = LineBreak::CrLf;
    LineBreak m_newBreak = LineBreak::CrLf; // what Enter and a paste insert
    bool m_marksBreaks = false;
    // Whether the document may hold marks (markOf()): text() then reads the
    // characters they stand for from their formats.
    bool m_holdsMarks = false;
    // Whether the document may hold separators of LineBreak::None.
    bool m_wordSplits = false;
    // The positions of the display hyphens in the document, ascending, and
    // whether the text was loaded to be shown with them.
    std::vector<int> m_hyphens;
    bool m_hyphenated = false;
    // The hyphenation of the text's language (by its letters when it was
    // loaded); none where its dictionary is not installed.
    HyphenPlaces* m_hyphenPlaces = nullptr;
    // The positions an edit of a hyphenated text touched, for
    // hyphenateEdited(); empty (first > second) when there is none.
    std::pair<int, int> m_hyphenEdit{INT_MAX, -1};

    // The document's characters as the text holds them. What an edit removed
    // is read here, since the document has forgotten it by the time it
    // reports the edit.
    Shadow m_shadow;
    std::optional<Change> m_lastChange;
    int m_untracked = 0;                  // the view's own rewrites: no change to record
    EditKind m_keyEdit = EditKind::Other; // the kind of the key being handled
    bool m_inKey = false;
    bool m_runOpen = false; // the next edit of m_runKind may extend m_lastChange
    EditKind m_runKind = EditKind::Other;

    qint32 m_linePitch = 1;
    // Pixels scrollPictureUp() has moved the picture since it was aligned.
    qint32 m_pixelOffset = 0;
    bool m_movingPicture = false;
    int m_updatesSuspended = 0;
    bool m_fittingViewport = false;
    // The character (its index) a resize kept at the top, and the scroll value that left
    // it there. While the view stays at that value and its text unchanged,
    // the next resize keeps the same character: going full screen and back
    // comes back to the very lines, instead of the top line's first
    // character at the wider wrap.
    int m_resizeAnchor = -1;
    int m_anchoredValue = -1;
    bool m_doubleBuffered = false;

    // The reading look (setLineSpacing(), setParagraphLook(), setPageLayout()).
    int m_lineSpacing = 10;
    Qt::Alignment m_alignment = Qt::AlignLeft;
    int m_textIndent = 0;
    QMargins m_pageMargins;
    int m_columnChars = 0;
    std::pair<qsizetype, qsizetype> m_spokenMark{0, 0};
};
