#include "widgets/fb2pageview.h"

#include "widgets/memoview.h"

#include <QFontDatabase>
#include <QHash>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QScreen>
#include <QSet>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QUrl>

#include <memory>
#include <QCoreApplication>

#include <optional>

namespace {

// How much larger than the body a title is: the book's and a body's, a top
// section's, then each nested level a step smaller.
qreal titleScale(int level) {
    static constexpr qreal scales[] = {1.6, 1.4, 1.25, 1.15};
    return scales[std::clamp(level, 0, 3)];
}

QImage placeholder(const QFont& font) {
    const QString text = QCoreApplication::translate("Fb2PageView", "[рисунок]");
    const QFontMetrics metrics(font);
    QImage image(metrics.horizontalAdvance(text) + 4, metrics.height() + 2,
                 QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setFont(font);
    painter.setPen(Qt::gray);
    painter.drawText(image.rect(), Qt::AlignCenter, text);
    return image;
}

void scaleFont(QTextCharFormat& format, const QFont& base, qreal scale) {
    if (base.pointSizeF() > 0) {
        format.setFontPointSize(base.pointSizeF() * scale);
    } else {
        format.setProperty(QTextFormat::FontPixelSize, qRound(base.pixelSize() * scale));
    }
}

// The page's images, each decoded once, when the page is first laid out,
// and kept while the page is shown: the document lets go of them when the
// page's look does, as the next text comes (a document keeps what was
// added to it through any new text).
struct PageImages {
    Fb2ImageBytes bytes;
    QHash<QString, QImage> decoded;
    QPointer<QTextDocument> document;
    QSet<QUrl> added;

    PageImages() = default;
    PageImages(const PageImages&) = delete;
    PageImages& operator=(const PageImages&) = delete;
    ~PageImages() {
        if (!document) return;
        for (const QUrl& name : std::as_const(added))
            document->addResource(QTextDocument::ImageResource, name, QVariant());
    }

    const QImage& image(const QString& id) {
        auto it = decoded.find(id);
        if (it == decoded.end()) it = decoded.insert(id, QImage::fromData(bytes(id)));
        return *it;
    }
};

void style(QTextDocument& document, int pitch, int width, const QList<Fb2Block>& blocks,
           PageImages& images) {
    const QFont base = document.defaultFont();
    // Made once, for the first image that cannot be shown.
    std::optional<QImage> broken;
    const int indent = 2 * pitch;
    QTextBlock textBlock = document.begin();
    for (const Fb2Block& block : blocks) {
        if (!textBlock.isValid()) break;
        QTextCursor cursor(textBlock);
        QTextBlockFormat blockFormat;
        QTextCharFormat whole;
        qreal scale = 1.0;
        const quint16 containers = block.containers;
        switch (block.kind) {
        case Fb2Block::Title:
            blockFormat.setAlignment(Qt::AlignHCenter);
            whole.setFontWeight(QFont::Bold);
            scale = titleScale(block.level);
            break;
        case Fb2Block::Subtitle:
            blockFormat.setAlignment(Qt::AlignHCenter);
            whole.setFontWeight(QFont::Bold);
            break;
        case Fb2Block::TextAuthor:
            blockFormat.setAlignment(Qt::AlignRight);
            whole.setFontItalic(true);
            break;
        case Fb2Block::Image:
            blockFormat.setAlignment(Qt::AlignHCenter);
            break;
        default:
            break;
        }
        if (containers & Fb2Container::Epigraph) {
            blockFormat.setAlignment(Qt::AlignRight);
            blockFormat.setLeftMargin(width / 3);
        }
        if (containers & (Fb2Container::Cite | Fb2Container::Poem | Fb2Container::Annotation))
            blockFormat.setLeftMargin(blockFormat.leftMargin() + indent);
        if (containers & Fb2Container::Cite) whole.setFontItalic(true);
        if (scale != 1.0) scaleFont(whole, base, scale);
        // Every line stays a whole number of the view's lines tall.
        int lineHeight = pitch * int(std::ceil(scale));
        bool holdsImage = false;

        // The characters: each run's look over the block's look.
        int position = textBlock.position();
        const bool plainBlock = whole.propertyCount() == 0;
        const auto formatRun = [&](int length, const QTextCharFormat& format) {
            if (format.propertyCount() == 0) {
                position += length;
                return;
            }
            cursor.setPosition(position);
            cursor.setPosition(position + length, QTextCursor::KeepAnchor);
            cursor.setCharFormat(format);
            position += length;
        };
        const auto putImage = [&](const QString& id, int at) {
            const QImage& decoded = images.image(id);
            if (decoded.isNull() && !broken) broken = placeholder(base);
            QImage shown = decoded.isNull() ? *broken : decoded;
            const int room = std::max(16, width - int(blockFormat.leftMargin()) - 4);
            QSize size = shown.size();
            if (size.width() > room) size = size.scaled(room, size.height(), Qt::KeepAspectRatio);
            const QUrl name(QStringLiteral("fb2image:%1/%2").arg(decoded.isNull() ? 0 : 1).arg(id));
            document.addResource(QTextDocument::ImageResource, name, shown);
            images.document = &document;
            images.added.insert(name);
            QTextImageFormat image;
            image.setName(name.toString());
            image.setWidth(size.width());
            image.setHeight(size.height());
            cursor.setPosition(at);
            cursor.setPosition(at + 1, QTextCursor::KeepAnchor);
            cursor.insertText(QString(QChar::ObjectReplacementCharacter), image);
            // Its line at least a line taller than the picture, for the
            // descent of the text beside it: see below.
            lineHeight = std::max(lineHeight, (size.height() + 2 * pitch - 1) / pitch * pitch);
            holdsImage = true;
        };
        if (block.kind == Fb2Block::Image) {
            putImage(block.image, position);
        } else {
            for (const Fb2Run& run : block.runs) {
                // Plain text keeps the look the view gave it: most of a page.
                if (plainBlock && run.style == 0 && run.href.isEmpty() && run.image.isEmpty()) {
                    position += int(run.text.size());
                    continue;
                }
                QTextCharFormat format = whole;
                if (run.style & Fb2Style::Emphasis) format.setFontItalic(true);
                if (run.style & Fb2Style::Strong) format.setFontWeight(QFont::Bold);
                if (run.style & Fb2Style::Strikethrough) format.setFontStrikeOut(true);
                if (run.style & Fb2Style::Sup)
                    format.setVerticalAlignment(QTextCharFormat::AlignSuperScript);
                if (run.style & Fb2Style::Sub)
                    format.setVerticalAlignment(QTextCharFormat::AlignSubScript);
                if (run.style & Fb2Style::Code)
                    format.setFontFamilies(
                        {QFontDatabase::systemFont(QFontDatabase::FixedFont).family()});
                if (!run.href.isEmpty()) {
                    format.setAnchor(true);
                    format.setAnchorHref(run.href);
                    // In the user's text colour, underlined: a link colour
                    // of the system's can vanish on the user's background.
                    format.setFontUnderline(true);
                    // A note's number is raised, as in a printed book.
                    if (run.href.startsWith(u'#') && !(run.style & Fb2Style::Sub))
                        format.setVerticalAlignment(QTextCharFormat::AlignSuperScript);
                }
                const int at = position;
                formatRun(int(run.text.size()), format);
                if (!run.image.isEmpty()) putImage(run.image, at);
            }
        }
        // A plain paragraph keeps the view's own block format.
        if (!blockFormat.properties().isEmpty() || lineHeight != pitch) {
            // A fixed height puts the baseline at four fifths of the line:
            // a picture, all ascent, would reach up over the lines before
            // it. A line of a picture is as tall as it needs instead, which
            // its height here exceeds: still whole lines of the view.
            blockFormat.setLineHeight(lineHeight, holdsImage ? QTextBlockFormat::MinimumHeight
                                                             : QTextBlockFormat::FixedHeight);
            cursor.setPosition(textBlock.position());
            cursor.mergeBlockFormat(blockFormat);
        }
        textBlock = textBlock.next();
    }
}

class NotePopup : public QLabel {
public:
    using QLabel::QLabel;

protected:
    void keyPressEvent(QKeyEvent* event) override {
        if (event->key() == Qt::Key_Escape) {
            close();
            event->accept();
            return;
        }
        QLabel::keyPressEvent(event);
    }
};

} // namespace

void showFb2Page(MemoView& view, const Fb2Page& page, Fb2ImageBytes imageBytes) {
    auto images = std::make_shared<PageImages>();
    images->bytes = std::move(imageBytes);
    const QList<Fb2Block> blocks = page.blocks;
    view.setStyledText(page.plainText(),
                       [blocks, images](QTextDocument& document, int pitch, int width) {
                           style(document, pitch, width, blocks, *images);
                       });
}

QWidget* showNotePopup(QWidget* parent, const QString& text, const QPoint& where) {
    auto* popup = new NotePopup(text, parent, Qt::Popup);
    popup->setObjectName(QStringLiteral("notePopup"));
    popup->setAttribute(Qt::WA_DeleteOnClose);
    popup->setWordWrap(true);
    popup->setTextFormat(Qt::PlainText);
    popup->setFrameShape(QFrame::Box);
    popup->setMargin(8);
    popup->setAutoFillBackground(true);
    popup->setBackgroundRole(QPalette::ToolTipBase);
    popup->setForegroundRole(QPalette::ToolTipText);
    const int width = parent ? std::max(200, parent->width() / 2) : 400;
    popup->setFixedWidth(width);
    popup->adjustSize();
    popup->move(where);
    popup->show();
    popup->setFocus();
    return popup;
}
