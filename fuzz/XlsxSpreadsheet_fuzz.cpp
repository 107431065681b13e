#include "FuzzSupport.h"
#include "FuzzTargets.h"

#include "uXlsxReader.h"

namespace FuzzTargets {

// An Excel workbook in memory, read and matched as the import does.
void XlsxSpreadsheet(const uint8_t* Data, size_t Size) {
    Refusable([&] {
        PlanImportAgainstSample(
            ReadXlsx(Bytes(Data, Size), QStringLiteral("fuzz.xlsx"), FuzzSpreadsheetLimits()));
    });
}

}  // namespace FuzzTargets

MYALBATROS_FUZZ_ENTRY(FuzzTargets::XlsxSpreadsheet)
