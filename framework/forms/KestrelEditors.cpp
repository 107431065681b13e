#include "KestrelEditors.h"

#include "KestrelConsts.h"
#include "KestrelDateTime.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QBoxLayout>
#include <QCalendarWidget>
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
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

// ---------------------------------------------------------------------------------------------------------
// Values

int KestrelFieldColumn(const QAbstractItemModel& AModel, const QString& AFieldName) {
    const int Count = AModel.columnCount();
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
    setFocusPolicy(Qt::StrongFocus);
    // A list that drops down below the box, not one laid over it around the current entry.
    setStyleSheet(QStringLiteral("combobox-popup: 0;"));
    setMaxVisibleItems(16);
    connect(this, &QComboBox::activated, this, &TKestrelComboEdit::ChooseRow);
}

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
    const bool Changed = !KestrelVarSame(AValue, FValue);
    SetValue(AValue);
    if (Changed) {
        Q_EMIT ValueChanged(FValue);
    }
}

void TKestrelComboEdit::keyPressEvent(QKeyEvent* AEvent) {
    const int Key = AEvent->key();
    const bool Leaves = Key == Qt::Key_Tab || Key == Qt::Key_Backtab || Key == Qt::Key_Return ||
                        Key == Qt::Key_Enter || Key == Qt::Key_Escape;
    if (Leaves) {
        // Let the grid or dialog around the editor move on.
        QWidget::keyPressEvent(AEvent);
    } else if (FReadOnly) {
        AEvent->accept();
    } else if (Key == Qt::Key_Delete && AEvent->modifiers() == Qt::NoModifier && FClearOnDelete) {
        Choose(QVariant());
        AEvent->accept();
    } else if (!TypeAhead(AEvent)) {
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
    : TKestrelComboEdit(AParent), FListView(new QTableView(this)) {
    FListView->setSelectionBehavior(QAbstractItemView::SelectRows);
    FListView->setSelectionMode(QAbstractItemView::SingleSelection);
    FListView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    FListView->verticalHeader()->hide();
    FListView->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    FListView->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    FListView->horizontalHeader()->setHighlightSections(false);
    FListView->horizontalHeader()->setStretchLastSection(true);
    FListView->setWordWrap(false);
    FListView->setShowGrid(false);
    setView(FListView);
    setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    setMinimumContentsLength(4);
}

void TKestrelLookupEdit::SetLookup(QAbstractItemModel* AModel, const QString& AKeyField,
                                   const QString& AListField, const QStringList& AShownFields) {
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
    setModelColumn(qMax(FListColumn, 0));
    for (int Column = 0; Column < AModel->columnCount(); ++Column) {
        const bool Shown = AShownFields.isEmpty() ||
                           std::any_of(AShownFields.begin(), AShownFields.end(), [&](const QString& Field) {
                               return KestrelFieldColumn(*AModel, Field) == Column;
                           });
        FListView->setColumnHidden(Column, !Shown);
    }
    // The combo box reacts first (its connections are older) and may pick another row: show ours again.
    const auto Resync = [this] { SetValue(Value()); };
    FModelConnections = {
        connect(AModel, &QAbstractItemModel::modelReset, this, Resync),
        connect(AModel, &QAbstractItemModel::layoutChanged, this, Resync),
        connect(AModel, &QAbstractItemModel::rowsInserted, this, Resync),
        connect(AModel, &QAbstractItemModel::rowsRemoved, this, Resync),
        connect(AModel, &QAbstractItemModel::dataChanged, this, Resync),
    };
    SyncCurrentRow();
}

void TKestrelLookupEdit::SetValue(const QVariant& AValue) {
    TKestrelComboEdit::SetValue(AValue);
    ShowMissingValue();
}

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
    if (!FLookupModel || Text.isEmpty() || !Text.at(0).isPrint() ||
        (AEvent->modifiers() & Qt::ControlModifier)) {
        return false;
    }
    if (!FTypedTimer.isValid() || FTypedTimer.elapsed() > QApplication::keyboardInputInterval()) {
        FTyped.clear();
    }
    FTypedTimer.start();
    FTyped += Text;
    int Row = RowStartingWith(FTyped);
    if (Row < 0) {
        FTyped = Text;
        Row = RowStartingWith(FTyped);
    }
    if (Row >= 0) {
        ChooseRow(Row);
    }
    AEvent->accept();
    return true;
}

int TKestrelLookupEdit::RowStartingWith(const QString& AText) const {
    const int Count = FLookupModel->rowCount();
    for (int Row = 0; Row < Count; ++Row) {
        if (FLookupModel->index(Row, FListColumn).data().toString().startsWith(AText, Qt::CaseInsensitive)) {
            return Row;
        }
    }
    return -1;
}

void TKestrelLookupEdit::showPopup() {
    if (ReadOnly()) {
        return;
    }
    TKestrelComboEdit::showPopup();
    FitListToContent();
}

void TKestrelLookupEdit::FitListToContent() {
    QWidget* Popup = FListView->window();
    if (Popup == window()) {
        return;
    }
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
    const int Rows = qMin(FListView->model()->rowCount(), maxVisibleItems());
    const int Height = Frame + Header->sizeHint().height() +
                       Rows * FListView->verticalHeader()->defaultSectionSize() +
                       (FGrip ? FGrip->sizeHint().height() : 0);
    const QMargins Margins = Popup->contentsMargins();
    QRect Geometry = Popup->geometry();
    Geometry.setWidth(qMax(Geometry.width(), Width + Margins.left() + Margins.right()));
    Geometry.setHeight(qMax(Geometry.height(), Height + Margins.top() + Margins.bottom()));
    if (const QScreen* Screen = Popup->screen()) {
        const QRect Available = Screen->availableGeometry();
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
    clear();
    for (const TKestrelImageComboItem& Item : FItems) {
        addItem(Item.Icon, Item.Text);
    }
    SyncCurrentRow();
}

QVariant TKestrelImageCombo::RowValue(int ARow) const {
    return ARow >= 0 && ARow < FItems.size() ? FItems[ARow].Value : QVariant();
}

int TKestrelImageCombo::RowOf(const QVariant& AValue) const {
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
    setCorrectionMode(QAbstractSpinBox::CorrectToNearestValue);
    connect(lineEdit(), &QLineEdit::textEdited, this, [this](QString Text) {
        FIsNull = Text.trimmed().isEmpty();
        int Pos = 0;
        // A number typed over the empty state may equal the value kept beneath it: no valueChanged then.
        if (FIsNull || (validate(Text, Pos) == QValidator::Acceptable && valueFromText(Text) == value())) {
            Report();
        }
    });
    connect(this, &QDoubleSpinBox::valueChanged, this, [this] {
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

QVariant TKestrelSpinEdit::Value() const {
    if (FIsNull) {
        return {};
    }
    return FIsFloat ? QVariant(value()) : QVariant(static_cast<int>(std::lround(value())));
}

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
    if (!KestrelVarSame(Current, FReported)) {
        FReported = Current;
        Q_EMIT ValueChanged(Current);
    }
}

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
    return AText.trimmed().isEmpty() ? value() : QDoubleSpinBox::valueFromText(AText);
}

QString TKestrelSpinEdit::textFromValue(double AValue) const {
    if (FIsNull) {
        return {};
    }
    QString Text = locale().toString(AValue, 'f', decimals());
    Text.remove(locale().groupSeparator());
    const QString Point = locale().decimalPoint();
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
    if (FIsNull) {
        FIsNull = false;
        FSetting = true;
        setValue(minimum());
        Refresh();
        FSetting = false;
        Report();
        return;
    }
    QDoubleSpinBox::stepBy(ASteps);
}

QAbstractSpinBox::StepEnabled TKestrelSpinEdit::stepEnabled() const {
    if (FIsNull && !isReadOnly()) {
        return StepUpEnabled | StepDownEnabled;
    }
    return QDoubleSpinBox::stepEnabled();
}

void TKestrelSpinEdit::keyPressEvent(QKeyEvent* AEvent) {
    if (AEvent->key() == Qt::Key_Delete && AEvent->modifiers() == Qt::NoModifier && FClearOnDelete &&
        !isReadOnly()) {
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

namespace {

// The serial 0 is null in the files, so its day doubles as the editor's empty state.
const QDateTime& NullDateTime() {
    static const QDateTime Value(QDate(1899, 12, 30), QTime(0, 0), Qt::UTC);
    return Value;
}

QDateTime FieldsOf(const QDateTime& AValue) {
    return QDateTime(AValue.date(), AValue.time(), Qt::UTC);
}

}  // namespace

double KestrelDateTimeToSerial(const QDateTime& AValue) {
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

TKestrelDateEdit::TKestrelDateEdit(QWidget* AParent) : QDateTimeEdit(AParent) {
    setTimeSpec(Qt::UTC);
    setMinimumDateTime(NullDateTime());
    setSpecialValueText(QStringLiteral("-"));
    setCalendarPopup(true);
    SetWithTime(false);
    AddCalendarButtons();
    connect(this, &QDateTimeEdit::dateTimeChanged, this, [this] {
        if (!FSetting) {
            Report();
        }
    });
    Show(NullDateTime());
}

void TKestrelDateEdit::SetWithTime(bool Value) {
    FWithTime = Value;
    setDisplayFormat(Value ? QStringLiteral("dd.MM.yyyy HH:mm") : QStringLiteral("dd.MM.yyyy"));
}

QVariant TKestrelDateEdit::Value() const {
    if (IsNull()) {
        return {};
    }
    QDateTime Fields = dateTime();
    if (!FWithTime) {
        Fields.setTime(QTime(0, 0));
    }
    const double Serial = KestrelDateTimeToSerial(Fields);
    return Serial == 0.0 ? QVariant() : QVariant(Serial);
}

void TKestrelDateEdit::SetValue(const QVariant& AValue) {
    bool IsNumber = false;
    const double Serial = KestrelVarIsNull(AValue) ? 0.0 : AValue.toDouble(&IsNumber);
    SetDateTimeValue(IsNumber ? KestrelSerialToDateTime(Serial) : QDateTime());
}

bool TKestrelDateEdit::IsNull() const {
    return dateTime() <= NullDateTime();
}

QDateTime TKestrelDateEdit::DateTimeValue() const {
    if (IsNull()) {
        return {};
    }
    const QDateTime Fields = dateTime();
    return QDateTime(Fields.date(), FWithTime ? Fields.time() : QTime(0, 0));
}

void TKestrelDateEdit::SetDateTimeValue(const QDateTime& AValue) {
    Show(AValue.isValid() ? FieldsOf(AValue) : NullDateTime());
}

QMetaObject::Connection TKestrelDateEdit::OnValueChanged(QObject* AContext, TValueChangedEvent AEvent) {
    return connect(this, &TKestrelDateEdit::ValueChanged, AContext, std::move(AEvent));
}

void TKestrelDateEdit::Show(const QDateTime& AValue) {
    FSetting = true;
    setDateTime(AValue);
    FSetting = false;
    FReported = Value();
}

void TKestrelDateEdit::Report() {
    const QVariant Current = Value();
    if (!KestrelVarSame(Current, FReported)) {
        FReported = Current;
        Q_EMIT ValueChanged(Current);
    }
}

void TKestrelDateEdit::ChooseToday() {
    if (isReadOnly()) {
        return;
    }
    FSetting = true;
    setDateTime(QDateTime(QDate::currentDate(), QTime(0, 0), Qt::UTC));
    FSetting = false;
    Report();
    ClosePopup();
}

void TKestrelDateEdit::ChooseNull() {
    if (isReadOnly()) {
        return;
    }
    FSetting = true;
    setDateTime(NullDateTime());
    FSetting = false;
    Report();
    ClosePopup();
}

void TKestrelDateEdit::ClosePopup() {
    if (QCalendarWidget* Calendar = calendarWidget(); Calendar && Calendar->window() != window()) {
        Calendar->window()->hide();
    }
}

void TKestrelDateEdit::AddCalendarButtons() {
    QCalendarWidget* Calendar = calendarWidget();
    auto* Layout = Calendar ? qobject_cast<QBoxLayout*>(Calendar->layout()) : nullptr;
    if (!Layout) {
        return;
    }
    auto* Buttons = new QHBoxLayout;
    Buttons->setContentsMargins(4, 4, 4, 4);
    auto* Today = new QPushButton(LoadResString(KestrelConsts::SEditorToday), Calendar);
    auto* Clear = new QPushButton(LoadResString(KestrelConsts::SEditorClear), Calendar);
    Today->setObjectName(QStringLiteral("TodayButton"));
    Clear->setObjectName(QStringLiteral("ClearButton"));
    Buttons->addWidget(Today);
    Buttons->addStretch();
    Buttons->addWidget(Clear);
    Layout->addLayout(Buttons);
    connect(Today, &QPushButton::clicked, this, &TKestrelDateEdit::ChooseToday);
    connect(Clear, &QPushButton::clicked, this, &TKestrelDateEdit::ChooseNull);
    Calendar->installEventFilter(this);
}

bool TKestrelDateEdit::eventFilter(QObject* AWatched, QEvent* AEvent) {
    // An empty editor opens its calendar on the current month, not on the empty state's 1899.
    if (AEvent->type() == QEvent::Show && AWatched == calendarWidget() && IsNull()) {
        // Unheard by the popup, which would take a selection for the user's choice.
        const QSignalBlocker Blocker(calendarWidget());
        calendarWidget()->setSelectedDate(QDate::currentDate());
    }
    return QDateTimeEdit::eventFilter(AWatched, AEvent);
}

void TKestrelDateEdit::keyPressEvent(QKeyEvent* AEvent) {
    if ((AEvent->key() == Qt::Key_Tab || AEvent->key() == Qt::Key_Backtab) && IsNull()) {
        // The empty editor shows "-", no sections to step through; QDateTimeEdit would keep the focus
        // for ever. Tab leaves it, as it leaves every other editor.
        const bool Forward = AEvent->key() == Qt::Key_Tab && !(AEvent->modifiers() & Qt::ShiftModifier);
        QWidget::focusNextPrevChild(Forward);
        AEvent->accept();
        return;
    }
    if (AEvent->key() == Qt::Key_Delete && AEvent->modifiers() == Qt::NoModifier && FClearOnDelete &&
        !isReadOnly()) {
        ChooseNull();
        AEvent->accept();
        return;
    }
    const bool OpensCalendar = AEvent->key() == Qt::Key_F4 ||
                               (AEvent->key() == Qt::Key_Down && (AEvent->modifiers() & Qt::AltModifier));
    if (OpensCalendar && calendarPopup() && !isReadOnly()) {
        // The calendar opens from its button only: press it.
        const QPointF Button(width() - style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this) / 2.0,
                             height() / 2.0);
        QMouseEvent Press(QEvent::MouseButtonPress, Button, mapToGlobal(Button), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        mousePressEvent(&Press);
        AEvent->accept();
        return;
    }
    if (IsNull() && !isReadOnly() && !AEvent->text().isEmpty() && AEvent->text().at(0).isDigit()) {
        // Typing into the empty editor edits today's date section by section.
        Show(QDateTime(QDate::currentDate(), QTime(0, 0), Qt::UTC));
        setCurrentSectionIndex(0);
    }
    QDateTimeEdit::keyPressEvent(AEvent);
}

// ---------------------------------------------------------------------------------------------------------
// Editor factory

QWidget* KestrelCreateEditor(const TKestrelEditorProperties& AProperties, QWidget* AParent) {
    switch (AProperties.Kind) {
        case TKestrelEditorKind::ekNone:
            return nullptr;
        case TKestrelEditorKind::ekText:
            return new QLineEdit(AParent);
        case TKestrelEditorKind::ekSpin: {
            auto* Editor = new TKestrelSpinEdit(AParent);
            if (AProperties.Decimals > 0) {
                Editor->SetFloat(AProperties.Decimals);
            }
            Editor->setRange(AProperties.Minimum, AProperties.Maximum);
            Editor->SetClearOnDelete(AProperties.ClearOnDelete);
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
    return dynamic_cast<IKestrelValueEditor*>(AEditor);
}
