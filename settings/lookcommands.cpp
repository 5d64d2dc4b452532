/*
 * Applies, previews and stores the reading look of the text view. Every change goes through
 * applyLook(), which keeps the bounded look in m_look and passes it to memo1; storeLook() then
 * writes m_look, so it has to come after. The dialog calls applyLook() for each change as a
 * preview, and the store is written only once the user confirms.
 */
#include "app/folxmain.h"

#include "settings/readinglook.h"
#include "settings/storedsettings.h"
#include "store/registry.h"
#include "store/storekeys.h"
#include "widgets/memoview.h"
#include "widgets/statuspanels.h"

#include <QApplication>
#include <QCoreApplication>

void TForm1::applyLook(const ReadingLook& look) {
    // From here on m_look is read, not `look`, which may hold values out of bounds.
    m_look = boundedLook(look);
    const int dpiX = memo1->logicalDpiX();
    const int dpiY = memo1->logicalDpiY();
    memo1->beginUpdate();
    memo1->setLineSpacing(m_look.lineSpacing);
    memo1->setParagraphLook(m_look.alignment == LookAlignment::Justified ? Qt::AlignJustify
                                                                         : Qt::AlignLeft,
                            millimetresToPixels(m_look.firstLineIndent, dpiX));
    // Side margins use the horizontal resolution, top and bottom the vertical one: 20 mm at 96 dpi
    // are about 76 pixels.
    const int sides = millimetresToPixels(m_look.marginSides, dpiX);
    const int topBottom = millimetresToPixels(m_look.marginTopBottom, dpiY);
    memo1->setPageLayout(QMargins(sides, topBottom, sides, topBottom), m_look.columnChars);
    applyThemeColors();
    memo1->endUpdate();
    // Auto-scroll and the page keys count in the new pitch and page height.
    DetectFontHeight();
    RedrawMemo();
}

// The theme's colours go to the text view alone: the bars keep the desktop's.
void TForm1::applyThemeColors() {
    if (m_look.theme == LookTheme::Own) {
        // The user's own background and text colours, and the desktop's selection.
        QPalette colors = memo1->palette();
        const QPalette desktop = QApplication::palette(memo1);
        for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
            // The Active colours are used for both groups, so the selection looks the same when
            // the view loses focus.
            for (const QPalette::ColorRole role : {QPalette::Highlight, QPalette::HighlightedText})
                colors.setColor(group, role, desktop.color(QPalette::Active, role));
        }
        memo1->setPalette(colors);
        // Setting the view's own values again after the palette brings back its background and
        // text, which a theme had replaced in the palette.
        memo1->setColorValue(memo1->colorValue());
        memo1->setFontColorValue(memo1->fontColorValue());
        return;
    }
    const ThemeColors theme = themeColors(m_look.theme);
    // Starts from the view's palette, so roles other than these four keep their colours.
    QPalette colors = memo1->palette();
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        colors.setColor(group, QPalette::Base, QColor::fromRgb(theme.background));
        colors.setColor(group, QPalette::Text, QColor::fromRgb(theme.text));
        colors.setColor(group, QPalette::Highlight, QColor::fromRgb(theme.selection));
        colors.setColor(group, QPalette::HighlightedText, QColor::fromRgb(theme.selectedText));
    }
    memo1->setPalette(colors);
}

void TForm1::storeLook() {
    TRegistry reg(storePath());
    // If the key cannot be opened, the look stays in effect for this session and only the status
    // bar tells of it.
    if (!reg.OpenKey(StoreKeys::Options, true)) {
        StatusBar1->setPanelText(2, OptionMessages::NotSaved());
        return;
    }
    writeReadingLook(reg, m_look);
    reg.CloseKey();
}

void TForm1::Look1Click(QObject*) {
    // Kept because the preview overwrites m_look; cancelling applies this copy again and leaves
    // the store alone.
    const ReadingLook before = m_look;
    LookDialog1.look = m_look;
    LookDialog1.changed = [this] { applyLook(LookDialog1.look); };
    const bool confirmed = dialogs().execute(LookDialog1);
    // The callback is dropped as soon as the dialog closes, so later changes to LookDialog1 do not
    // reach the view.
    LookDialog1.changed = nullptr;
    if (!confirmed) {
        applyLook(before);
        return;
    }
    applyLook(LookDialog1.look);
    storeLook();
}

void TForm1::NextTheme1Click(QObject*) {
    ReadingLook look = m_look;
    look.theme = nextTheme(look.theme);
    applyLook(look);
    storeLook();
    StatusBar1->setPanelText(
        2, QCoreApplication::translate("Settings", "Тема: %1").arg(themeName(m_look.theme)));
}

void TForm1::takeOwnColours() {
    // Without a theme there is nothing to give up, and the store is not written for nothing.
    if (m_look.theme == LookTheme::Own) return;
    ReadingLook look = m_look;
    look.theme = LookTheme::Own;
    applyLook(look);
    storeLook();
}
