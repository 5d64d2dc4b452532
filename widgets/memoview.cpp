#include "widgets/memoview.h"

#include "document/hyphenation.h"
#include "settings/readinglook.h"
#include "widgets/qtcolors.h"

#include <QAbstractTextDocumentLayout>
#include <QAction>
#include <QApplication>
#include <QDropEvent>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QMimeData>
#include <QPaintEvent>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>
#include <QtMath>
#include <QUrl>
#include <QWheelEvent>

#include <algorithm>
#include <memory>
#include <optional>
#include <vector>

// How the text lives in the document: every character but a line break is
// itself, and every line break, CR LF or lone CR or lone LF, ends a block, so
// the view lays out and navigates lone breaks as the lines they are. The kind of each break is a
// property on the character format of its block separator. Qt keeps that
// format with the separator through every edit, and the view's undo puts it
// back with the separator, so no edit can shift a kind to the wrong line. Only
// breaks that differ from the text's most common kind carry the property:
// marking costs a few microseconds a break, and a page of one kind needs
// none.
//
// The characters Qt takes as its own are never put into the document as
// themselves: QTextCursor::insertText() makes U+2029, U+FDD0 and U+FDD1
// block separators, as it does CR and LF, the layout breaks the line at
// U+2028 and lays U+FFFC out as an object, and NUL draws as nothing. In the
// document each is its mark (MemoView::markOf()), and the mark's character
// format holds the character it stands for. A mark takes one position as
// the character does, so positions and offsets stay the same, and runs of
// one character share a fragment, so a page of NUL bytes costs one format.

namespace {

constexpr int BreakKindProperty = QTextFormat::UserProperty + 1;
constexpr int MarkedCharProperty = QTextFormat::UserProperty + 2;

// A line break CR LF in the shadow; '\r' and '\n' stand for lone ones.
constexpr char32_t CrLfBreak = 0x10000;
// What shadowOf() reads for a separator of LineBreak::None before it drops it.
constexpr char32_t NoCharacter = 0x10001;

bool isBreakInShadow(char32_t c) {
    return c == CrLfBreak || c == u'\r' || c == u'\n';
}

bool needsMark(char16_t c) {
    return MemoView::markOf(c) != c;
}

QTextCharFormat markFormat(char16_t original) {
    QTextCharFormat format;
    format.setProperty(MarkedCharProperty, int(original));
    return format;
}

// Blank room left and right of the text.
constexpr int SideMargin = 4;

int pitchOf(const QFont& font) {
    return std::max(1, qCeil(QFontMetricsF(font).lineSpacing()));
}

// The font at the largest whole size, in the unit it is set in, whose pitch
// is at most `maxPitch` (no smaller than a size of 1); a font that fits
// already stays as it is.
QFont fontWithPitchAtMost(QFont font, int maxPitch) {
    const bool inPixels = font.pixelSize() > 0;
    const auto sizeOf = [inPixels](const QFont& f) {
        return inPixels ? qreal(f.pixelSize()) : f.pointSizeF();
    };
    const auto sized = [&font, inPixels](int size) {
        QFont resized = font;
        if (inPixels)
            resized.setPixelSize(size);
        else
            resized.setPointSize(size);
        return resized;
    };
    if (pitchOf(font) <= maxPitch) return font;
    // The pitch grows about in step with the size: shrink in proportion,
    // then take back the whole sizes the rounding of the pitch left room for.
    for (int pitch = pitchOf(font); pitch > maxPitch; pitch = pitchOf(font)) {
        const qreal size = sizeOf(font);
        const int smaller = std::min(qFloor(size * maxPitch / pitch), qCeil(size) - 1);
        if (smaller < 1) return font;
        font = sized(smaller);
    }
    while (pitchOf(sized(int(sizeOf(font)) + 1)) <= maxPitch)
        font = sized(int(sizeOf(font)) + 1);
    return font;
}

// Whether a key's text is a character to insert: a printable one, or a Tab.
// An emoji comes as a surrogate pair, printable as a whole.
bool isTyping(const QString& text) {
    if (text.isEmpty()) return false;
    char32_t first = text.front().unicode();
    if (text.size() > 1 && text[0].isHighSurrogate() && text[1].isLowSurrogate())
        first = QChar::surrogateToUcs4(text[0], text[1]);
    return QChar::isPrint(first) || first == u'\t';
}

// Display hyphens. Justified text is hyphenated: a soft hyphen (U+00AD)
// goes in the document at each hyphenation point of every word long enough
// (into a styled text once its style is in, as the style's positions are
// those of the text; see applyStyle()), and
// Qt's layout shows it as a hyphen only where it breaks a line there, as
// nothing elsewhere. Such a hyphen is no character of the text: the view
// keeps its positions (m_hyphens), and text(), the offsets, the selection,
// copy and so find and speech read the text without it. An edit moves the
// positions after it and drops those of what it removed (trackChange(),
// undoLastChange()); the caret keys, Delete and Backspace step over a
// hidden hyphen (stepOverSplit()); and once the edit is done the words it
// touched get their hyphens anew (hyphenateEdited()).

// The places of a language's dictionary, loaded the first time it is
// needed; none where it is not installed.
HyphenPlaces* hyphenPlacesOf(HyphenLanguage language) {
    struct Dictionary {
        Hyphenator hyphenator;
        HyphenPlaces places;
        explicit Dictionary(const QString& path)
            : hyphenator(path)
            , places(hyphenator) {}
    };
    static std::unique_ptr<Dictionary> dictionaries[2];
    std::unique_ptr<Dictionary>& dictionary = dictionaries[int(language)];
    if (!dictionary) dictionary = std::make_unique<Dictionary>(hyphenDictionaryPath(language));
    return dictionary->hyphenator.isValid() ? &dictionary->places : nullptr;
}

// The positions in the document of soft hyphens put into `shown` (the text
// as it goes into the document, CR LF as two characters) at its indexes
// `at`, inside words: a CR LF is one separator there, and each position
// counts the hyphens before it.
std::vector<int> hyphenPositions(const QString& shown, const std::vector<qsizetype>& at) {
    std::vector<int> positions;
    positions.reserve(at.size());
    qsizetype from = 0;
    qsizetype crLfs = 0;
    for (const qsizetype place : at) {
        // A place is inside a word: no CR LF pair reaches over it.
        for (qsizetype i = from; i + 1 < place; ++i)
            crLfs += shown[i] == u'\r' && shown[i + 1] == u'\n';
        positions.push_back(int(place - crLfs + qsizetype(positions.size())));
        from = place;
    }
    return positions;
}

// Where the soft hyphens of `shown` go in the document, one at each of its
// hyphenation points.
std::vector<int> displayHyphenPositions(const QString& shown, HyphenPlaces* places) {
    if (!places) return {};
    return hyphenPositions(shown, places->in(shown));
}

// `shown` with a soft hyphen at each hyphenation point; `positions` gets
// their positions in the document.
QString withDisplayHyphens(const QString& shown, HyphenPlaces* places,
                           std::vector<int>& positions) {
    if (!places) return shown;
    const std::vector<qsizetype> at = places->in(shown);
    if (at.empty()) return shown;
    positions = hyphenPositions(shown, at);
    QString hyphenated;
    hyphenated.reserve(shown.size() + qsizetype(at.size()));
    qsizetype from = 0;
    for (const qsizetype place : at) {
        hyphenated.append(QStringView(shown).sliced(from, place - from));
        hyphenated.append(QChar(0x00AD));
        from = place;
    }
    hyphenated.append(QStringView(shown).sliced(from));
    return hyphenated;
}

} // namespace

char16_t MemoView::markOf(char16_t c) {
    switch (c) {
    case 0x0000:
        return 0x2400; // SYMBOL FOR NULL
    case 0x2028:
        return 0x2424; // SYMBOL FOR NEWLINE
    case 0x2029:
        return 0x00B6; // PILCROW SIGN
    case 0xFDD0:
    case 0xFDD1:
    case 0xFFFC:
        return 0xFFFD;
    default:
        return c;
    }
}

// How the view keeps to whole lines: every block carries a fixed line height
// of linePitch(). Left to itself the layout makes a line as tall as the
// fonts on it, and letters the chosen font lacks (Cyrillic in a Latin-only
// font) come from a fallback font with lines of another height, so line tops
// would drift off the multiples of the pitch. The document has no margin,
// so line n starts at n * linePitch() and the scroll value of a line top is a
// multiple of the pitch; the side margins are the viewport's instead, and the
// bottom one takes up the part of a line that does not fit, so the last scroll
// value is a line top too.

MemoView::MemoView(QWidget* parent)
    : QTextEdit(parent) {
    setAcceptRichText(false);
    setFrameShape(QFrame::NoFrame);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // An edit control breaks a word that is wider than the view.
    setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    setWordWrap(true);
    setTabStopDistance(8 * fontMetrics().averageCharWidth());

    document()->setDocumentMargin(0);
    // The margins around the viewport show the view's own background.
    setBackgroundRole(QPalette::Base);
    setAutoFillBackground(true);
    setViewportMargins(SideMargin, 0, SideMargin, 0);
    // The selection looks the same while the focus is elsewhere: a find hit
    // stays selected while the find dialog keeps the focus.
    QPalette colors = palette();
    for (const QPalette::ColorRole role : {QPalette::Highlight, QPalette::HighlightedText})
        colors.setBrush(QPalette::Inactive, role, colors.brush(QPalette::Active, role));
    setPalette(colors);
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, &MemoView::snapToLineTop);
    m_linePitch = pitchOf(font());
    verticalScrollBar()->setSingleStep(m_linePitch);
    setLinePitchOfBlocks();

    // The view keeps its own single step to undo; Qt's history would grow
    // with every edit and keep every removed text for good.
    document()->setUndoRedoEnabled(false);
    connect(document(), &QTextDocument::contentsChange, this, &MemoView::trackChange);
    connect(document(), &QTextDocument::contentsChange, this, [this] { m_resizeAnchor = -1; });
    // A caret the user moves ends a run of typing; the moves of the typing
    // itself come while its key is handled.
    connect(this, &QTextEdit::cursorPositionChanged, this, [this] {
        if (!m_inKey) m_runOpen = false;
    });
    // Setting the line pitch counts as an edit; an empty view is no change
    // to offer for saving.
    document()->setModified(false);
}

QString MemoView::text() const {
    // A text shown with display hyphens is read-only: its characters as
    // they were loaded.
    if (!m_hyphens.empty()) return textOfShadow(m_shadow, false);
    if (m_holdsMarks) return textOfShadow(shadowOf(0, document()->characterCount() - 1), false);
    const QString shown = document()->toRawText();
    if (document()->blockCount() == 1) return shown;
    if (!m_marksBreaks) {
        // Every line ends with the text's usual break: one pass over it.
        const QStringView usual = m_defaultBreak == LineBreak::CrLf ? QStringView(u"\r\n")
                                  : m_defaultBreak == LineBreak::Cr ? QStringView(u"\r")
                                                                    : QStringView(u"\n");
        QString text(shown.size() + (usual.size() - 1) * (document()->blockCount() - 1),
                     Qt::Uninitialized);
        const QChar* in = shown.constData();
        QChar* out = text.data();
        qsizetype from = 0;
        for (qsizetype at; (at = shown.indexOf(QChar::ParagraphSeparator, from)) >= 0;
             from = at + 1) {
            out = std::copy(in + from, in + at, out);
            out = std::copy(usual.begin(), usual.end(), out);
        }
        std::copy(in + from, in + shown.size(), out);
        return text;
    }

    QString text;
    text.reserve(shown.size() + document()->blockCount());
    QTextBlock block = document()->begin();
    qsizetype from = 0;
    for (qsizetype at; (at = shown.indexOf(QChar::ParagraphSeparator, from)) >= 0; from = at + 1) {
        text.append(QStringView(shown).sliced(from, at - from));
        switch (breakAfter(block)) {
        case LineBreak::CrLf:
            text.append(u"\r\n");
            break;
        case LineBreak::Cr:
            text.append(u'\r');
            break;
        case LineBreak::Lf:
            text.append(u'\n');
            break;
        case LineBreak::Space:
            text.append(u' ');
            break;
        case LineBreak::None:
            break;
        }
        if (m_marksBreaks) block = block.next();
    }
    text.append(QStringView(shown).sliced(from));
    return text;
}

qsizetype MemoView::textLength() const {
    const QTextDocument* doc = document();
    // Characters, each separator counted once; a CR LF pair adds one more.
    qsizetype length = doc->characterCount() - 1 - qsizetype(m_hyphens.size());
    if (!m_marksBreaks)
        return length + (m_defaultBreak == LineBreak::CrLf ? doc->blockCount() - 1 : 0);
    for (QTextBlock block = doc->begin(); block.next().isValid(); block = block.next()) {
        const LineBreak kind = breakAfter(block);
        length += kind == LineBreak::CrLf ? 1 : kind == LineBreak::None ? -1 : 0;
    }
    return length;
}

void MemoView::setText(QStringView text) {
    m_style = {};
    load(text);
    setSpokenMark(0, 0);
    emit textReplaced();
}

void MemoView::setStyledText(QStringView text, TextStyle style) {
    m_style = std::move(style);
    load(text);
    emit textReplaced();
}

void MemoView::applyStyle() {
    if (!m_style) return;
    const QScopedValueRollback untracked(m_untracked, m_untracked + 1);
    const bool modified = document()->isModified();
    QTextCursor batch(document());
    batch.beginEditBlock();
    // The style places its formats by the text's positions: the hyphens go
    // while it runs and come back after it, at the words as they are.
    QTextCursor cursor(document());
    for (auto hyphen = m_hyphens.rbegin(); hyphen != m_hyphens.rend(); ++hyphen) {
        cursor.setPosition(*hyphen);
        cursor.deleteChar();
    }
    m_hyphens.clear();
    m_style(*document(), m_linePitch, viewport()->width());
    if (m_hyphenated) {
        // Each position counts the hyphens before it: they go in in order.
        // A hyphen takes the format of the letter before it.
        std::vector<int> places = displayHyphenPositions(document()->toRawText(), m_hyphenPlaces);
        for (const int place : places) {
            cursor.setPosition(place);
            cursor.insertText(QString(QChar(0x00AD)));
        }
        m_hyphens = std::move(places);
    }
    batch.endEditBlock();
    document()->setModified(modified);
}

QString MemoView::linkAtCaret() const {
    const QTextCursor caret = textCursor();
    QTextCursor after(document());
    after.setPosition(std::min(caret.position() + 1, document()->characterCount() - 1));
    for (const QTextCharFormat& format : {after.charFormat(), caret.charFormat()})
        if (format.isAnchor() && !format.anchorHref().isEmpty()) return format.anchorHref();
    return {};
}

namespace {

// The break a text with none of its own takes: that of the systems the
// encoding is used on. KOI8-R, KOI8-U and ISO 8859-5 are encodings of Unix
// systems, whose texts end their lines with LF, as macOS does.
bool breaksWithCrLf(TextEncoding encoding) {
    return encoding == TextEncoding::Dos866 || encoding == TextEncoding::Win1251 ||
           encoding == TextEncoding::Cp1125;
}

} // namespace

void MemoView::load(QStringView text) {
    auto breakAt = [&text](qsizetype& i) -> std::optional<LineBreak> {
        if (text[i] == u'\n') return LineBreak::Lf;
        if (text[i] != u'\r') return std::nullopt;
        if (i + 1 < text.size() && text[i + 1] == u'\n') {
            ++i;
            return LineBreak::CrLf;
        }
        return LineBreak::Cr;
    };

    qsizetype counts[3] = {};
    std::optional<LineBreak> firstBreak;
    bool marks = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (const auto kind = breakAt(i)) {
            ++counts[int(*kind)];
            if (!firstBreak) firstBreak = kind;
        } else if (needsMark(text[i].unicode())) {
            marks = true;
        }
    }
    // New lines follow the text's own style: that of its first line break,
    // or the encoding's where it has none.
    const LineBreak usual = breaksWithCrLf(m_inputEncoding) ? LineBreak::CrLf : LineBreak::Lf;
    m_newBreak = firstBreak.value_or(usual);
    m_defaultBreak = firstBreak ? LineBreak::CrLf : usual;
    for (LineBreak kind : {LineBreak::Cr, LineBreak::Lf}) {
        if (counts[int(kind)] > counts[int(m_defaultBreak)]) m_defaultBreak = kind;
    }
    const qsizetype breaks = counts[0] + counts[1] + counts[2];

    const QScopedValueRollback untracked(m_untracked, m_untracked + 1);
    // One edit block: the layout follows once, after the text, the marks and
    // the line pitch are all in.
    QTextCursor batch(document());
    batch.beginEditBlock();
    // The document turns CR LF, CR and LF alike into block separators.
    QString shown = text.toString();
    if (marks) {
        for (QChar& c : shown)
            c = markOf(c.unicode());
    }
    m_wordSplits = false;
    m_hyphenated = hyphenates();
    m_hyphens.clear();
    m_hyphenEdit = {INT_MAX, -1};
    m_hyphenPlaces = m_hyphenated ? hyphenPlacesOf(hyphenLanguageOf(shown)) : nullptr;
    if (m_hyphenated && !m_style) shown = withDisplayHyphens(shown, m_hyphenPlaces, m_hyphens);
    // Qt gives a new plain text the format at the caret: the italics or the
    // title of a styled page would spread over the next text.
    QTextCursor plain = textCursor();
    plain.clearSelection();
    plain.setCharFormat(QTextCharFormat());
    setTextCursor(plain);
    QTextEdit::setPlainText(shown);
    m_marksBreaks = breaks > counts[int(m_defaultBreak)];
    setLinePitchOfBlocks();
    // Each paint would otherwise shape its lines' text anew, and auto-scroll
    // paints a row of the view every tick. The glyphs kept take about 0.7 MiB
    // for a 16 KiB page.
    for (QTextBlock block = document()->begin(); block.isValid(); block = block.next())
        block.layout()->setCacheEnabled(true);
    if (m_marksBreaks) {
        QTextCursor cursor(document());
        cursor.beginEditBlock();
        int position = 0;
        for (qsizetype i = 0; i < text.size(); ++i, ++position) {
            const auto kind = breakAt(i);
            if (!kind || *kind == m_defaultBreak) continue;
            QTextCharFormat mark;
            mark.setProperty(BreakKindProperty, int(*kind));
            // No display hyphen stands before a line break.
            const int at = positionOfIndex(position);
            cursor.setPosition(at);
            cursor.setPosition(at + 1, QTextCursor::KeepAnchor);
            cursor.mergeCharFormat(mark);
        }
        cursor.endEditBlock();
    }
    m_holdsMarks = marks;
    if (marks) markOriginals(text);
    // A styled text's look goes in with it: the layout follows once, for
    // the text as it is shown.
    applyStyle();
    batch.endEditBlock();
    m_shadow = shadowOfLoaded(text);
    splitLongBlocks(0, document()->characterCount());
    forgetChange();
    document()->setModified(false);
    m_pixelOffset = 0;
    setAlignedValue(verticalScrollBar()->value());
}

// Gives each mark of a text just loaded the character it stands for.
void MemoView::markOriginals(QStringView text) {
    QTextCursor cursor(document());
    int position = 0;
    for (qsizetype i = 0; i < text.size();) {
        const char16_t c = text[i].unicode();
        if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') {
            i += 2;
            ++position;
            continue;
        }
        if (!needsMark(c)) {
            ++i;
            ++position;
            continue;
        }
        qsizetype run = 1;
        while (i + run < text.size() && text[i + run] == c)
            ++run;
        // Display hyphens stand inside words only, never among marks.
        const int at = positionOfIndex(position);
        cursor.setPosition(at);
        cursor.setPosition(at + int(run), QTextCursor::KeepAnchor);
        cursor.mergeCharFormat(markFormat(c));
        i += run;
        position += int(run);
    }
}

MemoView::LineBreak MemoView::breakAfter(const QTextBlock& block) const {
    if (!m_marksBreaks) return m_defaultBreak;
    // A block's character format is that of the separator in front of it.
    const QVariant mark = block.next().charFormat().property(BreakKindProperty);
    return mark.isValid() ? LineBreak(mark.toInt()) : m_defaultBreak;
}

// The format of a separator that ends its line with `kind`.
QTextCharFormat MemoView::breakFormat(LineBreak kind) {
    QTextCharFormat format;
    if (kind != m_defaultBreak) {
        format.setProperty(BreakKindProperty, int(kind));
        m_marksBreaks = true;
    }
    return format;
}

qsizetype MemoView::offsetOf(int position) const {
    const QTextBlock block = document()->findBlock(position);
    qsizetype crLfBefore = 0;
    if (!m_marksBreaks) {
        crLfBefore = m_defaultBreak == LineBreak::CrLf ? block.blockNumber() : 0;
    } else {
        for (QTextBlock b = document()->begin(); b != block; b = b.next()) {
            const LineBreak kind = breakAfter(b);
            crLfBefore += kind == LineBreak::CrLf ? 1 : kind == LineBreak::None ? -1 : 0;
        }
    }
    if (!m_hyphens.empty()) return indexOf(position) + crLfBefore;
    return position + crLfBefore;
}

int MemoView::indexOf(int position) const {
    if (!m_hyphens.empty())
        return position - int(std::lower_bound(m_hyphens.begin(), m_hyphens.end(), position) -
                              m_hyphens.begin());
    if (!m_wordSplits || position < 0) return position;
    const QTextBlock block = document()->findBlock(position);
    int splits = 0;
    for (QTextBlock b = document()->begin(); b.isValid() && b != block; b = b.next())
        splits += breakAfter(b) == LineBreak::None;
    return position - splits;
}

int MemoView::positionOfIndex(int index) const {
    if (!m_hyphens.empty()) {
        // The hyphens before the character: the first hyphen j not before
        // it stands before character m_hyphens[j] - j or a later one.
        size_t low = 0;
        size_t high = m_hyphens.size();
        while (low < high) {
            const size_t middle = (low + high) / 2;
            if (m_hyphens[middle] - int(middle) < index)
                low = middle + 1;
            else
                high = middle;
        }
        return index + int(low);
    }
    if (!m_wordSplits) return index;
    int start = 0; // the index of the block's first character
    for (QTextBlock b = document()->begin(); b.isValid(); b = b.next()) {
        const int length = b.length() - 1;
        if (!b.next().isValid() || index <= start + length)
            return b.position() + std::clamp(index - start, 0, length);
        start += length + (breakAfter(b) == LineBreak::None ? 0 : 1);
    }
    return index;
}

int MemoView::positionAt(qsizetype offset) const {
    const QTextDocument* doc = document();
    offset = std::max<qsizetype>(offset, 0);
    if (!m_hyphens.empty()) {
        // The text's own characters tell the index: a CR LF counts two in
        // offsets, and an offset between its CR and LF is the line's end.
        qsizetype passed = 0;
        size_t index = 0;
        for (; index < m_shadow.size(); ++index) {
            const qsizetype width = m_shadow[index] == CrLfBreak ? 2 : 1;
            if (passed + width > offset) break;
            passed += width;
        }
        return positionOfIndex(int(index));
    }
    if (!m_marksBreaks && m_defaultBreak != LineBreak::CrLf)
        return int(std::min<qsizetype>(offset, doc->characterCount() - 1));

    QTextBlock block;
    qsizetype blockStart = 0; // offset of the block's first character
    if (!m_marksBreaks) {
        // Only CR LF breaks: block n starts at its position + n.
        int low = 0;
        int high = doc->blockCount() - 1;
        while (low < high) {
            const int middle = low + (high - low + 1) / 2;
            if (doc->findBlockByNumber(middle).position() + middle <= offset)
                low = middle;
            else
                high = middle - 1;
        }
        block = doc->findBlockByNumber(low);
        blockStart = block.position() + low;
    } else {
        block = doc->begin();
        while (block.next().isValid()) {
            const LineBreak kind = breakAfter(block);
            const qsizetype next = blockStart + block.length() - 1 +
                                   (kind == LineBreak::CrLf   ? 2
                                    : kind == LineBreak::None ? 0
                                                              : 1);
            if (offset < next) break;
            blockStart = next;
            block = block.next();
        }
    }
    // An offset inside the line break, between CR and LF, is the line's end.
    return block.position() + int(std::min<qsizetype>(offset - blockStart, block.length() - 1));
}

void MemoView::setInputEncoding(TextEncoding encoding) {
    m_inputEncoding = encoding;
    // A text with no line break has no style of its own to keep; the blocks
    // of a long paragraph split for layout are no line breaks.
    if (std::none_of(m_shadow.begin(), m_shadow.end(), isBreakInShadow)) {
        m_newBreak = breaksWithCrLf(encoding) ? LineBreak::CrLf : LineBreak::Lf;
        m_defaultBreak = m_newBreak;
        m_marksBreaks = document()->blockCount() > 1;
    }
}

void MemoView::setMaxLength(int length) {
    m_maxLength = std::max(length, 0);
}

bool MemoView::isModified() const {
    return document()->isModified();
}

void MemoView::setModified(bool modified) {
    document()->setModified(modified);
}

void MemoView::setReadOnly(bool readOnly) {
    QTextEdit::setReadOnly(readOnly);
    // QTextEdit's read-only mode selects with the mouse only; the caret keys
    // must keep working for the reader.
    if (readOnly) setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    refreshHyphens();
    splitLongBlocks(0, document()->characterCount());
}

bool MemoView::hyphenates() const {
    return m_alignment & Qt::AlignJustify;
}

// After an edit of a hyphenated text: the words it touched get the hyphens
// of what they are now. Inserting a hyphen where the caret is moves the
// caret after it, and taking one away moves it back: the caret stays
// between the same characters of the text.
void MemoView::hyphenateEdited() {
    const auto [from, to] = std::exchange(m_hyphenEdit, {INT_MAX, -1});
    HyphenPlaces* places = m_hyphenPlaces;
    if (!m_hyphenated || !places || from > to) return;
    const QScopedValueRollback untracked(m_untracked, m_untracked + 1);
    const bool modified = isModified();
    const bool runOpen = m_runOpen;
    QTextDocument* doc = document();
    QTextCursor cursor(doc);
    cursor.beginEditBlock();
    for (QTextBlock block = doc->findBlock(from); block.isValid() && block.position() <= to;
         block = block.next()) {
        const QString shown = block.text();
        const int base = block.position();
        const auto inWord = [&shown](int i) {
            return shown[i].isLetter() || shown[i] == QChar(0x00AD);
        };
        int start = std::clamp(from - base, 0, int(shown.size()));
        int end = std::clamp(to - base, 0, int(shown.size()));
        while (start > 0 && inWord(start - 1))
            --start;
        while (end < shown.size() && inWord(end))
            ++end;
        // The hyphens of those words out, from the last.
        const auto first = std::lower_bound(m_hyphens.begin(), m_hyphens.end(), base + start);
        const auto last = std::lower_bound(first, m_hyphens.end(), base + end);
        const std::vector<int> old(first, last);
        for (auto hyphen = old.rbegin(); hyphen != old.rend(); ++hyphen) {
            cursor.setPosition(*hyphen);
            cursor.deleteChar();
        }
        auto after = m_hyphens.erase(first, last);
        for (auto moved = after; moved != m_hyphens.end(); ++moved)
            *moved -= int(old.size());
        end -= int(old.size());
        // And the words' own in.
        QString words = shown.mid(start, end - start + int(old.size()));
        words.remove(QChar(0x00AD));
        const std::vector<qsizetype> at = places->in(words);
        std::vector<int> put;
        for (size_t i = 0; i < at.size(); ++i) {
            const int position = base + start + int(at[i]) + int(i);
            cursor.setPosition(position);
            cursor.insertText(QString(QChar(0x00AD)), QTextCharFormat());
            put.push_back(position);
        }
        const auto place = std::lower_bound(m_hyphens.begin(), m_hyphens.end(), base + start);
        for (auto moved = place; moved != m_hyphens.end(); ++moved)
            *moved += int(put.size());
        m_hyphens.insert(place, put.begin(), put.end());
    }
    cursor.endEditBlock();
    setModified(modified);
    m_runOpen = runOpen;
}

void MemoView::refreshHyphens() {
    if (hyphenates() == m_hyphenated) return;
    // The text loaded anew as it is, the caret, the selection, the line at
    // the top and the change to undo kept.
    const qint32 pixelOffset = m_pixelOffset;
    const int top = topLinePosition();
    const QTextCursor caret = textCursor();
    const int anchor = indexOf(caret.anchor());
    const int position = indexOf(caret.position());
    const bool modified = isModified();
    const std::optional<Change> change = m_lastChange;
    const auto [spokenFrom, spokenTo] = m_spokenMark;
    load(textOfShadow(m_shadow, false));
    m_lastChange = change;
    setModified(modified);
    QTextCursor restored(document());
    restored.setPosition(positionOfIndex(anchor));
    restored.setPosition(positionOfIndex(position), QTextCursor::KeepAnchor);
    setTextCursor(restored);
    setSpokenMark(spokenFrom, spokenTo);
    // The scroll range must reach the line, as in scrollToOffset().
    document()->documentLayout()->documentSize();
    if (top >= 0) placeLineAtTop(top, pixelOffset);
}

void MemoView::setColorValue(qint32 value) {
    m_colorValue = value;
    QPalette colors = palette();
    colors.setColor(QPalette::Base, toQColor(value, QApplication::palette(this)));
    setPalette(colors);
}

void MemoView::setFontColorValue(qint32 value) {
    m_fontColorValue = value;
    QPalette colors = palette();
    colors.setColor(QPalette::Text, toQColor(value, QApplication::palette(this)));
    setPalette(colors);
}

bool MemoView::wordWrap() const {
    return lineWrapMode() != NoWrap;
}

void MemoView::setWordWrap(bool wrap) {
    m_resizeAnchor = -1; // the lines are laid out anew
    setLineWrapMode(wrap ? WidgetWidth : NoWrap);
    setHorizontalScrollBarPolicy(wrap ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAlwaysOn);
    resplit();
}

qsizetype MemoView::selStart() const {
    return offsetOf(textCursor().selectionStart());
}

void MemoView::setSelStart(qsizetype offset) {
    QTextCursor cursor = textCursor();
    cursor.setPosition(positionAt(offset));
    setCursorKeepingScroll(cursor);
}

qsizetype MemoView::selLength() const {
    const QTextCursor cursor = textCursor();
    return offsetOf(cursor.selectionEnd()) - offsetOf(cursor.selectionStart());
}

void MemoView::setSelLength(qsizetype count) {
    QTextCursor cursor = textCursor();
    const int start = cursor.selectionStart();
    cursor.setPosition(start);
    cursor.setPosition(positionAt(offsetOf(start) + count), QTextCursor::KeepAnchor);
    setTextCursor(cursor);
    ensureCursorVisible();
}

QString MemoView::selText() const {
    return text().mid(selStart(), selLength());
}

void MemoView::setCursorKeepingScroll(const QTextCursor& cursor) {
    const int horizontal = horizontalScrollBar()->value();
    const int vertical = verticalScrollBar()->value();
    const qint32 pixelOffset = m_pixelOffset;
    setTextCursor(cursor);
    restoreScroll(horizontal, vertical, pixelOffset);
}

// Puts the view back where it was, a picture moved inside its line included.
void MemoView::restoreScroll(int horizontal, int vertical, qint32 pixelOffset) {
    horizontalScrollBar()->setValue(horizontal);
    if (verticalScrollBar()->value() != vertical) placeAt(vertical - pixelOffset, pixelOffset);
}

// Scrolls to the line top nearest `top`, then moves the picture up by
// `pixelOffset` pixels where the range allows.
int MemoView::topLinePosition() const {
    const int lineTop = verticalScrollBar()->value() - m_pixelOffset;
    return indexOf(
        document()->documentLayout()->hitTest(QPointF(0, lineTop + m_linePitch / 2), Qt::FuzzyHit));
}

void MemoView::placeLineAtTop(int index, qint32 pixelOffset) {
    QTextCursor shown(document());
    shown.setPosition(positionOfIndex(index));
    const int top = cursorRect(shown).top() + verticalScrollBar()->value();
    placeAt(top, pixelOffset < m_linePitch ? pixelOffset : 0);
}

void MemoView::placeAt(int top, qint32 pixelOffset) {
    QScrollBar* bar = verticalScrollBar();
    m_pixelOffset = 0;
    setAlignedValue(top);
    const int moved = bar->value() + pixelOffset;
    if (pixelOffset > 0 && moved <= bar->maximum()) {
        m_movingPicture = true;
        bar->setValue(moved);
        m_movingPicture = false;
        m_pixelOffset = pixelOffset;
    }
}

void MemoView::sendKeyDown(int key, Qt::KeyboardModifiers modifiers) {
    QKeyEvent event(QEvent::KeyPress, key, modifiers);
    QCoreApplication::sendEvent(this, &event);
}

// An editable view would keep a character key for typing even where the
// window has a command on it, such as + while auto-scroll runs.
bool MemoView::windowCommandHolds(const QKeyEvent* event) const {
    const QKeySequence pressed(event->keyCombination());
    // A keypad key also matches the same key without the keypad, as Qt's
    // shortcuts do.
    const QKeySequence unpadded(
        QKeyCombination(event->modifiers() & ~Qt::KeypadModifier, Qt::Key(event->key())));
    const QList<QAction*> actions = window()->findChildren<QAction*>();
    return std::any_of(actions.begin(), actions.end(), [&](const QAction* action) {
        const QList<QKeySequence> keys = action->shortcuts();
        return action->isEnabled() && (keys.contains(pressed) || keys.contains(unpadded));
    });
}

bool MemoView::event(QEvent* event) {
    // The window's Cut, Copy, Paste and Undo commands own these keys; where
    // no command takes them, they still reach keyPressEvent().
    if (event->type() == QEvent::ShortcutOverride) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->matches(QKeySequence::Cut) || key->matches(QKeySequence::Copy) ||
            key->matches(QKeySequence::Paste) || key->matches(QKeySequence::Undo) ||
            windowCommandHolds(key)) {
            event->ignore();
            return true;
        }
    }
    return QTextEdit::event(event);
}

void MemoView::keyPressEvent(QKeyEvent* event) {
    if (m_keyDownHook) {
        int key = event->key();
        m_keyDownHook(key, event->modifiers());
        if (key == 0) {
            m_runOpen = false;
            event->accept();
            return;
        }
    }
    const EditKind kind = editKindOf(event);
    if (kind == EditKind::Other) m_runOpen = false;
    const QScopedValueRollback inKey(m_inKey, true);
    const QScopedValueRollback keyEdit(m_keyEdit, kind);
    handleKey(event);
    hyphenateEdited();
}

void MemoView::handleKey(QKeyEvent* event) {
    const int key = event->key();
    // Where no command of the window takes these keys, the view's own
    // single step answers them: the next undo is the redo.
    if (event->matches(QKeySequence::Undo)) {
        undoLastChange();
        event->accept();
        return;
    }
    if (event->matches(QKeySequence::Redo)) {
        event->accept();
        return;
    }
    if (isReadOnly() && m_style && (key == Qt::Key_Return || key == Qt::Key_Enter)) {
        if (const QString href = linkAtCaret(); !href.isEmpty()) {
            event->accept();
            emit linkActivated(href, viewport()->mapToGlobal(cursorRect().bottomRight()));
            return;
        }
    }
    if (isReadOnly()) {
        // A read-only edit control takes no characters: Space does not
        // scroll a page and Tab does not leave the view.
        if (key == Qt::Key_Space || key == Qt::Key_Tab || key == Qt::Key_Backtab) {
            event->accept();
        } else {
            stepOverSplit(event);
            QTextEdit::keyPressEvent(event);
        }
        return;
    }

    // Shift+Enter would put a line separator inside the line.
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) &&
        !(modifiers & ~(Qt::ShiftModifier | Qt::ControlModifier))) {
        insertAtCaret(QStringLiteral("\n"));
        event->accept();
        return;
    }

    // Qt's own typing would give the characters the format of the one
    // before the caret, a mark's too. Like Qt, Ctrl and Ctrl+Shift type
    // nothing (AltGr, Ctrl+Alt, does).
    const QString typed = event->text();
    const bool control = event->modifiers() == Qt::ControlModifier ||
                         event->modifiers() == (Qt::ControlModifier | Qt::ShiftModifier);
    if (isTyping(typed) && !control) {
        insertAtCaret(asStored(typed));
        event->accept();
        return;
    }
    stepOverSplit(event);
    QTextEdit::keyPressEvent(event);
}

// The separator in a long word is no character: Right and Left would stop
// on both sides of it, and Delete or Backspace would take it away and leave
// the text as it was. The caret goes over it first.
void MemoView::stepOverSplit(const QKeyEvent* event) {
    if (!m_wordSplits && m_hyphens.empty()) return;
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    if (modifiers & ~Qt::ShiftModifier) return;
    QTextCursor cursor = textCursor();
    const int key = event->key();
    const bool erases = key == Qt::Key_Delete || key == Qt::Key_Backspace;
    if (cursor.hasSelection() && (erases || !(modifiers & Qt::ShiftModifier))) return;
    if (erases && modifiers != Qt::NoModifier) return;
    const QTextCursor::MoveMode mode =
        modifiers & Qt::ShiftModifier ? QTextCursor::KeepAnchor : QTextCursor::MoveAnchor;
    const QTextBlock block = cursor.block();
    const int at = cursor.position();
    const auto hyphenAt = [this](int position) {
        return std::binary_search(m_hyphens.begin(), m_hyphens.end(), position);
    };
    if ((key == Qt::Key_Right || key == Qt::Key_Delete) &&
        (hyphenAt(at) ||
         (cursor.atBlockEnd() && block.next().isValid() && breakAfter(block) == LineBreak::None)))
        cursor.setPosition(at + 1, mode);
    else if ((key == Qt::Key_Left || key == Qt::Key_Backspace) &&
             (hyphenAt(at - 1) || (cursor.atBlockStart() && block.previous().isValid() &&
                                   breakAfter(block.previous()) == LineBreak::None)))
        cursor.setPosition(at - 1, mode);
    else
        return;
    setTextCursor(cursor);
}

void MemoView::wheelEvent(QWheelEvent* event) {
    if (m_wheelHook) {
        bool handled = false;
        m_wheelHook(event->modifiers(), event->angleDelta().y(), handled);
        if (handled) {
            event->accept();
            return;
        }
    }
    QTextEdit::wheelEvent(event);
}

void MemoView::inputMethodEvent(QInputMethodEvent* event) {
    // What an input method commits is typing.
    const QScopedValueRollback inKey(m_inKey, true);
    const QScopedValueRollback keyEdit(m_keyEdit, EditKind::Typing);
    if (!isReadOnly() && !event->commitString().isEmpty()) {
        QString commit = event->commitString();
        commit.removeIf([](QChar c) { return c == u'\r' || c == u'\n' || c == u'\0'; });
        if (event->replacementLength() == 0) {
            // Inserted as typing is, the preedit left to Qt.
            insertAtCaret(asStored(commit));
            QInputMethodEvent rest(event->preeditString(), event->attributes());
            QTextEdit::inputMethodEvent(&rest);
            event->accept();
            return;
        }
        commit = fittedToRoom(asStored(commit));
        if (commit != event->commitString()) {
            QInputMethodEvent replaced(event->preeditString(), event->attributes());
            replaced.setCommitString(commit, event->replacementStart(), event->replacementLength());
            QTextEdit::inputMethodEvent(&replaced);
            event->setAccepted(replaced.isAccepted());
            return;
        }
    }
    QTextEdit::inputMethodEvent(event);
}

void MemoView::mousePressEvent(QMouseEvent* event) {
    // A click ends a run of typing even where it leaves the caret in place.
    m_runOpen = false;
    if (m_style && event->button() == Qt::LeftButton) {
        const QString href = anchorAt(event->position().toPoint());
        if (!href.isEmpty()) {
            event->accept();
            emit linkActivated(href, viewport()->mapToGlobal(event->position().toPoint()));
            return;
        }
    }
    QTextEdit::mousePressEvent(event);
}

bool MemoView::focusNextPrevChild(bool) {
    return false;
}

bool MemoView::setFont(const QFont& font) {
    const QFont fitting = fontWithPitchAtMost(font, MaxLinePitch);
    QTextEdit::setFont(fitting);
    return fitting == font;
}

void MemoView::changeEvent(QEvent* event) {
    if (event->type() != QEvent::FontChange) {
        QTextEdit::changeEvent(event);
        return;
    }
    // A character of the top line in sight, found while the old font's
    // layout stands: the view rests on that line's top, unless auto-scroll
    // has moved the picture some pixels into it.
    const qint32 pixelOffset = m_pixelOffset;
    const int firstShown = topLinePosition();
    m_resizeAnchor = -1; // the lines are laid out anew
    QTextEdit::changeEvent(event);
    // Tab stops every eight characters, as in an edit control.
    setTabStopDistance(8 * fontMetrics().averageCharWidth());

    takeLinePitch(spacedPitch(pitchOf(font()), m_lineSpacing, MaxLinePitch));
    resplit();
    // The line that held the first character in sight stays at the top: the
    // old scroll position would be another line at another pitch. A picture
    // moved inside its line stays moved, so that auto-scroll's count of
    // moves still tells when the next line top is reached. Fitting the
    // viewport comes after: whoever redraws the view on its resize then
    // finds the moves in place to drop.
    placeLineAtTop(firstShown, pixelOffset);
    fitViewportToLines();
}

// Some glyphs reach out of their line by a pixel or so, frame characters
// above all. Left to itself the text is drawn only for the lines that meet the
// area being painted, so such a reach would be missing from a row drawn
// alone, at the bottom after a pixel move, and present when the whole view is
// drawn. Drawing the lines a pitch around the area (the painter stays clipped
// to the area itself) makes every row come out the same however it is drawn.
void MemoView::paintEvent(QPaintEvent* event) {
    QPaintEvent widened(event->rect().adjusted(0, -m_linePitch, 0, m_linePitch));
    QTextEdit::paintEvent(&widened);
}

// The viewport's resize. Fitting it to whole lines resizes it again, at once
// while the view is visible; that inner resize only changes the height, and
// its old size is the unfitted one, so QTextEdit would see no change of
// width in it and keep the old wrap width. QTextEdit is therefore told once,
// here, of the whole change: from this event's old size to the fitted size.
//
// A new width wraps the lines anew: the line that holds the first character
// in sight stays at the top, as for a new font, so that the reader keeps the
// place when the window is maximised or goes full screen.
void MemoView::resizeEvent(QResizeEvent* event) {
    if (m_fittingViewport) return;
    const qint32 pixelOffset = m_pixelOffset;
    const bool stayed = m_resizeAnchor >= 0 && verticalScrollBar()->value() == m_anchoredValue;
    const int firstShown = stayed ? m_resizeAnchor : topLinePosition();
    m_fittingViewport = true;
    fitViewportToLines();
    m_fittingViewport = false;
    QResizeEvent fitted(viewport()->size(), event->oldSize());
    QTextEdit::resizeEvent(&fitted);
    const bool newWidth = fitted.size().width() != fitted.oldSize().width();
    // A styled text's look may depend on the width (an image scaled to it):
    // it is laid over the text again before the lines are placed.
    if (newWidth) applyStyle();
    if (newWidth) resplit();
    if (newWidth && firstShown >= 0) {
        placeLineAtTop(firstShown, pixelOffset);
        m_resizeAnchor = firstShown;
        m_anchoredValue = verticalScrollBar()->value();
    }
    if (m_resizedHook) m_resizedHook();
}

void MemoView::takeLinePitch(qint32 pitch) {
    if (pitch == m_linePitch) return;
    m_linePitch = pitch;
    verticalScrollBar()->setSingleStep(m_linePitch);
    // The new heights are no edit of the user's.
    const bool modified = isModified();
    {
        const QScopedValueRollback untracked(m_untracked, m_untracked + 1);
        setLinePitchOfBlocks();
        applyStyle();
    }
    setModified(modified);
}

// The format of a block of the view's own text: the pitch, and the reading
// look's paragraphs. A block that goes on with a paragraph split for layout
// (a continuation) has no first-line indent.
QTextBlockFormat MemoView::paragraphFormat(bool continuation) const {
    QTextBlockFormat format;
    format.setLineHeight(m_linePitch, QTextBlockFormat::FixedHeight);
    format.setAlignment(m_alignment);
    format.setTextIndent(continuation ? 0 : m_textIndent);
    return format;
}

void MemoView::setLinePitchOfBlocks() {
    QTextCursor all(document());
    all.select(QTextCursor::Document);
    all.mergeBlockFormat(paragraphFormat(false));
    if (!m_marksBreaks || m_textIndent == 0) return;
    for (QTextBlock block = document()->begin().next(); block.isValid(); block = block.next()) {
        const QVariant kind = block.charFormat().property(BreakKindProperty);
        if (kind != int(LineBreak::Space) && kind != int(LineBreak::None)) continue;
        QTextCursor continuation(block);
        continuation.mergeBlockFormat(paragraphFormat(true));
    }
}

// Long paragraphs of an editable text. Qt lays out the whole block a key
// goes into, so a key in a paragraph of 65,535 characters would lay out all
// of them. The view therefore keeps such a paragraph in blocks of some
// thousand characters: at a space where the line wraps anyway, that space
// is a block separator in the document, whose format says it stands for the
// space (LineBreak::Space). It takes one position, as the space did, so
// positions and offsets stay those of the text; text(), the shadow, copy
// and undo read it as the space; the lines stay where the wrap had them,
// and the caret keys, Delete and Backspace treat it as the space between two
// lines of a paragraph. A new wrap width (a resize, a font, the look) joins
// the blocks and splits them again where the lines then wrap; an edit that
// makes a block too long splits it.

namespace {

// A block longer than this is split; the blocks made are about this long.
constexpr int MaxBlockLength = 4096;
constexpr int SplitLength = 2048;

} // namespace

// Not in justified text: Qt sets the last line of a block flush left, so the
// line before each split would stand out of the justified lines.
bool MemoView::splitsParagraphs() const {
    return !m_style && !isReadOnly() && wordWrap() && !(m_alignment & Qt::AlignJustify);
}

void MemoView::splitLongBlocks(int from, int to) {
    if (!splitsParagraphs()) return;
    QTextDocument* doc = document();
    std::vector<std::pair<int, LineBreak>> splits;
    for (QTextBlock block = doc->findBlock(from); block.isValid() && block.position() <= to;
         block = block.next()) {
        if (block.length() - 1 <= MaxBlockLength) continue;
        // The whole layout, not the block's alone: an edit made while Qt's
        // layout in slices has not reached the end would leave the blocks
        // after the edit unlaid for good.
        doc->documentLayout()->documentSize();
        const QTextLayout* layout = block.layout();
        const QString text = block.text();
        int last = 0;
        for (int i = 1; i < layout->lineCount(); ++i) {
            const int start = layout->lineAt(i).textStart();
            if (start - last < SplitLength || text.size() - start < SplitLength / 2) continue;
            if (text[start - 1] == u' ') {
                splits.emplace_back(block.position() + start - 1, LineBreak::Space);
                last = start;
            } else if (!QStringView(text).sliced(last, start - last).contains(u' ')) {
                // A word as long as a block: a separator of its own.
                splits.emplace_back(block.position() + start, LineBreak::None);
                last = start;
            }
        }
    }
    if (splits.empty()) return;

    const QScopedValueRollback untracked(m_untracked, m_untracked + 1);
    const bool modified = doc->isModified();
    const int anchor = m_resizeAnchor;
    const bool runOpen = m_runOpen;
    QTextCursor cursor(doc);
    cursor.beginEditBlock();
    // From the end, so that the separators put in move no position still to
    // come.
    for (auto split = splits.rbegin(); split != splits.rend(); ++split) {
        const auto [at, kind] = *split;
        QTextCharFormat format;
        format.setProperty(BreakKindProperty, int(kind));
        if (kind == LineBreak::None) {
            cursor.setPosition(at);
            cursor.insertBlock(paragraphFormat(true), format);
            m_wordSplits = true;
            continue;
        }
        // The separator goes in after the space before the space goes, so
        // that a caret on either side of it stays there.
        cursor.setPosition(at + 1);
        cursor.insertBlock(paragraphFormat(true), format);
        cursor.setPosition(at);
        cursor.deleteChar();
    }
    cursor.endEditBlock();
    m_marksBreaks = true;
    doc->setModified(modified);
    m_resizeAnchor = anchor;
    m_runOpen = runOpen;
}

void MemoView::mergeSplits() {
    if (!m_marksBreaks) return;
    QTextDocument* doc = document();
    std::vector<std::pair<int, LineBreak>> splits;
    for (QTextBlock block = doc->begin().next(); block.isValid(); block = block.next()) {
        const QVariant kind = block.charFormat().property(BreakKindProperty);
        if (kind == int(LineBreak::Space) || kind == int(LineBreak::None))
            splits.emplace_back(block.position() - 1, LineBreak(kind.toInt()));
    }
    if (splits.empty()) return;
    const QScopedValueRollback untracked(m_untracked, m_untracked + 1);
    const bool modified = doc->isModified();
    const int anchor = m_resizeAnchor;
    const bool runOpen = m_runOpen;
    QTextCursor cursor(doc);
    cursor.beginEditBlock();
    for (auto split = splits.rbegin(); split != splits.rend(); ++split) {
        const auto [at, kind] = *split;
        if (kind == LineBreak::Space) {
            cursor.setPosition(at + 1);
            cursor.insertText(QStringLiteral(" "), QTextCharFormat());
        }
        cursor.setPosition(at);
        cursor.deleteChar();
    }
    cursor.endEditBlock();
    m_wordSplits = false;
    doc->setModified(modified);
    m_resizeAnchor = anchor;
    m_runOpen = runOpen;
}

void MemoView::resplit() {
    mergeSplits();
    splitLongBlocks(0, document()->characterCount());
}

// Makes the viewport a whole number of lines tall, inside the page margins;
// a room lower than one line is left as it is. The sides are the margins,
// or wider where the text column is narrower than the room.
void MemoView::fitViewportToLines() {
    const QMargins margins = viewportMargins();
    const int across = viewport()->width() + margins.left() + margins.right();
    const int column = m_columnChars > 0 ? m_columnChars * fontMetrics().averageCharWidth() : 0;
    const SideRoom sides = sideRoom(across, std::max(SideMargin, m_pageMargins.left()), column);
    const int top = m_pageMargins.top();
    const int room =
        viewport()->height() + margins.top() + margins.bottom() - top - m_pageMargins.bottom();
    const int rest = room >= m_linePitch ? room % m_linePitch : 0;
    const QMargins fitted(sides.left, top, sides.right, m_pageMargins.bottom() + rest);
    if (fitted != margins) setViewportMargins(fitted);
}

// Every scroll but the pixel moves lands on the nearest line top.
void MemoView::snapToLineTop(int value) {
    if (m_movingPicture) return;
    m_pixelOffset = 0;
    setAlignedValue(value);
}

void MemoView::setAlignedValue(int value) {
    QScrollBar* bar = verticalScrollBar();
    const int lastTop = bar->maximum() / m_linePitch * m_linePitch;
    const int aligned =
        std::clamp((value + m_linePitch / 2) / m_linePitch * m_linePitch, 0, lastTop);
    if (bar->value() != aligned) bar->setValue(aligned);
}

qint32 MemoView::scrollMax() const {
    const qreal height = document()->documentLayout()->documentSize().height();
    return std::max(qRound(height / m_linePitch) - 1, 0);
}

qint32 MemoView::scrollPos() const {
    return (verticalScrollBar()->value() - m_pixelOffset) / m_linePitch;
}

qint32 MemoView::caretLine() const {
    // Every line has the same pitch from the document's top, which has no
    // margin; a picture moved inside its line moves the caret's rectangle too.
    const QRect caret = cursorRect();
    return (caret.top() + caret.height() / 2 + verticalScrollBar()->value()) / m_linePitch;
}

void MemoView::showEnd() {
    // The layout tells the scroll bar of a new text's height from the event
    // loop (a text of many short lines is laid out at once, but its range
    // comes later): told now, the end scrolled to is the text's end, not
    // where the old range ended.
    QAbstractTextDocumentLayout* layout = document()->documentLayout();
    emit layout->documentSizeChanged(layout->documentSize());
    QTextCursor cursor = textCursor();
    cursor.movePosition(QTextCursor::End);
    setTextCursor(cursor);
    m_pixelOffset = 0;
    setAlignedValue(verticalScrollBar()->maximum());
}

void MemoView::scrollPictureUp() {
    QScrollBar* bar = verticalScrollBar();
    if (bar->value() >= bar->maximum()) return;
    // The scroll area copies the viewport's picture by the change of value
    // and has only the uncovered row drawn.
    m_movingPicture = true;
    bar->setValue(bar->value() + 1);
    m_movingPicture = false;
    ++m_pixelOffset;
}

void MemoView::repaintAligned() {
    const int top = scrollPos() * m_linePitch;
    m_pixelOffset = 0;
    verticalScrollBar()->setValue(top);
    viewport()->repaint();
}

void MemoView::lineDown() {
    QScrollBar* bar = verticalScrollBar();
    const int top = scrollPos() * m_linePitch;
    const int next = top + m_linePitch;
    m_pixelOffset = 0;
    bar->setValue(next <= bar->maximum() ? next : top);
}

bool MemoView::takeMovesAsLineDown() {
    const int next = scrollPos() * m_linePitch + m_linePitch;
    if (m_pixelOffset != m_linePitch || verticalScrollBar()->value() != next) return false;
    m_pixelOffset = 0;
    return true;
}

qsizetype MemoView::firstVisibleOffset() const {
    // The middle of the line at the aligned position: auto-scroll's pixel
    // moves stay inside it, and a line's top edge is also the one above's
    // bottom.
    const int y = scrollPos() * m_linePitch - verticalScrollBar()->value() + m_linePitch / 2;
    return offsetOf(cursorForPosition(QPoint(0, y)).position());
}

void MemoView::scrollToOffset(qsizetype offset) {
    // The scroll range must reach that far: the layout goes on in slices
    // from the event loop otherwise.
    document()->documentLayout()->documentSize();
    placeLineAtTop(indexOf(positionAt(offset)), 0);
}

void MemoView::setSpokenMark(qsizetype from, qsizetype to) {
    m_spokenMark = {from, std::max(from, to)};
    QList<ExtraSelection> marks;
    if (to > from) {
        ExtraSelection mark;
        mark.cursor = QTextCursor(document());
        mark.cursor.setPosition(positionAt(from));
        mark.cursor.setPosition(positionAt(to), QTextCursor::KeepAnchor);
        mark.format.setBackground(palette().brush(QPalette::Highlight));
        mark.format.setForeground(palette().brush(QPalette::HighlightedText));
        marks.append(mark);
    }
    setExtraSelections(marks);
}

bool MemoView::offsetInView(qsizetype offset) const {
    QTextCursor cursor(document());
    cursor.setPosition(positionAt(offset));
    const QRect line = cursorRect(cursor);
    return line.top() >= 0 && line.bottom() <= viewport()->height();
}

void MemoView::beginUpdate() {
    if (m_updatesSuspended++ == 0) setUpdatesEnabled(false);
}

void MemoView::endUpdate() {
    if (m_updatesSuspended == 0 || --m_updatesSuspended > 0) return;
    setUpdatesEnabled(true);
    // Draws everything marked since beginUpdate() in one go.
    viewport()->repaint();
}

// What the text can hold of `typed` in its encoding: a character the
// encoding lacks, one outside the Basic Multilingual Plane included, comes
// back as the one '?' that stands for it.
QString MemoView::asStored(const QString& typed) const {
    return representable(typed, m_inputEncoding);
}

// The part of `text` (line breaks as '\n', each as long as a new line break
// of the text) that fits in place of the selection without passing
// maxLength(). A text the program made longer than that takes no more than
// the selection gives back, so an edit there never lengthens it, while typing
// over a selection still works. What is left out is reported by inputCut().
QString MemoView::fittedToRoom(QString text) {
    const qsizetype room = std::max<qsizetype>(m_maxLength - textLength(), 0) + selLength();
    const int breakLength = m_newBreak == LineBreak::CrLf ? 2 : 1;
    qsizetype used = 0;
    qsizetype kept = 0;
    for (; kept < text.size(); ++kept) {
        used += text[kept] == u'\n' ? breakLength : 1;
        if (used > room) break;
    }
    // Half a surrogate pair is no character: the pair goes in whole or not at all.
    if (kept > 0 && kept < text.size() && text[kept].isLowSurrogate() &&
        text[kept - 1].isHighSurrogate())
        --kept;
    if (kept < text.size()) {
        text.truncate(kept);
        emit inputCut();
    }
    return text;
}

// Inserts `text` (line breaks as '\n') in place of the selection. Its
// characters take formats of their own, never that of the character before
// the caret, which may be a mark.
void MemoView::insertAtCaret(const QString& text) {
    const QString inserted = fittedToRoom(text);
    if (inserted.isEmpty()) return;
    QTextCursor cursor = textCursor();
    cursor.beginEditBlock();
    cursor.removeSelectedText();
    const int from = cursor.position();
    insertShadowText(cursor, shadowOfTyped(inserted));
    cursor.endEditBlock();
    splitLongBlocks(from, cursor.position());
    setTextCursor(cursor);
    hyphenateEdited();
    ensureCursorVisible();
}

bool MemoView::canInsertFromMimeData(const QMimeData* source) const {
    return source->hasText();
}

namespace {

// A file manager's drag carries the files' URLs as text too.
bool carriesLocalFiles(const QMimeData* source) {
    const QList<QUrl> urls = source ? source->urls() : QList<QUrl>();
    return std::any_of(urls.begin(), urls.end(), [](const QUrl& url) { return url.isLocalFile(); });
}

} // namespace

// Ignored, the drag goes on to the window.
void MemoView::dragEnterEvent(QDragEnterEvent* event) {
    if (carriesLocalFiles(event->mimeData()))
        event->ignore();
    else
        QTextEdit::dragEnterEvent(event);
}

void MemoView::dragMoveEvent(QDragMoveEvent* event) {
    if (carriesLocalFiles(event->mimeData()))
        event->ignore();
    else
        QTextEdit::dragMoveEvent(event);
}

void MemoView::dropEvent(QDropEvent* event) {
    if (carriesLocalFiles(event->mimeData()))
        event->ignore();
    else
        QTextEdit::dropEvent(event);
}

void MemoView::insertFromMimeData(const QMimeData* source) {
    if (isReadOnly() || !source->hasText()) return;
    QString text = source->text();
    // Clipboard text ends at a NUL, as the view's text does.
    if (const qsizetype nul = text.indexOf(QChar(u'\0')); nul >= 0) text.truncate(nul);
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(u'\r', u'\n');
    insertAtCaret(asStored(text));
}

QMimeData* MemoView::createMimeDataFromSelection() const {
    auto* data = new QMimeData;
    const QTextCursor cursor = textCursor();
    data->setText(textOfShadow(
        shadowOf(cursor.selectionStart(), cursor.selectionEnd() - cursor.selectionStart()), true));
    return data;
}

void MemoView::replaceSelection(QStringView replacement) {
    if (isReadOnly()) return;
    QString text = asStored(replacement.toString());
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(u'\r', u'\n');
    m_runOpen = false;
    insertAtCaret(text);
}

void MemoView::removeSelection() {
    QTextCursor cursor = textCursor();
    if (isReadOnly() || !cursor.hasSelection()) return;
    m_runOpen = false;
    cursor.removeSelectedText();
    setTextCursor(cursor);
    hyphenateEdited();
    ensureCursorVisible();
}

// How the single step is kept. Qt reports each edit after the fact, as a
// position and the counts of characters removed and added; the removed ones
// are read from m_shadow, a copy of the document's characters, which is then
// brought up to date. An edit thus costs the added characters and one move
// of the copy's tail, never a look at the whole text or its layout. Only the
// last change is kept, with the kinds of the line breaks it removed, so that
// undoing it writes them back as they were.

MemoView::EditKind MemoView::editKindOf(const QKeyEvent* event) {
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    switch (event->key()) {
    case Qt::Key_Backspace:
        return modifiers == Qt::NoModifier ? EditKind::Backspace : EditKind::Other;
    case Qt::Key_Delete:
        // Shift+Delete cuts and Ctrl+Delete takes a word: other edits.
        return modifiers == Qt::NoModifier ? EditKind::Delete : EditKind::Other;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return modifiers & ~(Qt::ShiftModifier | Qt::ControlModifier) ? EditKind::Other
                                                                      : EditKind::Typing;
    default:
        break;
    }
    const QString text = event->text();
    if (isTyping(text)) return EditKind::Typing;
    return EditKind::Other;
}

// The characters from `from` on, in the form of m_shadow.
MemoView::Shadow MemoView::shadowOf(int from, int count) const {
    if (count <= 0) return {};
    QTextCursor range(document());
    range.setPosition(from);
    range.setPosition(from + count, QTextCursor::KeepAnchor);
    const QString text = range.selectedText();
    Shadow shadow(text.size(), 0);
    // The first separator in the range ends the block that holds `from`,
    // each next one the block after. The document holds no other U+2029:
    // that character is there as its mark.
    const bool oneKind = !m_marksBreaks;
    QTextBlock block = oneKind ? QTextBlock() : document()->findBlock(from);
    for (qsizetype at = 0; at < text.size(); ++at) {
        if (text[at] != QChar::ParagraphSeparator) {
            shadow[at] = text[at].unicode();
            continue;
        }
        switch (oneKind ? m_defaultBreak : breakAfter(block)) {
        case LineBreak::CrLf:
            shadow[at] = CrLfBreak;
            break;
        case LineBreak::Cr:
            shadow[at] = u'\r';
            break;
        case LineBreak::Lf:
            shadow[at] = u'\n';
            break;
        case LineBreak::Space:
            shadow[at] = u' ';
            break;
        case LineBreak::None:
            shadow[at] = NoCharacter;
            break;
        }
        if (!oneKind) block = block.next();
    }
    if (m_holdsMarks) restoreMarked(from, shadow);
    if (!m_hyphens.empty()) {
        for (auto hyphen = std::lower_bound(m_hyphens.begin(), m_hyphens.end(), from);
             hyphen != m_hyphens.end() && *hyphen < from + count; ++hyphen)
            shadow[*hyphen - from] = NoCharacter;
    }
    if (m_wordSplits || !m_hyphens.empty()) std::erase(shadow, NoCharacter);
    return shadow;
}

// Puts in `shadow`, the characters from `from` on, the character each mark
// there stands for.
void MemoView::restoreMarked(int from, Shadow& shadow) const {
    const int end = from + int(shadow.size());
    for (QTextBlock block = document()->findBlock(from); block.isValid() && block.position() < end;
         block = block.next()) {
        for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const QVariant original = fragment.charFormat().property(MarkedCharProperty);
            if (!original.isValid()) continue;
            const auto c = char16_t(original.toInt());
            const int first = std::max(fragment.position(), from);
            const int last = std::min(fragment.position() + fragment.length(), end);
            for (int at = first; at < last; ++at) {
                if (shadow[at - from] == markOf(c)) shadow[at - from] = c;
            }
        }
    }
}

// The shadow of a text as load() puts it in, made from the text itself: a
// walk over the document's fragments would cost a page turn more than
// everything else it does together.
MemoView::Shadow MemoView::shadowOfLoaded(QStringView decoded) {
    Shadow shadow(decoded.size(), 0);
    char32_t* to = shadow.data();
    const QChar* const end = decoded.data() + decoded.size();
    for (const QChar* from = decoded.data(); from != end; ++from) {
        if (*from == u'\r' && from + 1 != end && from[1] == u'\n') {
            *to++ = CrLfBreak;
            ++from;
        } else {
            *to++ = from->unicode();
        }
    }
    shadow.resize(to - shadow.data());
    return shadow;
}

// What typing or a paste of `typed` (line breaks as '\n') puts in.
MemoView::Shadow MemoView::shadowOfTyped(QStringView typed) const {
    const char32_t newBreak = m_newBreak == LineBreak::CrLf ? CrLfBreak
                              : m_newBreak == LineBreak::Cr ? char32_t(u'\r')
                                                            : char32_t(u'\n');
    Shadow shadow(typed.size(), 0);
    for (qsizetype at = 0; at < typed.size(); ++at)
        shadow[at] = typed[at] == u'\n' ? newBreak : char32_t(typed[at].unicode());
    return shadow;
}

// The text a shadow holds: its line breaks as they are, or each as one LF.
QString MemoView::textOfShadow(const Shadow& shadow, bool breaksAsLf) {
    QString text;
    text.reserve(qsizetype(shadow.size()) + (breaksAsLf ? 0 : qsizetype(shadow.size()) / 32));
    for (const char32_t c : shadow) {
        if (c == CrLfBreak)
            text.append(breaksAsLf ? QStringView(u"\n") : QStringView(u"\r\n"));
        else if (breaksAsLf && isBreakInShadow(c))
            text.append(u'\n');
        else
            text.append(QChar(char16_t(c)));
    }
    return text;
}

void MemoView::resyncShadow() {
    m_shadow = shadowOf(0, document()->characterCount() - 1);
}

void MemoView::forgetChange() {
    m_lastChange.reset();
    m_runOpen = false;
}

void MemoView::trackChange(int from, int charsRemoved, int charsAdded) {
    if (m_untracked) return;
    const int documentSize = document()->characterCount() - 1;
    const int oldSize = int(m_shadow.size());
    // Qt counts the document's closing separator in some reports; it is in
    // neither text.
    const int documentAdded = std::min(charsAdded, documentSize - from);
    int at = from;
    int size = documentSize;
    int added = documentAdded;
    int removed = std::min(charsRemoved, oldSize - from);
    if (m_wordSplits) {
        // In characters of the text: the separators of a long word are
        // none, and what was removed is what the text lost.
        at = indexOf(from);
        size = indexOf(documentSize);
        added = indexOf(from + documentAdded) - at;
        removed = oldSize - size + added;
    } else if (m_hyphenated) {
        // The hyphens before the edit stay, those in what it removed went,
        // and those after it moved; what it added holds none.
        at = indexOf(from);
        const auto first = std::lower_bound(m_hyphens.begin(), m_hyphens.end(), from);
        const auto last = std::lower_bound(first, m_hyphens.end(), from + charsRemoved);
        const int gone = int(last - first);
        for (auto after = last; after != m_hyphens.end(); ++after)
            *after += charsAdded - charsRemoved;
        m_hyphens.erase(first, last);
        m_hyphenEdit = {std::min(m_hyphenEdit.first, from),
                        std::max(m_hyphenEdit.second, from + documentAdded)};
        size = documentSize - int(m_hyphens.size());
        removed = std::min(charsRemoved, oldSize - at + gone) - gone;
    }
    if (from >= 0 && added >= 0 && removed >= 0 && at + removed <= oldSize &&
        oldSize - removed + added == size) {
        Shadow before = m_shadow.substr(at, removed);
        Shadow after = shadowOf(from, documentAdded);
        m_shadow.replace(at, removed, after);
        // A format applied to the range changes no character.
        if (before != after) recordChange(at, std::move(before), std::move(after));
        return;
    }
    // A report that does not add up: the whole texts tell what changed,
    // all but what is the same at both ends.
    const Shadow before = std::exchange(m_shadow, {});
    resyncShadow();
    const Shadow& after = m_shadow;
    const size_t shorter = std::min(before.size(), after.size());
    size_t head = 0;
    while (head < shorter && before[head] == after[head])
        ++head;
    size_t tail = 0;
    while (tail < shorter - head &&
           before[before.size() - 1 - tail] == after[after.size() - 1 - tail])
        ++tail;
    if (head + tail == before.size() && head + tail == after.size()) return;
    recordChange(int(head), before.substr(head, before.size() - head - tail),
                 after.substr(head, after.size() - head - tail));
}

void MemoView::recordChange(int from, Shadow removed, Shadow inserted) {
    const EditKind kind = m_inKey ? m_keyEdit : EditKind::Other;
    Change* last = m_lastChange ? &*m_lastChange : nullptr;
    bool extended = false;
    if (last && m_runOpen && kind == m_runKind) {
        switch (kind) {
        case EditKind::Typing:
            if (removed.empty() && from == last->from + int(last->inserted.size())) {
                last->inserted += inserted;
                extended = true;
            }
            break;
        case EditKind::Backspace:
            if (inserted.empty() && last->inserted.empty() &&
                from + int(removed.size()) == last->from) {
                last->from = from;
                last->removed.insert(0, removed);
                extended = true;
            }
            break;
        case EditKind::Delete:
            if (inserted.empty() && last->inserted.empty() && from == last->from) {
                last->removed += removed;
                extended = true;
            }
            break;
        case EditKind::Other:
            break;
        }
    }
    if (!extended) m_lastChange = Change{from, std::move(removed), std::move(inserted)};
    m_runOpen = kind != EditKind::Other;
    m_runKind = kind;
}

void MemoView::insertShadowText(QTextCursor& cursor, const Shadow& text) {
    QString run;
    auto flush = [&] {
        if (!run.isEmpty()) cursor.insertText(run, QTextCharFormat());
        run.clear();
    };
    for (const char32_t c : text) {
        if (isBreakInShadow(c)) {
            flush();
            const LineBreak kind = c == CrLfBreak ? LineBreak::CrLf
                                   : c == u'\r'   ? LineBreak::Cr
                                                  : LineBreak::Lf;
            // A new paragraph, with its first-line indent even where it
            // comes out of a paragraph's continuation block.
            if (m_style)
                cursor.insertText(QString(QChar::ParagraphSeparator), breakFormat(kind));
            else
                cursor.insertBlock(paragraphFormat(false), breakFormat(kind));
        } else if (needsMark(char16_t(c))) {
            flush();
            cursor.insertText(QString(QChar(markOf(char16_t(c)))), markFormat(char16_t(c)));
            m_holdsMarks = true;
        } else {
            run.append(QChar(char16_t(c)));
        }
    }
    flush();
}

void MemoView::undoLastChange() {
    if (isReadOnly() || !m_lastChange) return;
    Change& change = *m_lastChange;
    if (change.from + change.inserted.size() > m_shadow.size()) {
        forgetChange();
        return;
    }
    {
        const QScopedValueRollback untracked(m_untracked, m_untracked + 1);
        QTextCursor cursor(document());
        cursor.beginEditBlock();
        const int from = positionOfIndex(change.from);
        const int to = positionOfIndex(change.from + int(change.inserted.size()));
        cursor.setPosition(from);
        cursor.setPosition(to, QTextCursor::KeepAnchor);
        cursor.removeSelectedText();
        insertShadowText(cursor, change.removed);
        cursor.endEditBlock();
        if (m_hyphenated) {
            // The hyphens of what went went with it; what came back has
            // none until hyphenateEdited().
            const auto first = std::lower_bound(m_hyphens.begin(), m_hyphens.end(), from);
            const auto last = std::lower_bound(first, m_hyphens.end(), to);
            for (auto after = last; after != m_hyphens.end(); ++after)
                *after += int(change.removed.size()) - (to - from);
            m_hyphens.erase(first, last);
            m_hyphenEdit = {from, from + int(change.removed.size())};
        }
    }
    m_shadow.replace(change.from, change.inserted.size(), change.removed);
    std::swap(change.removed, change.inserted);
    splitLongBlocks(positionOfIndex(change.from),
                    positionOfIndex(change.from + int(change.inserted.size())));
    m_runOpen = false;
    QTextCursor caret = textCursor();
    caret.setPosition(positionOfIndex(change.from + int(change.inserted.size())));
    setTextCursor(caret);
    hyphenateEdited();
    ensureCursorVisible();
    setModified(true);
}

// The reading look. Each setting lays the lines out anew and keeps the line
// at the top in place, as a new font does.

void MemoView::setLineSpacing(int tenths) {
    if (tenths == m_lineSpacing) return;
    const qint32 pixelOffset = m_pixelOffset;
    const int firstShown = topLinePosition();
    m_resizeAnchor = -1;
    m_lineSpacing = tenths;
    takeLinePitch(spacedPitch(pitchOf(font()), m_lineSpacing, MaxLinePitch));
    placeLineAtTop(firstShown, pixelOffset);
    fitViewportToLines();
}

void MemoView::setParagraphLook(Qt::Alignment alignment, int firstLineIndent) {
    if (alignment == m_alignment && firstLineIndent == m_textIndent) return;
    const qint32 pixelOffset = m_pixelOffset;
    const int firstShown = topLinePosition();
    m_alignment = alignment;
    m_textIndent = firstLineIndent;
    const bool modified = isModified();
    {
        const QScopedValueRollback untracked(m_untracked, m_untracked + 1);
        setLinePitchOfBlocks();
        applyStyle();
    }
    setModified(modified);
    refreshHyphens();
    resplit();
    m_resizeAnchor = -1;
    placeLineAtTop(firstShown, pixelOffset);
}

void MemoView::setPageLayout(QMargins margins, int columnChars) {
    if (margins == m_pageMargins && columnChars == m_columnChars) return;
    m_pageMargins = margins;
    m_columnChars = columnChars;
    // As a resize of the view: the wrap follows the new width, and the line
    // at the top stays.
    QResizeEvent resized(viewport()->size(), viewport()->size());
    resizeEvent(&resized);
}
