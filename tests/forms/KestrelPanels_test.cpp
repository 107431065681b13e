/*
 * Checks how a form container creates, replaces, caches, hands over and frees the form embedded in
 * it, and where a panel paints its frame and fill. The test forms write their creation and release
 * to a shared Log, so comparing it shows both that a form was freed and in which order. Requests
 * run at once or are queued until events are processed, depending on the first argument of
 * CreateEmbeddedForm.
 */
#include "KestrelPanels.h"

#include "KestrelGuiTestEnv.h"
#include "KestrelUtils.h"

#include <QCoreApplication>
#include <QImage>
#include <QStringList>

#include <stdexcept>

namespace {

// What the test forms lived through, by class name.
QStringList Log;

// N makes each instantiation a class of its own, with its own log number and its own AllowClose.
template <int N>
class TViewForm : public TKestrelForm {
public:
    using TKestrelForm::TKestrelForm;
    // Static, so a test can set it without having the form at hand. It outlives the test, which is
    // why SetUp turns it back on for TViewA.
    static inline bool AllowClose = true;

    bool CloseQuery() override { return AllowClose; }

protected:
    void FormCreate() override { Log << QStringLiteral("create %1").arg(N); }
    void FormDestroy() override { Log << QStringLiteral("free %1").arg(N); }
};
using TViewA = TViewForm<1>;
using TViewB = TViewForm<2>;

// Logs as number 1 like its base, so one "create 1" stands for either class.
class TDerivedA : public TViewA {
    using TViewA::TViewA;
};

class TFailingForm : public TKestrelForm {
public:
    // The base part is complete when this throws, so the failure happens in the middle of the
    // container's request.
    explicit TFailingForm(QWidget* AOwner) : TKestrelForm(AOwner) { throw std::runtime_error("kaputt"); }
};

class TKestrelFormContainerTest : public testing::Test {
protected:
    void SetUp() override {
        Log.clear();
        TViewA::AllowClose = true;
        FContainer.resize(300, 200);
    }
    // Queued requests take effect here, not in the call that made them.
    static void RunQueued() { QCoreApplication::processEvents(); }

    TKestrelFormContainer FContainer;
};

}  // namespace

TEST_F(TKestrelFormContainerTest, EmbedsAFormFillingTheClientAreaAndReplacesItOnTheNextRequest) {
    FContainer.SetBorderMargins(QMargins(2, 3, 4, 5));
    FContainer.CreateEmbeddedForm<TViewA>(false, true);
    TKestrelForm* A = FContainer.EmbeddedForm();
    ASSERT_NE(dynamic_cast<TViewA*>(A), nullptr);
    EXPECT_EQ(A->parentWidget(), &FContainer);
    // 300 x 200 less the margins: 300 - 2 - 4 = 294 wide, 200 - 3 - 5 = 192 high, starting at (2,
    // 3).
    EXPECT_EQ(A->geometry(), QRect(2, 3, 294, 192));
    EXPECT_FALSE(A->isWindow());

    FContainer.CreateEmbeddedForm<TViewB>(false, true);
    EXPECT_NE(dynamic_cast<TViewB*>(FContainer.EmbeddedForm()), nullptr);
    EXPECT_EQ(Log, QStringList({"create 1", "free 1", "create 2"}));
}

TEST_F(TKestrelFormContainerTest, AskingForTheEmbeddedClassOrABaseOfItChangesNothing) {
    FContainer.CreateEmbeddedForm<TDerivedA>(false, false);
    TKestrelForm* Embedded = FContainer.EmbeddedForm();
    FContainer.CreateEmbeddedForm<TDerivedA>(false, false);
    // The embedded TDerivedA is also a TViewA, so even this queued request for the base keeps the
    // same object.
    FContainer.CreateEmbeddedForm<TViewA>(true, false);
    RunQueued();
    EXPECT_EQ(FContainer.EmbeddedForm(), Embedded);
    EXPECT_EQ(Log, QStringList({"create 1"}));
}

TEST_F(TKestrelFormContainerTest, ANewerQueuedRequestReplacesTheOlderOne) {
    FContainer.CreateEmbeddedForm<TViewA>(true, true);
    FContainer.CreateEmbeddedForm<TViewB>(true, true);
    EXPECT_EQ(FContainer.EmbeddedForm(), nullptr);
    RunQueued();
    EXPECT_NE(dynamic_cast<TViewB*>(FContainer.EmbeddedForm()), nullptr);
    // No "create 1": the older request was dropped before its form was built.
    EXPECT_EQ(Log, QStringList({"create 2"}));

    // An immediate request also cancels one still queued.
    FContainer.CreateEmbeddedForm<TViewA>(true, true);
    // nullopt asks for no form at all. It frees the embedded TViewB, and the queued TViewA must
    // not turn up afterwards.
    FContainer.CreateEmbeddedForm(std::nullopt, false, false);
    RunQueued();
    EXPECT_EQ(FContainer.EmbeddedForm(), nullptr);
}

TEST_F(TKestrelFormContainerTest, AFormThatRefusesToCloseStaysAndTheNewOneIsNotCreated) {
    FContainer.CreateEmbeddedForm<TViewA>(false, true);
    TViewA::AllowClose = false;
    FContainer.CreateEmbeddedForm<TViewB>(false, true);
    EXPECT_NE(dynamic_cast<TViewA*>(FContainer.EmbeddedForm()), nullptr);
    EXPECT_FALSE(FContainer.FreeEmbeddedForm());

    // Now the form is no longer asked, so it goes although AllowClose is still false.
    FContainer.SetEmbeddedCloseQuery(false);
    EXPECT_TRUE(FContainer.FreeEmbeddedForm());
    EXPECT_EQ(Log, QStringList({"create 1", "free 1"}));
}

TEST_F(TKestrelFormContainerTest, CachedFormsComeBackForTheirClassAndGoWhenCachingChanges) {
    FContainer.SetEmbeddedCached(true);
    FContainer.CreateEmbeddedForm<TViewA>(false, true);
    TKestrelForm* A = FContainer.EmbeddedForm();
    FContainer.CreateEmbeddedForm<TViewB>(false, true);
    EXPECT_TRUE(A->isHidden());
    // The count leaves out the embedded form: A is cached while B is shown, and after the next
    // request it is the other way round.
    EXPECT_EQ(FContainer.CachedCount(), 1);
    FContainer.CreateEmbeddedForm<TViewA>(false, true);
    EXPECT_EQ(FContainer.EmbeddedForm(), A);
    EXPECT_FALSE(A->isHidden());
    EXPECT_EQ(FContainer.CachedCount(), 1);  // B now
    EXPECT_EQ(Log, QStringList({"create 1", "create 2"}));

    // A form that declines caching is freed.
    A->SetOnCacheQuery([](QObject*, bool& MayCache) { MayCache = false; });
    // Caching is still on, but A's own answer overrules it, so A is freed here and B when caching
    // is turned off.
    EXPECT_TRUE(FContainer.FreeEmbeddedForm());
    FContainer.SetEmbeddedCached(false);
    EXPECT_EQ(FContainer.CachedCount(), 0);
    EXPECT_EQ(Log, QStringList({"create 1", "create 2", "free 1", "free 2"}));
}

TEST_F(TKestrelFormContainerTest, ExtractHandsTheFormOverWithoutFreeingIt) {
    FContainer.CreateEmbeddedForm<TViewA>(false, true);
    // Ownership moves to Form; the container forgets the form and reset() frees it.
    TKestrelOwnedForm Form = FContainer.ExtractEmbeddedForm();
    ASSERT_NE(Form, nullptr);
    EXPECT_EQ(FContainer.EmbeddedForm(), nullptr);
    EXPECT_EQ(Form->parentWidget(), nullptr);
    EXPECT_EQ(Log, QStringList({"create 1"}));
    Form.reset();
    EXPECT_EQ(Log, QStringList({"create 1", "free 1"}));
}

TEST_F(TKestrelFormContainerTest, AFailedCreationLeavesNothingEmbeddedAndTheWaitCursorOff) {
    FContainer.CreateEmbeddedForm<TViewA>(false, true);
    EXPECT_THROW(FContainer.CreateEmbeddedForm<TFailingForm>(false, true), std::runtime_error);
    // The old form is gone before the new one is built, so a failure leaves the container empty
    // and does not bring TViewA back.
    EXPECT_EQ(FContainer.EmbeddedForm(), nullptr);
    EXPECT_EQ(TKestrelWaitCursor::Instance().WaitCount(), 0);
}

TEST_F(TKestrelFormContainerTest, FreesItsFormsThroughTheirProtocolWhenDestroyed) {
    {
        TKestrelFormContainer Container;
        Container.SetEmbeddedCached(true);
        Container.CreateEmbeddedForm<TViewA>(false, false);
        Container.CreateEmbeddedForm<TViewB>(false, false);
    }
    // The embedded form goes first, then the cached one.
    EXPECT_EQ(Log, QStringList({"create 1", "create 2", "free 2", "free 1"}));
}

TEST(TKestrelPanel, PaintsFrameFillAndCaptionInsideTheMargins) {
    TKestrelPanel Panel;
    EXPECT_EQ(Panel.size(), QSize(185, 41));
    Panel.SetBorderMargins(QMargins(5, 5, 5, 5));
    Panel.SetShowFrame(true);
    Panel.SetFrameColor(Qt::red);
    QPalette Palette = Panel.palette();
    Palette.setColor(QPalette::Window, Qt::blue);
    Panel.setPalette(Palette);
    // Margin 5 plus a frame of 1 on each side: 185 - 12 = 173 and 41 - 12 = 29.
    EXPECT_EQ(Panel.ClientRect(), QRect(6, 6, 173, 29));
    const QImage Image = Panel.grab().toImage();
    EXPECT_EQ(Image.pixelColor(5, 5), QColor(Qt::red));
    // The frame's last pixel, 185 - 5 - 1 = 179 and 41 - 5 - 1 = 35.
    EXPECT_EQ(Image.pixelColor(179, 35), QColor(Qt::red));
    EXPECT_EQ(Image.pixelColor(10, 10), QColor(Qt::blue));
}
