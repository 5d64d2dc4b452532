#pragma once

#include <QCoreApplication>
#include <QList>
#include <QString>
#include <QStringList>

class TRegistry;

// The file types the program registers itself for, each once, in one table
// (allAssociations()): on the Linux desktop a media type in the desktop
// entry, the AppStream metadata and the media-type package
// (settings/desktopfiles.h, packaging/), and for the types the program's
// original platform knew, keys under HKEY_CLASSES_ROOT in the store.

enum class IconKind {
    Information, // ".nfo", ".diz": information and description files
    DosText,     // ".oem"
    Bookmark,    // ".zkl"
};

// The menu command that registers a type: ".ztk и .oem ассоциировать" takes
// the books and their bookmarks, ".nfo и .diz ассоциировать" the
// information files of archives.
enum class AssociationPair {
    ZklOem, // ".ztk и .oem ассоциировать": ".zkl" and ".oem", and the FB2 books
    NfoDiz, // ".nfo и .diz ассоциировать"
};

// Who declares the media type to shared-mime-info.
enum class MimeSource {
    // The program's package: comments, glob, icon, a kind of text/plain.
    Own,
    // shared-mime-info; the program's package gives it the program's icon.
    SystemWithIcon,
    // shared-mime-info, with its own comments, globs, magic and icon: the
    // program's package leaves it alone, so that it never competes with the
    // system's definition; the entry and the metadata only name it.
    System,
};

struct FileAssociation {
    QString extension; // ".zkl"
    // The key the extension names ("folx_zkl"), its default value and the
    // number after the executable's path in the icon text (which of the
    // executable's icons the original platform showed). Empty for a type
    // the original platform did not register: it gets no keys in the store.
    QString fileType;
    QString description;
    int iconIndex;
    IconKind icon;    // the document icon of a type the package names
    QString mimeType; // the desktop's media type
    MimeSource source;
    // The comments of an own media type: the default and the Russian one.
    QString englishComment;
    QString russianComment;
    AssociationPair command;

    bool hasStoreKeys() const { return !fileType.isEmpty(); }
};

// Every type, each once, in the order the entry and the metadata list them.
const QList<FileAssociation>& allAssociations();
// The types a command registers, in the table's order.
QList<FileAssociation> associationsOf(AssociationPair pair);
// Of those, the two with keys in the store, in the order they are written.
QList<FileAssociation> storeAssociationsOf(AssociationPair pair);
// The media types of those associations, in their order.
QStringList mimeTypesOf(const QList<FileAssociation>& associations);

// ".zkl & .oem ассоциированы", ".nfo & .diz ассоциированы".
QString associatedText(AssociationPair pair);

// The open command of every file type: the executable's full path in double
// quotation marks, a space, and "%1" in double quotation marks.
QString openCommand(const QString& executable);
// The icon text: the executable's full path, a comma and the icon's index.
QString iconText(const QString& executable, int iconIndex);

// Writes a pair's keys into a store whose root is HKEY_CLASSES_ROOT: opens
// the root (false, with nothing written, when that fails), creates the four
// keys (".zkl", "folx_zkl", ".oem", "folx_oem"), then writes the eight default
// values in order, each into a key opened as the original did: the command
// and icon keys created when missing, the other four only when they exist.
// A value whose key cannot be opened is passed over. Raises the store's
// errors ("Failed to create key ...", "Failed to set data for ''").
bool registerInStore(TRegistry& reg, AssociationPair pair, const QString& executable);

// HKEY_CLASSES_ROOT keys the clean-up deletes, in its order.
inline const QStringList ClassKeysToClear{".oem", "folx_oem", ".zkl", "folx_zkl",
                                          ".diz", "folx_diz", ".nfo", "folx_nfo"};

// Deletes the program's key under HKEY_LOCAL_MACHINE, then the eight keys
// above, each only when it exists and only while every deletion so far
// worked; answers whether they all did. The registry object ends with its
// root set to HKEY_CLASSES_ROOT.
bool clearStore(TRegistry& reg);

// The clean-up's answers in status panel 2.
inline QString ClearedText() {
    return QCoreApplication::translate("Settings", "реестр очищен");
}
inline QString NotClearedText() {
    return QCoreApplication::translate("Settings", "ошибка очистки реестра");
}

// The clean-up's question when the store's file cannot be parsed: `damage`
// is the store's own message, which names the file and the line, and
// `asideName` the path the file would be moved to. Yes moves it and clears
// a new, empty store.
QString damagedStoreQuestion(const QString& damage, const QString& asideName);
