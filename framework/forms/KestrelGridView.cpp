/*
 * Shows a model as an editable grid whose columns are set up from the descriptions the model
 * supplies, and keeps the user's layout across model resets and in the preferences store. Widths
 * and visibility are applied first from the descriptions, then a saved header state is laid over
 * them, then visibility is enforced again and the rows are sorted. Key presses and closing editors
 * are turned into cell moves, clearing or taking a suggestion, with the editing hook asked before
 * a change. Two free functions store and restore the layout of plain table views, and a small
 * status bar offers the fit button and the record count.
 */
#include "KestrelGridView.h"

#include "KestrelConsts.h"
#include "KestrelPreferences.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QToolButton>

#include <algorithm>

namespace {

constexpr int HeaderHeight = 30;
constexpr int IndicatorWidth = 16;

}  // namespace

TKestrelGridView::TKestrelGridView(QWidget* AParent) : QTableView(AParent) {
    setItemDelegate(new TKestrelGridDelegate(this));
    setEditTriggers(DoubleClicked | EditKeyPressed | AnyKeyPressed | SelectedClicked);
    setSelectionBehavior(SelectItems);
    setSelectionMode(SingleSelection);
    setTabKeyNavigation(true);
    setWordWrap(false);

    QHeaderView* Header = horizontalHeader();
    Header->setDefaultAlignment(Qt::AlignCenter);
    Header->setFixedHeight(HeaderHeight);
    Header->setHighlightSections(false);
    Header->setSectionsMovable(false);
    Header->setContextMenuPolicy(Qt::CustomContextMenu);
    // A new menu is built for each request so that its entries match the current columns; it
    // deletes itself on closing, since the grid as its parent would otherwise collect them.
    connect(Header, &QHeaderView::customContextMenuRequested, this, [this, Header](const QPoint& Pos) {
        QMenu* Menu = CreateColumnChooser(this);
        Menu->setAttribute(Qt::WA_DeleteOnClose);
        Menu->popup(Header->mapToGlobal(Pos));
    });

    // The row indicator: a narrow bar marking the focused row, fixed row heights for large lists.
    QHeaderView* Rows = verticalHeader();
    Rows->setSectionResizeMode(QHeaderView::Fixed);
    // This default height is also what FitRowHeights gives a row with one line of text.
    Rows->setDefaultSectionSize(fontMetrics().height() + 8);
    Rows->setFixedWidth(IndicatorWidth);
    Rows->setHighlightSections(true);
}

void TKestrelGridView::setModel(QAbstractItemModel* AModel) {
    if (AModel == model()) {
        return;
    }
    // The handlers of the previous model must go first, or its resets and changes would still act
    // on this grid while it shows another model.
    for (const QMetaObject::Connection& Connection : std::as_const(FModelConnections)) {
        disconnect(Connection);
    }
    FModelConnections.clear();
    // The base call comes before our own connections because Qt runs slots in the order they were
    // connected: on a reset the header does its work first and our handler then sets the widths.
    QTableView::setModel(AModel);
    if (!AModel) {
        return;
    }
    // The header has already reset its sections when modelReset reaches us.
    FModelConnections = {
        connect(AModel, &QAbstractItemModel::modelAboutToBeReset, this,
                [this] {
                    // The layout has to be taken before the reset, while the header still has its
                    // sections and the sort column can still be named.
                    FCarried = CurrentLayout();
                    FCarrying = true;
                }),
        connect(AModel, &QAbstractItemModel::modelReset, this,
                [this] {
                    // The described widths go in first as a base, and the carried layout then
                    // overrides them with the user's. The flag makes sure a carried layout is used
                    // once, for the reset it was taken for.
                    ApplyColumns();
                    if (FCarrying) {
                        FCarrying = false;
                        ApplyLayout(FCarried);
                    }
                    FitRowHeights();
                }),
        connect(AModel, &QAbstractItemModel::layoutChanged, this, [this] { FitRowHeights(); }),
        connect(AModel, &QAbstractItemModel::rowsInserted, this,
                [this](const QModelIndex&, int First, int Last) { FitRowHeights(First, Last); }),
        connect(AModel, &QAbstractItemModel::dataChanged, this,
                [this](const QModelIndex& TopLeft, const QModelIndex& BottomRight) {
                    FitRowHeights(TopLeft.row(), BottomRight.row());
                }),
    };
    ApplyColumns();
}

void TKestrelGridView::SetColumnsMovable(bool Value) {
    horizontalHeader()->setSectionsMovable(Value);
}

void TKestrelGridView::FitColumns() {
    const int Count = model() ? model()->columnCount() : 0;
    QHeaderView& Header = *horizontalHeader();
    for (int Column = 0; Column < Count; ++Column) {
        // Hidden columns are left out, and so are those with no width, which fitting would bring
        // into sight.
        if (isColumnHidden(Column) || columnWidth(Column) == 0) {
            continue;
        }
        // The limit binds the content but not the caption: content of 500 with a caption of 90
        // gives 320, content of 40 gives 90, and a caption of 350 gives 350.
        const int Content = std::min(sizeHintForColumn(Column), MaxFitWidth);
        setColumnWidth(Column, std::max(Content, Header.sectionSizeHint(Column)));
    }
}

void TKestrelGridView::FitRowHeights(int AFirst, int ALast) {
    const QAbstractItemModel* Model = model();
    if (Model == nullptr) {
        return;
    }
    // Only the shown columns of free text can hold line breaks.
    QList<int> TextColumns;
    for (int Column = 0; Column < Model->columnCount(); ++Column) {
        // Columns with their own display text or a lookup editor are left out, as are hidden ones,
        // so a long text the user cannot see does not stretch its row.
        const TKestrelGridColumn* Description = KestrelGridColumnOf(Model, Column);
        if (Description != nullptr && Description->ValueType == TKestrelValueType::vtText &&
            !Description->DisplayText && Description->Editor.Kind != TKestrelEditorKind::ekLookup &&
            !isColumnHidden(Column)) {
            TextColumns << Column;
        }
    }
    // A negative ALast means up to the last row, and a larger one is cut to it. With no rows Last
    // becomes -1 and the loop does not run.
    const int Last = ALast < 0 ? Model->rowCount() - 1 : std::min(ALast, Model->rowCount() - 1);
    const int Single = verticalHeader()->defaultSectionSize();
    const int Line = fontMetrics().lineSpacing();
    for (int Row = std::max(AFirst, 0); Row <= Last; ++Row) {
        int Lines = 1;
        for (const int Column : std::as_const(TextColumns)) {
            Lines = std::max(Lines, KestrelGridLineCount(Model->index(Row, Column).data().toString()));
        }
        // Extra lines add only the line spacing, as the padding is already in the single height:
        // with 24 for one line and a spacing of 16, three lines give 24 + 2 * 16 = 56.
        const int Height = Lines == 1 ? Single : Single + (Lines - 1) * Line;
        // Setting a height makes the header lay out its sections again, so rows that already fit
        // are skipped; this matters for large lists.
        if (rowHeight(Row) != Height) {
            setRowHeight(Row, Height);
        }
    }
}

// Names match regardless of case, and the first match wins. The index is the model's, not the
// position on screen, which differs once columns have been moved.
int TKestrelGridView::ColumnByName(const QString& AName) const {
    const int Count = model() ? model()->columnCount() : 0;
    for (int Column = 0; Column < Count; ++Column) {
        const TKestrelGridColumn* Description = KestrelGridColumnOf(model(), Column);
        if (Description && Description->Name.compare(AName, Qt::CaseInsensitive) == 0) {
            return Column;
        }
    }
    return -1;
}

void TKestrelGridView::SetColumnShown(int AColumn, bool Shown) {
    const TKestrelGridColumn* Description = KestrelGridColumnOf(model(), AColumn);
    if (!Description) {
        return;
    }
    // The user's choice is kept by column name, so it still applies when a reset puts the column
    // at another index.
    if (Shown) {
        FUserHidden.remove(Description->Name);
    } else {
        FUserHidden.insert(Description->Name);
    }
    ApplyVisibility();
    // A text column shown or hidden changes which rows need more than one line.
    FitRowHeights();
}

QMenu* TKestrelGridView::CreateColumnChooser(QWidget* AParent) {
    auto* Menu = new QMenu(AParent);
    const int Count = model() ? model()->columnCount() : 0;
    for (int Column = 0; Column < Count; ++Column) {
        const TKestrelGridColumn* Description = KestrelGridColumnOf(model(), Column);
        // A column the model itself does not show gets no entry, since ticking it could not make
        // it appear.
        if (!Description || !Description->InChooser || !Description->Visible) {
            continue;
        }
        QAction* Action = Menu->addAction(Description->Caption);
        Action->setCheckable(true);
        // The check mark is set before the signal is connected; the other way round, building the
        // menu would already call SetColumnShown.
        Action->setChecked(!isColumnHidden(Column));
        connect(Action, &QAction::toggled, this,
                [this, Column](bool Checked) { SetColumnShown(Column, Checked); });
    }
    return Menu;
}

void TKestrelGridView::ApplyColumns() {
    const int Count = model() ? model()->columnCount() : 0;
    for (int Column = 0; Column < Count; ++Column) {
        if (const TKestrelGridColumn* Description = KestrelGridColumnOf(model(), Column)) {
            setColumnWidth(Column, Description->Width);
        }
    }
    ApplyVisibility();
}

void TKestrelGridView::ApplyVisibility() {
    const int Count = model() ? model()->columnCount() : 0;
    for (int Column = 0; Column < Count; ++Column) {
        if (const TKestrelGridColumn* Description = KestrelGridColumnOf(model(), Column)) {
            // A column is shown when both the model's description and the user allow it.
            // FUserHidden holds just the user's part, so a column the model hides for a while
            // returns as the user left it.
            setColumnHidden(Column, !Description->Visible || FUserHidden.contains(Description->Name));
        }
    }
}

// The header state carries widths, positions and hidden sections as one block. The sort column is
// noted by name as well, and stays empty when sorting is off or no indicator is shown.
TKestrelGridView::TLayout TKestrelGridView::CurrentLayout() const {
    TLayout Layout;
    Layout.HeaderState = horizontalHeader()->saveState();
    const int Sorted = horizontalHeader()->sortIndicatorSection();
    if (isSortingEnabled() && horizontalHeader()->isSortIndicatorShown()) {
        if (const TKestrelGridColumn* Description = KestrelGridColumnOf(model(), Sorted)) {
            Layout.SortColumn = Description->Name;
            Layout.SortOrder = horizontalHeader()->sortIndicatorOrder();
        }
    }
    return Layout;
}

void TKestrelGridView::ApplyLayout(const TLayout& ALayout) {
    if (!ALayout.HeaderState.isEmpty()) {
        // Restoring also brings back the hidden flags from the time of saving, which is why
        // visibility has to be applied after it and not before.
        horizontalHeader()->restoreState(ALayout.HeaderState);
    }
    // The model's rules win over what was stored: a column the layout no longer shows stays hidden.
    ApplyVisibility();
    // Looking the column up by name sorts the right one even if its index has changed; if the name
    // is gone, no sort is requested here.
    const int Sorted = ColumnByName(ALayout.SortColumn);
    if (isSortingEnabled() && Sorted >= 0) {
        sortByColumn(Sorted, ALayout.SortOrder);
    }
}

// A grid named Marks gets values such as Marks.SortOrder. Grids that share a key need object names
// of their own, or they would write over each other's values.
QString TKestrelGridView::ValueName(const char* AName) const {
    const QString Grid = objectName().isEmpty() ? QStringLiteral("Grid") : objectName();
    return Grid + u'.' + QLatin1String(AName);
}

void TKestrelGridView::StoreLayout(TKestrelAbstractPreferences& APreferences, const QString& AKey) const {
    if (!APreferences.OpenKey(AKey, true)) {
        return;
    }
    const TLayout Layout = CurrentLayout();
    QStringList Hidden(FUserHidden.begin(), FUserHidden.end());
    // A set has no fixed order, so sorting makes equal choices give the same stored text. The
    // names are joined by commas and split there on restoring, so a column name must not contain
    // one.
    Hidden.sort();
    // The header state is binary, and Base64 lets it be kept as a string value.
    APreferences.WriteString(ValueName("HeaderState"), QString::fromLatin1(Layout.HeaderState.toBase64()));
    APreferences.WriteString(ValueName("SortColumn"), Layout.SortColumn);
    APreferences.WriteInteger(ValueName("SortOrder"), Layout.SortOrder == Qt::DescendingOrder ? 1 : 0);
    APreferences.WriteString(ValueName("HiddenColumns"), Hidden.join(u','));
    APreferences.CloseKey();
}

bool TKestrelGridView::RestoreLayout(TKestrelAbstractPreferences& APreferences, const QString& AKey) {
    if (!APreferences.OpenKey(AKey, false)) {
        return false;
    }
    // The header state stands for the whole layout: without it nothing else is read and the grid
    // is not touched. The key is closed on this path too.
    if (!APreferences.ValueExists(ValueName("HeaderState"))) {
        APreferences.CloseKey();
        return false;
    }
    TLayout Layout;
    Layout.HeaderState =
        QByteArray::fromBase64(APreferences.ReadString(ValueName("HeaderState"), QString()).toLatin1());
    Layout.SortColumn = APreferences.ReadString(ValueName("SortColumn"), QString());
    Layout.SortOrder =
        APreferences.ReadInteger(ValueName("SortOrder"), 0) == 1 ? Qt::DescendingOrder : Qt::AscendingOrder;
    const QString Hidden = APreferences.ReadString(ValueName("HiddenColumns"), QString());
    APreferences.CloseKey();
    const QStringList Names = Hidden.split(u',', Qt::SkipEmptyParts);
    // This must be set before ApplyLayout, whose visibility step reads it. Skipping empty parts
    // above turns an empty list into no names instead of one empty name.
    FUserHidden = QSet<QString>(Names.begin(), Names.end());
    ApplyLayout(Layout);
    // The restored layout may show or hide text columns, which changes the number of lines a row
    // needs.
    FitRowHeights();
    return true;
}

namespace {

// Forms value names as the grid's ValueName does, with List as the prefix for a view that has no
// object name.
QString ListValueName(const QTableView& AList, const char* AName) {
    const QString List = AList.objectName().isEmpty() ? QStringLiteral("List") : AList.objectName();
    return List + u'.' + QLatin1String(AName);
}

}  // namespace

void KestrelStoreListLayout(const QTableView& AList, TKestrelAbstractPreferences& APreferences,
                            const QString& AKey) {
    if (!APreferences.OpenKey(AKey, true)) {
        return;
    }
    const QHeaderView& Header = *AList.horizontalHeader();
    // A plain list has no column descriptions, so its sort column is stored by index; -1 stands
    // for unsorted or for an index outside the header.
    const bool Sorted = AList.isSortingEnabled() && Header.sortIndicatorSection() >= 0 &&
                        Header.sortIndicatorSection() < Header.count();
    APreferences.WriteString(ListValueName(AList, "HeaderState"),
                             QString::fromLatin1(Header.saveState().toBase64()));
    APreferences.WriteInteger(ListValueName(AList, "SortColumn"),
                              Sorted ? Header.sortIndicatorSection() : -1);
    APreferences.WriteInteger(ListValueName(AList, "SortOrder"),
                              Header.sortIndicatorOrder() == Qt::DescendingOrder ? 1 : 0);
    APreferences.CloseKey();
}

bool KestrelRestoreListLayout(QTableView& AList, TKestrelAbstractPreferences& APreferences,
                              const QString& AKey) {
    if (!APreferences.OpenKey(AKey, false)) {
        return false;
    }
    const QString StateName = ListValueName(AList, "HeaderState");
    // The result is checked only after the key is closed, so a single CloseKey serves the stored
    // and the missing case.
    const bool Stored = APreferences.ValueExists(StateName);
    const QByteArray State = QByteArray::fromBase64(APreferences.ReadString(StateName, QString()).toLatin1());
    const int Column = APreferences.ReadInteger(ListValueName(AList, "SortColumn"), -1);
    const Qt::SortOrder Order = APreferences.ReadInteger(ListValueName(AList, "SortOrder"), 0) == 1
                                    ? Qt::DescendingOrder
                                    : Qt::AscendingOrder;
    APreferences.CloseKey();
    QHeaderView& Header = *AList.horizontalHeader();
    // Which columns the program hides is its own decision, not the stored layout's.
    QList<int> Hidden;
    // The hidden sections are noted before restoreState, which would replace them with those of
    // the stored layout; the loop further down puts them back.
    for (int Section = 0; Section < Header.count(); ++Section) {
        if (Header.isSectionHidden(Section)) {
            Hidden << Section;
        }
    }
    if (!Stored || !Header.restoreState(State)) {
        return false;
    }
    for (int Section = 0; Section < Header.count(); ++Section) {
        Header.setSectionHidden(Section, Hidden.contains(Section));
    }
    if (AList.isSortingEnabled()) {
        // An index that no longer fits the header becomes -1, which asks the model for its
        // unsorted order.
        AList.sortByColumn(Column >= 0 && Column < Header.count() ? Column : -1, Order);
    }
    return true;
}

bool TKestrelGridView::edit(const QModelIndex& AIndex, EditTrigger ATrigger, QEvent* AEvent) {
    // Asked only when the trigger would open an editor: the view also calls this on every focus change.
    const bool Triggered = ATrigger == AllEditTriggers || (editTriggers() & ATrigger);
    const bool Editable = AIndex.isValid() && (AIndex.flags() & Qt::ItemIsEditable);
    if (Triggered && Editable && FOnEditing && !FOnEditing(AIndex)) {
        return false;
    }
    return QTableView::edit(AIndex, ATrigger, AEvent);
}

void TKestrelGridView::keyPressEvent(QKeyEvent* AEvent) {
    // Enter on the numeric pad carries the keypad modifier, which is masked out so that both Enter
    // keys act alike.
    const bool Plain = (AEvent->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    const bool Enter = AEvent->key() == Qt::Key_Return || AEvent->key() == Qt::Key_Enter;
    if (state() != EditingState && Plain && Enter) {
        MoveToNextCell(false);
        AEvent->accept();
        return;
    }
    // When ClearCell refuses, the key goes on to the table's own handling below; the same holds
    // for TakeSuggestion.
    if (state() != EditingState && Plain && AEvent->key() == Qt::Key_Delete && ClearCell(currentIndex())) {
        AEvent->accept();
        return;
    }
    const bool CtrlOnly = (AEvent->modifiers() & ~Qt::KeypadModifier) == Qt::ControlModifier;
    if (state() != EditingState && CtrlOnly && Enter && TakeSuggestion(currentIndex())) {
        AEvent->accept();
        return;
    }
    QTableView::keyPressEvent(AEvent);
}

// Applies the conditions of edit to changes made without opening an editor. The hook comes last,
// so it is asked only about editable cells, and having no hook counts as consent.
bool TKestrelGridView::MayEdit(const QModelIndex& AIndex) const {
    return AIndex.isValid() && (AIndex.flags() & Qt::ItemIsEditable) && (!FOnEditing || FOnEditing(AIndex));
}

bool TKestrelGridView::TakeSuggestion(const QModelIndex& AIndex) {
    const QVariant Suggestion = AIndex.data(KestrelGridSuggestionRole);
    // A cell that already holds a value is not overwritten. MayEdit stands last so that the hook
    // is not asked when there is nothing to store.
    if (KestrelVarIsNull(Suggestion) || !KestrelVarIsNull(AIndex.data(Qt::EditRole)) || !MayEdit(AIndex)) {
        return false;
    }
    return model()->setData(AIndex, Suggestion, Qt::EditRole);
}

bool TKestrelGridView::ClearCell(const QModelIndex& AIndex) {
    // Delete on a cell acts as Delete in its editor would.
    const TKestrelGridColumn* Description = KestrelGridColumnOf(model(), AIndex.column());
    const bool Clears = Description && Description->Editor.Kind != TKestrelEditorKind::ekNone &&
                        Description->Editor.ClearOnDelete;
    // The return value tells whether the key was used up, not whether data changed: an empty cell
    // that may be edited also gives true.
    if (!Clears || !MayEdit(AIndex)) {
        return false;
    }
    // Clearing an empty cell changes nothing and must not mark the file modified.
    if (!KestrelVarIsNull(AIndex.data(Qt::EditRole))) {
        model()->setData(AIndex, QVariant(), Qt::EditRole);
    }
    return true;
}

void TKestrelGridView::closeEditor(QWidget* AEditor, QAbstractItemDelegate::EndEditHint AHint) {
    // The base class has to close the editor first, so that the move below starts from a grid that
    // is no longer editing.
    QTableView::closeEditor(AEditor, AHint);
    // The delegate closes with SubmitModelCache for Enter.
    if (AHint == QAbstractItemDelegate::SubmitModelCache) {
        const TKestrelGridColumn* Description = KestrelGridColumnOf(model(), currentIndex().column());
        MoveToNextCell(Description && Description->EnterMovesDown);
    }
}

void TKestrelGridView::MoveToNextCell(bool ADown) {
    // moveCursor goes by what is on screen and skips hidden columns. When it finds no other cell,
    // as on moving down from the last row, the current cell stays.
    const QModelIndex Next = moveCursor(ADown ? MoveDown : MoveNext, Qt::NoModifier);
    if (Next.isValid() && Next != currentIndex()) {
        setCurrentIndex(Next);
    }
}

// ---------------------------------------------------------------------------------------------------------
// TKestrelGridStatusBar

TKestrelGridStatusBar::TKestrelGridStatusBar(TKestrelGridView* AGrid, QWidget* AParent)
    : QWidget(AParent), FFitButton(new QToolButton(this)), FCount(new QLabel(this)) {
    auto* Layout = new QHBoxLayout(this);
    Layout->setContentsMargins(2, 1, 2, 1);
    FFitButton->setText(LoadResString(KestrelConsts::SGridFitColumns));
    FFitButton->setToolTip(LoadResString(KestrelConsts::SGridFitColumnsHint));
    FFitButton->setAutoRaise(true);
    // Without a focus policy a click on the button leaves the keyboard focus where it was, for
    // example in the grid.
    FFitButton->setFocusPolicy(Qt::NoFocus);
    Layout->addWidget(FFitButton);
    Layout->addSpacing(12);
    Layout->addWidget(FCount);
    Layout->addStretch();
    if (AGrid) {
        // The grid is held as a bare pointer, so it must live as long as this action can be run.
        FOnFit = [AGrid] { AGrid->FitColumns(); };
    }
    connect(FFitButton, &QToolButton::clicked, this, [this] {
        // The action is looked up at the click, so one set later through SetOnFit takes effect
        // without connecting again; with none, the click does nothing.
        if (FOnFit) {
            FOnFit();
        }
    });
    SetCount(0);
}

void TKestrelGridStatusBar::SetCount(int ACount) {
    FCount->setText(FormatResString(KestrelConsts::SGridRecordCount, {ACount}));
}

QString TKestrelGridStatusBar::CountText() const {
    return FCount->text();
}
