/*
 * Checks the table behind CertificateFields(): a value set through a field reaches the TStudent
 * and comes back through the same field, and a null clears it again. FindCertificateField looks a
 * field up by the name of its layout row, which can differ from the name of the student's
 * accessor. The tests work on a student added to a storage that is built anew for each test.
 */
#include "uCertificateData.h"

#include "ModelTestStorage.h"
#include "uStudents.h"

#include <gtest/gtest.h>

using namespace ModelTest;

namespace {

class CertificateDataTest : public ::testing::Test {
protected:
    // gtest constructs the fixture, and FStorage with it, before it calls SetUp, so the classes
    // are registered after the storage exists but before a test adds its first student.
    void SetUp() override { RegisterModelTestClasses(); }

    TKestrelOwned<TModelStorage> FStorage = KestrelMakeOwned<TModelStorage>();
};

}  // namespace

TEST_F(CertificateDataTest, EveryFieldTakesAValueAndGivesItBackAndClearsToNull) {
    TStudent* Student = FStorage->AddStudent(1);
    for (const TCertificateField& Field : CertificateFields()) {
        SCOPED_TRACE(Field.LayoutName.toStdString());
        QVariant Value;
        switch (Field.Kind) {
            case TCertificateValueKind::cvText:
                Value = QStringLiteral("J");
                break;
            case TCertificateValueKind::cvDate:
                Value = 45000.0;
                break;
            case TCertificateValueKind::cvFloat:
                Value = 2.5;
                break;
            case TCertificateValueKind::cvInteger:
            case TCertificateValueKind::cvGrade:
                Value = 17;
                break;
        }
        Field.Set(*Student, Value);
        EXPECT_EQ(Field.Get(*Student), Value);
        Field.Set(*Student, QVariant());
        EXPECT_TRUE(Field.Get(*Student).isNull());
    }
}

TEST_F(CertificateDataTest, FieldsAreFoundByTheirLayoutRowsNotByTheStudentsNames) {
    TStudent* Student = FStorage->AddStudent(1);
    const TCertificateField* Achievement = FindCertificateField(QStringLiteral("Leistungsanforderungen"));
    ASSERT_NE(Achievement, nullptr);
    Achievement->Set(*Student, QStringLiteral("N"));
    EXPECT_EQ(Student->Leistungsanforderung(), QStringLiteral("N"));
    // The student's accessor is singular and the layout row plural; only the row's name is a key.
    EXPECT_EQ(FindCertificateField(QStringLiteral("Leistungsanforderung")), nullptr);
    ASSERT_NE(FindCertificateField(QStringLiteral("Verhalten")), nullptr);
    FindCertificateField(QStringLiteral("Verhalten"))->Set(*Student, 3);
    EXPECT_EQ(Student->VerhaltenGradeId().AsInt(), 3);
    EXPECT_EQ(CertificateFields().size(), 23u);
}

TEST_F(CertificateDataTest, ATextFieldStoresOnlyTexts) {
    TStudent* Student = FStorage->AddStudent(1);
    const TCertificateField* Versetzt = FindCertificateField(QStringLiteral("Versetzt"));
    Versetzt->Set(*Student, QStringLiteral("J"));
    // A number does not fit a text field and leaves it empty: the earlier "J" is not kept, and 5
    // is not turned into "5".
    Versetzt->Set(*Student, 5);
    EXPECT_TRUE(Student->Versetzt().isEmpty());
}
