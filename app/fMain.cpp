/*
 * Builds the main window's commands, ribbon and client area, holds the document and shows one
 * embedded view at a time. A file is read and its password asked before it reaches the document;
 * the document's signals then drop the old project's view and undo steps and refresh title, status
 * bar and commands. Closing or opening another file asks first about findings, then about unsaved
 * changes, and a cancelled question ends the attempt. View commands look up the live view when
 * triggered, because views are freed and made anew. Commands must exist before the ribbon, and the
 * ribbon before the first view.
 */
#include "fMain.h"

#include "fBatchCertificateDataDialog.h"
#include "fRechtschreibungDialog.h"
#include "uAutoSave.h"
#include "uUndo.h"

#include <QUndoStack>

#include "KestrelEditors.h"
#include "KestrelExceptions.h"
#include "KestrelFileReplace.h"
#include "KestrelPanels.h"
#include "KestrelRibbon.h"
#include "KestrelUtils.h"
#include "fAboutDialog.h"
#include "fBaseView.h"
#include "fCheckPanel.h"
#include "fImportDialog.h"
#include "fKeysDialog.h"
#include "fSplashScreen.h"
#include "fStudentsView.h"
#include "mGridPrint.h"
#include "mLookup.h"
#include "mStorage.h"
#include "mStyles.h"
#include "uAppConsts.h"
#include "uGlobals.h"
#include "uMyAlbatrosConsts.h"
#include "uMyAlbatrosError.h"
#include "uOptions.h"
#include "uProgramFolders.h"
#include "uProgramLog.h"
#include "uProject.h"
#include "uProjectChecks.h"
#include "uSpreadsheet.h"
#include "uTools.h"
#include "uViews.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QDate>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QIcon>
#include <QLabel>
#include <QProgressDialog>
#include <QRegularExpression>
#include <QScreen>
#include <QSessionManager>
#include <QStatusBar>
#include <QTextDocument>
#include <QTimer>
#include <QUrl>

using namespace uAppConsts;

namespace {

// What MainForm() hands out: set by the constructor and null again once that window is destroyed.
TMainForm* TheMainForm = nullptr;

// Keys and names in the storage, shared by reading and writing: after a change here, what was
// stored under the old names is no longer found. The recent files are kept as Count, File0, File1
// and so on.
const QString AppFormKey = QStringLiteral("AppForm");
const QString RecentFilesKey = QStringLiteral("MRU");
const QString RecentCountName = QStringLiteral("Count");
const QString RecentFileName = QStringLiteral("File%1");

// A command's hint is its caption without the accelerator and the ellipsis.
QString HintOf(QString Caption) {
    // "&Speichern..." becomes "Speichern". Three typed dots are cut; the single ellipsis character
    // would stay.
    Caption.remove(u'&');
    if (Caption.endsWith(QStringLiteral("..."))) {
        Caption.chop(3);
    }
    return Caption;
}

// The chosen name with the encrypted kind's extension when it has none.
QString WithDefaultExtension(const QString& FileName) {
    // A name such as "Klasse.7a" counts as having the extension "7a" and stays as it is; whether
    // that is a kind the program can save is decided afterwards in SaveFileAs.
    return QFileInfo(FileName).suffix().isEmpty() ? FileName + u'.' + LoadResString(SSaveAsDefaultExt)
                                                  : FileName;
}

// A message whose wording does not name the file it is about, with the file as its last line.
QString AboutFile(const QString& Text, const QString& FileName) {
    // The text is searched for the native spelling, which is also the one appended, so a message
    // that already names the file that way does not get it twice. An empty name adds nothing.
    const QString Native = QDir::toNativeSeparators(FileName);
    return FileName.isEmpty() || Text.contains(Native) ? Text : FormatResString(SAboutFile, {Text, Native});
}

// Long enough to be read; then the status bar shows the file's name again.
constexpr int BackupMessageMs = 15 * 1000;

}  // namespace

TOpenFileDialog::TOpenFileDialog(QObject* AOwner) : QObject(AOwner) {
    setObjectName(QStringLiteral("OpenFileDialog"));
}

TMainForm* MainForm() {
    return TheMainForm;
}

// A setting on the machine goes before the built-in address, so an installation can point to a
// manual of its own; an empty setting leaves the built-in one.
QString ManualAddress() {
    const QString Setting =
        MachineSetting(QString::fromUtf16(MyAlbatrosKey), QStringLiteral("ManualAddress"));
    return Setting.isEmpty() ? LoadResString(SManualAddress) : Setting;
}

// Sets up what needs neither stored settings nor a shown window; storage, options and the command
// line's file wait for FormCreate. A caller may hand in its own prompts and so answer the
// questions itself; with null the ordinary ones are made.
TMainForm::TMainForm(const QStringList& AArguments, std::unique_ptr<TPrompts> APrompts, QWidget* AOwner)
    : TBaseMainForm(LoadResString(SApplicationButton), LoadResString(SRecentDocuments), AOwner),
      FArguments(AArguments),
      FPrompts(APrompts ? std::move(APrompts) : std::make_unique<TPrompts>()) {
    TheMainForm = this;
    setWindowTitle(LoadResString(SMainCaption));
    setWindowIcon(TStylesModule::Icon(QStringLiteral("app")));
    SetLeastSize(QSize(1280, 800));
    // Arrives when the session is about to end. ShutdownQuery may use the permission to interact
    // for its questions, so release() gives it back only afterwards; cancel() then asks the
    // session to go on when the teacher has held it back.
    connect(qApp, &QGuiApplication::commitDataRequest, this, [this](QSessionManager& Manager) {
        const bool MayEnd = ShutdownQuery(Manager.allowsInteraction());
        Manager.release();
        if (!MayEnd) {
            Manager.cancel();
        }
    });
    OpenFileDialog = new TOpenFileDialog(this);
    FDocument = new TMyAlbatrosDocument(TRecoveryStore::DefaultFolder(), this);
    SetCurrentDocument(FDocument);
    // The lookup gets the address of the document's tables, so the document must be made first and
    // go last; the destructor keeps to that by deleting the lookup itself.
    FLookup = new TLookupModule(this, &FDocument->LookupTables());
    FLookup->Follow(*FDocument);
    // This order is needed: the ribbon places the actions made here. The undo stack is made here
    // too, and the handlers connected below use it.
    CreateCommands();
    CreateRibbon();
    CreateClientArea();
    // A failed open never reaches the document. The views and the undo steps let go of the project
    // before it goes: the steps cannot be taken back in another one.
    connect(FDocument, &TMyAlbatrosDocument::AboutToReplace, this, [this] {
        FormContainer->FreeEmbeddedForm();
        FUndoStack->clear();
    });
    connect(FDocument, &TMyAlbatrosDocument::Replaced, this, [this] { DocumentReplaced(); });
    connect(FDocument, &TMyAlbatrosDocument::ModifiedChanged, this, [this] { UpdateFileCommands(); });
    // Saved as a file the teacher may write: the views offer their editors again.
    connect(FDocument, &TMyAlbatrosDocument::ReadOnlyChanged, this, [this] {
        const TMyAlbatrosViews Shown = FMainView;
        // Freed first: a view of the same kind would otherwise be kept, with the editors it was
        // built with.
        ShowView(Shown, true);
        UpdateStatusBar();
        UpdateFileCommands();
    });
    connect(
        FDocument, &TMyAlbatrosDocument::AutoSaveFailed, this,
        [this](const QString& FileName, const QString& Message) { ShowAutoSaveFailure(FileName, Message); });
    connect(FDocument, &TMyAlbatrosDocument::AutoSaved, this, [this] {
        // The flag limits the clearing to the message of a failed copy. Without it a copy that
        // went well would wipe whatever passing message the status bar is showing.
        if (FAutoSaveFailureShown) {
            FAutoSaveFailureShown = false;
            statusBar()->clearMessage();
        }
    });
}

// Cuts the ties to globals and signals before the child objects are freed. A global is reset only
// if it still points to this window's object, so that another window that has set it meanwhile
// keeps its own.
TMainForm::~TMainForm() {
    if (TheMainForm == this) {
        TheMainForm = nullptr;
    }
    // The stack is freed with the window's children, after this window is gone: it must not call back.
    FUndoStack->disconnect(this);
    if (ProjectUndoStack() == FUndoStack) {
        SetProjectUndoStack(nullptr);
    }
    // The document is a child of the window and outlives this destructor's body; a signal from it
    // must not reach handlers whose members are already gone.
    FDocument->disconnect(this);
    // Its lists read the document's tables.
    delete FLookup;
    if (CurrentDocument() == FDocument) {
        SetCurrentDocument(nullptr);
    }
}

// Makes an action owned by the window and connects it with the window as context, so the handler
// no longer runs once the window is gone. The hints come from the caption; a caller that wants
// another text sets it afterwards.
QAction* TMainForm::Command(const TKestrelResString& Caption, const QString& IconName,
                            const std::function<void()>& Handler) {
    const QString Text = LoadResString(Caption);
    auto* Action = new QAction(TStylesModule::Icon(IconName), Text, this);
    Action->setToolTip(HintOf(Text));
    Action->setStatusTip(HintOf(Text));
    connect(Action, &QAction::triggered, this, Handler);
    // Shortcuts work whenever the window is active, also for commands only the closed menu shows.
    addAction(Action);
    return Action;
}

// Sets the command members. The ribbon and the enabling code use them without testing for null, so
// a command left out here must be left out there as well.
void TMainForm::CreateCommands() {
    OpenFileCommand = Command(SOpenFileCommand, QStringLiteral("open"), [this] { OpenFile(); });
    OpenFileCommand->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
    SaveFileCommand = Command(SSaveFileCommand, QStringLiteral("save"), [this] { SaveFile(); });
    SaveFileCommand->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    SaveFileAsCommand = Command(SSaveFileAsCommand, QStringLiteral("save-as"), [this] { SaveFileAs(); });
    SaveFileAsCommand->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S));
    CloseApplicationCommand =
        Command(SCloseApplicationCommand, QStringLiteral("exit"), [this] { CloseApplication(); });
    CloseApplicationCommand->setShortcut(QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_F4));
    StudentsViewCommand =
        Command(SStudentsViewCommand, QStringLiteral("students"), [this] { ShowStudents(); });
    StudentsViewCommand->setShortcut(QKeySequence(Qt::Key_F9));
    SubjectsViewCommand =
        Command(SSubjectsViewCommand, QStringLiteral("subjects"), [this] { ShowSubjects(); });
    SubjectsViewCommand->setShortcut(QKeySequence(Qt::Key_F10));
    GotoFirstCommand = Command(SGotoFirstCommand, QStringLiteral("first"), [this] { GotoFirst(); });
    GotoFirstCommand->setShortcut(QKeySequence(Qt::ALT | Qt::Key_Home));
    GotoPrevCommand = Command(SGotoPrevCommand, QStringLiteral("prev"), [this] { GotoPrev(); });
    GotoPrevCommand->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_PageUp));
    GotoNextCommand = Command(SGotoNextCommand, QStringLiteral("next"), [this] { GotoNext(); });
    GotoNextCommand->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_PageDown));
    GotoLastCommand = Command(SGotoLastCommand, QStringLiteral("last"), [this] { GotoLast(); });
    GotoLastCommand->setShortcut(QKeySequence(Qt::ALT | Qt::Key_End));
    NextMissingGradeCommand =
        Command(SNextMissingGradeCommand, QStringLiteral("next-missing"), [this] { GotoNextMissingGrade(); });
    NextMissingGradeCommand->setShortcut(QKeySequence(Qt::Key_F3));
    // Printing starts from the preview: the teacher sees the pages before paper is used.
    PrintCommand = Command(SPrintCommand, QStringLiteral("print"), [this] { PreviewList(); });
    PrintCommand->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_P));
    PdfCommand = Command(SPdfCommand, QStringLiteral("pdf"), [this] { SaveListAsPdf(); });
    StudentTextsPdfCommand =
        Command(SStudentTextsPdfCommand, QStringLiteral("pdf"), [this] { SaveStudentTextsAsPdf(); });
    // Replaces the hint that Command() made from the caption, so it has to come after that call.
    NextMissingGradeCommand->setToolTip(LoadResString(SNextMissingGradeHint));
    NextMissingGradeCommand->setStatusTip(LoadResString(SNextMissingGradeHint));
    EditZeugnisbeurteilungenCommand = Command(SEditZeugnisbeurteilungenCommand, QStringLiteral("assessment"),
                                              [this] { EditZeugnisbeurteilungen(); });
    EditZeugnisbeurteilungenCommand->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_B));
    BatchCertificateDataCommand =
        Command(SBatchCertificateDataCommand, QStringLiteral("batch"), [this] { BatchCertificateData(); });
    CreateUndoCommands();
    SpellCheckCommand =
        Command(SSpellCheckCommand, QStringLiteral("spellcheck"), [this] { ShowSpellCheck(); });
    CheckFileCommand =
        Command(SCheckFileCommand, QStringLiteral("next-missing"), [this] { ShowCheckPanel(); });
    // The check mark has already changed when triggered is sent, so isChecked() gives the new
    // state. setChecked() in FormCreate does not send triggered, and reading the options therefore
    // does not write them back.
    CheckBeforeCloseCommand = Command(SCheckBeforeCloseCommand, QString(), [this] {
        MyAlbatrosOptions().SetPruefenVorDemSchliessen(CheckBeforeCloseCommand->isChecked());
        WriteOptions();
    });
    CheckBeforeCloseCommand->setCheckable(true);
    ExportToExcelCommand =
        Command(SExportToExcelCommand, QStringLiteral("export"), [this] { ExportToExcel(); });
    ChangesCommand = Command(SChangesCommand, QStringLiteral("batch"), [this] { ShowChanges(); });
    ImportFromTableCommand = Command(SImportCommand, QStringLiteral("open"), [this] { ImportFromTable(); });
    WelcomeViewCommand = Command(SWelcomeViewCommand, QStringLiteral("welcome"), [this] { ShowWelcome(); });
    ManualCommand = Command(SManualCommand, QStringLiteral("manual"), [this] { ShowManual(); });
    VersionCommand = Command(SVersionCommand, QStringLiteral("version"), [this] { ShowVersion(); });
    KeysCommand = Command(SKeysCommand, QStringLiteral("manual"), [this] {
        TKeysDialog Dialog(this);
        Dialog.exec();
    });
    KeysCommand->setShortcut(QKeySequence(Qt::Key_F1));
    CreateFocusKeys();
    OpenLogCommand = Command(SOpenLogCommand, QStringLiteral("openlog"), [this] { OpenLog(); });
    // Comes after the commands it disables have been made; no view is embedded yet that could
    // serve them.
    DisableViewCommands();
}

// The commands the embedded view serves start disabled; the view enables what it can do.
void TMainForm::DisableViewCommands() {
    for (QAction* Action : {GotoFirstCommand, GotoPrevCommand, GotoNextCommand, GotoLastCommand,
                            EditZeugnisbeurteilungenCommand, ExportToExcelCommand}) {
        Action->setEnabled(false);
    }
}

// Arranges actions that exist already; what a button does stays with CreateCommands. The groups
// and the filter box are kept as members because UpdateViewCommands shows and hides them to suit
// the view.
void TMainForm::CreateRibbon() {
    TKestrelRibbon* Bar = Ribbon();
    TKestrelApplicationMenu* Menu = Bar->ApplicationMenu();
    Menu->AddCommand(OpenFileCommand);
    Menu->AddSeparator();
    Menu->AddCommand(SaveFileCommand);
    Menu->AddCommand(SaveFileAsCommand);
    Menu->AddButtonRowCommand(CloseApplicationCommand);
    // The menu gives back the path that ShowRecentFiles stored with the entry. A path that is no
    // longer in the list gives the index -1, which OpenFileFromPane ignores.
    Menu->SetOnRecentDocumentClick(
        [this](const QString& Path) { OpenFileFromPane(static_cast<int>(FRecentFiles.indexOf(Path))); });

    // Undo and redo sit beside the application button, at hand on every tab, without widening the ribbon.
    Bar->AddQuickAccessCommand(UndoCommand);
    Bar->AddQuickAccessCommand(RedoCommand);
    StartRibbonTab = Bar->AddTab(LoadResString(SStartTab));
    ViewsBar = StartRibbonTab->AddGroup(LoadResString(SViewsBar));
    ViewsBar->AddLargeButton(StudentsViewCommand);
    ViewsBar->AddLargeButton(SubjectsViewCommand);
    NavigationBar = StartRibbonTab->AddGroup(LoadResString(SNavigationBar));
    for (QAction* Action : {GotoFirstCommand, GotoPrevCommand, GotoNextCommand, GotoLastCommand}) {
        NavigationBar->AddLargeButton(Action);
    }
    NavigationBar->AddSeparator();
    NavigationBar->AddLargeButton(NextMissingGradeCommand);
    ExtrasBar = StartRibbonTab->AddGroup(LoadResString(SExtrasBar));
    GradeTypeFilterCombo = new TKestrelRibbonCombo(LoadResString(SGradeTypeFilterCombo), ExtrasBar);
    QComboBox* Filter = GradeTypeFilterCombo->ComboBox();
    QFont Bold = Filter->font();
    Bold.setBold(true);
    Filter->setFont(Bold);
    // The number stored with a caption, not its position, is what UpdateFilter hands to the
    // subjects view: the first entry stands at position 0 but sends -1.
    Filter->addItem(LoadResString(SGradeTypeAll), -1);
    Filter->addItem(LoadResString(SGradeTypeValues), 0);
    Filter->addItem(LoadResString(SGradeTypePoints), 1);
    Filter->addItem(LoadResString(SGradeTypeTexts), 2);
    // Connected after the items are in, because adding the first one moves the current index from
    // -1 to 0 and would already call UpdateFilter.
    connect(Filter, &QComboBox::currentIndexChanged, this, [this] { UpdateFilter(); });
    ExtrasBar->AddWidget(GradeTypeFilterCombo);
    ExtrasBar->AddSeparator();
    ExtrasBar->AddSmallButton(EditZeugnisbeurteilungenCommand);
    ExtrasBar->AddSmallButton(BatchCertificateDataCommand);
    ExtrasBar->AddSmallButton(SpellCheckCommand);
    ExtrasBar->AddSmallButton(CheckFileCommand);
    ExtrasBar->AddSmallButton(CheckBeforeCloseCommand);
    ExtrasBar->AddSmallButton(ChangesCommand);
    ExtrasBar->AddSeparator();
    ExtrasBar->AddLargeButton(ExportToExcelCommand);
    // Beside the export, whose lists it reads back; a large button takes less width than a column.
    ExtrasBar->AddLargeButton(ImportFromTableCommand);
    ExtrasBar->AddSeparator();
    ExtrasBar->AddSmallButton(PrintCommand);
    ExtrasBar->AddSmallButton(PdfCommand);
    ExtrasBar->AddSmallButton(StudentTextsPdfCommand);

    HelpRibbonTab = Bar->AddTab(LoadResString(SHelpTab));
    HelpMenu = HelpRibbonTab->AddGroup(LoadResString(SHelpMenu));
    HelpMenu->AddLargeButton(WelcomeViewCommand);
    HelpMenu->AddSeparator();
    HelpMenu->AddLargeButton(ManualCommand);
    HelpMenu->AddLargeButton(OpenLogCommand);
    HelpMenu->AddLargeButton(VersionCommand);
    HelpMenu->AddLargeButton(KeysCommand);
}

void TMainForm::CreateClientArea() {
    FormContainer = new TKestrelFormContainer(this);
    FormContainer->setObjectName(QStringLiteral("FormContainer"));
    FormContainer->SetEmbeddedCached(false);
    FormContainer->SetEmbeddedCloseQuery(true);
    setCentralWidget(FormContainer);
    StatusText = new QLabel(this);
    StatusText->setObjectName(QStringLiteral("StatusText"));
    // The stretch of 1 gives the label the free width. A message from showMessage() covers it for
    // a time, and the label's text is seen again afterwards.
    statusBar()->addWidget(StatusText, 1);
    statusBar()->setSizeGripEnabled(true);
}

// ---------------------------------------------------------------------------------------------
// Lifecycle

void TMainForm::FormCreate() {
    // Without the storage module the window may have no storage at all; the handlers that load and
    // save the recent files test for that.
    if (TStorageModule* Module = StorageModule()) {
        SetStorage(&Module->Storage());
    }
    SetStorageKey(AppFormKey);
    SetStorePlacement(true);
    SetStoreComponents(true);
    // Ties the dialog's InitialDir to the storage, so that the folder last opened from is offered
    // again at the next start.
    TKestrelComponentLink& Link = StorageLinks().Add();
    Link.SetComponent(OpenFileDialog);
    TKestrelPropertyLink& InitialDir = Link.Properties().Add();
    InitialDir.SetPath(QStringLiteral("InitialDir"));
    InitialDir.SetStoredKey(QStringLiteral("OpenFileDialog"));
    InitialDir.SetStoredName(QStringLiteral("InitialDir"));
    SetOnLoadProperties([this](QObject*) { FormLoadProperties(); });
    SetOnSaveProperties([this](QObject*) { FormSaveProperties(); });

    resize(minimumSize());
    if (const QScreen* Screen = QGuiApplication::primaryScreen()) {
        // On a free area of 1920 by 1040 at the origin, a window of 1280 by 800 goes to 320, 120:
        // the centre 959, 519 less the window's own centre 639, 399.
        move(Screen->availableGeometry().center() - rect().center());
    }
    FSplashScreen = new TSplashScreenWindow(this);
    FSplashScreen->show();
    ReadOptions();
    // Must follow ReadOptions(); before it the mark would show the default instead of the stored
    // choice.
    CheckBeforeCloseCommand->setChecked(MyAlbatrosOptions().PruefenVorDemSchliessen());
    if (FDocument->LeftRecovery()) {
        // The copy is offered before anything could drop it, also before the file named on the
        // command line opens; after the window is up, so that the question has its owner on the screen.
        QTimer::singleShot(0, this, [this] {
            // A restored copy is now the open project, and the command line's file must not take
            // its place; it is opened only when nothing was restored.
            if (!OfferRecovery()) {
                OpenCommandLineFile();
            }
        });
    } else {
        OpenCommandLineFile();
    }
    UpdateStatusBar();
}

// The way to the questions and messages. It takes the splash screen away first, which could
// otherwise cover a dialog waiting for an answer, so new code should ask through here and not
// through FPrompts.
TPrompts& TMainForm::Prompts() const {
    if (FSplashScreen) {
        FSplashScreen->Dismiss();
    }
    return *FPrompts;
}

// If a file from the command line has already brought up the welcome view, that view is kept. The
// splash screen's timer starts here, so the time spent in FormCreate does not shorten its stay.
void TMainForm::FormShow() {
    ShowView(TMyAlbatrosViews::viewWelcome, false);
    if (FSplashScreen) {
        FSplashScreen->Timer().start();
    }
}

void TMainForm::FormDestroy() {
    // The views go while the project they show still exists.
    FormContainer->FreeEmbeddedForm();
    // A clean exit: what was not saved was given up on purpose, and its copy goes.
    FDocument->Replace(nullptr);
    // Comes after Replace(), whose AboutToReplace still clears the stack; from here on no stack is
    // on offer for new steps.
    SetProjectUndoStack(nullptr);
    WriteOptions();
}

// The session's query before logoff or shutdown. Without leave to ask, the unsaved changes go to the
// recovery copy, which the next start offers; otherwise the save question decides, and its answer
// holds for the closing that follows.
bool TMainForm::ShutdownQuery(bool AllowsInteraction) {
    // Stays true when no question may be asked: the unsaved work then goes to the recovery copy
    // and does not hold up the session.
    bool MayEnd = true;
    HandleShutdownQuery([&] {
        if (!AllowsInteraction) {
            AutoSave();
            return;
        }
        MayEnd = CheckClose();
        // closeEvent reads this, so the closing that follows does not put the same questions
        // again.
        FCloseAnswered = MayEnd;
    });
    return MayEnd;
}

void TMainForm::closeEvent(QCloseEvent* Event) {
    if (FCloseAnswered || CheckClose()) {
        Event->accept();
    } else {
        Event->ignore();
    }
}

// True when the window may close. The findings come before the save question, and a no to them
// ends the matter before saving is mentioned.
bool TMainForm::CheckClose() {
    // A session may query again before it ends: what the teacher answered holds.
    if (IsShutdownQuery() && FCloseAnswered) {
        return true;
    }
    // The session's end is not held up by a check.
    return (IsShutdownQuery() || ConfirmProblemsBeforeClose()) && CheckSaveModified();
}

void TMainForm::CloseApplication() {
    close();
}

// A damaged or unwritable options file leaves the defaults; the program starts and ends all the same.
void TMainForm::ReadOptions() {
    TMyAlbatrosOptions& Options = MyAlbatrosOptions();
    // Without a file, as at a first start, the options keep the values they were built with, and
    // nothing is reported.
    if (!QFileInfo::exists(Options.FileName())) {
        return;
    }
    try {
        Options.LoadFromFile(TKestrelDataStorageFormat::dsfXml);
    } catch (const std::exception&) {
        // The defaults stay; the next save replaces the damaged file.
    }
}

// A failure is shown and not passed on: this also runs from FormDestroy, where an exception would
// break off the closing.
void TMainForm::WriteOptions() {
    try {
        MyAlbatrosOptions().SaveToFile(TKestrelDataStorageFormat::dsfXml);
    } catch (const std::exception& Error) {
        ShowError(FormatResString(SOptionsSaveFailed, {MessageOf(Error)}));
    }
}

void TMainForm::FormLoadProperties() {
    TKestrelStorage* Store = Storage();
    if (!Store) {
        return;
    }
    // AddRecentFile passes over empty names, repeats and files that no longer exist, so the list
    // can come out shorter than Count: with File1 gone from the disk, File0 and File2 remain in
    // their order.
    const int Count = Store->ReadInteger(RecentFilesKey, RecentCountName, 0);
    for (int Index = 0; Index < Count; ++Index) {
        AddRecentFile(Store->ReadString(RecentFilesKey, RecentFileName.arg(Index), QString()));
    }
}

void TMainForm::FormSaveProperties() {
    TKestrelStorage* Store = Storage();
    if (!Store) {
        return;
    }
    // The names are numbered from 0 without gaps, as the reading expects. Should names of a longer
    // list remain in the storage, the smaller Count keeps them from being read.
    Store->WriteInteger(RecentFilesKey, RecentCountName, static_cast<int>(FRecentFiles.size()));
    for (qsizetype Index = 0; Index < FRecentFiles.size(); ++Index) {
        Store->WriteString(RecentFilesKey, RecentFileName.arg(Index), FRecentFiles.at(Index));
    }
}

// ---------------------------------------------------------------------------------------------
// Projects

TProjectPtr TMainForm::NewProject() {
    return FDocument->NewProject();
}

// Has three outcomes: a project ready for use, null after a refused password, which the teacher
// has already been told of, or an exception for a file that cannot be loaded. The caller must
// handle null without a second message. The document is not touched here.
TProjectPtr TMainForm::LoadProject(const QString& APath, TProjectOpenAccess AAccess) {
    TProjectPtr Project = NewProject();
    Project->LoadFile(APath, AAccess);
    // A name of no known kind loads nothing; such a project must never stand for a file.
    if (Project->FileName().isEmpty()) {
        throw EMyAlbatrosError(
            FormatResString(uMyAlbatrosConsts::SUnsupportedFileKind, {ProjectFileExtension(APath)}));
    }
    if (!AskPassword(Project)) {
        return nullptr;
    }
    return Project;
}

// A project without a password passes at once. There is one try: a wrong entry shows the message,
// closes the file and empties the caller's pointer, so that the refused project cannot be used
// further.
bool TMainForm::AskPassword(TProjectPtr& Project) {
    if (!Project) {
        return false;
    }
    if (!Project->PasswordProtected()) {
        return true;
    }
    QString Entered = Prompts().AskPassword();
    const bool Accepted = Project->CheckPassword(Entered);
    // Comes after the check, which still needs the characters; then this string is overwritten
    // with zeros.
    Entered.fill(u'\0');
    if (Accepted) {
        return true;
    }
    // The message takes the name from the project, so it has to come before the project is closed
    // and let go.
    ShowError(AboutFile(LoadResString(SPasswordRefused), Project->FileName()));
    Project->CloseFile();
    Project.reset();
    return false;
}

// Hands the project over to the document, which answers with two signals: AboutToReplace frees the
// old view and undo steps, Replaced calls DocumentReplaced. The project must be completely loaded
// by now, since the old one goes.
void TMainForm::MakeCurrent(TProjectPtr Project) {
    FDocument->Replace(std::move(Project));
}

// Runs for every replacement, also the one with null in FormDestroy; status bar and commands then
// show that no file is open.
void TMainForm::DocumentReplaced() {
    SetCurrentProject(FDocument->Project());
    UpdateStatusBar();
    UpdateFileCommands();
}

// Opening and restoring both end here, on a newly built welcome view: the true keeps ShowView from
// leaving an older one in place.
void TMainForm::AfterFileOpened() {
    ShowView(TMyAlbatrosViews::viewWelcome, true);
    UpdateAll();
    UpdateFileCommands();
}

void TMainForm::UpdateAll() {
    if (TBaseView* Welcome = LiveView(TMyAlbatrosViews::viewWelcome)) {
        Welcome->update();
    }
    UpdateStatusBar();
}

// The questions about the open project come before the file dialog, so that nobody picks a file in
// vain. Cancelling the file dialog leaves the open project in place.
void TMainForm::OpenFile() {
    if (!ConfirmProblemsBeforeClose() || !CheckSaveModified()) {
        return;
    }
    TFileDialogRequest Request{LoadResString(SOpenDialogTitle),
                               LoadResString(SOpenFilter),
                               LoadResString(SOpenDefaultExt),
                               OpenFileDialog->InitialDir(),
                               QString(),
                               OpenFileDialog->FilterIndex};
    const QString Path = Prompts().GetOpenFileName(this, Request);
    // Taken over before the test for an empty path, so the chosen kind of file is remembered even
    // when the dialog was cancelled.
    OpenFileDialog->FilterIndex = Request.FilterIndex;
    if (Path.isEmpty()) {
        return;
    }
    const TKestrelWaitCursorScope WaitCursor;
    // Remembered even if the file then fails to load; the storage link made in FormCreate keeps it
    // for the next start.
    OpenFileDialog->SetInitialDir(QFileInfo(Path).absolutePath());
    OpenProjectFile(Path, true);
}

void TMainForm::OpenFileFromPane(int Index) {
    if (Index < 0 || Index >= FRecentFiles.size()) {
        return;
    }
    const QString Path = FRecentFiles.at(Index);
    // The file that is open already: nothing to do (opening it again would find it held).
    const TMyAlbatrosProject* Open = FDocument->Project();
    // Compared as files and not as text, so that a relative and an absolute spelling of the same
    // file are found equal.
    if (Open && QFileInfo(Open->FileName()) == QFileInfo(Path)) {
        return;
    }
    // A restored recovery copy ends the method: it is now the open project, and the chosen file is
    // not opened over it. Otherwise the open project's own questions follow.
    if ((FDocument->RecoveryUnanswered() && OfferRecovery()) || !ConfirmProblemsBeforeClose() ||
        !CheckSaveModified()) {
        return;
    }
    // A file that failed for another reason (held, damaged, a refused password) keeps its entry.
    if (!OpenProjectFile(Path, false) && !QFileInfo::exists(Path)) {
        RemoveRecentFile(Path);
    }
}

// Argument 0 is the program, so the file is argument 1; later ones are not read. A name that is no
// existing file is passed over without a message. The path is made absolute so that its entry
// among the recent files does not depend on the current folder.
void TMainForm::OpenCommandLineFile() {
    if (FArguments.size() >= 2 && QFileInfo(FArguments.at(1)).isFile()) {
        const QString Path = QFileInfo(FArguments.at(1)).absoluteFilePath();
        OpenProjectFile(Path, true);
    }
    UpdateFileCommands();
}

// False means that an exception was caught and reported. A refused password gives true, since it
// says nothing against the file, and so does a restored recovery copy, although APath was not
// opened then.
bool TMainForm::OpenProjectFile(const QString& APath, bool AddToRecentFiles) {
    bool Loaded = true;
    // The copy a crash left is offered before another file could take its place.
    if (FDocument->RecoveryUnanswered() && OfferRecovery()) {
        return true;
    }
    try {
        TProjectPtr Project = LoadProject(APath);
        if (Project) {
            // Null stands for a refused password: the open project stays, and the file gets no
            // entry among the recent ones.
            if (AddToRecentFiles) {
                AddRecentFile(APath);
            }
            MakeCurrent(std::move(Project));
            AfterFileOpened();
        }
    } catch (const std::exception& Error) {
        ShowLoadFailure(APath, MessageOf(Error));
        Loaded = false;
    }
    return Loaded;
}

// An exception without a text is reported as a file that was not found, so that the message does
// not end in nothing.
void TMainForm::ShowLoadFailure(const QString& APath, const QString& Message) {
    ShowError(
        FormatResString(SLoadFailed, {APath, Message.isEmpty() ? LoadResString(SFileNotFound) : Message}));
}

void TMainForm::ShowError(const QString& Text) {
    // Logged before the dialog opens, so the entry is there while the message still waits. The log
    // gets the text as LogSafeText returns it, the teacher sees it unaltered.
    ProgramLog::Error(QStringLiteral("Meldung: ") + ProgramLog::LogSafeText(Text));
    Prompts().ShowError(this, LoadResString(SCaptionError), Text);
}

// True when the open project may be dropped: it has no changes, they were saved, or the teacher
// gave them up. A cancelled question and a save that failed or was cancelled give false, and the
// caller must then keep the project.
bool TMainForm::CheckSaveModified() {
    // A date still being typed is a change too.
    KestrelFinishFocusedInput();
    if (!FDocument->Project() || !FDocument->Project()->Modified()) {
        return true;
    }
    switch (Prompts().AskSaveChanges(this, LoadResString(SCaptionHint), LoadResString(SSaveQuestion))) {
        case TSaveAnswer::saSave:
            return SaveFile();
        case TSaveAnswer::saDiscard:
            return true;
        case TSaveAnswer::saCancel:
            break;
    }
    return false;
}

bool TMainForm::SaveFile() {
    if (!FDocument->Project()) {
        return false;
    }
    // An entry still being typed has to reach the project before the project is written.
    KestrelFinishFocusedInput();
    // A file the teacher may not write is kept only as a copy under another name.
    const QString& Name = FDocument->Project()->FileName();
    if (Name.isEmpty() || FDocument->Project()->IsReadOnly()) {
        return SaveFileAs();
    }
    return WriteFile();
}

// Writes the project under its current name, which the caller has chosen or confirmed.
bool TMainForm::WriteFile() {
    if (!ConfirmSaveOverChanges()) {
        return false;
    }
    try {
        FDocument->Project()->SaveFile(QString());
    } catch (const std::exception& Error) {
        ShowError(
            AboutFile(FormatResString(SSaveFailed, {MessageOf(Error)}), FDocument->Project()->FileName()));
        UpdateFileCommands();
        return false;
    }
    AfterProjectSaved();
    // Marks the present step as the saved state, so that undoing back to it later makes the
    // project unchanged again. It must follow a save that went through; after a failure the old
    // mark has to stay.
    FUndoStack->setClean();
    UpdateFileCommands();
    return true;
}

// Asks only if the recorded state belongs to this very file and the file has changed on the disk
// since. Under a name newly chosen in SaveFileAs the record is about another file, so there is
// nothing to compare.
bool TMainForm::ConfirmSaveOverChanges() {
    const QString Target = QFileInfo(FDocument->Project()->FileName()).absoluteFilePath();
    const TFileFingerprint& DiskState = FDocument->DiskState();
    if (DiskState.FileName() != Target || !DiskState.ChangedOnDisk()) {
        return true;
    }
    return Prompts().AskYesNo(this, LoadResString(SCaptionHint),
                              AboutFile(LoadResString(SChangedOnDiskQuestion), Target));
}

void TMainForm::AfterProjectSaved() {
    FDocument->Saved();
    if (FDocument->Project()->BackupFailed()) {
        // Said once, in passing: the save itself went through.
        statusBar()->showMessage(
            FormatResString(SBackupFailed,
                            {QDir::toNativeSeparators(BackupFileName(FDocument->Project()->FileName()))}),
            BackupMessageMs);
    }
}

void TMainForm::SetAutoSaveDelays(int IdleMs, int MaxMs) {
    FDocument->AutoSave().SetDelays(IdleMs, MaxMs);
}

// Writes the recovery copy and waits for it, whereas the timed copies are left to the worker.
// ShutdownQuery depends on the waiting, because the session may end the program soon after it
// returns.
void TMainForm::AutoSave() {
    FDocument->AutoSave().WriteNow();
    FDocument->AutoSave().WaitForWorker();
    // The result arrives queued; the status bar shows it before this returns.
    QCoreApplication::sendPostedEvents(&FDocument->AutoSave());
}

void TMainForm::ShowAutoSaveFailure(const QString& FileName, const QString& Message) {
    // Stays until a copy is written again: the teacher should know the net has a hole.
    FAutoSaveFailureShown = true;
    // The idle delay is told in whole seconds, so 30000 ms appear as 30. Without a duration
    // showMessage() keeps its text until it is cleared or replaced.
    statusBar()->showMessage(FormatResString(
        SAutoSaveFailed,
        {QDir::toNativeSeparators(FileName), FDocument->AutoSave().IdleDelay() / 1000, Message}));
}

// True when the copy has been restored and is the open project. A no to the question discards the
// copy; a cancelled save question returns false without discarding it.
bool TMainForm::OfferRecovery() {
    const std::optional<TRecoveryInfo> Info = FDocument->LeftRecovery();
    if (!Info) {
        return false;
    }
    const QString Text = FormatResString(
        SRecoveryQuestion, {QDir::toNativeSeparators(Info->OriginalFileName),
                            Info->SavedAt.toLocalTime().toString(QStringLiteral("dd.MM.yyyy HH:mm"))});
    if (!Prompts().AskRestore(this, LoadResString(SRecoveryCaption), Text)) {
        FDocument->DiscardRecovery();
        return false;
    }
    // The restored project takes the place of the open one, so that one's changes must be settled
    // first.
    if (!CheckSaveModified()) {
        return false;
    }
    return RestoreRecovery(*Info);
}

// Gives Restore() a project that stands for the original file: the file itself if it still exists,
// with its password question, or else a new project bearing its name. Null means that the password
// was refused.
TProjectPtr TMainForm::ProjectForRecovery(const QString& OriginalFileName) {
    if (QFileInfo::exists(OriginalFileName)) {
        return LoadProject(OriginalFileName);
    }
    // Saving makes the file again.
    TProjectPtr Project = NewProject();
    Project->SetFileName(OriginalFileName);
    return Project;
}

bool TMainForm::RestoreRecovery(const TRecoveryInfo& Info) {
    try {
        TProjectPtr Project = ProjectForRecovery(Info.OriginalFileName);
        if (!Project) {
            // A refused password: the copy stays for a later try.
            return false;
        }
        // Reached only with a loaded project, so a file that cannot be read, or a refused
        // password, leaves the open project where it was.
        FDocument->Restore(std::move(Project), Info);
    } catch (const std::exception& Error) {
        ShowError(FormatResString(SRecoveryFailed,
                                  {QDir::toNativeSeparators(Info.OriginalFileName), MessageOf(Error)}));
        return false;
    }
    // Not the file's state: no undo may reach "unchanged" from here.
    FUndoStack->resetClean();
    AfterFileOpened();
    statusBar()->showMessage(
        FormatResString(SRecoveryRestored, {QDir::toNativeSeparators(Info.OriginalFileName)}),
        BackupMessageMs);
    return true;
}

bool TMainForm::SaveFileAs() {
    if (!FDocument->Project()) {
        return false;
    }
    KestrelFinishFocusedInput();
    // A copy and not a reference: the project's name changes below, and the old one may have to be
    // put back.
    const QString OldName = FDocument->Project()->FileName();
    TFileDialogRequest Request{LoadResString(SSaveAsDialogTitle),
                               LoadResString(SSaveAsFilter),
                               LoadResString(SSaveAsDefaultExt),
                               QFileInfo(OldName).absolutePath(),
                               OldName,
                               1};
    const QString Chosen = Prompts().GetSaveFileName(this, Request);
    if (Chosen.isEmpty()) {
        return false;
    }
    const QString Name = WithDefaultExtension(Chosen);
    // Tested before the project gets the name, so that a kind of file the program does not know
    // leaves the project as it was.
    if (ProjectFileKind(Name) == TProjectFileKind::pfkNone) {
        ShowError(
            AboutFile(FormatResString(SSaveFailed, {FormatResString(uMyAlbatrosConsts::SUnsupportedFileKind,
                                                                    {ProjectFileExtension(Name)})}),
                      Name));
        return false;
    }
    // WriteFile() saves under the project's current name, so the new name has to be set first. If
    // the writing fails or is declined, the old name returns, and the next save does not go to a
    // file that was never written.
    FDocument->Project()->SetFileName(Name);
    if (!WriteFile()) {
        FDocument->Project()->SetFileName(OldName);
        return false;
    }
    // Comes after the writing, because AddRecentFile takes only files that exist.
    AddRecentFile(QFileInfo(Name).absoluteFilePath());
    UpdateStatusBar();
    return true;
}

// ---------------------------------------------------------------------------------------------
// Recent files

void TMainForm::AddRecentFile(const QString& Path) {
    // A file that is listed already keeps its place, and a new one goes to the end, so the list
    // follows the order in which files were first added.
    if (Path.isEmpty() || !QFileInfo::exists(Path) || FRecentFiles.contains(Path)) {
        return;
    }
    FRecentFiles << Path;
    ShowRecentFiles();
}

void TMainForm::RemoveRecentFile(const QString& Path) {
    if (!Path.isEmpty() && FRecentFiles.removeOne(Path)) {
        ShowRecentFiles();
    }
}

// Builds the menu's list anew from FRecentFiles. An entry shows the bare file name; the full path
// goes with it and comes back on a click, so files of the same name in different folders stay
// apart.
void TMainForm::ShowRecentFiles() {
    TKestrelApplicationMenu* Menu = Ribbon()->ApplicationMenu();
    Menu->ClearRecentDocuments();
    for (const QString& Path : FRecentFiles) {
        Menu->AddRecentDocument(QFileInfo(Path).fileName(), Path);
    }
}

// ---------------------------------------------------------------------------------------------
// Views and commands

void TMainForm::ShowView(TMyAlbatrosViews View, bool FreeFirst) {
    // A view of the wanted kind is kept unless FreeFirst asks for a new one. A failure while
    // building is not reported: it leaves viewWelcome as the main view, so a caller that depends
    // on the view has to check FMainView afterwards, as OpenFirstMissingGrade does.
    try {
        if (FreeFirst) {
            FormContainer->FreeEmbeddedForm();
        }
        const std::optional<TKestrelFormClass> Class = ViewClass(View);
        if (!Class) {
            return;
        }
        const TKestrelForm* Embedded = FormContainer->EmbeddedForm();
        if (!Embedded || !Class->IsInstance(*Embedded)) {
            // Has to come before the new view is made: the view enables the commands it serves,
            // and disabling them later would undo that.
            DisableViewCommands();
            FormContainer->CreateEmbeddedForm(Class, false, true);
        }
        FMainView = View;
        UpdateViewCommands();
    } catch (const std::exception&) {
        FMainView = TMyAlbatrosViews::viewWelcome;
    }
}

// Starts from the common state, both groups shown and the filter hidden, and then changes what
// differs: the welcome view hides both groups, the subjects view shows the filter. A new view
// therefore needs only its differences here.
void TMainForm::UpdateViewCommands() {
    NavigationBar->setVisible(true);
    ExtrasBar->setVisible(true);
    StudentTextsPdfCommand->setVisible(FMainView == TMyAlbatrosViews::viewStudents);
    GradeTypeFilterCombo->setVisible(false);
    switch (FMainView) {
        case TMyAlbatrosViews::viewWelcome:
            NavigationBar->setVisible(false);
            ExtrasBar->setVisible(false);
            Ribbon()->SetActiveTab(StartRibbonTab);
            break;
        case TMyAlbatrosViews::viewSubjects: {
            GradeTypeFilterCombo->setVisible(true);
            // The subjects view starts with the first entry. If another one was chosen before, the
            // change of index calls UpdateFilter, so box and view agree.
            GradeTypeFilterCombo->ComboBox()->setCurrentIndex(0);
            break;
        }
        case TMyAlbatrosViews::viewStudents:
            break;
    }
}

// StatusText also carries the notice that no grade is missing; that notice stays until this method
// puts the file's name back.
void TMainForm::UpdateStatusBar() {
    const TMyAlbatrosProject* Project = FDocument->Project();
    const QString Name = Project ? QDir::toNativeSeparators(Project->FileName()) : QString();
    if (!Project) {
        StatusText->setText(LoadResString(SNoProjectLoaded));
    } else if (FDocument->ReadOnly()) {
        StatusText->setText(FormatResString(SReadOnlyStatus, {Name}));
    } else {
        StatusText->setText(Name);
    }
    setWindowTitle(FDocument->ReadOnly() ? FormatResString(SReadOnlyCaption, {LoadResString(SMainCaption),
                                                                              QFileInfo(Name).fileName()})
                                         : LoadResString(SMainCaption));
}

// Works the states out from the document alone and keeps nothing of its own, so it may be called
// as often as needed. It has to be called when the project, its modified state or its read-only
// state changes.
void TMainForm::UpdateFileCommands() {
    const bool HasProject = FDocument->Project() != nullptr;
    // The test for a project comes first, since Modified() must not be asked of a null project.
    SaveFileCommand->setEnabled(HasProject && FDocument->Project()->Modified());
    SaveFileAsCommand->setEnabled(HasProject);
    StudentsViewCommand->setEnabled(HasProject);
    SubjectsViewCommand->setEnabled(HasProject);
    NextMissingGradeCommand->setEnabled(HasProject);
    // The batch dialog edits the current project's students; there is nothing to edit without one.
    BatchCertificateDataCommand->setEnabled(HasProject && !FDocument->ReadOnly());
    CheckFileCommand->setEnabled(HasProject);
    // A read-only file refuses the import with its message rather than with a greyed button.
    ImportFromTableCommand->setEnabled(HasProject);
}

void TMainForm::ShowStudents() {
    ShowView(TMyAlbatrosViews::viewStudents, false);
}

void TMainForm::ShowSubjects() {
    ShowView(TMyAlbatrosViews::viewSubjects, false);
}

void TMainForm::ShowWelcome() {
    ShowView(TMyAlbatrosViews::viewWelcome, false);
}

namespace {

// The students view when it is live, else the subjects view, else none.
TBaseView* LiveEditingView() {
    TBaseView* Students = LiveView(TMyAlbatrosViews::viewStudents);
    return Students ? Students : LiveView(TMyAlbatrosViews::viewSubjects);
}

}  // namespace

// Keys without a button: the focus between the view's areas, and its pages.
void TMainForm::CreateFocusKeys() {
    // The view is looked up when the key is pressed and not when it is bound, since views come and
    // go in between; without an editing view the key does nothing. These actions have no button,
    // so adding them to the window is what makes their shortcuts work.
    const auto Key = [this](const QList<QKeySequence>& Keys, std::function<void(TBaseView&)> Act) {
        auto* Action = new QAction(this);
        Action->setShortcuts(Keys);
        connect(Action, &QAction::triggered, this, [Act = std::move(Act)] {
            if (TBaseView* View = LiveEditingView()) {
                Act(*View);
            }
        });
        addAction(Action);
    };
    Key({QKeySequence(Qt::CTRL | Qt::Key_Tab)}, [](TBaseView& View) { View.FocusNextArea(true); });
    // Ctrl+Shift+Tab comes as Backtab with both modifiers.
    Key({QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab),
         QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Tab)},
        [](TBaseView& View) { View.FocusNextArea(false); });
    for (int Page = 0; Page < 3; ++Page) {
        // Page 0 gives Alt+1 and page 2 gives Alt+3. The handler holds its own copy of Page,
        // because it runs long after the loop has ended.
        Key({QKeySequence(Qt::ALT | static_cast<Qt::Key>(Qt::Key_1 + Page))},
            [Page](TBaseView& View) { View.GotoPage(Page); });
    }
}

void TMainForm::GotoFirst() {
    SendToEmbeddedForm(&TBaseForm::GotoFirst);
}

void TMainForm::GotoPrev() {
    SendToEmbeddedForm(&TBaseForm::GotoPrev);
}

void TMainForm::GotoNext() {
    SendToEmbeddedForm(&TBaseForm::GotoNext);
}

void TMainForm::GotoLast() {
    SendToEmbeddedForm(&TBaseForm::GotoLast);
}

void TMainForm::GotoNextMissingGrade() {
    auto* Form = dynamic_cast<TBaseForm*>(FormContainer->EmbeddedForm());
    // False from the form means that it found no missing grade, and the status bar says so.
    // Without a suitable form there was no search, and nothing is said.
    if (Form != nullptr && !Form->GotoNextMissingGrade(false)) {
        StatusText->setText(LoadResString(SNoMissingGrade));
    }
}

void TMainForm::OpenFirstMissingGrade() {
    ShowStudents();
    auto* Form = dynamic_cast<TBaseForm*>(FormContainer->EmbeddedForm());
    // ShowStudents() can fall back to the welcome view, so the view is tested before the search.
    // The search gets true here, where the F3 command passes false.
    if (FMainView == TMyAlbatrosViews::viewStudents && Form != nullptr && !Form->GotoNextMissingGrade(true)) {
        StatusText->setText(LoadResString(SNoMissingGrade));
    }
}

// Calls the given method if the embedded form is a TBaseForm and does nothing otherwise. The four
// commands for first, previous, next and last differ only in the method they pass.
void TMainForm::SendToEmbeddedForm(void (TBaseForm::*Command)()) {
    if (auto* Form = dynamic_cast<TBaseForm*>(FormContainer->EmbeddedForm())) {
        (Form->*Command)();
    }
}

// Outside the subjects view nothing is done; the box is set back to its first entry whenever that
// view is shown again.
void TMainForm::UpdateFilter() {
    if (TBaseView* Subjects = LiveView(TMyAlbatrosViews::viewSubjects)) {
        Subjects->UpdateFilter(GradeTypeFilterCombo->ComboBox()->currentData().toInt());
    }
}

void TMainForm::EditZeugnisbeurteilungen() {
    if (TBaseView* View = LiveEditingView()) {
        View->EditZeugnisbeurteilungen();
    }
}

void TMainForm::ExportToExcel() {
    if (TBaseView* View = LiveEditingView()) {
        View->ExportToExcel();
    }
}

void TMainForm::SaveListAsPdf() {
    TBaseView* View = LiveEditingView();
    TExportTable Table;
    // The list is fetched before the file name is asked, because its name is the one proposed and
    // because without a list there is nothing to ask.
    if (View == nullptr || !View->PrintableList(Table)) {
        return;
    }
    const QString FileName = AskPdfFileName(Table.Name);
    if (FileName.isEmpty()) {
        return;
    }
    // A long list shows its pages as they are done and can be stopped; the window keeps drawing.
    QProgressDialog Progress(QString(), LoadResString(SPrintCancel), 0, 0, this);
    Progress.setWindowModality(Qt::WindowModal);
    // Keeps the dialog from flashing up for a short list that is done at once.
    Progress.setMinimumDuration(300);
    // The number of pages is known only when the first report comes, so the range is set here. For
    // a modal dialog setValue() also handles waiting events, so a press on Cancel is noticed
    // before wasCanceled() is read. False tells the writer to stop.
    const TPrintProgress Tell = [&Progress](int Page, int Pages) {
        Progress.setMaximum(Pages);
        Progress.setLabelText(FormatResString(SPrintProgress, {Page, Pages}));
        Progress.setValue(Page);
        return !Progress.wasCanceled();
    };
    try {
        WriteTablePdf(Table, QDate::currentDate(), FileName, Tell);
    } catch (const std::exception& Error) {
        ShowError(MessageOf(Error));
    }
}

void TMainForm::PreviewList() {
    TBaseView* View = LiveEditingView();
    TExportTable Table;
    if (View != nullptr && View->PrintableList(Table)) {
        PreviewTable(Table, QDate::currentDate(), this);
    }
}

// The texts of the current student's whole class, in the student list's order, in one file.
void TMainForm::SaveStudentTextsAsPdf() {
    const auto* View = dynamic_cast<TStudentsView*>(LiveView(TMyAlbatrosViews::viewStudents));
    const TMyAlbatrosProject* Project = FDocument->Project();
    if (Project == nullptr || View == nullptr || View->CurrentStudent() == nullptr) {
        return;
    }
    const TStudent& Current = *View->CurrentStudent();
    const QList<const TStudent*> Students = View->StudentsOfClass(Current.ClassId());
    // The class may not be found; the proposed file name is then taken from the student.
    const TClass* Class = Project->Classes()->Find(Current.ClassId().Value());
    const std::unique_ptr<QTextDocument> Document =
        StudentTextsDocument(*Project, Students, QDate::currentDate());
    SaveDocumentAsPdf(*Document, Class != nullptr ? Class->Token() : Current.ViewDisplayName(), false);
}

// Proposes a name and returns the teacher's choice, empty when the dialog was cancelled.
// Characters that file names cannot hold become underscores: "Deutsch: G/E" is proposed as
// "Deutsch_ G_E.pdf".
QString TMainForm::AskPdfFileName(const QString& Name) {
    TFileDialogRequest Request;
    Request.Title = LoadResString(SPdfDialogTitle);
    Request.Filter = LoadResString(SPdfDialogFilter);
    Request.DefaultSuffix = QStringLiteral("pdf");
    // Beside the teacher file, where the teacher keeps what belongs to it.
    if (FDocument->Project() != nullptr && !FDocument->Project()->FileName().isEmpty()) {
        Request.Directory = QFileInfo(FDocument->Project()->FileName()).absolutePath();
    }
    // A student's or subject's name as the proposed file name, without what a path cannot hold.
    Request.FileName =
        QString(Name).replace(QRegularExpression(QStringLiteral("[\\\\/:*?\"<>|]")), QStringLiteral("_")) +
        QStringLiteral(".pdf");
    return Prompts().GetSaveFileName(this, Request);
}

void TMainForm::SaveDocumentAsPdf(QTextDocument& Document, const QString& Name, bool Landscape) {
    const QString FileName = AskPdfFileName(Name);
    if (FileName.isEmpty()) {
        return;
    }
    try {
        // Begins after the file dialog and ends with the try block, so that neither that dialog
        // nor an error message appears under the wait cursor.
        const TKestrelWaitCursorScope Wait;
        WritePdfFile(Document, FileName, Landscape);
    } catch (const std::exception& Error) {
        ShowError(MessageOf(Error));
    }
}

void TMainForm::BatchCertificateData() {
    if (!FDocument->Project()) {
        return;
    }
    // Taken before the dialog opens, because the dialog changes the students directly; comparing
    // them with this afterwards gives the changes for the undo step.
    const TCertificateSnapshot Before = TakeCertificateSnapshot(*FDocument->Project()->Students());
    if (ShowBatchCertificateDataDialog(FDocument->Project())) {
        std::vector<TCertificateDataStep::TChange> Changes =
            CertificateChanges(*FDocument->Project()->Students(), Before);
        if (!Changes.empty()) {
            // The stack takes ownership of the step and calls its redo at once, on students who
            // already hold the new values. Without changes no step is pushed, so undo does not
            // meet one that does nothing.
            FUndoStack->push(new TCertificateDataStep(LoadResString(SBatchStep), std::move(Changes)));
        }
        // The students view shows what was assigned.
        if (TBaseView* Students = LiveView(TMyAlbatrosViews::viewStudents)) {
            Students->UpdateContent();
        }
    }
}

// Undo and redo follow the project's stack; undoing back to the saved state makes the project
// unchanged again.
void TMainForm::CreateUndoCommands() {
    FUndoStack = new QUndoStack(this);
    SetProjectUndoStack(FUndoStack);
    UndoCommand = Command(SUndoCommand, QStringLiteral("undo"), [this] { FUndoStack->undo(); });
    UndoCommand->setShortcut(QKeySequence::Undo);
    RedoCommand = Command(SRedoCommand, QStringLiteral("redo"), [this] { FUndoStack->redo(); });
    RedoCommand->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Y));
    const auto Update = [this] {
        UndoCommand->setEnabled(FUndoStack->canUndo());
        RedoCommand->setEnabled(FUndoStack->canRedo());
        // With nothing to undo the text is empty, and the tool tip falls back to the action's
        // caption.
        UndoCommand->setToolTip(FUndoStack->undoText());
        RedoCommand->setToolTip(FUndoStack->redoText());
    };
    connect(FUndoStack, &QUndoStack::indexChanged, this, Update);
    connect(FUndoStack, &QUndoStack::cleanChanged, this, [this](bool Clean) {
        // Comes when undo or redo reaches the saved state and when a save marks one. Leaving the
        // clean state changes nothing here. The stack can also turn clean without a project, hence
        // the second test.
        if (Clean && FDocument->Project()) {
            FDocument->Project()->SetModified(false);
        }
    });
    // The stack has sent no signal yet, so the first state is set by hand: both commands start
    // disabled.
    Update();
}

void TMainForm::ShowCheckPanel() {
    // Made on first use and kept; later calls bring the same panel back and let it search again.
    // The window handles the opening of a finding, because that may need a change of view.
    if (FCheckPanel == nullptr) {
        FCheckPanel = new TCheckPanel(*FDocument, this);
        FCheckPanel->SetOnOpen([this](const TProjectFinding& Finding) { OpenFinding(Finding); });
        addDockWidget(Qt::RightDockWidgetArea, FCheckPanel);
        // Wide enough for a finding's line beside the grid.
        resizeDocks({FCheckPanel}, {width() / 3}, Qt::Horizontal);
    }
    FCheckPanel->show();
    FCheckPanel->raise();
    FCheckPanel->Refresh();
}

// True when the findings do not stand in the way: there is no project, the option is off, nothing
// was found, or the teacher goes on all the same.
bool TMainForm::ConfirmProblemsBeforeClose() {
    const TMyAlbatrosProject* Project = FDocument->Project();
    if (Project == nullptr || !MyAlbatrosOptions().PruefenVorDemSchliessen()) {
        return true;
    }
    const qsizetype Count = FindProblems(*Project).size();
    if (Count == 0) {
        return true;
    }
    // Shown before the question, so that the teacher can see what it is about; after a no the
    // panel is still there to work through.
    ShowCheckPanel();
    return Prompts().AskYesNo(this, LoadResString(SCheckFileCommand),
                              FormatResString(SCheckBeforeCloseQuestion, {static_cast<int>(Count)}));
}

// The view is fetched after ShowStudents(), which may have had to build it, and can still be
// missing if that failed. A finding without a student opens the view and goes to no cell.
void TMainForm::OpenFinding(const TProjectFinding& Finding) {
    ShowStudents();
    auto* Students = dynamic_cast<TStudentsView*>(LiveView(TMyAlbatrosViews::viewStudents));
    if (Students != nullptr && !Finding.StudentId.isNull()) {
        Students->ShowCell(Finding.StudentId, Finding.CourseId, Finding.Field);
    }
}

void TMainForm::ShowChanges() {
    // While the window exists it is used again. show() returns at once, so the loading function
    // handed over here runs later, whenever the teacher picks a file; it may then ask for a
    // password and return null.
    if (!FChangesWindow) {
        FChangesWindow = new TChangesWindow(
            *FDocument, Prompts(),
            [this](const QString& Path) {
                // Only read: the file compared with may be the open one, or held by another program.
                return LoadProject(Path, TProjectOpenAccess::poaReadOnly);
            },
            this);
    }
    FChangesWindow->show();
    FChangesWindow->raise();
    FChangesWindow->activateWindow();
}

void TMainForm::ImportFromTable() {
    TMyAlbatrosProject* Project = FDocument->Project();
    if (Project == nullptr) {
        return;
    }
    // Tested before the file dialog, so that the teacher does not choose a table that cannot be
    // imported.
    if (FDocument->ReadOnly()) {
        ShowError(FormatResString(SReadOnlyStatus, {QDir::toNativeSeparators(Project->FileName())}));
        return;
    }
    TFileDialogRequest Request{LoadResString(SImportCaption),
                               SpreadsheetFileFilter() + QStringLiteral("|*.xlsx;*.csv"),
                               QStringLiteral("xlsx"),
                               QFileInfo(Project->FileName()).absolutePath(),
                               QString(),
                               1};
    const QString FileName = Prompts().GetOpenFileName(this, Request);
    if (FileName.isEmpty()) {
        return;
    }
    // Declared outside the try block because the dialog below needs it. A table that cannot be
    // read ends with a message, before anything in the project is touched.
    TSpreadsheet Spreadsheet;
    try {
        const TKestrelWaitCursorScope Wait;
        Spreadsheet = ReadSpreadsheetFile(FileName);
    } catch (const std::exception& Error) {
        ShowError(MessageOf(Error));
        return;
    }
    // The table is moved into the dialog, so the local one must not be used after this. The dialog
    // gets the document and not the project, since the document can change its project.
    TImportDialog Dialog(*FDocument, std::move(Spreadsheet), FileName, Storage(), this);
    Dialog.exec();
}

void TMainForm::ShowSpellCheck() {
    ShowSpellCheckOptionsDialog();
}

void TMainForm::ShowManual() {
    // fromUserInput() also accepts an address without a scheme, as a machine's setting may hold
    // it.
    QDesktopServices::openUrl(QUrl::fromUserInput(ManualAddress()));
}

// The log as it is written now, in the system's viewer for it.
void TMainForm::OpenLog() {
    // An empty name means that there is no log to show; the teacher gets a message instead of a
    // viewer without a file.
    const QString File = ProgramLog::CurrentLogFile();
    if (File.isEmpty()) {
        ShowError(LoadResString(SNoLogFile));
        return;
    }
    TCommonUtils::FileExecute(File, QString(), QString());
}

void TMainForm::ShowVersion() {
    TAboutDialog Dialog(this);
    Dialog.exec();
}
