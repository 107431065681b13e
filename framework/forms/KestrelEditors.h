#pragma once

#include "KestrelVariant.h"

#include <QAbstractItemModel>
#include <QComboBox>
#include <QDate>
#include <QDateTime>
#include <QDoubleSpinBox>
#include <QIcon>
#include <QLineEdit>
#include <QList>
#include <QMetaObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QVariant>

#include <cstdint>
#include <functional>
#include <limits>

class QCalendarWidget;
class QEvent;
class QFocusEvent;
class QFrame;
class QKeyEvent;
class QMouseEvent;
class QTableView;
class QWheelEvent;

// The editors that the grids, the certificate data page and the batch dialog share. Each holds its
// value as a QVariant where null means empty, reports every change the user makes with ValueChanged
// (never for SetValue), clears to null on Delete unless told otherwise, and can be made read-only:
// the value stays visible but cannot be changed.
class IKestrelValueEditor {
public:
    using TValueChangedEvent = std::function<void(const QVariant& Value)>;

    virtual ~IKestrelValueEditor() = default;

    virtual QVariant Value() const = 0;
    // Shows the value without reporting a change.
    virtual void SetValue(const QVariant& AValue) = 0;
    virtual bool ReadOnly() const = 0;
    virtual void SetReadOnly(bool Value) = 0;
    virtual bool ClearOnDelete() const = 0;
    virtual void SetClearOnDelete(bool Value) = 0;
    // Runs AEvent on every ValueChanged while AContext lives.
    virtual QMetaObject::Connection OnValueChanged(QObject* AContext, TValueChangedEvent AEvent) = 0;
    // Takes what was typed and not yet taken (a date's text, a grade's token) as the value, reporting
    // the change; a text that is no value is refused visibly and leaves the value as it was. Editors
    // do this themselves when they are left; a command that reads the data while an editor still has
    // the focus (saving) asks first.
    virtual void FinishInput() {}
    // Whether the text last typed was refused and is still shown.
    virtual bool InputRefused() const { return false; }
};

// The column of AModel whose header holds AFieldName as Qt::UserRole, or else shows it; -1 when none.
int KestrelFieldColumn(const QAbstractItemModel& AModel, const QString& AFieldName);
// The first row whose AKeyColumn holds AKey (3 equals 3.0); -1 for null or when no row does.
int KestrelFindRow(const QAbstractItemModel& AModel, int AKeyColumn, const QVariant& AKey);

// A combo box whose value is a datum of the chosen row; none chosen is null. Shared by the lookup
// and image editors.
class TKestrelComboEdit : public QComboBox, public IKestrelValueEditor {
    Q_OBJECT

public:
    explicit TKestrelComboEdit(QWidget* AParent = nullptr);

    QVariant Value() const override { return FValue; }
    void SetValue(const QVariant& AValue) override;
    bool ReadOnly() const override { return FReadOnly; }
    void SetReadOnly(bool Value) override { FReadOnly = Value; }
    bool ClearOnDelete() const override { return FClearOnDelete; }
    void SetClearOnDelete(bool Value) override { FClearOnDelete = Value; }
    QMetaObject::Connection OnValueChanged(QObject* AContext, TValueChangedEvent AEvent) override;
    bool InputRefused() const override { return !FRefusedText.isEmpty(); }

    void showPopup() override;

Q_SIGNALS:
    void ValueChanged(const QVariant& Value);

protected:
    // Frames the box red with ATyped named in its tooltip; an empty text takes that back.
    void ShowRefused(const QString& ATyped);
    // Drops what was typed and not yet taken; false when there was nothing.
    virtual bool DropTyping() { return false; }
    // The value a row stands for, and the row of a value (-1 when none).
    virtual QVariant RowValue(int ARow) const = 0;
    virtual int RowOf(const QVariant& AValue) const = 0;
    // Handles a typed character; false leaves it to the combo box.
    virtual bool TypeAhead(QKeyEvent* /*AEvent*/) { return false; }
    // Shows FValue again after the rows changed (a filter switched, a table refilled).
    void SyncCurrentRow();
    // Takes the row's value as the user's choice.
    void ChooseRow(int ARow);

    void keyPressEvent(QKeyEvent* AEvent) override;
    void wheelEvent(QWheelEvent* AEvent) override;
    void focusInEvent(QFocusEvent* AEvent) override;
    void focusOutEvent(QFocusEvent* AEvent) override;

private:
    void Choose(const QVariant& AValue);

    QVariant FValue;
    // What Esc brings back: the value when the editor got the focus.
    QVariant FValueOnEntry;
    QString FRefusedText;
    bool FReadOnly = false;
    bool FClearOnDelete = true;
};

// A drop-down over a lookup table: the list shows the table's columns, the box the list field's text
// of the key value. Typing chooses the row whose list text is the whole typed token ("17", "4-",
// "nb"): the token grows until the editor is left or the typing pauses for TypingPauseMs; while
// longer texts still start with it, it waits (shown greyed). A token no row has is refused visibly. A value
// the (possibly filtered) table does not offer is shown through DisplayText, greyed as a placeholder, and
// kept until the user chooses another. The drop-down is as wide as its content needs and can be resized at
// its corner.
class TKestrelLookupEdit : public TKestrelComboEdit {
public:
    using TDisplayText = std::function<QString(const QVariant& Key)>;

    explicit TKestrelLookupEdit(QWidget* AParent = nullptr);

    // The table (not owned; it must outlive the editor) and its fields by name.
    // AShownFields lists the columns the drop-down shows, all when empty.
    void SetLookup(QAbstractItemModel* AModel, const QString& AKeyField, const QString& AListField,
                   const QStringList& AShownFields = {});
    QAbstractItemModel* LookupModel() const { return FLookupModel; }
    int KeyColumn() const { return FKeyColumn; }
    int ListColumn() const { return FListColumn; }
    QTableView* ListView() const { return FListView; }
    // The text of a value the table does not offer; by default the value's own text.
    void SetDisplayText(TDisplayText Value) { FDisplayText = std::move(Value); }

    void SetValue(const QVariant& AValue) override;
    void FinishInput() override;
    void showPopup() override;

    // The pause that ends a typed token.
    static constexpr int TypingPauseMs = 1000;

protected:
    QVariant RowValue(int ARow) const override;
    int RowOf(const QVariant& AValue) const override;
    bool TypeAhead(QKeyEvent* AEvent) override;
    bool DropTyping() override;

private:
    void ShowMissingValue();
    void ShowState();
    void FitListToContent();
    // The row whose list text is AText, -1 when none; ALonger tells whether longer texts start with it.
    int RowOfText(const QString& AText, bool& ALonger) const;

    QAbstractItemModel* FLookupModel = nullptr;
    QTableView* FListView;
    int FKeyColumn = -1;
    int FListColumn = -1;
    TDisplayText FDisplayText;
    QList<QMetaObject::Connection> FModelConnections;
    QWidget* FGrip = nullptr;
    bool FGripAdded = false;
    QString FTyped;
    QTimer* FTypingPause;
};

// One entry of an image combo box.
struct TKestrelImageComboItem {
    QString Text;
    QVariant Value;
    QIcon Icon;
};
using TKestrelImageComboItems = QList<TKestrelImageComboItem>;

// The text of the entry holding AValue; empty for null or a value no entry holds.
QString KestrelImageComboText(const TKestrelImageComboItems& AItems, const QVariant& AValue);

// A combo box of fixed entries (text, value, icon); the value is the chosen entry's.
class TKestrelImageCombo : public TKestrelComboEdit {
public:
    explicit TKestrelImageCombo(QWidget* AParent = nullptr);

    void SetItems(const TKestrelImageComboItems& AItems);
    const TKestrelImageComboItems& Items() const { return FItems; }

protected:
    QVariant RowValue(int ARow) const override;
    int RowOf(const QVariant& AValue) const override;

private:
    TKestrelImageComboItems FItems;
};

// A nullable number: an integer, or a float with a number of decimals shown without trailing zeros
// ("#.##" is two). An empty text is null; stepping from null starts at the minimum.
class TKestrelSpinEdit : public QDoubleSpinBox, public IKestrelValueEditor {
    Q_OBJECT

public:
    explicit TKestrelSpinEdit(QWidget* AParent = nullptr);

    // Integer values (the default) or floats with ADecimals decimals.
    void SetInteger();
    void SetFloat(int ADecimals);
    bool IsFloat() const { return FIsFloat; }

    // Null, an int or a double.
    QVariant Value() const override;
    void SetValue(const QVariant& AValue) override;
    bool IsNull() const { return FIsNull; }
    bool ReadOnly() const override { return isReadOnly(); }
    void SetReadOnly(bool Value) override { setReadOnly(Value); }
    bool ClearOnDelete() const override { return FClearOnDelete; }
    void SetClearOnDelete(bool Value) override { FClearOnDelete = Value; }
    QMetaObject::Connection OnValueChanged(QObject* AContext, TValueChangedEvent AEvent) override;

    QValidator::State validate(QString& AText, int& APos) const override;
    void fixup(QString& AText) const override;
    double valueFromText(const QString& AText) const override;
    QString textFromValue(double AValue) const override;
    void stepBy(int ASteps) override;

Q_SIGNALS:
    void ValueChanged(const QVariant& Value);

protected:
    void keyPressEvent(QKeyEvent* AEvent) override;
    StepEnabled stepEnabled() const override;

private:
    void Refresh();
    void Report();

    bool FIsFloat = false;
    bool FIsNull = true;
    bool FClearOnDelete = true;
    bool FSetting = false;
    QVariant FReported;
};

// A nullable date, or date and time, typed as a German user writes it (KestrelParseTypedDate) or
// picked from a calendar drop-down (F4, Alt+Down or its button) with "Heute" and "Löschen"; null is
// drawn "-". The value is the date-time serial (days since 30 December 1899, whole days without
// time); QDate and QDateTime only at this edge. The typed text is taken when the editor is left or on
// Enter; a text that is no date stays, framed red with the reason as its tooltip, and the value stays
// what it was. Esc brings back the text of the value.
class TKestrelDateEdit : public QLineEdit, public IKestrelValueEditor {
    Q_OBJECT

public:
    explicit TKestrelDateEdit(QWidget* AParent = nullptr);

    bool WithTime() const { return FWithTime; }
    void SetWithTime(bool Value);

    // Null or a double serial.
    QVariant Value() const override;
    void SetValue(const QVariant& AValue) override;
    bool IsNull() const { return !FValue.isValid(); }
    // Invalid when null.
    QDateTime DateTimeValue() const { return FValue; }
    void SetDateTimeValue(const QDateTime& AValue);
    QDate DateValue() const { return FValue.date(); }
    void SetDateValue(const QDate& AValue) {
        SetDateTimeValue(AValue.isValid() ? QDateTime(AValue, QTime(0, 0)) : QDateTime());
    }
    bool ReadOnly() const override { return isReadOnly(); }
    void SetReadOnly(bool Value) override { setReadOnly(Value); }
    bool ClearOnDelete() const override { return FClearOnDelete; }
    void SetClearOnDelete(bool Value) override { FClearOnDelete = Value; }
    QMetaObject::Connection OnValueChanged(QObject* AContext, TValueChangedEvent AEvent) override;
    void FinishInput() override;
    bool InputRefused() const override { return FRefused; }

    // Wide enough for a whole date (and time) beside the calendar button.
    QSize minimumSizeHint() const override;
    QSize sizeHint() const override { return minimumSizeHint().expandedTo(QLineEdit::sizeHint()); }

    // The drop-down's calendar; the buttons "Heute" and "Löschen" sit in it.
    QCalendarWidget* calendarWidget() const { return FCalendar; }
    void ShowCalendar();
    // The buttons of the drop-down; they report the change like any edit.
    void ChooseToday();
    void ChooseNull();

Q_SIGNALS:
    void ValueChanged(const QVariant& Value);

protected:
    void keyPressEvent(QKeyEvent* AEvent) override;
    void focusInEvent(QFocusEvent* AEvent) override;
    void focusOutEvent(QFocusEvent* AEvent) override;

private:
    void CreateCalendar();
    void Choose(const QDateTime& AValue);
    void ShowValue();
    void SetRefused(bool Value);
    QString Format() const;

    QDateTime FValue;
    bool FWithTime = false;
    bool FClearOnDelete = true;
    bool FRefused = false;
    QFrame* FPopup = nullptr;
    QCalendarWidget* FCalendar = nullptr;
};

// The date-time serial of a local date-time and back; an invalid QDateTime for 0 (null) or a serial
// outside years 1 to 9999.
double KestrelDateTimeToSerial(const QDateTime& AValue);
QDateTime KestrelSerialToDateTime(double AValue);

// What kind of editor a value gets, and how it is set up.
enum class TKestrelEditorKind { ekNone, ekText, ekSpin, ekLookup, ekImageCombo, ekDate };

struct TKestrelEditorProperties {
    TKestrelEditorKind Kind = TKestrelEditorKind::ekNone;
    bool ClearOnDelete = true;
    // ekLookup: the table (not owned; once it is destroyed the editor offers nothing) and its key and
    // list fields; DisplayText for values it lacks.
    QPointer<QAbstractItemModel> LookupModel;
    QString KeyField;
    QString ListField;
    QStringList ShownFields;
    TKestrelLookupEdit::TDisplayText LookupDisplayText;
    // ekSpin: the range and, for floats, the decimals (0 = integers).
    double Minimum = 0;
    double Maximum = std::numeric_limits<int32_t>::max();
    int Decimals = 0;
    // ekImageCombo
    TKestrelImageComboItems Items;
    // ekDate
    bool WithTime = false;
};

// A new editor of the kind (a QLineEdit for ekText, none for ekNone), owned by AParent.
QWidget* KestrelCreateEditor(const TKestrelEditorProperties& AProperties, QWidget* AParent);
// The editor's value-editor interface; none for a plain text editor.
IKestrelValueEditor* KestrelValueEditor(QWidget* AEditor);
// Takes what was typed into the value editor that has the focus (FinishInput), if one has it; for
// commands that read the data while the teacher is still in an editor.
void KestrelFinishFocusedInput();
