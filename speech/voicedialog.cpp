// The "Голос ..." dialog on Qt's widgets.
#include "widgets/dialogs.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>

bool Dialogs::execute(VoiceDialog&) {
    return false;
}

namespace {

QSlider* slider(int low, int high, int value, QWidget* parent) {
    auto* s = new QSlider(Qt::Horizontal, parent);
    s->setRange(low, high);
    s->setValue(value);
    s->setTickPosition(QSlider::TicksBelow);
    s->setTickInterval((high - low) / 10);
    s->setMinimumWidth(240);
    return s;
}

} // namespace

bool QtDialogs::execute(VoiceDialog& dialog) {
    QDialog box(m_parent);
    box.setWindowTitle(QCoreApplication::translate("VoiceDialog", "Голос"));
    auto* voices = new QComboBox(&box);
    voices->setObjectName(QStringLiteral("voices"));
    voices->addItem(QCoreApplication::translate("VoiceDialog", "Русский голос по умолчанию"));
    int current = 0;
    for (const VoiceDialog::Voice& voice : dialog.voices) {
        voices->addItem(voice.name + QStringLiteral(" (") + voice.locale + u')');
        if (voice.name == dialog.choice.voice && voice.locale == dialog.choice.locale)
            current = voices->count() - 1;
    }
    voices->setCurrentIndex(current);
    auto* rate = slider(-100, 100, dialog.choice.rate, &box);
    auto* pitch = slider(-100, 100, dialog.choice.pitch, &box);
    auto* volume = slider(0, 100, dialog.choice.volume, &box);
    rate->setObjectName(QStringLiteral("rate"));
    pitch->setObjectName(QStringLiteral("pitch"));
    volume->setObjectName(QStringLiteral("volume"));

    auto* form = new QFormLayout;
    form->addRow(QCoreApplication::translate("VoiceDialog", "Голос:"), voices);
    form->addRow(QCoreApplication::translate("VoiceDialog", "Скорость:"), rate);
    form->addRow(QCoreApplication::translate("VoiceDialog", "Высота:"), pitch);
    form->addRow(QCoreApplication::translate("VoiceDialog", "Громкость:"), volume);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &box);
    buttons->button(QDialogButtonBox::Cancel)
        ->setText(QCoreApplication::translate("VoiceDialog", "Отмена"));
    QPushButton* listen = buttons->addButton(
        QCoreApplication::translate("VoiceDialog", "Прослушать"), QDialogButtonBox::ActionRole);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &box, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &box, &QDialog::reject);

    const auto chosen = [&] {
        VoiceChoice choice;
        const int index = voices->currentIndex() - 1;
        if (index >= 0 && index < dialog.voices.size()) {
            choice.voice = dialog.voices[index].name;
            choice.locale = dialog.voices[index].locale;
        }
        choice.rate = rate->value();
        choice.pitch = pitch->value();
        choice.volume = volume->value();
        return choice;
    };
    QObject::connect(listen, &QPushButton::clicked, &box, [&] {
        if (dialog.listen) dialog.listen(chosen());
    });

    auto* layout = new QVBoxLayout(&box);
    layout->addLayout(form);
    layout->addWidget(buttons);
    if (box.exec() != QDialog::Accepted) return false;
    dialog.choice = chosen();
    return true;
}
