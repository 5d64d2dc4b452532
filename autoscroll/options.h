#pragma once

#include "autoscroll/speedscale.h"

#include <QWidget>

class QLabel;
class QSlider;
class QTabWidget;
class TForm1;

// The scroll-speed dialog: a modeless window whose slider sets the interval of
// the main window's auto-scroll timer the moment it moves. It closes itself on
// Esc and whenever it stops being the active window.
class TForm3 : public QWidget {
    Q_OBJECT
public:
    // Slider positions; the interval is Max + Min - position, so the right
    // end is the fastest speed (autoscroll/speedscale.h).
    static constexpr int TrackMin = SpeedScale::Min;
    static constexpr int TrackMax = SpeedScale::Max;

    // Created hidden; a child window of the main window, which it reads the
    // timer from and resets the view of.
    explicit TForm3(TForm1& form1);

    QTabWidget* PageControl1 = nullptr;
    QWidget* TabSheet1 = nullptr;
    QWidget* TabSheet2 = nullptr;
    QWidget* TabSheet3 = nullptr;
    QSlider* TrackBar1 = nullptr;
    QLabel* StaticText1 = nullptr;
    QLabel* StaticText2 = nullptr;
    QLabel* StaticText3 = nullptr;
    QLabel* Label1 = nullptr;

    void FormActivate(QObject* sender = nullptr);
    void FormDeactivate(QObject* sender = nullptr);
    void TrackBar1Change(QObject* sender = nullptr);
    // `key` is the pressed character; Esc is 27.
    void FormKeyPress(QObject* sender, QChar key);

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void showInterval(quint32 interval);
    // The window's texts, in the interface's language.
    void translateTexts();
    static QString intervalText(const QString& interval);
    QString m_intervalShown = QStringLiteral("000");

    TForm1& m_form1;
};
