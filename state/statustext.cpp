/*
 * Fills a translatable pattern with the page number, then the page count.
 */
#include "state/readerstate.h"
#include <QCoreApplication>

QString bookStatusText(qint32 currentPage, qint32 pageCount) {
    return QCoreApplication::translate("State", "КНИГА стр[%1/%2]").arg(currentPage).arg(pageCount);
}
