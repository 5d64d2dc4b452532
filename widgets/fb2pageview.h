#pragma once

#include "fb2/fb2page.h"

#include <QByteArray>
#include <QString>

#include <functional>

class MemoView;
class QWidget;
class QPoint;

// Shows an FB2 page in the view as a book's text: titles bold, larger and
// centred (a nested one a step smaller), emphasis in italics, strong in
// bold, a subtitle centred, an epigraph and its author to the right, a
// citation and verse indented, a note reference raised as a link, images
// in place scaled down to the view's width. Sizes are relative to the
// view's font; its colours are the user's. `imageBytes` gives an image's
// bytes by its id, empty where it is missing; a missing or broken image
// shows as a small "[рисунок]".
using Fb2ImageBytes = std::function<QByteArray(const QString& id)>;
void showFb2Page(MemoView& view, const Fb2Page& page, Fb2ImageBytes imageBytes);

// The note's text in a pop-up at `where`, beside a reference; Esc or a
// click elsewhere closes it. Answers the pop-up.
QWidget* showNotePopup(QWidget* parent, const QString& text, const QPoint& where);
