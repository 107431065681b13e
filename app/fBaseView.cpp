/*
 * Turns navigation and focus commands into a current row or a focused widget. The four Goto
 * commands for rows all end in GotoListRow, which alone checks the bounds, and FocusNextArea and
 * GotoPage both end in ShowAndFocus, which opens the tab pages around its target first. The list,
 * the pages and the areas are plain pointers that a view sets beforehand; while they are unset the
 * commands do nothing.
 */
#include "fBaseView.h"

#include "uAppConsts.h"

#include <QApplication>
#include <QTabWidget>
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
    // With FFirstColumn 2 and FKeepColumn set, a focus in column 5 stays in 5, while column 0, or
    // -1 when nothing is current, becomes 2.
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
    // Without a current row this is -1 + 1 = 0, so the first step enters the list at its top;
    // GotoPrev asks for -2 then and is ignored.
    GotoListRow(CurrentListRow() + 1);
}

void TBaseView::GotoLast() {
    if (FNavigationList && FNavigationList->model()) {
        GotoListRow(FNavigationList->model()->rowCount() - 1);
    }
}

void TBaseView::GotoPage(int Index) {
    if (FPages == nullptr || Index < 0 || Index >= FPages->count() || !FPages->isTabVisible(Index)) {
        return;
    }
    QWidget* Page = FPages->widget(Index);
    const auto Area = std::find_if(FFocusAreas.begin(), FFocusAreas.end(),
                                   [Page](QWidget* Candidate) { return Page->isAncestorOf(Candidate); });
    ShowAndFocus(Area != FFocusAreas.end() ? *Area : Page);
}

bool TBaseView::ShowAndFocus(QWidget* Target) {
    QList<std::pair<QTabWidget*, int>> Pages;
    // Walks up from Target and only collects the pages, so a hidden page further out returns false
    // before any tab has been switched.
    for (QWidget* Child = Target; Child != nullptr && Child->parentWidget() != nullptr;
         Child = Child->parentWidget()) {
        // A tab widget's page sits in its stack, the stack in the tab widget.
        QWidget* Stack = Child->parentWidget();
        if (auto* Tabs = qobject_cast<QTabWidget*>(Stack->parentWidget());
            Tabs && Tabs->indexOf(Child) >= 0) {
            if (!Tabs->isTabVisible(Tabs->indexOf(Child))) {
                return false;
            }
            Pages.append({Tabs, Tabs->indexOf(Child)});
        }
    }
    for (const auto& [Tabs, Index] : Pages) {
        Tabs->setCurrentIndex(Index);
    }
    // A page takes no focus itself: its first control that Tab would reach does.
    QWidget* Focus = Target;
    // The focus chain is a ring, so the search ends when it is back at Target. It must follow the
    // page switches above, because isVisible is false for controls on a page not yet opened.
    for (QWidget* Next = Target->nextInFocusChain(); Target->focusPolicy() == Qt::NoFocus && Next != Target;
         Next = Next->nextInFocusChain()) {
        if (Target->isAncestorOf(Next) && Next->isVisible() && Next->isEnabled() &&
            (Next->focusPolicy() & Qt::TabFocus)) {
            Focus = Next;
            break;
        }
    }
    Focus->setFocus(Qt::ShortcutFocusReason);
    return true;
}

void TBaseView::FocusNextArea(bool Forward) {
    const QWidget* Focus = QApplication::focusWidget();
    const int Count = static_cast<int>(FFocusAreas.size());
    int Current = -1;
    for (int Index = 0; Index < Count; ++Index) {
        if (Focus && (FFocusAreas[Index] == Focus || FFocusAreas[Index]->isAncestorOf(Focus))) {
            Current = Index;
        }
    }
    for (int Step = 1; Step <= Count; ++Step) {
        // Adding 2 * Count keeps the dividend from going negative. With three areas, backward from
        // area 0 gives (0 - 1 + 6) % 3 = 2; forward from outside gives (-1 + 1 + 6) % 3 = 0.
        const int Next =
            ((Current < 0 ? (Forward ? -1 : 0) : Current) + (Forward ? Step : -Step) + 2 * Count) % Count;
        if (FFocusAreas[Next]->isEnabled() && ShowAndFocus(FFocusAreas[Next])) {
            return;
        }
    }
}
