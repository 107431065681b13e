#include "AppTestEnv.h"

#include "../forms/KestrelAccessibilityWalk.h"
#include "KestrelGridView.h"
#include "KestrelPageControl.h"
#include "fStudentsView.h"
#include "fSubjectsView.h"
#include "uCoursesGridModel.h"
#include "uGlobals.h"
#include "uProject.h"

#include <QAccessibleTableCellInterface>
#include <QTest>

namespace {

class MainWindowAccessibility : public MainFormTest {
protected:
    void Open() {
        const QString Name = Path(QStringLiteral("Klasse.qvb7"));
        {
            const TProjectPtr Project = KestrelMakeOwned<TMyAlbatrosProject>();
            GenerateSampleData(*Project, 12, 7);
            Project->SaveFile(Name);
        }
        Start({Name});
        ASSERT_NE(CurrentProject(), nullptr);
    }
    // What a screen reader says of a cell of a grid: its name and its description.
    static QAccessibleInterface* Cell(QTableView* Grid, int Row, int Column) {
        auto* Table = QAccessible::queryAccessibleInterface(Grid)->tableInterface();
        return Table ? Table->cellAt(Row, Column) : nullptr;
    }
};

TEST_F(MainWindowAccessibility, EveryViewAndPageNamesAllItsControls) {
    Open();
    EXPECT_EQ(KestrelUnnamedControls(Form.get()).join(u'|').toStdString(), "") << "Willkommen";
    Form->ShowStudents();
    auto* Students = dynamic_cast<TStudentsView*>(LiveView(TMyAlbatrosViews::viewStudents));
    ASSERT_NE(Students, nullptr);
    for (int Page = 0; Page < Students->PageControl()->count(); ++Page) {
        Students->PageControl()->setCurrentIndex(Page);
        EXPECT_EQ(KestrelUnnamedControls(Form.get()).join(u'|').toStdString(), "")
            << Students->PageControl()->tabText(Page).toStdString();
        EXPECT_EQ(KestrelUnlinkedLabels(Form.get()).join(u'|').toStdString(), "");
    }
    Form->ShowSubjects();
    EXPECT_EQ(KestrelUnnamedControls(Form.get()).join(u'|').toStdString(), "") << "Fächer";
}

}  // namespace
