#include "app/folxmain.h"

#include "bookmarks/bookmarktexts.h"
#include "fb2/fb2index.h"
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
#include <QCoreApplication>

void TForm1::bookmode() {
    Save1->setEnabled(false);
    save->setEnabled(false);
    SaveButton->setEnabled(false);
    AddBookmark1->setEnabled(true);
    wrBookmarkButton->setEnabled(true);
    bmSave->setEnabled(true);
    GoTo1->setEnabled(true);
    memo1->setReadOnly(true);
    m_modeShown = ShownMode::Book;
    StatusBar1->setPanelText(0, modeStatusText());
}

QString TForm1::modeStatusText() const {
    if (m_modeShown != ShownMode::Book) return NotepadStatusText();
    // An FB2 book's page count is told once the whole book is indexed.
    const Fb2Index* book = document.fb2();
    return book && !book->complete
               ? QCoreApplication::translate("State", "КНИГА стр[%1/?]").arg(document.page())
               : bookStatusText(document.page(), document.pageCount());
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
    m_modeShown = ShownMode::Notepad;
    StatusBar1->setPanelText(0, modeStatusText());
}

namespace {

// The encoding items of the View menu, in the order Ctrl+E goes through
// them: every encoding, "UTF-16" standing for both byte orders.
struct EncodingItem {
    TextEncoding encoding;
    QAction* TForm1::*item;
};
constexpr std::array<EncodingItem, AllEncodings.size() - 1> EncodingOrder{{
    {TextEncoding::Dos866, &TForm1::DOS1},
    {TextEncoding::Win1251, &TForm1::WIN1},
    {TextEncoding::Koi8R, &TForm1::KOI8R1},
    {TextEncoding::Koi8U, &TForm1::KOI8U1},
    {TextEncoding::Cp1125, &TForm1::CP11251},
    {TextEncoding::Iso88595, &TForm1::ISO885951},
    {TextEncoding::MacCyrillic, &TForm1::MAC1},
    {TextEncoding::Utf8, &TForm1::UTF81},
    {TextEncoding::Utf16LE, &TForm1::UTF161},
}};

constexpr bool inTheOrderOfAllEncodings() {
    for (std::size_t i = 0; i < EncodingOrder.size(); ++i)
        if (EncodingOrder[i].encoding != AllEncodings[i]) return false;
    return AllEncodings.back() == TextEncoding::Utf16BE;
}
static_assert(inTheOrderOfAllEncodings());

// Status panel 2 when a notepad text read in `encoding` would be longer than
// the notepad holds.
QString tooLongInEncodingNotice(TextEncoding encoding, int maxLength) {
    return QCoreApplication::translate(
               "State", "в кодировке %1 текст длиннее %2 символов: откройте его как книгу")
        .arg(statusName(encoding))
        .arg(maxLength);
}

std::size_t orderOf(TextEncoding encoding) {
    const TextEncoding item = encoding == TextEncoding::Utf16BE ? TextEncoding::Utf16LE : encoding;
    return std::size_t(std::find_if(EncodingOrder.begin(), EncodingOrder.end(),
                                    [item](const EncodingItem& e) { return e.encoding == item; }) -
                       EncodingOrder.begin());
}

} // namespace

void TForm1::showDocument() {
    if (document.isBook())
        bookmode();
    else
        notepadmode();
    const DocumentFormat& format = document.format();
    for (std::size_t i = 0; i < EncodingOrder.size(); ++i)
        (this->*EncodingOrder[i].item)->setChecked(i == orderOf(format.encoding));
    memo1->setInputEncoding(format.encoding);
    StatusBar1->setPanelText(1, encodingPanelText(document.current()));
    const Fb2Index* book = document.fb2();
    // A text book's headings are looked for when the contents are asked for.
    Contents1->setEnabled(book ? !book->sections.isEmpty() : document.isBook());
    SaveAsText1->setEnabled(book != nullptr);
}

void TForm1::chooseEncoding(TextEncoding encoding) {
    const DocumentFormat format = document.format().choosing(encoding);
    if (format == document.format()) {
        RedrawMemo();
        return;
    }
    // The same text read anew is no other text: Find Next goes on below its
    // last hit, as it would have before the switch.
    const qint32 lastColumn = state.LastSearchPos;
    const qint32 lastLine = state.LastSearchLine;
    const auto keepFindMemory = qScopeGuard([&] {
        state.LastSearchPos = lastColumn;
        state.LastSearchLine = lastLine;
    });
    if (document.isFb2()) {
        // An FB2 book is read anew in the encoding chosen over its own
        // declaration, and shows the same page again when it still has it.
        OpenRequest request;
        request.path = document.path();
        request.fb2 = true;
        request.chosen = format.encoding;
        const qint32 page = document.page();
        Readfile(request);
        if (page > 1 && page <= document.pageCount()) Readpage(page);
    } else if (document.isBook()) {
        // The same page in the new encoding, the caret and the scroll kept.
        // A page that cannot be read again leaves the text shown as it was,
        // in the encoding it is shown in.
        const QString text = document.readPage(document.page(), format);
        const qsizetype caret = memo1->selStart();
        const int top = memo1->verticalScrollBar()->value();
        memo1->setText(text);
        document.setFormat(format);
        memo1->setSelStart(caret);
        memo1->verticalScrollBar()->setValue(top);
    } else if (!memo1->isModified() && !document.loaded().path.isEmpty()) {
        // An unchanged text is its file's bytes shown anew; a changed one
        // stays as it is and is saved in the encoding chosen.
        const OpenDocument::Reread text = document.rereadLoaded(format);
        // A UTF-8 or UTF-16 text read a byte a character can be longer
        // than the notepad holds.
        if (text.text.size() > memo1->maxLength()) {
            StatusBar1->setPanelText(2, tooLongInEncodingNotice(encoding, memo1->maxLength()));
            return;
        }
        const qsizetype caret = memo1->selStart();
        memo1->setText(text.text);
        document.setFormat(format, text.cutAt);
        memo1->setSelStart(caret);
    } else {
        document.setFormat(format);
    }
    RedrawMemo();
    if (namesADocument(document.path())) {
        TRegistry reg(storePath());
        if (!storeEncodingChoice(reg, storedDocumentPath(document.path(), currentFolder()),
                                 format.encoding))
            StatusBar1->setPanelText(2, EncodingChoiceNotStored());
    }
}

OpenRequest TForm1::requestFor(const QString& path, bool asBook, TRegistry* store) {
    const DetectedEncoding detected = DetectEncoding(path);
    // The user's own choice for this file wins over detection. It is a
    // convenience: a store that cannot be read leaves the file to detection
    // rather than keep it from opening.
    std::optional<TextEncoding> chosen;
    try {
        std::optional<TRegistry> own;
        TRegistry& reg = store ? *store : own.emplace(storePath());
        chosen = storedEncodingChoice(reg, storedDocumentPath(path, currentFolder()));
    } catch (const RegistryError&) {
    }
    OpenRequest request;
    request.path = path;
    request.format = detectedFormat(detected, chosen);
    request.asBook = asBook;
    request.ascii = detected.ascii && !chosen;
    request.notepadCharacters = memo1->maxLength();
    request.fb2 = fileOpensAsFb2(path);
    request.chosen = chosen;
    return request;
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

void TForm1::KOI8U1Click(QObject*) {
    chooseEncoding(TextEncoding::Koi8U);
}

void TForm1::CP11251Click(QObject*) {
    chooseEncoding(TextEncoding::Cp1125);
}

void TForm1::ISO885951Click(QObject*) {
    chooseEncoding(TextEncoding::Iso88595);
}

void TForm1::MAC1Click(QObject*) {
    chooseEncoding(TextEncoding::MacCyrillic);
}

void TForm1::UTF81Click(QObject*) {
    chooseEncoding(TextEncoding::Utf8);
}

void TForm1::UTF161Click(QObject*) {
    chooseEncoding(TextEncoding::Utf16LE);
}

void TForm1::NextEncoding1Click(QObject*) {
    chooseEncoding(
        EncodingOrder[(orderOf(document.format().encoding) + 1) % EncodingOrder.size()].encoding);
}

void TForm1::RedrawMemo() {
    state.ScrollPixel = 0;
    memo1->repaintAligned();
}
