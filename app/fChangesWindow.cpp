/*
 * Compares a base state of the project with the current one and lists the differing fields as text
 * rows. The base is either the state at opening or a chosen file, and an empty FBaseFile marks the
 * first case. Every route ends in Refresh, which rebuilds the rows, the summary and the enabled
 * buttons together. Showing the window fetches the base and hiding it drops the base, while the
 * document's signals start a single-shot timer that leads to Refresh. Both exports read the list
 * as shown instead of comparing again.
 */
#include "fChangesWindow.h"

#include "mGridExport.h"
#include "mGridPrint.h"
#include "uAppConsts.h"
#include "uProject.h"
#include "uProjectDiff.h"
#include "uPrompts.h"

#include <QDate>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

#include <utility>

using namespace uAppConsts;

namespace {

// Typing in a grid changes the project at every key; the list follows once the teacher pauses.
constexpr int DefaultRefreshDelay = 400;

QPushButton* Button(const TKestrelResString& Caption, QWidget* Parent) {
    auto* Result = new QPushButton(LoadResString(Caption), Parent);
    Result->setAutoDefault(false);
    return Result;
}

}  // namespace

// The widgets, the model and the timer are children of the window, so Qt deletes them with it.
// Document and Prompts are held by reference and must outlive the window.
TChangesWindow::TChangesWindow(TMyAlbatrosDocument& Document, TPrompts& Prompts, TLoadFile LoadFile,
                               QWidget* Parent)
    : QWidget(Parent, Qt::Window),
      FDocument(Document),
      FPrompts(Prompts),
      FLoadFile(std::move(LoadFile)),
      FModel(new QStandardItemModel(0, 5, this)),
      FList(new QTableView(this)),
      FSummary(new QLabel(this)),
      FCompareFile(Button(SChangesCompareFile, this)),
      FCompareOpened(Button(SChangesCompareOpened, this)),
      FExcel(Button(SChangesExcel, this)),
      FPdf(Button(SChangesPdf, this)),
      FRefreshTimer(new QTimer(this)) {
    setObjectName(QStringLiteral("ChangesWindow"));
    setWindowTitle(LoadResString(SChangesCaption));
    FModel->setHorizontalHeaderLabels({LoadResString(SChangesColStudent), LoadResString(SChangesColCourse),
                                       LoadResString(SChangesColField), LoadResString(SChangesColOld),
                                       LoadResString(SChangesColNew)});
    FList->setObjectName(QStringLiteral("ChangesList"));
    FList->setModel(FModel);
    FList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    FList->setSelectionBehavior(QAbstractItemView::SelectRows);
    FList->verticalHeader()->hide();
    FList->horizontalHeader()->setStretchLastSection(true);
    FList->setWordWrap(false);
    FSummary->setObjectName(QStringLiteral("ChangesSummary"));
    FSummary->setTextFormat(Qt::PlainText);
    FCompareFile->setObjectName(QStringLiteral("ChangesCompareFile"));
    FCompareOpened->setObjectName(QStringLiteral("ChangesCompareOpened"));
    FExcel->setObjectName(QStringLiteral("ChangesExcel"));
    FPdf->setObjectName(QStringLiteral("ChangesPdf"));

    auto* Buttons = new QHBoxLayout;
    for (QPushButton* Each : {FCompareFile, FCompareOpened}) {
        Buttons->addWidget(Each);
    }
    Buttons->addStretch();
    for (QPushButton* Each : {FExcel, FPdf}) {
        Buttons->addWidget(Each);
    }
    auto* Layout = new QVBoxLayout(this);
    Layout->addWidget(FSummary);
    Layout->addWidget(FList, 1);
    Layout->addLayout(Buttons);
    resize(900, 500);

    connect(FCompareFile, &QPushButton::clicked, this, &TChangesWindow::ChooseFile);
    connect(FCompareOpened, &QPushButton::clicked, this, &TChangesWindow::CompareWithOpened);
    connect(FExcel, &QPushButton::clicked, this, &TChangesWindow::ExportToExcel);
    connect(FPdf, &QPushButton::clicked, this, &TChangesWindow::SaveAsPdf);

    FRefreshTimer->setSingleShot(true);
    FRefreshTimer->setInterval(DefaultRefreshDelay);
    connect(FRefreshTimer, &QTimer::timeout, this, &TChangesWindow::Refresh);
    // start() on a running timer begins the interval again, so a burst of signals leads to one
    // comparison after the last of them. Hidden, nothing is scheduled, since showEvent compares
    // afresh.
    const auto Later = [this] {
        if (isVisible()) {
            FRefreshTimer->start();
        }
    };
    connect(&FDocument, &TMyAlbatrosDocument::Changed, this, Later);
    connect(&FDocument, &TMyAlbatrosDocument::ModifiedChanged, this, Later);
    // Another file is another session: its changes count from its opening.
    connect(&FDocument, &TMyAlbatrosDocument::AboutToReplace, this, [this] { FModel->setRowCount(0); });
    // A comparison with a chosen file ends here too, because CompareWithOpened clears FBaseFile. A
    // hidden window fetches its base only in showEvent.
    connect(&FDocument, &TMyAlbatrosDocument::Replaced, this, [this] {
        if (isVisible()) {
            CompareWithOpened();
        }
    });
}

TChangesWindow::~TChangesWindow() = default;

void TChangesWindow::showEvent(QShowEvent* Event) {
    QWidget::showEvent(Event);
    CompareWithOpened();
}

// A closed window gives its copy back: a whole school's data are not kept for a list nobody sees.
void TChangesWindow::hideEvent(QHideEvent* Event) {
    QWidget::hideEvent(Event);
    // A timer still running would otherwise call Refresh after the base is gone.
    FRefreshTimer->stop();
    FBase.reset();
    FBaseFile.clear();
    FModel->setRowCount(0);
}

void TChangesWindow::SetRefreshDelay(int Milliseconds) {
    FRefreshTimer->setInterval(Milliseconds);
}

void TChangesWindow::CompareWithOpened() {
    // The file name must be cleared before Refresh, which reads it through Title and for the state
    // of the button that leads back here.
    FBase = FDocument.OpenedProject();
    FBaseFile.clear();
    Refresh();
}

// FBase and FBaseFile change only once loading has succeeded. A refused or failed load returns
// false and leaves the previous comparison and its list in place.
bool TChangesWindow::CompareWithFile(const QString& FileName) {
    try {
        // The open file is held: what it holds is the document's saved state.
        const TMyAlbatrosProject* Current = FDocument.Project();
        // QFileInfo compares the files and not the spelling of their paths, so the open file is
        // recognised through a relative path as well.
        const bool OpenFile = Current != nullptr && QFileInfo(FileName) == QFileInfo(Current->FileName());
        TProjectPtr Loaded = OpenFile ? FDocument.SavedProject() : FLoadFile(FileName);
        if (!Loaded) {
            return false;
        }
        FBase = std::move(Loaded);
        FBaseFile = FileName;
    } catch (const std::exception& Error) {
        FPrompts.ShowError(this, LoadResString(SCaptionError), MessageOf(Error));
        return false;
    }
    Refresh();
    return true;
}

// The dialog starts in the folder of the open project. A cancelled dialog gives an empty name, and
// the comparison stays as it was.
void TChangesWindow::ChooseFile() {
    TFileDialogRequest Request;
    Request.Title = LoadResString(SChangesCompareTitle);
    Request.Filter = LoadResString(SOpenFilter);
    if (const TMyAlbatrosProject* Project = FDocument.Project()) {
        Request.Directory = QFileInfo(Project->FileName()).absolutePath();
    }
    const QString FileName = FPrompts.GetOpenFileName(this, Request);
    if (!FileName.isEmpty()) {
        CompareWithFile(FileName);
    }
}

void TChangesWindow::Refresh() {
    // A direct call does the work a pending timeout would do, so that timeout is cancelled.
    FRefreshTimer->stop();
    const TMyAlbatrosProject* Current = FDocument.Project();
    // Without a project or a base the list of changes is empty, which clears the rows and disables
    // both export buttons.
    const QList<TFieldChange> Changes =
        Current != nullptr && FBase ? CompareProjects(*FBase, *Current) : QList<TFieldChange>();
    // Going through zero rows discards the old items before the new size is set; setItem then
    // hands each new item to the model.
    FModel->setRowCount(0);
    FModel->setRowCount(static_cast<int>(Changes.size()));
    for (int Row = 0; Row < Changes.size(); ++Row) {
        const TFieldChange& Change = Changes[Row];
        // The order must match the header labels set in the constructor, and the loop's 5 the
        // column count given to the model.
        const QString Cells[] = {Change.Student, Change.Course, Change.Field, Change.Old, Change.New};
        for (int Column = 0; Column < 5; ++Column) {
            FModel->setItem(Row, Column, new QStandardItem(Cells[Column]));
        }
    }
    FList->resizeColumnsToContents();
    // Title counts the model's rows, so the summary can be set only after the model is filled.
    FSummary->setText(Title());
    FCompareOpened->setEnabled(!FBaseFile.isEmpty());
    FExcel->setEnabled(!Changes.isEmpty());
    FPdf->setEnabled(!Changes.isEmpty());
}

// One text serves as the summary above the list and as the title of both exports, so their counts
// agree with the rows shown.
QString TChangesWindow::Title() const {
    const int Count = FModel->rowCount();
    return FBaseFile.isEmpty()
               ? FormatResString(SChangesSinceOpened, {Count})
               : FormatResString(SChangesAgainstFile, {QFileInfo(FBaseFile).fileName(), Count});
}

void TChangesWindow::ExportToExcel() {
    const QString File = FDocument.Project() != nullptr ? FDocument.Project()->FileName() : QString();
    ExportGrid(*FList, Title(), LoadResString(SChangesCaption),
               SuggestedExportFile(File, LoadResString(SChangesCaption), QFileInfo(File).completeBaseName()));
}

void TChangesWindow::SaveAsPdf() {
    TFileDialogRequest Request;
    Request.Title = LoadResString(SPdfDialogTitle);
    Request.Filter = LoadResString(SPdfDialogFilter);
    Request.DefaultSuffix = QStringLiteral("pdf");
    if (const TMyAlbatrosProject* Project = FDocument.Project()) {
        Request.Directory = QFileInfo(Project->FileName()).absolutePath();
    }
    Request.FileName = LoadResString(SChangesCaption) + QStringLiteral(".pdf");
    const QString FileName = FPrompts.GetSaveFileName(this, Request);
    if (FileName.isEmpty()) {
        return;
    }
    try {
        // The table is taken from the list widget, so the PDF file holds the rows of the last
        // Refresh. Errors from building or writing it end in the message below.
        WriteTablePdf(GridExportTable(*FList, Title(), LoadResString(SChangesCaption)), QDate::currentDate(),
                      FileName);
    } catch (const std::exception& Error) {
        FPrompts.ShowError(this, LoadResString(SCaptionError), MessageOf(Error));
    }
}
