/*
 * Shows the student list beside three pages for the current student: a courses grid, certificate
 * data editors and certificate comments. A change of row runs through Handle_StudentsChange into
 * UpdateContent, which sets FCurrentStudent and FCurrentClass and rebuilds the pages from the
 * project. Edits of certificate data and comments go straight to the student object and leave an
 * undo step; the document's Changed signal refreshes the pages. Data mode fields mark filling and
 * updating, so that signals raised by the view's own writes are not taken for the user's.
 * CreateData fills the list silently, and FormLoadProperties then draws the first student.
 */
#include "fStudentsView.h"

#include "KestrelAccessibility.h"
#include "KestrelEditors.h"
#include "KestrelGridSortModel.h"
#include "KestrelGridView.h"
#include "KestrelGuid.h"
#include "KestrelMemTableModel.h"
#include "KestrelPageControl.h"
#include "KestrelStorage.h"
#include "fCertificateCommentDialog.h"
#include "fMain.h"
#include "fZeugnisbeurteilungDialog.h"
#include "mGridExport.h"
#include "mLookup.h"
#include "mStyles.h"
#include "uAppConsts.h"
#include "uCertificateData.h"
#include "uClasses.h"
#include "uColumns.h"
#include "uCourseFields.h"
#include "uCourseGridColumns.h"
#include "uCourseGridEditing.h"
#include "uCourses.h"
#include "uCoursesGridModel.h"
#include "uDocument.h"
#include "uExportTables.h"
#include "uGlobals.h"
#include "uMissingGrades.h"
#include "uProject.h"
#include "uStudents.h"
#include "uUndo.h"

#include <QAction>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>
#include <QUndoStack>
#include <QVBoxLayout>

#include <algorithm>

using namespace uAppConsts;

namespace {

constexpr int StudentsPanelWidth = 300;
constexpr int TitleHeight = 30;
constexpr int SheetBorder = 6;

// The kind decides in CreateCertificateGroup which editor an item gets. ceCount and ceCountClears
// both give a spin editor and differ just in ClearOnDelete.
enum TCertificateEditor { ceCatalog, ceDate, ceGradeValue, ceChoice, ceGrade, ceCount, ceCountClears };

// The catalog tables the certificate data editors offer.
TKestrelMemTableModel* CatalogList(TLookupModule::TTable Table) {
    // Null without a lookup module; the editor is then created with no list model.
    return LookupModule() ? &LookupModule()->ListView(Table) : nullptr;
}

TKestrelImageComboItems YesNoItems(const TKestrelResString& Yes, const TKestrelResString& No) {
    // The stored value is J or N whatever the captions say, so fields with different wording share
    // one pair of values.
    return {{LoadResString(Yes), QStringLiteral("J"), {}}, {LoadResString(No), QStringLiteral("N"), {}}};
}

// The main window's message boxes, so that tests can answer them.
TPrompts& Prompts() {
    static TPrompts Default;
    // The static fallback lives until the program ends, so the returned reference stays valid when
    // there is no main window.
    return MainForm() ? MainForm()->Prompts() : Default;
}

QString GradeToken(const QVariant& Id) {
    const TMyAlbatrosProject* Project = CurrentProject();
    // A null id, a missing project and an id that no grade has all end in an empty text.
    const TGrade* Grade = Project && !Id.isNull() ? Project->Noten()->Find(Id.toInt()) : nullptr;
    return Grade ? Grade->Token() : QString();
}

}  // namespace

// One editor of the certificate data page: its group, caption, layout row and kind.
struct TStudentsView::TCertificateItem {
    // 0 to 2, an index into the captions and widths of the group boxes and into
    // FCertificateGroups.
    int Group;
    const TKestrelResString* Caption;
    QString LayoutName;
    TCertificateEditor Editor;
    // Read for ceCatalog items alone; the other kinds leave the default standing without effect.
    TLookupModule::TTable Catalog = TLookupModule::tAbschluesse;
    // Found by LayoutName when the editor is built. While it is null, the item is neither filled
    // from the student nor saved to him.
    const TCertificateField* Field = nullptr;
    QWidget* Widget = nullptr;
    QFormLayout* Form = nullptr;
};

TStudentsView::TStudentsView(QWidget* AOwner) : TBaseView(AOwner) {
    setObjectName(QStringLiteral("StudentsView"));
    setWindowTitle(LoadResString(SStudentsViewCaption));
    setMinimumSize(1264, 616);
    // The tables come first: the models made in CreateLayout take their addresses and name their
    // fields as columns.
    DefineTables();
    CreateLayout();
}

// Defined here, where TCertificateItem is complete, because destroying FCertificateItems needs the
// full type.
TStudentsView::~TStudentsView() = default;

void TStudentsView::DefineTables() {
    FStudents.AddField(QStringLiteral("ID"), TKestrelFieldType::ftInteger);
    FStudents.AddField(QStringLiteral("Vorname"), TKestrelFieldType::ftString, 100,
                       LoadResString(SStudentsFieldVorname));
    FStudents.AddField(QStringLiteral("Nachname"), TKestrelFieldType::ftString, 100,
                       LoadResString(SStudentsFieldNachname));
    FStudents.AddField(QStringLiteral("Geburtsdatum"), TKestrelFieldType::ftDateTime, 0,
                       LoadResString(SStudentsFieldGeburtsdatum));
    // Holds the id of the class, not its name; the list model turns it into the class token for
    // display.
    FStudents.AddField(QStringLiteral("Klasse"), TKestrelFieldType::ftInteger, 0,
                       LoadResString(SStudentsFieldKlasse));
    FStudents.SetKeyField(QStringLiteral("ID"));
    FCertificateComments.AddField(QStringLiteral("ID"), TKestrelFieldType::ftGuid, 38);
    FCertificateComments.AddField(QStringLiteral("Token"), TKestrelFieldType::ftString);
    FCertificateComments.AddField(QStringLiteral("Position"), TKestrelFieldType::ftSmallint);
    FCertificateComments.AddField(QStringLiteral("Attribute"), TKestrelFieldType::ftString, 8,
                                  LoadResString(SCommentFieldAttribute));
    FCertificateComments.AddField(QStringLiteral("Description"), TKestrelFieldType::ftMemo, 0,
                                  LoadResString(SCommentFieldDescription));
    FCertificateComments.SetKeyField(QStringLiteral("ID"));
}

void TStudentsView::CreateLayout() {
    FTitle = new QLabel(LoadResString(SStudentsTitleDesign), this);
    FTitle->setFixedHeight(TitleHeight);
    FTitle->setIndent(SheetBorder);
    TStylesModule::ApplyViewTitleStyle(*FTitle);

    FPageControl = new TKestrelPageControl(this);
    // The achievement sheet is built before the comments sheet, whose model reset handler calls
    // UpdateRecordCount and there needs FAchievementsStatus. The students panel follows further
    // down, so the row handler it connects finds the grids and the page control in place.
    FAchievementSheet = CreateAchievementSheet();
    FCertificateDataSheet = CreateCertificateDataSheet();
    FCertificateCommentsSheet = CreateCertificateCommentsSheet();
    FPageControl->addTab(FAchievementSheet, LoadResString(SAchievementSheet));
    FPageControl->addTab(FCertificateDataSheet, LoadResString(SCertificateDataSheet));
    FPageControl->addTab(FCertificateCommentsSheet, LoadResString(SCertificateCommentsSheet));

    auto* Body = new QHBoxLayout;
    Body->addWidget(CreateStudentsPanel());
    // The students panel has a fixed width, so with a stretch of 1 the pages take up all further
    // room when the window grows.
    Body->addWidget(FPageControl, 1);
    auto* Layout = new QVBoxLayout(this);
    Layout->setContentsMargins(0, 0, 0, 0);
    Layout->setSpacing(0);
    Layout->addWidget(FTitle);
    Layout->addLayout(Body, 1);
}

QWidget* TStudentsView::CreateStudentsPanel() {
    auto* Panel = new QWidget(this);
    Panel->setFixedWidth(StudentsPanelWidth);
    auto* Caption = new QLabel(LoadResString(SStudentsListLabel), Panel);
    FStudentsGridView = new QTableView(Panel);
    FStudentsGridView->setObjectName(QStringLiteral("StudentsGridView"));
    KestrelSetAccessible(FStudentsGridView, LoadResString(SAccStudentsList));
    // A row passes through three layers: a record in FStudents, a row of FStudentsModel and a
    // displayed row of FStudentsSort. Row numbers of the view belong to the last and must be
    // mapped back before the table is read, as StudentIdOfRow does.
    FStudentsModel = new TKestrelMemTableModel(&FStudents, this);
    FStudentsModel->SetColumns({QStringLiteral("ID"), QStringLiteral("Klasse"), QStringLiteral("Vorname"),
                                QStringLiteral("Nachname"), QStringLiteral("Geburtsdatum")});
    // The project is looked up on each call instead of being captured, so the lambda holds no
    // pointer to a project that may be gone.
    FStudentsModel->SetDisplayText(QStringLiteral("Klasse"), [](const QVariant& ClassId) {
        const TMyAlbatrosProject* Project = CurrentProject();
        return Project ? Project->Classes()->TokenOf(ClassId) : QString();
    });
    FStudentsModel->SetRowNameFields({QStringLiteral("Vorname"), QStringLiteral("Nachname")});
    FStudentsSort = new TKestrelGridSortModel(this);
    FStudentsSort->setSourceModel(FStudentsModel);
    FStudentsGridView->setModel(FStudentsSort);
    FStudentsGridView->setItemDelegate(new TKestrelListDelegate(FStudentsGridView));
    // A student is entered at the focused column, never at the ID in column 0.
    SetNavigationList(FStudentsGridView, 1, true);
    FStudentsGridView->setSelectionBehavior(QAbstractItemView::SelectRows);
    FStudentsGridView->setSelectionMode(QAbstractItemView::SingleSelection);
    FStudentsGridView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    FStudentsGridView->setSortingEnabled(true);
    // Switching sorting on sorts by the header's current section at once. Column -1 takes that
    // back, and the list starts in the order of the table.
    FStudentsGridView->sortByColumn(-1, Qt::AscendingOrder);
    FStudentsGridView->verticalHeader()->hide();
    FStudentsGridView->verticalHeader()->setDefaultSectionSize(FStudentsGridView->fontMetrics().height() + 8);
    FStudentsGridView->horizontalHeader()->setStretchLastSection(true);
    // Class, names and birth date side by side; the panel scrolls for what does not fit beside them.
    const int Widths[] = {60, 80, 120, 120, 80};
    // The widths follow the order given to SetColumns: ID, Klasse, Vorname, Nachname,
    // Geburtsdatum. With 80 set for Geburtsdatum and a header that needs 96, the column gets 96;
    // if the header needs 70, it stays at 80.
    for (int Column = 0; Column < 5; ++Column) {
        // A caption is never cut: "Geburtsdatum" takes the room its header needs.
        FStudentsGridView->setColumnWidth(
            Column, std::max(Widths[Column], FStudentsGridView->horizontalHeader()->sectionSizeHint(Column)));
    }
    // Hiding the ID column costs nothing in function, as StudentIdOfRow reads the id from the
    // table record and not from a cell.
    FStudentsGridView->setColumnHidden(0, true);
    // This must come after setModel, which gives the view a new selection model; a connection made
    // earlier would hang on the old one and miss the changes of row.
    connect(FStudentsGridView->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this] { Handle_StudentsChange(); });
    // A new order keeps the current student in view.
    connect(FStudentsSort, &QAbstractItemModel::layoutChanged, this,
            [this] { FStudentsGridView->scrollTo(FStudentsGridView->currentIndex()); });
    FStudentsCount = new QLabel(Panel);

    auto* Layout = new QVBoxLayout(Panel);
    Layout->setContentsMargins(SheetBorder, 0, 0, SheetBorder);
    Layout->addWidget(Caption);
    Layout->addWidget(FStudentsGridView, 1);
    Layout->addWidget(FStudentsCount);
    return Panel;
}

QWidget* TStudentsView::CreateAchievementSheet() {
    auto* Sheet = new QWidget(this);
    FAchievementsGridView = new TKestrelGridView(Sheet);
    FAchievementsGridView->setObjectName(QStringLiteral("AchievementsGridView"));
    KestrelSetAccessible(FAchievementsGridView, LoadResString(SAccStudentCourses));
    FCoursesModel = new TCoursesGridModel(this);
    FCoursesModel->SetRowNameColumns({sciSubjectToken});
    // The same rule is given to the model here and to the grid through SetOnEditing below, so both
    // agree on which cells can be edited. The model passes its own index and the grid one of the
    // sort model; the handler reads just the column, which is numbered alike in both.
    FCoursesModel->SetCellEditable(
        [this](const QModelIndex& Index) { return Handle_AchievementsEditing(Index); });
    // A header click sorts the courses; they start in the file's order.
    FCoursesSort = new TKestrelGridSortModel(this);
    FCoursesSort->setSourceModel(FCoursesModel);
    FAchievementsGridView->setModel(FCoursesSort);
    FAchievementsGridView->setSortingEnabled(true);
    FAchievementsGridView->sortByColumn(-1, Qt::AscendingOrder);
    FAchievementsGridView->SetOnEditing(
        [this](const QModelIndex& Index) { return Handle_AchievementsEditing(Index); });
    // Connected after setModel for the same reason as in the student list: the selection model is
    // made there.
    connect(FAchievementsGridView->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this] { Handle_AchievementsRecordChanged(); });
    connect(FAchievementsGridView, &QAbstractItemView::doubleClicked, this,
            [this](const QModelIndex& Index) { Handle_EditByGrid(Index); });
    FAchievementsStatus = new TKestrelGridStatusBar(FAchievementsGridView, Sheet);
    FAchievementsStatus->SetOnFit([this] { FitGridView(); });
    auto* Layout = new QVBoxLayout(Sheet);
    Layout->setContentsMargins(SheetBorder, SheetBorder, SheetBorder, SheetBorder);
    Layout->addWidget(FAchievementsGridView, 1);
    Layout->addWidget(FAchievementsStatus);
    return Sheet;
}

QWidget* TStudentsView::CreateCertificateDataSheet() {
    using L = TLookupModule;
    // The list must be complete before the groups are built and must not grow or be reassigned
    // afterwards, because each editor's change handler keeps a pointer to its item in this list.
    FCertificateItems = {
        {0, &SItemAbschluss1, QStringLiteral("Abschluss1"), ceCatalog, L::tAbschluesse},
        {0, &SItemAbschluss1Art, QStringLiteral("Abschluss1Art"), ceCatalog, L::tAbschlussarten},
        {0, &SItemAbschluss1Datum, QStringLiteral("Abschluss1Datum"), ceDate},
        {0, &SItemAbschluss1Note, QStringLiteral("Abschluss1Note"), ceGradeValue},
        {0, &SItemAbschluss2, QStringLiteral("Abschluss2"), ceCatalog, L::tAbschluesse},
        {0, &SItemAbschluss2Art, QStringLiteral("Abschluss2Art"), ceCatalog, L::tAbschlussarten},
        {0, &SItemAbschluss2Datum, QStringLiteral("Abschluss2Datum"), ceDate},
        {0, &SItemAbschluss2Note, QStringLiteral("Abschluss2Note"), ceGradeValue},
        {1, &SItemVersetzt, QStringLiteral("Versetzt"), ceChoice},
        {1, &SItemVersetzungsart, QStringLiteral("Versetzungsart"), ceCatalog, L::tVersetzungsarten},
        {1, &SItemZeugniskonferenz, QStringLiteral("ZeugniskonferenzAm"), ceDate},
        {1, &SItemZeugnisdatum, QStringLiteral("Zeugnisdatum"), ceDate},
        {1, &SItemLeistungsanforderung, QStringLiteral("Leistungsanforderungen"), ceChoice},
        {2, &SItemVerhalten, QStringLiteral("Verhalten"), ceGrade},
        {2, &SItemMitarbeit, QStringLiteral("Mitarbeit"), ceGrade},
        {2, &SItemUnterrichtstage, QStringLiteral("Unterrichtstage"), ceCount},
        {2, &SItemVersaeumnisse, QStringLiteral("Versaeumnisse"), ceCount},
        {2, &SItemFehltage, QStringLiteral("Fehltage"), ceCountClears},
        {2, &SItemFehltageU, QStringLiteral("FehltageU"), ceCountClears},
        {2, &SItemFehlstunden, QStringLiteral("Fehlstunden"), ceCountClears},
        {2, &SItemFehlstundenU, QStringLiteral("FehlstundenU"), ceCountClears},
        {2, &SItemFehltagePraktikum, QStringLiteral("FehltagePraktikum"), ceCountClears},
        {2, &SItemFehltagePraktikumU, QStringLiteral("FehltagePraktikumU"), ceCountClears},
    };
    auto* Sheet = new QWidget(this);
    auto* Groups = new QHBoxLayout(Sheet);
    Groups->setContentsMargins(SheetBorder, SheetBorder, SheetBorder, SheetBorder);
    const int Widths[] = {275, 201, 250};
    // The groups are built in the order 0, 1, 2, and each call appends its box to
    // FCertificateGroups. ApplyCertificateDataLayout relies on that: the box at index 1 must be
    // the one for items with Group 1.
    for (int Group = 0; Group < 3; ++Group) {
        Groups->addWidget(CreateCertificateGroup(Group, Widths[Group]), 1, Qt::AlignTop);
    }
    Groups->addStretch(1);
    return Sheet;
}

QGroupBox* TStudentsView::CreateCertificateGroup(int Group, int Width) {
    const TKestrelResString* Captions[] = {&SGroupAbschlussdaten, &SGroupVersetzung, &SGroupWeitereDaten};
    auto* Box = new QGroupBox(LoadResString(*Captions[Group]), this);
    Box->setAlignment(Qt::AlignHCenter);
    auto* Form = new QFormLayout(Box);
    Form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    // By reference, since the loop writes the widget, the field and the form back into the item
    // for the later fill, save and layout steps.
    for (TCertificateItem& Item : FCertificateItems) {
        if (Item.Group != Group) {
            continue;
        }
        // Created anew for each item, so a minimum or a lookup list set for one editor does not
        // carry over to the next.
        TKestrelEditorProperties Properties;
        switch (Item.Editor) {
            case ceCatalog:
                Properties.Kind = TKestrelEditorKind::ekLookup;
                Properties.LookupModel = CatalogList(Item.Catalog);
                // Key and shown text are the same field here, so the student stores the token
                // itself. A grade differs: it stores the ID and shows the token.
                Properties.KeyField = Properties.ListField = QStringLiteral("Token");
                break;
            case ceGrade:
                Properties.Kind = TKestrelEditorKind::ekLookup;
                Properties.LookupModel = CatalogList(TLookupModule::tGrades);
                Properties.KeyField = QStringLiteral("ID");
                Properties.ListField = QStringLiteral("Token");
                // The text is found through the project's grades by id, so it does not depend on
                // which rows GradePasses currently lets into the list.
                Properties.LookupDisplayText = GradeToken;
                break;
            case ceDate:
                Properties.Kind = TKestrelEditorKind::ekDate;
                break;
            case ceGradeValue:
                Properties.Kind = TKestrelEditorKind::ekSpin;
                Properties.Minimum = 1.0;
                Properties.Decimals = 2;
                break;
            case ceChoice:
                Properties.Kind = TKestrelEditorKind::ekImageCombo;
                // Two items are of this kind. Versetzt gets its own wording, and the other,
                // Leistungsanforderungen, takes the second pair.
                Properties.Items = Item.LayoutName == QLatin1String("Versetzt")
                                       ? YesNoItems(SChoiceVersetzt, SChoiceNichtVersetzt)
                                       : YesNoItems(SChoiceErreicht, SChoiceNichtErreicht);
                break;
            case ceCount:
            case ceCountClears:
                Properties.Kind = TKestrelEditorKind::ekSpin;
                Properties.ClearOnDelete = Item.Editor == ceCountClears;
                break;
        }
        Item.Widget = KestrelCreateEditor(Properties, Box);
        Item.Widget->setObjectName(Item.LayoutName);
        KestrelSetAccessible(Item.Widget, LoadResString(*Item.Caption));
        // LayoutName has three uses that must stay in step: it finds the data field here, names
        // the widget, and is matched against the layout rows of the project.
        Item.Field = FindCertificateField(Item.LayoutName);
        Item.Form = Form;
        Form->addRow(LoadResString(*Item.Caption), Item.Widget);
        // A pointer into FCertificateItems, not to a copy: the handler needs the Field set above,
        // and the item has to stay at this address as long as the editor can report changes.
        const TCertificateItem* Bound = &Item;
        KestrelValueEditor(Item.Widget)->OnValueChanged(this, [this, Bound](const QVariant& Value) {
            SaveCertificateData(*Bound, Value);
        });
        if (Item.LayoutName == QLatin1String("Abschluss1")) {
            // Enter in the first editor moves on, as the teacher types down the list.
            Item.Widget->installEventFilter(this);
        }
    }
    // The set width is the least; a set minimum would otherwise let the layout cut labels and dates.
    Box->setMinimumWidth(std::max(Width, Box->minimumSizeHint().width()));
    FCertificateGroups.append(Box);
    return Box;
}

QWidget* TStudentsView::CreateCertificateCommentsSheet() {
    auto* Sheet = new QWidget(this);
    auto* Toolbar = new QToolBar(Sheet);
    Toolbar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    KestrelSetAccessible(Toolbar, LoadResString(SAccCommentCommands));
    // Qt's own overflow button is found by its internal object name. If a Qt release names it
    // otherwise, the search gives null and just the accessible name is left out.
    if (auto* More = Toolbar->findChild<QToolButton*>(QStringLiteral("qt_toolbar_ext_button"))) {
        KestrelSetAccessible(More, LoadResString(SAccMoreCommands));
    }
    // The four actions are kept as members because UpdateCommands enables them together and
    // HandleCommentKey triggers the first three from the keyboard.
    FAddCommentCommand =
        Toolbar->addAction(TStylesModule::Icon(QStringLiteral("add")), LoadResString(SAddCertificateComment),
                           this, [this] { AddCertificateComment(); });
    FEditCommentCommand = Toolbar->addAction(TStylesModule::Icon(QStringLiteral("edit")),
                                             LoadResString(SEditCertificateComment), this,
                                             [this] { EditCertificateComment(); });
    FDeleteCommentCommand = Toolbar->addAction(TStylesModule::Icon(QStringLiteral("delete")),
                                               LoadResString(SDeleteCertificateComment), this,
                                               [this] { DeleteCertificateComment(); });
    FDeleteAllCommentsCommand = Toolbar->addAction(TStylesModule::Icon(QStringLiteral("delete-all")),
                                                   LoadResString(SDeleteAllCertificateComments), this,
                                                   [this] { DeleteAllCertificateComments(); });

    FCertificateCommentsGridView = new QTableView(Sheet);
    FCertificateCommentsGridView->setObjectName(QStringLiteral("CertificateCommentsGridView"));
    KestrelSetAccessible(FCertificateCommentsGridView, LoadResString(SAccStudentComments));
    FCommentsModel = new TKestrelMemTableModel(&FCertificateComments, this);
    FCommentsModel->SetColumns(
        {QStringLiteral("Position"), QStringLiteral("Attribute"), QStringLiteral("Description")});
    FCertificateCommentsGridView->setModel(FCommentsModel);
    FCertificateCommentsGridView->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Several comments can be selected for deletion, whereas editing takes the current row alone.
    FCertificateCommentsGridView->setSelectionMode(QAbstractItemView::ExtendedSelection);
    FCertificateCommentsGridView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    FCertificateCommentsGridView->setWordWrap(true);
    // Rows follow the height of their contents, so that a long description wrapped over several
    // lines is shown in full.
    FCertificateCommentsGridView->verticalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    FCertificateCommentsGridView->horizontalHeader()->setStretchLastSection(true);
    connect(FCertificateCommentsGridView, &QAbstractItemView::doubleClicked, this,
            [this] { Handle_CommentDoubleClick(); });
    // A reset of the comments table refreshes the counts here, without the code that refilled it
    // having to ask for it.
    connect(FCommentsModel, &QAbstractItemModel::modelReset, this, [this] { UpdateRecordCount(nullptr); });
    // This bar is given no grid of its own; its count comes from UpdateRecordCount.
    FCommentsStatus = new TKestrelGridStatusBar(nullptr, Sheet);
    FCommentsStatus->SetOnFit([this] { FitGridView(); });

    auto* Layout = new QVBoxLayout(Sheet);
    Layout->setContentsMargins(SheetBorder, SheetBorder, SheetBorder, SheetBorder);
    Layout->addWidget(Toolbar);
    Layout->addWidget(FCertificateCommentsGridView, 1);
    Layout->addWidget(FCommentsStatus);
    return Sheet;
}

// --- Creation and release ---

void TStudentsView::CreateData() {
    FCurrentStudent = nullptr;
    FCurrentClass = nullptr;
    // While the mode is dmFill, Handle_StudentsChange and UpdateContent return at once, so moving
    // through a half-filled list does not rebuild the pages for each step.
    FStudentsDataMode = TDataMode::dmFill;
    try {
        if (const TMyAlbatrosProject* Project = CurrentProject()) {
            Project->Students()->Populate(FStudents);
        } else {
            FStudents.Open();
        }
        UpdateRecordCount(nullptr);
    } catch (...) {
        // The mode goes back to dmBrowse before the error is passed on. If it stayed at dmFill,
        // the pages would ignore every later change of row.
        GotoListRow(0);
        FStudentsDataMode = TDataMode::dmBrowse;
        throw;
    }
    FStudentsCount->setText(FormatResString(KestrelConsts::SGridRecordCount, {FStudents.RecordCount()}));
    // Still in dmFill, so the first row becomes current without the pages being built. That is
    // left to FormLoadProperties, after the stored layout has been restored.
    GotoListRow(0);
    FStudentsDataMode = TDataMode::dmBrowse;
    FCertificateComments.Open();
    if (TLookupModule* Lookup = LookupModule()) {
        // The filter keeps a pointer to this view inside the shared lookup module, which is why
        // FreeData has to call ReleaseGradesFilter.
        Lookup->SetGradesFilter([this](const TKestrelMemRecord& Record) { return GradePasses(Record); });
        Lookup->SetGradesFiltered(true);
    }
}

void TStudentsView::SetupForm() {
    TBaseView::SetupForm();
    // A change of the shown student made elsewhere (an undo, also from another view's step) shows
    // at once; the courses grid follows its courses itself.
    if (const TMyAlbatrosDocument* Document = CurrentDocument()) {
        // With this view as the context object, Qt drops the connection when the view is
        // destroyed, so the lambda cannot run on a dead view.
        connect(Document, &TMyAlbatrosDocument::Changed, this,
                [this](const QList<const TKestrelAbstractDataObject*>& Objects) {
                    if (FCurrentStudent != nullptr && Objects.contains(FCurrentStudent)) {
                        UpdateContent();
                    }
                });
    }
    // Registers this object as the live students view; ReleaseForm takes the entry back.
    SetLiveView(TMyAlbatrosViews::viewStudents, this);
    // The key ends in the object name set in the constructor. Changing that name would leave
    // layouts stored under the old key unread.
    SetStorageKey(StorageFormdir + QLatin1Char('\\') + objectName());
    SetOnLoadProperties([this](QObject*) { FormLoadProperties(); });
    SetOnSaveProperties([this](QObject*) { FormSaveProperties(); });
    FPageControl->SetOnPageChanging([this](QWidget* Page) { Handle_PageChanging(Page); });
    FPageControl->SetOnPageChanged([this](QWidget* Page) { Handle_PageChanged(Page); });
    FPageControl->setCurrentWidget(FAchievementSheet);
    ApplyCertificateDataLayout();
    SetFocusAreas(
        {FStudentsGridView, FAchievementsGridView, FCertificateDataSheet, FCertificateCommentsGridView});
    SetPages(FPageControl);
    // The two grids send their events through eventFilter, which opens the assessment and runs the
    // comment commands by key. The filter for the Abschluss1 editor is set where that editor is
    // made.
    FAchievementsGridView->installEventFilter(this);
    FCertificateCommentsGridView->installEventFilter(this);
}

void TStudentsView::FreeData() {
    // Both point to objects of the project, so they are cleared and not deleted.
    FCurrentStudent = nullptr;
    FCurrentClass = nullptr;
    ReleaseGradesFilter();
}

void TStudentsView::ReleaseForm() {
    // Checked first, because another view may have registered itself in the meantime, and its
    // entry must stay.
    if (LiveView(TMyAlbatrosViews::viewStudents) == this) {
        SetLiveView(TMyAlbatrosViews::viewStudents, nullptr);
    }
}

void TStudentsView::FormLoadProperties() {
    RestoreCourseGridLayout(*this, *FAchievementsGridView);
    // The list in the order the teacher chose last time, from its top.
    RestoreListLayout(*this, *FStudentsGridView);
    // Restoring the sort order can move the current student, say to row 7, so the list goes back
    // to its top. A GotoListRow that changes the row builds the pages through
    // Handle_StudentsChange.
    if (CurrentListRow() != 0 && FStudentsSort->rowCount() > 0) {
        GotoListRow(0);
    }
    // Needed when row 0 was current already: then no change of row is signalled, and the one in
    // CreateData was suppressed.
    UpdateContent();
    // The teacher starts on the first course, as after every change of student.
    FocusFirstCourse();
}

void TStudentsView::FormSaveProperties() {
    StoreCourseGridLayout(*this, *FAchievementsGridView);
    StoreListLayout(*this, *FStudentsGridView);
}

// --- The student list ---

QVariant TStudentsView::CurrentStudentId() const {
    return StudentIdOfRow(CurrentListRow());
}

QList<const TStudent*> TStudentsView::StudentsOfClass(const TMyAlbatrosInteger& ClassId) const {
    QList<const TStudent*> Result;
    const TMyAlbatrosProject* Project = CurrentProject();
    // The walk is over displayed rows, so the result has the order the teacher sees. Without a
    // project the condition fails before the first row and the result is empty.
    for (int Row = 0; Project != nullptr && Row < FStudentsSort->rowCount(); ++Row) {
        const TStudent* Student = Project->Students()->Find(StudentIdOfRow(Row));
        if (Student != nullptr && Student->ClassId().Value() == ClassId.Value()) {
            Result << Student;
        }
    }
    return Result;
}

QVariant TStudentsView::StudentIdOfRow(int Row) const {
    // Row counts displayed rows. A row outside the list, such as -1 when nothing is current, gives
    // a null id.
    if (Row < 0 || Row >= FStudentsSort->rowCount()) {
        return {};
    }
    // Two steps lead to the record: the sort model maps the displayed row to a model row, and the
    // model maps that to a record number. With names sorted, displayed row 0 may be model row 7.
    const QModelIndex Source = FStudentsSort->mapToSource(FStudentsSort->index(Row, 0));
    const int RecNo = FStudentsModel->RecordOfRow(Source.row());
    return RecNo < 0 ? QVariant() : FStudents.Value(RecNo, u"ID");
}

// The current student's later courses, then the other students in the list's order, then the
// current student's earlier courses. Students are switched to only when the layout lets them miss a
// grade; the grid then decides by what it shows.
bool TStudentsView::GotoNextMissingGrade(bool AFromTop) {
    const TMyAlbatrosProject* Project = CurrentProject();
    const int Students = FStudentsSort->rowCount();
    if (Project == nullptr || Students == 0) {
        return false;
    }
    // Without a current row CurrentListRow is below 0, and the search then starts at the first
    // student.
    const int Start = AFromTop ? 0 : std::max(CurrentListRow(), 0);
    const QModelIndex FromCell =
        AFromTop || CurrentListRow() < 0 ? QModelIndex() : FAchievementsGridView->currentIndex();
    // One step more than there are students, so the starting student comes up twice. With three
    // students and a start at row 1 the rows are 1, 2, 0, 1: first from the current cell on, at
    // the end from the top of his courses.
    for (int Step = 0; Step <= Students; ++Step) {
        const int Row = (Start + Step) % Students;
        const TStudent* Student = Project->Students()->Find(StudentIdOfRow(Row));
        // The first step skips this test, so the starting student is looked at in the grid itself
        // whatever the layout says about him.
        if (Step > 0 && (Student == nullptr || !MayMissShownGrade(*Project, *Student))) {
            continue;
        }
        // The switch has to come before the search: NextMissingGradeCell looks at the grid, which
        // shows a student's courses once his row is current.
        if (Row != CurrentListRow()) {
            GotoListRow(Row);
        }
        const QModelIndex Cell =
            NextMissingGradeCell(*FAchievementsGridView, Step == 0 ? FromCell : QModelIndex());
        if (Cell.isValid()) {
            // The page is brought to the front before the cell is focused, since a widget on a
            // hidden page cannot take the focus.
            FPageControl->setCurrentWidget(FAchievementSheet);
            FocusGridCell(*FAchievementsGridView, Cell);
            return true;
        }
    }
    return false;
}

void TStudentsView::Handle_StudentsChange() {
    if (FStudentsDataMode == TDataMode::dmFill || FStudentsDataMode == TDataMode::dmUpdate) {
        return;
    }
    UpdateContent();
    // Runs after UpdateContent, because the new courses must be in the grid before a first one can
    // be chosen and the columns fitted.
    FocusFirstCourse();
    FitGridView();
}

void TStudentsView::FocusFirstCourse() {
    // A cell that is still current is left alone; the first course is chosen when there is none,
    // and an empty grid stays without one.
    if (!FAchievementsGridView->currentIndex().isValid() && FCoursesSort->rowCount() > 0) {
        FAchievementsGridView->setCurrentIndex(FCoursesSort->index(0, sciSubjectToken));
    }
}

// --- Rebuilding the detail pages ---

void TStudentsView::UpdateContent() {
    // Keeps a rebuild from starting inside another one, as rebuilding the grid can itself raise
    // change signals.
    if (FStudentsDataMode == TDataMode::dmFill || FStudentsDataMode == TDataMode::dmUpdate) {
        return;
    }
    // The destructor runs on each way out, the early return for a missing student and an exception
    // included. Without it the grid could stay frozen and the mode stuck at dmUpdate, which blocks
    // all later rebuilds.
    struct TRestore {
        TStudentsView& View;
        ~TRestore() {
            View.FAchievementsGridView->setUpdatesEnabled(true);
            View.FStudentsDataMode = TDataMode::dmBrowse;
        }
    } Restore{*this};
    FStudentsDataMode = TDataMode::dmUpdate;
    FAchievementsGridView->setUpdatesEnabled(false);

    TMyAlbatrosProject* Project = CurrentProject();
    TStudent* Student = Project ? Project->Students()->Find(CurrentStudentId()) : nullptr;
    if (Student == nullptr) {
        return;
    }
    FCurrentStudent = Student;
    // Class and student are set before the steps below, which depend on them: GradePasses reads
    // the class when the filter is applied again, and RebuildCourses reads its grade type.
    FCurrentClass = Project->Classes()->Find(Student->ClassId().Value());
    // The grade lists follow the class: also for the first student, shown before any change of row.
    ReapplyGradesFilter();
    RebuildCourses(*Student);
    FillCertificateData(*Student);
    FillCertificateComments();
    // After RebuildCourses, because the count is taken from the rows of the new source.
    UpdateRecordCount(nullptr);
    // Called here explicitly, as Handle_AchievementsRecordChanged leaves the title alone while the
    // mode is dmUpdate.
    UpdateTitle();
    UpdateCommands();
}

// The grid keeps its own layout (sorting, visibility, positions, widths) across a new source.
// A class assessed by texts shows only the subject, the position and the assessment.
void TStudentsView::RebuildCourses(TStudent& Student) {
    // Dereferenced without a check: UpdateContent calls this after it has found the student in the
    // current project.
    const TMyAlbatrosProject& Project = *CurrentProject();
    // A student whose class is not found counts as not assessed by texts and gets the usual
    // columns.
    const bool TextGraded = FCurrentClass != nullptr && FCurrentClass->GradeType() == TGradeTypes::gtFill;
    FCoursesModel->SetSource(
        KestrelMakeOwned<TStudentCoursesSource>(Project.CoursesByStudent(Student.AlbatrosId().Value())),
        StudentCourseColumns(Project, LookupModule(), TextGraded));
}

void TStudentsView::FillCertificateData(const TStudent& Student) {
    // The editors may report the values set here as changes. SaveCertificateData ignores them
    // unless the mode is dmBrowse, so showing a student neither marks the project as modified nor
    // adds undo steps.
    FCoursesDataMode = TDataMode::dmFill;
    for (const TCertificateItem& Item : FCertificateItems) {
        if (Item.Field != nullptr) {
            KestrelValueEditor(Item.Widget)->SetValue(Item.Field->Get(Student));
        }
    }
    FCoursesDataMode = TDataMode::dmBrowse;
}

void TStudentsView::FillCertificateComments() {
    FCertificateCommentsDataMode = TDataMode::dmFill;
    // Without a current student the table keeps the contents it has.
    if (FCurrentStudent != nullptr) {
        FCurrentStudent->CertificateComments().Populate(FCertificateComments);
    }
    FCertificateCommentsDataMode = TDataMode::dmBrowse;
}

void TStudentsView::SaveCertificateData(const TCertificateItem& Item, const QVariant& Value) {
    // Reached from each editor's change handler. It stops while the editors are being filled,
    // before a student is shown, and for an item with no data field behind it.
    if (FCoursesDataMode != TDataMode::dmBrowse || FCurrentStudent == nullptr || Item.Field == nullptr) {
        return;
    }
    // Must be read before Set, or the undo step would have nothing to go back to.
    const QVariant Old = Item.Field->Get(*FCurrentStudent);
    Item.Field->Set(*FCurrentStudent, Value);
    if (TMyAlbatrosProject* Project = CurrentProject()) {
        Project->SetModified(true);
    }
    // Read back from the student rather than taken from the editor, so the step holds what was
    // really stored. A change from 3 to 5 days makes a step with 3 and 5; entering 3 again makes
    // none.
    const QVariant New = Item.Field->Get(*FCurrentStudent);
    if (QUndoStack* Steps = ProjectUndoStack(); Steps != nullptr && Old != New) {
        // The undo stack takes ownership of the step and runs its redo at once, on a student that
        // holds the new value already.
        Steps->push(new TCertificateDataStep(
            FormatResString(SUndoStepOf, {LoadResString(*Item.Caption), UndoStudentName(*FCurrentStudent)}),
            {{FCurrentStudent, Item.Field, Old, New}}));
    }
}

// Each certificate item follows its layout row: shown when the row is visible, read-only when it is
// not editable; items without a row stay as designed. Empty groups and an empty page are hidden.
void TStudentsView::ApplyCertificateDataLayout() {
    const TMyAlbatrosProject* Project = CurrentProject();
    if (Project != nullptr) {
        // The rows are an owned collection that is freed at the end of this block, so no reference
        // to a row may be kept beyond it.
        const TKestrelOwned<TColumns> Rows = Project->Options()->Columns()->NonGridItems();
        for (int Index = 0; Index < Rows->Count(); ++Index) {
            const TColumn& Row = *Rows->Item(Index);
            for (TCertificateItem& Item : FCertificateItems) {
                if (Item.LayoutName == Row.Fieldname()) {
                    Item.Form->setRowVisible(Item.Widget, Row.Visible());
                    // Two conditions lock an editor: the layout row does not allow editing, or the
                    // whole document is read-only. Either one is enough.
                    KestrelValueEditor(Item.Widget)->SetReadOnly(!Row.Editable() || DocumentReadOnly());
                }
            }
        }
    }
    bool AnyGroup = false;
    for (int Group = 0; Group < FCertificateGroups.size(); ++Group) {
        bool AnyItem = false;
        for (const TCertificateItem& Item : FCertificateItems) {
            // The rows were shown or hidden above, so this sees the new state. If all eight items
            // of group 0 are hidden, its box goes too; with all three boxes empty, the tab
            // disappears.
            AnyItem = AnyItem || (Item.Group == Group && CertificateItemVisible(Item.LayoutName));
        }
        FCertificateGroups[Group]->setVisible(AnyItem);
        AnyGroup = AnyGroup || AnyItem;
    }
    FPageControl->setTabVisible(FPageControl->indexOf(FCertificateDataSheet), AnyGroup);
}

QWidget* TStudentsView::CertificateEditor(const QString& LayoutName) const {
    for (const TCertificateItem& Item : FCertificateItems) {
        if (Item.LayoutName == LayoutName) {
            return Item.Widget;
        }
    }
    // Null tells the caller that no item has this name; ShowCell then leaves the focus where it
    // is.
    return nullptr;
}

bool TStudentsView::CertificateItemVisible(const QString& LayoutName) const {
    for (const TCertificateItem& Item : FCertificateItems) {
        if (Item.LayoutName == LayoutName) {
            return Item.Form->isRowVisible(Item.Widget);
        }
    }
    return false;
}

// --- Title, counts and commands ---

bool TStudentsView::ShowCell(const QVariant& StudentId, const QString& CourseId, const QString& Field) {
    // Searches the displayed rows, so the row found can go straight to GotoListRow. If the loop
    // runs to the end, Row equals the row count and the student is not in the list.
    int Row = 0;
    while (Row < FStudentsSort->rowCount() && StudentIdOfRow(Row) != StudentId) {
        ++Row;
    }
    if (Row == FStudentsSort->rowCount()) {
        return false;
    }
    // Making the student current also loads his courses into the grid, which the search by
    // CourseId further down depends on.
    if (Row != CurrentListRow()) {
        GotoListRow(Row);
    }
    // An empty course id means that Field names an item on the certificate data page and not a
    // grid column.
    if (CourseId.isEmpty()) {
        FPageControl->setCurrentWidget(FCertificateDataSheet);
        if (QWidget* Editor = CertificateEditor(Field)) {
            Editor->setFocus();
        }
        return true;
    }
    // Course numbers displayed rows here; the model wants its own row, hence the mapping before
    // each lookup and the displayed row again for the focus.
    for (int Course = 0; Course < FCoursesSort->rowCount(); ++Course) {
        const TCourse* Candidate =
            FCoursesModel->Course(FCoursesSort->mapToSource(FCoursesSort->index(Course, 0)).row());
        if (Candidate != nullptr && Candidate->ID().ToString() == CourseId) {
            const int Column = CourseGridColumnOf(*FCoursesSort, Field);
            // An unknown or hidden column cannot take the focus, so the subject column of the same
            // course stands in for it.
            const bool Shown = Column >= 0 && !FAchievementsGridView->isColumnHidden(Column);
            FPageControl->setCurrentWidget(FAchievementSheet);
            FocusGridCell(*FAchievementsGridView,
                          FCoursesSort->index(Course, Shown ? Column : sciSubjectToken));
            return true;
        }
    }
    return false;
}

TCourse* TStudentsView::FocusedCourse() const {
    const QModelIndex Current = FAchievementsGridView->currentIndex();
    // Null when no cell is current, for example in a grid without courses; callers have to check.
    return Current.isValid() ? FCoursesModel->Course(FCoursesSort->mapToSource(Current).row()) : nullptr;
}

void TStudentsView::UpdateTitle() {
    QString Text = LoadResString(SStudentsTitle);
    if (FCurrentStudent != nullptr) {
        Text = FCurrentStudent->ViewDisplayName();
        // With a current course the title reads as the student's name, a hyphen and the subject
        // token; otherwise the name stands alone.
        if (const TCourse* Course = FocusedCourse()) {
            Text += QStringLiteral(" - ") + Course->SubjectToken();
        }
    }
    FTitle->setText(Text);
    // A screen reader is told of another student wherever the focus is in the view.
    const QString Student = FCurrentStudent != nullptr ? FCurrentStudent->ViewDisplayName() : QString();
    for (QWidget* Grid : std::initializer_list<QWidget*>{FStudentsGridView, FAchievementsGridView,
                                                         FCertificateCommentsGridView}) {
        KestrelAnnounceContext(Grid, Student);
    }
}

void TStudentsView::Handle_AchievementsRecordChanged() {
    // During a rebuild the current cell can change before all parts are in place. UpdateContent
    // sets the title itself at its end.
    if (FStudentsDataMode != TDataMode::dmUpdate) {
        UpdateTitle();
    }
}

void TStudentsView::UpdateRecordCount(QObject* ADataSet) {
    // A null argument refreshes both counts, any other just the count of the comments.
    if (ADataSet == nullptr) {
        FAchievementsStatus->SetCount(FCoursesModel->rowCount());
    }
    FCommentsStatus->SetCount(FCommentsModel->rowCount());
}

void TStudentsView::UpdateCommands() {
    TMainForm* Main = MainForm();
    if (Main != nullptr) {
        const int Rows = FStudentsSort->rowCount();
        const int Row = CurrentListRow();
        // In a list of five, row 0 leaves First and Previous off and Next and Last on, and row 4
        // the reverse. With no current row, which is below 0, all four are off.
        const bool NotFirst = Rows > 0 && Row > 0;
        const bool NotLast = Rows > 0 && Row >= 0 && Row < Rows - 1;
        Main->GotoFirstCommand->setEnabled(NotFirst);
        Main->GotoPrevCommand->setEnabled(NotFirst);
        Main->GotoNextCommand->setEnabled(NotLast);
        Main->GotoLastCommand->setEnabled(NotLast);
        // These two commands work on the courses grid, so they depend on the page in front;
        // Handle_PageChanged calls this method for that reason.
        const bool Achievements = FPageControl->currentWidget() == FAchievementSheet;
        Main->EditZeugnisbeurteilungenCommand->setEnabled(Achievements);
        Main->ExportToExcelCommand->setEnabled(Achievements);
    }
    const bool Comments = FCurrentStudent != nullptr && CommentsEditable();
    // Disabled for the teacher's type: the buttons say why.
    const QString Why = FCurrentStudent != nullptr && !Comments && !DocumentReadOnly()
                            ? FormatResString(SCommentsNotForTeacherType, {FCurrentStudent->LehrerTyp()})
                            : QString();
    for (QAction* Command :
         {FAddCommentCommand, FEditCommentCommand, FDeleteCommentCommand, FDeleteAllCommentsCommand}) {
        Command->setEnabled(Comments);
        // The reason replaces the tooltip just when the teacher's type is what blocks the
        // commands. In a read-only document, or without a student, the tooltip stays the command's
        // own text.
        Command->setToolTip(Why.isEmpty() ? Command->text() : Why);
    }
}

bool TStudentsView::CommentsEditable() const {
    // The four editing methods test this themselves as well, because a double click in the list
    // reaches EditCertificateComment without passing through an action that could be disabled.
    return FCurrentStudent != nullptr && !DocumentReadOnly() &&
           (FCurrentStudent->LehrerTyp() == 0 || FCurrentStudent->LehrerTyp() == 2);
}

// --- Pages and the grade filter ---

void TStudentsView::Handle_PageChanging(QWidget* Page) {
    // The table is filled afresh from the student when its page is opened, so the page shows his
    // comments as they stand now.
    if (Page == FCertificateCommentsSheet) {
        FillCertificateComments();
    }
}

void TStudentsView::Handle_PageChanged(QWidget* Page) {
    UpdateCommands();
    if (Page != FCertificateCommentsSheet) {
        // GradePasses gives different answers for the two other pages, so the filter has to run
        // again once the page has changed.
        ReapplyGradesFilter();
    }
}

bool TStudentsView::GradePasses(const TKestrelMemRecord& Record) const {
    // Until a class is known, no grade is held back.
    if (FCurrentClass == nullptr) {
        return true;
    }
    const int GradeType = Record.Value(u"GradeType").toInt();
    const int Fill = static_cast<int>(TGradeTypes::gtFill);
    const QWidget* Page = FPageControl->currentWidget();
    if (Page == FAchievementSheet) {
        // The courses page offers grades of the class's own type together with those of type
        // gtFill.
        return GradeType == static_cast<int>(FCurrentClass->GradeType()) || GradeType == Fill;
    }
    if (Page == FCertificateDataSheet) {
        // The certificate data page does not ask for the class: grades of type gtValue and gtFill
        // pass here, even for a class that is assessed by texts.
        return GradeType == static_cast<int>(TGradeTypes::gtValue) || GradeType == Fill;
    }
    return true;
}

// --- Editing in the courses grid ---

bool TStudentsView::Handle_AchievementsEditing(const QModelIndex& Index) const {
    // The assessment column is not edited in its cell. Its text is opened in a dialog, by double
    // click through Handle_EditByGrid or by key through eventFilter.
    if (!Index.isValid() || Index.column() == sciBeurteilung) {
        return false;
    }
    const TMyAlbatrosProject* Project = CurrentProject();
    // Two permissions are needed: the column must be editable, and TeacherMayEdit must allow its
    // name in this project.
    const TKestrelGridColumn* Column = KestrelGridColumnOf(FCoursesModel, Index.column());
    return Project != nullptr && Column != nullptr && Column->Editable &&
           TeacherMayEdit(*Project, Column->Name);
}

void TStudentsView::Handle_EditByGrid(const QModelIndex& Index) {
    if (Index.column() == sciBeurteilung) {
        EditZeugnisbeurteilungen();
    }
}

void TStudentsView::EditZeugnisbeurteilungen() {
    TCourse* Course = FocusedCourse();
    if (Course != nullptr &&
        EditCourseAssessment(*Course, QStringLiteral("col_student_course_beurteilung"))) {
        // The model is told when the dialog reports a change. It expects its own row number, so
        // the displayed row of the current cell is mapped back first.
        FCoursesModel->CourseChanged(FCoursesSort->mapToSource(FAchievementsGridView->currentIndex()).row());
    }
}

void TStudentsView::ExportToExcel() {
    const TMyAlbatrosProject* Project = CurrentProject();
    if (Project != nullptr && FCurrentStudent != nullptr) {
        ExportGrid(
            *FAchievementsGridView, StudentExportTitle(*Project, *FCurrentStudent),
            FCurrentStudent->ViewDisplayName(),
            SuggestedExportFile(Project->FileName(), windowTitle(), FCurrentStudent->ViewDisplayName()));
    }
}

bool TStudentsView::PrintableList(TExportTable& Table) const {
    const TMyAlbatrosProject* Project = CurrentProject();
    // On false, Table is left untouched, so the caller must look at the result before using it.
    if (Project == nullptr || FCurrentStudent == nullptr) {
        return false;
    }
    Table = GridExportTable(*FAchievementsGridView, StudentExportTitle(*Project, *FCurrentStudent),
                            FCurrentStudent->ViewDisplayName());
    return true;
}

void TStudentsView::FitGridView() {
    // Works on the page in front, whichever status bar or change of student asked for it. On the
    // certificate data page there is no grid to fit and nothing happens.
    const QWidget* Page = FPageControl->currentWidget();
    if (Page == FAchievementSheet) {
        FAchievementsGridView->FitColumns();
    } else if (Page == FCertificateCommentsSheet) {
        FCertificateCommentsGridView->resizeColumnsToContents();
    }
}

// --- Certificate comments ---

QVariant TStudentsView::CommentValue(int RecNo, const char* FieldName) const {
    // RecNo is a record of the table, not a row of the view; callers get it from RecordOfRow.
    return FCertificateComments.Value(RecNo, QLatin1String(FieldName));
}

QList<int> TStudentsView::SelectedCommentRecords() const {
    // The numbers hold as long as the table is not refilled, so they are to be used up before the
    // next FillCertificateComments.
    QList<int> Records;
    for (const QModelIndex& Row : FCertificateCommentsGridView->selectionModel()->selectedRows()) {
        Records.append(FCommentsModel->RecordOfRow(Row.row()));
    }
    return Records;
}

void TStudentsView::AddCertificateComment() {
    if (FCurrentStudent == nullptr || !CommentsEditable()) {
        return;
    }
    int32_t Position = -1;
    QString Attribute;
    QString Description;
    // A cancelled dialog and an empty description end the same way: nothing is changed and no undo
    // step is made.
    if (!ExecuteCertificateCommentDialog(Position, Attribute, Description, Storage()) ||
        Description.isEmpty()) {
        return;
    }
    // Taken before the student is touched, as this state is what the undo step is given to return
    // to.
    TStudent::TCommentState Before = FCurrentStudent->CertificateCommentState();
    if (const TCertificateComment* Comment =
            FCurrentStudent->AddCertificateComment(Position, Attribute, Description)) {
        // The new row gets the id that the student assigned to the comment. Editing and deleting
        // find the comment by this id, so a row without it could not be matched.
        FCertificateComments.Append({{u"ID", Comment->ID().ToString()},
                                     {u"Position", Position},
                                     {u"Attribute", Attribute},
                                     {u"Description", Description}});
    }
    PushCommentsStep(std::move(Before));
}

void TStudentsView::Handle_CommentDoubleClick() {
    EditCertificateComment();
}

void TStudentsView::EditCertificateComment() {
    const QModelIndex Current = FCertificateCommentsGridView->currentIndex();
    if (FCurrentStudent == nullptr || !CommentsEditable() || !Current.isValid()) {
        return;
    }
    const int RecNo = FCommentsModel->RecordOfRow(Current.row());
    // The dialog writes into these copies, so a cancelled edit leaves both the table and the
    // student as they were.
    int32_t Position = CommentValue(RecNo, "Position").toInt();
    QString Attribute = CommentValue(RecNo, "Attribute").toString();
    QString Description = CommentValue(RecNo, "Description").toString();
    if (!ExecuteCertificateCommentDialog(Position, Attribute, Description, Storage()) ||
        Description.isEmpty()) {
        return;
    }
    TStudent::TCommentState Before = FCurrentStudent->CertificateCommentState();
    // The change is written twice, to the table that is on screen and to the student who owns the
    // comment. Both must get the same values, because the table is not refilled afterwards.
    FCertificateComments.SetValue(RecNo, u"Position", Position);
    FCertificateComments.SetValue(RecNo, u"Attribute", Attribute);
    FCertificateComments.SetValue(RecNo, u"Description", Description);
    FCurrentStudent->EditCertificateComment(TKestrelGuid::FromString(CommentValue(RecNo, "ID").toString()),
                                            Position, Attribute, Description);
    PushCommentsStep(std::move(Before));
}

void TStudentsView::DeleteCertificateComment() {
    const QList<int> Records = SelectedCommentRecords();
    if (FCurrentStudent == nullptr || !CommentsEditable() || FCertificateComments.RecordCount() == 0 ||
        Records.isEmpty()) {
        return;
    }
    if (!Prompts().AskYesNo(this, LoadResString(SConfirmCaption), LoadResString(SDeleteCommentsQuestion))) {
        return;
    }
    TStudent::TCommentState Before = FCurrentStudent->CertificateCommentState();
    // The loop deletes from the student alone and leaves the table as it is, so the record numbers
    // stay right throughout. Removing rows on the way would shift them: after deleting record 1,
    // the old record 2 would be number 1.
    for (const int RecNo : Records) {
        FCurrentStudent->DeleteCertificateComment(
            TKestrelGuid::FromString(CommentValue(RecNo, "ID").toString()));
    }
    // Now that all deletions are done, the table is brought into line with the student in one go.
    FillCertificateComments();
    PushCommentsStep(std::move(Before));
}

void TStudentsView::DeleteAllCertificateComments() {
    if (FCurrentStudent == nullptr || !CommentsEditable() || FCertificateComments.RecordCount() == 0) {
        return;
    }
    // Marks the comments before the question is asked, so that the teacher sees what would go. If
    // nothing can be selected, the method ends without asking.
    FCertificateCommentsGridView->selectAll();
    if (!FCertificateCommentsGridView->selectionModel()->hasSelection()) {
        return;
    }
    if (!Prompts().AskYesNo(this, LoadResString(SConfirmCaption),
                            LoadResString(SDeleteAllCommentsQuestion))) {
        return;
    }
    TStudent::TCommentState Before = FCurrentStudent->CertificateCommentState();
    FCurrentStudent->DeleteAllCertificateComments();
    FillCertificateComments();
    PushCommentsStep(std::move(Before));
}

void TStudentsView::PushCommentsStep(TStudent::TCommentState Before) {
    // Without an undo stack the saved state is dropped and the change stands. Callers have made
    // sure that FCurrentStudent is set, since it is dereferenced below.
    if (QUndoStack* Steps = ProjectUndoStack()) {
        Steps->push(new TCertificateCommentsStep(
            FormatResString(SUndoStepOf, {LoadResString(SCommentsStep), UndoStudentName(*FCurrentStudent)}),
            *FCurrentStudent, std::move(Before)));
    }
}

// The comment commands' keys on the comments list: Ins adds, F2 and Enter edit, Del deletes.
bool TStudentsView::HandleCommentKey(const QKeyEvent& Key) {
    // The keypad flag is masked out so that Enter, Ins and Del on the number pad count as well.
    // With Ctrl, Shift or Alt held, the key goes on to the grid.
    if ((Key.modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier) {
        return false;
    }
    QAction* Command = nullptr;
    switch (Key.key()) {
        case Qt::Key_Insert:
            Command = FAddCommentCommand;
            break;
        case Qt::Key_F2:
        case Qt::Key_Return:
        case Qt::Key_Enter:
            Command = FEditCommentCommand;
            break;
        case Qt::Key_Delete:
            Command = FDeleteCommentCommand;
            break;
        default:
            return false;
    }
    // A key of a disabled command does nothing but is still reported as handled, so the grid does
    // not give it a meaning of its own. Going through the action applies the same enabled state as
    // the button.
    if (Command->isEnabled()) {
        Command->trigger();
    }
    return true;
}

bool TStudentsView::eventFilter(QObject* Watched, QEvent* Event) {
    // While a cell editor is open the key belongs to the editor, and the dialog stays closed.
    // Otherwise the key counts just when the current cell is in the assessment column.
    if (Watched == FAchievementsGridView && !FAchievementsGridView->IsEditing() &&
        IsEditAssessmentKey(*Event) && FAchievementsGridView->currentIndex().column() == sciBeurteilung) {
        EditZeugnisbeurteilungen();
        return true;
    }
    // The event type is tested before the cast, which is valid for key events alone.
    if (Watched == FCertificateCommentsGridView && Event->type() == QEvent::KeyPress &&
        HandleCommentKey(static_cast<const QKeyEvent&>(*Event))) {
        return true;
    }
    // Acts on the release of Return, not on the press. The Enter key of the number pad has a
    // different key code and is not caught here.
    if (Event->type() == QEvent::KeyRelease && static_cast<QKeyEvent*>(Event)->key() == Qt::Key_Return &&
        Watched == CertificateEditor(QStringLiteral("Abschluss1"))) {
        focusNextChild();
        return true;
    }
    // What none of the three cases has handled goes on to the base class, so its own filtering
    // keeps working for the watched widgets.
    return TBaseView::eventFilter(Watched, Event);
}
