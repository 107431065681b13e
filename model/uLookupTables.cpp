/*
 * Presents a project's lists as ten memory tables in one array, indexed by the ordinal of TTable.
 * The constructor defines the columns once; Fill later deals only with rows, taken from the
 * project's lists or left out when there is no project. TableName and Catalog are static and work
 * without filled tables, mapping the same TTable value to a name and to the project's own catalog.
 * The enum, the name array, Fill and Catalog therefore have to change together.
 */
#include "uLookupTables.h"

#include "uProject.h"

namespace {

constexpr int TokenWidth = 20;
constexpr int DescriptionWidth = 300;
constexpr int AttributeWidth = 8;

const QString STokenLabel = QStringLiteral("Kürzel");
const QString SDescriptionLabel = QStringLiteral("Bezeichnung");

void DefineCatalogTable(TKestrelMemTable& Table) {
    Table.AddField(QStringLiteral("Token"), TKestrelFieldType::ftString, TokenWidth, STokenLabel);
    Table.AddField(QStringLiteral("Description"), TKestrelFieldType::ftString, DescriptionWidth,
                   SDescriptionLabel);
    Table.SetKeyField(QStringLiteral("Token"));
}

// Keyed by the integer ID but sorted by Token, so the order of the rows says nothing about the
// IDs.
void DefineGradesTable(TKestrelMemTable& Table) {
    Table.AddField(QStringLiteral("ID"), TKestrelFieldType::ftInteger);
    Table.AddField(QStringLiteral("Token"), TKestrelFieldType::ftString, TokenWidth, STokenLabel);
    Table.AddField(QStringLiteral("Description"), TKestrelFieldType::ftString, DescriptionWidth,
                   SDescriptionLabel);
    // The 0 fills the width position so that the label can follow it as the fourth argument.
    Table.AddField(QStringLiteral("GradeValue"), TKestrelFieldType::ftFloat, 0, QStringLiteral("Notenwert"));
    Table.AddField(QStringLiteral("GradeType"), TKestrelFieldType::ftSmallint, 0, QStringLiteral("Notentyp"));
    Table.SetKeyField(QStringLiteral("ID"));
    Table.SetSortField(QStringLiteral("Token"));
}

void DefineCommentsTable(TKestrelMemTable& Table) {
    Table.AddField(QStringLiteral("ID"), TKestrelFieldType::ftGuid);
    Table.AddField(QStringLiteral("Token"), TKestrelFieldType::ftString, TokenWidth, STokenLabel);
    Table.AddField(QStringLiteral("Attribute"), TKestrelFieldType::ftString, AttributeWidth,
                   QStringLiteral("Merkmal"));
    Table.AddField(QStringLiteral("Position"), TKestrelFieldType::ftSmallint);
    // A memo without a width, where the other two layouts declare a string of 300.
    Table.AddField(QStringLiteral("Description"), TKestrelFieldType::ftMemo, 0, SDescriptionLabel);
    Table.SetKeyField(QStringLiteral("ID"));
}

}  // namespace

TLookupTables::TLookupTables() {
    for (int Index = 0; Index < TableCount; ++Index) {
        switch (static_cast<TTable>(Index)) {
            case tGrades:
                DefineGradesTable(FTables[Index]);
                break;
            case tCertificateComments:
                DefineCommentsTable(FTables[Index]);
                break;
            // Eight of the ten tables share this layout. A new TTable value also lands here once
            // TableCount is raised, unless it gets its own case.
            default:
                DefineCatalogTable(FTables[Index]);
                break;
        }
    }
}

void TLookupTables::Fill(const TMyAlbatrosProject* Project) {
    // Without a project each table is closed and opened again with no Populate after it; the
    // return keeps the null pointer from being used below.
    if (Project == nullptr) {
        for (TKestrelMemTable& Table : FTables) {
            Table.Close();
            Table.Open();
        }
        return;
    }
    Project->Abschluesse()->Populate(Table(tAbschluesse));
    Project->Abschlussarten()->Populate(Table(tAbschlussarten));
    Project->Empfehlungen()->Populate(Table(tEmpfehlungen));
    Project->Fachstati()->Populate(Table(tFachstati));
    Project->Niveaus()->Populate(Table(tNiveaus));
    Project->Noten()->Populate(Table(tGrades));
    Project->Unterrichtsarten()->Populate(Table(tUnterrichtsarten));
    Project->Versetzungsarten()->Populate(Table(tVersetzungsarten));
    Project->Zeugnisbeurteilungen()->Populate(Table(tZeugnisbeurteilungen));
    Project->CertificateComments()->Populate(Table(tCertificateComments));
}

QString TLookupTables::TableName(TTable Table) {
    // Indexed by ordinal: tGrades is 5 and gives "Grades". The order must follow TTable. A name
    // too many does not compile, but one too few leaves a null pointer at the end.
    static const char* const Names[TableCount] = {
        "Abschluesse",        "Abschlussarten",   "Empfehlungen",
        "Fachstati",          "Niveaus",          "Grades",
        "Unterrichtsarten",   "Versetzungsarten", "Zeugnisbeurteilungen",
        "CertificateComments"};
    return QString::fromLatin1(Names[Table]);
}

const TCatalogs* TLookupTables::Catalog(const TMyAlbatrosProject& Project, TTable Table) {
    switch (Table) {
        case tAbschluesse:
            return Project.Abschluesse();
        case tAbschlussarten:
            return Project.Abschlussarten();
        case tEmpfehlungen:
            return Project.Empfehlungen();
        case tFachstati:
            return Project.Fachstati();
        case tNiveaus:
            return Project.Niveaus();
        case tUnterrichtsarten:
            return Project.Unterrichtsarten();
        case tVersetzungsarten:
            return Project.Versetzungsarten();
        // The grades and the comments end here, so callers have to expect null.
        default:
            return nullptr;
    }
}
