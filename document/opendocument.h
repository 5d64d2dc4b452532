#pragma once

#include "archive/memberbytes.h"
#include "document/encoding.h"
#include "document/paging.h"
#include "editing/documentfile.h"
#include "fb2/fb2page.h"
#include "platform/fileio.h"
#include "platform/textcodec.h"

#include <QObject>
#include <QString>

#include <memory>
#include <optional>

// The document the reader has open: where it comes from, how its bytes read,
// the mode it is shown in and the page shown. The window shows it and
// follows changed(); the commands change it only through its operations,
// each of which either succeeds whole or raises and leaves it as it was.

enum class DocumentMode { Notepad, Book };

// How a document's bytes read as text, and how a save writes them back.
struct DocumentFormat {
    TextEncoding encoding = TextEncoding::Win1251;
    // The encoding the file's own byte-order mark names; none for a file
    // without one. The mark is skipped only while the text is read in that
    // encoding: read in another, its bytes are characters of the text.
    std::optional<TextEncoding> fileMark;
    // A text whose start holds no CR byte: its book pages show each bare LF
    // as CR LF, as Windows readers showed such texts. The notepad keeps every
    // line break as it came.
    bool crLfPages = false;

    // How the file's bytes are decoded: from after the mark when it is this
    // encoding's.
    TextFormat read() const { return {encoding, fileMark == encoding}; }
    // How a save writes the text: with the file's mark where it stays in
    // its encoding, and UTF-16 always with one, since no reader tells its
    // byte order without it.
    TextFormat written() const { return {encoding, fileMark == encoding || isUtf16(encoding)}; }

    // The format after the user chose `chosen` from the encoding items: a
    // file marked as big-endian UTF-16 stays so when UTF-16 is chosen.
    DocumentFormat choosing(TextEncoding chosen) const;
    // The format of the text once it is written as `saved`: its mark, or
    // none, becomes the file's.
    DocumentFormat writtenAs(TextFormat saved) const;

    bool operator==(const DocumentFormat&) const = default;
};

// The format detection found for a file, the user's own choice of encoding
// for it (`chosen`) winning over the detected one.
DocumentFormat detectedFormat(const DetectedEncoding& detected,
                              std::optional<TextEncoding> chosen = std::nullopt);

// What status panel 1 shows for a document: the encoding's name, or
// "WIN_CR" for a Windows book whose pages gain CR bytes.
QString encodingPanelText(const DocumentFormat& format, DocumentMode mode);
// The same for a document, "FB2" for an FB2 book whatever its encoding.
struct Document;
QString encodingPanelText(const Document& document);

// The value bookmarks keep as "CHRS": 1 DOS text, 2 Windows text, 3 a book
// whose pages gain CR bytes. A notepad text keeps its breaks: 2.
qint32 storedCharsetKind(const DocumentFormat& format, DocumentMode mode);

// What an open of a file asks for.
struct OpenRequest {
    QString path;
    DocumentFormat format;
    // Book mode whatever the size; otherwise the notepad when the text fits.
    bool asBook = false;
    // Detection found plain ASCII and the user chose no encoding: in the
    // notepad such a DOS text becomes Windows text, as a new text is.
    bool ascii = false;
    qsizetype notepadCharacters = 65535;
    // A book inside an archive, its bytes opened: then `path` is its member
    // path ("a.zip » name") and it opens as a book.
    std::shared_ptr<MemberBytes> member;
    // An FictionBook book: read through its index, in book mode, whatever
    // its size; `chosen` is the user's encoding for it, winning over its
    // declaration.
    bool fb2 = false;
    std::optional<TextEncoding> chosen;
    // Not 0: the book's first pages alone are indexed, as many as this.
    qint32 fb2FirstPages = 0;
};

// The document as one value: replaced whole by an open, so that a failed
// open leaves nothing half-changed.
struct Document {
    // The file; UntitledName for an untitled text, empty before the first
    // document of a run.
    QString path;
    DocumentFormat format;
    DocumentMode mode = DocumentMode::Notepad;
    qint32 page = 1;
    qint32 pageCount = 1;
    // The file's size and change time as it was opened or last saved; none
    // when they could not be taken.
    std::optional<FileStamp> stamp;
    // A notepad text's file as it was loaded or last saved.
    TextSource loaded;
    // Where a book inside an archive comes from (the archive's path and the
    // member's name) and its bytes; none for a file of its own. Its `path`
    // is then memberPath(), its stamp the archive's.
    std::shared_ptr<MemberBytes> member;
    // An FB2 book's index; none for a text.
    std::shared_ptr<const Fb2Index> fb2;
};

// A document read from its file, and the text to show: the notepad's whole
// text or the book's first page.
struct OpenedDocument {
    Document document;
    QString text;
    // An FB2 book's first page, of which `text` is the plain text.
    std::optional<Fb2Page> fb2Page;
};

// Reads the file `request` names. Raises the file's error (InOutError,
// FileOpenError, MemoCapacityError) when it cannot be read.
OpenedDocument readDocument(const OpenRequest& request);

// Where a notepad text that was cut at a NUL byte was cut, in bytes of its
// file: the notice names the byte, not the character.
qint64 nulByteOffset(QStringView textBeforeNul, TextFormat format);

// An FB2 book's bytes: its file, or the archive member it is (waiting for
// an inflating member's to be in).
std::unique_ptr<Fb2Bytes> fb2BytesOf(const QString& path,
                                     const std::shared_ptr<MemberBytes>& member);

class OpenDocument : public QObject {
    Q_OBJECT
public:
    explicit OpenDocument(QObject* parent = nullptr);
    ~OpenDocument() override;

    const Document& current() const { return m_document; }
    const QString& path() const { return m_document.path; }
    bool isUntitled() const { return ::isUntitled(m_document.path); }
    bool isBook() const { return m_document.mode == DocumentMode::Book; }
    DocumentMode mode() const { return m_document.mode; }
    qint32 page() const { return m_document.page; }
    qint32 pageCount() const { return m_document.pageCount; }
    const DocumentFormat& format() const { return m_document.format; }
    const TextSource& loaded() const { return m_document.loaded; }
    const std::optional<FileStamp>& stamp() const { return m_document.stamp; }
    // The book inside an archive that the document is; null for a file.
    const std::shared_ptr<MemberBytes>& member() const { return m_document.member; }
    // The document's bytes, read as a file: the file itself, or the archive
    // member's text (waiting for an inflating member's to be in).
    ReadOnlyFile bytes() const;
    // Once an archive member's inflating has ended, its pages are those of
    // the bytes inflated; the page shown stays when the book still has it.
    void inflatingEnded();
    bool isFb2() const { return bool(m_document.fb2); }
    // The FB2 book's index; null for a text.
    const Fb2Index* fb2() const { return m_document.fb2.get(); }
    // Page `page` of the FB2 book as the view lays it out. Raises the
    // file's error, and "Range check error" for a page the book lacks.
    // A page kept or prepared by prepareFb2Neighbours() is taken as it is.
    Fb2Page readFb2Page(qint32 page) const;
    // Keeps `shown`, page `page` of an FB2 book file, and builds the pages
    // before and after it on threads while it is read: the next turn either
    // way takes its page ready-made. Pages further away are dropped.
    void prepareFb2Neighbours(qint32 page, const Fb2Page& shown);
    std::unique_ptr<Fb2Bytes> fb2Bytes() const { return fb2BytesOf(path(), member()); }
    // Changes with every other document or format, not with a page turned:
    // what a search through the book started on stays what it reads while
    // this stays the same.
    quint64 generation() const { return m_generation; }

    // Takes a document read by readDocument(), or made anew.
    void take(Document document);
    // An empty untitled text in the notepad, Windows text.
    void becomeUntitled();
    // The FB2 book shown is indexed whole now: `whole` takes the place of
    // the index of its first pages, the page shown staying.
    void completeFb2(std::shared_ptr<const Fb2Index> whole);

    // The text of page `page` of the book, read from its file in the
    // document's format. Raises the file's error, and "Range check error"
    // naming the file and the book's length for a page it does not have.
    QString readPage(qint32 page) const { return readPage(page, m_document.format); }
    // The same in another format, for a switch of encoding.
    QString readPage(qint32 page, const DocumentFormat& format) const;
    // The page shown, once its text is in the view.
    void setPage(qint32 page);

    // The text of a notepad document read anew from its file's bytes in
    // `format`, up to its first NUL, and where it was cut; for an encoding
    // switch of an unchanged text.
    struct Reread {
        QString text;
        qint64 cutAt = -1;
    };
    Reread rereadLoaded(const DocumentFormat& format) const;
    // Shows the same bytes in another format; for a notepad text read anew,
    // `cutAt` is where that text ends.
    void setFormat(const DocumentFormat& format, std::optional<qint64> cutAt = std::nullopt);

    // Writes the notepad's text, `encoded` in `format` without its mark, to
    // `path` whole or not at all (platform/savefile.h), and becomes that
    // file's text. Raises the save's error and changes nothing when it fails.
    void save(const QString& path, TextFormat format, QByteArray encoded);

signals:
    // Anything of the document changed: its file, format, mode or page.
    void changed();

private:
    Document m_document;
    quint64 m_generation = 0;
    struct PreparedPages;
    class PageWorker;
    std::unique_ptr<PreparedPages> m_prepared;
    // Last: it ends before what its builds might still touch.
    std::unique_ptr<PageWorker> m_worker;
};
