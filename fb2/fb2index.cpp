/*
 * Reads an FB2 book once from start to end and builds an index of it: where its pages start and
 * which tags are open there, its sections, notes, title information and the places of its embedded
 * binaries. Indexer::run() pulls tokens from a QXmlStreamReader, which feed() supplies with chunks
 * made UTF-8, and passes them to startElement(), text() and endElement(). These share a stack of
 * open elements and one buffer for gathered text. Page places are counted in the parser's
 * characters, binaries in bytes of the file; the index's offset map leads from the first to the
 * second. At the first binary the parser is left, and scanBinaries() searches the rest of the file
 * by itself.
 */
#include "fb2/fb2index.h"

#include "fb2/fb2xml.h"
#include "platform/errors.h"
#include "platform/fileio.h"

#include <QRegularExpression>

#include <algorithm>
#include <array>
#include <future>
#include <memory>
#include <QCoreApplication>

namespace {

constexpr qint64 ChunkBytes = 64 * 1024;
// The chunks read ahead on a thread while the whole book is indexed: large
// enough that starting the thread costs nothing beside reading them.
constexpr qint64 PrefetchedChunkBytes = 1024 * 1024;
// A note longer than this is cut: a pop-up shows no more anyway.
constexpr qsizetype LongestNote = 64 * 1024;
// Also the limit for the single parts of an author's name.
constexpr qsizetype LongestTitle = 1024;

// The Latin-1 entities, U+00A0 to U+00FF in order.
constexpr std::array<const char16_t*, 96> Latin1Entities = {
    u"nbsp",   u"iexcl",  u"cent",   u"pound",  u"curren", u"yen",    u"brvbar", u"sect",
    u"uml",    u"copy",   u"ordf",   u"laquo",  u"not",    u"shy",    u"reg",    u"macr",
    u"deg",    u"plusmn", u"sup2",   u"sup3",   u"acute",  u"micro",  u"para",   u"middot",
    u"cedil",  u"sup1",   u"ordm",   u"raquo",  u"frac14", u"frac12", u"frac34", u"iquest",
    u"Agrave", u"Aacute", u"Acirc",  u"Atilde", u"Auml",   u"Aring",  u"AElig",  u"Ccedil",
    u"Egrave", u"Eacute", u"Ecirc",  u"Euml",   u"Igrave", u"Iacute", u"Icirc",  u"Iuml",
    u"ETH",    u"Ntilde", u"Ograve", u"Oacute", u"Ocirc",  u"Otilde", u"Ouml",   u"times",
    u"Oslash", u"Ugrave", u"Uacute", u"Ucirc",  u"Uuml",   u"Yacute", u"THORN",  u"szlig",
    u"agrave", u"aacute", u"acirc",  u"atilde", u"auml",   u"aring",  u"aelig",  u"ccedil",
    u"egrave", u"eacute", u"ecirc",  u"euml",   u"igrave", u"iacute", u"icirc",  u"iuml",
    u"eth",    u"ntilde", u"ograve", u"oacute", u"ocirc",  u"otilde", u"ouml",   u"divide",
    u"oslash", u"ugrave", u"uacute", u"ucirc",  u"uuml",   u"yacute", u"thorn",  u"yuml",
};

// One UTF-16 unit holds the character, so the table can take no character beyond U+FFFF.
struct NamedCharacter {
    const char16_t* name;
    char16_t character;
};

constexpr NamedCharacter OtherEntities[] = {
    {u"mdash", 0x2014},  {u"ndash", 0x2013},  {u"hellip", 0x2026}, {u"bdquo", 0x201E},
    {u"ldquo", 0x201C},  {u"rdquo", 0x201D},  {u"lsquo", 0x2018},  {u"rsquo", 0x2019},
    {u"sbquo", 0x201A},  {u"lsaquo", 0x2039}, {u"rsaquo", 0x203A}, {u"bull", 0x2022},
    {u"prime", 0x2032},  {u"Prime", 0x2033},  {u"dagger", 0x2020}, {u"Dagger", 0x2021},
    {u"permil", 0x2030}, {u"euro", 0x20AC},   {u"trade", 0x2122},  {u"numero", 0x2116},
    {u"ensp", 0x2002},   {u"emsp", 0x2003},   {u"thinsp", 0x2009}, {u"zwnj", 0x200C},
    {u"zwj", 0x200D},    {u"lrm", 0x200E},    {u"rlm", 0x200F},    {u"minus", 0x2212},
    {u"larr", 0x2190},   {u"uarr", 0x2191},   {u"rarr", 0x2192},   {u"darr", 0x2193},
    {u"harr", 0x2194},   {u"le", 0x2264},     {u"ge", 0x2265},     {u"ne", 0x2260},
    {u"asymp", 0x2248},  {u"infin", 0x221E},  {u"sum", 0x2211},    {u"radic", 0x221A},
    {u"loz", 0x25CA},    {u"oline", 0x203E},  {u"frasl", 0x2044},  {u"circ", 0x02C6},
    {u"tilde", 0x02DC},  {u"OElig", 0x0152},  {u"oelig", 0x0153},  {u"Scaron", 0x0160},
    {u"scaron", 0x0161}, {u"Yuml", 0x0178},   {u"fnof", 0x0192},   {u"alpha", 0x03B1},
    {u"beta", 0x03B2},   {u"gamma", 0x03B3},  {u"delta", 0x03B4},  {u"pi", 0x03C0},
    {u"mu", 0x03BC},     {u"Omega", 0x03A9},  {u"omega", 0x03C9},  {u"apos", u'\''},
};

// Compared as written, with regard to case. A body without a name gives an empty one and so counts
// as book text.
bool isNotesBody(QStringView name) {
    return name == u"notes" || name == u"comments" || name == u"footnotes";
}

// Elements a page may start at: blocks of text and what holds them.
bool isPageBreakElement(QStringView name) {
    static const QStringList names = {
        u"p"_qs,          u"v"_qs,       u"subtitle"_qs, u"text-author"_qs,
        u"empty-line"_qs, u"section"_qs, u"title"_qs,    u"epigraph"_qs,
        u"poem"_qs,       u"stanza"_qs,  u"cite"_qs,     u"image"_qs,
        u"table"_qs,      u"tr"_qs,      u"body"_qs,     u"annotation"_qs};
    return names.contains(name);
}

// While one of these is open no page is cut at an element's start. A paragraph too long for a page
// is cut in text() instead.
bool isParagraphElement(QStringView name) {
    return name == u"p" || name == u"v" || name == u"subtitle" || name == u"text-author" ||
           name == u"td" || name == u"th";
}

// One pass over one book. It keeps references to the bytes and the path, which must outlive it,
// and run() moves the index out, so an Indexer is good for a single run.
class Indexer {
public:
    Indexer(const Fb2Bytes& bytes, const QString& path, std::optional<TextEncoding> chosen,
            const std::atomic_bool* cancel, qint32 pageLimit)
        : m_bytes(bytes)
        , m_path(path)
        , m_cancel(cancel)
        , m_pageLimit(pageLimit) {
        // The encoding is settled from the first 4096 bytes, before the parser sees anything,
        // because the chunks are converted here and not by the parser.
        m_index.encoding = fb2EncodingOf(bytes.readUpTo(0, 4096), chosen);
        m_index.offsets = Fb2OffsetMap(m_index.encoding.encoding);
        m_fileOffset = m_index.encoding.textStart;
        setUpFb2Reader(m_xml, m_resolver);
        const QByteArrayView declaration = fb2ParserDeclaration();
        // The parser is given a declaration that is not in the file, and its character offsets
        // count it. Starting the count at the declaration's size keeps the offset map in step with
        // them.
        m_characters = declaration.size();
        m_xml.addData(declaration.toByteArray());
    }

    Fb2Index run();

private:
    // An element that is open, as the stack holds it. The two counts are carried down from the
    // parent, so whether a title or paragraph is open anywhere above is read from the top entry
    // without walking the stack.
    struct Open {
        QString name;
        QString qualifiedName;
        // The start tag written again where a page needs its attributes: a
        // body's name (the notes) and a link's target. Any other tag is made
        // from the name when a page needs it.
        QString tag;
        // The titles and paragraphs open here, this element's own included.
        int titles = 0;
        int paragraphs = 0;
    };
    // Has to be called before the element is pushed: the top of the stack is then still its
    // parent, from which the counts are taken. A section inside a title gets titles 1, a title
    // inside that gets 2.
    Open openOf(const QString& name) const {
        const QStringView qualified = m_xml.qualifiedName();
        const bool attributesRead = (name == u"a" || name == u"body") && m_stack.size() >= 1;
        Open open{name, qualified == name ? name : qualified.toString(),
                  attributesRead ? fb2StartTag(m_xml) : QString()};
        if (!m_stack.isEmpty()) {
            open.titles = m_stack.last().titles;
            open.paragraphs = m_stack.last().paragraphs;
        }
        if (name == u"title") ++open.titles;
        if (isParagraphElement(name)) ++open.paragraphs;
        return open;
    }

    // A piece of the file ready for the parser. `bytes` is what it takes up in the file, not the
    // size of `utf8`, and 0 means that there is nothing more to read.
    struct Chunk {
        QByteArray utf8;
        qint64 bytes = 0;
        qint64 characters = 0;
    };
    // Static because it also runs on the read-ahead thread: it gets all it needs as arguments and
    // touches no member the parsing thread is changing.
    static Chunk prepareChunk(const Fb2Bytes& bytes, TextEncoding encoding, qint64 offset,
                              qint64 count);
    bool feed();
    // Where the current token starts. The parser knows that a text has ended only once it has read
    // the '<' after it, so its offset then lies one too far: after the text "ab" at 0 it stands at
    // 3, while the next tag starts at 2.
    qint64 tokenStart() const { return m_previousWasText ? m_previousEnd - 1 : m_previousEnd; }
    // The open tags from the root inwards, with which a page can be read as if it stood within the
    // whole book. A tag kept with its attributes goes in as it is.
    QStringList openTags() const {
        QStringList tags;
        tags.reserve(m_stack.size());
        for (const Open& open : m_stack)
            tags.append(open.tag.isEmpty() ? u'<' + open.qualifiedName + u'>' : open.tag);
        return tags;
    }
    bool inside(QStringView name) const {
        return std::any_of(m_stack.begin(), m_stack.end(),
                           [&](const Open& open) { return open.name == name; });
    }
    // Inside one of the book's bodies, the root's children: a body anywhere
    // else is an unknown element of a broken file.
    bool inABody() const { return m_stack.size() >= 2 && m_stack[1].name == u"body"; }
    // With the current element already pushed, 1 is its parent. The answer is empty when the stack
    // does not reach that far.
    QStringView parentName(qsizetype up = 1) const {
        return m_stack.size() > up ? QStringView(m_stack[m_stack.size() - 1 - up].name)
                                   : QStringView();
    }
    // Starts a new page at `offset`. With a limit of 3 the fourth call starts none: its offset
    // becomes the end of the third page, the index is marked incomplete and run() stops after the
    // token. Callers that start an element call this before pushing it, since the new page opens
    // with that element's own tag.
    void cutPage(qint64 offset) {
        if (m_limitReached) return;
        if (m_pageLimit > 0 && m_index.pageCount() >= m_pageLimit) {
            // The last page is whole: it ends where the next would start.
            m_index.end = {offset, openTags()};
            m_index.complete = false;
            m_limitReached = true;
            return;
        }
        m_index.pages.append({offset, openTags()});
        m_pageCharacters = 0;
    }
    void startElement();
    void endElement();
    void text();
    void scanBinaries(QString id, QString contentType, qint64 contentStart);
    // Of several binaries with one id the first is kept. One without an id is left out, as nothing
    // could name it.
    void addBinary(const QString& id, const QString& contentType, qint64 start, qint64 end) {
        if (!id.isEmpty() && !m_index.binaries.contains(id))
            m_index.binaries.insert(id, {contentType, start, end});
    }

    const Fb2Bytes& m_bytes;
    const QString& m_path;
    const std::atomic_bool* m_cancel;
    const qint32 m_pageLimit;
    bool m_limitReached = false;
    Fb2Index m_index;
    QXmlStreamReader m_xml;
    Fb2EntityResolver m_resolver;
    // The byte in the file where the next chunk starts.
    qint64 m_fileOffset = 0;
    // The characters given to the parser so far, the declaration included; the next chunk's first
    // character has this offset.
    qint64 m_characters = 0;
    // The parser's offset after the token before the current one, from which tokenStart() tells
    // where the current one begins.
    qint64 m_previousEnd = 0;
    bool m_previousWasText = false;
    QList<Open> m_stack;
    bool m_rootSeen = false;
    bool m_bodySeen = false;
    // True from a body's end until another body starts. While it holds, the end of the pages is
    // settled and run() leaves it alone.
    bool m_bodiesClosed = false;
    bool m_binaries = false;
    bool m_notesBody = false;
    // The text characters on the current page. Tags and tokens of nothing but white space do not
    // count.
    qint64 m_pageCharacters = 0;
    // What the text being read is gathered into, and at which depth of the
    // stack that ends.
    // Text is gathered into m_collected and, at the end of its element,
    // given to its target; the target is named by its place, since the
    // lists it lives in may grow meanwhile.
    enum class Target { None, SectionTitle, Note, BookTitle, AuthorPart, Annotation };
    // One text is gathered at a time, and a request made meanwhile is ignored, so the outer
    // element wins. `depth` is the stack's size with the element on it, by which endElement()
    // recognises its end.
    void collect(Target target, qsizetype depth, qsizetype limit) {
        if (m_collect != Target::None) return;
        m_collect = target;
        m_collectSection = m_index.sections.size() - 1;
        m_collected.clear();
        m_collectDepth = depth;
        m_collectLimit = limit;
    }
    void finishCollecting();
    Target m_collect = Target::None;
    QString m_collected;
    // The section that was last when the gathering began, as an index, which stays right when the
    // list grows.
    qsizetype m_collectSection = -1;
    qsizetype m_collectDepth = 0;
    qsizetype m_collectLimit = 0;
    QString m_noteId;
    QStringList m_authorParts;
    // The chunk being read ahead, if one is; last, so that it is waited for
    // before anything it reads from goes.
    std::future<Chunk> m_nextChunk;
};

// The next chunk of the file from `offset`, ready for the parser: cut at a
// character's end, its characters counted, its bytes made UTF-8.
Indexer::Chunk Indexer::prepareChunk(const Fb2Bytes& bytes, TextEncoding encoding, qint64 offset,
                                     qint64 count) {
    Chunk chunk;
    const qint64 size = bytes.size();
    if (offset >= size) return chunk;
    QByteArray raw = bytes.readUpTo(offset, count);
    if (raw.isEmpty()) return chunk;
    // Tells fb2ChunkEnd() whether more bytes follow that could complete a character at the chunk's
    // end.
    const bool atEnd = offset + raw.size() >= size;
    qsizetype end = fb2ChunkEnd(raw, encoding, atEnd);
    // With no character's end found the bytes are taken as they are: a chunk of 0 bytes would be
    // read as the end of the file.
    if (end == 0) end = raw.size();
    raw.truncate(end);
    chunk.bytes = raw.size();
    chunk.characters = Fb2OffsetMap::charactersOf(raw, encoding);
    chunk.utf8 = fb2ParserBytes(raw, encoding);
    return chunk;
}

// Gives the parser its next chunk, the one read ahead if there is one. False means the file is
// used up, and the parser's complaint about a premature end then stands.
bool Indexer::feed() {
    const TextEncoding encoding = m_index.encoding.encoding;
    const Chunk chunk = m_nextChunk.valid()
                            ? m_nextChunk.get()
                            : prepareChunk(m_bytes, encoding, m_fileOffset, ChunkBytes);
    if (chunk.bytes == 0) return false;
    // Noted before the two counters move on: the pair must be the chunk's first character and its
    // first byte.
    m_index.offsets.addChunk(m_characters, m_fileOffset);
    m_characters += chunk.characters;
    m_fileOffset += chunk.bytes;
    // Reading the whole book, the next chunk is read and made UTF-8 on a
    // thread of its own while the parser reads this one. The first pages
    // alone take no more than they need.
    if (m_pageLimit == 0 && m_fileOffset < m_bytes.size()) {
        // The offset is copied as it is now. Fb2Bytes has to bear reads from two threads, since
        // looking up a binary's place and scanBinaries() read from it while this chunk may still
        // be on its way.
        m_nextChunk =
            std::async(std::launch::async, [&bytes = m_bytes, encoding, offset = m_fileOffset] {
                return prepareChunk(bytes, encoding, offset, PrefetchedChunkBytes);
            });
    }
    m_xml.addData(chunk.utf8);
    return true;
}

Fb2Index Indexer::run() {
    bool fault = false;
    while (true) {
        if (m_cancel && m_cancel->load(std::memory_order_relaxed)) break;
        const QXmlStreamReader::TokenType token = m_xml.readNext();
        if (m_xml.hasError()) {
            // Running out of data is the one error the parser can go on from: once feed() has
            // added a chunk, readNext() is called again. The very first chunk arrives this way
            // too, after the declaration.
            if (m_xml.error() == QXmlStreamReader::PrematureEndOfDocumentError && feed()) continue;
            fault = true;
            break;
        }
        switch (token) {
        case QXmlStreamReader::StartElement:
            startElement();
            break;
        case QXmlStreamReader::EndElement:
            endElement();
            break;
        case QXmlStreamReader::Characters:
            text();
            break;
        default:
            break;
        }
        // After the first binary the rest of the file has been scanned already, and at the page
        // limit the end is set, so the parser has nothing left to do.
        if (m_binaries || m_limitReached || token == QXmlStreamReader::EndDocument) break;
        // Moved on only after the token was handled, since the handlers need the end of the one
        // before it.
        m_previousEnd = m_xml.characterOffset();
        m_previousWasText = token == QXmlStreamReader::Characters;
    }

    if (m_limitReached) return std::move(m_index);
    if (fault) {
        const QString reason = m_xml.errorString();
        // Without a root element there is no book to show, so this throws. A fault further on is
        // only noted in the index, and the pages found up to it remain.
        if (!m_rootSeen) {
            throw Fb2FormatError(m_path,
                                 QCoreApplication::translate("Fb2", "это не XML: строка %1: %2")
                                     .arg(m_xml.lineNumber())
                                     .arg(reason));
        }
        m_index.fault = QCoreApplication::translate("Fb2", "FB2: ошибка в строке %1: %2")
                            .arg(m_xml.lineNumber())
                            .arg(reason);
        // A file cut short ends inside its last token: the text it began
        // (the parser holds it back, waiting for its end) is read to the
        // file's end, and the pages close what it left open.
        const bool cutShort = m_xml.error() == QXmlStreamReader::PrematureEndOfDocumentError;
        // After a closed body the end already lies behind that body, and a fault later in the file
        // must not move it. Otherwise the pages reach to the faulty token, with the tags open
        // there.
        if (!m_bodiesClosed)
            m_index.end = {cutShort ? m_xml.characterOffset() : tokenStart(), openTags()};
    } else if (!m_rootSeen) {
        throw Fb2FormatError(
            m_path, QCoreApplication::translate("Fb2", "в файле нет ни одного элемента XML"));
    } else if (!m_bodiesClosed) {
        m_index.end = {tokenStart(), openTags()};
    }
    // Page numbers start at 1, so an index holds at least one page. A book without a body gets one
    // that starts where the pages end.
    if (m_index.pages.isEmpty()) m_index.pages.append(m_index.end);
    return std::move(m_index);
}

void Indexer::startElement() {
    // The prefix is dropped, so a book whose elements all carry a namespace prefix is read like
    // one without.
    const QString name = fb2InternedName(fb2LocalName(m_xml.qualifiedName()));
    if (!m_rootSeen) {
        if (name != u"FictionBook") {
            throw Fb2FormatError(m_path,
                                 QCoreApplication::translate(
                                     "Fb2", "это XML, но не FictionBook: корневой элемент <%1>")
                                     .arg(m_xml.qualifiedName()));
        }
        m_rootSeen = true;
        m_stack.append(openOf(name));
        return;
    }
    // These three are taken before the element is pushed and so describe its surroundings: for a
    // body's own start tag inBody is false, and for a title's own tag inTitle is false, which lets
    // a page start with the title.
    const qint64 start = tokenStart();
    const bool inBody = inABody();
    const bool inTitle = !m_stack.isEmpty() && m_stack.last().titles > 0;

    if (name == u"binary" && m_stack.size() == 1) {
        m_binaries = true;
        if (m_bodySeen && !m_bodiesClosed) m_index.end = {start, openTags()};
        m_bodiesClosed = true;
        // The parser stands just after the tag's '>', where the data begins. The scan works in
        // bytes of the file, so the place is converted first.
        scanBinaries(fb2Attribute(m_xml, u"id"), fb2Attribute(m_xml, u"content-type"),
                     m_index.offsets.fileOffset(m_xml.characterOffset(), m_bytes));
        return;
    }

    if (name == u"body" && m_stack.size() == 1) {
        m_notesBody = isNotesBody(fb2Attribute(m_xml, u"name"));
        // The first body opens page 1. A later one, such as the notes, gets a new page only if the
        // current one has text on it; otherwise an empty page would be left behind.
        if (!m_bodySeen) {
            m_bodySeen = true;
            cutPage(start);
        } else if (m_pageCharacters > 0) {
            cutPage(start);
        }
        // This body moves the end of the pages further on, past the end the previous body set.
        m_bodiesClosed = false;
    } else if (inBody && !inTitle && m_pageCharacters >= Fb2PageCharacters &&
               m_stack.last().paragraphs == 0 && isPageBreakElement(name)) {
        cutPage(start);
    }

    // Pushed after the cut: a page that starts with this element must not list it among the tags
    // already open.
    m_stack.append(openOf(name));
    const qsizetype depth = m_stack.size();

    if (inBody) {
        const bool notes = m_notesBody;
        if (name == u"section") {
            if (notes) {
                const QString id = fb2Attribute(m_xml, u"id");
                // A section nested in a note that is being gathered is part of that note, even
                // with an id of its own.
                if (!id.isEmpty() && m_collect == Target::None) {
                    m_noteId = id;
                    collect(Target::Note, depth, LongestNote);
                }
            } else {
                // The new section is on the stack already and counts itself: one directly in a
                // body has depth 1, one inside that depth 2. Depth 0 is left for a body's title.
                const int sectionDepth =
                    int(std::count_if(m_stack.begin(), m_stack.end(),
                                      [](const Open& open) { return open.name == u"section"; }));
                // Any cut for this section was made above, so the page count is the number of the
                // page it starts on.
                m_index.sections.append({QString(), sectionDepth, m_index.pageCount()});
            }
        } else if (name == u"title" && m_collect == Target::None) {
            const QStringView parent = parentName();
            if (parent == u"body") m_index.sections.append({QString(), 0, m_index.pageCount()});
            // A section takes its first title only. Sections of a notes body have no entry of
            // their own, so their titles must not land on the last section listed; the title of
            // the notes body itself is taken.
            if ((parent == u"body" || parent == u"section") && !m_index.sections.isEmpty() &&
                m_index.sections.last().title.isEmpty() &&
                (parent == u"body" ? m_index.sections.last().depth == 0 : !notes)) {
                collect(Target::SectionTitle, depth, LongestTitle);
            }
        } else if (name == u"p" && m_collect != Target::None && !m_collected.isEmpty()) {
            m_collected.append(m_collect == Target::Note ? u'\n' : u' ');
        }
        return;
    }

    // The book's own description: only title-info's.
    if (!inside(u"title-info")) return;
    if (name == u"book-title") {
        collect(Target::BookTitle, depth, LongestTitle);
    } else if (name == u"author" && parentName() == u"title-info") {
        m_authorParts.clear();
    } else if (parentName() == u"author" && (name == u"first-name" || name == u"middle-name" ||
                                             name == u"last-name" || name == u"nickname")) {
        collect(Target::AuthorPart, depth, LongestTitle);
    } else if (name == u"p" && inside(u"annotation")) {
        // Gathered paragraph by paragraph, so each becomes an entry of its own in the annotation
        // list.
        collect(Target::Annotation, depth, LongestNote);
    } else if (name == u"image" && parentName() == u"coverpage" &&
               m_index.titleInfo.coverImage.isEmpty()) {
        QString href = fb2Attribute(m_xml, u"href");
        // The reference to a binary is written as '#' and its id, and the binaries are listed by
        // the bare id.
        if (href.startsWith(u'#')) href.remove(0, 1);
        m_index.titleInfo.coverImage = href;
    }
}

void Indexer::endElement() {
    if (m_stack.isEmpty()) return;
    const qsizetype depth = m_stack.size();
    const Open open = m_stack.takeLast();
    // The depth was read before the element was taken off the stack, to match the one given to
    // collect().
    if (m_collect != Target::None && depth == m_collectDepth) finishCollecting();
    if (open.name == u"author" && m_stack.size() >= 1 && m_stack.last().name == u"title-info") {
        QStringList parts;
        for (const QString& part : std::as_const(m_authorParts))
            if (!part.isEmpty()) parts.append(part);
        // The name's parts are joined in the order the file has them. An author with no part
        // filled in is not listed.
        if (!parts.isEmpty()) m_index.titleInfo.authors.append(parts.join(u' '));
        m_authorParts.clear();
    }
    if (open.name == u"body" && m_stack.size() == 1) {
        // Just behind the body's closing tag. With several bodies the last one to close decides.
        m_index.end = {m_xml.characterOffset(), openTags()};
        m_bodiesClosed = true;
    }
}

void Indexer::finishCollecting() {
    QString text;
    // Most notes and titles are one line.
    if (!m_collected.contains(u'\n')) {
        text = m_collected.simplified();
    } else {
        // simplified() turns line breaks into spaces as well, so the lines are tidied one by one
        // to keep the breaks between a note's paragraphs. Lines left empty go.
        QStringList lines = m_collected.split(u'\n', Qt::SkipEmptyParts);
        for (QString& line : lines)
            line = line.simplified();
        lines.removeAll(QString());
        text = lines.join(u'\n');
    }
    switch (m_collect) {
    case Target::SectionTitle:
        if (m_collectSection >= 0) m_index.sections[m_collectSection].title = std::move(text);
        break;
    case Target::Note:
        m_index.notes.insert(m_noteId, std::move(text));
        m_noteId.clear();
        break;
    case Target::BookTitle:
        m_index.titleInfo.title = std::move(text);
        break;
    case Target::AuthorPart:
        m_authorParts.append(std::move(text));
        break;
    case Target::Annotation:
        m_index.titleInfo.annotation.append(std::move(text));
        break;
    case Target::None:
        break;
    }
    // Lets the next collect() through; until here it would have been ignored.
    m_collect = Target::None;
    m_collected.clear();
}

void Indexer::text() {
    const bool collecting = m_collect != Target::None;
    // White space is dropped only when nothing is being gathered: between two emphasised words of
    // a title it is the space that separates them.
    if (m_xml.isWhitespace() && !collecting) return;
    const QStringView text = m_xml.text();
    // With a limit of 1024 and 1000 characters gathered, a text of 100 gives its first 24.
    if (collecting && m_collected.size() < m_collectLimit)
        m_collected.append(text.first(std::min(text.size(), m_collectLimit - m_collected.size())));
    if (m_xml.isWhitespace() || !inABody()) return;

    const qint64 length = text.size();
    const qint64 start = tokenStart();
    // The token's characters in the file: one for one unless entities or
    // line breaks were read into it.
    const bool oneForOne = m_xml.characterOffset() - 1 - start == length;
    qint64 done = 0;
    // Cuts a long text until what is left fits the page. `done` is how much of the token lies on
    // pages already finished.
    while (m_pageCharacters + (length - done) > Fb2LongestPage) {
        // Without exact places inside the token the one possible cut is in front of it, and only
        // when the page has something on it. The token then stays whole, however long it is.
        if (!oneForOne) {
            if (m_pageCharacters > 0 && done == 0) cutPage(start);
            break;
        }
        // Fills the page up to Fb2PageCharacters, and takes one character if the page is beyond
        // that already. Fb2LongestPage must not be the smaller of the two: that keeps `cut` inside
        // the text.
        qint64 cut = done + std::max<qint64>(1, Fb2PageCharacters - m_pageCharacters);
        // At a space when there is one near, never inside a surrogate pair.
        for (qint64 back = cut; back > cut - 256 && back > done + 1; --back) {
            if (text[back - 1].isSpace()) {
                cut = back;
                break;
            }
        }
        if (cut < length && text[cut].isLowSurrogate()) --cut;
        // Each round has to move on by at least one character, or the loop would not end.
        if (cut <= done) cut = done + 1;
        if (cut >= length || m_limitReached) break;
        cutPage(start + cut);
        done = cut;
    }
    // Only the part of the token behind the last cut lies on the current page.
    m_pageCharacters += length - done;
}

// Goes through the binaries without the parser, looking just for their tags, so the long encoded
// data is never built into tokens. The arguments describe the first binary, whose start tag the
// parser has read; they are copies because they are used again for the ones that follow.
void Indexer::scanBinaries(QString id, QString contentType, qint64 contentStart) {
    const TextEncoding encoding = m_index.encoding.encoding;
    // Bytes in the file for one character of the buffer; places in the buffer are multiplied by it
    // to get places in the file.
    const int unit = isUtf16(encoding) ? 2 : 1;
    const qint64 size = m_bytes.size();
    // The file from `position` on, one character per byte (two in UTF-16):
    // the tags looked for are ASCII.
    QString buffer;
    // The place in the file of the buffer's first character. Together with `readTo` it keeps one
    // rule: position + buffer.size() * unit == readTo. Reading adds to the buffer and to `readTo`,
    // drop() takes from the buffer and adds to `position`.
    qint64 position = contentStart;
    qint64 readTo = contentStart;
    const auto readMore = [&] {
        if (readTo >= size) return false;
        QByteArray raw = m_bytes.readUpTo(readTo, ChunkBytes);
        if (raw.isEmpty()) return false;
        // A chunk is cut to whole UTF-16 units, 7 bytes to 6. A single byte left at the file's end
        // gives an empty chunk and ends the reading.
        if (unit == 2) raw.truncate(raw.size() & ~qsizetype(1));
        if (raw.isEmpty()) return false;
        if (unit == 2) {
            // Each UTF-16 unit as it is, checked or not: a decoder's stand-in
            // for a broken one may count otherwise, and the places found
            // here are places in the file.
            const qsizetype from = buffer.size();
            buffer.resize(from + raw.size() / 2);
            const bool bigEndian = encoding == TextEncoding::Utf16BE;
            for (qsizetype i = 0; i < raw.size(); i += 2) {
                const uchar first = uchar(raw[i]);
                const uchar second = uchar(raw[i + 1]);
                // The bytes 04 10 are U+0410 in big-endian order; little-endian files hold them as
                // 10 04.
                buffer[from + i / 2] = QChar(bigEndian ? char16_t(first << 8 | second)
                                                       : char16_t(second << 8 | first));
            }
        } else {
            // Latin-1 gives one character for any byte, so in UTF-8 too an index in the buffer is
            // a distance in bytes.
            buffer += QString::fromLatin1(raw);
        }
        readTo += raw.size();
        return true;
    };
    const auto drop = [&](qsizetype count) {
        buffer.remove(0, count);
        position += count * unit;
    };
    // Captures the name, the quote and the value. The value ends at the same kind of quote it
    // began with, so it may hold the other kind.
    static const QRegularExpression attribute(QStringLiteral(R"(([\w:.-]+)\s*=\s*(["'])(.*?)\2)"));
    bool inBinary = true;
    while (true) {
        if (m_cancel && m_cancel->load(std::memory_order_relaxed)) return;
        if (inBinary) {
            const qsizetype close = buffer.indexOf(u"</");
            if (close >= 0) {
                // The data ends before the closing tag: with `position` 1000 and the tag at 40,
                // that is 1040, or 1080 in UTF-16.
                addBinary(id, contentType, contentStart, position + close * unit);
                drop(close + 2);
                inBinary = false;
                continue;
            }
            // Data is not kept, only its limits are, so the buffer stays about a chunk long
            // however large the picture is.
            drop(buffer.size());
            if (!readMore()) {
                // The file ends inside the binary, whose data then reaches to the file's end.
                addBinary(id, contentType, contentStart, size);
                return;
            }
            continue;
        }
        const qsizetype open = buffer.indexOf(u"<binary");
        const qsizetype tagEnd = open >= 0 ? buffer.indexOf(u'>', open) : -1;
        if (open >= 0 && tagEnd >= 0) {
            QString tag = buffer.mid(open, tagEnd - open);
            // The buffer holds bytes, not letters. toLatin1() gives the tag's bytes back, and they
            // are decoded properly here so that an id in Cyrillic matches the references to it.
            // UTF-16 was read as text from the start.
            if (unit == 1 && encoding != TextEncoding::Utf8)
                tag = decodeText(tag.toLatin1(), encoding);
            else if (unit == 1)
                tag = QString::fromUtf8(tag.toLatin1());
            // An attribute missing from this tag must not keep the value of the binary before it.
            id.clear();
            contentType.clear();
            auto matches = attribute.globalMatch(tag);
            while (matches.hasNext()) {
                const auto match = matches.next();
                const QStringView attributeName = fb2LocalName(match.capturedView(1));
                if (attributeName == u"id")
                    id = match.captured(3);
                else if (attributeName == u"content-type")
                    contentType = match.captured(3);
            }
            // Worked out before drop(), which moves `position`.
            contentStart = position + (tagEnd + 1) * unit;
            drop(tagEnd + 1);
            inBinary = true;
            continue;
        }
        if (open < 0 && buffer.contains(u"</FictionBook")) return;
        // Keep what a tag cut by the chunk's edge may start with.
        const qsizetype keep =
            open >= 0 ? buffer.size() - open : std::min<qsizetype>(16, buffer.size());
        drop(buffer.size() - keep);
        if (!readMore()) return;
    }
}

} // namespace

// The parser asks here for names the book uses without declaring them. An empty answer leaves the
// entity unresolved.
QString Fb2EntityResolver::resolveUndeclaredEntity(const QString& name) {
    return fb2HtmlEntity(name);
}

void setUpFb2Reader(QXmlStreamReader& xml, Fb2EntityResolver& resolver) {
    // Without namespace processing an undeclared prefix, common on link attributes, is no error.
    // Names then arrive with their prefix, which is why they are compared through fb2LocalName().
    xml.setNamespaceProcessing(false);
    // The reader keeps the pointer, so the resolver has to live as long as the reader is read
    // from.
    xml.setEntityResolver(&resolver);
    xml.setEntityExpansionLimit(4096);
}

QString fb2StartTag(const QXmlStreamReader& xml) {
    const QXmlStreamAttributes attributes = xml.attributes();
    const QStringView name = xml.qualifiedName();
    // The two angle brackets; the 4 added for an attribute below are its space, its equals sign
    // and two quotes. Escapes may make the tag longer, and the string then grows.
    qsizetype length = name.size() + 2;
    for (const QXmlStreamAttribute& attribute : attributes)
        length += attribute.qualifiedName().size() + attribute.value().size() + 4;
    QString tag;
    tag.reserve(length);
    tag += u'<';
    tag += name;
    for (const QXmlStreamAttribute& attribute : attributes) {
        tag += u' ';
        tag += attribute.qualifiedName();
        tag += u"=\"";
        const QStringView value = attribute.value();
        // Most values (a link's target, a body's name) need no escape.
        if (!value.contains(u'&') && !value.contains(u'<') && !value.contains(u'"')) {
            tag += value;
        } else {
            // The parser has resolved the entities in the value, so these characters must be
            // escaped again before the tag can be parsed a second time.
            for (const QChar c : value) {
                if (c == u'&')
                    tag += u"&amp;";
                else if (c == u'<')
                    tag += u"&lt;";
                else if (c == u'"')
                    tag += u"&quot;";
                else
                    tag += c;
            }
        }
        tag += u'"';
    }
    tag += u'>';
    return tag;
}

// The prefix does not matter, and the first attribute that fits is taken. A missing attribute and
// an empty one both give an empty string.
QString fb2Attribute(const QXmlStreamReader& xml, QStringView name) {
    for (const QXmlStreamAttribute& attribute : xml.attributes())
        if (fb2LocalName(attribute.qualifiedName()) == name) return attribute.value().toString();
    return {};
}

// Hands out a shared string for the usual element names, so that the stack does not need a new
// allocation for every paragraph. Other names are copied.
QString fb2InternedName(QStringView name) {
    static const QStringList names = {u"p"_qs,        u"v"_qs,           u"emphasis"_qs,
                                      u"strong"_qs,   u"a"_qs,           u"section"_qs,
                                      u"title"_qs,    u"subtitle"_qs,    u"empty-line"_qs,
                                      u"epigraph"_qs, u"text-author"_qs, u"poem"_qs,
                                      u"stanza"_qs,   u"cite"_qs,        u"image"_qs,
                                      u"sup"_qs,      u"sub"_qs,         u"strikethrough"_qs,
                                      u"code"_qs,     u"style"_qs,       u"body"_qs,
                                      u"table"_qs,    u"tr"_qs,          u"td"_qs,
                                      u"th"_qs,       u"FictionBook"_qs, u"annotation"_qs};
    for (const QString& known : names)
        if (known == name) return known;
    return name.toString();
}

QStringView fb2LocalName(QStringView qualifiedName) {
    const qsizetype colon = qualifiedName.lastIndexOf(u':');
    return colon < 0 ? qualifiedName : qualifiedName.sliced(colon + 1);
}

QString fb2HtmlEntity(QStringView name) {
    // The place in the table is the character: "copy" stands at 9 and gives U+00A9. Letter case
    // counts, since "Agrave" and "agrave" are two letters.
    for (qsizetype i = 0; i < qsizetype(Latin1Entities.size()); ++i)
        if (name == QStringView(Latin1Entities[i])) return QString(QChar(char16_t(0xA0 + i)));
    for (const NamedCharacter& entity : OtherEntities)
        if (name == QStringView(entity.name)) return QString(QChar(entity.character));
    return {};
}

QString Fb2TitleInfo::caption() const {
    if (authors.isEmpty()) return title;
    if (title.isEmpty()) return authors.join(u", ");
    return authors.join(u", ") + QStringLiteral(" — ") + title;
}

qint32 Fb2Index::pageAt(qint64 offset) const {
    // Finds the first page that starts after `offset`; the number of pages before it is the page's
    // number counted from 1. With pages at 100, 5000 and 9000, offset 5000 gives 2, 9500 gives 3,
    // and 50, before them all, is raised to 1.
    auto it = std::upper_bound(
        pages.begin(), pages.end(), offset,
        [](qint64 value, const Fb2PageStart& page) { return value < page.offset; });
    return std::max<qint32>(1, qint32(it - pages.begin()));
}

// Without `cancel` the run cannot be stopped, and a `pageLimit` of 0 means the whole book. The
// Indexer is gone when this returns, and with it any chunk still being read ahead.
Fb2Index indexFb2(const Fb2Bytes& bytes, const QString& path, std::optional<TextEncoding> chosen,
                  const std::atomic_bool* cancel, qint32 pageLimit) {
    return Indexer(bytes, path, chosen, cancel, pageLimit).run();
}

struct Fb2FileBytes::Private {
    ReadOnlyFile file;
};

Fb2FileBytes::Fb2FileBytes(const QString& path)
    : d(new Private{ReadOnlyFile(path)}) {}

Fb2FileBytes::Fb2FileBytes(ReadOnlyFile file)
    : d(new Private{std::move(file)}) {}

Fb2FileBytes::~Fb2FileBytes() {
    delete d;
}

qint64 Fb2FileBytes::size() const {
    return d->file.size();
}

QByteArray Fb2FileBytes::readUpTo(qint64 offset, qint64 count) const {
    // A read at or past the end gives nothing, which the indexer takes as the end of the file. One
    // that reaches beyond is shortened: 64 bytes at 90 of 100 become 10.
    if (offset >= d->file.size()) return {};
    return d->file.readUpTo(offset, std::min(count, d->file.size() - offset));
}

Fb2Index indexFb2File(const QString& path, std::optional<TextEncoding> chosen,
                      const std::atomic_bool* cancel, qint32 pageLimit) {
    const Fb2FileBytes bytes(path);
    return indexFb2(bytes, path, chosen, cancel, pageLimit);
}

bool fileOpensAsFb2(const QString& path) {
    // Goes by the name's ending alone, in any letter case; the content is first looked at when the
    // book is indexed.
    return path.endsWith(QLatin1String(".fb2"), Qt::CaseInsensitive);
}
