#pragma once

#include <QDialog>
#include <QStringList>

class QListWidget;

// "Выберите книгу": the books of an archive that holds several, one line
// each with its size. Enter or a double click opens the book of the line;
// Esc closes it and opens nothing.
class BookChooser : public QDialog {
    Q_OBJECT
public:
    BookChooser(const QString& archive, const QStringList& books, QWidget* parent = nullptr);

    QListWidget* list() const { return m_list; }
    // The line chosen; -1 when none is.
    int chosen() const;

private:
    QListWidget* m_list;
};
