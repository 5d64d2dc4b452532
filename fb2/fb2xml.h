#pragma once

#include <QString>
#include <QXmlStreamEntityResolver>
#include <QXmlStreamReader>

// What the index and the page builder share about reading FB2's XML.

// Resolves the HTML entities real files use without declaring them. Any
// other undeclared entity stays an error of the file.
class Fb2EntityResolver : public QXmlStreamEntityResolver {
public:
    QString resolveUndeclaredEntity(const QString& name) override;
};

// A parser as both readers set it up: prefixes are kept as names (files use
// them without declaring them), entities expand to a bounded size, and
// nothing is ever fetched (QXmlStreamReader reads no external entity or DTD).
void setUpFb2Reader(QXmlStreamReader& xml, Fb2EntityResolver& resolver);

// The start tag the reader is at, written again: the opening of a page read
// as XML of its own.
QString fb2StartTag(const QXmlStreamReader& xml);

// The value of the attribute whose local name is `name` ("href" matches
// "l:href" and "xlink:href").
QString fb2Attribute(const QXmlStreamReader& xml, QStringView name);

// `name`, an element's local name, as a string shared by every element of
// that name where it is one of FB2's, instead of a string made for each.
QString fb2InternedName(QStringView name);
