#pragma once

#include <QWidget>

class QLabel;
class TForm1;

// The About box: a small non-modal note over the main window that closes
// itself as soon as it loses the activation, on Esc, or by its close box. It
// is created once, hidden, and only shown and hidden afterwards.
class TForm2 : public QWidget {
    Q_OBJECT
public:
    explicit TForm2(TForm1& form1);

    QLabel* picture = nullptr;
    QLabel* title = nullptr;
    QLabel* description = nullptr;

    void FormDeactivate(QObject* sender = nullptr);
    // `key` is the pressed character; Esc is 27.
    void FormKeyPress(QObject* sender, QChar key);
    void FormClose(QObject* sender = nullptr);

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    // The box's texts, in the interface's language.
    void translateTexts();
    TForm1& m_form1;
};
