/*
 * Checks the life cycle of a view built on TBaseView: which steps run on creation, showing and
 * freeing, and that a layout value passes from one instance to the next. A recording view appends
 * its steps to a list owned by the test, while its load and save handlers use the storage that the
 * fixture's module supplies. The last test creates a plain form without that module and expects no
 * storage and an empty path.
 */
#include "fBaseView.h"

#include "../core/KestrelPreferencesTestEnv.h"
#include "../forms/KestrelGuiTestEnv.h"
#include "mStorage.h"

#include <QStringList>

#include <memory>

namespace {

// A view that keeps one layout value and records its steps, as the students view does.
class TRecordingView : public TBaseView {
public:
    explicit TRecordingView(QStringList& ASteps) : FSteps(ASteps) {
        // SetupForm builds the storage key from this name, so it must be set before that step
        // runs.
        setObjectName(QStringLiteral("StudentsView"));
    }
    QString Layout;

protected:
    void CreateData() override { FSteps << QStringLiteral("CreateData"); }
    void SetupForm() override {
        TBaseView::SetupForm();
        FSteps << QStringLiteral("SetupForm");
        SetStorageKey(StorageFormdir + u'\\' + objectName());
        SetOnLoadProperties([this](QObject*) {
            Layout = Storage()->ReadString(GetStoragePath(), QStringLiteral("Layout"), QString());
            FSteps << QStringLiteral("Loaded ") + Layout;
        });
        SetOnSaveProperties([this](QObject*) {
            Storage()->WriteString(GetStoragePath(), QStringLiteral("Layout"), Layout);
            FSteps << QStringLiteral("Saved");
        });
    }
    void UpdateCommands() override { FSteps << QStringLiteral("UpdateCommands"); }
    void ActivateForm() override {
        // Records whether IsInitialized is already set: on the first show it is still 0 here and
        // true once show() returns.
        FSteps << QStringLiteral("ActivateForm ") + (IsInitialized ? u'1' : u'0');
    }
    void FreeData() override { FSteps << QStringLiteral("FreeData"); }
    void ReleaseForm() override { FSteps << QStringLiteral("ReleaseForm"); }

private:
    // The list must outlive the view, which still appends to it while being freed.
    QStringList& FSteps;
};

class TBaseFormTest : public KestrelPreferencesEnvironment {
protected:
    void SetUp() override {
        KestrelPreferencesEnvironment::SetUp();
        FModule = std::make_unique<TStorageModule>();
    }
    void TearDown() override {
        FModule.reset();
        KestrelPreferencesEnvironment::TearDown();
    }

    std::unique_ptr<TStorageModule> FModule;
};

}  // namespace

TEST_F(TBaseFormTest, AViewRunsItsStepsInOrderAndKeepsItsLayoutUnderTheViewsPath) {
    QStringList Steps;
    TKestrelOwnedForm Form(KestrelCreateForm<TRecordingView>(Steps));
    auto& View = static_cast<TRecordingView&>(*Form);
    // Nothing is stored yet, so ReadString returns the empty default and "Loaded " ends without a
    // value.
    EXPECT_EQ(Steps, QStringList({"CreateData", "SetupForm", "UpdateCommands", "Loaded "}));
    EXPECT_EQ(View.Storage(), &FModule->Storage());
    EXPECT_FALSE(View.StorePlacement());
    EXPECT_EQ(View.StorageKey(), QStringLiteral("Forms\\StudentsView"));
    EXPECT_EQ(View.GetStoragePath(),
              QStringLiteral("Software\\Norvane\\Albatros 7 - MyAlbatros\\Ansichten\\Forms\\StudentsView"));

    Steps.clear();
    View.show();
    EXPECT_TRUE(View.IsInitialized);
    View.Layout = QStringLiteral("Spalten");
    // Saving comes before FreeData and leaves "Spalten" in the store for the next view.
    Form.reset();
    EXPECT_EQ(Steps, QStringList({"ActivateForm 0", "Saved", "FreeData", "ReleaseForm"}));

    Steps.clear();
    Form.reset(KestrelCreateForm<TRecordingView>(Steps));
    EXPECT_EQ(Steps.last(), QStringLiteral("Loaded Spalten"));
}

TEST(TBaseForm, WithoutTheStorageModuleItStoresNothing) {
    TKestrelOwnedForm Form(KestrelCreateForm<TBaseForm>());
    EXPECT_EQ(Form->Storage(), nullptr);
    EXPECT_TRUE(static_cast<TBaseForm&>(*Form).GetStoragePath().isEmpty());
}
