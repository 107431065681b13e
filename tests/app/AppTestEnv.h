#pragma once

#include "../core/KestrelPreferencesTestEnv.h"
#include "../forms/KestrelGuiTestEnv.h"
#include "KestrelStrUtils.h"
#include "fMain.h"
#include "fSplashScreen.h"
#include "mStorage.h"
#include "mStyles.h"
#include "uProject.h"
#include "uPrompts.h"
#include "uSampleData.h"

#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

#include <algorithm>
#include <deque>
#include <functional>
#include <memory>

// The program's shared data folder (options file) and the encrypted kind's pass phrase point into a
// temporary folder for the whole test program: the folders are determined once per process.
class TAppTestEnvironment : public testing::Environment {
public:
    void SetUp() override {
        qputenv("MYALBATROS_DATA_DIR", FDir.path().toLocal8Bit());
        qputenv("MYALBATROS_XML_PASSPHRASE", "Prüf-Schlüssel der Fensterprüfungen");
    }

private:
    QTemporaryDir FDir;
};

inline testing::Environment* const AppTestEnvironment =
    testing::AddGlobalTestEnvironment(new TAppTestEnvironment);

// Makes a file unwritable even for the superuser (the immutable attribute) while it lives.
class TImmutableFile {
public:
    explicit TImmutableFile(QString Name) : FName(std::move(Name)) {
        FSet = QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("+i"), FName}) == 0;
    }
    ~TImmutableFile() {
        if (FSet) {
            QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("-i"), FName});
        }
    }
    TImmutableFile(const TImmutableFile&) = delete;
    TImmutableFile& operator=(const TImmutableFile&) = delete;
    bool Set() const { return FSet; }

private:
    QString FName;
    bool FSet = false;
};

// Answers every box and dialog from queues and records what was shown. An empty queue answers
// "cancel" and "No".
class TScriptedPrompts : public TPrompts {
public:
    struct TShown {
        QStringList Errors;
        QStringList Questions;
        QStringList OpenTitles;
        int PasswordQuestions = 0;
        // Prompts that came while the splash window was still on the screen.
        int PromptsUnderTheSplash = 0;
        QStringList RecoveryOffers;
        TFileDialogRequest LastOpen;
        TFileDialogRequest LastSave;
    };

    std::deque<QString> OpenFileNames;
    std::deque<QString> SaveFileNames;
    std::deque<QString> Passwords;
    std::deque<bool> Answers;
    // For the save question; when empty, Answers decides: true saves, false or empty discards.
    std::deque<TSaveAnswer> SaveAnswers;
    // For the recovery offer: true restores; empty discards.
    std::deque<bool> RestoreAnswers;
    // The password is asked through the real dialog, which the test answers through its widgets.
    bool RealPasswordDialog = false;
    // Shared with the test, which outlives the window that owns the prompts.
    std::shared_ptr<TShown> Shown = std::make_shared<TShown>();

    void ShowError(QWidget*, const QString&, const QString& Text) override {
        CountSplash();
        Shown->Errors << Text;
    }
    bool AskYesNo(QWidget*, const QString&, const QString& Text) override {
        Shown->Questions << Text;
        return Take(Answers, false);
    }
    TSaveAnswer AskSaveChanges(QWidget*, const QString&, const QString& Text) override {
        Shown->Questions << Text;
        if (!SaveAnswers.empty()) {
            return Take(SaveAnswers, TSaveAnswer::saCancel);
        }
        return Take(Answers, false) ? TSaveAnswer::saSave : TSaveAnswer::saDiscard;
    }
    QString GetOpenFileName(QWidget*, TFileDialogRequest& Request) override {
        Shown->LastOpen = Request;
        Shown->OpenTitles << Request.Title;
        return Take(OpenFileNames, QString());
    }
    QString GetSaveFileName(QWidget*, TFileDialogRequest& Request) override {
        Shown->LastSave = Request;
        return Take(SaveFileNames, QString());
    }
    bool AskRestore(QWidget*, const QString&, const QString& Text) override {
        Shown->RecoveryOffers << Text;
        return Take(RestoreAnswers, false);
    }
    QString AskPassword() override {
        CountSplash();
        ++Shown->PasswordQuestions;
        if (RealPasswordDialog) {
            return TPrompts::AskPassword();
        }
        return Take(Passwords, QString());
    }

private:
    void CountSplash() {
        const QWidgetList Windows = QApplication::topLevelWidgets();
        Shown->PromptsUnderTheSplash +=
            std::count_if(Windows.begin(), Windows.end(), [](const QWidget* Window) {
                return dynamic_cast<const TSplashScreenWindow*>(Window) && Window->isVisible();
            });
    }

    template <class T>
    static T Take(std::deque<T>& Queue, T Default) {
        if (Queue.empty()) {
            return Default;
        }
        T Value = Queue.front();
        Queue.pop_front();
        return Value;
    }
};

struct TMainFormDeleter {
    void operator()(TMainForm* Form) const { KestrelFreeForm(Form); }
};
using TMainFormPtr = std::unique_ptr<TMainForm, TMainFormDeleter>;

// A fresh preferences store, the program's look and a main window driven by scripted prompts.
class MainFormTest : public KestrelPreferencesEnvironment {
protected:
    void SetUp() override {
        KestrelPreferencesEnvironment::SetUp();
        FStorageModule = std::make_unique<TStorageModule>();
        FStylesModule = std::make_unique<TStylesModule>();
    }
    void TearDown() override {
        Form.reset();
        FStylesModule.reset();
        FStorageModule.reset();
        KestrelPreferencesEnvironment::TearDown();
    }

    // Starts the window with the program's arguments after its name; Prompts answers it.
    void Start(const QStringList& Arguments = {}) {
        auto Scripted = std::make_unique<TScriptedPrompts>();
        Prompts = Scripted.get();
        Shown = Scripted->Shown;
        Scripted->Passwords.swap(StartPasswords);
        Form.reset(KestrelCreateForm<TMainForm>(QStringList{QStringLiteral("myalbatros")} + Arguments,
                                                std::move(Scripted)));
        Form->show();
    }
    // A generated file of Students students saved as Name in the test's folder, protected by Password
    // when one is given, changed by Adjust before it is saved.
    QString SampleFile(const QString& Name, int Students, uint32_t Seed, const QString& Password = QString(),
                       const std::function<void(TMyAlbatrosProject&)>& Adjust = {}) const {
        const TProjectPtr Project = KestrelMakeOwned<TMyAlbatrosProject>();
        GenerateSampleData(*Project, Students, Seed);
        if (!Password.isEmpty()) {
            Project->SetPasswordProtected(true);
            Project->SetPassword(ComplementString(Password));
        }
        if (Adjust) {
            Adjust(*Project);
        }
        Project->SaveFile(Path(Name));
        return Path(Name);
    }
    // A generated whole-school file (2,000 students) saved as Name in the test's folder.
    QString WholeSchoolFile(const QString& Name) const {
        const QString File = Path(Name);
        const TProjectPtr Project = KestrelMakeOwned<TMyAlbatrosProject>();
        GenerateSampleData(*Project, 2000, 1);
        Project->SaveFile(File);
        return File;
    }
    // Ends the window as the program does after its main loop.
    void Stop() {
        Form.reset();
        Prompts = nullptr;
    }

    // Passwords the start-up's command-line file is answered with.
    std::deque<QString> StartPasswords;
    TMainFormPtr Form;
    TScriptedPrompts* Prompts = nullptr;
    std::shared_ptr<TScriptedPrompts::TShown> Shown;

private:
    std::unique_ptr<TStorageModule> FStorageModule;
    std::unique_ptr<TStylesModule> FStylesModule;
};
