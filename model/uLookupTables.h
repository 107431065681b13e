#pragma once

#include "KestrelMemTable.h"

#include <QString>

#include <array>

class TCatalogs;
class TMyAlbatrosProject;

// The catalogs of one project as memory tables, for the drop-down lists of every lookup editor. The
// catalog tables have the key "Token" and the fields "Token" ("Kürzel") and "Description"
// ("Bezeichnung"); Grades has the key "ID" and "ID", "Token", "Description", "GradeValue"
// ("Notenwert"), "GradeType" ("Notentyp"), sorted by "Token"; CertificateComments has the key "ID" (a
// GUID) and "ID", "Token", "Attribute" ("Merkmal"), "Position", "Description". Texts are kept whole.
// The tables themselves stay for the owner's life: filling them again changes only their rows.
class TLookupTables {
public:
    // The tables in the order Fill fills them.
    enum TTable {
        tAbschluesse,
        tAbschlussarten,
        tEmpfehlungen,
        tFachstati,
        tNiveaus,
        tGrades,
        tUnterrichtsarten,
        tVersetzungsarten,
        tZeugnisbeurteilungen,
        tCertificateComments
    };
    static constexpr int TableCount = 10;

    TLookupTables();
    TLookupTables(const TLookupTables&) = delete;
    TLookupTables& operator=(const TLookupTables&) = delete;

    // Fills every table from the project; without one the tables are open and empty.
    void Fill(const TMyAlbatrosProject* Project);

    // "Abschluesse", "Grades", ...
    static QString TableName(TTable Table);
    // The project's catalog of tokens behind a table; none for the grades and the comments.
    static const TCatalogs* Catalog(const TMyAlbatrosProject& Project, TTable Table);
    TKestrelMemTable& Table(TTable Table) { return FTables[Table]; }
    const TKestrelMemTable& Table(TTable Table) const { return FTables[Table]; }

private:
    std::array<TKestrelMemTable, TableCount> FTables;
};
