#include "app/folxmain.h"

#include "bookmarks/bookmarktexts.h"
#include "platform/fileio.h"
#include "settings/encodingchoices.h"
#include "widgets/memoview.h"
#include "widgets/statuspanels.h"

#include <QAction>
#include <QScopeGuard>
#include <QScrollBar>
#include <QToolButton>

#include <algorithm>
#include <array>

void TForm1::bookmode() {
    Save1->setEnabled(false);
    save->setEnabled(false);
    SaveButton->setEnabled(false);
    AddBookmark1->setEnabled(true);
    wrBookmarkButton->setEnabled(true);
    bmSave->setEnabled(true);
    GoTo1->setEnabled(true);
    memo1->setReadOnly(true);
    StatusBar1->setPanelText(0, bookStatusText(state.CurrentPage, state.PageCount));
    state.BookMode = true;
}

void TForm1::notepadmode() {
    Save1->setEnabled(true);
    save->setEnabled(true);
    SaveButton->setEnabled(true);
    AddBookmark1->setEnabled(false);
    wrBookmarkButton->setEnabled(false);
    bmSave->setEnabled(false);
    GoTo1->setEnabled(false);
    memo1->setReadOnly(false);
    StatusBar1->setPanelText(0, NotepadStatusText);
    state.BookMode = false;
    state.EncodingKind = EncodingKinds::Win;
}

namespace {

// The encoding items in the order Ctrl+E goes through them; "UTF-16" stands
// for both byte orders.
constexpr std::array EncodingOrder{TextEncoding::Dos866, TextEncoding::Win1251, TextEncoding::Koi8R,
                                   TextEncoding::Utf8, TextEncoding::Utf16LE};

// Status panel 2 when a notepad text read in `encoding` would be longer than
// the notepad holds.
QString tooLongInEncodingNotice(TextEncoding encoding, int maxLength) {
    return QStringLiteral("в кодировке %1 текст длиннее %2 символов: откройте его как книгу")
        .arg(statusName(encoding))
        .arg(maxLength);
}

std::size_t orderOf(TextEncoding encoding) {
    const TextEncoding item = encoding == TextEncoding::Utf16BE ? TextEncoding::Utf16LE : encoding;
    return std::size_t(std::find(EncodingOrder.begin(), EncodingOrder.end(), item) -
                       EncodingOrder.begin());
}

} // namespace

void TForm1::showEncoding(TextFormat format) {
    state.Format = format;
    QAction* const items[] = {DOS1, WIN1, KOI8R1, UTF81, UTF161};
    for (std::size_t i = 0; i < std::size(items); ++i)
        items[i]->setChecked(i == orderOf(format.encoding));
    memo1->setInputEncoding(format.encoding);
    const bool withoutCr = format.encoding == TextEncoding::Win1251 &&
                           state.EncodingKind == EncodingKinds::WinWithoutCr;
    StatusBar1->setPanelText(1, withoutCr ? QStringLiteral("WIN_CR") : statusName(format.encoding));
}

void TForm1::chooseEncoding(TextEncoding encoding) {
    // The file's byte-order mark stays with the encoding it marks: UTF-16
    // is big-endian when the mark says so, and another choice writes none.
    const std::optional<TextEncoding> marked = m_fileMark;
    if (encoding == TextEncoding::Utf16LE && marked == TextEncoding::Utf16BE)
        encoding = TextEncoding::Utf16BE;
    const TextFormat format{encoding, marked == encoding};
    if (format == state.Format) {
        RedrawMemo();
        return;
    }
    const TextFormat shown = state.Format;
    showEncoding(format);
    // The same text read anew is no other text: Find Next goes on below its
    // last hit, as it would have before the switch.
    const qint32 lastColumn = state.LastSearchPos;
    const qint32 lastLine = state.LastSearchLine;
    const auto keepFindMemory = qScopeGuard([&] {
        state.LastSearchPos = lastColumn;
        state.LastSearchLine = lastLine;
    });
    try {
        if (state.BookMode && !isUntitled(state.FileName)) {
            // The same page in the new encoding, the caret and the scroll kept.
            const qsizetype caret = memo1->selStart();
            const int top = memo1->verticalScrollBar()->value();
            Readpage();
            memo1->setSelStart(caret);
            memo1->verticalScrollBar()->setValue(top);
        } else if (!memo1->isModified() && !m_source.path.isEmpty()) {
            // An unchanged text is its file's bytes shown anew; a changed one
            // stays as it is and is saved in the encoding chosen.
            const qsizetype mark = format.byteOrderMark ? byteOrderMark(encoding).size() : 0;
            QString text = decodeText(
                QByteArrayView(m_source.bytes).sliced(std::min(mark, m_source.bytes.size())),
                encoding);
            const qsizetype nul = text.indexOf(QChar(u'\0'));
            if (nul >= 0) text.truncate(nul);
            // A UTF-8 or UTF-16 text read a byte a character can be longer
            // than the notepad holds.
            if (text.size() > memo1->maxLength()) {
                showEncoding(shown);
                StatusBar1->setPanelText(2, tooLongInEncodingNotice(encoding, memo1->maxLength()));
                return;
            }
            const qsizetype caret = memo1->selStart();
            memo1->setText(text);
            m_source.cutAt = nul;
            memo1->setSelStart(caret);
        }
    } catch (...) {
        // A page that cannot be read again leaves the text shown as it was,
        // in the encoding it is shown in.
        showEncoding(shown);
        throw;
    }
    RedrawMemo();
    if (!isUntitled(state.FileName) && !state.FileName.isEmpty()) {
        TRegistry reg(storePath());
        if (!storeEncodingChoice(reg, storedDocumentPath(state.FileName, currentFolder()),
                                 encoding))
            StatusBar1->setPanelText(2, EncodingChoiceNotStored);
    }
}

void TForm1::takeDetectedEncoding(const QString& path) {
    const DetectedEncoding detected = DetectEncoding(path);
    state.EncodingKind = detected.kind;
    m_fileMark =
        detected.format.byteOrderMark ? std::optional(detected.format.encoding) : std::nullopt;
    TextFormat format = detected.format;
    m_asciiDetected = detected.ascii;
    // The user's own choice for this file wins over detection. It is a
    // convenience: a store that cannot be read leaves the file to detection
    // rather than keep it from opening.
    try {
        TRegistry reg(storePath());
        if (const auto chosen =
                storedEncodingChoice(reg, storedDocumentPath(path, currentFolder()))) {
            format = {*chosen, m_fileMark == chosen};
            m_asciiDetected = false;
        }
    } catch (const RegistryError&) {
    }
    showEncoding(format);
}

void TForm1::showNewTextEncoding() {
    m_fileMark.reset();
    showEncoding({TextEncoding::Win1251, false});
}

void TForm1::DOS1Click(QObject*) {
    chooseEncoding(TextEncoding::Dos866);
}

void TForm1::WIN1Click(QObject*) {
    chooseEncoding(TextEncoding::Win1251);
}

void TForm1::KOI8R1Click(QObject*) {
    chooseEncoding(TextEncoding::Koi8R);
}

void TForm1::UTF81Click(QObject*) {
    chooseEncoding(TextEncoding::Utf8);
}

void TForm1::UTF161Click(QObject*) {
    chooseEncoding(TextEncoding::Utf16LE);
}

void TForm1::NextEncoding1Click(QObject*) {
    chooseEncoding(EncodingOrder[(orderOf(state.Format.encoding) + 1) % EncodingOrder.size()]);
}

void TForm1::RedrawMemo() {
    state.ScrollPixel = 0;
    memo1->repaintAligned();
}
