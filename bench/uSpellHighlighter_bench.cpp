// Underlining a long assessment text: the check of the changed paragraph after one keystroke (goal:
// under 16 ms, one frame, so typing never waits), and the whole text checked afresh. The text is one
// 5,000-character paragraph of German words with a misspelt one now and then, checked against the
// system's German dictionary with the program's default rules.

#include "uProgramFolders.h"
#include "uSpellDictionary.h"
#include "uSpellHighlighter.h"

#include <benchmark/benchmark.h>

#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QTextCursor>
#include <QTextDocument>

#include <memory>

namespace {

QGuiApplication& Application() {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    static int Argc = 1;
    static char Name[] = "bench";
    static char* Argv[] = {Name, nullptr};
    static QGuiApplication App(Argc, Argv);
    return App;
}

QString AssessmentText(qsizetype Length) {
    const QStringList Words = QStringLiteral(
                                  "Der Schüler zeigt im Unterricht stets großes Interesse und beteiligt sich "
                                  "regelmäßig mit guten Beiträgen. Seine Leistungen in Mathematik sind "
                                  "erfreulich, die Hausaufgaben erledigt er zuverlässig und sorgfältig. "
                                  "Schriftliche Arbeiten gelingen ihm überwiegend sicher, mündlich könnte "
                                  "er sich noch häufiger einbringen. Fleisig arbeitet er im Team mit.")
                                  .split(u' ');
    QString Text;
    for (qsizetype I = 0; Text.size() < Length; ++I) {
        Text += Words[I % Words.size()] + u' ';
    }
    return Text.left(Length);
}

struct TFixture {
    QTemporaryDir Folder;
    std::shared_ptr<TSpellDictionary> Dictionary;
    QTextDocument Document;

    TFixture() {
        Application();
        const TProgramFolders Folders = TProgramFolders::Determine(QString(), QString(), Folder.path());
        Dictionary = std::make_shared<TSpellDictionary>(Folders.DictionaryFileName(), Folders.AffixFileName(),
                                                        Folders.UserDictionaryFileName());
        Document.setPlainText(AssessmentText(5000));
    }
};

void BM_KeystrokeInALongParagraph(benchmark::State& State) {
    TFixture Fixture;
    if (!Fixture.Dictionary->Loaded()) {
        State.SkipWithError("The German dictionary de_DE_frami is not installed.");
        return;
    }
    new TSpellHighlighter(&Fixture.Document, Fixture.Dictionary, {});
    QTextCursor Cursor(&Fixture.Document);
    Cursor.setPosition(2500);
    Cursor.insertText(QStringLiteral("x"));  // the first pass over the text is not what this measures
    for (auto _ : State) {
        Cursor.insertText(QStringLiteral("e"));  // the highlighter checks the paragraph at once
    }
}
BENCHMARK(BM_KeystrokeInALongParagraph)->Unit(benchmark::kMillisecond);

// With every answer of the dictionary asked anew: as the text is first shown in a dialog.
void BM_FirstCheckOfALongText(benchmark::State& State) {
    for (auto _ : State) {
        State.PauseTiming();
        auto Fixture = std::make_unique<TFixture>();
        if (!Fixture->Dictionary->Loaded()) {
            State.SkipWithError("The German dictionary de_DE_frami is not installed.");
            return;
        }
        State.ResumeTiming();
        benchmark::DoNotOptimize(Fixture->Dictionary->Errors(Fixture->Document.toPlainText(), {}));
        State.PauseTiming();
        Fixture.reset();
        State.ResumeTiming();
    }
}
BENCHMARK(BM_FirstCheckOfALongText)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
