/*
 * Checks the small catalog-like lists: catalogs, certificate comments, grades, classes and
 * columns. One group of tests pins the stored form, comparing exact bytes, reloading XML with
 * elements cut out and running save, load and save again. The other group pins the lookup rules of
 * the lists, which differ on duplicates, null keys and partial names. Each test starts with a
 * fresh, empty storage from the fixture.
 */
#include "uCatalogs.h"

#include "ModelTestStorage.h"
#include "uClasses.h"
#include "uColumns.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

using namespace ModelTest;

namespace {

class CatalogsTest : public ::testing::Test {
protected:
    void SetUp() override { RegisterModelTestClasses(); }

    // The storage after an XML round trip in which the named field elements were removed.
    void ReloadWithout(const QStringList& FieldNames) {
        QString Xml = QString::fromUtf8(Save(*FStorage, TKestrelDataStorageFormat::dsfXml));
        for (const QString& Name : FieldNames) {
            // The pattern covers a simple element with text, such as <ID>7</ID>, and the empty
            // form <ID/>. It does not match an element with nested elements, because [^<]* stops
            // at the next tag.
            const QRegularExpression Element(QStringLiteral("<%1>[^<]*</%1>|<%1/>").arg(Name));
            // Without this check a misspelt name would remove nothing and the test would still
            // seem to cover a missing field. A failure returns from this helper only, so the
            // calling test goes on.
            ASSERT_TRUE(Xml.contains(Element)) << Name.toStdString();
            Xml.remove(Element);
        }
        Load(*FStorage, Xml.toUtf8(), TKestrelDataStorageFormat::dsfXml);
    }

    // Built before SetUp runs, so the storage and its lists already exist when the classes are
    // registered.
    TKestrelOwned<TModelStorage> FStorage = KestrelMakeOwned<TModelStorage>();
};

}  // namespace

TEST_F(CatalogsTest, CatalogBytesAreTokenThenDescription) {
    TCatalog* Catalog = FStorage->FCatalogs->AddCatalog("A", "");
    // A list of one catalog entry: count, presence, class name, ID, token, description; 51 bytes.
    const QByteArray Bytes = Save(*FStorage, TKestrelDataStorageFormat::dsfBinary);
    // The literals are the count 1, the presence byte 1, then the length 8 with "TCatalog" in
    // UTF-16. After the ID come "A" with length 1 and an empty description, which is just a zero
    // length: 4 + 1 + 20 + 16 + 6 + 4 = 51.
    const QByteArray Expected = QByteArray::fromHex(
                                    "01000000"
                                    "01"
                                    "08000000540043006100740061006C006F006700") +
                                TBytes().Id(Catalog->ID()).Bytes() +
                                QByteArray::fromHex(
                                    "010000004100"
                                    "00000000");
    EXPECT_EQ(Expected.size(), 51);
    // An empty list is only its four-byte count of zero, which makes 24 more bytes.
    EXPECT_EQ(Bytes, Expected + QByteArray(6 * 4, '\0'));  // six empty lists follow
}

TEST_F(CatalogsTest, GradeAndCommentBytesFollowTheCatalogFields) {
    // The argument order is not the stored order: the number is passed first but is written after
    // the two texts. 1.75 has an exact binary form, so the float bytes are certain.
    TGrade* Grade = FStorage->FGrades->AddNote(7, "2+", "gut plus", 1.75f, TGradeTypes::gtPoints);
    EXPECT_EQ(ObjectBytes(*FStorage, *Grade),
              TBytes().ObjectHead(*Grade).Str("2+").Str("gut plus").Long(7).Single(1.75f).Byte(1).Bytes());

    TCertificateComment* Comment = FStorage->FComments->AddCertificateComment("V", "Versetzt.", "Z", 3);
    EXPECT_EQ(ObjectBytes(*FStorage, *Comment),
              TBytes().ObjectHead(*Comment).Str("V").Str("Versetzt.").Str("Z").Long(3).Bytes());

    // Here too the number leads the arguments, and in this class it also leads the stored fields.
    // The grade type takes one byte, 1 for gtPoints above and 2 for gtFill.
    TClass* Class = FStorage->FClasses->AddClass(12, "5a", TGradeTypes::gtFill);
    EXPECT_EQ(ObjectBytes(*FStorage, *Class), TBytes().ObjectHead(*Class).Long(12).Str("5a").Byte(2).Bytes());

    // The three flags are stored last and in argument order. The customization set goes before
    // them as one byte of bits, where ccEditability alone gives 2.
    TColumn* Column = FStorage->FColumns->AddColumn("Note1", "Note 1", true, false, true,
                                                    {TColumnCustomizationType::ccEditability});
    // A custom name unlike the display name shows which of the two texts is stored third.
    Column->SetCustomname("Erste Note");
    EXPECT_EQ(ObjectBytes(*FStorage, *Column), TBytes()
                                                   .ObjectHead(*Column)
                                                   .Str("Note1")
                                                   .Str("Note 1")
                                                   .Str("Erste Note")
                                                   .Byte(2)
                                                   .Bool(true)
                                                   .Bool(false)
                                                   .Bool(true)
                                                   .Bytes());
}

TEST_F(CatalogsTest, FieldsMissingFromAFileKeepTheirClearedValues) {
    FStorage->FGrades->AddNote(7, "2+", "gut plus", 1.75f, TGradeTypes::gtPoints);
    // The grade's number is stored under the element name "ID", so removing that element leaves
    // AlbatrosId at -1. The type and token stay in the XML and must still arrive.
    ReloadWithout({"ID", "GradeValue"});
    const TGrade* Grade = FStorage->FGrades->Item(0);
    EXPECT_EQ(Grade->AlbatrosId(), -1);
    EXPECT_EQ(Grade->GradeValue(), -1.0f);
    EXPECT_EQ(Grade->GradeType(), TGradeTypes::gtPoints);
    EXPECT_EQ(Grade->Token(), "2+");
}

TEST_F(CatalogsTest, EveryClassRoundTripsThroughBothForms) {
    FStorage->FCatalogs->AddCatalog("GK", "Grundkurs");
    FStorage->FComments->AddCertificateComment("V", "Versetzt.", "Z", 3);
    FStorage->FGrades->AddNote(7, "2+", "gut plus", 1.75f, TGradeTypes::gtPoints);
    FStorage->FClasses->AddClass(12, "5a", TGradeTypes::gtFill);
    // Bits 3 sets the two lowest members of the set together.
    FStorage->FColumns->AddColumn("Note1", "Note 1", true, true, true, TColumnCustomization::FromBits(3));
    for (const TKestrelDataStorageFormat Format :
         {TKestrelDataStorageFormat::dsfBinary, TKestrelDataStorageFormat::dsfXml}) {
        const QByteArray First = Save(*FStorage, Format);
        auto Copy = KestrelMakeOwned<TModelStorage>();
        Load(*Copy, First, Format);
        // Equal bytes after a second save show that the copy kept the fields and the object IDs,
        // without naming them one by one.
        EXPECT_EQ(Save(*Copy, Format), First);
        // A field skipped by both writing and reading would leave the two saves equal, so two
        // values are also read directly from the copy.
        EXPECT_EQ(Copy->FColumns->Item(0)->Customization().Bits(), 3);
        EXPECT_EQ(Copy->FGrades->Item(0)->GradeValue(), 1.75f);
    }
}

TEST_F(CatalogsTest, GradesAreFoundByTheirNumber) {
    TGrades& Grades = *FStorage->FGrades;
    EXPECT_EQ(Grades.Find(1), nullptr);
    Grades.AddNote(1, "1", "sehr gut", 1.0f, TGradeTypes::gtValue);
    TGrade* Second = Grades.AddNote(2, "2", "gut", 2.0f, TGradeTypes::gtValue);
    // The grade list accepts a second entry with number 2, and Find returns the one added first.
    Grades.AddNote(2, "2x", "doppelt", 2.0f, TGradeTypes::gtValue);
    EXPECT_EQ(Grades.Find(2), Second);
    EXPECT_EQ(Grades.Find(3), nullptr);
}

TEST_F(CatalogsTest, ClassesAreUniqueByNumberAndNeverFoundByNull) {
    TClasses& Classes = *FStorage->FClasses;
    EXPECT_EQ(Classes.Find(QVariant(5)), nullptr);
    TClass* First = Classes.AddClass(5, "5a", TGradeTypes::gtValue);
    // For a number already present, AddClass returns the existing class and drops the new token
    // and type, so "5a" stays. This differs from AddNote, which adds the duplicate.
    EXPECT_EQ(Classes.AddClass(5, "5b", TGradeTypes::gtPoints), First);
    EXPECT_EQ(Classes.Count(), 1);
    EXPECT_EQ(First->Token(), "5a");

    // -1 is also how a null number is stored. Even with such a class in the list a null key must
    // find nothing, while an explicit -1 does find it.
    Classes.AddClass(-1, "ohne", TGradeTypes::gtValue);
    EXPECT_EQ(Classes.Find(QVariant()), nullptr);
    EXPECT_FALSE(Classes.Exists(QVariant()));
    // The key is compared by its numeric value, so the double 5.0 finds class 5.
    EXPECT_EQ(Classes.Find(QVariant(5.0)), First);
    EXPECT_TRUE(Classes.Exists(QVariant(-1)));
}

TEST_F(CatalogsTest, ColumnsMatchCaseInsensitivelyAndByPrefix) {
    TColumns& Columns = *FStorage->FColumns;
    // The first flag is what IsEditable reports; the third decides whether the row belongs to the
    // grid.
    TColumn* Note1 = Columns.AddColumn("Note1", "Note 1", false, true, true, {});
    TColumn* Vornote = Columns.AddColumn("Vornote", "Vornote", true, false, true, {});
    TColumn* Fehltage = Columns.AddColumn("Fehltage", "Fehltage", true, true, false, {});

    EXPECT_EQ(Columns.Find("note1"), Note1);
    EXPECT_TRUE(Columns.IsVisible("NOTE1"));
    EXPECT_FALSE(Columns.IsEditable("Note1"));
    // The subjects grid asks for its column "VornoteID"; the layout row is "Vornote".
    EXPECT_EQ(Columns.Find("vornoteId"), Vornote);
    EXPECT_TRUE(Columns.IsEditable("VornoteID"));
    // A trailing asterisk asks for a prefix. "Fehl*" finds Fehltage, and a bare "*" fits any name,
    // so the first row wins.
    EXPECT_EQ(Columns.Find("Fehl*"), Fehltage);
    EXPECT_EQ(Columns.Find("*"), Note1);
    EXPECT_EQ(Columns.Find("Tutor"), nullptr);
    // An unknown column counts as neither visible nor editable, so callers need no separate check.
    EXPECT_FALSE(Columns.IsVisible("Tutor"));
    EXPECT_FALSE(Columns.IsEditable("Tutor"));
}

TEST_F(CatalogsTest, GridAndNonGridItemsSplitTheRowsInOrder) {
    TColumns& Columns = *FStorage->FColumns;
    TColumn* Note1 = Columns.AddColumn("Note1", "Note 1", false, true, true, {});
    TColumn* Fehltage = Columns.AddColumn("Fehltage", "Fehltage", true, true, false, {});
    TColumn* Tutor = Columns.AddColumn("Tutor", "Tutor", false, true, true, {});

    // The caller owns the returned list but not its rows, which still belong to Columns. If
    // ItemOwner were true, freeing the list would take the columns with it.
    const TKestrelOwned<TColumns> Grid = Columns.GridItems();
    const TKestrelOwned<TColumns> NonGrid = Columns.NonGridItems();
    ASSERT_EQ(Grid->Count(), 2);
    EXPECT_EQ(Grid->Item(0), Note1);
    EXPECT_EQ(Grid->Item(1), Tutor);
    ASSERT_EQ(NonGrid->Count(), 1);
    EXPECT_EQ(NonGrid->Item(0), Fehltage);
    EXPECT_FALSE(Grid->ItemOwner());
}

TEST_F(CatalogsTest, AColumnIsCaptionedByItsDisplaynameUntilTheSchoolNamesIt) {
    TColumn* Column = FStorage->FColumns->AddColumn("Note1", "Note 1", false, true, true, {});
    // No custom name was given, so the display name stands in for it.
    EXPECT_EQ(Column->Customname(), "Note 1");
    Column->SetCustomname("Klausur");
    EXPECT_EQ(Column->Customname(), "Klausur");
    Column->SetGridColumn(true);
    // Clearing empties the caption but leaves GridColumn as it was, so the flag has to be set
    // separately when a row is reused.
    Column->ClearData();
    EXPECT_EQ(Column->Customname(), "");
    EXPECT_TRUE(Column->GridColumn());
}
