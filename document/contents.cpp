// The contents of an FB2 book and its plain-text export, on the window's
// side.
#include "app/folxmain.h"

#include "editing/documentfile.h"
#include "fb2/fb2page.h"
#include "platform/nativepath.h"
#include "platform/savefile.h"
#include "widgets/contentsdialog.h"
#include "widgets/memoview.h"
#include "widgets/statuspanels.h"

#include <QDir>
#include <QFileInfo>

#include <array>

void TForm1::Contents1Click(QObject*) {
    ensureFb2Index();
    const Fb2Index* book = document.fb2();
    if (!book || book->sections.isEmpty()) return;
    if (!ContentsDialog1) {
        ContentsDialog1 = new ContentsDialog(this);
        connect(ContentsDialog1, &ContentsDialog::chosen, this, [this](qsizetype entry) {
            runCommand([this, entry] {
                const Fb2Index* shown = document.fb2();
                if (!shown || entry < 0 || entry >= shown->sections.size()) return;
                const Fb2Section& section = shown->sections[entry];
                if (section.page != document.page()) turnToPage(section.page, ShownFrom::Top);
                const qsizetype at = fb2TitleOffset(section, memo1->text());
                memo1->setSelStart(at);
                memo1->scrollToOffset(at);
                memo1->setFocus();
            });
        });
    }
    QList<ContentsDialog::Entry> entries;
    entries.reserve(book->sections.size());
    for (const Fb2Section& section : book->sections)
        entries.append({section.title, section.depth, section.page});
    ContentsDialog1->setEntries(entries, fb2SectionAt(*book, document.page()));
    ContentsDialog1->show();
    ContentsDialog1->raise();
    ContentsDialog1->activateWindow();
}

namespace {

constexpr std::array TextEncodings{TextEncoding::Dos866,  TextEncoding::Win1251,
                                   TextEncoding::Koi8R,   TextEncoding::Utf8,
                                   TextEncoding::Utf16LE, TextEncoding::Utf16BE};

} // namespace

void TForm1::SaveAsText1Click(QObject*) {
    ensureFb2Index();
    const std::shared_ptr<const Fb2Index> book = document.current().fb2;
    if (!book) return;
    const QFileInfo source(document.path());
    SaveFileDialog dialog = SaveTXTdialog;
    dialog.fileName = source.dir().filePath(source.completeBaseName() + QStringLiteral(".txt"));
    dialog.encodings.clear();
    for (TextEncoding encoding : TextEncodings)
        dialog.encodings << statusName(encoding);
    dialog.encoding = 3; // UTF-8 holds every character of a book
    dialog.askBeforeOverwrite = true;
    if (!dialogs().execute(dialog)) return;
    const TextEncoding encoding =
        TextEncodings[std::clamp<qsizetype>(dialog.encoding, 0, TextEncodings.size() - 1)];
    QString text = fb2PlainText(*book, Fb2FileBytes(document.path()));
    // DOS and Windows texts end their lines with CR LF.
    if (encoding == TextEncoding::Dos866 || encoding == TextEncoding::Win1251)
        text.replace(u'\n', QStringLiteral("\r\n"));
    const TextFormat format{encoding, isUtf16(encoding)};
    saveFileAtomically(dialog.fileName, fileBytesOf(encodeText(text, encoding), format));
    StatusBar1->setPanelText(
        2, QStringLiteral("сохранено как текст: %1").arg(displayPath(dialog.fileName)));
}
