/*
 * Lists an archive's books one row each in the order given, so the row chosen() returns is also
 * the index into `books`.
 */
#include "widgets/bookchooser.h"

#include <QLabel>
#include <QListWidget>
#include <QVBoxLayout>

BookChooser::BookChooser(const QString& archive, const QStringList& books, QWidget* parent)
    : QDialog(parent)
    , m_list(new QListWidget(this)) {
    setWindowTitle(tr("Выберите книгу"));
    auto* layout = new QVBoxLayout(this);
    auto* label = new QLabel(archive, this);
    label->setTextFormat(Qt::PlainText);
    layout->addWidget(label);
    m_list->addItems(books);
    // With no books there is no row 0, and chosen() gives -1.
    m_list->setCurrentRow(0);
    layout->addWidget(m_list);
    // Enter and a double click both activate the line.
    connect(m_list, &QListWidget::itemActivated, this, &QDialog::accept);
    resize(520, 360);
    m_list->setFocus();
}

int BookChooser::chosen() const {
    return m_list->currentRow();
}
