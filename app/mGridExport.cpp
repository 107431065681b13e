#include "mGridExport.h"

#include "KestrelDataStorageConsts.h"
#include "KestrelDateTime.h"
#include "KestrelFileDialogDates.h"
#include "KestrelGridDelegate.h"
#include "KestrelUtils.h"
#include "uAppConsts.h"
#include "uMyAlbatrosError.h"

#include <QDate>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QMessageBox>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QUrl>

namespace {

// The save dialog's filters: "Description (*.x)|*.x|..." as Qt's name filters.
QStringList NameFilters(const QString& Filter) {
    // Reads the parts in pairs: "Web|*.htm;*.html" becomes "Web (*.htm *.html)", while a
    // description that already has a bracket is taken as it is. A last part without a partner is
    // dropped.
    const QStringList Parts = Filter.split(u'|');
    QStringList Result;
    for (qsizetype I = 0; I + 1 < Parts.size(); I += 2) {
        const QString Patterns = QString(Parts[I + 1]).replace(u';', u' ');
        Result << (Parts[I].contains(u'(') ? Parts[I] : QStringLiteral("%1 (%2)").arg(Parts[I], Patterns));
    }
    return Result;
}

// The extension of each filter entry, in the dialog's order.
const QString& FilterExtension(TExportFormat Format) {
    // Static, because the function returns a reference that must stay valid after the call.
    static const QString Xlsx = QStringLiteral("xlsx");
    static const QString Html = QStringLiteral("html");
    return Format == TExportFormat::efXlsx ? Xlsx : Html;
}

// A date of the file (days since 30.12.1899) as a calendar day; none for what is no day.
QVariant SerialDate(const QVariant& Value) {
    if (Value.typeId() == QMetaType::QDate || Value.typeId() == QMetaType::QDateTime) {
        return Value.toDate();
    }
    bool IsNumber = false;
    const double Serial = Value.toDouble(&IsNumber);
    TKestrelDateTimeParts Parts;
    if (!IsNumber || Serial == 0.0 || !KestrelTryDecodeDateTime(Serial, Parts)) {
        return QVariant();
    }
    return QDate(Parts.Year, Parts.Month, Parts.Day);
}

// A cell of a described column, by the column's kind: what it shows in its own words (a grade's
// token, a reminder's name, a mean) is a number when written as one, dates are days, numbers stay
// numbers and texts keep their line breaks.
QVariant DescribedCell(const TKestrelGridColumn& Column, const QModelIndex& Index) {
    const QVariant Value = Index.data(Qt::EditRole);
    if (KestrelVarIsNull(Value)) {
        return QVariant();
    }
    const QString Shown = Index.data(Qt::DisplayRole).toString();
    if (Column.DisplayText || Column.Editor.Kind == TKestrelEditorKind::ekLookup) {
        if (Column.ValueType == TKestrelValueType::vtText) {
            return Shown.isEmpty() ? QVariant() : QVariant(Shown);
        }
        return ExportShownCell(Shown);
    }
    switch (Column.ValueType) {
        case TKestrelValueType::vtDate:
            return SerialDate(Value);
        case TKestrelValueType::vtInteger:
        case TKestrelValueType::vtFloat:
            return IsExportNumber(Value) ? Value : ExportShownCell(Shown);
        case TKestrelValueType::vtText:
            break;
    }
    return Shown.isEmpty() ? QVariant() : QVariant(Shown);
}

// The cell as the grid draws it; a number or a date stays typed while the grid shows it as itself.
QVariant ExportCell(const QTableView& Grid, const QModelIndex& Index) {
    if (const TKestrelGridColumn* Column = KestrelGridColumnOf(Grid.model(), Index.column())) {
        return DescribedCell(*Column, Index);
    }
    const QVariant Value = Index.data(Qt::DisplayRole);
    if (!Value.isValid() || Value.isNull()) {
        return QVariant();
    }
    static const QStyledItemDelegate Plain;
    const auto* Delegate = qobject_cast<const QStyledItemDelegate*>(Grid.itemDelegateForIndex(Index));
    if (Delegate != nullptr) {
        // Drawn text marks line breaks as line separators; the file keeps them as breaks.
        QString Shown = Delegate->displayText(Value, Grid.locale());
        if (Shown != Plain.displayText(Value, Grid.locale())) {
            Shown.replace(QChar::LineSeparator, u'\n');
            return Shown.isEmpty() ? QVariant() : QVariant(Shown);
        }
    }
    if (Value.typeId() == QMetaType::QDate || Value.typeId() == QMetaType::QDateTime) {
        return Value.toDate();
    }
    if (IsExportNumber(Value)) {
        return Value;
    }
    const QString Text = Value.toString();
    return Text.isEmpty() ? QVariant() : QVariant(Text);
}

bool HasExportExtension(const QString& FileName) {
    try {
        ExportFormatOf(FileName);
        return true;
    } catch (const EMyAlbatrosError&) {
        return false;
    }
}

}  // namespace

TExportTable GridExportTable(const QTableView& Grid, const QString& Title, const QString& Name) {
    TExportTable Table{Name, Title, {}, {}};
    QAbstractItemModel* Model = Grid.model();
    if (Model == nullptr) {
        return Table;
    }
    // A model may deliver its rows in portions, so the rest is fetched before the rows are
    // counted.
    while (Model->canFetchMore(QModelIndex())) {
        Model->fetchMore(QModelIndex());
    }
    const QHeaderView& Header = *Grid.horizontalHeader();
    QList<int> Columns;
    // Walks the columns in the order seen on screen but notes their logical numbers, which the
    // model needs. If column 2 was dragged to the front, visual 0 gives logical 2.
    for (int Visual = 0; Visual < Header.count(); ++Visual) {
        const int Logical = Header.logicalIndex(Visual);
        if (!Header.isSectionHidden(Logical) && Header.sectionSize(Logical) > 0) {
            Columns << Logical;
            Table.Headers << Model->headerData(Logical, Qt::Horizontal, Qt::DisplayRole).toString();
        }
    }
    // The model is the one the view shows, so a proxy's filter and sorting carry over. Cells
    // follow the same column list as the headers and line up with them.
    for (int Row = 0; Row < Model->rowCount(); ++Row) {
        if (Grid.isRowHidden(Row)) {
            continue;
        }
        QVariantList Cells;
        Cells.reserve(Columns.size());
        for (const int Column : Columns) {
            Cells << ExportCell(Grid, Model->index(Row, Column));
        }
        Table.Rows << Cells;
    }
    return Table;
}

TGridExportModule::TGridExportModule(QWidget* Parent)
    : QObject(Parent), FParent(Parent), FSaveDialog(new QFileDialog(Parent)) {
    FSaveDialog->setWindowTitle(LoadResString(uAppConsts::SExportDialogTitle));
    FSaveDialog->setAcceptMode(QFileDialog::AcceptSave);
    KestrelShowDisplayDates(*FSaveDialog);
    // Only an existing folder can be chosen; the file itself may be new.
    FSaveDialog->setFileMode(QFileDialog::AnyFile);
    FSaveDialog->setNameFilters(NameFilters(LoadResString(uAppConsts::SExportDialogFilter)));
    FSaveDialog->setDefaultSuffix(FilterExtension(TExportFormat::efXlsx));
    // A name typed without extension gets the one of the chosen filter.
    connect(FSaveDialog, &QFileDialog::filterSelected, this, [this](const QString& Filter) {
        const qsizetype Index = FSaveDialog->nameFilters().indexOf(Filter);
        FSaveDialog->setDefaultSuffix(
            FilterExtension(Index == 1 ? TExportFormat::efHtml : TExportFormat::efXlsx));
    });
    // The dialog is owned by this module, not by the window it is shown over.
    connect(this, &QObject::destroyed, FSaveDialog, &QObject::deleteLater);
}

QString TGridExportModule::Execute(const QTableView& Grid, const QString& Title, const QString& Name,
                                   const QString& Suggested) {
    FSaveDialog->selectNameFilter(FSaveDialog->nameFilters().value(0));
    FSaveDialog->setDefaultSuffix(FilterExtension(TExportFormat::efXlsx));
    if (!Suggested.isEmpty()) {
        const QFileInfo File(Suggested);
        FSaveDialog->setDirectory(File.absolutePath());
        FSaveDialog->selectFile(File.fileName());
    }
    if (FSaveDialog->exec() != QDialog::Accepted || FSaveDialog->selectedFiles().isEmpty()) {
        return QString();
    }
    QString FileName = FSaveDialog->selectedFiles().first();
    const TExportFormat Format = ChosenFormat(FileName);
    // A name whose dot is part of it ("Dr. Beispiel") gets the chosen format's extension all the same.
    if (!HasExportExtension(FileName)) {
        FileName += u'.' + FilterExtension(Format);
    }
    return WriteAndOpen(GridExportTable(Grid, Title, Name), FileName, Format) ? FileName : QString();
}

bool TGridExportModule::WriteAndOpen(const TExportTable& Table, const QString& FileName,
                                     TExportFormat Format) {
    try {
        TKestrelWaitCursor::Instance().Start();
        // Stops the wait cursor as soon as the try block is left, also by an exception, so it is
        // gone before the message box appears.
        const auto Stop = qScopeGuard([] { TKestrelWaitCursor::Instance().Stop(); });
        WriteExportFile({Table}, FileName, Format);
    } catch (const EPlatformException& E) {
        QMessageBox::critical(FParent, LoadResString(KestrelDataStorageConsts::SErrorCaption), E.Message());
        return false;
    }
    // Whether a program opens it is the desktop's business; a failure stays silent.
    QDesktopServices::openUrl(QUrl::fromLocalFile(FileName));
    return true;
}

// The file name decides first. If ExportFormatOf throws because it gives no format, the filter
// selected in the dialog does.
TExportFormat TGridExportModule::ChosenFormat(const QString& FileName) const {
    try {
        return ExportFormatOf(FileName);
    } catch (const EMyAlbatrosError&) {
        const qsizetype Index = FSaveDialog->nameFilters().indexOf(FSaveDialog->selectedNameFilter());
        return Index == 1 ? TExportFormat::efHtml : TExportFormat::efXlsx;
    }
}

QString SuggestedExportFile(const QString& ProjectFile, const QString& ViewCaption, const QString& Name) {
    static const QRegularExpression NotInFileNames(QStringLiteral("[\\\\/:*?\"<>|\\x00-\\x1f]"));
    const QString Folder = ProjectFile.isEmpty() ? QDir::homePath() : QFileInfo(ProjectFile).absolutePath();
    QString Base =
        Name.trimmed().isEmpty() ? ViewCaption : ViewCaption + QStringLiteral(" - ") + Name.trimmed();
    Base.replace(NotInFileNames, QStringLiteral("_"));
    return QDir(Folder).filePath(Base);
}

void ExportGrid(const QTableView& Grid, const QString& Title, const QString& Name, const QString& Suggested) {
    TGridExportModule Module(Grid.window());
    Module.Execute(Grid, Title, Name, Suggested);
}
