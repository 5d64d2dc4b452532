#include "app/folxmain.h"

#include "autoscroll/intervaltimer.h"
#include "autoscroll/speedscale.h"
#include "widgets/statuspanels.h"

void TForm1::Faster1Click(QObject*) {
    stepScrollSpeed(SpeedStep::Faster);
}

void TForm1::Slower1Click(QObject*) {
    stepScrollSpeed(SpeedStep::Slower);
}

void TForm1::stepScrollSpeed(SpeedStep step) {
    const std::optional<quint32> stepped = steppedInterval(AStimer->interval(), step);
    // A running timer goes on at once with the new period; the dialog and
    // the stored settings read it from there.
    if (stepped) AStimer->setInterval(*stepped);
    StatusBar1->setPanelText(2, stepped ? speedChangedText(*stepped)
                                        : speedAtLimitText(AStimer->interval(), step));
    // The remaining-time readout would write over the text at the next tick.
    m_speedNoticeTicks = speedNoticeTicks(AStimer->interval());
}
