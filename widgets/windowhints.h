#pragma once

#include <QObject>

class QWidget;

// A window's show-hints flag. Qt shows a widget's tooltip whenever it has
// one; while the flag is off this holds back the tooltips of every widget of
// the window that takes its hint setting from the window. Widgets marked with
// keepOwnSetting() show their tooltips whatever the flag says.
class WindowHints : public QObject {
    Q_OBJECT
public:
    explicit WindowHints(QWidget* window);

    bool isOn() const { return m_on; }
    void setOn(bool on);

    static void keepOwnSetting(QWidget* widget);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* m_window;
    bool m_on = false;
};
