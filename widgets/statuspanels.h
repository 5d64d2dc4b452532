#pragma once

#include <QStatusBar>

#include <array>

class QLabel;
class QProgressBar;

// A status bar of plain text panels side by side; the last one reaches to the
// right end of the bar whatever its width, so a long message is shown up to
// the end of the bar.
class StatusPanels : public QStatusBar {
    Q_OBJECT
public:
    // One width per panel but the last, which takes the rest. A panel keeps
    // its width and grows where its text needs more, so that it is never cut.
    StatusPanels(std::array<int, 2> widths, QWidget* parent = nullptr);

    QString panelText(int index) const;
    void setPanelText(int index, const QString& text);

    // What the panel is for ("Режим"). Assistive tools read the panel's text
    // as its name, which is what a screen reader speaks, and this title as
    // its description.
    void setPanelName(int index, const QString& name);

    QLabel* panel(int index) const { return m_panels.at(index); }

    // A progress bar at the right end of the bar, for a command that takes
    // a while; hidden until shown.
    void showProgress(int percent);
    void hideProgress();
    QProgressBar* progressBar() const { return m_progress; }

private:
    std::array<QLabel*, 3> m_panels{};
    QProgressBar* m_progress = nullptr;
};
