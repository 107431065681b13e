/*
 * Checks that the lookup module turns a project's catalogs into in-memory tables with list views
 * on top. The fixture fills a project with sample data, each test then creates the one global
 * module from it and compares the tables with the project's own lists. The module is reached
 * through LookupModule() and replaced by each further CreateLookupModule call, so a pointer taken
 * before such a call is dead after it.
 */
#include "mLookup.h"

#include "../forms/KestrelGuiTestEnv.h"
#include "uProject.h"
#include "uSampleData.h"

#include <QSignalSpy>

using namespace Qt::Literals::StringLiterals;

namespace {

// TearDown runs before the fixture's members are destroyed, so the module is gone before the
// project it was built from.
class LookupModuleTest : public ::testing::Test {
protected:
    void SetUp() override {
        GenerateSampleData(*FProject, 12, 5);
        // Added here, before a test creates the module, so that the long text is among the records
        // the module takes over.
        FProject->Zeugnisbeurteilungen()->AddCatalog(u"LANG"_s, FLong);
    }
    void TearDown() override { FreeLookupModule(); }

    TKestrelOwned<TMyAlbatrosProject> FProject = KestrelMakeOwned<TMyAlbatrosProject>();
    // 350 characters, which are 700 bytes in UTF-8: a table that cut long descriptions by
    // characters or bytes at some smaller width would show it.
    const QString FLong = QString(350, u'ü');
};

// Goes through the rows as the view orders them. ViewRecNo turns a view row into the record number
// that Value expects; using Row directly would miss the sorting.
QStringList Tokens(const TKestrelMemTable& Table) {
    QStringList Result;
    for (int Row = 0; Row < Table.ViewCount(); ++Row) {
        Result.append(Table.Value(Table.ViewRecNo(Row), u"Token").toString());
    }
    return Result;
}

}  // namespace

TEST_F(LookupModuleTest, TheTablesHoldTheProjectsCatalogsWhole) {
    CreateLookupModule(FProject.get());
    TLookupModule* Module = LookupModule();
    ASSERT_NE(Module, nullptr);
    EXPECT_EQ(Module->ProjectObj(), FProject.get());
    // The position in this array is cast to TTable below, so the order must follow that enum. The
    // null entry keeps its place for a table that this loop leaves out.
    const TCatalogs* Catalogs[] = {
        FProject->Abschluesse(),      FProject->Abschlussarten(),   FProject->Empfehlungen(),
        FProject->Fachstati(),        FProject->Niveaus(),          nullptr,
        FProject->Unterrichtsarten(), FProject->Versetzungsarten(), FProject->Zeugnisbeurteilungen()};
    for (int Index = 0; Index < 9; ++Index) {
        if (Catalogs[Index] == nullptr) {
            continue;
        }
        const auto Kind = static_cast<TLookupModule::TTable>(Index);
        SCOPED_TRACE(TLookupModule::TableName(Kind).toStdString());
        const TKestrelMemTable& Table = Module->Table(Kind);
        ASSERT_EQ(Table.RecordCount(), Catalogs[Index]->Count());
        EXPECT_GT(Table.RecordCount(), 0);
        EXPECT_EQ(Table.KeyField(), u"Token"_s);
        EXPECT_EQ(Table.Value(0, u"Description").toString(), Catalogs[Index]->Item(0)->Description());
        EXPECT_EQ(Module->ListView(Kind).Columns(), (QStringList{u"Token"_s, u"Description"_s}));
        EXPECT_EQ(Module->ListView(Kind).objectName(), u"gv_"_s + TLookupModule::TableName(Kind));
        EXPECT_EQ(Module->ListView(Kind).headerData(0, Qt::Horizontal).toString(), u"Kürzel"_s);
    }
    TKestrelMemTable& Texts = Module->Zeugnisbeurteilungen();
    // Locate gives the record number, which goes straight into Value; the full text must come
    // back.
    EXPECT_EQ(Texts.Value(Texts.Locate(u"Token", u"LANG"_s), u"Description").toString(), FLong);

    TKestrelMemTable& Comments = Module->CertificateComments();
    ASSERT_EQ(Comments.RecordCount(), FProject->CertificateComments()->Count());
    const TCertificateComment* First = FProject->CertificateComments()->Item(0);
    // Record 0 means that the first comment of the project is also the first record of the table.
    EXPECT_EQ(Comments.Locate(u"ID", First->ID().ToString()), 0);
    EXPECT_EQ(Comments.Value(0, u"Position"), QVariant(First->Position()));
    EXPECT_EQ(TLookupModule::ListColumnName(TLookupModule::tGrades, u"Token"_s), u"col_Grades_Token"_s);
}

TEST_F(LookupModuleTest, GradesAreSortedByTokenAndTheViewsFilterSwitchesOnAndOff) {
    CreateLookupModule(FProject.get());
    TLookupModule& Module = *LookupModule();
    const TKestrelMemTable& Grades = Module.Grades();
    ASSERT_EQ(Grades.RecordCount(), FProject->Noten()->Count());
    // The tokens are compared with a sorted copy of themselves. The sort is stable, so tokens that
    // differ only in case keep their places and cannot make the two lists differ.
    QStringList Sorted = Tokens(Grades);
    QStringList Expected = Sorted;
    std::stable_sort(Expected.begin(), Expected.end(), [](const QString& A, const QString& B) {
        return QString::compare(A, B, Qt::CaseInsensitive) < 0;
    });
    EXPECT_EQ(Sorted, Expected);
    EXPECT_EQ(Module.gv_Grades().Columns(), (QStringList{u"ID"_s, u"Token"_s, u"Description"_s}));
    // Under UserRole the header gives the field name, whereas the display role gives the caption,
    // such as "Kürzel" for Token.
    EXPECT_EQ(Module.gv_Grades().headerData(0, Qt::Horizontal, Qt::UserRole).toString(), u"ID"_s);

    // Setting the condition does not apply it: the row count stays whole until
    // SetGradesFiltered(true), and switching off brings all rows back.
    Module.SetGradesFilter([](const TKestrelMemRecord& Record) {
        return Record.Value(u"GradeType") == QVariant(static_cast<int>(TGradeTypes::gtPoints));
    });
    EXPECT_EQ(Module.gv_Grades().rowCount(), Grades.RecordCount());
    Module.SetGradesFiltered(true);
    // Counted from the project and not from the table, as an independent figure. It must be above
    // zero, or a filter that hides everything would pass too.
    int Points = 0;
    for (int Index = 0; Index < FProject->Noten()->Count(); ++Index) {
        Points += FProject->Noten()->Item(Index)->GradeType() == TGradeTypes::gtPoints ? 1 : 0;
    }
    EXPECT_GT(Points, 0);
    EXPECT_EQ(Module.gv_Grades().rowCount(), Points);
    Module.SetGradesFiltered(false);
    EXPECT_EQ(Module.gv_Grades().rowCount(), Grades.RecordCount());
}

TEST_F(LookupModuleTest, ThereIsAtMostOneModuleAndItIsReplacedPerProject) {
    CreateLookupModule(FProject.get());
    TLookupModule* First = LookupModule();
    // The constructor itself refuses a second instance, and the failed attempt must leave the
    // first one registered.
    EXPECT_THROW(TLookupModule Second, EKestrelSingletonError);
    EXPECT_EQ(LookupModule(), First);

    // The spy has to be connected before the replacement. Afterwards First points to a destroyed
    // object and is not used again.
    QSignalSpy Destroyed(First, &QObject::destroyed);
    TKestrelOwned<TMyAlbatrosProject> Other = KestrelMakeOwned<TMyAlbatrosProject>();
    CreateLookupModule(Other.get());
    EXPECT_EQ(Destroyed.count(), 1);
    ASSERT_NE(LookupModule(), nullptr);
    EXPECT_EQ(LookupModule()->ProjectObj(), Other.get());
    // A project without sample data gives an empty table, but an open one: callers can read it
    // without a special case.
    EXPECT_EQ(LookupModule()->Grades().RecordCount(), 0);
    EXPECT_TRUE(LookupModule()->Grades().Active());

    FreeLookupModule();
    EXPECT_EQ(LookupModule(), nullptr);
    // Freeing twice in a row is allowed and does nothing the second time. A module without a
    // project can also be created; its tables are simply empty.
    FreeLookupModule();
    CreateLookupModule(nullptr);
    EXPECT_EQ(LookupModule()->Abschluesse().RecordCount(), 0);
}
