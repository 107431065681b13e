/*
 * Lets the user map the columns of a spreadsheet to import targets, previews the resulting changes
 * and writes them to the project. Control runs in one direction: a chosen sheet fills the columns,
 * the columns give a mapping, the mapping gives FPlan, and ShowPlan displays it. A change at one
 * stage reruns the stages after it, so the overwrite box only redraws the plan while a new target
 * plans again. ApplyImport remembers the mapping for this column layout, writes the plan's changes
 * and records them as one undo step. FSheets points into FSpreadsheet, so the dialog keeps the
 * spreadsheet for its whole life.
 */
#include "fImportDialog.h"

#include "KestrelStorage.h"
#include "uAppConsts.h"
#include "uMyAlbatrosConsts.h"
#include "uMyAlbatrosError.h"
#include "uProject.h"
#include "uUndo.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCryptographicHash>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QUndoStack>
#include <QVBoxLayout>

namespace {

using namespace uAppConsts;
using TStatus = TImportChange::TStatus;

// Where the mappings are kept: one value per sheet layout, named after its captions' digest.
const QString MappingsKey = QStringLiteral("Import\\Zuordnungen");

QString StatusText(TStatus Status) {
    using namespace uMyAlbatrosConsts;
    switch (Status) {
        case TStatus::Change:
            return LoadResString(SImportStatusChange);
        case TStatus::Conflict:
            return LoadResString(SImportStatusConflict);
        case TStatus::Refused:
            return LoadResString(SImportStatusRefused);
    }
    // Reached only by a value outside the three cases; it keeps the function defined for it.
    return QString();
}

// The table shows line breaks as spaces, and the tooltip keeps the text as it is. The flags leave
// out editing, which matters in the columns table, where the edit triggers are not switched off.
QTableWidgetItem* Cell(const QString& Text) {
    auto* Item = new QTableWidgetItem(QString(Text).replace(u'\n', u' '));
    Item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    Item->setToolTip(Text);
    return Item;
}

}  // namespace

TImportDialog::TImportDialog(TMyAlbatrosDocument& Document, TSpreadsheet Spreadsheet, const QString& FileName,
                             TKestrelStorage* Storage, QWidget* Parent)
    : QDialog(Parent),
      FDocument(Document),
      FSpreadsheet(std::move(Spreadsheet)),
      FFileName(FileName),
      FStorage(Storage),
      FSheet(new QComboBox(this)),
      FColumns(new QTableWidget(this)),
      FPreview(new QTableWidget(this)),
      FSummary(new QLabel(this)),
      FOverwrite(new QCheckBox(LoadResString(SImportOverwrite), this)),
      FApply(nullptr) {
    setWindowTitle(LoadResString(SImportCaption));
    setObjectName(QStringLiteral("ImportDialog"));
    auto* Layout = new QVBoxLayout(this);
    auto* File = new QLabel(FormatResString(SImportFileLabel, {QFileInfo(FileName).fileName()}), this);
    File->setToolTip(FileName);
    Layout->addWidget(File);
    auto* SheetLabel = new QLabel(LoadResString(SImportSheetLabel), this);
    SheetLabel->setBuddy(FSheet);
    auto* SheetRow = new QHBoxLayout;
    SheetRow->addWidget(SheetLabel);
    SheetRow->addWidget(FSheet, 1);
    Layout->addLayout(SheetRow);

    auto* ColumnsLabel = new QLabel(LoadResString(SImportColumnsLabel), this);
    ColumnsLabel->setBuddy(FColumns);
    Layout->addWidget(ColumnsLabel);
    FColumns->setColumnCount(2);
    FColumns->setHorizontalHeaderLabels({LoadResString(SImportColColumn), LoadResString(SImportColTarget)});
    FColumns->horizontalHeader()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    FColumns->horizontalHeader()->setStretchLastSection(true);
    FColumns->verticalHeader()->hide();
    FColumns->setSelectionMode(QAbstractItemView::SingleSelection);
    Layout->addWidget(FColumns, 2);

    auto* PreviewLabel = new QLabel(LoadResString(SImportPreviewLabel), this);
    PreviewLabel->setBuddy(FPreview);
    Layout->addWidget(PreviewLabel);
    const QStringList Headers = {LoadResString(SImportColStatus),
                                 LoadResString(SChangesColStudent),
                                 LoadResString(uMyAlbatrosConsts::SExportCaptionFach),
                                 LoadResString(SChangesColField),
                                 LoadResString(SChangesColOld),
                                 LoadResString(SChangesColNew),
                                 LoadResString(SImportColReason)};
    FPreview->setColumnCount(static_cast<int>(Headers.size()));
    FPreview->setHorizontalHeaderLabels(Headers);
    // The short columns as wide as their texts; the old value, the new one and the reason share the rest,
    // so a long old assessment leaves room to read what replaces it.
    for (int Column = 0; Column < FPreview->columnCount(); ++Column) {
        // Columns 4, 5 and 6 stretch; 0 to 3 follow their contents. The test depends on the order
        // of Headers above.
        FPreview->horizontalHeader()->setSectionResizeMode(
            Column, Column >= 4 ? QHeaderView::Stretch : QHeaderView::ResizeToContents);
    }
    FPreview->setWordWrap(true);
    FPreview->verticalHeader()->hide();
    FPreview->setSelectionBehavior(QAbstractItemView::SelectRows);
    FPreview->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Layout->addWidget(FPreview, 3);
    FSummary->setWordWrap(true);
    Layout->addWidget(FSummary);
    Layout->addWidget(FOverwrite);

    auto* Buttons = new QDialogButtonBox(this);
    FApply = Buttons->addButton(LoadResString(SImportApply), QDialogButtonBox::AcceptRole);
    Buttons->addButton(QDialogButtonBox::Cancel);
    // The button does not accept the dialog directly: ApplyImport does so itself once the changes
    // are written.
    connect(Buttons, &QDialogButtonBox::accepted, this, [this] { ApplyImport(); });
    connect(Buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    Layout->addWidget(Buttons);

    // Overwriting changes which planned items are written, not the plan, so redrawing is enough.
    connect(FOverwrite, &QCheckBox::toggled, this, [this] { ShowPlan(); });
    // The plan points into the project: another project ends the dialog.
    connect(&FDocument, &TMyAlbatrosDocument::Replaced, this, &QDialog::reject);
    resize(900, 640);

    // The sheets are added before the signal is connected, since the first item added to an empty
    // box changes its index. The explicit call below then fills the columns once.
    LoadSheets();
    connect(FSheet, &QComboBox::currentIndexChanged, this, [this] { FillColumns(); });
    FillColumns();
}

TImportDialog::~TImportDialog() = default;

// The boxes live only as cell widgets in column 1 of the table. The result is null for a row that
// has no box yet.
QComboBox* TImportDialog::TargetBox(int Column) const {
    return qobject_cast<QComboBox*>(FColumns->cellWidget(Column, 1));
}

void TImportDialog::LoadSheets() {
    // The entry for all sheets exists only when there are several, and it moves every sheet's
    // entry down by one; FillColumns reverses this shift.
    if (FSpreadsheet.Sheets.size() > 1) {
        FSheet->addItem(LoadResString(SImportAllSheets));
    }
    for (const TSpreadsheetSheet& Sheet : FSpreadsheet.Sheets) {
        FSheet->addItem(Sheet.Name);
    }
    FSheet->setEnabled(FSheet->count() > 1);
}

void TImportDialog::FillColumns() {
    FSheets.clear();
    FCaptions.clear();
    // With three sheets, entry 0 gives -1 and means all of them, and entry 2 gives 1, the second
    // sheet. With a single sheet nothing is subtracted and entry 0 is that sheet.
    const int Index = FSheet->currentIndex() - (FSpreadsheet.Sheets.size() > 1 ? 1 : 0);
    if (Index < 0) {
        for (const TSpreadsheetSheet& Sheet : FSpreadsheet.Sheets) {
            FSheets.append(&Sheet);
        }
    } else if (Index < FSpreadsheet.Sheets.size()) {
        FSheets.append(&FSpreadsheet.Sheets[Index]);
    }
    try {
        FCaptions = ImportCaptions(FSheets, FFileName);
    } catch (const EMyAlbatrosError& E) {
        FColumns->setRowCount(0);
        FPlan = {};
        // ShowPlan sets the summary and the button from the emptied plan, so the error text and
        // the disabled button must come after it.
        ShowPlan();
        FSummary->setText(E.Message());
        FApply->setEnabled(false);
        return;
    }
    const TMyAlbatrosProject& Project = *FDocument.Project();
    TImportMapping Mapping = AutomaticImportMapping(Project, FCaptions);
    // Without a storage, or for a layout not met before, the text is empty and the automatic
    // mapping is used.
    const QString Remembered =
        FStorage != nullptr ? FStorage->ReadString(MappingsKey, LayoutKey(), QString()) : QString();
    if (!Remembered.isEmpty()) {
        try {
            // If parsing throws, the assignment does not take place and Mapping keeps its
            // automatic value.
            Mapping = ParseImportMapping(Remembered, FCaptions, Mapping);
        } catch (const EMyAlbatrosError&) {
            // A mapping of an older layout: the automatic one stands.
        }
    }
    const QList<TImportTarget> Targets = ImportTargets();
    FColumns->setRowCount(static_cast<int>(FCaptions.size()));
    for (int Row = 0; Row < FCaptions.size(); ++Row) {
        FColumns->setItem(Row, 0, Cell(FCaptions[Row]));
        auto* Box = new QComboBox(FColumns);
        for (const TImportTarget& Target : Targets) {
            // The key travels as the item's data, and Mapping() turns it back into a target; the
            // caption is for display only.
            Box->addItem(ImportTargetCaption(Project, Target), ImportTargetKey(Target));
        }
        // value() gives a default target when the mapping is shorter than the captions. A target
        // not in the list gives -1, a box with nothing selected.
        Box->setCurrentIndex(static_cast<int>(Targets.indexOf(Mapping.value(Row))));
        Box->setAccessibleName(FCaptions[Row]);
        // Connected only after the index is set. Otherwise filling the first rows would call
        // Replan, and Mapping() would reach rows whose box does not exist yet.
        connect(Box, &QComboBox::currentIndexChanged, this, [this] { Replan(); });
        FColumns->setCellWidget(Row, 1, Box);
    }
    Replan();
}

// Gives one target per row, in the order of FCaptions. A key that names no target becomes the
// default target, so the positions never shift.
TImportMapping TImportDialog::Mapping() const {
    TImportMapping Result;
    for (int Row = 0; Row < FColumns->rowCount(); ++Row) {
        Result.append(ImportTargetOfKey(TargetBox(Row)->currentData().toString()).value_or(TImportTarget()));
    }
    return Result;
}

void TImportDialog::Replan() {
    try {
        // The plan is built anew from the project and all the boxes, so nothing of an earlier
        // mapping remains in it.
        FPlan = PlanImport(*FDocument.Project(), FSheets, FCaptions, Mapping());
    } catch (const EMyAlbatrosError& E) {
        FPlan = {};
        ShowPlan();
        FSummary->setText(E.Message());
        FApply->setEnabled(false);
        return;
    }
    ShowPlan();
}

void TImportDialog::ShowPlan() {
    FPreview->setRowCount(static_cast<int>(FPlan.Items.size()));
    const bool Overwrite = FOverwrite->isChecked();
    for (int Row = 0; Row < FPlan.Items.size(); ++Row) {
        const TImportChange& Change = FPlan.Items[Row];
        const QStringList Texts = {
            StatusText(Change.Status), Change.StudentName, Change.Subject, Change.FieldCaption,
            Change.OldShown,           Change.NewShown,    Change.Reason};
        for (int Column = 0; Column < Texts.size(); ++Column) {
            // setItem replaces and deletes the cell's former item, so redrawing leaves no colour
            // from an earlier state of the overwrite box.
            QTableWidgetItem* Item = Cell(Texts[Column]);
            // A conflict that stays, and a refusal, are never applied: they stand out.
            if (Change.Status == TStatus::Refused || (Change.Status == TStatus::Conflict && !Overwrite)) {
                Item->setForeground(Change.Status == TStatus::Refused ? QColor(0xB0, 0x00, 0x20)
                                                                      : QColor(0x8A, 0x5A, 0x00));
            }
            FPreview->setItem(Row, Column, Item);
        }
    }
    // The texts wrap, so the heights can be worked out only after the cells are filled.
    FPreview->resizeRowsToContents();
    QString Summary = FPlan.Summary();
    if (!FPlan.SkippedSheets.isEmpty()) {
        Summary +=
            u' ' + FormatResString(SImportSkippedSheets, {FPlan.SkippedSheets.join(QStringLiteral(", "))});
    }
    if (FPlan.Items.isEmpty()) {
        Summary += u' ' + LoadResString(uMyAlbatrosConsts::SImportNoChanges);
    }
    FSummary->setText(Summary);
    // The button asks the same function that ApplyImport takes its writes from, so it is enabled
    // exactly when there is something to write.
    FApply->setEnabled(!ImportWrites(FPlan, Overwrite).empty());
}

// The digest serves as a value name of fixed length, 40 hex digits, whatever the captions contain.
// Equal captions in equal order share one mapping; a renamed, added or moved column gives another
// name.
QString TImportDialog::LayoutKey() const {
    return QString::fromLatin1(
        QCryptographicHash::hash(FCaptions.join(u'\n').toUtf8(), QCryptographicHash::Sha1).toHex());
}

void TImportDialog::ApplyImport() {
    // Remembered before the writes are looked at, so the choice of columns is kept even if nothing
    // is written. After a failed reading the captions are empty and nothing is stored.
    if (FStorage != nullptr && !FCaptions.isEmpty()) {
        FStorage->WriteString(MappingsKey, LayoutKey(), ImportMappingText(FCaptions, Mapping()));
    }
    std::vector<TImportWrite> Writes = ImportWrites(FPlan, FOverwrite->isChecked());
    if (Writes.empty()) {
        accept();
        return;
    }
    // Collected here because Writes is moved into the undo step below and cannot be read
    // afterwards. There is one entry per write, so a course with two changed fields appears twice.
    QList<const TKestrelAbstractDataObject*> Changed;
    for (const TImportWrite& Write : Writes) {
        Changed.append(Write.Course);
    }
    ApplyImportWrites(Writes);
    const QString Text = FormatResString(SImportUndoText, {QFileInfo(FFileName).fileName()});
    // Without an undo stack the changes stay applied, but no step is recorded for them.
    if (QUndoStack* Stack = ProjectUndoStack()) {
        Stack->push(new TImportStep(Text, std::move(Writes)));
    }
    // Comes after the writes, so whoever reacts to the notice reads the new values.
    FDocument.NoteChanged(Changed);
    accept();
}
