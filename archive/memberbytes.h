#pragma once

#include "archive/ziparchive.h"
#include "platform/fileio.h"

#include <QString>

#include <memory>
#include <optional>

// The bytes of a book inside an archive, read as a file's are. A stored
// member is read straight from the archive, a page at a time; a compressed
// one is inflated once, in the background, into a temporary file that has
// no name (it goes when it is closed, also when the program dies), and its
// pages are read from there as soon as their bytes are in.
class MemberBytes {
public:
    // Where inflating stands.
    enum class State { Inflating, Done, Stopped, Failed };

    // The member's bytes, the inflating begun. Raises ArchiveError for an
    // encrypted member, one whose headers promise more than 1000 times its
    // compressed size, or one that does not fit the free space of the
    // temporary folder; InOutError when the temporary file cannot be made.
    static std::shared_ptr<MemberBytes> open(const ZipArchive& archive,
                                             const ArchiveMember& member);
    ~MemberBytes();
    MemberBytes(const MemberBytes&) = delete;
    MemberBytes& operator=(const MemberBytes&) = delete;

    const QString& archivePath() const { return m_archive; }
    const ArchiveMember& member() const { return m_member; }
    // The stored name for people: "a.zip » name".
    QString path() const { return memberPath(m_archive, m_member.name); }
    bool stored() const { return m_offset.has_value(); }

    // The text's size: the size the headers state while inflating, the bytes
    // inflated once it has ended.
    qint64 size() const;
    // The bytes inflated so far (all of a stored member's).
    qint64 available() const;
    State state() const;
    // Why inflating failed, for the error box; none unless Failed.
    std::optional<FolivexError> failure() const;
    // Stops inflating; what was inflated stays readable.
    void stop();

    // The text's first `end` bytes readable, waiting for the inflating to
    // bring them (or to end). The file reads as a file of size().
    ReadOnlyFile bytesUpTo(qint64 end) const;

    // The free space a member of `size` bytes needs in `folder`: raises
    // ArchiveError naming the member when there is less.
    static void checkFreeSpace(const QString& folder, const QString& archive, const QString& member,
                               qint64 size);

private:
    MemberBytes(QString archive, ArchiveMember member);
    void inflate();

    struct Shared;
    QString m_archive;
    ArchiveMember m_member;
    std::optional<qint64> m_offset;
    std::unique_ptr<Shared> m_shared;
};

// The most a member may inflate to for each byte of its compressed data:
// past that it is taken for a zip bomb.
inline constexpr qint64 MaxInflateRatio = 1000;
