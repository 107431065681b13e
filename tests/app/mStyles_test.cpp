#include "mStyles.h"

#include "AppTestEnv.h"
#include "fWelcomeView.h"

#include <QApplication>
#include <QLabel>

namespace {

QPalette PaletteOf(const QColor& Window, const QColor& Text) {
    QPalette Palette;
    Palette.setColor(QPalette::Window, Window);
    Palette.setColor(QPalette::WindowText, Text);
    Palette.setColor(QPalette::Base, Window);
    Palette.setColor(QPalette::Text, Text);
    return Palette;
}

TEST(StylesModule, KeepsADarkOrHighContrastPaletteAndReplacesAnOrdinaryLightOne) {
    const struct {
        const char* What;
        QColor Window;
        QColor Text;
        bool Kept;
    } Cases[] = {
        {"the usual light palette", QColor(0xF0, 0xF0, 0xF0), Qt::black, false},
        {"a light palette with grey text", QColor(0xEF, 0xEF, 0xEF), QColor(0x30, 0x30, 0x30), false},
        {"high contrast, black on white", Qt::white, Qt::black, true},
        {"high contrast, yellow on black", Qt::black, Qt::yellow, true},
        {"a dark palette", QColor(0x2D, 0x2D, 0x2D), QColor(0xE0, 0xE0, 0xE0), true},
    };
    for (const auto& Case : Cases) {
        EXPECT_EQ(TStylesModule::KeepsPalette(PaletteOf(Case.Window, Case.Text)), Case.Kept) << Case.What;
    }
}

// A dark platform palette stays the program's, and the welcome view's paper follows it instead of
// staying white under light text; the platform's palette comes back with the module.
TEST(StylesModule, ADarkPlatformPaletteStaysAndTheWelcomeViewFollowsIt) {
    const QPalette Before = QApplication::palette();
    const QPalette Dark = PaletteOf(QColor(0x20, 0x20, 0x20), QColor(0xF0, 0xF0, 0x40));
    QApplication::setPalette(Dark);
    {
        TStylesModule Styles;
        EXPECT_EQ(QApplication::palette().color(QPalette::Window), Dark.color(QPalette::Window));
        TWelcomeView View;
        EXPECT_EQ(View.palette().color(QPalette::Window), Dark.color(QPalette::Base));
        EXPECT_EQ(View.palette().color(QPalette::WindowText), Dark.color(QPalette::Text));
    }
    EXPECT_EQ(QApplication::palette().color(QPalette::Window), Dark.color(QPalette::Window));
    QApplication::setPalette(Before);
}

// The views' titles grow with the platform's font.
TEST(StylesModule, ViewTitlesGrowWithTheApplicationsFont) {
    const QFont Before = QApplication::font();
    QFont Large = Before;
    Large.setPointSizeF(18);
    QApplication::setFont(Large);
    QLabel Title;
    TStylesModule::ApplyViewTitleStyle(Title);
    EXPECT_GT(Title.font().pointSizeF(), 18);
    EXPECT_TRUE(Title.font().bold());
    QApplication::setFont(Before);
}

}  // namespace
