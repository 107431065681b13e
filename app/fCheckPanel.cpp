/*
 * Runs the project checks and shows their findings as a tree of student, subject and finding, with
 * findings about the file itself directly under one group. Signals from the document set FStale,
 * and the check runs after a pause, or when the panel is next shown if it was hidden. Refresh
 * replaces FFindings and then rebuilds the tree through Fill; the two belong together, because the
 * leaves store only indexes into that list. Open uses such an index to pass the finding to the
 * owner's handler.
 */
#include "fCheckPanel.h"

#include "uAppConsts.h"
#include "uDocument.h"
#include "uMyAlbatrosConsts.h"

#include <QHash>
#include <QLabel>
#include <QSet>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <initializer_list>

using namespace uAppConsts;

namespace {

// How long the teacher pauses before the file is checked again: typing stays fluent in large files.
constexpr int PauseMs = 300;
// FindingRole is set on leaves only and holds the index into FFindings; KeyRole is set on groups
// only and holds the key under which Fill finds them again.
constexpr int FindingRole = Qt::UserRole;
constexpr int KeyRole = Qt::UserRole + 1;

// The text doubles as the group's key in Fill. The id in it keeps two students with the same name
// in separate groups.
QString StudentGroupText(const TProjectFinding& Finding) {
    if (Finding.Kind == TFindingKind::fkFile) {
        return LoadResString(SCheckPanelFileGroup);
    }
    if (Finding.StudentId.isNull()) {
        return LoadResString(SCheckPanelNoStudent);
    }
    return QStringLiteral("%1 (%2)").arg(Finding.StudentName, Finding.StudentId.toString());
}

// A finding without a course id concerns the student's own data and gets a group of its own beside
// the subjects.
QString SubjectGroupText(const TProjectFinding& Finding) {
    return Finding.CourseId.isEmpty() ? LoadResString(SCheckPanelStudentData) : Finding.Subject;
}

}  // namespace

TCheckPanel::TCheckPanel(TMyAlbatrosDocument& Document, QWidget* Parent)
    : QDockWidget(LoadResString(SCheckPanelCaption), Parent), FDocument(Document) {
    setObjectName(QStringLiteral("CheckPanel"));
    auto* Body = new QWidget(this);
    auto* Layout = new QVBoxLayout(Body);
    FCounts = new QLabel(Body);
    FCounts->setWordWrap(true);
    FTree = new QTreeWidget(Body);
    FTree->setHeaderHidden(true);
    FTree->setUniformRowHeights(true);
    Layout->addWidget(FCounts);
    Layout->addWidget(FTree);
    setWidget(Body);
    FPause = new QTimer(this);
    FPause->setSingleShot(true);
    FPause->setInterval(PauseMs);
    connect(FPause, &QTimer::timeout, this, [this] { RefreshWhenShown(); });
    connect(FTree, &QTreeWidget::itemActivated, this, [this](QTreeWidgetItem* Item) { Open(Item); });
    connect(&Document, &TMyAlbatrosDocument::Changed, this, [this] { RefreshLater(); });
    connect(&Document, &TMyAlbatrosDocument::ModifiedChanged, this, [this] { RefreshLater(); });
    connect(&Document, &TMyAlbatrosDocument::Replaced, this, [this] { RefreshWhenShown(); });
    // Showing the panel again costs a check only if something has changed since the last one.
    connect(this, &QDockWidget::visibilityChanged, this, [this](bool Visible) {
        if (Visible && FStale) {
            Refresh();
        }
    });
}

void TCheckPanel::RefreshLater() {
    FStale = true;
    FPause->start();
}

// Hidden, the panel does not check: it checks again when shown.
void TCheckPanel::RefreshWhenShown() {
    // Set before the visibility test, so a hidden panel remembers the check it owes and
    // visibilityChanged makes up for it.
    FStale = true;
    if (isVisible()) {
        Refresh();
    }
}

void TCheckPanel::Refresh() {
    // This check covers the changes the timer was waiting for, so a pending timeout is dropped.
    FPause->stop();
    FStale = false;
    const TMyAlbatrosProject* Project = FDocument.Project();
    FFindings = Project != nullptr ? FindProblems(*Project) : QList<TProjectFinding>();
    Fill();
}

// Groups the teacher closed stay closed; new groups are open.
void TCheckPanel::Fill() {
    // The closed groups are noted by key, because clear() below deletes the items themselves. The
    // set lives for one call only: a group that vanishes in one check and returns in a later one
    // is open again.
    QSet<QString> Closed;
    for (int I = 0; I < FTree->topLevelItemCount(); ++I) {
        const QTreeWidgetItem* Top = FTree->topLevelItem(I);
        if (!Top->isExpanded()) {
            Closed.insert(Top->data(0, KeyRole).toString());
        }
        // Under the file group the children are findings, which carry no key and add just an empty
        // string.
        for (int J = 0; J < Top->childCount(); ++J) {
            if (!Top->child(J)->isExpanded()) {
                Closed.insert(Top->child(J)->data(0, KeyRole).toString());
            }
        }
    }
    FTree->setUpdatesEnabled(false);
    FTree->clear();
    QHash<QString, QTreeWidgetItem*> Groups;
    for (qsizetype Index = 0; Index < FFindings.size(); ++Index) {
        const TProjectFinding& Finding = FFindings[Index];
        const QString StudentText = StudentGroupText(Finding);
        const QString StudentKey = StudentText;
        QTreeWidgetItem*& Student = Groups[StudentKey];
        if (Student == nullptr) {
            Student = Group(nullptr, StudentKey, StudentText);
        }
        QTreeWidgetItem* Parent = Student;
        if (Finding.Kind != TFindingKind::fkFile) {
            // The student's key is part of the subject's key, so one course id under two students
            // gives two groups. The line break separates the two parts.
            const QString SubjectKey = StudentKey + QLatin1Char('\n') + Finding.CourseId;
            QTreeWidgetItem*& Subject = Groups[SubjectKey];
            if (Subject == nullptr) {
                Subject = Group(Student, SubjectKey, SubjectGroupText(Finding));
            }
            Parent = Subject;
        }
        auto* Leaf = new QTreeWidgetItem(Parent, {Finding.Text});
        // The index is valid only for the current FFindings, which is why Refresh never replaces
        // the list without calling Fill.
        Leaf->setData(0, FindingRole, QVariant::fromValue(Index));
        Leaf->setToolTip(0, Finding.Text);
    }
    for (QTreeWidgetItem* Item : std::as_const(Groups)) {
        Item->setExpanded(!Closed.contains(Item->data(0, KeyRole).toString()));
    }
    FTree->setUpdatesEnabled(true);
    FCounts->setText(CountsText());
}

QTreeWidgetItem* TCheckPanel::Group(QTreeWidgetItem* Parent, const QString& Key, const QString& Text) {
    auto* Item = Parent != nullptr ? new QTreeWidgetItem(Parent, {Text}) : new QTreeWidgetItem(FTree, {Text});
    Item->setData(0, KeyRole, Key);
    return Item;
}

QString TCheckPanel::CountsText() const {
    if (FFindings.isEmpty()) {
        return LoadResString(uMyAlbatrosConsts::SCheckNoFindings);
    }
    // Counts the findings of any of the given kinds. Three of fkGradeNotInCatalog and two of
    // fkGradeNotForClass appear as one figure, 5.
    const auto Count = [this](std::initializer_list<TFindingKind> Kinds) {
        return std::count_if(FFindings.begin(), FFindings.end(), [Kinds](const TProjectFinding& Finding) {
            return std::find(Kinds.begin(), Kinds.end(), Finding.Kind) != Kinds.end();
        });
    };
    using enum TFindingKind;
    return LoadResString(SCheckPanelCounts)
        .arg(FFindings.size())
        .arg(Count({fkMissingGrade}))
        .arg(Count({fkGradeNotInCatalog, fkGradeNotForClass}))
        .arg(Count({fkTokenNotInCatalog}))
        .arg(Count({fkXmlCharacter}))
        .arg(Count({fkCourseWithoutStudent}))
        .arg(Count({fkFile}));
}

void TCheckPanel::Open(QTreeWidgetItem* Item) {
    // Groups have no FindingRole, so activating one gives an invalid value and calls no handler.
    // The handler receives a reference into FFindings, whose contents the next Refresh replaces.
    const QVariant Index = Item != nullptr ? Item->data(0, FindingRole) : QVariant();
    if (Index.isValid() && FOnOpen) {
        FOnOpen(FFindings[Index.toLongLong()]);
    }
}
