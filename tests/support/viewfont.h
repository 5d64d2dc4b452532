#pragma once

#include "widgets/memoview.h"

#include <QFont>
#include <QFontMetricsF>
#include <QtMath>

// Whether `font`, set in pixels, is the largest size of its family whose
// lines the text view takes: its pitch fits, one pixel more would not.
inline bool isLargestPixelSizeTheViewTakes(const QFont& font) {
    const auto pitchOf = [](const QFont& f) { return qCeil(QFontMetricsF(f).lineSpacing()); };
    QFont larger = font;
    larger.setPixelSize(font.pixelSize() + 1);
    return font.pixelSize() > 0 && pitchOf(font) <= MemoView::MaxLinePitch &&
           pitchOf(larger) > MemoView::MaxLinePitch;
}
