#pragma once

#include "fBaseView.h"

class QGroupBox;
class QLabel;
class QPlainTextEdit;
class QVBoxLayout;
class TMyAlbatrosProject;

// The view shown at start-up and after every file opened: the installed version, the facts of the
// open file, its remark and how many grades are still missing. No navigation, no editing.
class TWelcomeView : public TBaseView {
public:
    explicit TWelcomeView(QWidget* AOwner = nullptr);

    // Fills every text from the current project.
    void UpdateContent() override;

    QLabel* VersionText() const { return FVersionText; }
    QLabel* FileVersionText() const { return FFileVersionText; }
    QLabel* FilenameText() const { return FFilenameText; }
    QLabel* StudentsText() const { return FStudentsText; }
    QLabel* CreatedOnText() const { return FCreatedOnText; }
    QLabel* ChangedOnText() const { return FChangedOnText; }
    QLabel* FilepathText() const { return FFilepathText; }
    QLabel* SignatureText() const { return FSignatureText; }
    QLabel* PeriodText() const { return FPeriodText; }
    QLabel* TenantText() const { return FTenantText; }
    // The link under the missing-grade counts; shown while a grade is missing, it asks the main
    // window to open the first course with a missing grade.
    QLabel* MissingGradeLink() const { return FMissingGradeLink; }
    QPlainTextEdit* DescriptionMemo() const { return FDescriptionMemo; }

protected:
    void SetupForm() override;
    void ReleaseForm() override;

private:
    QWidget* CreateCentrePanel();
    QGroupBox* CreateGroup(const QString& Caption, const QString& IconName, QVBoxLayout*& Items);
    QLabel* AddLabel(QVBoxLayout* Items);
    void ShowFileTexts(bool Visible);
    void FillFileTexts(const TMyAlbatrosProject& Project);

    QLabel* FVersionText = nullptr;
    QLabel* FFileVersionText = nullptr;
    QLabel* FFilenameText = nullptr;
    QLabel* FStudentsText = nullptr;
    QLabel* FCreatedOnText = nullptr;
    QLabel* FChangedOnText = nullptr;
    QLabel* FFilepathText = nullptr;
    QLabel* FSignatureText = nullptr;
    QLabel* FPeriodText = nullptr;
    QLabel* FTenantText = nullptr;
    QLabel* FMissingGradeLink = nullptr;
    QPlainTextEdit* FDescriptionMemo = nullptr;
};
