#include "KestrelGridDelegate.h"

#include "KestrelAccessibility.h"
#include "KestrelDateTime.h"

#include <QAbstractItemModel>
#include <QDate>
#include <QLineEdit>
#include <QLocale>

namespace {

// Dates in the program's own locale (German by default), not the system's; built once per locale.
const TKestrelFormatSettings& ViewFormatSettings() {
    static QString Name;
    static TKestrelFormatSettings Settings;
    const QLocale Locale;
    if (Name != Locale.name()) {
        Settings = KestrelFormatSettingsFromLocale(Locale);
        Name = Locale.name();
    }
    return Settings;
}

// A damaged file may hold any number as a date: what no calendar day is shows as nothing.
QString DateText(const QVariant& AValue) {
    bool IsNumber = false;
    const double Serial = AValue.toDouble(&IsNumber);
    TKestrelDateTimeParts Parts;
    if (!IsNumber || Serial == 0.0 || !KestrelTryDecodeDateTime(Serial, Parts)) {
        return {};
    }
    if (Serial > 0.0) {
        return TKestrelDate(Serial).ToString(ViewFormatSettings());
    }
    return QLocale().toString(QDate(Parts.Year, Parts.Month, Parts.Day), QLocale::ShortFormat);
}

}  // namespace

const TKestrelGridColumn* KestrelGridColumnOf(const QAbstractItemModel* AModel, int AColumn) {
    if (!AModel) {
        return nullptr;
    }
    return AModel->headerData(AColumn, Qt::Horizontal, KestrelGridColumnRole)
        .value<const TKestrelGridColumn*>();
}

QString KestrelGridDisplayText(const TKestrelGridColumn& AColumn, const QVariant& AValue) {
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
            return IsNumber ? QLocale().toString(Number, 'g', 15) : AValue.toString();
        }
        case TKestrelValueType::vtInteger:
        case TKestrelValueType::vtText:
            break;
    }
    return AValue.toString();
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
    if (!KestrelVarSame(ValueEditor->Value(), Value)) {
        ValueEditor->SetValue(Value);
    }
}

void TKestrelGridDelegate::setModelData(QWidget* AEditor, QAbstractItemModel* AModel,
                                        const QModelIndex& AIndex) const {
    if (IKestrelValueEditor* ValueEditor = KestrelValueEditor(AEditor)) {
        AModel->setData(AIndex, ValueEditor->Value(), Qt::EditRole);
        return;
    }
    QStyledItemDelegate::setModelData(AEditor, AModel, AIndex);
}

void TKestrelGridDelegate::initStyleOption(QStyleOptionViewItem* AOption, const QModelIndex& AIndex) const {
    QStyledItemDelegate::initStyleOption(AOption, AIndex);
    if (const TKestrelGridColumn* Column = KestrelGridColumnOf(AIndex.model(), AIndex.column())) {
        AOption->text = KestrelGridDisplayText(*Column, AIndex.data(Qt::EditRole));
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
