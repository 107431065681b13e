/*
 * Writes the same certificate values into many students at once through a two-page wizard. The
 * constructor fills a memory table from the project's students for a sortable grid, and builds one
 * check box and one editor per entry of FieldDefs, kept together in FFields. A change of
 * selection, tick or value ends in UpdateWizardButtons, which makes both pages evaluate again
 * whether they are complete. Finishing goes through accept(), which maps the selected rows back to
 * student numbers, writes the ticked values into the project's students and may restart the
 * wizard. ConfigureDataPage belongs before the dialog is shown, because it applies the layout's
 * visibility and edit rights.
 */
#include "fBatchCertificateDataDialog.h"

#include "KestrelAccessibility.h"
#include "KestrelEditors.h"
#include "KestrelMemTableModel.h"
#include "mLookup.h"
#include "uCertificateData.h"
#include "uDialogConsts.h"
#include "uProject.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QDateTime>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHash>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// Decides which widget CreateEditor builds; a new kind needs a case there that returns an editor
// KestrelValueEditor can work with.
enum class TEditorKind { ekLookup, ekDate, ekGrade, ekChoice };
// The values index FGroups and bound the group loop in ConfigureDataPage, so they must stay 0 and
// 1 in this order; the header's group accessors use the same numbers.
enum TGroup { grAbschlussdaten, grVersetzungsdaten };

// One row of the fixed field table. Table is read for ekLookup alone and Choices for ekChoice
// alone, where both pointers are dereferenced and so must be set.
struct TFieldDef {
    const char* FieldName;  // the layout row's name
    const TKestrelResString& Caption;
    TEditorKind Kind;
    TLookupModule::TTable Table;          // ekLookup
    const TKestrelResString* Choices[2];  // ekChoice: the texts of "J" and "N"
    TGroup Group;
};

using namespace uDialogConsts;
using TT = TLookupModule::TTable;

// In the order the fields are shown and written.
const TFieldDef FieldDefs[] = {
    {"Abschluss1", SAbschluss1Caption, TEditorKind::ekLookup, TT::tAbschluesse, {}, grAbschlussdaten},
    {"Abschluss1Art",
     SAbschluss1ArtCaption,
     TEditorKind::ekLookup,
     TT::tAbschlussarten,
     {},
     grAbschlussdaten},
    {"Abschluss1Datum", SAbschluss1DatumCaption, TEditorKind::ekDate, {}, {}, grAbschlussdaten},
    {"Abschluss1Note", SAbschluss1NoteCaption, TEditorKind::ekGrade, {}, {}, grAbschlussdaten},
    {"Abschluss2", SAbschluss2Caption, TEditorKind::ekLookup, TT::tAbschluesse, {}, grAbschlussdaten},
    {"Abschluss2Art",
     SAbschluss2ArtCaption,
     TEditorKind::ekLookup,
     TT::tAbschlussarten,
     {},
     grAbschlussdaten},
    {"Abschluss2Datum", SAbschluss2DatumCaption, TEditorKind::ekDate, {}, {}, grAbschlussdaten},
    {"Abschluss2Note", SAbschluss2NoteCaption, TEditorKind::ekGrade, {}, {}, grAbschlussdaten},
    {"Versetzt",
     SVersetztCaption,
     TEditorKind::ekChoice,
     {},
     {&SVersetztChoice, &SNichtVersetztChoice},
     grVersetzungsdaten},
    {"Versetzungsart",
     SVersetzungsartCaption,
     TEditorKind::ekLookup,
     TT::tVersetzungsarten,
     {},
     grVersetzungsdaten},
    {"ZeugniskonferenzAm", SZeugniskonferenzCaption, TEditorKind::ekDate, {}, {}, grVersetzungsdaten},
    {"Zeugnisdatum", SZeugnisdatumCaption, TEditorKind::ekDate, {}, {}, grVersetzungsdaten},
    {"Leistungsanforderungen",
     SLeistungsanforderungCaption,
     TEditorKind::ekChoice,
     {},
     {&SErreichtChoice, &SNichtErreichtChoice},
     grVersetzungsdaten},
};

// Reserved word of IsFieldChecked, tested there before the field names; an entry of FieldDefs with
// this name could not be asked for.
const QString AnyField = QStringLiteral("Any");

// The column names are relied on elsewhere: CreateStudentsPage attaches display texts to Klasse
// and Geburtsdatum, and SelectedStudentIds reads ID.
void DefineStudentsTable(TKestrelMemTable& Table) {
    Table.AddField(QStringLiteral("ID"), TKestrelFieldType::ftInteger);
    Table.AddField(QStringLiteral("Klasse"), TKestrelFieldType::ftInteger);
    Table.AddField(QStringLiteral("Vorname"), TKestrelFieldType::ftString, 50);
    Table.AddField(QStringLiteral("Nachname"), TKestrelFieldType::ftString, 50);
    Table.AddField(QStringLiteral("Geburtsdatum"), TKestrelFieldType::ftDateTime);
    Table.SetKeyField(QStringLiteral("ID"));
}

// The birth date as the program shows dates, whatever the system's locale.
QString DateText(const QVariant& Serial) {
    TMyAlbatrosDateTime Date;
    Date.SetValue(Serial);
    return Date.ToString(KestrelDisplayFormatSettings());
}

}  // namespace

// Ties an entry of FieldDefs to its widgets. Editor and Value are two views of the same widget,
// which its Qt parent owns, so nothing here has to be freed.
struct TBatchCertificateDataDialog::TField {
    const TFieldDef* Def;
    // How the student's field is written.
    const TCertificateField* Data;
    QCheckBox* Check;
    QWidget* Editor;
    IKestrelValueEditor* Value;
};

// A page whose "Weiter" or "Fertigstellen" the dialog's rule enables. Going back keeps what the
// teacher chose on it.
class TBatchCertificateDataDialog::TPage : public QWizardPage {
public:
    // IsComplete is kept and called whenever the wizard asks, so what it captures must live as
    // long as the page.
    TPage(std::function<bool()> IsComplete, QWidget* AParent)
        : QWizardPage(AParent), FIsComplete(std::move(IsComplete)) {}

    bool isComplete() const override { return FIsComplete(); }
    void cleanupPage() override {}
    // QWizard asks isComplete() again only on this signal; without it the button would keep its
    // old state after a click in the grid or on a check box.
    void Changed() { Q_EMIT completeChanged(); }

private:
    std::function<bool()> FIsComplete;
};

// Both pages are built before currentIdChanged is connected, because UpdateWizardButtons
// dereferences both of them.
TBatchCertificateDataDialog::TBatchCertificateDataDialog(TMyAlbatrosProject& Project, QWidget* AOwner)
    : QWizard(AOwner), FProject(Project) {
    setWindowTitle(LoadResString(SBatchDialogCaption));
    setModal(true);
    setWizardStyle(QWizard::ModernStyle);
    setOption(QWizard::NoBackButtonOnStartPage, false);
    setButtonText(QWizard::BackButton, LoadResString(SWizardBackButton));
    setButtonText(QWizard::NextButton, LoadResString(SWizardNextButton));
    setButtonText(QWizard::FinishButton, LoadResString(SWizardFinishButton));
    // Leaving by this button undoes nothing: after accept() has restarted the wizard, the values
    // of the earlier rounds are already in the students.
    setButtonText(QWizard::CancelButton, LoadResString(SWizardCloseButton));
    CreateStudentsPage();
    CreateDataPage();
    connect(this, &QWizard::currentIdChanged, this, &TBatchCertificateDataDialog::UpdateWizardButtons);
    resize(760, 600);
}

// Defined here, where TField is complete; the header only declares it, and the vector of fields
// cannot be destroyed there.
TBatchCertificateDataDialog::~TBatchCertificateDataDialog() = default;

void TBatchCertificateDataDialog::CreateStudentsPage() {
    // The grid does not exist yet at this point. The lambda reads FStudentsGrid when it is called,
    // and the page joins the wizard at the end of this method, once the grid is there.
    FSelectStudentsPage = new TPage([this] { return FStudentsGrid->selectionModel()->hasSelection(); }, this);
    FSelectStudentsPage->setTitle(LoadResString(SSelectStudentsTitle));
    FSelectStudentsPage->setSubTitle(LoadResString(SSelectStudentsDescription));

    // The columns have to be defined before Populate can fill them and before the model is put on
    // the table.
    DefineStudentsTable(FStudents);
    FProject.Students()->Populate(FStudents);
    FStudentsModel = new TKestrelMemTableModel(&FStudents, this);
    FStudentsModel->SetDisplayText(QStringLiteral("Klasse"),
                                   [this](const QVariant& Id) { return FProject.Classes()->TokenOf(Id); });
    FStudentsModel->SetDisplayText(QStringLiteral("Geburtsdatum"), DateText);
    auto* Sorted = new QSortFilterProxyModel(this);
    Sorted->setSourceModel(FStudentsModel);
    Sorted->setSortRole(Qt::EditRole);  // numbers and dates by value, not by their text

    FStudentsGrid = new QTableView(FSelectStudentsPage);
    KestrelSetAccessible(FStudentsGrid, LoadResString(SSelectStudentsTitle));
    FStudentsGrid->setModel(Sorted);
    FStudentsGrid->setSortingEnabled(true);
    // Enabling sorting sorts at once by the header's current column. Column -1 takes that back, so
    // the students first appear in the order of the table until a header is clicked.
    FStudentsGrid->sortByColumn(-1, Qt::AscendingOrder);
    FStudentsGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    FStudentsGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    FStudentsGrid->setSelectionMode(QAbstractItemView::ExtendedSelection);
    FStudentsGrid->verticalHeader()->hide();
    FStudentsGrid->horizontalHeader()->setStretchLastSection(true);
    // Limits how many rows are measured for the column widths to 200, and must be set before the
    // resize below to have an effect.
    FStudentsGrid->horizontalHeader()->setResizeContentsPrecision(200);  // a whole school opens at once
    FStudentsGrid->resizeColumnsToContents();
    // The first row has the focus; selecting stays the teacher's choice.
    if (Sorted->rowCount() > 0) {
        // NoUpdate moves the current cell without selecting its row, so the first page starts
        // incomplete even though a row has the focus.
        FStudentsGrid->selectionModel()->setCurrentIndex(Sorted->index(0, 0), QItemSelectionModel::NoUpdate);
    }
    // The selection model comes into being with setModel, so this connection must follow it and
    // would be lost if the grid got another model.
    connect(FStudentsGrid->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &TBatchCertificateDataDialog::UpdateWizardButtons);

    FCountLabel = new QLabel(FormatResString(KestrelConsts::SGridRecordCount, {FStudents.RecordCount()}),
                             FSelectStudentsPage);
    FSelectAllButton = new QPushButton(LoadResString(SSelectAllStudents), FSelectStudentsPage);
    connect(FSelectAllButton, &QPushButton::clicked, FStudentsGrid, &QTableView::selectAll);
    auto* Status = new QHBoxLayout;
    Status->addWidget(FCountLabel, 1);
    Status->addWidget(FSelectAllButton);
    auto* Layout = new QVBoxLayout(FSelectStudentsPage);
    Layout->addWidget(FStudentsGrid, 1);
    Layout->addLayout(Status);
    // The page ids also give the order: QWizard by default goes on to the next higher id, and the
    // page with the highest one carries the finish button.
    setPage(SelectStudentsPageId, FSelectStudentsPage);
}

void TBatchCertificateDataDialog::CreateDataPage() {
    // One tick is enough to finish. Whether the ticked field's editor holds a value is not asked,
    // so an empty value can be assigned as well.
    FSelectDataPage = new TPage([this] { return IsFieldChecked(AnyField); }, this);
    FSelectDataPage->setTitle(LoadResString(SSelectDataTitle));
    FSelectDataPage->setSubTitle(LoadResString(SSelectDataDescription));
    FGroups[grAbschlussdaten] = new QGroupBox(LoadResString(SAbschlussdatenGroup), FSelectDataPage);
    FGroups[grVersetzungsdaten] = new QGroupBox(LoadResString(SVersetzungsdatenGroup), FSelectDataPage);
    // CreateField casts the group's layout to QGridLayout, so each group must have its grid before
    // the fields are made.
    for (QGroupBox* Group : FGroups) {
        auto* Grid = new QGridLayout(Group);
        Grid->setColumnStretch(1, 1);
    }
    // FFields is filled here once and not changed later, which keeps the pointers handed out by
    // FindField valid for the life of the dialog.
    FFields.reserve(std::size(FieldDefs));
    for (int Index = 0; Index < static_cast<int>(std::size(FieldDefs)); ++Index) {
        CreateField(Index, FGroups[FieldDefs[Index].Group]);
    }
    auto* Layout = new QVBoxLayout(FSelectDataPage);
    Layout->addWidget(FGroups[grAbschlussdaten]);
    Layout->addWidget(FGroups[grVersetzungsdaten]);
    Layout->addStretch();
    setPage(SelectDataPageId, FSelectDataPage);
}

void TBatchCertificateDataDialog::CreateField(int Index, QWidget* Parent) {
    const TFieldDef& Def = FieldDefs[Index];
    auto* Check = new QCheckBox(LoadResString(Def.Caption), Parent);
    // The object names come from the field name, so Versetzt gives cbVersetzt and edVersetzt.
    Check->setObjectName(QStringLiteral("cb") + QString::fromLatin1(Def.FieldName));
    QWidget* Editor = CreateEditor(Index, Parent);
    Editor->setObjectName(QStringLiteral("ed") + QString::fromLatin1(Def.FieldName));
    // The box before it names the editor for a screen reader.
    KestrelSetAccessible(Editor, Check->text());
    // Matches the unticked box at the start; from then on Handle_FieldCheckToggled keeps the
    // editor's state in step with the tick.
    Editor->setEnabled(false);
    IKestrelValueEditor* Value = KestrelValueEditor(Editor);
    Value->OnValueChanged(this, [this](const QVariant&) { UpdateWizardButtons(); });
    connect(Check, &QCheckBox::toggled, this, &TBatchCertificateDataDialog::Handle_FieldCheckToggled);
    auto* Grid = static_cast<QGridLayout*>(Parent->layout());
    // An empty QGridLayout already counts one row, so the first field goes into row 1, the next
    // into row 2 and so on; row 0 stays empty and takes no space.
    const int Row = Grid->rowCount();
    Grid->addWidget(Check, Row, 0);
    Grid->addWidget(Editor, Row, 1);
    // AssignToSelectedStudents uses Data without a null test, so FieldName must be a name that
    // FindCertificateField knows.
    FFields.push_back({&Def, FindCertificateField(QLatin1String(Def.FieldName)), Check, Editor, Value});
}

QWidget* TBatchCertificateDataDialog::CreateEditor(int Index, QWidget* Parent) {
    const TFieldDef& Def = FieldDefs[Index];
    switch (Def.Kind) {
        case TEditorKind::ekLookup: {
            auto* Editor = new TKestrelLookupEdit(Parent);
            // Without a lookup module the editor is still created, but gets no list to choose
            // from.
            if (TLookupModule* Module = LookupModule()) {
                Editor->SetLookup(&Module->ListView(Def.Table), QStringLiteral("Token"),
                                  QStringLiteral("Description"));
            }
            return Editor;
        }
        case TEditorKind::ekDate:
            return new TKestrelDateEdit(Parent);
        case TEditorKind::ekGrade: {
            auto* Editor = new TKestrelSpinEdit(Parent);
            Editor->SetFloat(2);
            // Grades below 1.0 cannot be entered; no upper limit is set here.
            Editor->setMinimum(1.0);
            return Editor;
        }
        case TEditorKind::ekChoice: {
            auto* Editor = new TKestrelImageCombo(Parent);
            // The text shown and the value written differ: picking the second choice of Versetzt
            // shows the text of SNichtVersetztChoice and yields "N".
            Editor->SetItems({{LoadResString(*Def.Choices[0]), QStringLiteral("J"), {}},
                              {LoadResString(*Def.Choices[1]), QStringLiteral("N"), {}}});
            return Editor;
        }
    }
    // Each kind returns above, so this is reached only with a value outside the enumeration;
    // CreateField does not expect null.
    return nullptr;
}

// Works in two passes: the first applies the layout rows to the fields of the same name, the
// second derives the groups' visibility and the result from what the first one left. A field
// without a layout row keeps its state from CreateField, shown and with its box enabled.
bool TBatchCertificateDataDialog::ConfigureDataPage() {
    const TKestrelOwned<TColumns> Rows = FProject.Options()->Columns()->NonGridItems();
    for (int Index = 0; Index < Rows->Count(); ++Index) {
        const TColumn* Row = Rows->Item(Index);
        for (const TField& Field : FFields) {
            if (Row->Fieldname() == QLatin1String(Field.Def->FieldName)) {
                Field.Check->setVisible(Row->Visible());
                Field.Editor->setVisible(Row->Visible());
                // The right to edit goes to the check box alone. The editor follows the tick, so a
                // box that cannot be ticked keeps its editor disabled too.
                Field.Check->setEnabled(Row->Editable());
            }
        }
    }
    bool CanSetAny = false;
    for (int Group = grAbschlussdaten; Group <= grVersetzungsdaten; ++Group) {
        bool Shown = false;
        for (const TField& Field : FFields) {
            // isHidden() tells whether the box itself was hidden. isVisible() would be false for
            // every field here, since the dialog is not on the screen yet.
            if (Field.Def->Group == Group && !Field.Check->isHidden()) {
                Shown = true;
                // A field counts only when it is both shown and enabled; one such field in either
                // group makes the result true.
                CanSetAny |= Field.Check->isEnabled();
            }
        }
        FGroups[Group]->setVisible(Shown);
    }
    return CanSetAny;
}

// Goes through all fields, not just the one that was clicked. Unticking empties the editor, so a
// value typed before does not come back when the box is ticked again.
void TBatchCertificateDataDialog::Handle_FieldCheckToggled() {
    for (const TField& Field : FFields) {
        Field.Editor->setEnabled(Field.Check->isChecked());
        if (!Field.Check->isChecked()) {
            Field.Value->SetValue(QVariant());
        }
    }
    UpdateWizardButtons();
}

// Tells both pages, whichever is showing; callers need not know which page their change concerns.
void TBatchCertificateDataDialog::UpdateWizardButtons() {
    FSelectStudentsPage->Changed();
    FSelectDataPage->Changed();
}

// A linear search that returns null for an unknown name; the accessors below pass that null on to
// their callers.
const TBatchCertificateDataDialog::TField* TBatchCertificateDataDialog::FindField(
    const QString& FieldName) const {
    for (const TField& Field : FFields) {
        if (FieldName == QLatin1String(Field.Def->FieldName)) {
            return &Field;
        }
    }
    return nullptr;
}

// Looks at the tick alone. Whether the field is shown and enabled is tested separately before
// anything is written.
bool TBatchCertificateDataDialog::IsFieldChecked(const QString& FieldName) const {
    if (FieldName == AnyField) {
        return std::any_of(FFields.begin(), FFields.end(),
                           [](const TField& Field) { return Field.Check->isChecked(); });
    }
    const TField* Field = FindField(FieldName);
    return Field && Field->Check->isChecked();
}

QCheckBox* TBatchCertificateDataDialog::FieldCheck(const QString& FieldName) const {
    const TField* Field = FindField(FieldName);
    return Field ? Field->Check : nullptr;
}

QWidget* TBatchCertificateDataDialog::FieldEditor(const QString& FieldName) const {
    const TField* Field = FindField(FieldName);
    return Field ? Field->Editor : nullptr;
}

IKestrelValueEditor* TBatchCertificateDataDialog::FieldValueEditor(const QString& FieldName) const {
    const TField* Field = FindField(FieldName);
    return Field ? Field->Value : nullptr;
}

QList<QVariant> TBatchCertificateDataDialog::SelectedStudentIds() const {
    QList<QVariant> Ids;
    // The cast relies on CreateStudentsPage having put the sorting proxy on the grid.
    const auto* Sorted = static_cast<const QSortFilterProxyModel*>(FStudentsGrid->model());
    for (const QItemSelectionRange& Range : FStudentsGrid->selectionModel()->selection()) {
        for (int Row = Range.top(); Row <= Range.bottom(); ++Row) {
            // Sorting reorders the proxy only. If the grid shows source row 5 at the top, view row
            // 0 must be mapped to 5 before the record is looked up, or the wrong student would be
            // taken.
            const int Source = Sorted->mapToSource(Sorted->index(Row, 0)).row();
            const int RecNo = FStudentsModel->RecordOfRow(Source);
            // A negative number means the row has no record, and the row is left out.
            if (RecNo >= 0) {
                Ids.append(FStudents.Value(RecNo, u"ID"));
            }
        }
    }
    return Ids;
}

int TBatchCertificateDataDialog::AssignToSelectedStudents() {
    // One pass over the students instead of a search per selected row; the first student of a
    // number wins, as a search would find it.
    QHash<int, TStudent*> ById;
    TStudents& Students = *FProject.Students();
    // Runs backwards because insert() replaces an existing entry: if students 2 and 5 share a
    // number, 5 goes in first and 2 then takes its place.
    for (int Index = Students.Count() - 1; Index >= 0; --Index) {
        ById.insert(Students.Item(Index)->AlbatrosId().AsInt(), Students.Item(Index));
    }
    int Written = 0;
    for (const QVariant& Id : SelectedStudentIds()) {
        // A null number would turn into 0 and could match a student with that number, so it is
        // sorted out before the lookup. Numbers not found give null and are skipped without being
        // counted.
        TStudent* Student = Id.isNull() ? nullptr : ById.value(Id.toInt());
        if (!Student) {
            continue;
        }
        for (const TField& Field : FFields) {
            // A box can also be ticked by code through FieldCheck(), so the layout's limits are
            // tested again here. isHidden() gives the right answer even while the page is not
            // showing.
            if (Field.Check->isChecked() && Field.Check->isEnabled() && !Field.Check->isHidden()) {
                Field.Data->Set(*Student, Field.Value->Value());
            }
        }
        ++Written;
    }
    // With no student found the project keeps its modified state as it was.
    if (Written > 0) {
        FProject.SetModified(true);
    }
    return Written;
}

bool TBatchCertificateDataDialog::AskForMoreAssignments() {
    QMessageBox Box(QMessageBox::Question, LoadResString(SConfirmCaption),
                    LoadResString(SBatchFinishedQuestion), QMessageBox::Yes | QMessageBox::No, this);
    // Enter answers No and so ends the wizard; another round needs a deliberate Yes.
    Box.setDefaultButton(QMessageBox::No);
    return Box.exec() == QMessageBox::Yes;
}

// Called by the finish button. The values are written before the question is asked, so the answer
// decides only whether the wizard goes on, not whether the assignment holds.
void TBatchCertificateDataDialog::accept() {
    QAbstractButton* Cancel = button(QWizard::CancelButton);
    Cancel->setEnabled(false);
    AssignToSelectedStudents();
    // Counts finished rounds, not students, and ShowBatchCertificateDataDialog takes its result
    // from it.
    ++FAssignmentCount;
    const bool More = AskForMoreAssignments();
    Cancel->setEnabled(true);
    if (More) {
        // restart() cleans up the visited pages; selection, ticks and values survive because
        // cleanupPage() of the pages does nothing.
        restart();
    } else {
        QWizard::accept();
    }
}

bool ShowBatchCertificateDataDialog(TMyAlbatrosProject* Project) {
    if (!Project) {
        return false;
    }
    TBatchCertificateDataDialog Dialog(*Project, QApplication::activeWindow());
    // Must come before exec(), both to set up the second page and to avoid opening a wizard that
    // could never be finished.
    if (!Dialog.ConfigureDataPage()) {
        QMessageBox::information(QApplication::activeWindow(), QGuiApplication::applicationDisplayName(),
                                 LoadResString(uDialogConsts::SBatchNoRightsMessage));
        return false;
    }
    Dialog.exec();
    // The result of exec() would not do: finishing once, answering Yes and then closing the wizard
    // ends it as rejected, yet one assignment was made and the function returns true.
    return Dialog.AssignmentCount() > 0;
}
