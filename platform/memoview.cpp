// Placeholder until the text view lands.
#include "platform/memoview.h"

#include "platform/codepages.h"

#include <QKeyEvent>
#include <QMimeData>

MemoView::MemoView(QWidget* parent)
    : QTextEdit(parent)
{
    setAcceptRichText(false);
}
QByteArray MemoView::text() const { return encode(toPlainText(), codePageForCharset(m_charset)); }
qsizetype MemoView::textLength() const { return text().size(); }
bool MemoView::setText(QByteArrayView bytes)
{
    if (bytes.size() > m_maxLength)
        return false;
    setPlainText(decode(bytes, codePageForCharset(m_charset)));
    return true;
}
void MemoView::setCharset(int code) { m_charset = code; }
void MemoView::setMaxLength(int length) { m_maxLength = length; }
bool MemoView::isModified() const { return document()->isModified(); }
void MemoView::setModified(bool m) { document()->setModified(m); }
void MemoView::setReadOnly(bool r) { QTextEdit::setReadOnly(r); }
void MemoView::setColorValue(qint32 v) { m_colorValue = v; }
void MemoView::setFontColorValue(qint32 v) { m_fontColorValue = v; }
bool MemoView::wordWrap() const { return lineWrapMode() != NoWrap; }
void MemoView::setWordWrap(bool w) { setLineWrapMode(w ? WidgetWidth : NoWrap); }
qsizetype MemoView::selStart() const { return textCursor().selectionStart(); }
void MemoView::setSelStart(qsizetype) {}
qsizetype MemoView::selLength() const { return 0; }
void MemoView::setSelLength(qsizetype) {}
void MemoView::sendKeyDown(int key, Qt::KeyboardModifiers modifiers)
{
    QKeyEvent event(QEvent::KeyPress, key, modifiers);
    keyPressEvent(&event);
}
void MemoView::keyPressEvent(QKeyEvent* event)
{
    if (m_keyDownHook)
        m_keyDownHook(event->key(), event->modifiers());
    QTextEdit::keyPressEvent(event);
}
bool MemoView::canInsertFromMimeData(const QMimeData* s) const { return QTextEdit::canInsertFromMimeData(s); }
void MemoView::insertFromMimeData(const QMimeData* s) { QTextEdit::insertFromMimeData(s); }
QMimeData* MemoView::createMimeDataFromSelection() const { return QTextEdit::createMimeDataFromSelection(); }
