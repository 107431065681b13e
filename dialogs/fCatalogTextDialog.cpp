/*
 * Provides the shared frame of dialogs that edit text beside a catalog grid, together with helpers
 * that convert between line break forms. The constructor creates the commands, the grid and the
 * spell checker; a subclass then calls BuildWindow to lay them out with its own editors, and
 * supplies AppendCatalogRows. FormShow records the edited state on first showing, and reject()
 * compares against that to decide whether to ask about changes. The read-only flag is tested at
 * each way in, since not all of them go through a command that can be disabled.
 */
#include "fCatalogTextDialog.h"

#include "KestrelAccessibility.h"
#include "KestrelEditors.h"
#include "KestrelMemTableModel.h"
#include "KestrelQuestions.h"
#include "uDialogConsts.h"
#include "uOptions.h"
#include "uSpellChecker.h"

#include <QAbstractItemModel>
#include <QAction>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTableView>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

const QString CrLf = QStringLiteral("\r\n");

// "Rechtschreibung prüfen..." is hinted as "Rechtschreibung prüfen".
QString HintOf(const QString& Text) {
    QString Hint = Text;
    Hint.remove(QLatin1Char('&'));
    while (Hint.endsWith(QLatin1Char('.'))) {
        Hint.chop(1);
    }
    return Hint;
}

QString WithLineFeeds(const QString& Text) {
    QString Result = Text;
    // The pairs must go first. Replacing single CRs first would turn "a\r\nb" into "a\n\nb" and
    // add an empty line.
    Result.replace(CrLf, QStringLiteral("\n"));
    Result.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return Result;
}

}  // namespace

// The caller owns the model, but the model works on the module's own table and so must not outlive
// the module.
std::unique_ptr<QAbstractItemModel> CreateCatalogModel(TLookupModule::TTable Table,
                                                       const QStringList& Fields) {
    TLookupModule* Module = LookupModule();
    if (!Module) {
        return nullptr;
    }
    auto Model = std::make_unique<TKestrelMemTableModel>(&Module->Table(Table));
    Model->SetColumns(Fields);
    return Model;
}

// toPlainText() separates lines by a single LF, so each one becomes exactly one CR LF and none is
// doubled.
QString MemoText(const QPlainTextEdit& Memo) {
    QString Text = Memo.toPlainText();
    Text.replace(QLatin1Char('\n'), CrLf);
    return Text;
}

// Fill the memo before the dialog is first shown: text set after that differs from the state
// FormShow recorded and counts as a change. Setting the text also clears the memo's undo history.
void SetMemoText(QPlainTextEdit& Memo, const QString& Text) {
    Memo.setPlainText(WithLineFeeds(Text));
}

QStringList TextToLines(const QString& Text) {
    // split() would give one empty line for an empty text; here it means no lines at all.
    if (Text.isEmpty()) {
        return {};
    }
    QStringList Lines = WithLineFeeds(Text).split(QLatin1Char('\n'));
    // "a\r\nb\r\n" splits into "a", "b" and an empty rest, which is dropped. Only one is removed,
    // so "a\r\n\r\n" keeps its empty second line.
    if (Lines.size() > 1 && Lines.last().isEmpty()) {
        Lines.removeLast();
    }
    return Lines;
}

// TextToLines turns the result back into the same list, as long as no line contains a break
// itself. An empty list gives an empty text.
QString LinesToText(const QStringList& Lines) {
    QString Text;
    for (const QString& Line : Lines) {
        Text += Line + CrLf;
    }
    return Text;
}

// A text that already ends with a break gets another one: "a\r\n" and "b" become "a\r\n\r\nb",
// with an empty line between.
QString AppendLine(const QString& Text, const QString& Addition) {
    return Text.isEmpty() ? Addition : Text + CrLf + Addition;
}

// The commands must exist before SetupSpellChecker, which enables or disables one of them. The
// memo is only created here; placing it among the editors is left to the subclass.
TCatalogTextDialog::TCatalogTextDialog(QAbstractItemModel* Catalog, QWidget* AOwner)
    : TKestrelFormLifecycle<QDialog>(AOwner), FToolBar(new QToolBar(this)), FMemo(new QPlainTextEdit(this)) {
    setModal(true);
    setMinimumSize(800, 600);
    setMaximumSize(1024, 768);
    FMemo->setTabChangesFocus(true);
    // Ctrl+Y redoes in the memo as everywhere in the program.
    auto* Redo = new QAction(FMemo);
    Redo->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Y));
    // The shortcut works only while the memo itself has the focus.
    Redo->setShortcutContext(Qt::WidgetShortcut);
    connect(Redo, &QAction::triggered, FMemo, &QPlainTextEdit::redo);
    FMemo->addAction(Redo);
    CreateCommands();
    CreateCatalogGrid(Catalog);
    SetupSpellChecker();
}

// Defined here because the header only declares TSpellChecker, and the unique_ptr needs the
// complete type to delete it.
TCatalogTextDialog::~TCatalogTextDialog() = default;

void TCatalogTextDialog::CreateCommands() {
    const auto Add = [this](const TKestrelResString& Text) {
        QAction* Action = FToolBar->addAction(LoadResString(Text));
        Action->setIconText(Action->text());  // a tool button would drop the trailing dots
        Action->setToolTip(HintOf(Action->text()));
        Action->setStatusTip(Action->toolTip());
        return Action;
    };
    FToolBar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    FSaveAndCloseCommand = Add(uDialogConsts::SSaveAndCloseCommand);
    FCloseCommand = Add(uDialogConsts::SCloseCommand);
    FToolBar->addSeparator();
    FAddCommand = Add(uDialogConsts::SAddCommand);
    FCheckSpellingCommand = Add(uDialogConsts::SCheckSpellingCommand);
    // From the memo, where Enter starts a new line.
    FSaveAndCloseCommand->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_Return),
                                        QKeySequence(Qt::CTRL | Qt::Key_Enter),
                                        QKeySequence(Qt::CTRL | Qt::Key_S)});
    FSaveAndCloseCommand->setShortcutContext(Qt::WindowShortcut);
    // accept() and reject() are virtual, so the commands reach a subclass's overrides as well.
    connect(FSaveAndCloseCommand, &QAction::triggered, this, &TCatalogTextDialog::accept);
    connect(FCloseCommand, &QAction::triggered, this, &TCatalogTextDialog::reject);
    connect(FAddCommand, &QAction::triggered, this, &TCatalogTextDialog::AddSelectedCatalogTexts);
    connect(FCheckSpellingCommand, &QAction::triggered, this, &TCatalogTextDialog::CheckSpelling);
}

void TCatalogTextDialog::CreateCatalogGrid(QAbstractItemModel* Catalog) {
    FCatalogGrid = new QTableView(this);
    FCatalogGrid->setModel(Catalog);
    FCatalogGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    FCatalogGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    FCatalogGrid->setSelectionMode(QAbstractItemView::ExtendedSelection);
    FCatalogGrid->setWordWrap(true);
    FCatalogGrid->setAlternatingRowColors(true);
    FCatalogGrid->verticalHeader()->hide();
    FCatalogGrid->horizontalHeader()->setSectionsMovable(false);
    FCatalogGrid->horizontalHeader()->setStretchLastSection(true);
    FCatalogGrid->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    // Adds the whole selection, just as the command does, not only the row that was clicked.
    connect(FCatalogGrid, &QTableView::doubleClicked, this, &TCatalogTextDialog::AddSelectedCatalogTexts);
}

// To be called once by the subclass, as it installs the dialog's layout and a widget can have only
// one.
void TCatalogTextDialog::BuildWindow(const QString& Caption, const QString& CatalogCaption,
                                     QGroupBox* Editors) {
    setWindowTitle(Caption);
    auto* CatalogGroup = new QGroupBox(CatalogCaption, this);
    KestrelSetAccessible(FCatalogGrid, CatalogCaption);
    auto* CatalogLayout = new QVBoxLayout(CatalogGroup);
    CatalogLayout->addWidget(FCatalogGrid);
    auto* Groups = new QHBoxLayout;
    Groups->addWidget(CatalogGroup, 1);
    Groups->addWidget(Editors, 1);
    auto* Layout = new QVBoxLayout(this);
    Layout->setMenuBar(FToolBar);
    Layout->addLayout(Groups, 1);
    setTabOrder(FMemo, FCatalogGrid);
    // Opens at 800 by 600; the user can enlarge it up to the maximum of 1024 by 768.
    resize(minimumSize());
}

void TCatalogTextDialog::SetReadOnly(bool Value) {
    FReadOnly = Value;
    FMemo->setReadOnly(Value);
    FSaveAndCloseCommand->setEnabled(!Value);
    FAddCommand->setEnabled(!Value);
    // Leaving read-only mode must not enable spelling when the checker is inactive, so both
    // conditions count.
    FCheckSpellingCommand->setEnabled(FSpellChecker->Active() && !Value);
}

QList<int> TCatalogTextDialog::SelectedCatalogRows() const {
    QList<int> Rows;
    const QItemSelectionModel* Selection = FCatalogGrid->selectionModel();
    if (!Selection) {
        return Rows;
    }
    for (const QItemSelectionRange& Range : Selection->selection()) {
        for (int Row = Range.top(); Row <= Range.bottom(); ++Row) {
            // A row may turn up in more than one range, and is taken once, at its first place.
            // Rows of which only some cells are selected are left out.
            if (!Rows.contains(Row) && Selection->isRowSelected(Row, Range.parent())) {
                Rows.append(Row);
            }
        }
    }
    return Rows;
}

QVariant TCatalogTextDialog::CatalogValue(int Row, const QString& FieldName) const {
    const QAbstractItemModel* Catalog = FCatalogGrid->model();
    // A missing catalog and an unknown field both end as column -1 and give a null value. EditRole
    // asks for the stored value rather than the text the grid shows.
    const int Column = Catalog ? KestrelFieldColumn(*Catalog, FieldName) : -1;
    return Column < 0 ? QVariant() : Catalog->data(Catalog->index(Row, Column), Qt::EditRole);
}

void TCatalogTextDialog::AddSelectedCatalogTexts() {
    // Disabling the command is not enough, because a double click in the grid comes here directly.
    if (!FReadOnly) {
        AppendCatalogRows(SelectedCatalogRows());
    }
}

// In read-only mode this turns into reject(), which then closes without asking and does not call
// back, so the two cannot loop.
void TCatalogTextDialog::accept() {
    if (FReadOnly) {
        reject();
        return;
    }
    TKestrelFormLifecycle<QDialog>::accept();
}

void TCatalogTextDialog::reject() {
    // Compares contents, not whether anything was typed: a change that was undone by hand closes
    // without a question.
    if (FReadOnly || EditedState() == FShownState) {
        TKestrelFormLifecycle<QDialog>::reject();
        return;
    }
    switch (KestrelAskYesNoCancel(this, windowTitle(), LoadResString(uDialogConsts::SKeepChangesQuestion))) {
        case TKestrelAnswer::kaYes:
            // Goes through the virtual accept(), so whatever a subclass does on saving happens
            // here too.
            accept();
            break;
        case TKestrelAnswer::kaNo:
            TKestrelFormLifecycle<QDialog>::reject();
            break;
        case TKestrelAnswer::kaCancel:
            break;
    }
}

// A subclass with further editors has to include them, or reject() would drop changes in them
// without asking. The line break form does not matter, as both compared states come from this
// method.
QString TCatalogTextDialog::EditedState() const {
    return FMemo->toPlainText();
}

void TCatalogTextDialog::FormShow() {
    // Only the first showing sets the position and the reference state. Recording it again on a
    // later one would make earlier edits look unchanged.
    if (!FCentred) {
        CentreOnScreen();
        FCentred = true;
        FShownState = EditedState();
    }
    // The last column (the text) takes the rest of the width and wraps.
    if (const QAbstractItemModel* Catalog = FCatalogGrid->model()) {
        // Stops before the last column: with three columns, 0 and 1 are fitted. An empty model
        // skips the loop.
        for (int Column = 0; Column + 1 < Catalog->columnCount(); ++Column) {
            FCatalogGrid->resizeColumnToContents(Column);
        }
    }
    // Must follow the column widths, since the height of a wrapped text depends on them.
    FCatalogGrid->resizeRowsToContents();
    FMemo->setFocus();
}

void TCatalogTextDialog::CentreOnScreen() {
    const QScreen* Screen = screen();
    if (Screen) {
        // The frame with its title bar is centred, and move() also takes the frame's corner, so
        // the two fit together. The available area leaves out task bars.
        QRect Frame = frameGeometry();
        Frame.moveCenter(Screen->availableGeometry().center());
        move(Frame.topLeft());
    }
}

// The options are read each time a dialog opens, so a change holds for the next dialog.
void TCatalogTextDialog::SetupSpellChecker() {
    // A checker is expected even when spelling is switched off; Active() tells the difference, and
    // the lines below use the object without a null test.
    FSpellChecker = TSpellChecker::FromOptions(MyAlbatrosOptions(), this);
    FCheckSpellingCommand->setEnabled(FSpellChecker->Active());
    FSpellChecker->Attach(FMemo);
}

void TCatalogTextDialog::CheckSpelling() {
    if (!FReadOnly && FSpellChecker->Active()) {
        FSpellChecker->CheckDialog(FMemo, this);
    }
}
