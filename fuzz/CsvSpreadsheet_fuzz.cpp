#include "FuzzSupport.h"
#include "FuzzTargets.h"

#include "uCsvReader.h"

namespace FuzzTargets {

// A CSV file in memory, read and matched as the import does.
void CsvSpreadsheet(const uint8_t* Data, size_t Size) {
    Refusable([&] {
        PlanImportAgainstSample(ReadCsv(Bytes(Data, Size), QStringLiteral("fuzz.csv"), QStringLiteral("fuzz"),
                                        FuzzSpreadsheetLimits()));
    });
}

}  // namespace FuzzTargets

MYALBATROS_FUZZ_ENTRY(FuzzTargets::CsvSpreadsheet)
