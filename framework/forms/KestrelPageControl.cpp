#include "KestrelPageControl.h"

#include <QTabBar>

TKestrelPageControl::TKestrelPageControl(QWidget* AParent) : QTabWidget(AParent) {
    // Slots run in the order they were connected: ours on the new bar before the one the tab
    // widget connects in setTabBar, which shows the page.
    auto* Bar = new QTabBar(this);
    connect(Bar, &QTabBar::currentChanged, this, [this](int Index) { Notify(FOnPageChanging, Index); });
    setTabBar(Bar);
    connect(this, &QTabWidget::currentChanged, this, [this](int Index) { Notify(FOnPageChanged, Index); });
}

void TKestrelPageControl::Notify(const TPageEvent& Event, int Index) const {
    if (Event) {
        Event(widget(Index));
    }
}
