/*
 * Builds the desktop's files as text (desktop entry, media-type package, metadata, icons) and
 * edits the list of default applications; the caller does the reading and writing. The builders
 * take their types from the association table or from lists made of it, and put an ownership line
 * into per-user files, which isOwnFile() later looks for. The two editing functions split the list
 * into lines, follow the group headers, rewrite the entries concerned and join the lines again, so
 * that the rest of a user's file keeps its bytes.
 */
#include "settings/desktopfiles.h"

#include "platform/nativepath.h"

#include <QByteArrayList>

#include <algorithm>

namespace {

// The same text goes into "#" comments and XML comments, so it has to stay on one line and must
// not contain two hyphens in a row.
const QByteArray OwnershipLine =
    QByteArray(OwnershipMark) + " for its file types; \"Очистить реестр\" removes it.";

const QByteArray DefaultApplications = "Default Applications";

// toHtmlEscaped() covers the angle brackets, the ampersand and the double quotation mark, so the
// result fits both element text and double-quoted attributes.
QByteArray xmlEscaped(const QString& text) {
    return text.toHtmlEscaped().toUtf8();
}

// The lines of a text, each with its line end, if it has one.
QByteArrayList splitLines(QByteArrayView text) {
    // Joining the result gives the input back: "a\nb" becomes "a\n" and "b". A final line end adds
    // no empty line, and an empty text gives no lines.
    QByteArrayList lines;
    qsizetype start = 0;
    while (start < text.size()) {
        const qsizetype end = text.indexOf('\n', start);
        const qsizetype next = end < 0 ? text.size() : end + 1;
        lines << text.sliced(start, next - start).toByteArray();
        start = next;
    }
    return lines;
}

// The order matters: in "\r\n" the "\r" is at the end only once the "\n" is gone.
QByteArray withoutLineEnd(const QByteArray& line) {
    QByteArray text = line;
    if (text.endsWith('\n')) text.chop(1);
    if (text.endsWith('\r')) text.chop(1);
    return text;
}

bool isBlank(const QByteArray& line) {
    return line.trimmed().isEmpty();
}

// The name of a group header "[Name]"; nothing for any other line.
std::optional<QByteArray> groupName(const QByteArray& line) {
    // Spaces around the brackets are ignored, those inside them are kept.
    const QByteArray text = withoutLineEnd(line).trimmed();
    if (!text.startsWith('[') || !text.endsWith(']')) return std::nullopt;
    return text.mid(1, text.size() - 2);
}

// A "key=value" line, split where its value starts: the key, the text up to
// the value (spaces around "=" included), the value, and the line end.
struct Entry {
    QByteArray key;
    QByteArray head;
    QByteArray value;
    QByteArray end;
};

// For "a/b = x;\n" the key is "a/b", the head "a/b = ", the value "x;" and the end "\n". Head,
// value and end together are the whole line, so a caller can replace the value and leave the
// user's spacing and line end alone. Comments and group headers are ruled out first, since they
// may contain "=" too.
std::optional<Entry> entryOf(const QByteArray& line) {
    const QByteArray text = withoutLineEnd(line);
    if (text.trimmed().startsWith('#') || groupName(line)) return std::nullopt;
    const qsizetype equals = text.indexOf('=');
    if (equals < 0) return std::nullopt;
    qsizetype valueStart = equals + 1;
    while (valueStart < text.size() && (text[valueStart] == ' ' || text[valueStart] == '\t'))
        ++valueStart;
    return Entry{text.left(equals).trimmed(), text.left(valueStart), text.mid(valueStart),
                 line.mid(text.size())};
}

// The list without the id; an empty list for a value of the id alone.
QByteArrayList listWithout(const QByteArray& value, const QByteArray& id) {
    QByteArrayList kept;
    for (const QByteArray& item : value.split(';'))
        if (item.trimmed() != id) kept << item;
    // The split leaves an empty item after a final semicolon: "a;id;" gives "a" and "", which join
    // to "a;" again, but "id;" leaves only the empty item, which is no application.
    if (kept.size() == 1 && kept.first().trimmed().isEmpty()) kept.clear();
    return kept;
}

// Compares whole trimmed items, as listWithout() does, so an id that is only part of a longer one
// does not match.
bool listHolds(const QByteArray& value, const QByteArray& id) {
    for (const QByteArray& item : value.split(';'))
        if (item.trimmed() == id) return true;
    return false;
}

bool sameType(const QByteArray& key, const QString& mimeType) {
    return QString::fromUtf8(key).compare(mimeType, Qt::CaseInsensitive) == 0;
}

} // namespace

// Only the first 512 bytes count, so a builder has to put the mark near the top; those here put it
// on the first or second line. qMin() is needed because first() must not ask for more than there
// is.
bool isOwnFile(QByteArrayView content) {
    return content.first(qMin<qsizetype>(content.size(), 512)).indexOf(OwnershipMark) >= 0;
}

// Gives nothing for an empty path, one with escaped bytes or one with control characters.
// Otherwise the path comes back bare or in quotation marks: /opt/a%b becomes /opt/a%%b, since a
// single percent sign starts a field code in Exec, and /opt/a b becomes "/opt/a b".
std::optional<QString> quotedExecArgument(const QString& path) {
    if (path.isEmpty() || hasEscapedBytes(path)) return std::nullopt;
    // xdg-open without a desktop environment runs the Exec key's first word
    // as it stands, quotes included, so a path that needs no quotes gets none.
    static const QString reserved = QStringLiteral(" \"'\\><~|&;$*?#()`");
    // A control character also fails this test, which sends the path on to the loop below, where
    // it is refused.
    if (std::none_of(path.cbegin(), path.cend(), [](QChar c) {
            return reserved.contains(c) || c.unicode() < 0x20 || c.unicode() == 0x7F;
        }))
        return QString(path).replace(u'%', QStringLiteral("%%"));
    QString quoted = QStringLiteral("\"");
    for (const QChar c : path) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7F) return std::nullopt;
        switch (c.unicode()) {
        case '"':
        case '`':
        case '$':
            // Escaped for the quotes, then the backslash for the value.
            quoted += QStringLiteral("\\\\") + c;
            break;
        case '\\':
            // One backslash becomes four: doubled for the quotation marks, then doubled again for
            // the string value.
            quoted += QStringLiteral("\\\\\\\\");
            break;
        case '%':
            quoted += QStringLiteral("%%");
            break;
        default:
            quoted += c;
        }
    }
    return quoted + u'"';
}

// The argument goes into the Exec line unchanged, so it must already be in the form
// quotedExecArgument() returns. The %f after it is where the desktop puts the one file to open.
QByteArray desktopEntry(const QString& execArgument, const QStringList& mimeTypes, FileUse use) {
    QByteArray entry = use == FileUse::PerUser ? "# " + OwnershipLine + "\n" : QByteArray();
    entry += "[Desktop Entry]\n"
             "Type=Application\n"
             "Name=Folivex\n"
             "Name[uk]=Folivex\n"
             "GenericName=Book reader\n"
             "GenericName[ru]=Чтение книг\n"
             "GenericName[uk]=Читання книжок\n"
             "Comment=Reader and editor of plain-text books in code pages 866 and 1251\n"
             "Comment[ru]=Чтение и правка книг в кодировках DOS и Windows\n"
             "Comment[uk]=Читання й редагування книжок у кодуваннях DOS і Windows\n"
             "Keywords=book;reader;text;Cyrillic;DOS;cp866;cp1251;nfo;fb2;FictionBook;\n"
             "Keywords[ru]=книга;чтение;текст;кириллица;DOS;кодировка;fb2;\n"
             "Keywords[uk]=книжка;книга;читання;текст;кирилиця;DOS;кодування;fb2;\n";
    entry += "Icon=" + ApplicationIconName.toUtf8() + "\n";
    entry += "Exec=" + execArgument.toUtf8() + " %f\n";
    // The windows' class, by which a desktop finds this entry for them.
    entry += "Terminal=false\n"
             "StartupWMClass=Folivex\n"
             "Categories=Office;Viewer;\n";
    // A list value ends with a semicolon: the types a and b give "MimeType=a;b;".
    entry += "MimeType=" + mimeTypes.join(u';').toUtf8() + ";\n";
    return entry;
}

QStringList desktopEntryMimeTypes(QByteArrayView entry) {
    QStringList types;
    bool inEntry = false;
    for (const QByteArray& line : splitLines(entry)) {
        if (const auto group = groupName(line)) {
            // A MimeType key in another group does not belong to the entry itself and is passed
            // over.
            inEntry = *group == "Desktop Entry";
            continue;
        }
        const auto field = entryOf(line);
        if (!inEntry || !field || field->key != "MimeType") continue;
        // The semicolon at the end of the list yields an empty item, which is dropped.
        for (const QByteArray& type : field->value.split(';'))
            if (!type.trimmed().isEmpty()) types << QString::fromUtf8(type.trimmed());
    }
    return types;
}

// mimePackage() writes these names into the package, so the icon of a kind has to be installed
// under the same name to be found.
QString iconName(IconKind icon) {
    switch (icon) {
    case IconKind::Information:
        return QStringLiteral("folivex-information");
    case IconKind::DosText:
        return QStringLiteral("folivex-dos-text");
    case IconKind::Bookmark:
        break;
    }
    return QStringLiteral("folivex-bookmark");
}

QByteArray mimePackage(const QList<FileAssociation>& associations, FileUse use) {
    QByteArray package = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    // The ownership comment comes second because an XML declaration has to be the very first thing
    // in the file.
    if (use == FileUse::PerUser) package += "<!-- " + OwnershipLine + " -->\n";
    package += "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n";
    for (const FileAssociation& type : associations) {
        if (type.source == MimeSource::System) continue;
        // A type that is not our own gets just the icon and the glob: ".nfo" yields text/x-nfo
        // with "*.nfo", without comments or a parent type.
        const bool own = type.source == MimeSource::Own;
        package += "  <mime-type type=\"" + xmlEscaped(type.mimeType) + "\">\n";
        if (own) {
            package += "    <comment>" + xmlEscaped(type.englishComment) + "</comment>\n";
            package +=
                "    <comment xml:lang=\"ru\">" + xmlEscaped(type.russianComment) + "</comment>\n";
        }
        package += "    <icon name=\"" + xmlEscaped(iconName(type.icon)) + "\"/>\n";
        package += "    <glob pattern=\"*" + xmlEscaped(type.extension) + "\"/>\n";
        if (own) package += "    <sub-class-of type=\"text/plain\"/>\n";
        package += "  </mime-type>\n";
    }
    return package + "</mime-info>\n";
}

// Lists each icon once, in order of first use: both NfoDiz types share Information, so that pair
// needs one icon. System types are left out, as in mimePackage().
QList<IconKind> iconsOf(const QList<FileAssociation>& associations) {
    QList<IconKind> icons;
    for (const FileAssociation& type : associations)
        if (type.source != MimeSource::System && !icons.contains(type.icon)) icons << type.icon;
    return icons;
}

std::optional<QByteArray> withMediaTypes(QByteArrayView metainfo,
                                         const QList<FileAssociation>& associations) {
    const qsizetype at = metainfo.indexOf(MediaTypesMark);
    // The mark must occur exactly once, and only white space may stand before it on its line;
    // otherwise there is no result.
    if (at < 0 || metainfo.indexOf(MediaTypesMark, at + 1) >= 0) return std::nullopt;
    // On the first line lastIndexOf() gives -1, so the line starts at 0.
    const qsizetype lineStart = metainfo.lastIndexOf('\n', at) + 1;
    const QByteArray indent = metainfo.sliced(lineStart, at - lineStart).toByteArray();
    if (!indent.trimmed().isEmpty()) return std::nullopt;
    // The first element takes over the indent already standing before the mark; each later one
    // brings its own line break and a copy of that indent.
    QByteArray lines;
    for (const FileAssociation& type : associations)
        lines += (lines.isEmpty() ? QByteArray() : "\n" + indent) + "<mediatype>" +
                 xmlEscaped(type.mimeType) + "</mediatype>";
    return metainfo.first(at).toByteArray() + lines +
           metainfo.sliced(at + qstrlen(MediaTypesMark)).toByteArray();
}

QByteArray iconSvg(IconKind icon, FileUse use) {
    // A sheet of paper with a folded corner; the mark on it tells the kinds
    // apart: "i" for information, the reader's own colours for DOS text, a
    // ribbon for a bookmark.
    QByteArray svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"48\" height=\"48\" "
                     "viewBox=\"0 0 48 48\">\n";
    if (use == FileUse::PerUser) svg += "<!-- " + OwnershipLine + " -->\n";
    // SVG paints in document order, so the sheet has to come before the mark that lies on it.
    svg += "<path d=\"M9 3h21l10 10v32H9z\" fill=\"#fafafa\" stroke=\"#505050\" "
           "stroke-width=\"1.5\" stroke-linejoin=\"round\"/>\n"
           "<path d=\"M30 3v10h10\" fill=\"#d8d8d8\" stroke=\"#505050\" "
           "stroke-width=\"1.5\" stroke-linejoin=\"round\"/>\n";
    switch (icon) {
    case IconKind::Information:
        svg += "<circle cx=\"24.5\" cy=\"29\" r=\"10\" fill=\"#2f6fbf\"/>\n"
               "<circle cx=\"24.5\" cy=\"23.5\" r=\"1.8\" fill=\"#ffffff\"/>\n"
               "<rect x=\"23\" y=\"27\" width=\"3\" height=\"8\" fill=\"#ffffff\"/>\n";
        break;
    case IconKind::DosText:
        svg += "<rect x=\"13\" y=\"17\" width=\"23\" height=\"24\" fill=\"#101010\"/>\n"
               "<g stroke=\"#80ffff\" stroke-width=\"2\">\n"
               "<path d=\"M16 22h17M16 27h12M16 32h15M16 37h9\"/>\n"
               "</g>\n";
        break;
    case IconKind::Bookmark:
        // The first line of text ends at x = 24 to leave room for the ribbon, which spans 27 to 34
        // and reaches down to y = 21.
        svg += "<g stroke=\"#9a9a9a\" stroke-width=\"2\">\n"
               "<path d=\"M14 19h10M14 25h20M14 31h20M14 37h20\"/>\n"
               "</g>\n"
               "<path d=\"M27 3h7v18l-3.5-3.5L27 21z\" fill=\"#c8302c\"/>\n";
        break;
    }
    return svg + "</svg>\n";
}

// Makes the id the first choice for each of the types. Entries that exist are changed where they
// stand, in whichever [Default Applications] group they are; types without one are collected in
// `missing` and added to the first such group, or to a new group at the end.
QByteArray withDefaultApplication(QByteArrayView mimeapps, const QStringList& mimeTypes,
                                  const QString& desktopId) {
    const QByteArray id = desktopId.toUtf8();
    QByteArrayList lines = splitLines(mimeapps);
    QStringList missing = mimeTypes;
    bool inDefaults = false;
    bool inFirstGroup = false;
    qsizetype firstGroup = -1; // the line after the first [Default Applications] header
    qsizetype insertAt = -1;   // the line after that group's last entry
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (const auto group = groupName(lines[i])) {
            inDefaults = *group == DefaultApplications;
            inFirstGroup = inDefaults && firstGroup < 0;
            // Until an entry is found the insertion point is right below the header, which also
            // serves an empty group.
            if (inFirstGroup) firstGroup = insertAt = i + 1;
            continue;
        }
        const auto entry = entryOf(lines[i]);
        if (!inDefaults || !entry) continue;
        // Moving the point only past entries keeps new lines above the blank lines or comments
        // that close the group.
        if (inFirstGroup) insertAt = i + 1;
        for (const QString& type : mimeTypes) {
            if (!sameType(entry->key, type)) continue;
            // Taking the id out before putting it in front avoids a duplicate: "b;id;" becomes
            // "id;b;", and the other applications keep their order.
            QByteArrayList list = listWithout(entry->value, id);
            list.prepend(id);
            if (list.size() == 1) list << QByteArray(); // "id;"
            lines[i] = entry->head + list.join(';') + entry->end;
            missing.removeAll(type);
        }
    }
    if (missing.isEmpty()) return lines.join();

    QByteArray added;
    for (const QString& type : missing)
        added += type.toUtf8() + '=' + id + ";\n";
    if (firstGroup >= 0) {
        // The group's last line may be the end of a file without a final line end; the new entry
        // would otherwise be glued to it.
        if (insertAt > 0 && !lines[insertAt - 1].endsWith('\n')) lines[insertAt - 1] += '\n';
        lines.insert(insertAt, added);
        return lines.join();
    }
    QByteArray text = lines.join();
    // The new group is set apart by a blank line, except in an empty file, where it comes first.
    if (!text.isEmpty()) {
        if (!text.endsWith('\n')) text += '\n';
        text += '\n';
    }
    return text + '[' + DefaultApplications + "]\n" + added;
}

// Works in two passes: the first takes the id out of the default entries, the second drops groups
// left empty. A group that withDefaultApplication() appended for this id alone thus disappears
// again together with its blank line.
QByteArray withoutApplication(QByteArrayView mimeapps, const QString& desktopId) {
    const QByteArray id = desktopId.toUtf8();
    QByteArrayList lines = splitLines(mimeapps);
    bool inDefaults = false;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (const auto group = groupName(lines[i])) {
            inDefaults = *group == DefaultApplications;
            continue;
        }
        const auto entry = entryOf(lines[i]);
        if (!inDefaults || !entry) continue;
        // Entries that do not name the id are not rebuilt and keep their bytes.
        if (!listHolds(entry->value, id)) continue;
        const QByteArrayList list = listWithout(entry->value, id);
        if (list.isEmpty()) {
            // Stepping back makes up for the loop's ++i, so the line that moved into this place is
            // looked at too.
            lines.removeAt(i--);
            continue;
        }
        lines[i] = entry->head + list.join(';') + entry->end;
    }
    // A [Default Applications] group with nothing left in it goes, with the
    // blank line that set it apart.
    for (qsizetype i = lines.size() - 1; i >= 0; --i) {
        const auto group = groupName(lines[i]);
        if (!group || *group != DefaultApplications) continue;
        qsizetype next = i + 1;
        while (next < lines.size() && isBlank(lines[next]))
            ++next;
        // The group counts as empty when only blank lines separate its header from the next header
        // or the end of the file. A comment in it is enough to keep it.
        if (next < lines.size() && !groupName(lines[next])) continue;
        lines.removeAt(i);
        // The next line to look at is the one before the blank line, not
        // one past the end of the shortened list.
        if (i > 0 && isBlank(lines[i - 1])) lines.removeAt(--i);
    }
    return lines.join();
}
