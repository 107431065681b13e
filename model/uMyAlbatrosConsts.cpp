#include "uMyAlbatrosConsts.h"

namespace uMyAlbatrosConsts {

std::span<const TKestrelResString* const> All() {
    // One entry per line keeps merges of new texts simple.
    // clang-format off
    static const TKestrelResString* const Entries[] = {
        &SUnsupportedFileKind,
        &SPassPhraseMissing,
        &SWrongPassPhrase,
        &SPasswordIncorrect,
        &SMissingGradesHeading,
        &SMissingNoten1To5,
        &SMissingEndnote1,
        &SMissingEndnote2,
        &SNoGradesMissing,
        // Grid data sources
        &SSourceItemNotFound,
        // Exported lists.
        &SExportStudentTitle,
        &SExportSubjectTitle,
        &SExportCaptionKurs,
        &SExportCaptionFach,
        &SExportCaptionNachname,
        &SExportCaptionVorname,
        &SExportCaptionGeburtsdatum,
        &SExportCaptionKlasse,
        &SExportCaptionPosition,
        &SExportCaptionFaktor,
        &SExportCaptionBeurteilungsart,
        &SExportMahnung,
        &SExportNachmahnung,
        &SExportNachpruefung,
        &SExportSheetName,
        &SExportPageTitle,
        &SExportWriteError,
        // Grade means and suggestions.
        &SGradeMeanHeading,
        &SGradeMeanTerm,
        &SGradeMeanResult,
        &SGradeMeanSuggestion,
        &SGradeMeanNone,
        // Consistency checks of a file.
        &SCheckCourse,
        &SCheckStudent,
        &SCheckDuplicateId,
        &SCheckDuplicateCourseNumber,
        &SCheckGradeNotInCatalog,
        &SCheckTokenNotInCatalog,
        &SCheckStudentNotListed,
        &SCheckTrailingBytes,
        &SCheckMissingGrade,
        &SCheckGradeNotForClass,
        &SCheckXmlCharacter,
        &SCheckNoFindings,
        // Changes between two states of a file.
        &SDiffStudentLine,
        &SDiffCourseLine,
        &SDiffEmpty,
        &SDiffPresent,
        &SDiffAbsent,
        &SDiffStudent,
        &SDiffCourse,
        &SDiffComment,
        &SDiffWithoutStudent,
        &SDiffNoChanges,
    };
    // clang-format on
    return Entries;
}

}  // namespace uMyAlbatrosConsts
