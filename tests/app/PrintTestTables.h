/*
 * Builds an export table in memory with as many rows as the caller asks for, mixing short, long
 * and empty cells.
 */
#pragma once

#include "uExportTables.h"

#include <QString>

using namespace Qt::Literals::StringLiterals;

namespace PrintTest {

// A list of Rows rows with a long assessment in every third.
inline TExportTable LongList(int Rows) {
    TExportTable Table;
    Table.Title = u"Lehrkraft: Müller   Zeitraum: 1. Hj.   Fach: D"_s;
    Table.Headers = {u"Nachname"_s, u"Vorname"_s, u"Halbjahresnote"_s, u"Beurteilung"_s, u"Faktor"_s};
    for (int Row = 0; Row < Rows; ++Row) {
        // The grade cycles from 1 to 6, so row 7 gets 2. The adjacent literals join before
        // repeated(2), so rows 0, 3 and 6 hold both lines twice.
        Table.Rows << QVariantList{u"Nachname%1"_s.arg(Row), u"Anna"_s, Row % 6 + 1,
                                   Row % 3 == 0
                                       ? u"Arbeitet stets sorgfältig und zuverlässig mit, "
                                         u"beteiligt sich rege am Unterricht und hilft anderen."_s.repeated(2)
                                       : QVariant(),
                                   1.5};
    }
    return Table;
}

}  // namespace PrintTest
