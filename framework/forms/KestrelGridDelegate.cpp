#include "KestrelGridDelegate.h"

#include "KestrelAccessibility.h"
#include "KestrelDateTime.h"

#include <QAbstractItemModel>
#include <QDate>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>

namespace {

// The cell's value when its editor opened, kept on the editor for Esc.
constexpr char ValueBeforeEditing[] = "KestrelValueBeforeEditing";

// A damaged file may hold any number as a date: what no calendar day is shows as nothing.
QString DateText(const QVariant& AValue) {
    bool IsNumber = false;
    const double Serial = AValue.toDouble(&IsNumber);
    TKestrelDateTimeParts Parts;
    if (!IsNumber || Serial == 0.0 || !KestrelTryDecodeDateTime(Serial, Parts)) {
        return {};
    }
    return KestrelDisplayDateText(QDate(Parts.Year, Parts.Month, Parts.Day));
}

}  // namespace

const TKestrelGridColumn* KestrelGridColumnOf(const QAbstractItemModel* AModel, int AColumn) {
    if (!AModel) {
        return nullptr;
    }
    // A header that holds no such pointer converts to null, so callers must check the result. The
    // description is not owned by the caller.
    return AModel->headerData(AColumn, Qt::Horizontal, KestrelGridColumnRole)
        .value<const TKestrelGridColumn*>();
}

QString KestrelGridDisplayText(const TKestrelGridColumn& AColumn, const QVariant& AValue) {
    // Tested first, so a column's own DisplayText function is not called with null.
    if (KestrelVarIsNull(AValue)) {
        return {};
    }
    if (AColumn.DisplayText) {
        return AColumn.DisplayText(AValue);
    }
    switch (AColumn.ValueType) {
        case TKestrelValueType::vtDate:
            return DateText(AValue);
        case TKestrelValueType::vtFloat: {
            bool IsNumber = false;
            const double Number = AValue.toDouble(&IsNumber);
            // Fifteen significant digits hide binary rounding: 0.1 + 0.2 is shown as 0.3, with the
            // locale's decimal sign. A value that is no number keeps its own text.
            return IsNumber ? QLocale().toString(Number, 'g', 15) : AValue.toString();
        }
        case TKestrelValueType::vtInteger:
        case TKestrelValueType::vtText:
            break;
    }
    return AValue.toString();
}

namespace {

QStringList CellLines(const QString& AText) {
    QString Text = AText;
    Text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
    return Text.split(u'\n');
}

}  // namespace

int KestrelGridLineCount(const QString& AText) {
    int Lines = 1;
    for (qsizetype Index = 0; Index < AText.size() && Lines < KestrelGridMaxLines; ++Index) {
        const QChar C = AText[Index];
        if (C == u'\n' || (C == u'\r' && (Index + 1 == AText.size() || AText[Index + 1] != u'\n'))) {
            ++Lines;
        }
    }
    return Lines;
}

QString KestrelGridCellLines(const QString& AText) {
    if (!AText.contains(u'\n') && !AText.contains(u'\r')) {
        return AText;
    }
    QStringList Lines = CellLines(AText);
    if (Lines.size() > KestrelGridMaxLines) {
        Lines = Lines.mid(0, KestrelGridMaxLines);
        Lines.last() += QChar(0x2026);
    }
    return Lines.join(QChar::LineSeparator);
}

TKestrelGridDelegate::TKestrelGridDelegate(QObject* AParent) : QStyledItemDelegate(AParent) {}

QWidget* TKestrelGridDelegate::createEditor(QWidget* AParent, const QStyleOptionViewItem& AOption,
                                            const QModelIndex& AIndex) const {
    const TKestrelGridColumn* Column = KestrelGridColumnOf(AIndex.model(), AIndex.column());
    if (!Column || Column->Editor.Kind == TKestrelEditorKind::ekNone) {
        return QStyledItemDelegate::createEditor(AParent, AOption, AIndex);
    }
    QWidget* Editor = KestrelCreateEditor(Column->Editor, AParent);
    Editor->setAutoFillBackground(true);
    // A screen reader names the cell editor by its column and says whose cell it edits.
    KestrelSetAccessible(Editor, Column->Caption, AIndex.data(Qt::AccessibleTextRole).toString());
    if (IKestrelValueEditor* ValueEditor = KestrelValueEditor(Editor)) {
        // Posted at once: a chosen grade is in the course before the cell is left.
        auto* Self = const_cast<TKestrelGridDelegate*>(this);
        ValueEditor->OnValueChanged(Editor,
                                    [Self, Editor](const QVariant&) { Q_EMIT Self->commitData(Editor); });
    }
    return Editor;
}

void TKestrelGridDelegate::setEditorData(QWidget* AEditor, const QModelIndex& AIndex) const {
    IKestrelValueEditor* ValueEditor = KestrelValueEditor(AEditor);
    if (!ValueEditor) {
        QStyledItemDelegate::setEditorData(AEditor, AIndex);
        return;
    }
    // The model answers every commit with a change of the same cell: leave the editor (and the
    // cursor in its text) alone when it already shows the value.
    const QVariant Value = AIndex.data(Qt::EditRole);
    if (!AEditor->property(ValueBeforeEditing).isValid()) {
        AEditor->setProperty(ValueBeforeEditing, QVariantList{Value});
    }
    if (!KestrelVarSame(ValueEditor->Value(), Value)) {
        ValueEditor->SetValue(Value);
    }
}

void TKestrelGridDelegate::setModelData(QWidget* AEditor, QAbstractItemModel* AModel,
                                        const QModelIndex& AIndex) const {
    if (IKestrelValueEditor* ValueEditor = KestrelValueEditor(AEditor)) {
        // Taking a typed token reports it, which has already written it through a nested commit.
        ValueEditor->FinishInput();
        const QVariant Value = ValueEditor->Value();
        if (!KestrelVarSame(AIndex.data(Qt::EditRole), Value)) {
            AModel->setData(AIndex, Value, Qt::EditRole);
        }
        return;
    }
    QStyledItemDelegate::setModelData(AEditor, AModel, AIndex);
}

bool TKestrelGridDelegate::eventFilter(QObject* AObject, QEvent* AEvent) {
    auto* Editor = qobject_cast<QWidget*>(AObject);
    IKestrelValueEditor* ValueEditor = Editor ? KestrelValueEditor(Editor) : nullptr;
    if (ValueEditor && AEvent->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(AEvent)->key() == Qt::Key_Escape) {
        // Every change was written at once: Esc writes the old value back.
        const QVariantList Before = Editor->property(ValueBeforeEditing).toList();
        if (!Before.isEmpty() && !ValueEditor->ReadOnly()) {
            ValueEditor->SetValue(Before.first());
            Q_EMIT commitData(Editor);
        }
        Q_EMIT closeEditor(Editor, QAbstractItemDelegate::RevertModelCache);
        return true;
    }
    return QStyledItemDelegate::eventFilter(AObject, AEvent);
}

void TKestrelGridDelegate::initStyleOption(QStyleOptionViewItem* AOption, const QModelIndex& AIndex) const {
    QStyledItemDelegate::initStyleOption(AOption, AIndex);
    if (const TKestrelGridColumn* Column = KestrelGridColumnOf(AIndex.model(), AIndex.column())) {
        AOption->text = KestrelGridCellLines(KestrelGridDisplayText(*Column, AIndex.data(Qt::EditRole)));
        const QVariant Suggestion = AIndex.data(KestrelGridSuggestionRole);
        if (AOption->text.isEmpty() && !KestrelVarIsNull(Suggestion)) {
            AOption->text = KestrelGridDisplayText(*Column, Suggestion);
            AOption->font.setItalic(true);
            // On the selection the highlighted text colour stays: grey on the highlight cannot be read.
            const QColor Grey = AOption->palette.color(QPalette::Disabled, QPalette::Text);
            AOption->palette.setColor(QPalette::Text, Grey);
        }
    }
}

QString TKestrelListDelegate::displayText(const QVariant& AValue, const QLocale& ALocale) const {
    switch (AValue.typeId()) {
        case QMetaType::QDate:
            return KestrelDisplayDateText(AValue.toDate());
        case QMetaType::QDateTime:
            return KestrelDisplayDateTimeText(AValue.toDateTime());
        default:
            return QStyledItemDelegate::displayText(AValue, ALocale);
    }
}
