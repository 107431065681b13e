#include "mStyles.h"

#include "AppInput.h"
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

// The colour a widget's text is drawn on: the nearest widget that fills its background.
QColor BackgroundOf(const QWidget* Widget) {
    while (!Widget->autoFillBackground() && !Widget->isWindow() && Widget->parentWidget() != nullptr) {
        Widget = Widget->parentWidget();
    }
    return Widget->palette().color(Widget->backgroundRole());
}

// Under a high-contrast palette every shown label of the main window, in every view, keeps the
// contrast WCAG asks of text (4.5:1): no fixed colour and no faint role that vanishes on black.
TEST_F(MainFormTest, EveryLabelStaysReadableInAHighContrastPalette) {
    const QPalette Before = QApplication::palette();
    QPalette Contrast = PaletteOf(Qt::black, Qt::yellow);
    Contrast.setColor(QPalette::Text, Qt::white);
    Contrast.setColor(QPalette::ButtonText, Qt::white);
    Contrast.setColor(QPalette::Button, Qt::black);
    Contrast.setColor(QPalette::Link, Qt::cyan);
    // A faint grey meant for placeholders on a white editor.
    Contrast.setColor(QPalette::PlaceholderText, QColor(0x30, 0x30, 0x30));
    QApplication::setPalette(Contrast);
    const QString Name = Path(QStringLiteral("Klasse.qvb7"));
    {
        const TProjectPtr Project = KestrelMakeOwned<TMyAlbatrosProject>();
        GenerateSampleData(*Project, 5, 3);
        Project->SaveFile(Name);
    }
    Start({Name});
    for (const auto& Show :
         {std::function<void()>([] {}), std::function<void()>([this] { AppInput::Press(*Form, Qt::Key_F9); }),
          std::function<void()>([this] { AppInput::Press(*Form, Qt::Key_F10); })}) {
        Show();
        for (const QLabel* Label : Form->findChildren<QLabel*>()) {
            if (Label->isVisible() && !Label->text().isEmpty()) {
                const QColor Text = Label->palette().color(
                    Label->text().contains(u"<a ") ? QPalette::Link : Label->foregroundRole());
                EXPECT_GE(TStylesModule::ContrastRatio(Text, BackgroundOf(Label)), 4.5)
                    << Label->text().toStdString();
            }
        }
    }
    Stop();
    QApplication::setPalette(Before);
}

}  // namespace
