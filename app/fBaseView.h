#pragma once

#include "fBaseForm.h"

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

private:
    QTableView* FNavigationList = nullptr;
    int FFirstColumn = 0;
    bool FKeepColumn = false;
};
