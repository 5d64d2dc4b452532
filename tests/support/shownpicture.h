#pragma once

#include <QBackingStore>
#include <QCoreApplication>
#include <QImage>
#include <QPixmap>
#include <QWidget>

// The part of the window's back buffer under `widget`, once every pending
// paint has been done: the picture on the screen, never a fresh rendering of
// it. Null where the platform's back buffer is not an image.
inline QImage shownPicture(const QWidget& widget) {
    QCoreApplication::processEvents();
    QBackingStore* store = widget.window()->backingStore();
    QPaintDevice* device = store ? store->paintDevice() : nullptr;
    if (!device || device->devType() != QInternal::Image) return {};
    const QRect area(widget.mapTo(widget.window(), QPoint(0, 0)), widget.size());
    return static_cast<QImage*>(device)->copy(area).convertToFormat(QImage::Format_RGB32);
}

// `widget` drawn afresh as it now stands.
inline QImage renderedPicture(QWidget& widget) {
    return widget.grab().toImage().convertToFormat(QImage::Format_RGB32);
}
