#pragma once

#include <QFrame>
#include <QString>
#include <QWidget>

#include <functional>

class QAction;
class QComboBox;
class QGridLayout;
class QHBoxLayout;
class QLabel;
class QListWidget;
class QStackedWidget;
class QTabBar;
class QToolButton;
class QVBoxLayout;

// A captioned group of a ribbon page: large buttons (icon above the text) and small ones (icon
// beside the text, three to a column). Every button shows one QAction and follows its enabled and
// visible state.
class TKestrelRibbonGroup : public QFrame {
public:
    TKestrelRibbonGroup(const QString& Caption, QWidget* AParent);

    QString Caption() const;
    QToolButton* AddLargeButton(QAction* Action);
    QToolButton* AddSmallButton(QAction* Action);
    // Any other control, such as a combo box.
    void AddWidget(QWidget* Widget);
    // A vertical line: the next items start a new part of the group.
    void AddSeparator();

private:
    void Append(QWidget* Widget);

    QLabel* FCaption;
    QHBoxLayout* FItems;
    QVBoxLayout* FSmallColumn = nullptr;
    int FSmallCount = 0;
};

// A combo box with its caption, shown and hidden together.
class TKestrelRibbonCombo : public QWidget {
public:
    TKestrelRibbonCombo(const QString& Caption, QWidget* AParent);

    QComboBox* ComboBox() const { return FComboBox; }

private:
    QComboBox* FComboBox;
};

// One page of the ribbon: its groups side by side.
class TKestrelRibbonTab : public QWidget {
public:
    explicit TKestrelRibbonTab(QWidget* AParent);

    TKestrelRibbonGroup* AddGroup(const QString& Caption);

private:
    QHBoxLayout* FGroups;
};

// The application menu: commands in a column, a button row below them and a pane of recent
// documents beside them (the name shown, the full path kept with the entry). Choosing anything
// closes the menu.
class TKestrelApplicationMenu : public QFrame {
public:
    using TRecentDocumentEvent = std::function<void(const QString& Path)>;

    TKestrelApplicationMenu(const QString& RecentCaption, QWidget* AParent);

    QToolButton* AddCommand(QAction* Action);
    void AddSeparator();
    QToolButton* AddButtonRowCommand(QAction* Action);

    QListWidget* RecentDocuments() const { return FRecentDocuments; }
    void ClearRecentDocuments();
    void AddRecentDocument(const QString& DisplayText, const QString& Path);
    void SetOnRecentDocumentClick(TRecentDocumentEvent Value) { FOnRecentDocumentClick = std::move(Value); }

    // Opens below AAnchor.
    void Popup(const QWidget& AAnchor);

private:
    QToolButton* CreateButton(QAction* Action);

    QVBoxLayout* FCommands;
    QHBoxLayout* FButtonRow;
    QListWidget* FRecentDocuments;
    TRecentDocumentEvent FOnRecentDocumentClick;
};

// The ribbon: the application button and a bar of tabs above the current page.
class TKestrelRibbon : public QWidget {
public:
    TKestrelRibbon(const QString& ApplicationButtonCaption, const QString& RecentCaption,
                   QWidget* AParent = nullptr);

    QToolButton* ApplicationButton() const { return FApplicationButton; }
    TKestrelApplicationMenu* ApplicationMenu() const { return FApplicationMenu; }
    QTabBar* TabBar() const { return FTabBar; }

    TKestrelRibbonTab* AddTab(const QString& Caption);
    // A small icon button beside the application button, always at hand whatever tab is shown (undo
    // and redo); its tooltip is the command's text.
    QToolButton* AddQuickAccessCommand(QAction* Command);
    int TabCount() const;
    TKestrelRibbonTab* Tab(int Index) const;
    // A hidden tab's page is not shown; when it was the active one the next visible tab becomes active.
    void SetTabVisible(TKestrelRibbonTab* ATab, bool Visible);
    bool IsTabVisible(TKestrelRibbonTab* ATab) const;
    void SetActiveTab(TKestrelRibbonTab* ATab);
    TKestrelRibbonTab* ActiveTab() const;

private:
    int IndexOf(TKestrelRibbonTab* ATab) const;

    QToolButton* FApplicationButton;
    TKestrelApplicationMenu* FApplicationMenu;
    QHBoxLayout* FHeader;
    int FQuickAccessCount = 0;
    QTabBar* FTabBar;
    QStackedWidget* FPages;
};
