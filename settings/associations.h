#pragma once

#include <QCoreApplication>

#include <QString>
#include <QStringList>

#include <array>

class TRegistry;

// The file types the program registers itself for, two at a time, and what
// each registration writes: keys under HKEY_CLASSES_ROOT in the store (the
// form of the program's original platform), and on the Linux desktop a media
// type with an icon (settings/desktopintegration.h).

enum class IconKind {
    Information, // ".nfo", ".diz": information and description files
    DosText,     // ".oem"
    Bookmark,    // ".zkl"
};

struct FileAssociation {
    QString extension;   // ".zkl"
    QString fileType;    // "folx_zkl", the key the extension names
    QString description; // the file type key's default value
    // The number after the executable's path in the icon text: which of the
    // executable's icons the original platform showed.
    int iconIndex;
    IconKind icon;
    // The desktop's media type: the one shared-mime-info already has for the
    // extension where there is one, else one of the program's own.
    QString mimeType;
    bool ownMimeType;
    // The comments of an own media type: the default and the Russian one.
    QString englishComment;
    QString russianComment;
};

enum class AssociationPair {
    ZklOem, // ".ztk и .oem ассоциировать": ".zkl" and ".oem"
    NfoDiz, // ".nfo и .diz ассоциировать"
};

// The two extensions of a command, in the order its keys are written.
const std::array<FileAssociation, 2>& associationsOf(AssociationPair pair);
// All four, each once.
QList<FileAssociation> allAssociations();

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
