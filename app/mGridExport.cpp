/*
 * Turns a table view into a plain table of headers and cells and writes it as an xlsx or HTML
 * file. ExportGrid creates a short-lived module whose Execute asks for the file name, settles the
 * format, collects the table and has it written and opened. GridExportTable needs no dialog and
 * can be used alone when just the table is wanted. The order of the save dialog's filter entries
 * matters, because the second one stands for HTML.
 */
#include "mGridExport.h"

#include "KestrelDataStorageConsts.h"
#include "KestrelUtils.h"
#include "uAppConsts.h"
#include "uMyAlbatrosError.h"

#include <QDate>
#include <QDesktopServices>
#include <QFileDialog>
#include <QHeaderView>
#include <QMessageBox>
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

// The cell as the grid draws it; a number or a date stays typed while the grid shows it as itself.
QVariant ExportCell(const QTableView& Grid, const QModelIndex& Index) {
    const QVariant Value = Index.data(Qt::DisplayRole);
    if (!Value.isValid() || Value.isNull()) {
        return QVariant();
    }
    // The yardstick for the grid's own delegate. If a delegate draws 2 as "good", the texts differ
    // and "good" is exported; if it draws "2", the number itself goes on to the checks below.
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
    // Reached when the delegate draws the value in the default way; the export keeps the day and
    // drops a time.
    if (Value.typeId() == QMetaType::QDate || Value.typeId() == QMetaType::QDateTime) {
        return Value.toDate();
    }
    if (IsExportNumber(Value)) {
        return Value;
    }
    const QString Text = Value.toString();
    return Text.isEmpty() ? QVariant() : QVariant(Text);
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
    // Only an existing folder can be chosen; the file itself may be new.
    FSaveDialog->setFileMode(QFileDialog::AnyFile);
    FSaveDialog->setNameFilters(NameFilters(LoadResString(uAppConsts::SExportDialogFilter)));
    FSaveDialog->setDefaultSuffix(FilterExtension(TExportFormat::efXlsx));
    // A name typed without extension gets the one of the chosen filter.
    connect(FSaveDialog, &QFileDialog::filterSelected, this, [this](const QString& Filter) {
        const qsizetype Index = FSaveDialog->nameFilters().indexOf(Filter);
        // The second entry gives html and the others xlsx, the same rule as in ChosenFormat; both
        // must change if the entries are reordered.
        FSaveDialog->setDefaultSuffix(
            FilterExtension(Index == 1 ? TExportFormat::efHtml : TExportFormat::efXlsx));
    });
    // The dialog is owned by this module, not by the window it is shown over.
    connect(this, &QObject::destroyed, FSaveDialog, &QObject::deleteLater);
}

QString TGridExportModule::Execute(const QTableView& Grid, const QString& Title, const QString& Name) {
    // The dialog is kept between calls, so filter and suffix are set back together and an earlier
    // choice does not carry over.
    FSaveDialog->selectNameFilter(FSaveDialog->nameFilters().value(0));
    FSaveDialog->setDefaultSuffix(FilterExtension(TExportFormat::efXlsx));
    if (FSaveDialog->exec() != QDialog::Accepted || FSaveDialog->selectedFiles().isEmpty()) {
        return QString();
    }
    const QString FileName = FSaveDialog->selectedFiles().first();
    const TExportFormat Format = ChosenFormat(FileName);
    // The table is collected only after the dialog was accepted. The result is empty after a
    // cancel or a failed write.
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

void ExportGrid(const QTableView& Grid, const QString& Title, const QString& Name) {
    // A local object is enough, because Execute returns only when the dialog is closed and the
    // file is dealt with.
    TGridExportModule Module(Grid.window());
    Module.Execute(Grid, Title, Name);
}
