/*
 * Builds a ribbon from ordinary Qt widgets: a header row with a tab bar stands above a stack of
 * pages, and each page lines up groups of buttons. The buttons carry QActions, so clicks, texts
 * and enabled states travel through the action and the ribbon runs no commands itself. The tab bar
 * leads and the stack follows through currentChanged, which works because a tab and its page have
 * the same index. The application menu is a separate popup window that reports a chosen recent
 * document through a callback.
 */
#include "KestrelRibbon.h"

#include "KestrelAccessibility.h"
#include "KestrelConsts.h"

#include <QAction>
#include <QActionEvent>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QStackedWidget>
#include <QTabBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

constexpr int LargeIconSize = 32;
constexpr int SmallIconSize = 16;
constexpr int SmallButtonsPerColumn = 3;
constexpr int RecentPaneWidth = 300;

// A large button's caption on two lines, broken at the blank nearest the middle.
QString TwoLineCaption(const QString& Text) {
    const qsizetype Middle = Text.size() / 2;
    const qsizetype Before = Text.lastIndexOf(u' ', Middle);
    const qsizetype After = Text.indexOf(u' ', Middle);
    // A side without a blank leaves the choice to the other, and equal distances go to the earlier
    // blank. "Save as file" has Middle 6 and blanks at 4 and 7, so it breaks at 7 into "Save as"
    // and "file".
    const qsizetype Break = Before < 0                          ? After
                            : After < 0                         ? Before
                            : Middle - Before <= After - Middle ? Before
                                                                : After;
    // With no blank at all both searches give -1 and the caption stays on one line; otherwise the
    // line break replaces the blank, hence Break + 1.
    return Break < 0 ? Text : Text.left(Break) + u'\n' + Text.mid(Break + 1);
}

// Shows its action's full caption ("..." and mnemonic included), not Qt's shortened icon text.
class TKestrelRibbonButton : public QToolButton {
public:
    TKestrelRibbonButton(QAction* Action, Qt::ToolButtonStyle Style, QWidget* AParent)
        : QToolButton(AParent) {
        setToolButtonStyle(Style);
        setDefaultAction(Action);
        // Must come last: it reads the button style, and setDefaultAction has just put the
        // action's icon text on the button.
        UpdateCaption();
    }

protected:
    void actionEvent(QActionEvent* Event) override {
        // On a change of its default action QToolButton takes over the icon text again, so the
        // caption has to be restored after the inherited call.
        QToolButton::actionEvent(Event);
        if (Event->type() == QEvent::ActionChanged && Event->action() == defaultAction()) {
            UpdateCaption();
        }
    }

private:
    void UpdateCaption() {
        const QString Text = defaultAction()->text();
        setText(toolButtonStyle() == Qt::ToolButtonTextUnderIcon ? TwoLineCaption(Text) : Text);
        // Spoken on one line, without the mnemonic; a hint that says more, and the shortcut, become the
        // description, so a screen reader user learns the key.
        const QString Name = QString(Text).remove(u'&');
        const QString Hint = defaultAction()->toolTip();
        const QString Shortcut = defaultAction()->shortcut().toString(QKeySequence::NativeText);
        QStringList Description;
        // An action without a tooltip of its own returns its text stripped of mnemonic and dots.
        // "&Open..." then gives the hint "Open", with which the name "Open..." starts, so nothing
        // is said twice.
        if (!Name.startsWith(Hint)) {
            Description << Hint;
        }
        // A tooltip that already names the key does not get it appended again.
        if (!Shortcut.isEmpty() && !Hint.contains(Shortcut)) {
            Description << FormatResString(KestrelConsts::SShortcutHint, {Shortcut});
        }
        KestrelSetAccessible(this, Name, Description.join(QStringLiteral(", ")));
    }
};

QToolButton* CreateToolButton(QAction* Action, Qt::ToolButtonStyle Style, int IconSize, QWidget* AParent) {
    auto* Button = new TKestrelRibbonButton(Action, Style, AParent);
    Button->setIconSize(QSize(IconSize, IconSize));
    Button->setAutoRaise(true);
    return Button;
}

QFrame* CreateLine(QFrame::Shape Shape, QWidget* AParent) {
    auto* Line = new QFrame(AParent);
    Line->setFrameShape(Shape);
    Line->setFrameShadow(QFrame::Sunken);
    return Line;
}

QFont BoldFont(QFont Font) {
    Font.setBold(true);
    return Font;
}

}  // namespace

TKestrelRibbonGroup::TKestrelRibbonGroup(const QString& Caption, QWidget* AParent)
    : QFrame(AParent), FCaption(new QLabel(Caption, this)), FItems(new QHBoxLayout) {
    setFrameShape(QFrame::StyledPanel);
    // Groups are never squeezed, so no caption is cut; the window's minimum width follows them.
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    FCaption->setAlignment(Qt::AlignHCenter);
    // The window's own text colour: placeholder grey vanishes in high-contrast palettes.
    FCaption->setForegroundRole(QPalette::WindowText);
    setAccessibleName(Caption);
    FItems->setSpacing(2);
    FItems->setContentsMargins(0, 0, 0, 0);
    auto* Layout = new QVBoxLayout(this);
    Layout->setContentsMargins(4, 4, 4, 2);
    Layout->setSpacing(2);
    // FItems has no owner until addLayout puts it under Layout. Its stretch of 1 takes the spare
    // height, which keeps the caption at the bottom edge.
    Layout->addLayout(FItems, 1);
    Layout->addWidget(FCaption);
}

QString TKestrelRibbonGroup::Caption() const {
    return FCaption->text();
}

QToolButton* TKestrelRibbonGroup::AddLargeButton(QAction* Action) {
    auto* Button = CreateToolButton(Action, Qt::ToolButtonTextUnderIcon, LargeIconSize, this);
    // Expanding vertically lets the button fill the whole height above the caption.
    Button->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    Append(Button);
    return Button;
}

QToolButton* TKestrelRibbonGroup::AddSmallButton(QAction* Action) {
    // Small buttons stack up in the open column until it is full: of four in a row, three share
    // the first column and the fourth opens a second. FSmallCount counts the open column only and
    // means nothing while FSmallColumn is null.
    if (!FSmallColumn || FSmallCount == SmallButtonsPerColumn) {
        FSmallColumn = new QVBoxLayout;
        FSmallColumn->setSpacing(0);
        FSmallColumn->setAlignment(Qt::AlignTop);
        FItems->addLayout(FSmallColumn);
        FSmallCount = 0;
    }
    auto* Button = CreateToolButton(Action, Qt::ToolButtonTextBesideIcon, SmallIconSize, this);
    Button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    FSmallColumn->addWidget(Button);
    ++FSmallCount;
    return Button;
}

void TKestrelRibbonGroup::AddWidget(QWidget* Widget) {
    // As the widget's parent, the group deletes it along with itself.
    Widget->setParent(this);
    Append(Widget);
}

void TKestrelRibbonGroup::AddSeparator() {
    Append(CreateLine(QFrame::VLine, this));
}

void TKestrelRibbonGroup::Append(QWidget* Widget) {
    // Closes the open column, which itself stays in the layout. After small, large, small the last
    // button thus gets a new column to the right of the large one; otherwise it would land in the
    // first column, left of it.
    FSmallColumn = nullptr;
    FItems->addWidget(Widget);
}

TKestrelRibbonCombo::TKestrelRibbonCombo(const QString& Caption, QWidget* AParent)
    : QWidget(AParent), FComboBox(new QComboBox(this)) {
    FComboBox->setFont(BoldFont(FComboBox->font()));
    // The box widens with its longest entry, also when entries are added later.
    FComboBox->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    auto* Label = new QLabel(Caption, this);
    Label->setBuddy(FComboBox);
    FComboBox->setAccessibleName(Caption);
    auto* Layout = new QVBoxLayout(this);
    Layout->setContentsMargins(2, 2, 2, 2);
    Layout->addWidget(Label);
    Layout->addWidget(FComboBox);
    Layout->addStretch();
}

TKestrelRibbonTab::TKestrelRibbonTab(QWidget* AParent) : QWidget(AParent), FGroups(new QHBoxLayout(this)) {
    FGroups->setContentsMargins(1, 2, 1, 2);
    FGroups->setSpacing(4);
    FGroups->addStretch();
}

TKestrelRibbonGroup* TKestrelRibbonTab::AddGroup(const QString& Caption) {
    auto* Group = new TKestrelRibbonGroup(Caption, this);
    // The last layout item is the stretch from the constructor, and groups go in before it to stay
    // packed at the start. With two groups the count is 3, so the third goes in at index 2.
    FGroups->insertWidget(FGroups->count() - 1, Group);
    return Group;
}

// Qt::Popup makes this a window of its own despite the parent, and Qt closes it on a click
// outside.
TKestrelApplicationMenu::TKestrelApplicationMenu(const QString& RecentCaption, QWidget* AParent)
    : QFrame(AParent, Qt::Popup),
      FCommands(new QVBoxLayout),
      FButtonRow(new QHBoxLayout),
      FRecentDocuments(new QListWidget(this)) {
    setFrameShape(QFrame::StyledPanel);
    FCommands->setSpacing(0);
    FCommands->addStretch();
    // Here the stretch comes first and buttons are appended after it, so the row is pushed to the
    // far end.
    FButtonRow->addStretch();
    auto* Caption = new QLabel(RecentCaption, this);
    Caption->setFont(BoldFont(Caption->font()));
    FRecentDocuments->setFrameShape(QFrame::NoFrame);
    FRecentDocuments->setMinimumWidth(RecentPaneWidth);
    FRecentDocuments->setAccessibleName(RecentCaption);
    auto* Recent = new QVBoxLayout;
    Recent->addWidget(Caption);
    Recent->addWidget(CreateLine(QFrame::HLine, this));
    Recent->addWidget(FRecentDocuments, 1);
    auto* Columns = new QHBoxLayout;
    Columns->addLayout(FCommands);
    Columns->addWidget(CreateLine(QFrame::VLine, this));
    Columns->addLayout(Recent, 1);
    auto* Layout = new QVBoxLayout(this);
    Layout->addLayout(Columns, 1);
    Layout->addLayout(FButtonRow);

    connect(FRecentDocuments, &QListWidget::itemClicked, this, [this](QListWidgetItem* Item) {
        // The menu closes before the callback runs, so a dialog opened there does not compete with
        // an open popup.
        hide();
        if (FOnRecentDocumentClick) {
            // The path is copied out of the entry before the call, so the callback may clear and
            // refill the list.
            FOnRecentDocumentClick(Item->data(Qt::UserRole).toString());
        }
    });
}

QToolButton* TKestrelApplicationMenu::AddCommand(QAction* Action) {
    QToolButton* Button = CreateButton(Action);
    Button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Goes in before the trailing stretch, which keeps the commands at the top in the order they
    // were added.
    FCommands->insertWidget(FCommands->count() - 1, Button);
    return Button;
}

void TKestrelApplicationMenu::AddSeparator() {
    FCommands->insertWidget(FCommands->count() - 1, CreateLine(QFrame::HLine, this));
}

QToolButton* TKestrelApplicationMenu::AddButtonRowCommand(QAction* Action) {
    QToolButton* Button = CreateButton(Action);
    // Replaces the large icon size that CreateButton has set.
    Button->setIconSize(QSize(SmallIconSize, SmallIconSize));
    FButtonRow->addWidget(Button);
    return Button;
}

void TKestrelApplicationMenu::ClearRecentDocuments() {
    FRecentDocuments->clear();
}

void TKestrelApplicationMenu::AddRecentDocument(const QString& DisplayText, const QString& Path) {
    // Giving the list to the constructor appends the item and makes the list its owner, so clear()
    // deletes it. The click handler reads the path back from Qt::UserRole.
    auto* Item = new QListWidgetItem(DisplayText, FRecentDocuments);
    Item->setData(Qt::UserRole, Path);
    Item->setToolTip(Path);
}

void TKestrelApplicationMenu::Popup(const QWidget& AAnchor) {
    // Entries may have changed since the last opening, so the size is brought up to date before
    // the menu is placed at the anchor's lower left corner and shown.
    adjustSize();
    move(AAnchor.mapToGlobal(QPoint(0, AAnchor.height())));
    show();
}

QToolButton* TKestrelApplicationMenu::CreateButton(QAction* Action) {
    QToolButton* Button = CreateToolButton(Action, Qt::ToolButtonTextBesideIcon, LargeIconSize, this);
    // Tied to the action rather than the button, so a shortcut that triggers the command closes
    // the menu too.
    connect(Action, &QAction::triggered, this, &QWidget::hide);
    return Button;
}

TKestrelRibbon::TKestrelRibbon(const QString& ApplicationButtonCaption, const QString& RecentCaption,
                               QWidget* AParent)
    : QWidget(AParent),
      FApplicationButton(new QToolButton(this)),
      FApplicationMenu(new TKestrelApplicationMenu(RecentCaption, this)),
      FHeader(new QHBoxLayout),
      FTabBar(new QTabBar(this)),
      FPages(new QStackedWidget(this)) {
    FApplicationButton->setText(ApplicationButtonCaption);
    FApplicationMenu->setAccessibleName(ApplicationButtonCaption);
    FApplicationButton->setFont(BoldFont(FApplicationButton->font()));
    FApplicationButton->setMinimumWidth(60);
    FTabBar->setDrawBase(false);
    FTabBar->setExpanding(false);
    FHeader->setSpacing(4);
    FHeader->addWidget(FApplicationButton);
    FHeader->addWidget(FTabBar);
    FHeader->addStretch();
    auto* Layout = new QVBoxLayout(this);
    // Narrow side margins keep the main window's ribbon within a screen 1024 pixels wide.
    Layout->setContentsMargins(1, 2, 1, 2);
    Layout->setSpacing(0);
    Layout->addLayout(FHeader);
    Layout->addWidget(FPages);
    // The stack's size hint covers its largest page, not just the current one, so switching tabs
    // does not change the ribbon's height.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);

    connect(FApplicationButton, &QToolButton::clicked, this,
            [this] { FApplicationMenu->Popup(*FApplicationButton); });
    connect(FTabBar, &QTabBar::currentChanged, FPages, &QStackedWidget::setCurrentIndex);
}

QToolButton* TKestrelRibbon::AddQuickAccessCommand(QAction* Command) {
    // A plain QToolButton is enough where no caption shows: the default action supplies icon,
    // tooltip and enabled state.
    auto* Button = new QToolButton(this);
    Button->setDefaultAction(Command);
    Button->setAutoRaise(true);
    Button->setToolButtonStyle(Qt::ToolButtonIconOnly);
    Button->setIconSize(QSize(16, 16));
    // After the application button and the quick-access buttons before it.
    FHeader->insertWidget(1 + FQuickAccessCount++, Button);
    return Button;
}

TKestrelRibbonTab* TKestrelRibbon::AddTab(const QString& Caption) {
    auto* Tab = new TKestrelRibbonTab(FPages);
    // The page goes in before its tab because adding the first tab emits currentChanged at once,
    // and a slot calling ActiveTab then finds the page. Adding both together keeps their indexes
    // equal.
    FPages->addWidget(Tab);
    FTabBar->addTab(Caption);
    return Tab;
}

int TKestrelRibbon::TabCount() const {
    return FPages->count();
}

TKestrelRibbonTab* TKestrelRibbon::Tab(int Index) const {
    // The cast relies on AddTab being the only place that fills the stack. An index outside it
    // gives null.
    return static_cast<TKestrelRibbonTab*>(FPages->widget(Index));
}

void TKestrelRibbon::SetTabVisible(TKestrelRibbonTab* ATab, bool Visible) {
    // A hidden tab keeps its index, so tabs and pages stay paired. If the current tab changes, the
    // stack follows through currentChanged.
    FTabBar->setTabVisible(IndexOf(ATab), Visible);
}

bool TKestrelRibbon::IsTabVisible(TKestrelRibbonTab* ATab) const {
    return FTabBar->isTabVisible(IndexOf(ATab));
}

void TKestrelRibbon::SetActiveTab(TKestrelRibbonTab* ATab) {
    FTabBar->setCurrentIndex(IndexOf(ATab));
}

TKestrelRibbonTab* TKestrelRibbon::ActiveTab() const {
    // Null while the ribbon has no tabs, since the current index is then -1.
    return Tab(FTabBar->currentIndex());
}

int TKestrelRibbon::IndexOf(TKestrelRibbonTab* ATab) const {
    // Gives -1 for a page that is not in the stack; QTabBar ignores that index when setting and
    // reports such a tab as not visible.
    return FPages->indexOf(ATab);
}
