#pragma once

#include "platform/textcodec.h"

#include <QByteArray>
#include <QString>

// FB2 books the tests write: a description with a title, an author, an
// annotation and a cover, around a body of the test's own.

inline const QString Fb2Root =
    QStringLiteral("<FictionBook xmlns=\"http://www.gribuser.ru/xml/fictionbook/2.0\" "
                   "xmlns:l=\"http://www.w3.org/1999/xlink\">");

inline const QString Fb2Description =
    QStringLiteral("<description><title-info><genre>prose</genre>"
                   "<author><first-name>Лев</first-name><last-name>Толстой</last-name></author>"
                   "<book-title>Война и мир</book-title>"
                   "<annotation><p>Роман-эпопея.</p></annotation>"
                   "<coverpage><image l:href=\"#cover.png\"/></coverpage>"
                   "</title-info></description>");

// A whole book around `body` (the text inside <body>), with `tail` after it.
inline QString fb2Book(const QString& body, const QString& tail = {}) {
    return Fb2Root + Fb2Description + QStringLiteral("<body>") + body + QStringLiteral("</body>") +
           tail + QStringLiteral("</FictionBook>");
}

// `text` in `encoding` under a declaration naming it `name`.
inline QByteArray withDeclaration(const QString& text, const QByteArray& name,
                                  TextEncoding encoding, char quote = '"') {
    return "<?xml version=\"1.0\" encoding=" + QByteArray(1, quote) + name + QByteArray(1, quote) +
           "?>\n" + encodeText(text, encoding);
}

// A book of `chapters` sections of `paragraphs` paragraphs each, every
// paragraph naming its chapter and number: "Глава 3, абзац 7 ...".
inline QString fb2Chapters(int chapters, int paragraphs) {
    QString body;
    for (int chapter = 1; chapter <= chapters; ++chapter) {
        body += QStringLiteral("<section><title><p>Глава %1</p></title>\n").arg(chapter);
        for (int p = 1; p <= paragraphs; ++p)
            body += QStringLiteral("<p>Глава %1, абзац %2: текст книги, <emphasis>слова</emphasis> "
                                   "и ещё слова.</p>\n")
                        .arg(chapter)
                        .arg(p);
        body += QStringLiteral("</section>\n");
    }
    return fb2Book(body);
}
