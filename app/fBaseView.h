#pragma once

#include "fBaseForm.h"

class QTabWidget;
class QTableView;

// The base of the three views: their layouts live in the views' folder of the store, and the
// navigation commands move through the list a view names.
class TBaseView : public TBaseForm {
public:
    using TBaseForm::TBaseForm;

    void GotoFirst() override;
    void GotoPrev() override;
    void GotoNext() override;
    void GotoLast() override;

protected:
    void SetupForm() override;

    // The list the navigation commands move through. A row is entered at the focused column, but
    // not left of FirstColumn; without KeepColumn always at FirstColumn.
    void SetNavigationList(QTableView* List, int FirstColumn, bool KeepColumn);
    // The list's current row, or -1.
    int CurrentListRow() const;
    // Makes Row the list's current one; a row outside the list does nothing.
    void GotoListRow(int Row);

    // The places the focus moves between (FocusNextArea), in this order, wrapping; a place on a page of
    // a tab widget opens that page first, a place on a hidden page is passed over.
    void SetFocusAreas(const QList<QWidget*>& Areas) { FFocusAreas = Areas; }
    // The pages GotoPage opens.
    void SetPages(QTabWidget* Pages) { FPages = Pages; }
    // Opens the pages Target lies on and gives it the focus; false when one of them is hidden.
    static bool ShowAndFocus(QWidget* Target);

public:
    // Ctrl+Tab and Ctrl+Shift+Tab: the focus to the next or previous area; from outside them, to the
    // first or the last.
    void FocusNextArea(bool Forward);
    // Alt+1, Alt+2, ...: opens the page and gives the focus to its first area.
    void GotoPage(int Index);

private:
    QList<QWidget*> FFocusAreas;
    QTabWidget* FPages = nullptr;
    QTableView* FNavigationList = nullptr;
    int FFirstColumn = 0;
    bool FKeepColumn = false;
};
