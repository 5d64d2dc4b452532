#pragma once

#include <QDialog>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

// The choices of the find dialog.
struct FindOptions {
    bool down = true; // direction down, else up
    bool matchCase = true;
    bool wholeWord = false;
};

// The find dialog: a small window that stays open beside the main window,
// which stays usable. It keeps its text and choices from one opening to the
// next. Find Next asks for a search step (findNext()); Cancel, Esc and the
// window's close button close it (QDialog::finished()).
class FindDialog : public QDialog {
    Q_OBJECT
public:
    // The most a Windows find dialog takes.
    static constexpr int MaxTextLength = 255;

    explicit FindDialog(QWidget* parent = nullptr);

    QString findText() const;
    void setFindText(const QString& text);

    // The choices as the dialog shows them now.
    FindOptions options() const;
    void setOptions(const FindOptions& options);

    // Shows the dialog with `preset` as its choices and does not wait for it;
    // a dialog already open is only brought to the front, and its choices
    // stay as the user left them.
    void execute(const FindOptions& preset);

    QLineEdit* findEdit() const { return m_findEdit; }
    QPushButton* findNextButton() const { return m_findNext; }
    QPushButton* cancelButton() const { return m_cancel; }
    QCheckBox* wholeWordBox() const { return m_wholeWord; }
    QCheckBox* matchCaseBox() const { return m_matchCase; }
    QRadioButton* upButton() const { return m_up; }
    QRadioButton* downButton() const { return m_down; }

signals:
    void findNext();

protected:
    void changeEvent(QEvent* event) override;

private:
    // Every text of the dialog, in the interface's language.
    void translateTexts();

    QLineEdit* m_findEdit;
    QPushButton* m_findNext;
    QPushButton* m_cancel;
    QCheckBox* m_wholeWord;
    QCheckBox* m_matchCase;
    QRadioButton* m_up;
    QRadioButton* m_down;
    QLabel* m_label;
    QGroupBox* m_direction;
};
