// The contents of an FB2 book and its plain-text export, on the window's
// side.
#include "app/folxmain.h"

#include "document/chapters.h"
#include "editing/documentfile.h"
#include "fb2/fb2page.h"
#include "platform/nativepath.h"
#include "platform/savefile.h"
#include "widgets/contentsdialog.h"
#include "widgets/memoview.h"
#include "widgets/statuspanels.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTimer>

#include <array>
#include <QCoreApplication>

// Opens the contents of an FB2 book or a text book. The dialog is made and connected once, then
// filled again on later calls; its rows are indexes into m_contents, so the two must keep the same
// order.
void TForm1::Contents1Click(QObject*) {
    if (!document.isBook()) return;
    ensureFb2Index();
    if (!ContentsDialog1) {
        ContentsDialog1 = new ContentsDialog(this);
        connect(ContentsDialog1, &ContentsDialog::chosen, this, [this](qsizetype entry) {
            runCommand([this, entry] {
                if (entry < 0 || entry >= m_contents.size()) return;
                // A copy, not a reference: m_contents is cleared and appended to elsewhere.
                const ContentsTarget target = m_contents[entry];
                // The page has to be turned first: the offset counts within the page's text, and
                // the title is looked for in the text memo1 shows.
                if (target.page != document.page()) turnToPage(target.page, ShownFrom::Top);
                const qsizetype at =
                    target.offset >= 0
                        ? target.offset
                        : fb2TitleOffset({target.title, 1, target.page}, memo1->text());
                memo1->setSelStart(at);
                memo1->scrollToOffset(at);
                memo1->setFocus();
            });
        });
    }
    // An FB2 book's sections are all known from its index, so the list is made anew each time.
    // Their offset of -1 means the title is searched for when the entry is chosen.
    if (const Fb2Index* book = document.fb2()) {
        m_contents.clear();
        for (const Fb2Section& section : book->sections)
            m_contents.append({section.title, section.page, -1});
    } else if (m_headingScan.generation != document.generation()) {
        // A text book's headings are looked for from its first page.
        m_contents.clear();
        // Starts at page 1 as if an empty line came before it, so that a heading on the very first
        // line counts. While the generation stays the same this is skipped, and a scan cut short
        // goes on from its next page.
        m_headingScan = {document.generation(), 1, true, false};
    }
    showContents();
    ContentsDialog1->show();
    ContentsDialog1->raise();
    ContentsDialog1->activateWindow();
    // Comes after show(), since scanForHeadings() does nothing while the dialog is hidden.
    if (!document.isFb2() && !m_headingScan.done) scanForHeadings();
}

void TForm1::showContents() {
    QList<ContentsDialog::Entry> entries;
    entries.reserve(m_contents.size());
    qsizetype current = -1;
    const Fb2Index* book = document.fb2();
    for (qsizetype i = 0; i < m_contents.size(); ++i) {
        const ContentsTarget& target = m_contents[i];
        // Contents1Click() adds one entry for each section, in order, so `i` fits both lists. Text
        // headings have no levels and all get depth 1.
        entries.append({target.title, book ? book->sections[i].depth : 1, target.page});
        // The last entry that starts on or before the shown page wins: with entries on pages 1, 4
        // and 9, page 5 marks the second. It stays -1 when all of them start later.
        if (target.page <= document.page()) current = i;
    }
    ContentsDialog1->setEntries(entries, current);
}

void TForm1::scanForHeadings() {
    // A slice of pages between events, as a search through the book goes;
    // another document, or the dialog closed, ends it.
    if (m_headingScan.done || m_headingScan.generation != document.generation() ||
        !ContentsDialog1 || !ContentsDialog1->isVisible())
        return;
    QElapsedTimer slice;
    slice.start();
    const qsizetype before = m_contents.size();
    // The time is tested between pages, so a slice can run past 20 ms by the page it is reading.
    while (m_headingScan.nextPage <= document.pageCount() && slice.elapsed() < 20) {
        // Moved on before reading, so that a page whose reading throws is not tried again.
        const qint32 page = m_headingScan.nextPage++;
        const QString text = document.readPage(page);
        for (const TextHeading& heading : headingsOnPage(text, page, m_headingScan.emptyBefore))
            m_contents.append({heading.title, heading.page, heading.offset});
        // Set only after the page's headings are taken, which need the value of the page before.
        m_headingScan.emptyBefore = endsWithEmptyLine(text);
    }
    m_headingScan.done = m_headingScan.nextPage > document.pageCount();
    if (m_contents.size() != before) showContents();
    // The next slice runs through the event loop and repeats the tests at the top. With `this` as
    // context, the timer is dropped if the window is destroyed.
    if (!m_headingScan.done)
        QTimer::singleShot(0, this, [this] { runCommand([this] { scanForHeadings(); }); });
}

namespace {

// The dialog returns an index into this list, and the default of 3 in SaveAsText1Click() counts on
// UTF-8 being fourth.
constexpr std::array TextEncodings{TextEncoding::Dos866,  TextEncoding::Win1251,
                                   TextEncoding::Koi8R,   TextEncoding::Utf8,
                                   TextEncoding::Utf16LE, TextEncoding::Utf16BE};

} // namespace

void TForm1::SaveAsText1Click(QObject*) {
    ensureFb2Index();
    // Shared ownership keeps the index alive while the dialog is open. Without an index there is
    // nothing to export.
    const std::shared_ptr<const Fb2Index> book = document.current().fb2;
    if (!book) return;
    const QFileInfo source(document.path());
    SaveFileDialog dialog = SaveTXTdialog;
    // Only the last suffix is replaced: story.fb2 is offered as story.txt in the same folder.
    dialog.fileName = source.dir().filePath(source.completeBaseName() + QStringLiteral(".txt"));
    dialog.encodings.clear();
    for (TextEncoding encoding : TextEncodings)
        dialog.encodings << statusName(encoding);
    dialog.encoding = 3; // UTF-8 holds every character of a book
    dialog.askBeforeOverwrite = true;
    if (!dialogs().execute(dialog)) return;
    // The clamp keeps an index outside the list from reading past the array: -1 gives the first
    // encoding.
    const TextEncoding encoding =
        TextEncodings[std::clamp<qsizetype>(dialog.encoding, 0, TextEncodings.size() - 1)];
    QString text = fb2PlainText(*book, *document.fb2Bytes());
    // DOS and Windows texts end their lines with CR LF.
    if (encoding == TextEncoding::Dos866 || encoding == TextEncoding::Win1251)
        text.replace(u'\n', QStringLiteral("\r\n"));
    // Only the UTF-16 encodings get a byte-order mark; UTF-8 is written without one.
    const TextFormat format{encoding, isUtf16(encoding)};
    saveFileAtomically(dialog.fileName, fileBytesOf(encodeText(text, encoding), format));
    StatusBar1->setPanelText(2, QCoreApplication::translate("Document", "сохранено как текст: %1")
                                    .arg(displayPath(dialog.fileName)));
}
