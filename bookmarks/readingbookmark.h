#pragma once

#include "platform/textcodec.h"

#include <QString>
#include <QStringView>

#include <array>
#include <optional>
#include <variant>

class TIniFile;
class TRegistry;

// What a bookmark keeps: the open document, the page and the caret, and the
// look of the text view and of the window when it was stored. The registry
// slot (F6, F7) and the ".zkl" files hold the same values in two forms.
struct ReadingBookmark {
    QString file;    // the document's full path
    qint32 page = 1; // 1-based
    qint32 position =
        0; // the caret: a 0-based offset into the page's text (bytes in DOS or Windows text)
    qint32 bgColor = 0; // stored colour values (platform/colors.h)
    qint32 fontColor = 0;
    QString font;         // the face name
    qint32 charset = 255; // 255 while DOS text is shown, 204 for Windows text
    qint32 fontSize = 10; // whole points
    bool fontStyleBold = false;
    bool fontStyleItalic = false;
    bool fontStyleBoldItalic = false;
    bool toolBar = true;
    bool statusBar = true;
    bool wordWrap = true;
    qint32 scrollSpeed = 100; // the auto-scroll interval in milliseconds
    qint32 chrs = 0;          // EncodingKind: 1 DOS, 2 Windows, 3 Windows without CR
    qint32 windowState = 1;   // WindowStateCode
    // The text's encoding by name ("koi8-r", see encodingName()); empty in
    // bookmarks stored before encodings had names, which go by CHRS.
    QString encoding;
};

// The stored names, spelled as the formats have them: "statusbar" in lower
// case, "WordWrap" with two capitals (the settings' "Wordwrap" has one).
namespace BookmarkNames {
inline constexpr QStringView File = u"file";
inline constexpr QStringView Page = u"page";
inline constexpr QStringView Position = u"Position";
inline constexpr QStringView BGColor = u"BGColor";
inline constexpr QStringView FontColor = u"FontColor";
inline constexpr QStringView Font = u"Font";
inline constexpr QStringView Charset = u"Charset";
inline constexpr QStringView FontSize = u"FontSize";
inline constexpr QStringView FontStyleBold = u"FontStyleBold";
inline constexpr QStringView FontStyleItalic = u"FontStyleItalic";
inline constexpr QStringView FontStyleBoldItalic = u"FontStyleBoldItalic";
inline constexpr QStringView ToolBar = u"ToolBar";
inline constexpr QStringView StatusBar = u"statusbar";
inline constexpr QStringView Version = u"version";
inline constexpr QStringView WordWrap = u"WordWrap";
inline constexpr QStringView ScrollSpeed = u"ScrollSpeed";
inline constexpr QStringView Chrs = u"CHRS";
inline constexpr QStringView WindowState = u"WindowState";
inline constexpr QStringView Encoding = u"Encoding";
} // namespace BookmarkNames

// The registry slot's "version": always 4; a restore only tests that it is there.
constexpr qint32 RegistryBookmarkVersion = 4;
// The one section of a bookmark file.
inline constexpr QStringView BookmarkSection = u"bookmark045";

// One stored value: its name and the field it holds. An empty field stands
// for the registry's "version".
struct BookmarkValue {
    QStringView name;
    std::variant<QString ReadingBookmark::*, qint32 ReadingBookmark::*, bool ReadingBookmark::*,
                 std::monostate>
        field;
};

// The values in the order each form writes them.
extern const std::array<BookmarkValue, 19> RegistryBookmarkValues;
extern const std::array<BookmarkValue, 18> BookmarkFileKeys;

// Writes the nineteen values into the registry's current key, in order;
// the store raises its error for a value it cannot take.
void writeRegistryBookmark(TRegistry& registry, const ReadingBookmark& bookmark);

// Writes the eighteen keys into section "bookmark045", in order; the caller
// commits them with UpdateFile().
void writeBookmarkFile(TIniFile& ini, const ReadingBookmark& bookmark);

// What a bookmark file gives where a key is missing or not a number: "page"
// 1, "Position" 1, "Charset" 255, "FontSize" 10, the three style flags and
// "ToolBar" true, "CHRS" and "WindowState" -1 (absent), no file; the
// colours, face name, status bar, scroll speed and word wrap of `current`.
ReadingBookmark bookmarkFileDefaults(const ReadingBookmark& current);
inline constexpr qint32 AbsentInFile = -1;

// The eighteen keys of a bookmark file, each with its default. Never fails.
ReadingBookmark readBookmarkFile(TIniFile& ini, const ReadingBookmark& current);

// The encoding a restore selects: EncodingKind and whether the text is DOS
// text or Windows text; a bookmark that names its encoding ("Encoding")
// gives that one instead, the kind kept.
struct RestoredEncoding {
    qint32 kind;
    bool dos;
    std::optional<TextEncoding> named = std::nullopt;
    bool operator==(const RestoredEncoding&) const = default;
};
// The encoding a stored "Encoding" value names, on `fallback`: a value no
// encoding is named by leaves the fallback as it is.
RestoredEncoding withNamedEncoding(RestoredEncoding fallback, const QString& name);
// From "CHRS": the stored kind itself; DOS display for 1 only.
RestoredEncoding encodingForChrs(qint32 chrs);
// From "Charset" where there is no "CHRS": 255 is DOS text, anything else Windows text.
RestoredEncoding encodingForCharset(qint32 charset);
