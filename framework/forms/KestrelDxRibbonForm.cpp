/*
 * Puts a ribbon in the main window's menu area and, on every layout request, sets the window's
 * minimum width to what the ribbon asks for.
 */
#include "KestrelDxRibbonForm.h"

#include <QEvent>

TKestrelDxRibbonForm::TKestrelDxRibbonForm(const QString& ApplicationButtonCaption,
                                           const QString& RecentCaption, QWidget* AOwner)
    : TKestrelFormLifecycle<QMainWindow>(AOwner),
      FRibbon(new TKestrelRibbon(ApplicationButtonCaption, RecentCaption, this)) {
    setMenuWidget(FRibbon);
}

bool TKestrelDxRibbonForm::event(QEvent* Event) {
    if (Event->type() == QEvent::LayoutRequest) {
        // Done before the base class handles the request, so that its layout already sees the new
        // minimum.
        setMinimumWidth(FRibbon->minimumSizeHint().width());
    }
    return TKestrelFormLifecycle<QMainWindow>::event(Event);
}
