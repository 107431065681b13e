/*
 * Runs forms against a registry-backed store and checks when they read and write their state and
 * under which keys. Properties are loaded while a form is being created and placement at its first
 * show; both are saved when the form is freed. That is why the tests free a form before they look
 * at what it stored. The fixture opens the store before a test body runs and drops it afterwards,
 * and the forms hold a pointer to that one store. A form therefore needs its storage and key
 * before the step that reads from them.
 */
#include "KestrelForms.h"

#include "../core/KestrelPreferencesTestEnv.h"
#include "KestrelGuiTestEnv.h"
#include "KestrelStorage.h"

#include <QLineEdit>
#include <QStringList>

#include <memory>
#include <stdexcept>

namespace {

// Records the lifecycle steps it passes through.
class TRecordingForm : public TKestrelForm {
public:
    explicit TRecordingForm(QStringList& ASteps, QWidget* AOwner = nullptr)
        : TKestrelForm(AOwner), FSteps(ASteps) {}

protected:
    void FormCreate() override { FSteps << QStringLiteral("Create"); }
    void FormShow() override { FSteps << QStringLiteral("Show"); }
    void FormDestroy() override { FSteps << QStringLiteral("Destroy"); }
    // The step is noted before the inherited work runs, so the list shows the order in which steps
    // begin. The inherited call keeps the recorded form behaving like a plain one.
    void RestorePlacement() override {
        FSteps << QStringLiteral("RestorePlacement");
        TKestrelForm::RestorePlacement();
    }
    void LoadProperties() override {
        FSteps << QStringLiteral("LoadProperties");
        TKestrelForm::LoadProperties();
    }
    void SavePlacement() override {
        FSteps << QStringLiteral("SavePlacement");
        TKestrelForm::SavePlacement();
    }
    void SaveProperties() override {
        FSteps << QStringLiteral("SaveProperties");
        TKestrelForm::SaveProperties();
    }

private:
    // Refers to the test's own list, which has to outlive the form because the last steps are
    // appended while the form is being freed.
    QStringList& FSteps;
};

// A form with an editor whose text is linked to the store as "Grid\Text".
class TLinkedForm : public TKestrelForm {
public:
    // Storage, key and link are all set here because AfterConstruction already loads the linked
    // properties. The link's stored key is appended to the form's key, so the text ends up under
    // "Forms\LinkedForm\Grid" with the name "Text".
    explicit TLinkedForm(TKestrelStorage& AStorage) : FEdit(new QLineEdit(this)) {
        SetStorage(&AStorage);
        SetStorageKey(QStringLiteral("Forms\\LinkedForm"));
        SetStoreComponents(true);
        TKestrelComponentLink& Link = StorageLinks().Add();
        Link.SetComponent(FEdit);
        TKestrelPropertyLink& Property = Link.Properties().Add();
        Property.SetPath(QStringLiteral("text"));
        Property.SetStoredKey(QStringLiteral("Grid"));
        Property.SetStoredName(QStringLiteral("Text"));
    }
    QLineEdit* Edit() const { return FEdit; }

private:
    QLineEdit* FEdit;
};

// The order must match the Values array in StorePlacement and the Expected array of the maximised
// test, as both are paired with these names by index.
const QStringList PlacementNames = {QStringLiteral("FormLeft"), QStringLiteral("FormTop"),
                                    QStringLiteral("FormRight"), QStringLiteral("FormBottom"),
                                    QStringLiteral("FormState")};
const QString Key = QStringLiteral("Forms\\Placed");

class TKestrelFormTest : public KestrelPreferencesEnvironment {
protected:
    void SetUp() override {
        KestrelPreferencesEnvironment::SetUp();
        // A user store in the registry, as the program's storage module makes it.
        FStorage = std::make_unique<TKestrelStorage>();
        FStorage->SetLocation(cslRegistry);
        FStorage->SetStorageType(cstUser);
        FStorage->SetStoragePath(QStringLiteral("Norvane\\Kestrel Tests"));
        FStorage->SetActive(true);
    }
    // The store goes first, while the environment it was opened in still exists. A test may
    // already have dropped it; resetting an empty pointer does nothing.
    void TearDown() override {
        FStorage.reset();
        KestrelPreferencesEnvironment::TearDown();
    }

    TKestrelStorage& Storage() { return *FStorage; }
    // A missing value reads as -1, so a test should not store -1 as a coordinate it wants to tell
    // apart from an absent one.
    int Stored(const QString& Name) { return Storage().ReadInteger(Key, Name, -1); }
    // Right and Bottom are edges, not sizes: 50, 60, 450, 360 describes a window 400 wide and 300
    // high.
    void StorePlacement(int Left, int Top, int Right, int Bottom, int State) {
        const int Values[] = {Left, Top, Right, Bottom, State};
        for (int I = 0; I < PlacementNames.size(); ++I) {
            Storage().WriteInteger(Key, PlacementNames[I], Values[I]);
        }
    }
    // The form has already passed its creation steps when the storage is set. That is early enough
    // for placement, which is not read until the first show.
    TKestrelOwnedForm PlacedForm(bool StoresPlacement = true, const QString& AKey = Key) {
        TKestrelOwnedForm Form(KestrelCreateForm<TKestrelForm>());
        Form->SetStorage(&Storage());
        Form->SetStorageKey(AKey);
        Form->SetStorePlacement(StoresPlacement);
        return Form;
    }

    std::unique_ptr<TKestrelStorage> FStorage;
};

}  // namespace

// Both kinds of slash are stripped from the ends, in any mix and number, while those inside stay
// as they are. A key made of delimiters alone becomes empty.
TEST(TKestrelFormStorage, StorageKeyLosesLeadingAndTrailingDelimiters) {
    const char* const Cases[][2] = {
        {"\\Forms\\StudentsView/", "Forms\\StudentsView"},
        {"//\\Forms/Inner\\//", "Forms/Inner"},
        {"Forms", "Forms"},
        {"\\/", ""},
    };
    TKestrelFormStorage Storage;
    for (const auto& Case : Cases) {
        Storage.SetStorageKey(QString::fromUtf8(Case[0]));
        EXPECT_EQ(Storage.StorageKey(), QString::fromUtf8(Case[1])) << Case[0];
    }
}

TEST_F(TKestrelFormTest, RunsTheLifecycleStepsInOrderAndRestoresThePlacementOnce) {
    QStringList Steps;
    TKestrelOwnedForm Form(KestrelCreateForm<TRecordingForm>(Steps));
    EXPECT_EQ(Steps, QStringList({"Create", "LoadProperties"}));
    Steps.clear();
    Form->show();
    Form->hide();
    Form->show();
    EXPECT_EQ(Steps, QStringList({"Show", "RestorePlacement", "Show"}));
    Steps.clear();
    Form.reset();
    EXPECT_EQ(Steps, QStringList({"SaveProperties", "SavePlacement", "Destroy"}));
}

TEST_F(TKestrelFormTest, PlacementIsStoredAndRestored) {
    TKestrelOwnedForm First = PlacedForm();
    First->show();
    First->setGeometry(120, 80, 400, 300);
    // Taken before the form is freed, since the stored values describe the outer frame, not the
    // client area.
    const QRect Frame = First->frameGeometry();
    First.reset();
    EXPECT_EQ(Stored(QStringLiteral("FormLeft")), Frame.left());
    EXPECT_EQ(Stored(QStringLiteral("FormTop")), Frame.top());
    // Left plus width is one more than QRect::right(): a frame at 120 that is 400 wide gives 520,
    // where right() returns 519.
    EXPECT_EQ(Stored(QStringLiteral("FormRight")), Frame.left() + Frame.width());
    EXPECT_EQ(Stored(QStringLiteral("FormBottom")), Frame.top() + Frame.height());
    EXPECT_EQ(Stored(QStringLiteral("FormState")), 1);

    TKestrelOwnedForm Second = PlacedForm();
    Second->show();
    EXPECT_EQ(Second->geometry(), QRect(120, 80, 400, 300));
}

// State 3 stands for maximised, as 1 does for normal. Freeing the maximised form must write back
// the normal rectangle, not the one that fills the screen.
TEST_F(TKestrelFormTest, AWindowClosedMaximisedIsShownMaximisedWithItsNormalRectangle) {
    StorePlacement(50, 60, 450, 360, 3);
    TKestrelOwnedForm Form = PlacedForm();
    Form->show();
    EXPECT_TRUE(Form->isMaximized());
    Form.reset();
    const int Expected[] = {50, 60, 450, 360, 3};
    for (int I = 0; I < PlacementNames.size(); ++I) {
        EXPECT_EQ(Stored(PlacementNames[I]), Expected[I]) << PlacementNames[I].toStdString();
    }
}

// The stored rectangle would be 970 by 960, but a fixed size wins and just the top left corner is
// used.
TEST_F(TKestrelFormTest, AFixedWindowReadsOnlyItsPosition) {
    StorePlacement(30, 40, 1000, 1000, 1);
    TKestrelOwnedForm Form = PlacedForm();
    Form->setFixedSize(200, 100);
    Form->show();
    EXPECT_EQ(Form->frameGeometry().topLeft(), QPoint(30, 40));
    EXPECT_EQ(Form->size(), QSize(200, 100));
}

TEST_F(TKestrelFormTest, WithoutPlacementStorageOrKeyNothingIsReadOrWritten) {
    StorePlacement(30, 40, 530, 440, 1);
    struct TCase {
        bool StoresPlacement;
        QString Key;
    };
    // The first case has a key but placement switched off, the second has it switched on but no
    // key.
    const TCase Cases[] = {{false, Key}, {true, QString()}};
    for (const TCase& Case : Cases) {
        TKestrelOwnedForm Form = PlacedForm(Case.StoresPlacement, Case.Key);
        Form->setGeometry(300, 200, 100, 50);
        Form->show();
        EXPECT_EQ(Form->geometry(), QRect(300, 200, 100, 50));
    }
    // Each form was freed at the end of its pass, so a wrongful save would already have replaced
    // these values.
    EXPECT_EQ(Stored(QStringLiteral("FormLeft")), 30);
    EXPECT_EQ(Stored(QStringLiteral("FormRight")), 530);
}

TEST_F(TKestrelFormTest, LinkedPropertiesAreSavedAndLoadedUnderTheFormsKey) {
    int Loaded = 0;
    {
        auto* Form = new TLinkedForm(Storage());
        Form->AfterConstruction();
        Form->Edit()->setText(QStringLiteral("Spalten 1,2"));
        KestrelFreeForm(Form);
    }
    EXPECT_EQ(Storage().ReadString(QStringLiteral("Forms\\LinkedForm\\Grid"), QStringLiteral("Text"), {}),
              QStringLiteral("Spalten 1,2"));

    auto* Form = new TLinkedForm(Storage());
    QString TextWhenNotified;
    // The handler has to be set before AfterConstruction, which fires it. Reading the editor
    // inside the handler shows that the links are applied before the event.
    Form->SetOnLoadProperties([&](QObject*) {
        ++Loaded;
        TextWhenNotified = Form->Edit()->text();
    });
    Form->AfterConstruction();
    EXPECT_EQ(Loaded, 1);
    EXPECT_EQ(TextWhenNotified, QStringLiteral("Spalten 1,2"));

    // Without component storage the links rest, but the event still fires.
    Form->SetStoreComponents(false);
    // This text must not reach the store, so the check below still expects the one saved by the
    // first form.
    Form->Edit()->setText(QStringLiteral("anders"));
    bool Saved = false;
    Form->SetOnSaveProperties([&](QObject*) { Saved = true; });
    KestrelFreeForm(Form);
    EXPECT_TRUE(Saved);
    EXPECT_EQ(Storage().ReadString(QStringLiteral("Forms\\LinkedForm\\Grid"), QStringLiteral("Text"), {}),
              QStringLiteral("Spalten 1,2"));
}

// The form outlives its store here, and both showing and freeing it must work with the pointer
// cleared.
TEST_F(TKestrelFormTest, AStoreThatGoesAwayIsCleared) {
    TKestrelOwnedForm Form = PlacedForm();
    FStorage.reset();
    EXPECT_EQ(Form->Storage(), nullptr);
    Form->show();  // nothing to read from
}

TEST_F(TKestrelFormTest, CacheQueryAndFocusEventsReachTheHandlers) {
    TKestrelOwnedForm Form(KestrelCreateForm<TKestrelForm>());
    EXPECT_TRUE(Form->CacheQuery());
    Form->SetOnCacheQuery([](QObject*, bool& MayCache) { MayCache = false; });
    EXPECT_FALSE(Form->CacheQuery());

    auto* Edit = new QLineEdit(Form.get());
    QWidget* Focused = nullptr;
    Form->SetOnFocusChanged([&](QObject*, QWidget* Control) { Focused = Control; });
    Form->show();
    // Qt gives a widget focus only within the active window; otherwise setFocus merely notes it
    // for later.
    QApplication::setActiveWindow(Form.get());
    Edit->setFocus();
    EXPECT_EQ(Focused, Edit);
}

namespace {

// Runs a query as the main window does when the session ends.
class TSessionForm : public TKestrelForm {
public:
    bool FlagDuringQuery = false;
    void EndSession(bool Fail) {
        HandleShutdownQuery([&] {
            // Copied inside the callback, as the flag is down again once HandleShutdownQuery is
            // left.
            FlagDuringQuery = IsShutdownQuery();
            if (Fail) {
                throw std::runtime_error("abgebrochen");
            }
        });
    }
};

}  // namespace

// The failing pass checks that the exception reaches the caller and that the flag is lowered on
// that path too.
TEST(TKestrelForm, TheShutdownQueryFlagHoldsOnlyWhileTheQueryRuns) {
    for (const bool Fail : {false, true}) {
        TSessionForm Form;
        EXPECT_FALSE(Form.IsShutdownQuery());
        if (Fail) {
            EXPECT_THROW(Form.EndSession(true), std::runtime_error);
        } else {
            Form.EndSession(false);
        }
        EXPECT_TRUE(Form.FlagDuringQuery);
        EXPECT_FALSE(Form.IsShutdownQuery());
    }
}
