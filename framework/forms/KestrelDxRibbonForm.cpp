#include "KestrelDxRibbonForm.h"

TKestrelDxRibbonForm::TKestrelDxRibbonForm(const QString& ApplicationButtonCaption,
                                           const QString& RecentCaption, QWidget* AOwner)
    : TKestrelFormLifecycle<QMainWindow>(AOwner),
      FRibbon(new TKestrelRibbon(ApplicationButtonCaption, RecentCaption, this)) {
    setMenuWidget(FRibbon);
}
