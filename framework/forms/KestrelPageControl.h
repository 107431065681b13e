#pragma once

#include <QTabWidget>

#include <functional>

// Pages on tabs, telling the form before a page becomes visible (so it can fill it) and after.
class TKestrelPageControl : public QTabWidget {
public:
    using TPageEvent = std::function<void(QWidget* Page)>;

    explicit TKestrelPageControl(QWidget* AParent = nullptr);

    // Runs when the tab has changed but the new page is not shown yet.
    void SetOnPageChanging(TPageEvent Value) { FOnPageChanging = std::move(Value); }
    // Runs once the new page is shown.
    void SetOnPageChanged(TPageEvent Value) { FOnPageChanged = std::move(Value); }

private:
    void Notify(const TPageEvent& Event, int Index) const;

    TPageEvent FOnPageChanging;
    TPageEvent FOnPageChanged;
};
