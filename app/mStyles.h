#pragma once

#include "KestrelUi.h"

#include <QHash>
#include <QIcon>
#include <QObject>
#include <QPalette>
#include <QTranslator>

class QWidget;

// The program's look: German texts of Qt's own dialogs and German formats, the Fusion style with a
// calm light palette unless the platform's is dark or high-contrast, the style of the views' titles and the
// wait cursor of the lower layers. Created once at
// start-up, after the storage module. The hourglass that the lower layers ask for, shown as the application's
// override cursor.
class TApplicationUi : public TKestrelUi {
public:
    void SetWaitCursor(bool Waiting) override;
};

class TStylesModule : public QObject {
public:
    explicit TStylesModule(QObject* AOwner = nullptr);
    ~TStylesModule() override;

    // An icon of the program's resources by its bare name ("open"); none while the resource is missing.
    // While a module lives, one icon per name serves every caller, so that each size is drawn once.
    static QIcon Icon(const QString& Name);
    // Bold captions of the views' groups.
    static void ApplyViewTitleStyle(QWidget& Title);
    // Whether the platform's palette is kept rather than given the program's calm light one: a dark or
    // high-contrast palette is the teacher's choice.
    static bool KeepsPalette(const QPalette& Palette);
    // WCAG's contrast ratio of two colours, 1 (none) to 21 (black on white).
    static double ContrastRatio(const QColor& A, const QColor& B);

private:
    TApplicationUi FUi;
    QTranslator FQtTranslator;
    bool FTranslatorInstalled = false;
    // Given back when the module goes.
    QPalette FPlatformPalette;
    QHash<QString, QIcon> FIcons;
};
