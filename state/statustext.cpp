/*
 * Builds the book-mode text of the status panel from the page number and the page count, both
 * shown as given.
 */
#include "state/readerstate.h"

QString bookStatusText(qint32 currentPage, qint32 pageCount) {
    return QStringLiteral("КНИГА стр[%1/%2]").arg(currentPage).arg(pageCount);
}
