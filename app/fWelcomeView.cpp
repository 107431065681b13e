/*
 * Builds a scrollable page that shows the installed version and, while a project is open, its key
 * facts, remark and missing-grade summary. The constructor creates the widgets once and leaves
 * most texts empty; SetupForm registers the view, writes the version and triggers the first
 * UpdateContent. Each UpdateContent fetches the current project anew, shows or hides the file
 * texts, and fills them only if there is a project. The view keeps no project pointer, so
 * UpdateContent has to run again for changed project data to appear.
 */
#include "fWelcomeView.h"

#include "KestrelDateTime.h"
#include "fMain.h"
#include "mStyles.h"
#include "uAppConsts.h"
#include "uGlobals.h"
#include "uProgramFolders.h"
#include "uProject.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QFontDatabase>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLocale>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr int PanelWidth = 600;
constexpr int PanelHeight = 520;
constexpr int LabelIndent = 40;

// The groups' captions are bold; their contents are not.
QFont PlainFont(QFont Font) {
    Font.setBold(false);
    return Font;
}

// The file's last change on disk in the user's formats, the time left out at midnight.
QString FileTimeText(const QString& FileName) {
    const QFileInfo Info(FileName);
    // Covers a file that has vanished from disk as well as an empty name. Without it an invalid
    // QDateTime would pass year 0 and hour -1 on to Create.
    if (FileName.isEmpty() || !Info.exists()) {
        return LoadResString(uAppConsts::SWelcomeNoFileTime);
    }
    const QDateTime Time = Info.lastModified().toLocalTime();
    const QDate Date = Time.date();
    const QTime Clock = Time.time();
    return TKestrelDateTime::Create(Date.year(), Date.month(), Date.day(), Clock.hour(), Clock.minute(),
                                    Clock.second())
        .ToString(KestrelDisplayFormatSettings());
}

// The folder of the file, without a trailing separator except for a root.
QString DirectoryText(const QString& FileName) {
    // An empty name gives an empty text; a relative one is resolved against the working directory
    // by absolutePath().
    if (FileName.isEmpty()) {
        return QString();
    }
    return QDir::toNativeSeparators(QFileInfo(FileName).absolutePath());
}

}  // namespace

TWelcomeView::TWelcomeView(QWidget* AOwner) : TBaseView(AOwner) {
    setObjectName(QStringLiteral("WelcomeView"));
    setWindowTitle(LoadResString(uAppConsts::SWelcomeCaption));
    setAutoFillBackground(true);
    // The view is paper: the palette's base and text colours, so dark and high-contrast palettes stay
    // readable.
    QPalette Paper = palette();
    Paper.setColor(QPalette::Window, Paper.color(QPalette::Base));
    Paper.setColor(QPalette::WindowText, Paper.color(QPalette::Text));
    setPalette(Paper);

    auto* Scroll = new QScrollArea(this);
    Scroll->setFrameShape(QFrame::NoFrame);
    Scroll->setWidgetResizable(true);
    auto* Content = new QWidget(Scroll);
    // QScrollArea::setWidget turns on the content's background filling, so the content needs the
    // paper palette itself.
    Content->setPalette(Paper);
    // The panel stays centred however the view is sized; smaller views scroll.
    auto* Centre = new QGridLayout(Content);
    Centre->addWidget(CreateCentrePanel(), 0, 0, Qt::AlignCenter);
    // The layout must already be in place here: Qt does not show content whose layout is added
    // after setWidget.
    Scroll->setWidget(Content);
    auto* Layout = new QVBoxLayout(this);
    Layout->setContentsMargins(0, 0, 0, 0);
    Layout->addWidget(Scroll);
}

QWidget* TWelcomeView::CreateCentrePanel() {
    auto* Panel = new QWidget(this);
    Panel->setFixedSize(PanelWidth, PanelHeight);
    auto* Groups = new QVBoxLayout(Panel);
    Groups->setContentsMargins(0, 0, 0, 0);

    // CreateGroup repoints Items to the new group's layout, so each AddLabel call adds to the
    // group created last. Moving a label past a CreateGroup call moves it to another box.
    QVBoxLayout* Items = nullptr;
    QGroupBox* Version =
        CreateGroup(LoadResString(uAppConsts::SWelcomeVersionGroup), QStringLiteral("version"), Items);
    Version->setMinimumHeight(81);
    FVersionText = AddLabel(Items);
    FFileVersionText = AddLabel(Items);
    Groups->addWidget(Version);

    QGroupBox* File =
        CreateGroup(LoadResString(uAppConsts::SWelcomeFileGroup), QStringLiteral("open"), Items);
    File->setMinimumHeight(272);
    FFilenameText = AddLabel(Items);
    // The counts line up under each other, as the summary's blanks intend.
    FFilenameText->setFont(PlainFont(QFontDatabase::systemFont(QFontDatabase::FixedFont)));
    FMissingGradeLink = AddLabel(Items);
    FMissingGradeLink->setObjectName(QStringLiteral("MissingGradeLink"));
    FMissingGradeLink->setTextFormat(Qt::RichText);
    // Replaces the selectable-text flag from AddLabel, so the link reacts to mouse and keyboard
    // instead.
    FMissingGradeLink->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    FMissingGradeLink->setText(u"<a href=\"missing\">"_s +
                               LoadResString(uAppConsts::SMissingGradesLink).toHtmlEscaped() + u"</a>"_s);
    // The link's target "missing" is never read; any activation runs this handler. The main window
    // is looked up at the click, and without one nothing happens.
    connect(FMissingGradeLink, &QLabel::linkActivated, this, [] {
        if (TMainForm* Main = MainForm()) {
            Main->OpenFirstMissingGrade();
        }
    });
    FStudentsText = AddLabel(Items);
    FCreatedOnText = AddLabel(Items);
    FChangedOnText = AddLabel(Items);
    FFilepathText = AddLabel(Items);
    FSignatureText = AddLabel(Items);
    FPeriodText = AddLabel(Items);
    FTenantText = AddLabel(Items);
    Groups->addWidget(File);

    QGroupBox* Remark =
        CreateGroup(LoadResString(uAppConsts::SWelcomeRemarkGroup), QStringLiteral("edit"), Items);
    FDescriptionMemo = new QPlainTextEdit(Remark);
    FDescriptionMemo->setReadOnly(true);
    FDescriptionMemo->setFont(PlainFont(font()));
    FDescriptionMemo->setFrameShape(QFrame::NoFrame);
    FDescriptionMemo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    FDescriptionMemo->setObjectName(QStringLiteral("DescriptionMemo"));
    FDescriptionMemo->setAccessibleName(Remark->title());
    Items->addWidget(FDescriptionMemo, 1);
    // The one group with a stretch factor, so it takes the height the others leave: with those at
    // their minimums, 520 - 81 - 272 = 167 pixels, less the gaps between the groups.
    Groups->addWidget(Remark, 1);
    return Panel;
}

// A group with its icon at the top left and its items indented beside it.
QGroupBox* TWelcomeView::CreateGroup(const QString& Caption, const QString& IconName, QVBoxLayout*& Items) {
    auto* Group = new QGroupBox(Caption, this);
    TStylesModule::ApplyViewTitleStyle(*Group);
    auto* Row = new QHBoxLayout(Group);
    auto* Icon = new QLabel(Group);
    Icon->setFixedSize(24, 24);
    Icon->setPixmap(TStylesModule::Icon(IconName).pixmap(24, 24));
    Row->addWidget(Icon, 0, Qt::AlignTop);
    // The row adds its own spacing between icon and items, so that is subtracted here. With a
    // spacing of 6 the spacer is 40 - 24 - 6 = 10, and 24 + 10 + 6 puts the items 40 pixels from
    // the icon's left edge.
    Row->addSpacing(LabelIndent - 24 - Row->spacing());
    Items = new QVBoxLayout;
    Items->setAlignment(Qt::AlignTop);
    Row->addLayout(Items, 1);
    return Group;
}

QLabel* TWelcomeView::AddLabel(QVBoxLayout* Items) {
    auto* Label = new QLabel(this);
    Label->setWordWrap(true);
    Label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // Adding the label to Items makes the group its parent. The weight set explicitly by PlainFont
    // keeps the group's bold caption font from being inherited.
    Label->setFont(PlainFont(font()));
    Items->addWidget(Label);
    return Label;
}

void TWelcomeView::SetupForm() {
    TBaseView::SetupForm();
    SetLiveView(TMyAlbatrosViews::viewWelcome, this);
    // Set once here, since the installed version does not depend on the project and UpdateContent
    // leaves it alone.
    FVersionText->setText(FormatResString(uAppConsts::SWelcomeVersionText, {InstalledProductVersion()}));
    UpdateContent();
}

void TWelcomeView::ReleaseForm() {
    // Clears the entry only while it still points to this view; if another welcome view has
    // registered in the meantime, its entry survives.
    if (LiveView(TMyAlbatrosViews::viewWelcome) == this) {
        SetLiveView(TMyAlbatrosViews::viewWelcome, nullptr);
    }
    TBaseView::ReleaseForm();
}

void TWelcomeView::UpdateContent() {
    const TMyAlbatrosProject* Project = CurrentProject();
    ShowFileTexts(Project != nullptr);
    if (Project) {
        FillFileTexts(*Project);
    }
}

// The link starts hidden in either case, because only FillFileTexts knows the counts that may show
// it. The version label is left out and stays visible without a project.
void TWelcomeView::ShowFileTexts(bool Visible) {
    for (QWidget* Text : std::initializer_list<QWidget*>{
             FFileVersionText, FFilenameText, FFilepathText, FCreatedOnText, FChangedOnText, FSignatureText,
             FPeriodText, FTenantText, FStudentsText, FDescriptionMemo}) {
        Text->setVisible(Visible);
    }
    FMissingGradeLink->setVisible(false);
}

void TWelcomeView::FillFileTexts(const TMyAlbatrosProject& Project) {
    using namespace uAppConsts;
    FFileVersionText->setText(FormatResString(SWelcomeFileVersion, {Project.ProductVersion()}));
    FFilepathText->setText(FormatResString(SWelcomeFilepath, {DirectoryText(Project.FileName())}));
    const QString FileTime = FileTimeText(Project.FileName());
    FCreatedOnText->setText(FormatResString(SWelcomeCreatedOn, {FileTime}));
    FChangedOnText->setText(FormatResString(SWelcomeChangedOn, {FileTime}));
    FSignatureText->setText(
        FormatResString(SWelcomeSignature, {Project.TeacherName(), Project.TeacherId().AsInt()}));
    FPeriodText->setText(FormatResString(SWelcomePeriod, {Project.TermName(), Project.TermId().AsInt()}));
    FTenantText->setText(FormatResString(SWelcomeTenant, {Project.TenantId().AsInt()}));
    FStudentsText->setText(FormatResString(SWelcomeStudents, {Project.Students()->Count()}));
    // Set as plain text, so markup typed into a remark appears literally.
    FDescriptionMemo->setPlainText(Project.Description());
    // A label breaks lines at "\n" only.
    const TMyAlbatrosProject::TMissingGrades Missing = Project.MissingGrades();
    FFilenameText->setText(
        MissingGradesSummary(Missing).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    // One count above zero is enough: 0, 0 and 2 show the link, three zeros hide it.
    FMissingGradeLink->setVisible(Missing.Noten1To5Count > 0 || Missing.Endnote1Count > 0 ||
                                  Missing.Endnote2Count > 0);
}
