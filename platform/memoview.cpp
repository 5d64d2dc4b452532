#include "platform/memoview.h"

#include "platform/codepages.h"
#include "platform/qtcolors.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMimeData>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>
#include <optional>

// How the bytes live in the document: every byte but a line break is one
// character (decode() maps byte to character one to one), and every line
// break, CR LF or lone CR or lone LF, ends a block, so the view lays out and
// navigates lone breaks as the lines they are. The kind of each break is a
// property on the character format of its block separator. Qt keeps that
// format with the separator through every edit and restores it with the
// separator on undo, so no edit can shift a kind to the wrong line. Only
// breaks that differ from the text's most common kind carry the property:
// marking costs a few microseconds a break, and a page of one kind needs
// none.

namespace {

constexpr int BreakKindProperty = QTextFormat::UserProperty + 1;

} // namespace

MemoView::MemoView(QWidget* parent)
    : QTextEdit(parent) {
    setAcceptRichText(false);
    setFrameShape(QFrame::NoFrame);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // An edit control breaks a word that is wider than the view.
    setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    setWordWrap(true);
    setTabStopDistance(8 * fontMetrics().averageCharWidth());
}

QByteArray MemoView::text() const {
    const QString shown = document()->toRawText();
    const QByteArray stored = encode(shown, codePageForCharset(m_charset));
    if (document()->blockCount() == 1) return stored;

    QByteArray bytes;
    bytes.reserve(stored.size() + document()->blockCount());
    QTextBlock block = document()->begin();
    qsizetype from = 0;
    for (qsizetype at; (at = shown.indexOf(QChar::ParagraphSeparator, from)) >= 0; from = at + 1) {
        bytes.append(stored.constData() + from, at - from);
        switch (breakAfter(block)) {
        case LineBreak::CrLf:
            bytes.append("\r\n", 2);
            break;
        case LineBreak::Cr:
            bytes.append('\r');
            break;
        case LineBreak::Lf:
            bytes.append('\n');
            break;
        }
        if (m_marksBreaks) block = block.next();
    }
    bytes.append(stored.constData() + from, stored.size() - from);
    return bytes;
}

qsizetype MemoView::textLength() const {
    const QTextDocument* doc = document();
    // Characters, each separator counted once; a CR LF pair adds one more.
    qsizetype length = doc->characterCount() - 1;
    if (!m_marksBreaks)
        return length + (m_defaultBreak == LineBreak::CrLf ? doc->blockCount() - 1 : 0);
    for (QTextBlock block = doc->begin(); block.next().isValid(); block = block.next())
        length += breakAfter(block) == LineBreak::CrLf;
    return length;
}

bool MemoView::setText(QByteArrayView bytes) {
    const qsizetype nul = bytes.indexOf('\0');
    const QByteArrayView text = nul < 0 ? bytes : bytes.first(nul);
    if (text.size() > m_maxLength) return false;
    load(text);
    return true;
}

void MemoView::load(QByteArrayView bytes) {
    auto breakAt = [&bytes](qsizetype& i) -> std::optional<LineBreak> {
        if (bytes[i] == '\n') return LineBreak::Lf;
        if (bytes[i] != '\r') return std::nullopt;
        if (i + 1 < bytes.size() && bytes[i + 1] == '\n') {
            ++i;
            return LineBreak::CrLf;
        }
        return LineBreak::Cr;
    };

    qsizetype counts[3] = {};
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        if (const auto kind = breakAt(i)) ++counts[int(*kind)];
    }
    m_defaultBreak = LineBreak::CrLf;
    for (LineBreak kind : {LineBreak::Cr, LineBreak::Lf}) {
        if (counts[int(kind)] > counts[int(m_defaultBreak)]) m_defaultBreak = kind;
    }
    const qsizetype breaks = counts[0] + counts[1] + counts[2];

    // The document turns CR LF, CR and LF alike into block separators.
    QTextEdit::setPlainText(decode(bytes, codePageForCharset(m_charset)));
    m_marksBreaks = breaks > counts[int(m_defaultBreak)];
    if (m_marksBreaks) {
        QTextCursor cursor(document());
        // One edit block: the layout then follows once, not after each mark.
        cursor.beginEditBlock();
        int position = 0;
        for (qsizetype i = 0; i < bytes.size(); ++i, ++position) {
            const auto kind = breakAt(i);
            if (!kind || *kind == m_defaultBreak) continue;
            QTextCharFormat mark;
            mark.setProperty(BreakKindProperty, int(*kind));
            cursor.setPosition(position);
            cursor.setPosition(position + 1, QTextCursor::KeepAnchor);
            cursor.mergeCharFormat(mark);
        }
        cursor.endEditBlock();
    }
    document()->clearUndoRedoStacks();
    document()->setModified(false);
}

MemoView::LineBreak MemoView::breakAfter(const QTextBlock& block) const {
    if (!m_marksBreaks) return m_defaultBreak;
    // A block's character format is that of the separator in front of it.
    const QVariant mark = block.next().charFormat().property(BreakKindProperty);
    return mark.isValid() ? LineBreak(mark.toInt()) : m_defaultBreak;
}

// Enter and paste always break lines with CR LF.
QTextCharFormat MemoView::formatForNewBreaks(QTextCharFormat format) {
    if (m_defaultBreak == LineBreak::CrLf) {
        format.clearProperty(BreakKindProperty);
    } else {
        format.setProperty(BreakKindProperty, int(LineBreak::CrLf));
        m_marksBreaks = true;
    }
    return format;
}

qsizetype MemoView::byteOffsetOf(int position) const {
    const QTextBlock block = document()->findBlock(position);
    qsizetype crLfBefore = 0;
    if (!m_marksBreaks) {
        crLfBefore = m_defaultBreak == LineBreak::CrLf ? block.blockNumber() : 0;
    } else {
        for (QTextBlock b = document()->begin(); b != block; b = b.next())
            crLfBefore += breakAfter(b) == LineBreak::CrLf;
    }
    return position + crLfBefore;
}

int MemoView::positionOfByte(qsizetype byteOffset) const {
    const QTextDocument* doc = document();
    byteOffset = std::max<qsizetype>(byteOffset, 0);
    if (!m_marksBreaks && m_defaultBreak != LineBreak::CrLf)
        return int(std::min<qsizetype>(byteOffset, doc->characterCount() - 1));

    QTextBlock block;
    qsizetype blockStart = 0; // byte offset of the block's first character
    if (!m_marksBreaks) {
        // Only CR LF breaks: block n starts at byte position + n.
        int low = 0;
        int high = doc->blockCount() - 1;
        while (low < high) {
            const int middle = low + (high - low + 1) / 2;
            if (doc->findBlockByNumber(middle).position() + middle <= byteOffset)
                low = middle;
            else
                high = middle - 1;
        }
        block = doc->findBlockByNumber(low);
        blockStart = block.position() + low;
    } else {
        block = doc->begin();
        while (block.next().isValid()) {
            const qsizetype next =
                blockStart + block.length() - 1 + (breakAfter(block) == LineBreak::CrLf ? 2 : 1);
            if (byteOffset < next) break;
            blockStart = next;
            block = block.next();
        }
    }
    // An offset inside the line break, between CR and LF, is the line's end.
    return block.position() + int(std::min<qsizetype>(byteOffset - blockStart, block.length() - 1));
}

void MemoView::setCharset(int charsetCode) {
    if (codePageForCharset(charsetCode) == codePageForCharset(m_charset)) {
        m_charset = charsetCode;
        return;
    }
    const QByteArray bytes = text();
    const qsizetype anchor = byteOffsetOf(textCursor().anchor());
    const qsizetype position = byteOffsetOf(textCursor().position());
    const bool modified = isModified();
    const int horizontal = horizontalScrollBar()->value();
    const int vertical = verticalScrollBar()->value();

    m_charset = charsetCode;
    load(bytes);
    QTextCursor cursor(document());
    cursor.setPosition(positionOfByte(anchor));
    cursor.setPosition(positionOfByte(position), QTextCursor::KeepAnchor);
    setTextCursor(cursor);
    setModified(modified);
    horizontalScrollBar()->setValue(horizontal);
    verticalScrollBar()->setValue(vertical);
}

void MemoView::setMaxLength(int length) {
    m_maxLength = std::max(length, 0);
}

bool MemoView::isModified() const {
    return document()->isModified();
}

void MemoView::setModified(bool modified) {
    document()->setModified(modified);
}

void MemoView::setReadOnly(bool readOnly) {
    QTextEdit::setReadOnly(readOnly);
    // QTextEdit's read-only mode selects with the mouse only; the caret keys
    // must keep working for the reader.
    if (readOnly) setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
}

void MemoView::setColorValue(qint32 value) {
    m_colorValue = value;
    QPalette colors = palette();
    colors.setColor(QPalette::Base, toQColor(value, QApplication::palette(this)));
    setPalette(colors);
}

void MemoView::setFontColorValue(qint32 value) {
    m_fontColorValue = value;
    QPalette colors = palette();
    colors.setColor(QPalette::Text, toQColor(value, QApplication::palette(this)));
    setPalette(colors);
}

bool MemoView::wordWrap() const {
    return lineWrapMode() != NoWrap;
}

void MemoView::setWordWrap(bool wrap) {
    setLineWrapMode(wrap ? WidgetWidth : NoWrap);
    setHorizontalScrollBarPolicy(wrap ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAlwaysOn);
}

qsizetype MemoView::selStart() const {
    return byteOffsetOf(textCursor().selectionStart());
}

void MemoView::setSelStart(qsizetype byteOffset) {
    QTextCursor cursor = textCursor();
    cursor.setPosition(positionOfByte(byteOffset));
    setCursorKeepingScroll(cursor);
}

qsizetype MemoView::selLength() const {
    const QTextCursor cursor = textCursor();
    return byteOffsetOf(cursor.selectionEnd()) - byteOffsetOf(cursor.selectionStart());
}

void MemoView::setSelLength(qsizetype byteCount) {
    QTextCursor cursor = textCursor();
    const int start = cursor.selectionStart();
    cursor.setPosition(start);
    cursor.setPosition(positionOfByte(byteOffsetOf(start) + byteCount), QTextCursor::KeepAnchor);
    setTextCursor(cursor);
    ensureCursorVisible();
}

QByteArray MemoView::selText() const {
    return text().mid(selStart(), selLength());
}

void MemoView::setCursorKeepingScroll(const QTextCursor& cursor) {
    const int horizontal = horizontalScrollBar()->value();
    const int vertical = verticalScrollBar()->value();
    setTextCursor(cursor);
    horizontalScrollBar()->setValue(horizontal);
    verticalScrollBar()->setValue(vertical);
}

void MemoView::sendKeyDown(int key, Qt::KeyboardModifiers modifiers) {
    QKeyEvent event(QEvent::KeyPress, key, modifiers);
    QCoreApplication::sendEvent(this, &event);
}

bool MemoView::event(QEvent* event) {
    // The window's Cut, Copy, Paste and Undo commands own these keys; where
    // no command takes them, they still reach keyPressEvent().
    if (event->type() == QEvent::ShortcutOverride) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->matches(QKeySequence::Cut) || key->matches(QKeySequence::Copy) ||
            key->matches(QKeySequence::Paste) || key->matches(QKeySequence::Undo)) {
            event->ignore();
            return true;
        }
    }
    return QTextEdit::event(event);
}

void MemoView::keyPressEvent(QKeyEvent* event) {
    if (m_keyDownHook) m_keyDownHook(event->key(), event->modifiers());
    handleKey(event);
}

void MemoView::handleKey(QKeyEvent* event) {
    const int key = event->key();
    if (isReadOnly()) {
        // A read-only edit control takes no characters: Space does not
        // scroll a page and Tab does not leave the view.
        if (key == Qt::Key_Space || key == Qt::Key_Tab || key == Qt::Key_Backtab)
            event->accept();
        else
            QTextEdit::keyPressEvent(event);
        return;
    }

    // Shift+Enter would put a line separator inside the line.
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) &&
        !(modifiers & ~(Qt::ShiftModifier | Qt::ControlModifier))) {
        insertAtCaret(QStringLiteral("\n"));
        event->accept();
        return;
    }

    const QString typed = event->text();
    if (!typed.isEmpty() && (typed.front().isPrint() || typed.front() == u'\t')) {
        const QString inserted = fittedToRoom(asStored(typed));
        if (inserted.isEmpty()) {
            event->accept();
            return;
        }
        if (inserted != typed) {
            QKeyEvent replaced(event->type(), key, event->modifiers(), inserted,
                               event->isAutoRepeat(), event->count());
            QTextEdit::keyPressEvent(&replaced);
            event->setAccepted(replaced.isAccepted());
            return;
        }
    }
    QTextEdit::keyPressEvent(event);
}

void MemoView::inputMethodEvent(QInputMethodEvent* event) {
    if (!isReadOnly() && !event->commitString().isEmpty()) {
        QString commit = event->commitString();
        commit.removeIf([](QChar c) { return c == u'\r' || c == u'\n' || c == u'\0'; });
        commit = fittedToRoom(asStored(commit));
        if (commit != event->commitString()) {
            QInputMethodEvent replaced(event->preeditString(), event->attributes());
            replaced.setCommitString(commit, event->replacementStart(), event->replacementLength());
            QTextEdit::inputMethodEvent(&replaced);
            event->setAccepted(replaced.isAccepted());
            return;
        }
    }
    QTextEdit::inputMethodEvent(event);
}

bool MemoView::focusNextPrevChild(bool) {
    return false;
}

void MemoView::changeEvent(QEvent* event) {
    QTextEdit::changeEvent(event);
    // Tab stops every eight characters, as in an edit control.
    if (event->type() == QEvent::FontChange)
        setTabStopDistance(8 * fontMetrics().averageCharWidth());
}

// What the view's bytes hold for `typed`: characters the code page lacks
// come back as the byte encode() gave them.
QString MemoView::asStored(const QString& typed) const {
    const CodePage codePage = codePageForCharset(m_charset);
    return decode(encode(typed, codePage), codePage);
}

// The part of `text` (line breaks as '\n', two bytes each) that fits in
// place of the selection without passing maxLength().
QString MemoView::fittedToRoom(QString text) const {
    const qsizetype room = m_maxLength - textLength() + selLength();
    qsizetype used = 0;
    qsizetype kept = 0;
    for (; kept < text.size(); ++kept) {
        used += text[kept] == u'\n' ? 2 : 1;
        if (used > room) break;
    }
    text.truncate(kept);
    return text;
}

void MemoView::insertAtCaret(const QString& text) {
    const QString inserted = fittedToRoom(text);
    if (inserted.isEmpty()) return;
    QTextCursor cursor = textCursor();
    cursor.beginEditBlock();
    cursor.insertText(inserted, formatForNewBreaks(cursor.charFormat()));
    cursor.endEditBlock();
    setTextCursor(cursor);
    ensureCursorVisible();
}

bool MemoView::canInsertFromMimeData(const QMimeData* source) const {
    return source->hasText();
}

void MemoView::insertFromMimeData(const QMimeData* source) {
    if (isReadOnly() || !source->hasText()) return;
    QString text = source->text();
    // Clipboard text ends at a NUL, as the view's text does.
    if (const qsizetype nul = text.indexOf(QChar(u'\0')); nul >= 0) text.truncate(nul);
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(u'\r', u'\n');
    insertAtCaret(asStored(text));
}

QMimeData* MemoView::createMimeDataFromSelection() const {
    auto* data = new QMimeData;
    QString shown = textCursor().selectedText();
    shown.replace(QChar::ParagraphSeparator, u'\n');
    data->setText(shown);
    return data;
}
