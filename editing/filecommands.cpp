#include "app/folxmain.h"

#include "editing/documentfile.h"
#include "platform/fileio.h"
#include "platform/nativepath.h"
#include "settings/readingplaces.h"
#include "widgets/memoview.h"
#include "widgets/statuspanels.h"

#include <QAction>
#include <QScopeGuard>

#include <algorithm>
#include <array>

namespace {

// The encodings Save As offers, in the order of its list.
constexpr const auto& SaveEncodings = AllEncodings;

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
    // The usual failure, a file that cannot be opened, comes before
    // anything is read: detection would take it for an empty text.
    if (!splitMemberPath(path)) ReadOnlyFile{path};
    Readfile(requestFor(path, asBook));
}

void TForm1::NewClick(QObject*) {
    if (!AskSaveFile()) return;
    const bool placeKept = keepPlace();
    // The settings' report (below) gives way to the one that matters more.
    const auto notKept = qScopeGuard([&] {
        if (!placeKept) StatusBar1->setPanelText(2, m_placeNotKept);
    });
    memo1->setText(QString());
    // Stored settings that cannot be read still leave the empty notepad
    // text, not an empty book of a file named "безымянный.txt".
    document.becomeUntitled();
    setWindowTitle(document.path());
    ReadOptions();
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
    if (document.isUntitled()) return saveUnderChosenName();
    if (!confirmWriteOver(document.path())) return false;
    return writeText(document.path(), document.format().written());
}

bool TForm1::saveUnderChosenName() {
    SaveTXTdialog.fileName = document.path();
    SaveTXTdialog.encodings.clear();
    for (TextEncoding encoding : SaveEncodings)
        SaveTXTdialog.encodings << statusName(encoding);
    SaveTXTdialog.encoding =
        int(std::find(SaveEncodings.begin(), SaveEncodings.end(), document.format().encoding) -
            SaveEncodings.begin());
    if (!dialogs().execute(SaveTXTdialog)) return false;
    const QString chosen = SaveTXTdialog.fileName;
    const TextEncoding encoding =
        SaveEncodings[std::clamp<qsizetype>(SaveTXTdialog.encoding, 0, SaveEncodings.size() - 1)];
    if (!confirmWriteOver(chosen)) return false;
    if (!writeText(chosen, formatForSaving(encoding, document.format().written()))) return false;
    setWindowTitle(displayPath(document.path()));
    return true;
}

bool TForm1::confirmWriteOver(const QString& target) {
    const TextSource& loaded = document.loaded();
    if (loaded.path.isEmpty()) return true;
    // A file that is not there any more loses nothing when it is written anew.
    const std::optional<FileStamp> now = fileStamp(target);
    if (!now) return true;
    if (target != loaded.path && !sameFile(target, loaded.path)) return true;
    const std::optional<FileStamp>& stamp = document.stamp();
    if (stamp && *now != *stamp && !dialogs().askYesNo(ChangedOnDiskQuestion())) return false;
    return loaded.cutAt < 0 || dialogs().askYesNo(CutTextQuestion());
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
    const QString notice = loadNotice();
    document.save(path, format, std::move(encoded.bytes));
    // The file now holds the whole text, as it stands after this write: a
    // notice that the text was cut no longer holds.
    if (!notice.isEmpty() && StatusBar1->panelText(2) == notice)
        StatusBar1->setPanelText(2, QString());
    memo1->setModified(false);
    return true;
}

QString TForm1::loadNotice() const {
    // An FB2 book says what it is, or where reading it stopped.
    if (const Fb2Index* book = document.fb2())
        return book->fault.isEmpty() ? book->titleInfo.caption() : book->fault;
    const qint64 cutAt = document.loaded().cutAt;
    return cutAt < 0 ? QString() : cutAtNulNotice(cutAt);
}

bool TForm1::AskSaveFile() {
    if (document.isBook()) return true;
    if (!memo1->isModified()) return true;
    // No drops the text; Yes goes on only once it is saved.
    if (!dialogs().askYesNo(SaveQuestion())) return true;
    return saveDocument();
}

void TForm1::Print1Click(QObject*) {
    // Nothing is printed: the dialog's answer goes unused.
    dialogs().execute(PrintDialog1);
}
