#pragma once

#include "platform/colors.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QTextEdit>

#include <functional>
#include <optional>

class QTextBlock;
class QTextCharFormat;

// The reader's text view: a multi-line plain-text edit that holds single-byte
// text, as the program's commands expect of it.
//
// - The text is bytes with CR LF line breaks; selection start and length are
//   byte offsets into it.
// - The bytes are drawn as code page 866 or code page 1251 characters,
//   chosen by the font's character set code (255 or 204); switching the code
//   redraws, never changes the bytes.
// - A lone CR or lone LF of a raw book page stays a lone byte in the text,
//   while it is shown as a line break. Enter and pasted line breaks insert
//   CR LF.
// - The text ends at the first NUL byte put into it.
// - maxLength() limits what the user types and pastes, not what the program
//   puts in: setText() takes a text of any length. Typing and pasting never
//   make the text longer than maxLength(), nor a text already longer than it
//   any longer (inputCut() tells when they leave something out), and what
//   they insert is shown as the bytes it became: a character the code page
//   lacks, an emoji too, turns into the one byte that stands for it.
// - A read-only view still lets the user move the caret and select text with
//   keys and mouse; Space and Tab do nothing there.
// - Tab stays in the view. Cut, Copy, Paste and Undo keys are left to the
//   window's commands when it has them.
// - Undo is one step, as in an edit control: undoLastChange() reverses the
//   last change, and the next one reverses that undo. A run of typed
//   characters is one change, and so is a run of Backspace or of Delete
//   presses; a caret move, a click or any other edit ends the run. Loading a
//   text and switching the code page leave nothing to undo.
// - Every line, each wrapped piece included, is laid out at the same whole
//   pitch, linePitch(), whatever glyphs it holds, and the view rests on whole
//   lines: its height is a whole number of lines (the rest of the room below
//   is left blank) and every scroll lands on a line top. The one exception is
//   the auto-scroll's pixel move, scrollPictureUp().
class MemoView : public QTextEdit {
    Q_OBJECT
public:
    static constexpr int DefaultMaxLength = 65535;

    explicit MemoView(QWidget* parent = nullptr);

    // The whole text, in the view's bytes.
    QByteArray text() const;
    qsizetype textLength() const;

    // Replaces the whole text with `bytes` up to their first NUL, however
    // long, and clears the modified flag and the change to undo; then
    // textReplaced() follows.
    void setText(QByteArrayView bytes);
    // The same, drawn in the code page of `charsetCode` from the start: a
    // text for another code page is laid out once, not a second time by
    // setCharset().
    void setText(QByteArrayView bytes, int charsetCode);

    int charset() const { return m_charset; }
    // Redraws the same bytes in the code page of `charsetCode`; the modified
    // flag, the selection and the scroll position stay, the change to undo
    // of a real switch is dropped.
    void setCharset(int charsetCode);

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
    void setSelStart(qsizetype byteOffset);
    qsizetype selLength() const;
    void setSelLength(qsizetype byteCount);
    QByteArray selText() const;

    // Replaces the selection with `bytes` (the view's bytes, line breaks as
    // CR LF), as much of them as maxLength() leaves room for, as one change.
    // A read-only view takes nothing.
    void replaceSelection(QByteArrayView bytes);
    // Removes the selected text as one change; not in a read-only view.
    void removeSelection();

    // Reverses the last change, which then becomes the undo itself; the caret
    // goes to the end of what came back. Nothing in a read-only view, or when
    // there is no change to undo.
    void undoLastChange();
    bool canUndo() const { return m_lastChange.has_value(); }

    // Runs before the view's own handling of every key-down it receives, the
    // synthetic ones of sendKeyDown() included; it cannot consume the key.
    using KeyDownHook = std::function<void(int key, Qt::KeyboardModifiers modifiers)>;
    void setKeyDownHook(KeyDownHook hook) { m_keyDownHook = std::move(hook); }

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

    // Moves the picture up one pixel: the visible picture is copied and only
    // the uncovered bottom row is drawn. The moves add up inside the current
    // line until repaintAligned() or any other scroll drops them.
    void scrollPictureUp();
    // Draws the view at once at whole-line alignment from scrollPos().
    void repaintAligned();
    // Advances the first visible line by one before returning; at the end the
    // view stays.
    void lineDown();

    // Nothing of the view reaches the screen between these two; endUpdate()
    // draws it afresh. They nest.
    void beginUpdate();
    void endUpdate();

    // Kept as a property only: Qt widgets always paint through the window's
    // back buffer, so the view never draws straight to the screen anyway.
    bool doubleBuffered() const { return m_doubleBuffered; }
    void setDoubleBuffered(bool on) { m_doubleBuffered = on; }

signals:
    // The program put a whole new text in (setText()): another file, page
    // or untitled text. Switching the code page is no new text.
    void textReplaced();
    // Typing, a paste or a drop left characters out: the text would have
    // grown past maxLength().
    void inputCut();

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    bool focusNextPrevChild(bool next) override;
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    bool canInsertFromMimeData(const QMimeData* source) const override;
    void insertFromMimeData(const QMimeData* source) override;
    QMimeData* createMimeDataFromSelection() const override;

private:
    enum class LineBreak { CrLf, Cr, Lf };

    // How an edit came about, for grouping runs into one change.
    enum class EditKind { Other, Typing, Backspace, Delete };
    // One change: at character position `from`, `removed` gave way to
    // `inserted`. Both are in the form of m_shadow.
    struct Change {
        int from = 0;
        QString removed;
        QString inserted;
    };

    void load(QByteArrayView bytes);
    LineBreak breakAfter(const QTextBlock& block) const;
    QTextCharFormat breakFormat(LineBreak kind);

    static EditKind editKindOf(const QKeyEvent* event);
    QString shadowOf(int from, int count) const;
    static QString shadowOfLoaded(QStringView decoded);
    void resyncShadow();
    void forgetChange();
    void trackChange(int from, int charsRemoved, int charsAdded);
    void recordChange(int from, QString removed, QString inserted);
    void insertShadowText(QTextCursor& cursor, QStringView text);
    QTextCharFormat formatForNewBreaks(QTextCharFormat format);
    qsizetype byteOffsetOf(int position) const;
    int positionOfByte(qsizetype byteOffset) const;
    void setCursorKeepingScroll(const QTextCursor& cursor);
    void restoreScroll(int horizontal, int vertical, qint32 pixelOffset);
    void placeAt(int top, qint32 pixelOffset);

    QString asStored(const QString& typed) const;
    QString fittedToRoom(QString text);
    void insertAtCaret(const QString& text);
    void handleKey(QKeyEvent* event);

    void setLinePitchOfBlocks();
    void fitViewportToLines();
    void snapToLineTop(int value);
    void setAlignedValue(int value);

    KeyDownHook m_keyDownHook;
    std::function<void()> m_resizedHook;
    int m_charset = 255;
    int m_maxLength = DefaultMaxLength;
    qint32 m_colorValue = SystemColorFlag | 5; // the system's window colour
    qint32 m_fontColorValue = WindowTextColor;
    // Line breaks without a mark on their separator are of this kind; see
    // load() in memoview.cpp.
    LineBreak m_defaultBreak = LineBreak::CrLf;
    bool m_marksBreaks = false;

    // The document's characters, each line break as the character of its
    // kind: U+2029 for CR LF, '\r' and '\n' for lone ones. What an edit
    // removed is read here, since the document has forgotten it by the time
    // it reports the edit.
    QString m_shadow;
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
    bool m_doubleBuffered = false;
};
