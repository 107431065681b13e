#include "uStudentFields.h"

#include "uProjectTestData.h"

#include <gtest/gtest.h>

#include <QSet>

namespace {

// The XML and JSON readers find a field by its name: none may repeat. Each row has the one member
// its kind is stored in, and a token row a catalog the project has, for the checks and the lists.
TEST(uStudentFields, NamesAreUniqueAndEachRowHasItsMemberAndCatalog) {
    ProjectTest::TProject Project = ProjectTest::MakeProject();
    QSet<QString> Names;
    for (const TStudentField& Field : TStudentFields::Fields) {
        const QString Name = Field.FileName.toString();
        SCOPED_TRACE(Name.toStdString());
        EXPECT_FALSE(Names.contains(Name.toCaseFolded()));
        Names.insert(Name.toCaseFolded());
        const int Members = (Field.Integer != nullptr) + (Field.Date != nullptr) + (Field.Float != nullptr) +
                            (Field.Text != nullptr) + (Field.Char != nullptr) + (Field.Byte != nullptr) +
                            (Field.Flag != nullptr) + (Field.Comments != nullptr);
        EXPECT_EQ(Members, 1);
        if (Field.Kind == TStudentFieldKind::sfkToken) {
            EXPECT_NE(TLookupTables::Catalog(*Project, Field.Catalog), nullptr);
        }
        EXPECT_TRUE(!Field.XmlChecked || Field.Text != nullptr);
    }
}

}  // namespace
