// An archive's directory and its members' names, from any bytes: the
// archive opens or is refused with ArchiveError, nothing else; every name
// is decoded without U+FFFD and finds its member again, by its decoded name
// or its stored bytes; the books are members that are not folders; a
// member's start reads or is refused with ArchiveError, and never holds more
// than the size its headers state.
#include "archive/ziparchive.h"
#include "fuzz/fuzzcheck.h"

#include <QByteArray>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    std::optional<ZipArchive> archive;
    try {
        archive.emplace(bytes, QStringLiteral("fuzz.zip"));
    } catch (const ArchiveError& error) {
        FUZZ_CHECK(error.details().startsWith(QStringLiteral("fuzz.zip")));
        return 0;
    }
    for (const ArchiveMember& member : archive->members()) {
        FUZZ_CHECK(!member.name.contains(QChar::ReplacementCharacter));
        FUZZ_CHECK(member.name.isEmpty() == member.rawName.isEmpty());
        FUZZ_CHECK(member.size >= 0 && member.compressedSize >= 0);
        FUZZ_CHECK(decodeMemberName(member.rawName, false) == member.name ||
                   decodeMemberName(member.rawName, true) == member.name);
        const std::optional<ArchiveMember> found = archive->memberNamed(member.name);
        FUZZ_CHECK(found && found->name == member.name);
        if (member.encrypted) continue;
        try {
            const QByteArray start = archive->readStart(member, 256);
            FUZZ_CHECK(start.size() <= std::min<qint64>(member.size, 256));
        } catch (const ArchiveError&) {
        }
        if (const std::optional<qint64> offset = archive->storedDataOffset(member))
            FUZZ_CHECK(*offset >= 0 && *offset + member.size <= bytes.size());
    }
    for (const ZipArchive::Book& book : archive->books())
        FUZZ_CHECK(!book.member.folder);
    return 0;
}
