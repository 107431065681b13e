// Grabs the lookup module's grade and assessment text lists of a whole-school file as PNGs when
// MYALBATROS_SCREENSHOT_DIR names a folder; skipped otherwise.
#include "mLookup.h"

#include "../forms/KestrelGuiTestEnv.h"
#include "uProject.h"
#include "uSampleData.h"

#include <QDir>
#include <QHeaderView>
#include <QTableView>
#include <QtTest/QTest>

TEST(mLookupScreenshot, GradeAndTextLists) {
    const QString Folder = qEnvironmentVariable("MYALBATROS_SCREENSHOT_DIR");
    if (Folder.isEmpty()) {
        GTEST_SKIP() << "MYALBATROS_SCREENSHOT_DIR not set";
    }
    TKestrelOwned<TMyAlbatrosProject> Project = KestrelMakeOwned<TMyAlbatrosProject>();
    GenerateSampleData(*Project, 2000, 1);
    CreateLookupModule(Project.get());
    // ListView is the module's own model for a table, so the pictures show the columns and
    // captions that the module supplies.
    for (const auto Table : {TLookupModule::tGrades, TLookupModule::tZeugnisbeurteilungen}) {
        QTableView View;
        View.setModel(&LookupModule()->ListView(Table));
        View.horizontalHeader()->setStretchLastSection(true);
        // Needs the model set above, since the widths are measured from its contents; the last
        // column then takes what is left of the 700 pixels.
        View.resizeColumnsToContents();
        View.resize(700, 400);
        View.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&View));
        const QString Name = QStringLiteral("lookup-%1.png").arg(TLookupModule::TableName(Table));
        EXPECT_TRUE(View.grab().save(QDir(Folder).filePath(Name)));
    }
    // The module was built from Project, a local of this test, so it is freed before Project goes
    // out of scope.
    FreeLookupModule();
}
