/*
 * Moves a bookmark between its struct and its two stored forms by walking tables that pair each
 * stored name with a pointer to a member. One visitor per direction picks the read or write call
 * from the member's type, so a new value needs a field and table entries but no new code in the
 * loops. Reading a file starts from defaults and overwrites them key by key. The last functions
 * turn the stored encoding values into the one a restore applies.
 */
#include "bookmarks/readingbookmark.h"

#include "state/readerstate.h"
#include "store/inifile.h"
#include "store/registry.h"

namespace N = BookmarkNames;
using B = ReadingBookmark;

// The array's size must equal the number of entries: a short list would still compile, leaving an
// empty name and a null member pointer for the loop to follow.
const std::array<BookmarkValue, 19> RegistryBookmarkValues{{
    {N::File, &B::file},
    {N::Page, &B::page},
    {N::Position, &B::position},
    {N::BGColor, &B::bgColor},
    {N::FontColor, &B::fontColor},
    {N::Font, &B::font},
    {N::Charset, &B::charset},
    {N::FontSize, &B::fontSize},
    {N::FontStyleBold, &B::fontStyleBold},
    {N::FontStyleItalic, &B::fontStyleItalic},
    {N::FontStyleBoldItalic, &B::fontStyleBoldItalic},
    {N::ToolBar, &B::toolBar},
    {N::StatusBar, &B::statusBar},
    {N::Version, std::monostate{}},
    {N::WordWrap, &B::wordWrap},
    {N::ScrollSpeed, &B::scrollSpeed},
    {N::Chrs, &B::chrs},
    {N::WindowState, &B::windowState},
    {N::Encoding, &B::encoding},
}};

// Differs from the registry's table in more than the missing version: CHRS, ScrollSpeed and
// WordWrap come in another order, and the order here is the order written.
const std::array<BookmarkValue, 18> BookmarkFileKeys{{
    {N::File, &B::file},
    {N::Page, &B::page},
    {N::Position, &B::position},
    {N::BGColor, &B::bgColor},
    {N::FontColor, &B::fontColor},
    {N::Font, &B::font},
    {N::Charset, &B::charset},
    {N::FontSize, &B::fontSize},
    {N::FontStyleBold, &B::fontStyleBold},
    {N::FontStyleItalic, &B::fontStyleItalic},
    {N::FontStyleBoldItalic, &B::fontStyleBoldItalic},
    {N::ToolBar, &B::toolBar},
    {N::StatusBar, &B::statusBar},
    {N::Chrs, &B::chrs},
    {N::ScrollSpeed, &B::scrollSpeed},
    {N::WordWrap, &B::wordWrap},
    {N::WindowState, &B::windowState},
    {N::Encoding, &B::encoding},
}};

namespace {

// Joins several lambdas into one object whose call operators overload each other, so std::visit
// chooses by the kind of member pointer. A kind without a lambda does not compile, which is why
// the file's visitors keep an empty one for std::monostate.
template <class... Ts> struct Overloaded : Ts... { using Ts::operator()...; };
// Clang before 17 deduces no template arguments for an aggregate by itself,
// and the fuzz build compiles the core with clang 14.
template <class... Ts> Overloaded(Ts...) -> Overloaded<Ts...>;

} // namespace

void writeRegistryBookmark(TRegistry& registry, const ReadingBookmark& bookmark) {
    for (const BookmarkValue& value : RegistryBookmarkValues) {
        const QString name = value.name.toString();
        std::visit(
            Overloaded{
                [&](QString B::*text) { registry.WriteString(name, bookmark.*text); },
                [&](qint32 B::*number) { registry.WriteInteger(name, bookmark.*number); },
                [&](bool B::*flag) { registry.WriteBool(name, bookmark.*flag); },
                [&](std::monostate) { registry.WriteInteger(name, RegistryBookmarkVersion); },
            },
            value.field);
    }
}

void writeBookmarkFile(TIniFile& ini, const ReadingBookmark& bookmark) {
    const QString section = BookmarkSection.toString();
    for (const BookmarkValue& value : BookmarkFileKeys) {
        const QString name = value.name.toString();
        std::visit(
            Overloaded{
                [&](QString B::*text) { ini.WriteString(section, name, bookmark.*text); },
                [&](qint32 B::*number) { ini.WriteInteger(section, name, bookmark.*number); },
                [&](bool B::*flag) { ini.WriteBool(section, name, bookmark.*flag); },
                [](std::monostate) {},
            },
            value.field);
    }
}

ReadingBookmark bookmarkFileDefaults(const ReadingBookmark& current) {
    // Whatever is not reset below keeps the window's present value, so a file lacking those keys
    // leaves that part of the look unchanged.
    ReadingBookmark defaults = current;
    defaults.file.clear();
    defaults.page = 1;
    defaults.position = 1;
    defaults.charset = 255;
    defaults.fontSize = 10;
    defaults.fontStyleBold = true;
    defaults.fontStyleItalic = true;
    defaults.fontStyleBoldItalic = true;
    defaults.toolBar = true;
    // Tells a missing CHRS from a stored kind. With Charset=204 and no CHRS the load goes by the
    // charset and gets Windows text; with neither, the 255 above gives DOS text.
    defaults.chrs = AbsentInFile;
    defaults.windowState = AbsentInFile;
    defaults.encoding.clear();
    return defaults;
}

ReadingBookmark readBookmarkFile(TIniFile& ini, const ReadingBookmark& current) {
    const QString section = BookmarkSection.toString();
    ReadingBookmark stored = bookmarkFileDefaults(current);
    for (const BookmarkValue& value : BookmarkFileKeys) {
        const QString name = value.name.toString();
        // Each field already holds its default, so it serves as the fallback of its own read.
        std::visit(
            Overloaded{
                [&](QString B::*text) {
                    stored.*text = ini.ReadString(section, name, stored.*text);
                },
                [&](qint32 B::*number) {
                    stored.*number = ini.ReadInteger(section, name, stored.*number);
                },
                [&](bool B::*flag) { stored.*flag = ini.ReadBool(section, name, stored.*flag); },
                [](std::monostate) {},
            },
            value.field);
    }
    return stored;
}

// The kind is passed on unchecked: 3 gives {3, false}, and so does any other value but 1 give
// itself with false.
RestoredEncoding encodingForChrs(qint32 chrs) {
    return {chrs, chrs == EncodingKinds::Dos};
}

RestoredEncoding encodingForCharset(qint32 charset) {
    return charset == 255 ? RestoredEncoding{EncodingKinds::Dos, true}
                          : RestoredEncoding{EncodingKinds::Win, false};
}

// The kind and the DOS flag stay even when the name is known; applyEncoding() uses the flag only
// if `named` is empty.
RestoredEncoding withNamedEncoding(RestoredEncoding fallback, const QString& name) {
    fallback.named = encodingNamed(name);
    return fallback;
}
