/*
 * Turns the navigation commands into row changes on one table view: each command works out a
 * target row, and GotoListRow checks it and moves. Until SetNavigationList names a list, the
 * commands do nothing.
 */
#include "fBaseView.h"

#include "uAppConsts.h"

#include <QTableView>

#include <algorithm>

void TBaseView::SetupForm() {
    TBaseForm::SetupForm();
    StorageSubdir = LoadResString(uAppConsts::SViewsStorageSubdir);
}

void TBaseView::SetNavigationList(QTableView* List, int FirstColumn, bool KeepColumn) {
    FNavigationList = List;
    FFirstColumn = FirstColumn;
    FKeepColumn = KeepColumn;
}

int TBaseView::CurrentListRow() const {
    const QModelIndex Current = FNavigationList ? FNavigationList->currentIndex() : QModelIndex();
    return Current.isValid() ? Current.row() : -1;
}

void TBaseView::GotoListRow(int Row) {
    const QAbstractItemModel* Model = FNavigationList ? FNavigationList->model() : nullptr;
    if (Model == nullptr || Row < 0 || Row >= Model->rowCount()) {
        return;
    }
    // With FFirstColumn 2, focus in column 0 enters the row at 2 and focus in column 5 at 5.
    // Without a current cell column() is -1, so FFirstColumn wins.
    const int Column =
        FKeepColumn ? std::max(FFirstColumn, FNavigationList->currentIndex().column()) : FFirstColumn;
    FNavigationList->setCurrentIndex(Model->index(Row, Column));
}

void TBaseView::GotoFirst() {
    GotoListRow(0);
}

void TBaseView::GotoPrev() {
    GotoListRow(CurrentListRow() - 1);
}

void TBaseView::GotoNext() {
    // Without a current row this is -1 + 1, the first row.
    GotoListRow(CurrentListRow() + 1);
}

void TBaseView::GotoLast() {
    if (FNavigationList && FNavigationList->model()) {
        GotoListRow(FNavigationList->model()->rowCount() - 1);
    }
}
