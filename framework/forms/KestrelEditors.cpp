/*
 * Implements editors for list choices, numbers and dates whose value is a QVariant that may be
 * null. SetValue is the program's way in and stays silent; a change made by the user ends in
 * ValueChanged, sent only when the value really differs. The lookup and date editors hold typed
 * text back until FinishInput takes it or marks it as refused, while the number editor reports
 * during typing. A factory builds the editors from a property record, and a caller can settle
 * pending typing in the focused editor before it reads values.
 */
#include "KestrelEditors.h"

#include "KestrelConsts.h"
#include "KestrelDateInput.h"
#include "KestrelDateTime.h"

#include <QAbstractItemModel>
#include <QAction>
#include <QApplication>
#include <QBoxLayout>
#include <QCalendarWidget>
#include <QFrame>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QSizeGrip>
#include <QStyle>
#include <QTableView>
#include <QToolButton>
#include <QToolTip>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

// ---------------------------------------------------------------------------------------------------------
// Values

int KestrelFieldColumn(const QAbstractItemModel& AModel, const QString& AFieldName) {
    const int Count = AModel.columnCount();
    // The user role is searched over all columns before the captions are, so a field name wins
    // over another column's caption that reads the same.
    for (const int Role : {int(Qt::UserRole), int(Qt::DisplayRole)}) {
        for (int Column = 0; Column < Count; ++Column) {
            if (AModel.headerData(Column, Qt::Horizontal, Role)
                    .toString()
                    .compare(AFieldName, Qt::CaseInsensitive) == 0) {
                return Column;
            }
        }
    }
    return -1;
}

// Searches row by row, so the first of several equal keys wins. A null key finds nothing, even if
// a row holds one.
int KestrelFindRow(const QAbstractItemModel& AModel, int AKeyColumn, const QVariant& AKey) {
    if (AKeyColumn < 0 || KestrelVarIsNull(AKey)) {
        return -1;
    }
    const int Count = AModel.rowCount();
    for (int Row = 0; Row < Count; ++Row) {
        if (KestrelVarSame(AModel.index(Row, AKeyColumn).data(Qt::EditRole), AKey)) {
            return Row;
        }
    }
    return -1;
}

// ---------------------------------------------------------------------------------------------------------
// TKestrelComboEdit

TKestrelComboEdit::TKestrelComboEdit(QWidget* AParent) : QComboBox(AParent) {
    // StrongFocus leaves out focus by the mouse wheel, on which the focus test in wheelEvent
    // relies.
    setFocusPolicy(Qt::StrongFocus);
    // A list that drops down below the box, not one laid over it around the current entry.
    setStyleSheet(QStringLiteral("combobox-popup: 0;"));
    setMaxVisibleItems(16);
    // Qt emits activated for the user's choices only, so setting the current index from code does
    // not count as a choice.
    connect(this, &QComboBox::activated, this, &TKestrelComboEdit::ChooseRow);
}

// The value is kept even when no row holds it: the box then shows row -1, while FValue still has
// what was set.
void TKestrelComboEdit::SetValue(const QVariant& AValue) {
    FValue = AValue;
    SyncCurrentRow();
}

QMetaObject::Connection TKestrelComboEdit::OnValueChanged(QObject* AContext, TValueChangedEvent AEvent) {
    return connect(this, &TKestrelComboEdit::ValueChanged, AContext, std::move(AEvent));
}

void TKestrelComboEdit::showPopup() {
    if (!FReadOnly) {
        // The dropped-down list is announced as the editor it belongs to.
        view()->setAccessibleName(accessibleName());
        QComboBox::showPopup();
    }
}

void TKestrelComboEdit::SyncCurrentRow() {
    setCurrentIndex(RowOf(FValue));
}

void TKestrelComboEdit::ChooseRow(int ARow) {
    Choose(ARow < 0 ? QVariant() : RowValue(ARow));
}

void TKestrelComboEdit::Choose(const QVariant& AValue) {
    // Compared before SetValue overwrites FValue. Choosing the current value again redraws the box
    // but emits nothing.
    const bool Changed = !KestrelVarSame(AValue, FValue);
    SetValue(AValue);
    if (Changed) {
        Q_EMIT ValueChanged(FValue);
    }
}

// An empty text takes the mark back. The last refused text is remembered, so repeated calls with
// the same text neither set the style sheet again nor show the tooltip twice.
void TKestrelComboEdit::ShowRefused(const QString& ATyped) {
    if (FRefusedText == ATyped) {
        return;
    }
    FRefusedText = ATyped;
    // setStyleSheet replaces the whole sheet, so the rule from the constructor has to be repeated
    // with the border.
    const QString Base = QStringLiteral("combobox-popup: 0;");
    setStyleSheet(ATyped.isEmpty() ? Base : Base + QStringLiteral(" border: 2px solid #d00000;"));
    setToolTip(ATyped.isEmpty() ? QString() : FormatResString(KestrelConsts::SEditorNotInList, {ATyped}));
    if (!ATyped.isEmpty()) {
        QToolTip::showText(mapToGlobal(QPoint(0, height())), toolTip(), this);
    }
}

void TKestrelComboEdit::focusInEvent(QFocusEvent* AEvent) {
    // The value that Esc goes back to once there is no typing or refusal left to drop.
    FValueOnEntry = FValue;
    QComboBox::focusInEvent(AEvent);
}

void TKestrelComboEdit::focusOutEvent(QFocusEvent* AEvent) {
    FinishInput();
    QComboBox::focusOutEvent(AEvent);
}

void TKestrelComboEdit::keyPressEvent(QKeyEvent* AEvent) {
    const int Key = AEvent->key();
    const bool Leaves =
        Key == Qt::Key_Tab || Key == Qt::Key_Backtab || Key == Qt::Key_Return || Key == Qt::Key_Enter;
    if (Key == Qt::Key_Escape) {
        // Esc first drops the typing, then the value chosen since the editor was entered.
        const bool Dropped = DropTyping() || InputRefused();
        ShowRefused(QString());
        if (Dropped) {
            AEvent->accept();
        } else if (!FReadOnly && !KestrelVarSame(FValue, FValueOnEntry)) {
            Choose(FValueOnEntry);
            AEvent->accept();
        } else {
            // Nothing is left to undo. QWidget's handler ignores the key, so a dialog around the
            // editor can still react to Esc.
            QWidget::keyPressEvent(AEvent);
        }
    } else if (Leaves) {
        // Pending typing is settled before the key moves on, so whoever handles it finds the new
        // value.
        FinishInput();
        // Let the grid or dialog around the editor move on.
        QWidget::keyPressEvent(AEvent);
    } else if (FReadOnly) {
        // Swallowed, because the base class would change the row on arrow keys and letters. Esc
        // and the leaving keys are handled above and still work.
        AEvent->accept();
    } else if (Key == Qt::Key_Delete && AEvent->modifiers() == Qt::NoModifier && FClearOnDelete) {
        Choose(QVariant());
        AEvent->accept();
    } else if (!TypeAhead(AEvent)) {
        // Only keys that TypeAhead declines get here; otherwise the combo box's own keyboard
        // search would pick rows as well.
        QComboBox::keyPressEvent(AEvent);
    }
}

void TKestrelComboEdit::wheelEvent(QWheelEvent* AEvent) {
    // Scrolling a form must not change a value the pointer happens to pass over.
    if (FReadOnly || !hasFocus()) {
        AEvent->ignore();
        return;
    }
    QComboBox::wheelEvent(AEvent);
}

// ---------------------------------------------------------------------------------------------------------
// TKestrelLookupEdit

TKestrelLookupEdit::TKestrelLookupEdit(QWidget* AParent)
    : TKestrelComboEdit(AParent), FListView(new QTableView(this)), FTypingPause(new QTimer(this)) {
    // Starting a running timer restarts it, so it fires only after a real pause in the typing.
    FTypingPause->setSingleShot(true);
    connect(FTypingPause, &QTimer::timeout, this, &TKestrelLookupEdit::FinishInput);
    FListView->setSelectionBehavior(QAbstractItemView::SelectRows);
    FListView->setSelectionMode(QAbstractItemView::SingleSelection);
    FListView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    FListView->verticalHeader()->hide();
    // All rows share one fixed height; FitListToContent multiplies it by the number of rows.
    FListView->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    FListView->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    FListView->horizontalHeader()->setHighlightSections(false);
    FListView->horizontalHeader()->setStretchLastSection(true);
    FListView->setWordWrap(false);
    FListView->setShowGrid(false);
    setView(FListView);
    // The width hint comes from the minimum length set below, so long list entries do not widen
    // the form.
    setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    setMinimumContentsLength(4);
}

void TKestrelLookupEdit::SetLookup(QAbstractItemModel* AModel, const QString& AKeyField,
                                   const QString& AListField, const QStringList& AShownFields) {
    // The previous model may live on, and its changes would otherwise keep redrawing this editor.
    for (const QMetaObject::Connection& Connection : std::as_const(FModelConnections)) {
        disconnect(Connection);
    }
    FModelConnections.clear();
    FLookupModel = AModel;
    setModel(AModel);
    FKeyColumn = AModel ? KestrelFieldColumn(*AModel, AKeyField) : -1;
    FListColumn = AModel ? KestrelFieldColumn(*AModel, AListField) : -1;
    if (!AModel) {
        return;
    }
    // An unknown list field falls back to column 0 for display only; TypeAhead tests FListColumn
    // itself and stays off.
    setModelColumn(qMax(FListColumn, 0));
    for (int Column = 0; Column < AModel->columnCount(); ++Column) {
        // With no shown fields given, every column is visible.
        const bool Shown = AShownFields.isEmpty() ||
                           std::any_of(AShownFields.begin(), AShownFields.end(), [&](const QString& Field) {
                               return KestrelFieldColumn(*AModel, Field) == Column;
                           });
        FListView->setColumnHidden(Column, !Shown);
    }
    // The combo box reacts first (its connections are older) and may pick another row: show ours again.
    const auto Resync = [this] { ShowState(); };
    // These end in ShowState and not in SyncCurrentRow, so a half-typed text survives a change of
    // the rows.
    FModelConnections = {
        connect(AModel, &QAbstractItemModel::modelReset, this, Resync),
        connect(AModel, &QAbstractItemModel::layoutChanged, this, Resync),
        connect(AModel, &QAbstractItemModel::rowsInserted, this, Resync),
        connect(AModel, &QAbstractItemModel::rowsRemoved, this, Resync),
        connect(AModel, &QAbstractItemModel::dataChanged, this, Resync),
    };
    SyncCurrentRow();
}

// Drops pending typing first, or its timer could later replace the value set here.
// ShowMissingValue comes last because it asks for the current row, which the base class has only
// just set.
void TKestrelLookupEdit::SetValue(const QVariant& AValue) {
    FTyped.clear();
    FTypingPause->stop();
    ShowRefused(QString());
    TKestrelComboEdit::SetValue(AValue);
    ShowMissingValue();
}

// A value without a row in the list, for instance after its row was removed, is shown as
// placeholder text. FDisplayText can make the key readable; without it the key itself appears. A
// null value leaves the placeholder empty.
void TKestrelLookupEdit::ShowMissingValue() {
    QString Text;
    if (currentIndex() < 0 && !KestrelVarIsNull(Value())) {
        Text = FDisplayText ? FDisplayText(Value()) : Value().toString();
    }
    setPlaceholderText(Text);
}

QVariant TKestrelLookupEdit::RowValue(int ARow) const {
    return FLookupModel && FKeyColumn >= 0 ? FLookupModel->index(ARow, FKeyColumn).data(Qt::EditRole)
                                           : QVariant();
}

int TKestrelLookupEdit::RowOf(const QVariant& AValue) const {
    return FLookupModel ? KestrelFindRow(*FLookupModel, FKeyColumn, AValue) : -1;
}

bool TKestrelLookupEdit::TypeAhead(QKeyEvent* AEvent) {
    const QString Text = AEvent->text();
    // Arrows and other keys without printable text, as well as Ctrl and Alt combinations, are left
    // to the caller.
    if (!FLookupModel || FListColumn < 0 || Text.isEmpty() || !Text.at(0).isPrint() ||
        (AEvent->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
        return false;
    }
    AEvent->accept();
    FTyped += Text;
    // Text that no entry continues is settled at once, whether it matches or not. With the entries
    // "4", "4-" and "5", typing "5" chooses its row immediately and typing "7" is refused
    // immediately.
    bool Longer = false;
    RowOfText(FTyped, Longer);
    if (Longer) {
        // "4" may still become "4-": wait for more, or for the pause.
        FTypingPause->start(TypingPauseMs);
        ShowState();
    } else {
        FinishInput();
    }
    return true;
}

void TKestrelLookupEdit::FinishInput() {
    if (FTyped.isEmpty()) {
        return;
    }
    bool Longer = false;
    // A copy, because DropTyping clears FTyped while the text is still needed for the refusal.
    const QString Typed = FTyped;
    const int Row = RowOfText(Typed, Longer);
    // Cleared before the choice is made, so a ValueChanged handler that calls FinishInput again
    // finds nothing to do.
    DropTyping();
    if (Row >= 0) {
        ShowRefused(QString());
        ChooseRow(Row);
    } else {
        // The previous value stays; only the mark and the tooltip tell of the refusal.
        ShowRefused(Typed);
    }
    ShowState();
}

// The result tells the Esc key's handler whether there was any typing to drop.
bool TKestrelLookupEdit::DropTyping() {
    FTypingPause->stop();
    if (FTyped.isEmpty()) {
        return false;
    }
    FTyped.clear();
    ShowState();
    return true;
}

void TKestrelLookupEdit::ShowState() {
    if (!FTyped.isEmpty()) {
        // The token typed so far, greyed until it is taken.
        setCurrentIndex(-1);
        setPlaceholderText(FTyped);
        return;
    }
    SyncCurrentRow();
    ShowMissingValue();
}

// Finds the first row whose text equals AText, ignoring case, and sets ALonger when another row's
// text continues it. The loop runs on after a hit because a longer entry may follow. For the rows
// "4-", "4" and "40", the text "4" gives row 1 with ALonger set.
int TKestrelLookupEdit::RowOfText(const QString& AText, bool& ALonger) const {
    ALonger = false;
    int Found = -1;
    const int Count = FLookupModel->rowCount();
    for (int Row = 0; Row < Count; ++Row) {
        const QString RowText = FLookupModel->index(Row, FListColumn).data().toString();
        if (RowText.compare(AText, Qt::CaseInsensitive) == 0) {
            Found = Found < 0 ? Row : Found;
        } else if (RowText.startsWith(AText, Qt::CaseInsensitive)) {
            ALonger = true;
        }
    }
    return Found;
}

void TKestrelLookupEdit::showPopup() {
    if (ReadOnly()) {
        return;
    }
    TKestrelComboEdit::showPopup();
    // Must follow the showing, since it starts from the geometry that Qt has given the drop-down.
    FitListToContent();
}

void TKestrelLookupEdit::FitListToContent() {
    QWidget* Popup = FListView->window();
    // As long as the list has no window of its own there is no drop-down, and the code below would
    // resize the form.
    if (Popup == window()) {
        return;
    }
    // Done once per editor, or each opening would add another grip. The flag is set even if the
    // layout is of another kind; FGrip then stays null and is left out of the height.
    if (!FGripAdded) {
        if (auto* Layout = qobject_cast<QBoxLayout*>(Popup->layout())) {
            // The list takes every pixel the user gives the drop-down; the grip sits below it.
            FGrip = new QSizeGrip(Popup);
            Layout->addWidget(FGrip, 0, Qt::AlignRight | Qt::AlignBottom);
            Layout->setStretchFactor(FListView, 1);
        }
        FGripAdded = true;
    }
    // Column widths as their content asks; a stretched last column would only report the space left.
    QHeaderView* Header = FListView->horizontalHeader();
    Header->setStretchLastSection(false);
    FListView->resizeColumnsToContents();
    const int Frame = 2 * FListView->frameWidth();
    int Width = Frame + FListView->verticalScrollBar()->sizeHint().width();
    for (int Column = 0; Column < FListView->model()->columnCount(); ++Column) {
        if (!FListView->isColumnHidden(Column)) {
            Width += FListView->columnWidth(Column);
        }
    }
    Header->setStretchLastSection(true);
    // Longer lists scroll: with the limit of 16 from the base constructor, 40 entries get the
    // height of 16 rows.
    const int Rows = qMin(FListView->model()->rowCount(), maxVisibleItems());
    const int Height = Frame + Header->sizeHint().height() +
                       Rows * FListView->verticalHeader()->defaultSectionSize() +
                       (FGrip ? FGrip->sizeHint().height() : 0);
    const QMargins Margins = Popup->contentsMargins();
    QRect Geometry = Popup->geometry();
    // Only enlarges what Qt has chosen, so a drop-down that is already wider keeps its width.
    Geometry.setWidth(qMax(Geometry.width(), Width + Margins.left() + Margins.right()));
    Geometry.setHeight(qMax(Geometry.height(), Height + Margins.top() + Margins.bottom()));
    if (const QScreen* Screen = Popup->screen()) {
        const QRect Available = Screen->availableGeometry();
        // The width is cut before the right edge is moved in, because moveRight keeps the width
        // and a wider list would stick out on the left. The height is cut at the bottom, so the
        // list does not slide up over the box.
        Geometry.setWidth(qMin(Geometry.width(), Available.width()));
        if (Geometry.right() > Available.right()) {
            Geometry.moveRight(Available.right());
        }
        Geometry.setBottom(qMin(Geometry.bottom(), Available.bottom()));
    }
    Popup->setGeometry(Geometry);
}

// ---------------------------------------------------------------------------------------------------------
// TKestrelImageCombo

QString KestrelImageComboText(const TKestrelImageComboItems& AItems, const QVariant& AValue) {
    for (const TKestrelImageComboItem& Item : AItems) {
        if (KestrelVarSame(Item.Value, AValue)) {
            return Item.Text;
        }
    }
    return {};
}

TKestrelImageCombo::TKestrelImageCombo(QWidget* AParent) : TKestrelComboEdit(AParent) {}

void TKestrelImageCombo::SetItems(const TKestrelImageComboItems& AItems) {
    FItems = AItems;
    // Only the rows are cleared here. FValue survives and is looked up again among the new items
    // below.
    clear();
    for (const TKestrelImageComboItem& Item : FItems) {
        addItem(Item.Icon, Item.Text);
    }
    // Adding to an empty box can make its first row the current one; this puts back the row of the
    // real value.
    SyncCurrentRow();
}

// The box's row numbers are indexes into FItems, as SetItems fills both in the same order.
QVariant TKestrelImageCombo::RowValue(int ARow) const {
    return ARow >= 0 && ARow < FItems.size() ? FItems[ARow].Value : QVariant();
}

int TKestrelImageCombo::RowOf(const QVariant& AValue) const {
    // Null shows no row, even if an item carries a null value.
    if (KestrelVarIsNull(AValue)) {
        return -1;
    }
    for (int Row = 0; Row < FItems.size(); ++Row) {
        if (KestrelVarSame(FItems[Row].Value, AValue)) {
            return Row;
        }
    }
    return -1;
}

// ---------------------------------------------------------------------------------------------------------
// TKestrelSpinEdit

TKestrelSpinEdit::TKestrelSpinEdit(QWidget* AParent) : QDoubleSpinBox(AParent) {
    setDecimals(0);
    setRange(0, std::numeric_limits<int32_t>::max());
    // A number beyond the range becomes the nearest bound when the input ends, not the previous
    // value.
    setCorrectionMode(QAbstractSpinBox::CorrectToNearestValue);
    // textEdited comes from the user's typing only, so the text that Refresh sets does not lead
    // back here. The text is taken by value because validate needs one it may change.
    connect(lineEdit(), &QLineEdit::textEdited, this, [this](QString Text) {
        FIsNull = Text.trimmed().isEmpty();
        int Pos = 0;
        // A number typed over the empty state may equal the value kept beneath it: no valueChanged then.
        if (FIsNull || (validate(Text, Pos) == QValidator::Acceptable && valueFromText(Text) == value())) {
            Report();
        }
    });
    connect(this, &QDoubleSpinBox::valueChanged, this, [this] {
        // Empty text is left out because the spin box still holds a number beneath it, which must
        // not end the null state.
        if (!FSetting && !lineEdit()->text().trimmed().isEmpty()) {
            FIsNull = false;
            Report();
        }
    });
    Refresh();
}

void TKestrelSpinEdit::SetInteger() {
    FIsFloat = false;
    setDecimals(0);
    Refresh();
}

void TKestrelSpinEdit::SetFloat(int ADecimals) {
    FIsFloat = true;
    setDecimals(ADecimals);
    setSingleStep(1.0);
    Refresh();
}

// QDoubleSpinBox always holds a number, so null is kept beside it in FIsNull and has to be asked
// for first.
QVariant TKestrelSpinEdit::Value() const {
    if (FIsNull) {
        return {};
    }
    return FIsFloat ? QVariant(value()) : QVariant(static_cast<int>(std::lround(value())));
}

// Null, text that is no number, NaN and infinity all empty the editor. FSetting keeps the change
// from being reported.
void TKestrelSpinEdit::SetValue(const QVariant& AValue) {
    bool IsNumber = false;
    const double Number = KestrelVarIsNull(AValue) ? 0.0 : AValue.toDouble(&IsNumber);
    FSetting = true;
    FIsNull = !IsNumber || !std::isfinite(Number);
    if (!FIsNull) {
        setValue(Number);
    }
    Refresh();
    FSetting = false;
    // Value() and not AValue, because setValue may have moved the number into the range; the next
    // edit is compared with what is really held.
    FReported = Value();
}

QMetaObject::Connection TKestrelSpinEdit::OnValueChanged(QObject* AContext, TValueChangedEvent AEvent) {
    return connect(this, &TKestrelSpinEdit::ValueChanged, AContext, std::move(AEvent));
}

void TKestrelSpinEdit::Refresh() {
    // Setting the same value still redraws the text, which then follows FIsNull.
    const bool WasSetting = FSetting;
    FSetting = true;
    setValue(value());
    lineEdit()->setText(textFromValue(value()));
    FSetting = WasSetting;
}

void TKestrelSpinEdit::Report() {
    const QVariant Current = Value();
    // One key press can raise both textEdited and valueChanged; the comparison lets only one
    // report through.
    if (!KestrelVarSame(Current, FReported)) {
        FReported = Current;
        Q_EMIT ValueChanged(Current);
    }
}

// Empty text stands for null and must count as finished input; the base class would treat it as
// incomplete and put a number back. fixup and valueFromText make the same exception.
QValidator::State TKestrelSpinEdit::validate(QString& AText, int& APos) const {
    if (AText.trimmed().isEmpty()) {
        return QValidator::Acceptable;
    }
    return QDoubleSpinBox::validate(AText, APos);
}

void TKestrelSpinEdit::fixup(QString& AText) const {
    if (!AText.trimmed().isEmpty()) {
        QDoubleSpinBox::fixup(AText);
    }
}

double TKestrelSpinEdit::valueFromText(const QString& AText) const {
    // Returning the number already held means that emptying the text causes no valueChanged.
    return AText.trimmed().isEmpty() ? value() : QDoubleSpinBox::valueFromText(AText);
}

QString TKestrelSpinEdit::textFromValue(double AValue) const {
    if (FIsNull) {
        return {};
    }
    QString Text = locale().toString(AValue, 'f', decimals());
    Text.remove(locale().groupSeparator());
    const QString Point = locale().decimalPoint();
    // With two decimals 2.50 is shown as 2.5 and 3.00 as 3. Without the test for a decimal point,
    // whole numbers such as 100 would lose their zeros.
    if (decimals() > 0 && Text.contains(Point)) {
        while (Text.endsWith(u'0')) {
            Text.chop(1);
        }
        if (Text.endsWith(Point)) {
            Text.chop(Point.size());
        }
    }
    return Text;
}

void TKestrelSpinEdit::stepBy(int ASteps) {
    // The first step out of the empty state shows the minimum, whatever its direction. In a range
    // from 1 to 6 it gives 1, and only the next step up gives 2.
    if (FIsNull) {
        FIsNull = false;
        FSetting = true;
        setValue(minimum());
        Refresh();
        FSetting = false;
        // Reported by hand: FSetting suppressed the signal, and setValue sends none when the
        // number beneath was the minimum already.
        Report();
        return;
    }
    QDoubleSpinBox::stepBy(ASteps);
}

QAbstractSpinBox::StepEnabled TKestrelSpinEdit::stepEnabled() const {
    // The base class would switch the down arrow off when the number beneath is the minimum,
    // although either step leads out of the empty state.
    if (FIsNull && !isReadOnly()) {
        return StepUpEnabled | StepDownEnabled;
    }
    return QDoubleSpinBox::stepEnabled();
}

void TKestrelSpinEdit::keyPressEvent(QKeyEvent* AEvent) {
    if (AEvent->key() == Qt::Key_Delete && AEvent->modifiers() == Qt::NoModifier && FClearOnDelete &&
        !isReadOnly()) {
        // Delete empties the whole value here instead of removing one character.
        FIsNull = true;
        Refresh();
        Report();
        AEvent->accept();
        return;
    }
    QDoubleSpinBox::keyPressEvent(AEvent);
}

// ---------------------------------------------------------------------------------------------------------
// TKestrelDateEdit

double KestrelDateTimeToSerial(const QDateTime& AValue) {
    // 0.0 stands for "no date" in both directions: an invalid or unencodable value gives 0.0, and
    // 0.0 converts back to an invalid one.
    if (!AValue.isValid()) {
        return 0.0;
    }
    const QDate Date = AValue.date();
    const QTime Time = AValue.time();
    TKestrelDateTimeParts Parts{Date.year(),   Date.month(),  Date.day(), Time.hour(),
                                Time.minute(), Time.second(), Time.msec()};
    double Result = 0.0;
    return KestrelTryEncodeDateTime(Parts, Result) ? Result : 0.0;
}

QDateTime KestrelSerialToDateTime(double AValue) {
    TKestrelDateTimeParts Parts;
    if (AValue == 0.0 || !KestrelTryDecodeDateTime(AValue, Parts)) {
        return {};
    }
    return QDateTime(QDate(Parts.Year, Parts.Month, Parts.Day),
                     QTime(Parts.Hour, Parts.Minute, Parts.Second, Parts.Millisecond));
}

TKestrelDateEdit::TKestrelDateEdit(QWidget* AParent) : QLineEdit(AParent) {
    CreateCalendar();
    QAction* Drop = addAction(style()->standardIcon(QStyle::SP_ArrowDown), QLineEdit::TrailingPosition);
    Drop->setObjectName(QStringLiteral("CalendarButton"));
    Drop->setText(LoadResString(KestrelConsts::SEditorCalendar));
    Drop->setToolTip(Drop->text());
    // The line edit makes the button for the action itself, so it is found by its default action
    // to get a name for screen readers.
    for (QToolButton* Button : findChildren<QToolButton*>()) {
        if (Button->defaultAction() == Drop) {
            Button->setAccessibleName(Drop->text());
        }
    }
    connect(Drop, &QAction::triggered, this, &TKestrelDateEdit::ShowCalendar);
    ShowValue();
}

void TKestrelDateEdit::SetWithTime(bool Value) {
    FWithTime = Value;
    // Switching the time off cuts it from the value already held, without a ValueChanged.
    if (!FWithTime && FValue.isValid()) {
        FValue.setTime(QTime(0, 0));
    }
    ShowValue();
}

QSize TKestrelDateEdit::minimumSizeHint() const {
    // Measured with a sample in the current format, so an editor with time asks for more width.
    const QString Widest = QDateTime(QDate(2000, 12, 28), QTime(20, 58)).toString(Format());
    const int Button = style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, this) + 12;
    const QMargins Margins = textMargins();
    const int Width =
        fontMetrics().horizontalAdvance(Widest) + Button + Margins.left() + Margins.right() + 16;
    return {Width, QLineEdit::minimumSizeHint().height()};
}

QString TKestrelDateEdit::Format() const {
    return FWithTime ? QStringLiteral("dd.MM.yyyy HH:mm") : QStringLiteral("dd.MM.yyyy");
}

QVariant TKestrelDateEdit::Value() const {
    const double Serial = KestrelDateTimeToSerial(FValue);
    return Serial == 0.0 ? QVariant() : QVariant(Serial);
}

void TKestrelDateEdit::SetValue(const QVariant& AValue) {
    bool IsNumber = false;
    const double Serial = KestrelVarIsNull(AValue) ? 0.0 : AValue.toDouble(&IsNumber);
    SetDateTimeValue(IsNumber ? KestrelSerialToDateTime(Serial) : QDateTime());
}

void TKestrelDateEdit::SetDateTimeValue(const QDateTime& AValue) {
    // A date whose serial is 0.0 could not be told from an empty editor in Value(), so it is held
    // as none.
    FValue = AValue.isValid() && KestrelDateTimeToSerial(AValue) != 0.0 ? AValue : QDateTime();
    // Without a time the value lies at midnight, so the same day always gives the same serial.
    if (FValue.isValid() && !FWithTime) {
        FValue.setTime(QTime(0, 0));
    }
    ShowValue();
}

QMetaObject::Connection TKestrelDateEdit::OnValueChanged(QObject* AContext, TValueChangedEvent AEvent) {
    return connect(this, &TKestrelDateEdit::ValueChanged, AContext, std::move(AEvent));
}

void TKestrelDateEdit::ShowValue() {
    SetRefused(false);
    // The dash of the empty editor is no text to type into.
    setText(FValue.isValid() ? FValue.toString(Format()) : (hasFocus() ? QString() : QStringLiteral("-")));
}

void TKestrelDateEdit::Choose(const QDateTime& AValue) {
    const QVariant Old = Value();
    SetDateTimeValue(AValue);
    if (!KestrelVarSame(Old, Value())) {
        Q_EMIT ValueChanged(Value());
    }
}

void TKestrelDateEdit::SetRefused(bool Value) {
    if (FRefused == Value) {
        return;
    }
    FRefused = Value;
    setStyleSheet(Value ? QStringLiteral("QLineEdit { border: 2px solid #d00000; }") : QString());
    // The message quotes the text still in the field, so the refusal is marked while the typing is
    // there.
    setToolTip(Value ? FormatResString(KestrelConsts::SEditorNoDate, {text().trimmed()}) : QString());
}

void TKestrelDateEdit::FinishInput() {
    if (isReadOnly()) {
        return;
    }
    const QString Typed = text().trimmed();
    // Text that still shows the held value is no input, and neither is the dash of an empty
    // editor.
    const bool Unchanged = FValue.isValid() ? Typed == FValue.toString(Format())
                                            : Typed.isEmpty() || Typed == QLatin1String("-");
    if (Unchanged) {
        if (!FValue.isValid() || !FRefused) {
            // When an empty editor is left, this puts its dash back.
            ShowValue();
        }
        return;
    }
    if (Typed.isEmpty()) {
        Choose(QDateTime());
        return;
    }
    const QDate Today = QDate::currentDate();
    const QDateTime Parsed = FWithTime ? KestrelParseTypedDateTime(Typed, Today)
                                       : QDateTime(KestrelParseTypedDate(Typed, Today), QTime(0, 0));
    if (!Parsed.isValid() || !Parsed.date().isValid()) {
        // The typed text and the previous value both stay, so the typing can be corrected and
        // nothing is emitted.
        SetRefused(true);
        QToolTip::showText(mapToGlobal(QPoint(0, height())), toolTip(), this);
        return;
    }
    Choose(Parsed);
}

void TKestrelDateEdit::ChooseToday() {
    if (isReadOnly()) {
        return;
    }
    // Today means midnight, even in an editor with time.
    Choose(QDateTime(QDate::currentDate(), QTime(0, 0)));
    FPopup->hide();
}

// Serves the calendar's button and the Delete key alike; hiding a popup that is not open does
// nothing.
void TKestrelDateEdit::ChooseNull() {
    if (isReadOnly()) {
        return;
    }
    Choose(QDateTime());
    FPopup->hide();
}

void TKestrelDateEdit::CreateCalendar() {
    FPopup = new QFrame(this, Qt::Popup);
    FPopup->setFrameShape(QFrame::StyledPanel);
    FCalendar = new QCalendarWidget(FPopup);
    FCalendar->setGridVisible(false);
    FCalendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    // The calendar lays out only its own parts: room for the buttons' row is added to what it asks.
    const QSize CalendarSize = FCalendar->sizeHint();
    auto* Buttons = new QWidget(FCalendar);
    auto* Row = new QHBoxLayout(Buttons);
    Row->setContentsMargins(4, 4, 4, 4);
    auto* Today = new QPushButton(LoadResString(KestrelConsts::SEditorToday), Buttons);
    auto* Clear = new QPushButton(LoadResString(KestrelConsts::SEditorClear), Buttons);
    Today->setObjectName(QStringLiteral("TodayButton"));
    Clear->setObjectName(QStringLiteral("ClearButton"));
    Row->addWidget(Today);
    Row->addStretch();
    Row->addWidget(Clear);
    if (auto* Layout = qobject_cast<QBoxLayout*>(FCalendar->layout())) {
        Layout->addWidget(Buttons);
    }
    FCalendar->setMinimumSize(CalendarSize.width(), CalendarSize.height() + Buttons->sizeHint().height());
    auto* Layout = new QVBoxLayout(FPopup);
    Layout->setContentsMargins(1, 1, 1, 1);
    Layout->addWidget(FCalendar);
    connect(Today, &QPushButton::clicked, this, &TKestrelDateEdit::ChooseToday);
    connect(Clear, &QPushButton::clicked, this, &TKestrelDateEdit::ChooseNull);
    const auto PickDay = [this](QDate Date) {
        // A new day keeps the time already held: 18:00 stays 18:00 when another day is picked.
        Choose(QDateTime(Date, FValue.isValid() ? FValue.time() : QTime(0, 0)));
        FPopup->hide();
    };
    // One pick may raise both signals; the second then chooses the same value and emits nothing.
    connect(FCalendar, &QCalendarWidget::activated, this, PickDay);
    connect(FCalendar, &QCalendarWidget::clicked, this, PickDay);
}

void TKestrelDateEdit::ShowCalendar() {
    if (isReadOnly()) {
        return;
    }
    // Pending typing is taken first, so the calendar opens on the day just typed. If it is
    // refused, the calendar opens on the previous value.
    FinishInput();
    // An empty editor opens its calendar on the current month, not choosing it.
    const QSignalBlocker Blocker(FCalendar);
    FCalendar->setSelectedDate(FValue.isValid() ? FValue.date() : QDate::currentDate());
    FPopup->adjustSize();
    QRect Geometry(mapToGlobal(QPoint(0, height())), FPopup->size());
    if (const QScreen* Screen = screen()) {
        const QRect Available = Screen->availableGeometry();
        // With too little room below, the drop-down goes above the editor and ends one pixel over
        // its top edge.
        if (Geometry.bottom() > Available.bottom()) {
            Geometry.moveBottom(mapToGlobal(QPoint(0, 0)).y() - 1);
        }
        if (Geometry.right() > Available.right()) {
            Geometry.moveRight(Available.right());
        }
    }
    FPopup->setGeometry(Geometry);
    FPopup->show();
    // Must follow show(), because focusOutEvent asks whether the popup is visible before it
    // finishes the input.
    FCalendar->setFocus();
}

void TKestrelDateEdit::focusInEvent(QFocusEvent* AEvent) {
    // Removes the dash for typing, but leaves a refused text in place to be corrected.
    if (!FValue.isValid() && !FRefused && !isReadOnly()) {
        setText(QString());
    }
    QLineEdit::focusInEvent(AEvent);
}

void TKestrelDateEdit::focusOutEvent(QFocusEvent* AEvent) {
    // The calendar taking the focus is no leaving of the editor.
    if (!FPopup->isVisible()) {
        FinishInput();
    }
    QLineEdit::focusOutEvent(AEvent);
}

void TKestrelDateEdit::keyPressEvent(QKeyEvent* AEvent) {
    const int Key = AEvent->key();
    // Enter and Delete on the keypad carry this modifier; without it they count as plain keys.
    const Qt::KeyboardModifiers Modifiers = AEvent->modifiers() & ~Qt::KeypadModifier;
    if (Key == Qt::Key_Delete && Modifiers == Qt::NoModifier && FClearOnDelete && !isReadOnly()) {
        ChooseNull();
        AEvent->accept();
        return;
    }
    if (Key == Qt::Key_F4 || (Key == Qt::Key_Down && (Modifiers & Qt::AltModifier))) {
        ShowCalendar();
        AEvent->accept();
        return;
    }
    if ((Key == Qt::Key_Return || Key == Qt::Key_Enter) && Modifiers == Qt::NoModifier) {
        FinishInput();
        if (FRefused) {
            // A refused date stays in front of the teacher; the dialog's default button waits.
            AEvent->accept();
            return;
        }
        // The date was taken, so Enter goes on to the dialog around the editor.
        AEvent->ignore();
        return;
    }
    // Esc restores the held value only while there is typed or refused text. A second Esc finds
    // neither and goes to the base class.
    if (Key == Qt::Key_Escape && Modifiers == Qt::NoModifier && (FRefused || isModified())) {
        ShowValue();
        setModified(false);
        selectAll();
        AEvent->accept();
        return;
    }
    QLineEdit::keyPressEvent(AEvent);
}

// ---------------------------------------------------------------------------------------------------------
// Editor factory

QWidget* KestrelCreateEditor(const TKestrelEditorProperties& AProperties, QWidget* AParent) {
    switch (AProperties.Kind) {
        case TKestrelEditorKind::ekNone:
            // Callers must be ready for null, which this kind gives instead of a widget.
            return nullptr;
        case TKestrelEditorKind::ekText:
            // A plain line edit is no value editor: KestrelValueEditor gives null for it, and its
            // text has to be read directly.
            return new QLineEdit(AParent);
        case TKestrelEditorKind::ekSpin: {
            auto* Editor = new TKestrelSpinEdit(AParent);
            if (AProperties.Decimals > 0) {
                Editor->SetFloat(AProperties.Decimals);
            }
            // Follows the decimals, because the spin box rounds its bounds to them: a maximum of
            // 1.75 set at no decimals would become 2.
            Editor->setRange(AProperties.Minimum, AProperties.Maximum);
            Editor->SetClearOnDelete(AProperties.ClearOnDelete);
            // Starts out empty and does not show the lower bound as if it had been entered.
            Editor->SetValue(QVariant());
            return Editor;
        }
        case TKestrelEditorKind::ekLookup: {
            auto* Editor = new TKestrelLookupEdit(AParent);
            Editor->SetLookup(AProperties.LookupModel, AProperties.KeyField, AProperties.ListField,
                              AProperties.ShownFields);
            Editor->SetDisplayText(AProperties.LookupDisplayText);
            Editor->SetClearOnDelete(AProperties.ClearOnDelete);
            return Editor;
        }
        case TKestrelEditorKind::ekImageCombo: {
            auto* Editor = new TKestrelImageCombo(AParent);
            Editor->SetItems(AProperties.Items);
            Editor->SetClearOnDelete(AProperties.ClearOnDelete);
            return Editor;
        }
        case TKestrelEditorKind::ekDate: {
            auto* Editor = new TKestrelDateEdit(AParent);
            Editor->SetWithTime(AProperties.WithTime);
            Editor->SetClearOnDelete(AProperties.ClearOnDelete);
            return Editor;
        }
    }
    return nullptr;
}

IKestrelValueEditor* KestrelValueEditor(QWidget* AEditor) {
    // Gives null for a null widget and for one that does not implement the interface.
    return dynamic_cast<IKestrelValueEditor*>(AEditor);
}

void KestrelFinishFocusedInput() {
    // The focus may lie in a child of the editor, so the parents are tried as well. Only the
    // innermost editor is finished.
    for (QWidget* Widget = QApplication::focusWidget(); Widget; Widget = Widget->parentWidget()) {
        if (IKestrelValueEditor* Editor = KestrelValueEditor(Widget)) {
            Editor->FinishInput();
            return;
        }
        // Tested after the editor itself, so an editor that is a window is still found, while
        // nothing beyond the window is touched.
        if (Widget->isWindow()) {
            return;
        }
    }
}
