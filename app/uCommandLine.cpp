/*
 * Sorts the command line into start, help, version or wrong call, and acts on all but the first
 * before the program starts. HandleBeforeStart decodes argv and passes it to Check, which only
 * classifies and prints nothing. Printing and exit codes stay in HandleBeforeStart, where an empty
 * optional means carry on. The option tables are the sole state, and they are constant.
 */
#include "uCommandLine.h"

#include "uAppConsts.h"
#include "uVersion.h"

#include <algorithm>
#include <cstdio>
#include <iterator>

namespace uCommandLine {

namespace {

constexpr int ExitOk = 0;
constexpr int ExitWrongCall = 2;

// The options that main takes out of the arguments before the main window sees them (keep the two
// lists alike), those with a value first.
constexpr const char16_t* OwnValueOptions[] = {u"--screenshot"};
constexpr const char16_t* OwnFlags[] = {u"--quit-after-show", u"--test-edit"};
// The options of the application object, written with one dash or two.
constexpr const char16_t* QtValueOptions[] = {
    u"platform",        u"platformpluginpath", u"platformtheme", u"plugin",
    u"qwindowgeometry", u"qwindowicon",        u"qwindowtitle",  u"session",
    u"display",         u"geometry",           u"style",         u"stylesheet"};
constexpr const char16_t* QtFlags[] = {u"reverse", u"widgetcount", u"nograb", u"dograb"};

template <std::size_t N>
bool Contains(const char16_t* const (&Names)[N], QStringView Name) {
    return std::find_if(std::begin(Names), std::end(Names), [Name](const char16_t* Known) {
               return Name == QStringView(Known);
           }) != std::end(Names);
}

// "-style" and "--style" alike, without the dashes.
QStringView QtName(QStringView Arg) {
    // Expects a leading dash, which Check has tested by then. At most two dashes go, so "---style"
    // becomes "-style" and matches no table entry. The result is a view into Arg and must not
    // outlive it.
    return Arg.startsWith(u"--") ? Arg.mid(2) : Arg.mid(1);
}

QString Format(const TKestrelResString& Text, const QString& Arg) {
    return FormatResString(Text, {Arg});
}

void Print(std::FILE* Stream, const QString& Text) {
    std::fputs(Text.toLocal8Bit().constData(), Stream);
}

}  // namespace

TCheck Check(const QStringList& Arguments) {
    // The first deciding argument wins: "--help --bogus" gives Help, while "--bogus --help" gives
    // WrongCall.
    for (qsizetype Index = 1; Index < Arguments.size(); ++Index) {
        const QString& Arg = Arguments.at(Index);
        if (Arg == u"--help" || Arg == u"-h") {
            return {TAction::Help, {}};
        }
        if (Arg == u"--version") {
            return {TAction::Version, {}};
        }
        if (!Arg.startsWith(u'-') || Arg == u"-" || Contains(OwnFlags, Arg)) {
            continue;
        }
        const QStringView Name = QtName(Arg);
        const qsizetype Equals = Name.indexOf(u'=');
        // For "--style=fusion", Name is "style=fusion" and Equals is 5, so "style" is looked up
        // and no further argument is consumed. The program's own options have no such form:
        // "--screenshot=x" ends as unknown.
        if (Contains(QtFlags, Name) || (Equals > 0 && Contains(QtValueOptions, Name.left(Equals)))) {
            continue;
        }
        if (Contains(OwnValueOptions, Arg) || Contains(QtValueOptions, Name)) {
            // Steps over the value unexamined, so it may itself start with a dash: in
            // "--screenshot --help" the second word is the value and no help is shown.
            if (++Index >= Arguments.size()) {
                return {TAction::WrongCall, Format(uAppConsts::SCommandLineMissingValue, Arg)};
            }
            continue;
        }
        return {TAction::WrongCall, Format(uAppConsts::SCommandLineUnknownOption, Arg)};
    }
    return {};
}

std::optional<int> HandleBeforeStart(int argc, char** argv) {
    QStringList Arguments;
    for (int Index = 0; Index < argc; ++Index) {
        Arguments << QString::fromLocal8Bit(argv[Index]);
    }
    const TCheck Result = Check(Arguments);
    switch (Result.Action) {
        case TAction::Start:
            return std::nullopt;
        case TAction::Help:
            Print(stdout, LoadResString(uAppConsts::SCommandLineUsage));
            return ExitOk;
        case TAction::Version:
            Print(stdout, QStringLiteral("myalbatros %1.%2.%3\n")
                              .arg(ProgramVersion.Major)
                              .arg(ProgramVersion.Minor)
                              .arg(ProgramVersion.Release));
            return ExitOk;
        case TAction::WrongCall:
            Print(stderr,
                  Result.Message + QStringLiteral("\n\n") + LoadResString(uAppConsts::SCommandLineUsage));
            return ExitWrongCall;
    }
    return std::nullopt;
}

}  // namespace uCommandLine
