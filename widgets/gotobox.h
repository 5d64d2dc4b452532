#pragma once

#include "document/goto.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

// The Go to dialog: one field for a page number or a percentage of the book,
// and under it a line that says why what was typed cannot be gone to. Enter
// and "Перейти" go there when readGoTo() takes the text; otherwise the line
// says why and the dialog stays open. Esc and "Отмена" close it.
class GoToBox : public QDialog {
    Q_OBJECT
public:
    explicit GoToBox(qint32 pageCount, QWidget* parent = nullptr);

    QString text() const;
    // Puts `text` in the field, selected, so that typing replaces it.
    void setText(const QString& text);
    // Where to go, once the dialog was accepted.
    const GoToTarget& target() const { return m_target; }

    QLineEdit* field() const { return m_field; }
    QLabel* refusalLine() const { return m_refusal; }
    QPushButton* goButton() const { return m_go; }
    QPushButton* cancelButton() const { return m_cancel; }

    void accept() override;

private:
    qint32 m_pageCount;
    GoToTarget m_target;
    QLineEdit* m_field;
    QLabel* m_refusal;
    QPushButton* m_go;
    QPushButton* m_cancel;
};
