/*
 * Turns the framework's message texts into the strings users see. LoadResString decodes an entry's
 * UTF-8 text and sends it through the installed translation hook; FormatResString hands that
 * result to KestrelFormat, so translation happens on the pattern before any argument is filled in.
 * The hook is the one piece of shared state that changes, and texts loaded before it is set stay
 * as they were built.
 */
#include "KestrelConsts.h"

#include <atomic>

namespace {

// Atomic, so one thread may set the hook while others load texts; null means no translation.
std::atomic<TKestrelResStringHook> GResStringHook{nullptr};

}  // namespace

void SetResStringHook(TKestrelResStringHook Hook) {
    GResStringHook.store(Hook);
}

// Literals return before the hook is read, so a translator is not asked about them.
QString LoadResString(const TKestrelResString& S) {
    const QString Text = QString::fromUtf8(S.Text);
    if (!S.IsResource) {
        return Text;
    }
    // Read once into a local: a second load could return null after the test had passed.
    const TKestrelResStringHook Hook = GResStringHook.load();
    return Hook ? Hook(Text) : Text;
}

// An argument's text is appended without being scanned again, so a "%s" inside a file name stays
// as it is. Surplus arguments are ignored.
QString KestrelFormat(const QString& Format, std::initializer_list<QVariant> Args) {
    QString Result;
    Result.reserve(Format.size() + 16);
    auto Arg = Args.begin();
    for (qsizetype I = 0; I < Format.size(); ++I) {
        const QChar C = Format[I];
        // A "%" that ends the text has no letter after it and is copied.
        if (C != u'%' || I + 1 >= Format.size()) {
            Result += C;
            continue;
        }
        const QChar Spec = Format[I + 1];
        if (Spec == u'%') {
            Result += u'%';
            ++I;
            continue;
        }
        // Just the "%" is copied and no argument is used up; the next character follows as
        // ordinary text, so "%5d" comes out unchanged.
        if (Arg == Args.end() || (Spec != u'd' && Spec != u'u' && Spec != u's' && Spec != u'x')) {
            Result += C;
            continue;
        }
        // Hexadecimal digits come out in capitals without padding: 255 becomes "FF".
        if (Spec == u'x') {
            Result += QString::number(Arg->toULongLong(), 16).toUpper();
        } else {
            Result += Arg->toString();
        }
        ++Arg;
        ++I;
    }
    return Result;
}

QString FormatResString(const TKestrelResString& S, std::initializer_list<QVariant> Args) {
    return KestrelFormat(LoadResString(S), Args);
}

namespace KestrelConsts {

// The static array gives the returned span storage that lasts for the whole program.
std::span<const TKestrelResString* const> All() {
    // One entry per line keeps merges of new texts simple.
    // clang-format off
    static const TKestrelResString* const Entries[] = {
        &SWin32Error,
        &SSingletonError,
        &SStaticClassError,
        &SAssignError,
        &SPersistentPropertyError,
        &SWriteError,
        &SReadError,
        &SListIndexError,
        &SListCapacityError,
        &SDuplicateError,
        &SElementNotFound,
        &SIllegalCall,
        &SInitialCapacityError,
        &SLoadFactorError,
        &SInvalidInteger,
        &SInvalidCast,
        &SInvalidKeySize,
        &SCipherNotInitialized,
        &SHashDigestError,
        &SUntitled,
        &SSysFileNotFound,
        &SSysPathNotFound,
        &SSysAccessDenied,
        &SSysSharingViolation,
        &SSysFileExists,
        &SSysDiskFull,
        &STimeSpanInvalid,
        &SArgumentOutOfRange,
        &SGuidVersionError,
        &SInvalidGuid,
        &SDay,
        &SDays,
        &SHour,
        &SHours,
        &SMinute,
        &SMinutes,
        &SSecond,
        &SSeconds,
        &SMillisecond,
        &SMilliseconds,
        &SInvalidDateTime,
        &SInvalidFloat,
        &SXmlInvalidChar,
        &SXmlInvalidName,
        &SXmlParseError,
        &SXmlDoctypeRefused,
        &SZCompressionError,
        &SZDataCorrupt,
        &SZDataIncomplete,
        &SZInvalidOperation,
        &STrueText,
        &SFalseText,
        &SPropertyNotFound,
        &SInvalidPropertyValue,
        &SObjectInstanceNil,
        &SNoClassName,
        &SClassNotRegistered,
        &SObjectNestingTooDeep,
        // Memory tables
        &SMemTableFieldNotFound,
        &SMemTableClosed,
        &SMemTableOpen,
        // Editors and grids
        &SEditorToday,
        &SEditorClear,
        &SAnswerYes,
        &SAnswerNo,
        &SAnswerCancel,
        &SEditorCalendar,
        &SEditorNoDate,
        &SEditorNotInList,
        &SGridRecordCount,
        &SGridFitColumns,
        &SGridFitColumnsHint,
        // What a screen reader says of a grid cell
        &SCellAnnouncement,
        &SCellAnnouncementNoRow,
        &SCellEmpty,
        &SCellReadOnly,
        &SShortcutHint,
        &SBackupImpossible,
    };
    // clang-format on
    return Entries;
}

}  // namespace KestrelConsts
