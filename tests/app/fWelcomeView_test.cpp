/*
 * Builds a welcome view for sample data that was never saved and compares its labels with the
 * expected German texts. The project becomes current before the view is created and is taken back
 * only after the view is freed. LiveView follows the view's life: it returns the view while it
 * exists and null afterwards.
 */
#include "fWelcomeView.h"

#include "AppTestEnv.h"
#include "uGlobals.h"
#include "uProject.h"
#include "uSampleData.h"

#include <QLabel>
#include <QPlainTextEdit>

namespace {

// Lets unique_ptr release the form through KestrelFreeForm, as it came from KestrelCreateForm.
struct TWelcomeViewDeleter {
    void operator()(TWelcomeView* View) const { KestrelFreeForm(View); }
};

class WelcomeView : public MainFormTest {};

// A project that is no file on disk (never saved) has no directory and no file times to show.
TEST_F(WelcomeView, ShowsTheFactsOfAProjectWithoutFile) {
    const TProjectPtr Project = KestrelMakeOwned<TMyAlbatrosProject>();
    GenerateSampleData(*Project, 3, 7);
    SetCurrentProject(Project.get());
    {
        const std::unique_ptr<TWelcomeView, TWelcomeViewDeleter> View(KestrelCreateForm<TWelcomeView>());
        EXPECT_EQ(LiveView(TMyAlbatrosViews::viewWelcome), View.get());
        EXPECT_EQ(View->objectName(), u"WelcomeView");
        EXPECT_EQ(View->StudentsText()->text(), u"Anzahl der Schüler: 3");
        EXPECT_EQ(View->FilepathText()->text(), u"Verzeichnis: ");
        EXPECT_EQ(View->CreatedOnText()->text(), u"Erstellt: unbekannt");
        EXPECT_EQ(View->ChangedOnText()->text(), u"Geändert: unbekannt");
        EXPECT_EQ(View->SignatureText()->text(), QStringLiteral("Signatur: %1, ID = %2")
                                                     .arg(Project->TeacherName())
                                                     .arg(Project->TeacherId().AsInt()));
        EXPECT_TRUE(View->DescriptionMemo()->isReadOnly());
    }
    EXPECT_EQ(LiveView(TMyAlbatrosViews::viewWelcome), nullptr);
    // SetCurrentProject got only a raw pointer, so it is cleared before Project frees the object.
    SetCurrentProject(nullptr);
}

}  // namespace
