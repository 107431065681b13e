#include "uDialogConsts.h"

namespace uDialogConsts {

std::span<const TKestrelResString* const> All() {
    static const TKestrelResString* const Entries[] = {
        &SOKButton,
        &SCancelButton,
        &SPasswordDialogCaption,
        &SPasswordDialogPrompt,
        // The assessment text, certificate comment and batch certificate data dialogs.
        &SSaveAndCloseCommand,
        &SCloseCommand,
        &SAddCommand,
        &SCheckSpellingCommand,
        &SZeugnisbeurteilungDialogCaption,
        &SZeugnisbeurteilungGroup,
        &SZeugnisbeurteilungCatalogGroup,
        &SSubjectLabel,
        &SBeurteilungLabel,
        &SCertificateCommentDialogCaption,
        &SCertificateCommentGroup,
        &SCertificateCommentCatalogGroup,
        &SPositionLabel,
        &SAttributeLabel,
        &STextLabel,
        &SBatchDialogCaption,
        &SWizardBackButton,
        &SWizardNextButton,
        &SWizardFinishButton,
        &SWizardCloseButton,
        &SSelectStudentsTitle,
        &SSelectStudentsDescription,
        &SSelectDataTitle,
        &SSelectDataDescription,
        &SSelectAllStudents,
        &SAbschlussdatenGroup,
        &SVersetzungsdatenGroup,
        &SAbschluss1Caption,
        &SAbschluss1ArtCaption,
        &SAbschluss1DatumCaption,
        &SAbschluss1NoteCaption,
        &SAbschluss2Caption,
        &SAbschluss2ArtCaption,
        &SAbschluss2DatumCaption,
        &SAbschluss2NoteCaption,
        &SVersetztCaption,
        &SVersetzungsartCaption,
        &SZeugniskonferenzCaption,
        &SZeugnisdatumCaption,
        &SLeistungsanforderungCaption,
        &SVersetztChoice,
        &SNichtVersetztChoice,
        &SErreichtChoice,
        &SNichtErreichtChoice,
        &SBatchNoRightsMessage,
        &SBatchFinishedQuestion,
        &SConfirmCaption,
    };
    return Entries;
}

}  // namespace uDialogConsts
