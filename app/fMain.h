#pragma once

#include "KestrelClasses.h"
#include "fBaseMainForm.h"
#include "fChangesWindow.h"
#include "fSplashScreen.h"
#include "uDocument.h"
#include "uMyAlbatrosTypes.h"
#include "uProject.h"
#include "uPrompts.h"
#include "uRecovery.h"

#include <QObject>
#include <QPointer>
#include <QStringList>

#include <functional>
#include <memory>

struct TKestrelResString;
class QAction;
class QTextDocument;
class QCloseEvent;
class QLabel;
class QUndoStack;
class QTimer;
class TBaseForm;
class TCheckPanel;
struct TProjectFinding;
class TKestrelFormContainer;
class TKestrelRibbonCombo;
class TKestrelRibbonGroup;
class TKestrelRibbonTab;
class TLookupModule;
class TMyAlbatrosProject;

// The open dialog's settings that outlive one use; its last directory is kept with the main window.
class TOpenFileDialog : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString InitialDir READ InitialDir WRITE SetInitialDir)

public:
    explicit TOpenFileDialog(QObject* AOwner);

    const QString& InitialDir() const { return FInitialDir; }
    void SetInitialDir(const QString& Value) { FInitialDir = Value; }
    // Counted from 1; keeps what the user chose last.
    int FilterIndex = 3;

private:
    QString FInitialDir;
};

// The program's main window: it opens and saves teacher data files into its document, keeps the
// recently used ones, embeds one view at a time and routes the ribbon's commands to it.
class TMainForm : public TBaseMainForm {
public:
    // AArguments are the program's arguments, the program's name first; the first one after it opens
    // at start-up when it names an existing file.
    explicit TMainForm(const QStringList& AArguments, std::unique_ptr<TPrompts> APrompts = nullptr,
                       QWidget* AOwner = nullptr);
    ~TMainForm() override;

    // The window's commands.
    QAction* OpenFileCommand;
    QAction* SaveFileCommand;
    QAction* SaveFileAsCommand;
    QAction* CloseApplicationCommand;
    QAction* StudentsViewCommand;
    QAction* SubjectsViewCommand;
    QAction* GotoFirstCommand;
    QAction* GotoPrevCommand;
    QAction* GotoNextCommand;
    QAction* GotoLastCommand;
    QAction* NextMissingGradeCommand;
    QAction* PrintCommand;
    QAction* PdfCommand;
    QAction* StudentTextsPdfCommand;
    QAction* EditZeugnisbeurteilungenCommand;
    QAction* BatchCertificateDataCommand;
    QAction* SpellCheckCommand;
    QAction* CheckFileCommand;
    QAction* CheckBeforeCloseCommand;
    QAction* UndoCommand;
    QAction* RedoCommand;
    QAction* ExportToExcelCommand;
    QAction* ChangesCommand;
    QAction* ImportFromTableCommand;
    QAction* WelcomeViewCommand;
    QAction* ManualCommand;
    QAction* VersionCommand;
    QAction* KeysCommand;
    QAction* OpenLogCommand;
    TKestrelRibbonCombo* GradeTypeFilterCombo;
    TKestrelRibbonTab* StartRibbonTab;
    TKestrelRibbonTab* HelpRibbonTab;
    TKestrelRibbonGroup* ViewsBar;
    TKestrelRibbonGroup* NavigationBar;
    TKestrelRibbonGroup* ExtrasBar;
    TKestrelRibbonGroup* HelpMenu;
    TKestrelFormContainer* FormContainer;
    QLabel* StatusText;
    TOpenFileDialog* OpenFileDialog;

    TMyAlbatrosViews MainView() const { return FMainView; }
    // The full paths of the recently used files, in list order.
    const QStringList& RecentFiles() const { return FRecentFiles; }
    TSplashScreenWindow* SplashScreen() const { return FSplashScreen; }
    // The message boxes and file dialogs of the window and its views. The splash window, which stays on
    // top, goes first: no question may sit hidden beneath it.
    TPrompts& Prompts() const;

    // Command handlers.
    void OpenFile();
    void OpenFileFromPane(int Index);
    // True when the project was saved; a failure has been shown.
    bool SaveFile();
    bool SaveFileAs();
    void CloseApplication();
    void ShowStudents();
    void ShowSubjects();
    void ShowWelcome();
    void GotoFirst();
    void GotoPrev();
    void GotoNext();
    void GotoLast();
    // Moves the view to the next course with a missing shown grade; says so when there is none.
    void GotoNextMissingGrade();
    // The students view at the first course with a missing shown grade (the welcome view's link).
    void OpenFirstMissingGrade();
    void UpdateFilter();
    void EditZeugnisbeurteilungen();
    void BatchCertificateData();
    // The spell-check options.
    void ShowSpellCheck();
    // The panel of the file's problems beside the views, checked now.
    void ShowCheckPanel();
    // The students view at the finding's cell.
    void OpenFinding(const TProjectFinding& Finding);
    TCheckPanel* CheckPanel() const { return FCheckPanel; }
    // With the option on and problems in the file: shows them and asks whether to close all the same.
    bool ConfirmProblemsBeforeClose();
    // The window of the fields changed since the file was opened, made when first asked for.
    void ShowChanges();
    // Grades and texts from a spreadsheet the teacher chooses, through the preview of their changes.
    void ImportFromTable();
    TChangesWindow* ChangesWindow() const { return FChangesWindow; }
    void ExportToExcel();
    // The current list on a printer, or as a PDF file chosen in the save dialog.
    void SaveListAsPdf();
    // The list's print preview, from which it is printed.
    void PreviewList();
    // The current student's assessment texts and certificate comments as a PDF file.
    void SaveStudentTextsAsPdf();
    void ShowManual();
    void OpenLog();
    void ShowVersion();

    // The open file, its lookup tables' source, autosave and recovery copy.
    TMyAlbatrosDocument& Document() const { return *FDocument; }
    // The autosave's pause after a change and its longest wait after the first unsaved one.
    void SetAutoSaveDelays(int IdleMs, int MaxMs);
    // Writes the copy now and waits until it is written.
    void AutoSave();
    // Offers the copy a crashed run left; restoring makes it the modified project of its file, which
    // is held at once. True when it was restored.
    bool OfferRecovery();

    void ShowView(TMyAlbatrosViews View, bool FreeFirst);
    void UpdateViewCommands() override;
    void UpdateStatusBar() override;
    void UpdateFileCommands();
    void AddRecentFile(const QString& Path);
    void RemoveRecentFile(const QString& Path);

protected:
    void FormCreate() override;
    void FormShow() override;
    void FormDestroy() override;
    void closeEvent(QCloseEvent* Event) override;

public:
    // The session's query before logoff or shutdown (commitDataRequest): false keeps the session.
    bool ShutdownQuery(bool AllowsInteraction);

protected:
private:
    void CreateCommands();
    void CreateFocusKeys();
    void CreateUndoCommands();
    void SaveDocumentAsPdf(QTextDocument& Document, const QString& Name, bool Landscape);
    QString AskPdfFileName(const QString& Name);
    void CreateRibbon();
    void CreateClientArea();
    QAction* Command(const TKestrelResString& Caption, const QString& IconName,
                     const std::function<void()>& Handler);
    TProjectPtr NewProject();
    // Loads APath into a new project and asks its password; raises what the load raises. None when
    // the password was refused.
    TProjectPtr LoadProject(const QString& APath, TProjectOpenAccess AAccess = TProjectOpenAccess::poaEdit);
    bool AskPassword(TProjectPtr& Project);
    // Makes APath the current file. False when it failed to load (the message has been shown); a
    // refused password is no such failure. The current project stays unless the new one opened.
    bool OpenProjectFile(const QString& APath, bool AddToRecentFiles);
    void MakeCurrent(TProjectPtr Project);
    void AfterFileOpened();
    void UpdateAll();
    // Asks the save question for a modified project; false when the teacher wanted to save and the
    // save failed or was cancelled, so the caller must not go on.
    bool CheckSaveModified();
    // False when the file was changed by another program and the teacher does not want to overwrite it.
    bool ConfirmSaveOverChanges();
    bool WriteFile();
    void AfterProjectSaved();
    bool RestoreRecovery(const TRecoveryInfo& Info);
    // The project to read the recovery copy into: the teacher's file loaded and held, or, when the
    // file is gone, an empty project of that name. None when its password was refused.
    TProjectPtr ProjectForRecovery(const QString& OriginalFileName);
    void DocumentReplaced();
    void ShowAutoSaveFailure(const QString& FileName, const QString& Message);
    bool CheckClose();
    // The save question was answered for the session's end: closing asks no more.
    bool FCloseAnswered = false;
    void OpenCommandLineFile();
    void ShowLoadFailure(const QString& APath, const QString& Message);
    void ShowError(const QString& Text);
    void FormLoadProperties();
    void FormSaveProperties();
    void ReadOptions();
    void WriteOptions();
    void ShowRecentFiles();
    void DisableViewCommands();
    // The navigation commands go to whatever form is embedded, through the base form's protocol.
    void SendToEmbeddedForm(void (TBaseForm::*Command)());

    QStringList FArguments;
    std::unique_ptr<TPrompts> FPrompts;
    // Children of the window; the project inside goes in FormDestroy, after the views.
    TMyAlbatrosDocument* FDocument = nullptr;
    TLookupModule* FLookup = nullptr;
    TCheckPanel* FCheckPanel = nullptr;
    QUndoStack* FUndoStack = nullptr;
    TMyAlbatrosViews FMainView = TMyAlbatrosViews::viewWelcome;
    QStringList FRecentFiles;
    QPointer<TSplashScreenWindow> FSplashScreen;
    QPointer<TChangesWindow> FChangesWindow;
    bool FAutoSaveFailureShown = false;
};

// The main window while it exists; the views reach the commands they serve through it.
TMainForm* MainForm();

// The online manual's address: the installation's setting "ManualAddress", else the built-in one.
QString ManualAddress();
