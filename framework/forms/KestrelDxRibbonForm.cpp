/*
 * Places a ribbon above a main window's client area and keeps the window's minimum width at the
 * larger of the caller's least width and the ribbon's own hint.
 */
#include "KestrelDxRibbonForm.h"

#include <QEvent>

TKestrelDxRibbonForm::TKestrelDxRibbonForm(const QString& ApplicationButtonCaption,
                                           const QString& RecentCaption, QWidget* AOwner)
    : TKestrelFormLifecycle<QMainWindow>(AOwner),
      FRibbon(new TKestrelRibbon(ApplicationButtonCaption, RecentCaption, this)) {
    setMenuWidget(FRibbon);
}

void TKestrelDxRibbonForm::SetLeastSize(const QSize& Value) {
    FLeastSize = Value;
    ApplyMinimumSize();
}

void TKestrelDxRibbonForm::ApplyMinimumSize() {
    setMinimumSize(qMax(FLeastSize.width(), FRibbon->minimumSizeHint().width()), FLeastSize.height());
}

bool TKestrelDxRibbonForm::event(QEvent* Event) {
    // The ribbon's width hint may have changed with its layout, so the minimum is worked out
    // again.
    if (Event->type() == QEvent::LayoutRequest) {
        ApplyMinimumSize();
    }
    return TKestrelFormLifecycle<QMainWindow>::event(Event);
}
