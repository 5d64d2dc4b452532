#pragma once

#include <QDialog>
#include <QList>
#include <QString>

class QTreeWidget;

// "Содержание": the book's section titles, nested, each with the page it
// starts on. Enter or a double click on one asks for it (chosen()) and
// closes the dialog; Esc closes it. It stays beside the window, not modal.
class ContentsDialog : public QDialog {
    Q_OBJECT
public:
    struct Entry {
        QString title;
        int depth = 1;
        qint32 page = 1;
    };

    explicit ContentsDialog(QWidget* parent = nullptr);
    // Fills the list; `current` is selected and in view.
    void setEntries(const QList<Entry>& entries, qsizetype current);
    QTreeWidget* list() const { return m_list; }

signals:
    void chosen(qsizetype entry);

protected:
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The dialog's texts, in the interface's language.
    void translateTexts();
    void choose();
    QTreeWidget* m_list;
};
