/*
 * Shows a book's flat list of sections as a tree and reports the one the user picks. setEntries()
 * rebuilds the tree from the depths and stores in each row its index in the list. Enter, caught by
 * the event filter, and the tree's own activation both end in choose(), which reads that index
 * back, closes the dialog and emits chosen().
 */
#include "widgets/contentsdialog.h"

#include <QEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {
constexpr int EntryRole = Qt::UserRole;
}

ContentsDialog::ContentsDialog(QWidget* parent)
    : QDialog(parent)
    , m_list(new QTreeWidget(this)) {
    setObjectName(QStringLiteral("ContentsDialog"));
    setModal(false);
    m_list->setColumnCount(2);
    translateTexts();
    m_list->header()->setStretchLastSection(false);
    m_list->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    m_list->header()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    m_list->setRootIsDecorated(true);
    m_list->setUniformRowHeights(true);
    m_list->installEventFilter(this);
    connect(m_list, &QTreeWidget::itemActivated, this, [this] { choose(); });
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_list);
    resize(480, 420);
}

void ContentsDialog::translateTexts() {
    setWindowTitle(tr("Содержание"));
    m_list->setHeaderLabels({tr("Раздел"), tr("Стр.")});
}

void ContentsDialog::changeEvent(QEvent* event) {
    QDialog::changeEvent(event);
    if (event->type() == QEvent::LanguageChange) translateTexts();
}

void ContentsDialog::setEntries(const QList<Entry>& entries, qsizetype current) {
    m_list->clear();
    // Each entry goes under the last one above it of a smaller depth.
    QList<QTreeWidgetItem*> parents;
    // Runs in step with `parents`: the depths of the open branch, strictly increasing. For depths
    // 1, 2, 2, 1 the second 2 removes the first and goes under the 1; the last 1 empties both
    // lists and becomes a top-level row.
    QList<int> depths;
    QTreeWidgetItem* selected = nullptr;
    for (qsizetype i = 0; i < entries.size(); ++i) {
        const Entry& entry = entries[i];
        while (!depths.isEmpty() && depths.last() >= entry.depth) {
            depths.removeLast();
            parents.removeLast();
        }
        const QStringList columns{entry.title.isEmpty() ? QStringLiteral("* * *") : entry.title,
                                  QString::number(entry.page)};
        auto* item = parents.isEmpty() ? new QTreeWidgetItem(m_list, columns)
                                       : new QTreeWidgetItem(parents.last(), columns);
        item->setData(0, EntryRole, qlonglong(i));
        item->setTextAlignment(1, Qt::AlignRight);
        parents.append(item);
        depths.append(entry.depth);
        if (i == current) selected = item;
    }
    m_list->expandAll();
    // A `current` outside the list, such as -1, matches no row, so the first one is selected.
    if (!selected && m_list->topLevelItemCount() > 0) selected = m_list->topLevelItem(0);
    if (selected) {
        m_list->setCurrentItem(selected);
        m_list->scrollToItem(selected);
    }
    m_list->setFocus();
}

bool ContentsDialog::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_list && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            choose();
            // Stops the key here; passed on, the tree could activate the row too and call choose()
            // twice.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void ContentsDialog::choose() {
    const QTreeWidgetItem* item = m_list->currentItem();
    if (!item) return;
    // Read before the signal: a slot that calls setEntries() would delete `item`.
    const qsizetype entry = item->data(0, EntryRole).toLongLong();
    close();
    emit chosen(entry);
}
