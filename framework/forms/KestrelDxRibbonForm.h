#pragma once

#include "KestrelForms.h"
#include "KestrelRibbon.h"

#include <QMainWindow>

// The program's lifecycle and stored placement for a main window with a ribbon above its client area.
class TKestrelDxRibbonForm : public TKestrelFormLifecycle<QMainWindow> {
public:
    TKestrelDxRibbonForm(const QString& ApplicationButtonCaption, const QString& RecentCaption,
                         QWidget* AOwner = nullptr);

    TKestrelRibbon* Ribbon() const { return FRibbon; }
    // The smallest size the window may take, whatever the ribbon needs; the ribbon's groups may ask
    // for more width.
    void SetLeastSize(const QSize& Value);

protected:
    // The window is never narrower than the ribbon's groups, so no caption is cut.
    bool event(QEvent* Event) override;

private:
    void ApplyMinimumSize();

    TKestrelRibbon* FRibbon;
    QSize FLeastSize;
};
