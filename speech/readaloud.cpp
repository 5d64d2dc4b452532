/*
 * Runs reading aloud as a loop of events: speakNextSentence() marks one sentence and hands it to
 * the speaker, whose utteranceEnded comes back through sentenceSpoken() for the next. The shared
 * m_aloud holds the phase, the place on the page and the document's generation; after a change of
 * phase showReadingState() brings the actions and the status panel in line. The end of the text,
 * another document and a failure to speak lead to stopReading().
 */
#include "app/folxmain.h"

#include "autoscroll/intervaltimer.h"
#include "editing/findscan.h"
#include "speech/aloudtime.h"
#include "speech/speaker.h"
#include "speech/voicelist.h"
#include "speech/voicesettings.h"
#include "store/registry.h"
#include "widgets/memoview.h"
#include "widgets/statuspanels.h"

#include <QAction>
#include <QCoreApplication>
#include <QToolButton>

namespace {

QString readingNotice() {
    return QCoreApplication::translate("Speech", "чтение вслух");
}
// Both start with readingNotice(), and so does the readout (speech/aloudtime.h).
QString pausedNotice() {
    return QCoreApplication::translate("Speech", "чтение вслух: пауза");
}

} // namespace

Speaker& TForm1::speaker() {
    if (!m_speaker) {
        m_speaker = new Speaker(this);
        connect(m_speaker, &Speaker::utteranceEnded, this,
                [this] { runCommand([this] { sentenceSpoken(); }, [this] { stopReading(); }); });
        // Another document stops the voice at once.
        connect(&document, &OpenDocument::changed, this, [this] {
            if (readingAloud() && document.generation() != m_aloud.generation) stopReading();
        });
        connect(m_speaker, &Speaker::failed, this, [this](const QString& reason) {
            if (!readingAloud()) return;
            runCommand([this, reason] { throw SpeechError(reason); }, [this] { stopReading(); });
        });
    }
    return *m_speaker;
}

void TForm1::ReadAloudClick(QObject*) {
    switch (m_aloud.phase) {
    case AloudPlace::Phase::Reading:
        m_aloud.phase = AloudPlace::Phase::Paused;
        speaker().pause();
        showReadingState();
        return;
    case AloudPlace::Phase::Paused:
        m_aloud.phase = AloudPlace::Phase::Reading;
        showReadingState();
        // An utterance the pause caught is spoken again; one that had ended
        // is followed by the next sentence.
        try {
            if (speaker().speaking())
                speaker().resume();
            else
                speakNextSentence();
        } catch (...) {
            // Left in Reading with no utterance under way, the phase would never move on, since
            // only an utterance's end brings the next sentence.
            stopReading();
            throw;
        }
        return;
    case AloudPlace::Phase::Stopped:
        break;
    }
    // Reading aloud and auto-scroll never run at once.
    if (AStimer->isEnabled()) AutoScrollClick();
    Speaker& voice = speaker();
    // Raises SpeechError when there is no service, before m_aloud is touched, so the phase stays
    // Stopped.
    voice.connectService();
    VoiceChoice choice;
    {
        TRegistry reg(storePath());
        reg.LimitReadsTo(SpeechKey);
        choice = storedVoiceChoice(reg);
    }
    voice.apply(choice);
    const qsizetype caret = memo1->selStart();
    // The values follow the order of AloudPlace's fields. Reading starts at the caret itself, even
    // inside a sentence, or at the first visible character when the caret is out of view.
    m_aloud = AloudPlace{AloudPlace::Phase::Reading,
                         memo1->offsetInView(caret) ? caret : memo1->firstVisibleOffset(),
                         0,
                         0,
                         document.page(),
                         document.generation(),
                         {},
                         choice.rate};
    showReadingState();
    try {
        speakNextSentence();
    } catch (...) {
        stopReading();
        throw;
    }
}

void TForm1::StopReadingClick(QObject*) {
    stopReading();
}

void TForm1::speakNextSentence() {
    // Goes round again only after turning a page on which no further sentence starts.
    for (;;) {
        // Another document ends the reading; on a page the reader turned to
        // it goes on from the page's top.
        if (document.generation() != m_aloud.generation) {
            stopReading();
            return;
        }
        if (document.page() != m_aloud.page) {
            m_aloud.page = document.page();
            m_aloud.from = 0;
            m_aloud.nextPageFrom = 0;
        }
        const PageWindow window =
            document.isBook() ? shownPageWindow(MaxSentenceLength + 2) : windowOf(memo1->text());
        // m_aloud counts from the page's start, the window from its own: with pageStart 100 and
        // from 40 the search begins at 140, and a sentence found at 145 is marked at 45.
        const auto next = nextPageSentence(window.text, window.pageStart, window.pageEnd,
                                           window.pageStart + m_aloud.from);
        if (next) {
            const qsizetype start = next->sentence.start - window.pageStart;
            const qsizetype end = next->shownEnd - window.pageStart;
            memo1->setSpokenMark(start, end);
            if (!memo1->offsetInView(start) || !memo1->offsetInView(std::max(start, end - 1)))
                memo1->scrollToOffset(start);
            m_aloud.spokenFrom = start;
            // This may lie past the page's end. On a page of 1000 characters a sentence from 950
            // to 1030 is marked up to 1000, from becomes 1030 and nextPageFrom 30; the next search
            // finds nothing, and the new page is read from 30.
            m_aloud.from = next->sentence.end - window.pageStart;
            m_aloud.nextPageFrom = next->nextPageFrom;
            m_aloud.sentence = spokenText(window.text, next->sentence);
            // Only the remaining time changes from sentence to sentence; the plain notice stays as
            // it is.
            if (RemainTimeShow->isChecked()) showReadingState();
            speaker().say(m_aloud.sentence);
            return;
        }
        if (!document.isBook() || document.page() >= document.pageCount()) {
            // The end of the text or the book.
            stopReading();
            return;
        }
        const qsizetype carry = m_aloud.nextPageFrom;
        turnToPage(document.page() + 1, ShownFrom::Top);
        // Recorded at once, or the check above would take this turn for the reader's own and drop
        // the carried offset.
        m_aloud.page = document.page();
        m_aloud.from = carry;
        m_aloud.nextPageFrom = 0;
        showReadingState();
    }
}

void TForm1::sentenceSpoken() {
    // An end that arrives while paused starts nothing; ReadAloudClick() goes on with the next
    // sentence later.
    if (m_aloud.phase == AloudPlace::Phase::Reading) speakNextSentence();
}

void TForm1::stopReading() {
    const bool wasReading = readingAloud();
    m_aloud.phase = AloudPlace::Phase::Stopped;
    // Not through speaker(), which would create one just to stop it.
    if (m_speaker) m_speaker->stop();
    memo1->setSpokenMark(0, 0);
    if (wasReading) {
        // Text in the panel that is not the reading's own is left alone.
        const QString shown = StatusBar1->panelText(2);
        if (shown.startsWith(readingNotice())) StatusBar1->setPanelText(2, QString());
    }
    showReadingState();
}

void TForm1::showReadingState() {
    ReadAloud1->setChecked(readingAloud());
    StopReading1->setEnabled(readingAloud());
    switch (m_aloud.phase) {
    case AloudPlace::Phase::Reading: {
        if (!RemainTimeShow->isChecked()) {
            StatusBar1->setPanelText(2, readingNotice());
            break;
        }
        const qsizetype length = memo1->textLength();
        const qint32 pagesToCome = document.isBook() ? document.pageCount() - document.page() : 0;
        // Just after a page turn spokenFrom still belongs to the page before: 950 on a new page of
        // 400 characters is held to 400, giving none left instead of a negative count.
        StatusBar1->setPanelText(2, aloudReadout(length - std::min(m_aloud.spokenFrom, length),
                                                 length, pagesToCome, m_aloud.rate));
        break;
    }
    case AloudPlace::Phase::Paused:
        StatusBar1->setPanelText(2, pausedNotice());
        break;
    case AloudPlace::Phase::Stopped:
        break;
    }
    enableEscapeKey();
}

void TForm1::VoiceClick(QObject*) {
    Speaker& voice = speaker();
    voice.connectService();
    VoiceDialog dialog;
    // The service lists its voices while the dialog shows that it does.
    dialog.voices = &voice.listing();
    dialog.textLanguage = textLanguage(QStringView(memo1->text()).left(20000));
    {
        TRegistry reg(storePath());
        dialog.choice = storedVoiceChoice(reg);
    }
    dialog.listen = [this](const VoiceChoice& choice) {
        runCommand([this, choice] {
            // Otherwise the end of the sample would be taken for a sentence's end and set the
            // reading going again.
            if (readingAloud()) stopReading();
            speaker().apply(choice);
            speaker().say(QCoreApplication::translate("Speech", "Так будет звучать чтение вслух."));
        });
    };
    const bool chosen = dialogs().execute(dialog);
    if (chosen) {
        TRegistry reg(storePath());
        storeVoiceChoice(reg, dialog.choice);
    }
    // The reading goes on, or the next starts, with what is stored.
    TRegistry reg(storePath());
    // Read back even when the dialog was cancelled, because listening may have applied a choice
    // that was not stored.
    const VoiceChoice stored = storedVoiceChoice(reg);
    // While an utterance is under way, a return to the default voice or synthesizer waits in the
    // speaker until the next say().
    voice.apply(stored);
    m_aloud.rate = stored.rate;
}
