#include "app/folxmain.h"

#include "editing/documentfile.h"
#include "platform/fileio.h"
#include "platform/nativepath.h"
#include "platform/savefile.h"
#include "settings/readingplaces.h"
#include "widgets/memoview.h"
#include "widgets/statuspanels.h"

#include <QAction>
#include <QScopeGuard>

#include <algorithm>
#include <array>

namespace {

// What the Open command changes before the file is read, and Readfile as it
// goes: kept so that a file that cannot be read leaves the document shown as
// it was. Otherwise the view would keep the old text under the new file's
// name, in the character set detected for a file never read, and the next
// Save would write the old text over that file.
struct ShownDocument {
    QString fileName;
    qint32 currentPage;
    qint32 pageCount;
    qint32 encodingKind;
    TextFormat format;
    std::optional<TextEncoding> fileMark;
    bool bookMode;
    QString modePanel;
    QString charsetPanel;
};

// The encodings Save As offers, in the order of its list.
constexpr std::array SaveEncodings{TextEncoding::Dos866,  TextEncoding::Win1251,
                                   TextEncoding::Koi8R,   TextEncoding::Utf8,
                                   TextEncoding::Utf16LE, TextEncoding::Utf16BE};

// The format a text saved in `encoding` takes: its own where the encoding
// stays, else the encoding with a byte-order mark for UTF-16 only, which
// no reader tells apart without one.
TextFormat formatForSaving(TextEncoding encoding, TextFormat current) {
    return encoding == current.encoding ? current : TextFormat{encoding, isUtf16(encoding)};
}

} // namespace

void TForm1::Load1Click(QObject*) {
    if (!AskSaveFile()) return;
    bool placeKept = true;
    bool continued = false;
    if (dialogs().execute(OpenTXTDialog)) {
        placeKept = keepPlace();
        // The ticked "open read-only" box asks for book mode.
        openDocument(OpenTXTDialog.fileName, OpenTXTDialog.readOnlyChecked);
        continued = continueAtStoredPlace();
    }
    RedrawMemo();
    StatusBar1->setPanelText(2, openedMessage(continued, placeKept));
}

void TForm1::openDocument(const QString& path, bool asBook) {
    const ShownDocument shown{state.FileName,
                              state.CurrentPage,
                              state.PageCount,
                              state.EncodingKind,
                              state.Format,
                              m_fileMark,
                              state.BookMode,
                              StatusBar1->panelText(0),
                              StatusBar1->panelText(1)};
    try {
        // The usual failure, a file that cannot be opened, comes before
        // anything changes, so the view keeps its change to undo.
        ReadOnlyFile{path};
        state.FileName = path;
        state.CurrentPage = 1;
        state.PageCount = 1;
        takeDetectedEncoding(state.FileName);
        state.BookMode = asBook;
        Readfile();
    } catch (...) {
        state.FileName = shown.fileName;
        state.CurrentPage = shown.currentPage;
        state.PageCount = shown.pageCount;
        state.EncodingKind = shown.encodingKind;
        state.BookMode = shown.bookMode;
        m_fileMark = shown.fileMark;
        showEncoding(shown.format);
        StatusBar1->setPanelText(0, shown.modePanel);
        StatusBar1->setPanelText(1, shown.charsetPanel);
        throw;
    }
}

void TForm1::NewClick(QObject*) {
    if (!AskSaveFile()) return;
    const bool placeKept = keepPlace();
    // The settings' report (below) gives way to the one that matters more.
    const auto notKept = qScopeGuard([&] {
        if (!placeKept) StatusBar1->setPanelText(2, m_placeNotKept);
    });
    memo1->setText(QString());
    m_source = {};
    state.FileName = UntitledName;
    setWindowTitle(state.FileName);
    try {
        ReadOptions();
    } catch (...) {
        // Stored settings that cannot be read still leave the empty notepad
        // text, not an empty book of a file named "безымянный.txt".
        notepadmode();
        showNewTextEncoding();
        throw;
    }
    notepadmode();
    showNewTextEncoding();
}

void TForm1::saveClick(QObject*) {
    saveDocument();
}

void TForm1::Save1Click(QObject*) {
    saveUnderChosenName();
    RedrawMemo();
}

// A save the user stops (Cancel in the dialog, No to writing over the file)
// writes nothing and leaves the text modified, so it is offered again
// before it is dropped.
bool TForm1::saveDocument() {
    if (isUntitled(state.FileName)) return saveUnderChosenName();
    if (!confirmWriteOver(state.FileName)) return false;
    return writeText(state.FileName, state.Format);
}

bool TForm1::saveUnderChosenName() {
    SaveTXTdialog.fileName = state.FileName;
    SaveTXTdialog.encodings.clear();
    for (TextEncoding encoding : SaveEncodings)
        SaveTXTdialog.encodings << statusName(encoding);
    SaveTXTdialog.encoding =
        int(std::find(SaveEncodings.begin(), SaveEncodings.end(), state.Format.encoding) -
            SaveEncodings.begin());
    if (!dialogs().execute(SaveTXTdialog)) return false;
    const QString chosen = SaveTXTdialog.fileName;
    const TextEncoding encoding =
        SaveEncodings[std::clamp<qsizetype>(SaveTXTdialog.encoding, 0, SaveEncodings.size() - 1)];
    if (!confirmWriteOver(chosen)) return false;
    if (!writeText(chosen, formatForSaving(encoding, state.Format))) return false;
    state.FileName = chosen;
    setWindowTitle(displayPath(state.FileName));
    return true;
}

bool TForm1::confirmWriteOver(const QString& target) {
    if (m_source.path.isEmpty()) return true;
    // A file that is not there any more loses nothing when it is written anew.
    const std::optional<FileStamp> now = fileStamp(target);
    if (!now) return true;
    if (target != m_source.path && !sameFile(target, m_source.path)) return true;
    if (m_source.stamp && *now != *m_source.stamp && !dialogs().askYesNo(ChangedOnDiskQuestion))
        return false;
    return m_source.cutAt < 0 || dialogs().askYesNo(CutTextQuestion);
}

bool TForm1::writeText(const QString& path, TextFormat format) {
    // The text goes back in its file's encoding, byte-order mark and line
    // breaks (the view keeps those as they came). A character the encoding
    // cannot hold is never written as '?' unasked.
    const QString text = memo1->text();
    EncodedText encoded = encodeChecked(text, format.encoding);
    if (const qsizetype at = encoded.firstUnencodable; at >= 0) {
        if (!dialogs().askYesNo(unencodableQuestion(text, at, format.encoding))) return false;
        format = {TextEncoding::Utf8, false};
        encoded = encodeChecked(text, format.encoding);
    }
    const QByteArray bytes = fileBytesOf(std::move(encoded.bytes), format);
    saveFileAtomically(path, bytes);
    if (format != state.Format) {
        m_fileMark = format.byteOrderMark ? std::optional(format.encoding) : std::nullopt;
        showEncoding(format);
    }
    // The file now holds the whole text, as it stands after this write: a
    // notice that the text was cut no longer holds.
    if (!loadNotice().isEmpty() && StatusBar1->panelText(2) == loadNotice())
        StatusBar1->setPanelText(2, QString());
    m_source = {path, fileStamp(path), -1, bytes};
    memo1->setModified(false);
    return true;
}

QString TForm1::loadNotice() const {
    return m_source.cutAt < 0 ? QString() : cutAtNulNotice(m_source.cutAt);
}

bool TForm1::AskSaveFile() {
    if (state.BookMode) return true;
    if (!memo1->isModified()) return true;
    // No drops the text; Yes goes on only once it is saved.
    if (!dialogs().askYesNo(SaveQuestion)) return true;
    return saveDocument();
}

void TForm1::Print1Click(QObject*) {
    // Nothing is printed: the dialog's answer goes unused.
    dialogs().execute(PrintDialog1);
}
