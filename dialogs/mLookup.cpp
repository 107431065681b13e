#include "mLookup.h"

#include "KestrelConsts.h"
#include "uDocument.h"
#include "uProject.h"

#include <memory>

namespace {

TLookupModule* GLookupModule = nullptr;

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

void DefineGradesTable(TKestrelMemTable& Table) {
    Table.AddField(QStringLiteral("ID"), TKestrelFieldType::ftInteger);
    Table.AddField(QStringLiteral("Token"), TKestrelFieldType::ftString, TokenWidth, STokenLabel);
    Table.AddField(QStringLiteral("Description"), TKestrelFieldType::ftString, DescriptionWidth,
                   SDescriptionLabel);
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
    Table.AddField(QStringLiteral("Description"), TKestrelFieldType::ftMemo, 0, SDescriptionLabel);
    Table.SetKeyField(QStringLiteral("ID"));
}

}  // namespace

TLookupModule::TLookupModule(QObject* Parent) : QObject(Parent) {
    if (GLookupModule != nullptr) {
        throw EKestrelSingletonError(QStringLiteral("TLookupModule"));
    }
    DefineTables();
    for (int Index = 0; Index < TableCount; ++Index) {
        const auto Kind = static_cast<TTable>(Index);
        auto* View = new TKestrelMemTableModel(&FTables[Index], this);
        View->setObjectName(QStringLiteral("gv_") + TableName(Kind));
        if (Kind == tGrades) {
            View->SetColumns({QStringLiteral("ID"), QStringLiteral("Token"), QStringLiteral("Description")});
        } else {
            View->SetColumns({QStringLiteral("Token"), QStringLiteral("Description")});
        }
        FListViews[Index] = View;
    }
    GLookupModule = this;
}

TLookupModule::~TLookupModule() {
    for (TKestrelMemTable& Table : FTables) {
        Table.Close();
    }
    if (GLookupModule == this) {
        GLookupModule = nullptr;
    }
}

void TLookupModule::Initialize() {
    TMyAlbatrosProject* Project = FProjectObj;
    if (Project == nullptr) {
        for (TKestrelMemTable& Table : FTables) {
            Table.Close();
            Table.Open();
        }
        return;
    }
    Project->Abschluesse()->Populate(Abschluesse());
    Project->Abschlussarten()->Populate(Abschlussarten());
    Project->Empfehlungen()->Populate(Empfehlungen());
    Project->Fachstati()->Populate(Fachstati());
    Project->Niveaus()->Populate(Niveaus());
    Project->Noten()->Populate(Grades());
    Project->Unterrichtsarten()->Populate(Unterrichtsarten());
    Project->Versetzungsarten()->Populate(Versetzungsarten());
    Project->Zeugnisbeurteilungen()->Populate(Zeugnisbeurteilungen());
    Project->CertificateComments()->Populate(CertificateComments());
}

void TLookupModule::Follow(const TMyAlbatrosDocument& Document) {
    const auto Refill = [this, &Document] {
        SetProjectObj(Document.Project());
        Initialize();
    };
    connect(&Document, &TMyAlbatrosDocument::Replaced, this, Refill);
    Refill();
}

QString TLookupModule::TableName(TTable Table) {
    static const char* const Names[TableCount] = {
        "Abschluesse",        "Abschlussarten",   "Empfehlungen",
        "Fachstati",          "Niveaus",          "Grades",
        "Unterrichtsarten",   "Versetzungsarten", "Zeugnisbeurteilungen",
        "CertificateComments"};
    return QString::fromLatin1(Names[Table]);
}

QString TLookupModule::ListColumnName(TTable Table, const QString& FieldName) {
    return QStringLiteral("col_") + TableName(Table) + QLatin1Char('_') + FieldName;
}

void TLookupModule::SetGradesFilter(TKestrelMemRecordFilter Filter) {
    Grades().SetOnFilterRecord(std::move(Filter));
}

void TLookupModule::SetGradesFiltered(bool Value) {
    Grades().SetFiltered(Value);
}

void TLookupModule::DefineTables() {
    for (int Index = 0; Index < TableCount; ++Index) {
        switch (static_cast<TTable>(Index)) {
            case tGrades:
                DefineGradesTable(FTables[Index]);
                break;
            case tCertificateComments:
                DefineCommentsTable(FTables[Index]);
                break;
            default:
                DefineCatalogTable(FTables[Index]);
                break;
        }
    }
}

TLookupModule* LookupModule() {
    return GLookupModule;
}

void CreateLookupModule(TMyAlbatrosProject* Project) {
    FreeLookupModule();
    auto Module = std::make_unique<TLookupModule>();
    Module->SetProjectObj(Project);
    Module->Initialize();
    Module.release();  // registered as LookupModule, freed by FreeLookupModule
}

void FreeLookupModule() {
    delete GLookupModule;  // the destructor clears the reference
}
