/*
 * Turns one page of the book, or one image, back into content from the byte range the index
 * recorded for it. buildFb2Page wraps the page's bytes in the start tags open at its beginning and
 * the end tags due at its end, parses the result as a small document, and PageBuilder turns the
 * parser's tokens into blocks of styled runs. Page 1 gets blocks made from the title info ahead of
 * its own text. fb2PlainText builds each page in turn, while fb2ImageBytes goes straight to the
 * file. The remaining functions match sections with pages and with lines of page text.
 */
#include "fb2/fb2page.h"

#include "fb2/fb2xml.h"
#include "platform/errors.h"

namespace {

// The base64 of one image read at most: a larger one is not shown.
constexpr qint64 LargestImageBase64 = 64 * 1024 * 1024;

// Walks the list backwards so that the innermost element closes first, as XML requires. The name
// runs up to the first space or '>': `<section id="a">` gives `</section>`.
QString closingTags(const QStringList& openTags) {
    QString tags;
    for (qsizetype i = openTags.size() - 1; i >= 0; --i) {
        const QString& tag = openTags[i];
        qsizetype end = 1;
        while (end < tag.size() && tag[end] != u' ' && tag[end] != u'>')
            ++end;
        tags += QStringLiteral("</") + tag.mid(1, end - 1) + u'>';
    }
    return tags;
}

// At most one block is open at a time, and it is the last one in the page; text, cells and inline
// images go there. Elements that are cut by the page's start come in again as start tags, so the
// stack, the title flag and the open block are rebuilt by the same code as for whole elements.
class PageBuilder {
public:
    explicit PageBuilder(Fb2Page& page)
        : m_page(page) {}

    void read(QXmlStreamReader& xml);

private:
    // Style, containers, href, hidden and section depth are copied from the parent, then changed
    // on the copy, so popping an entry restores the parent's values with no undo step. An
    // `emphasis` inside `strong` holds both styles; its end leaves Strong in force.
    struct Open {
        QString name;
        quint8 style = 0;
        quint16 containers = 0;
        QString href;
        bool block = false;
        // Inside a binary or the description: no text of the page.
        bool hidden = false;
        // The sections this element is in, itself included.
        int sections = 0;
    };

    quint16 containers() const { return m_stack.isEmpty() ? 0 : m_stack.last().containers; }
    quint8 style() const { return m_stack.isEmpty() ? 0 : m_stack.last().style; }
    QString href() const { return m_stack.isEmpty() ? QString() : m_stack.last().href; }
    int sectionDepth() const { return m_stack.isEmpty() ? 0 : m_stack.last().sections; }
    bool inside(QStringView name) const {
        return std::any_of(m_stack.begin(), m_stack.end(),
                           [&](const Open& open) { return open.name == name; });
    }
    // Closes a block still open first, so a nested or unclosed one can't go on taking text. Level
    // and containers are read off the stack's top, so an element that changes them has to be
    // pushed before this is called.
    void startBlock(Fb2Block::Kind kind) {
        endBlock();
        Fb2Block block;
        block.kind = kind;
        block.level = sectionDepth();
        block.containers = containers();
        // A paragraph's text and the looks inside it.
        block.runs.reserve(4);
        m_page.blocks.append(std::move(block));
        m_open = true;
    }
    // Does nothing when no block is open, so callers may call it freely. Trimming stops at a run
    // that holds an image, and may remove the block itself: a reference to the last block must not
    // be used after this call.
    void endBlock() {
        if (!m_open) return;
        m_open = false;
        Fb2Block& block = m_page.blocks.last();
        // Spaces at a line's edges are the file's layout, not text.
        while (!block.runs.isEmpty() && block.runs.first().image.isEmpty()) {
            QString& text = block.runs.first().text;
            while (!text.isEmpty() && text.front() == u' ')
                text.remove(0, 1);
            // A run trimmed down to nothing is dropped and the next one trimmed in its turn: the
            // runs " " and " Text" leave just "Text".
            if (!text.isEmpty()) break;
            block.runs.removeFirst();
        }
        while (!block.runs.isEmpty() && block.runs.last().image.isEmpty()) {
            QString& text = block.runs.last().text;
            while (!text.isEmpty() && text.back() == u' ')
                text.chop(1);
            if (!text.isEmpty()) break;
            block.runs.removeLast();
        }
        // A paragraph with nothing in it reads as nothing, not an empty line.
        if (block.runs.isEmpty() && block.kind != Fb2Block::EmptyLine &&
            block.kind != Fb2Block::Image && block.kind != Fb2Block::TableRow)
            m_page.blocks.removeLast();
    }
    void addText(QStringView text) {
        if (!m_open) {
            if (text.trimmed().isEmpty()) return;
            // Text outside any paragraph (an unknown element's, a title
            // without paragraphs) reads as a paragraph of its own.
            startBlock(m_inTitle ? Fb2Block::Title : Fb2Block::Paragraph);
        }
        Fb2Block& block = m_page.blocks.last();
        const quint8 runStyle = style();
        static const QString noHref;
        const QString& runHref = m_stack.isEmpty() ? noHref : m_stack.last().href;
        Fb2Run* last = block.runs.isEmpty() ? nullptr : &block.runs.last();
        // A block starts as if a space came before it, so leading white space is dropped. The
        // state carries over from the last run too: "one " followed by an emphasised " two" keeps
        // a single space between the words. After an image a space is kept.
        bool space = !last || (last->image.isEmpty() && last->text.endsWith(u' '));
        // The text goes on the last run when it looks the same, else into
        // a run of its own; spaces and line breaks collapse into one space.
        const bool joins =
            last && last->style == runStyle && last->href == runHref && last->image.isEmpty();
        QString fresh;
        QString& out = joins ? last->text : fresh;
        const qsizetype before = out.size();
        // Collapsing can't lengthen the text, so the string is grown to the largest possible size,
        // written through a pointer and cut to what was used. The pointer is taken after the
        // resize, which may move the data. "a \n b" ends as "a b".
        out.resize(before + text.size());
        QChar* written = out.data() + before;
        for (const QChar c : text) {
            if (c == u'\n' || c == u'\r' || c == u'\t' || c == u' ') {
                if (!space) *written++ = u' ';
                space = true;
            } else {
                *written++ = c;
                space = false;
            }
        }
        out.truncate(written - out.constData());
        if (!joins && !fresh.isEmpty())
            block.runs.append({std::move(fresh), runStyle, runHref, {}});
    }

    Fb2Page& m_page;
    QList<Open> m_stack;
    bool m_open = false;
    bool m_inTitle = false;
};

void PageBuilder::read(QXmlStreamReader& xml) {
    while (!xml.atEnd()) {
        const QXmlStreamReader::TokenType token = xml.readNext();
        // A parse error ends the page there; the blocks built so far stay.
        if (xml.hasError()) break;
        if (token == QXmlStreamReader::Characters) {
            if (!m_stack.isEmpty() && !m_stack.last().hidden) addText(xml.text());
            continue;
        }
        if (token == QXmlStreamReader::EndElement) {
            if (m_stack.isEmpty()) continue;
            const Open open = m_stack.takeLast();
            if (open.block) endBlock();
            // Looked up in the stack after the pop, so a title nested in another one leaves the
            // flag set until the outer one ends.
            if (open.name == u"title") m_inTitle = inside(u"title");
            // The end of a container ends the paragraph its loose text made.
            static const QStringList containerNames = {
                u"section"_qs,    u"epigraph"_qs, u"cite"_qs,  u"poem"_qs, u"stanza"_qs,
                u"annotation"_qs, u"body"_qs,     u"title"_qs, u"table"_qs};
            if (containerNames.contains(open.name)) endBlock();
            continue;
        }
        if (token != QXmlStreamReader::StartElement) continue;

        Open open;
        open.name = fb2InternedName(fb2LocalName(xml.qualifiedName()));
        open.style = style();
        open.containers = containers();
        open.href = href();
        open.hidden = !m_stack.isEmpty() && m_stack.last().hidden;
        open.sections = sectionDepth();
        const QString& name = open.name;
        if (name == u"binary" || name == u"description") open.hidden = true;
        if (name == u"section") ++open.sections;
        if (name == u"epigraph")
            open.containers |= Fb2Container::Epigraph;
        else if (name == u"cite")
            open.containers |= Fb2Container::Cite;
        else if (name == u"poem")
            open.containers |= Fb2Container::Poem;
        else if (name == u"stanza")
            open.containers |= Fb2Container::Stanza;
        else if (name == u"annotation")
            open.containers |= Fb2Container::Annotation;
        else if (name == u"table")
            open.containers |= Fb2Container::Table;
        else if (name == u"body") {
            // The mark passes to everything inside this body by inheritance, so blocks of notes
            // can be told from the main text.
            const QString bodyName = fb2Attribute(xml, u"name");
            if (bodyName == u"notes" || bodyName == u"comments" || bodyName == u"footnotes")
                open.containers |= Fb2Container::Notes;
        } else if (name == u"emphasis" || name == u"i" || name == u"em")
            open.style |= Fb2Style::Emphasis;
        else if (name == u"strong" || name == u"b")
            open.style |= Fb2Style::Strong;
        else if (name == u"sup")
            open.style |= Fb2Style::Sup;
        else if (name == u"sub")
            open.style |= Fb2Style::Sub;
        else if (name == u"strikethrough")
            open.style |= Fb2Style::Strikethrough;
        else if (name == u"code")
            open.style |= Fb2Style::Code;
        else if (name == u"a")
            open.href = fb2Attribute(xml, u"href");

        // A `p` inside a table opens no block of its own: its text goes on the row already open,
        // where a new block would break the row apart.
        const bool inTable = open.containers & Fb2Container::Table;
        if (name == u"title") {
            m_inTitle = true;
            endBlock();
        } else if (name == u"p" && !inTable) {
            open.block = true;
            // Pushed here because `continue` skips the append at the loop's end. Pushing in both
            // places would leave an entry behind, as an end tag pops just one.
            m_stack.append(open);
            startBlock(m_inTitle ? Fb2Block::Title : Fb2Block::Paragraph);
            continue;
        } else if (name == u"v" || name == u"subtitle" || name == u"text-author") {
            open.block = true;
            m_stack.append(open);
            startBlock(name == u"v"          ? Fb2Block::Verse
                       : name == u"subtitle" ? Fb2Block::Subtitle
                                             : Fb2Block::TextAuthor);
            continue;
        } else if (name == u"empty-line") {
            // Opened and closed at once; endBlock keeps this kind even though it has no runs.
            startBlock(Fb2Block::EmptyLine);
            endBlock();
        } else if (name == u"tr") {
            open.block = true;
            m_stack.append(open);
            startBlock(Fb2Block::TableRow);
            continue;
        } else if ((name == u"td" || name == u"th") && m_open) {
            Fb2Block& row = m_page.blocks.last();
            // The tab goes in only once the row has runs, so it separates cells and doesn't lead
            // the row: `<td>1</td><td>2</td>` reads as 1, tab, 2.
            if (!row.runs.isEmpty()) row.runs.append({QStringLiteral("\t"), 0, {}, {}});
        } else if (name == u"image") {
            // "#pic1" becomes "pic1", the form in which fb2ImageBytes looks the image up.
            QString id = fb2Attribute(xml, u"href");
            if (id.startsWith(u'#')) id.remove(0, 1);
            if (m_open) {
                // Inside a block the image is a run of one object replacement character, so it
                // takes up one position in the text. Its image id keeps later text from joining
                // this run.
                m_page.blocks.last().runs.append({QString(QChar(0xFFFC)), style(), {}, id});
            } else {
                startBlock(Fb2Block::Image);
                m_page.blocks.last().image = id;
                endBlock();
            }
        }
        m_stack.append(open);
    }
    // Closes and trims a block left open when an error ended the loop before its end tag came.
    endBlock();
}

// The order is authors, title, annotation, cover, then an empty line to part them from the book's
// text. With nothing to show, no block is added, not even the empty line.
void addTitlePage(Fb2Page& page, const Fb2TitleInfo& info) {
    const auto add = [&](Fb2Block::Kind kind, const QString& text, quint16 containers = 0) {
        Fb2Block block;
        block.kind = kind;
        block.containers = Fb2Container::TitlePage | containers;
        if (!text.isEmpty()) block.runs.append({text, 0, {}, {}});
        page.blocks.append(block);
    };
    for (const QString& author : info.authors)
        add(Fb2Block::Subtitle, author);
    if (!info.title.isEmpty()) add(Fb2Block::Title, info.title);
    for (const QString& paragraph : info.annotation)
        if (!paragraph.isEmpty()) add(Fb2Block::Paragraph, paragraph, Fb2Container::Annotation);
    if (!info.coverImage.isEmpty()) {
        add(Fb2Block::Image, {});
        page.blocks.last().image = info.coverImage;
    }
    if (!page.blocks.isEmpty()) add(Fb2Block::EmptyLine, {});
}

} // namespace

QString Fb2Block::text() const {
    QString text;
    if (kind == Image) return QString(QChar(0xFFFC));
    for (const Fb2Run& run : runs)
        text += run.text;
    return text;
}

// Blocks are joined by one newline, with none after the last, and an image block counts as one
// character: "A", an image and "B" give five characters. Offsets into this text, such as those of
// fb2TitleOffset, depend on that layout.
QString Fb2Page::plainText() const {
    qsizetype length = blocks.size();
    for (const Fb2Block& block : blocks)
        for (const Fb2Run& run : block.runs)
            length += run.text.size();
    QString text;
    text.reserve(length);
    for (qsizetype i = 0; i < blocks.size(); ++i) {
        if (i > 0) text += u'\n';
        if (blocks[i].kind == Fb2Block::Image) {
            text += QChar(0xFFFC);
            continue;
        }
        for (const Fb2Run& run : blocks[i].runs)
            text += run.text;
    }
    return text;
}

// Pages count from 1, and a number outside the index raises RangeError. A page ends where the next
// one starts, so neighbouring pages neither overlap nor leave a gap.
Fb2Page buildFb2Page(const Fb2Index& index, const Fb2Bytes& bytes, qint32 page) {
    if (page < 1 || page > index.pageCount()) throw RangeError();
    const Fb2PageStart& start = index.pages[page - 1];
    const Fb2PageStart& end = page < index.pageCount() ? index.pages[page] : index.end;

    Fb2Page built;
    if (page == 1) addTitlePage(built, index.titleInfo);
    // The index counts in the parser's characters, which need not match bytes of the file, so both
    // ends are mapped to file offsets before reading. The max keeps the length from going
    // negative.
    const qint64 from = index.offsets.fileOffset(start.offset, bytes);
    const qint64 to = std::max(from, index.offsets.fileOffset(end.offset, bytes));
    const QByteArray raw = bytes.readUpTo(from, to - from);

    // The declaration must come first for the XML to be read. The closing tags are those of the
    // page's end, not its start: a page that begins inside `body` and stops inside a `section`
    // closes the section, then the body.
    QByteArray xmlBytes = fb2ParserDeclaration().toByteArray();
    xmlBytes += start.openTags.join(QString()).toUtf8();
    xmlBytes += fb2ParserBytes(raw, index.encoding.encoding);
    xmlBytes += closingTags(end.openTags).toUtf8();

    QXmlStreamReader xml(xmlBytes);
    Fb2EntityResolver resolver;
    setUpFb2Reader(xml, resolver);
    PageBuilder(built).read(xml);
    // Reading stopped after the last page's text, so the message belongs on that page alone.
    if (page == index.pageCount()) built.fault = index.fault;
    return built;
}

QString fb2PlainText(const Fb2Index& index, const Fb2Bytes& bytes) {
    QString text;
    for (qint32 page = 1; page <= index.pageCount(); ++page) {
        const Fb2Page built = buildFb2Page(index, bytes, page);
        for (const Fb2Block& block : built.blocks) {
            if (block.kind == Fb2Block::Image) continue;
            QString line = block.text();
            line.remove(QChar(0xFFFC));
            if (block.kind == Fb2Block::Title) {
                // Adds a blank line before a title unless there is one already, so two titles in a
                // row are parted by one blank line, not two.
                if (!text.isEmpty() && !text.endsWith(u"\n\n")) text += u'\n';
                text += line + QStringLiteral("\n\n");
            } else {
                text += line + u'\n';
            }
        }
    }
    return text;
}

// Gives empty bytes for an unknown id, an empty or too long range, and base64 that can't be
// decoded. The limit is checked before reading, so an oversized image costs no memory. Unlike a
// page's offsets, start and end are already positions in the file.
QByteArray fb2ImageBytes(const Fb2Index& index, const Fb2Bytes& bytes, const QString& id) {
    const auto it = index.binaries.constFind(id);
    if (it == index.binaries.constEnd()) return {};
    const qint64 length = it->end - it->start;
    if (length <= 0 || length > LargestImageBase64) return {};
    QByteArray base64 = bytes.readUpTo(it->start, length);
    // UTF-16 stores each base64 character in two bytes, which the decoder would reject, so the
    // text is narrowed to one byte per character first.
    if (isUtf16(index.encoding.encoding))
        base64 = decodeText(base64, index.encoding.encoding).toLatin1();
    // With this option a stray character fails the decoding; the default would skip it and could
    // return damaged bytes as an image. White space fails as well, hence the second try below.
    const auto decoded =
        QByteArray::fromBase64Encoding(base64, QByteArray::AbortOnBase64DecodingErrors);
    if (decoded) return *decoded;
    // Line breaks and spaces inside the base64 are usual: drop them and try
    // once more.
    base64.removeIf([](char c) { return c == '\n' || c == '\r' || c == ' ' || c == '\t'; });
    const auto again =
        QByteArray::fromBase64Encoding(base64, QByteArray::AbortOnBase64DecodingErrors);
    return again ? *again : QByteArray();
}

// Gives the last section that starts on or before the page, or -1 when there is none. Sections
// must be in page order, as the loop stops at the first later one: with starts on pages 1, 3, 3
// and 7, page 5 gives index 2.
qsizetype fb2SectionAt(const Fb2Index& index, qint32 page) {
    qsizetype found = -1;
    for (qsizetype i = 0; i < index.sections.size() && index.sections[i].page <= page; ++i)
        found = i;
    return found;
}

// Looks through all lines for an exact match before trying a partial one, so an earlier line that
// merely begins the title can't win over the full title. Returns 0, the top of the page, when
// nothing matches.
qsizetype fb2TitleOffset(const Fb2Section& section, QStringView pageText) {
    if (section.title.isEmpty()) return 0;
    // The title's line itself, else the first line of a title of several
    // paragraphs (their texts are joined by spaces).
    for (const bool whole : {true, false}) {
        qsizetype line = 0;
        while (line <= pageText.size()) {
            qsizetype end = pageText.indexOf(u'\n', line);
            if (end < 0) end = pageText.size();
            const QStringView text = pageText.sliced(line, end - line);
            // For the title "Part One The Road" the line "Part One" matches in the second pass.
            // The added space demands a whole word, so "Part O" doesn't.
            if (whole ? text == section.title
                      : !text.isEmpty() && section.title.startsWith(text.toString() + u' '))
                return line;
            line = end + 1;
        }
    }
    return 0;
}
