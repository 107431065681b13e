#pragma once

#include "uDocument.h"

#include <QWidget>

#include <functional>

class QHideEvent;
class QLabel;
class QPushButton;
class QShowEvent;
class QStandardItemModel;
class QTableView;
class QTimer;
class TPrompts;

// The window "Änderungen": every field changed since the file was opened, or against another file
// of any kind the teacher chooses (the backup, the server's original), as a list that can be
// written to Excel or a PDF file. It holds its own copy of the state compared with only while it is
// shown, and rows of text only: nothing in it points into the document's project. Shown, it follows
// the document's changes after a short pause, so that typing stays quick in a whole school's file.
class TChangesWindow : public QWidget {
    Q_OBJECT

public:
    // Loads a file to compare with, read-only, its password asked; none when refused. Raises what
    // loading raises.
    using TLoadFile = std::function<TProjectPtr(const QString& FileName)>;

    TChangesWindow(TMyAlbatrosDocument& Document, TPrompts& Prompts, TLoadFile LoadFile, QWidget* Parent);
    ~TChangesWindow() override;

    // The pause after a change before the list follows, in milliseconds.
    void SetRefreshDelay(int Milliseconds);
    // Compares with the file (the file dialog's step done); false when it could not be read.
    bool CompareWithFile(const QString& FileName);
    void CompareWithOpened();

    QTableView* List() const { return FList; }
    QLabel* Summary() const { return FSummary; }
    QPushButton* CompareFileButton() const { return FCompareFile; }
    QPushButton* CompareOpenedButton() const { return FCompareOpened; }
    QPushButton* ExcelButton() const { return FExcel; }
    QPushButton* PdfButton() const { return FPdf; }
    // Whether the window holds a copy of the state it compares with.
    bool HoldsComparedState() const { return FBase != nullptr; }

protected:
    void showEvent(QShowEvent* Event) override;
    void hideEvent(QHideEvent* Event) override;

private:
    void ChooseFile();
    void Refresh();
    void ExportToExcel();
    void SaveAsPdf();
    QString Title() const;

    TMyAlbatrosDocument& FDocument;
    TPrompts& FPrompts;
    TLoadFile FLoadFile;
    // The state compared with, and the file it came from (empty: the state at opening).
    TProjectPtr FBase;
    QString FBaseFile;
    QStandardItemModel* FModel;
    QTableView* FList;
    QLabel* FSummary;
    QPushButton* FCompareFile;
    QPushButton* FCompareOpened;
    QPushButton* FExcel;
    QPushButton* FPdf;
    QTimer* FRefreshTimer;
};
