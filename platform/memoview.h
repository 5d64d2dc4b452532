#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QTextEdit>

#include <functional>

// The reader's text view: a multi-line plain-text edit that holds single-byte
// text, as the program's commands expect of it.
//
// - The text is bytes with CR LF line breaks; selection start and length are
//   byte offsets into it.
// - The bytes are drawn as code page 866 or code page 1251 characters,
//   chosen by the font's character set code (255 or 204); switching the code
//   redraws, never changes the bytes.
// - A lone CR or lone LF of a raw book page stays a lone byte in the text,
//   while it is shown as a line break.
// - The text ends at the first NUL byte put into it.
// - Typing and pasting never make the text longer than maxLength().
// - A read-only view still lets the user move the caret and select text with
//   keys and mouse.
class MemoView : public QTextEdit {
    Q_OBJECT
public:
    static constexpr int DefaultMaxLength = 65535;

    explicit MemoView(QWidget* parent = nullptr);

    // The whole text, in the view's bytes.
    QByteArray text() const;
    qsizetype textLength() const;

    // Replaces the whole text with `bytes` up to their first NUL, clears the
    // modified flag and the undo history. A text longer than maxLength() is
    // refused: nothing changes and the result is false.
    bool setText(QByteArrayView bytes);

    int charset() const { return m_charset; }
    void setCharset(int charsetCode);

    int maxLength() const { return m_maxLength; }
    void setMaxLength(int length);

    bool isModified() const;
    void setModified(bool modified);

    void setReadOnly(bool readOnly);

    // Background and text colours as stored values (see colors.h).
    qint32 colorValue() const { return m_colorValue; }
    void setColorValue(qint32 value);
    qint32 fontColorValue() const { return m_fontColorValue; }
    void setFontColorValue(qint32 value);

    bool wordWrap() const;
    void setWordWrap(bool wrap);

    qsizetype selStart() const;
    void setSelStart(qsizetype byteOffset);
    qsizetype selLength() const;
    void setSelLength(qsizetype byteCount);

    // Runs before the view's own handling of every key-down it receives, the
    // synthetic ones of sendKeyDown() included; it cannot consume the key.
    using KeyDownHook = std::function<void(int key, Qt::KeyboardModifiers modifiers)>;
    void setKeyDownHook(KeyDownHook hook) { m_keyDownHook = std::move(hook); }

    // Delivers a key-down to the view as if the user had pressed the key: the
    // hook runs, then the view's own handling, before this returns.
    void sendKeyDown(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool canInsertFromMimeData(const QMimeData* source) const override;
    void insertFromMimeData(const QMimeData* source) override;
    QMimeData* createMimeDataFromSelection() const override;

private:
    KeyDownHook m_keyDownHook;
    int m_charset = 255;
    int m_maxLength = DefaultMaxLength;
    qint32 m_colorValue = 0;
    qint32 m_fontColorValue = 0;
};
