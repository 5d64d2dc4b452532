#include "app/folxmain.h"

#include "archive/memberbytes.h"
#include "archive/ziparchive.h"
#include "platform/nativepath.h"
#include "widgets/dialogs.h"
#include <QCoreApplication>

OpenRequest TForm1::archiveRequest(const OpenRequest& request) {
    if (request.member) return request;
    const std::optional<MemberPathParts> parts = splitMemberPath(request.path);
    if (!parts && !namesArchive(request.path)) return request;

    const QString archivePath = parts ? parts->archive : request.path;
    const ZipArchive archive(archivePath);
    std::optional<ZipArchive::Book> book;
    if (parts) {
        // A member named again (a bookmark, a recent file, a stored place).
        const std::optional<ArchiveMember> member = archive.memberNamed(parts->member);
        if (!member)
            throw ArchiveError(archivePath, parts->member,
                               QCoreApplication::translate("Archive", "в архиве нет этой книги"));
        const QByteArray start =
            member->encrypted ? QByteArray() : archive.readStart(*member, DetectionSampleSize);
        book = ZipArchive::Book{*member, bookKindOf(member->name, start).value_or(BookKind::Text)};
    } else {
        const QList<ZipArchive::Book> books = archive.books();
        if (books.isEmpty()) throw ArchiveError(archivePath, {}, NoBooksReason());
        if (books.size() == 1) {
            book = books.first();
        } else {
            BookChoiceDialog choice;
            choice.archive = displayPath(archivePath);
            for (const ZipArchive::Book& each : books)
                choice.books << bookChoiceLine(each.member);
            if (!dialogs().execute(choice) || choice.chosen < 0 || choice.chosen >= books.size())
                throw ChoiceCancelled();
            book = books[choice.chosen];
        }
    }

    // A member named anew is detected from its own bytes, with the user's
    // choice of encoding for it; one named again comes with its format.
    OpenRequest opened =
        parts ? request : requestFor(memberPath(archivePath, book->member.name), true);
    opened.asBook = true;
    // An FB2 member is read by the FB2 reader from the member's bytes.
    opened.fb2 = book->kind == BookKind::Fb2;
    opened.member = MemberBytes::open(archive, book->member);
    opened.path = opened.member->path();
    return opened;
}
