/*
 * Checks path handling on plain strings for Windows and POSIX rules, plus stamped, GUID-based and
 * temporary file names. Most checks are table rows that hold a call as text, the same call as a
 * lambda and the expected string; one helper runs them and reports the text on failure. The
 * Windows tests pass their style explicitly and so run on other hosts as well. The POSIX tests
 * rely on the default style and are compiled only outside Windows; some of them touch the current
 * directory and the file system.
 */
#include "KestrelFileSystem.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <functional>

namespace {

using P = TKestrelFilePath;
constexpr TKestrelPathStyle Windows = TKestrelPathStyle::psWindows;

// Call is deferred, so a row runs its expression only when Check reaches it, not while the table
// is being built.
struct TCase {
    const char* Function;
    std::function<QString()> Call;
    const char* Expected;
};

QString Bool(bool Value) {
    return Value ? QStringLiteral("true") : QStringLiteral("false");
}

// The array length is deduced from the argument, so a table can grow without a count to maintain.
// A mismatch is reported and the loop goes on to the remaining rows.
template <size_t N>
void Check(const TCase (&Cases)[N]) {
    for (const TCase& Case : Cases) {
        EXPECT_EQ(Case.Call(), QString::fromUtf8(Case.Expected)) << Case.Function;
    }
}

// The lambda captures nothing, so an expression can use only namespace-scope names, constants and
// literals, not variables of the test. Commas are fine inside the call's parentheses, as in the
// row that passes a QStringList.
#define PATH_CASE(Expression, Expected)                           \
    TCase {                                                       \
#Expression, [] { return QString(Expression); }, Expected \
    }
// Turns the result into "true" or "false", so that predicates and string functions can share one
// table.
#define BOOL_CASE(Expression, Expected)                        \
    TCase {                                                    \
#Expression, [] { return Bool(Expression); }, Expected \
    }

const QString S(const char* Text) {
    return QString::fromUtf8(Text);
}

}  // namespace

TEST(KestrelFilePathWindows, NameParts) {
    // A directory name loses its last delimiter unless that delimiter is the root itself:
    // "C:\dir\a.txt" gives "C:\dir", but "C:\a.txt" gives "C:\". A dot counts as an extension only
    // after the last delimiter, so "C:\dir.v2\file" has none. ForceExtension ignores case when it
    // compares and then leaves "a.TXT" as it is, while ChangeFileName keeps the old extension.
    const TCase Cases[] = {
        PATH_CASE(P::GetDirectoryName(S("C:\\dir\\a.txt"), Windows), "C:\\dir"),
        PATH_CASE(P::GetDirectoryName(S("C:\\a.txt"), Windows), "C:\\"),
        PATH_CASE(P::GetDirectoryName(S("a.txt"), Windows), ""),
        PATH_CASE(P::GetDirectoryName(S("C:a.txt"), Windows), "C:"),
        PATH_CASE(P::GetDirectoryName(S("\\a.txt"), Windows), "\\"),
        PATH_CASE(P::GetDirectoryName(S("\\\\srv\\share\\a.txt"), Windows), "\\\\srv\\share"),
        PATH_CASE(P::GetDirectoryName(S("C:/dir/a.txt"), Windows), "C:/dir"),
        PATH_CASE(P::GetFileName(S("C:\\dir\\a.txt"), Windows), "a.txt"),
        PATH_CASE(P::GetFileName(S("C:a.txt"), Windows), "a.txt"),
        PATH_CASE(P::GetFileName(S("C:\\dir\\"), Windows), ""),
        PATH_CASE(P::GetExtension(S("C:\\dir.v2\\file"), Windows), ""),
        PATH_CASE(P::GetExtension(S("archive.tar.gz"), Windows), "gz"),
        PATH_CASE(P::GetExtension(S("C:\\Daten\\Lehrer.qvb7"), Windows), "qvb7"),
        PATH_CASE(P::GetExtension(S("file."), Windows), ""),
        PATH_CASE(P::RemoveExtension(S("C:\\dir.v2\\file"), Windows), "C:\\dir.v2\\file"),
        PATH_CASE(P::RemoveExtension(S("a.tar.gz"), Windows), "a.tar"),
        PATH_CASE(P::GetFileNameWithoutExtension(S("C:\\d\\a.tar.gz"), Windows), "a.tar"),
        PATH_CASE(P::AddExtension(S("a"), S("txt")), "a.txt"),
        PATH_CASE(P::AddExtension(S("a"), S("")), "a"),
        PATH_CASE(P::AddExtension(S(""), S("txt")), ""),
        PATH_CASE(P::ChangeExtension(S("C:\\d\\a.txt"), S("log"), Windows), "C:\\d\\a.log"),
        PATH_CASE(P::ChangeExtension(S("C:\\d.x\\a"), S("log"), Windows), "C:\\d.x\\a.log"),
        PATH_CASE(P::ChangeExtension(S("a.txt"), S(""), Windows), "a"),
        PATH_CASE(P::ForceExtension(S("a.TXT"), S("txt"), Windows), "a.TXT"),
        PATH_CASE(P::ForceExtension(S("a.txt"), S("log"), Windows), "a.log"),
        PATH_CASE(P::ChangeFileName(S("C:\\d\\a.txt"), S("b"), Windows), "C:\\d\\b.txt"),
        PATH_CASE(P::ChangeDirectoryName(S("C:\\d\\a.txt"), S("D:\\e"), Windows), "D:\\e\\a.txt"),
        PATH_CASE(P::ChangeDriveLetter(S("C:\\a"), u'D'), "D:\\a"),
        PATH_CASE(P::ChangeDriveLetter(S("\\\\a"), u'D'), "\\\\a"),
    };
    Check(Cases);
}

TEST(KestrelFilePathWindows, DrivesAndRoots) {
    // Rooted here means having a drive or a share, so "\a" is not rooted. IsRoot accepts a root
    // with or without its final delimiter. IsPath skips leading blanks and wants a delimiter after
    // the drive colon, which is why "C:x" fails.
    const TCase Cases[] = {
        PATH_CASE(P::GetDriveName(S("C:\\a"), Windows), "C:"),
        PATH_CASE(P::GetDriveName(S("\\\\srv\\share\\dir\\f"), Windows), "\\\\srv\\share"),
        PATH_CASE(P::GetDriveName(S("\\\\srv\\share"), Windows), "\\\\srv\\share"),
        PATH_CASE(P::GetDriveName(S("//srv/share/x"), Windows), "//srv/share"),
        PATH_CASE(P::GetDriveName(S("\\a"), Windows), ""),
        PATH_CASE(P::GetDriveName(S("a"), Windows), ""),
        BOOL_CASE(P::IsPathRooted(S("C:\\a"), Windows), "true"),
        BOOL_CASE(P::IsPathRooted(S("\\\\srv\\share"), Windows), "true"),
        BOOL_CASE(P::IsPathRooted(S("\\a"), Windows), "false"),
        BOOL_CASE(P::IsRoot(S("C:\\"), Windows), "true"),
        BOOL_CASE(P::IsRoot(S("C:"), Windows), "true"),
        BOOL_CASE(P::IsRoot(S("C:\\a"), Windows), "false"),
        BOOL_CASE(P::IsRoot(S("\\\\srv\\share\\"), Windows), "true"),
        BOOL_CASE(P::IsRoot(S("a"), Windows), "false"),
        BOOL_CASE(P::IsPath(S("  C:\\x"), Windows), "true"),
        BOOL_CASE(P::IsPath(S("\\\\srv"), Windows), "true"),
        BOOL_CASE(P::IsPath(S("C:x"), Windows), "false"),
        BOOL_CASE(P::IsPath(S("abc"), Windows), "false"),
    };
    Check(Cases);
}

TEST(KestrelFilePathWindows, JoiningAndComparing) {
    // Combine lets a second part with a drive replace the first, but joins "\b" like "b", with a
    // single delimiter between them. GetRelativePath ignores case and matches whole components:
    // "C:\ab\c" is not below "C:\a" and comes back unchanged. Two empty paths do not count as
    // equal.
    const TCase Cases[] = {
        PATH_CASE(P::Combine(S("C:\\a\\"), S("\\b"), Windows), "C:\\a\\b"),
        PATH_CASE(P::Combine(S("C:\\a"), S("D:\\x"), Windows), "D:\\x"),
        PATH_CASE(P::Combine(S(""), S("b"), Windows), "b"),
        PATH_CASE(P::Combine(S("C:\\a"), S(""), Windows), "C:\\a"),
        PATH_CASE(P::Combine(S("C:\\a"), S("b"), Windows), "C:\\a\\b"),
        PATH_CASE(P::Combine(S("C:\\a/"), S("b"), Windows), "C:\\a/b"),
        PATH_CASE(P::Combine(S("C:\\a"), S("\\b"), Windows), "C:\\a\\b"),
        PATH_CASE(P::Combine(QStringList{S("C:\\a"), S("b"), S("c.txt")}, Windows), "C:\\a\\b\\c.txt"),
        PATH_CASE(P::AddTrailingPathDelimiter(S("C:\\a"), Windows), "C:\\a\\"),
        PATH_CASE(P::AddTrailingPathDelimiter(S("C:\\a\\"), Windows), "C:\\a\\"),
        PATH_CASE(P::AddTrailingHTTPPathDelimiter(S("http://x")), "http://x/"),
        PATH_CASE(P::AddTrailingHTTPPathDelimiter(S("http://x/")), "http://x/"),
        PATH_CASE(P::RemoveTrailingPathDelimiter(S("C:\\a\\\\/")), "C:\\a"),
        PATH_CASE(P::RemoveLeadingPathDelimiter(S("\\\\a\\")), "a\\"),
        PATH_CASE(P::GetFullPath(S("C:\\a\\..\\b"), Windows), "C:\\a\\..\\b"),
        PATH_CASE(P::GetRelativePath(S("C:\\a\\b\\c.txt"), S("C:\\a"), Windows), "b\\c.txt"),
        PATH_CASE(P::GetRelativePath(S("C:\\a\\b"), S("c:\\A\\"), Windows), "b"),
        PATH_CASE(P::GetRelativePath(S("C:\\ab\\c"), S("C:\\a"), Windows), "C:\\ab\\c"),
        PATH_CASE(P::GetRelativePath(S("C:\\a"), S("C:\\a"), Windows), ""),
        BOOL_CASE(P::IsPathEqual(S("C:\\a\\"), S("c:\\A"), Windows), "true"),
        BOOL_CASE(P::IsPathEqual(S("C:/a"), S("C:\\a"), Windows), "true"),
        BOOL_CASE(P::IsPathEqual(S("C:\\a"), S("C:\\b"), Windows), "false"),
        BOOL_CASE(P::IsPathEqual(S(""), S(""), Windows), "false"),
        BOOL_CASE(P::HasExtension(S("C:\\dir.v2\\file"), Windows), "false"),
        BOOL_CASE(P::IsExtensionEqual(S("a.QVB7"), S("qvb7"), Windows), "true"),
        BOOL_CASE(P::IsExtensionEqual(S("a.qvbx"), S("qvb"), Windows), "false"),
    };
    Check(Cases);
}

TEST(KestrelFilePathWindows, StampedFileNames) {
    const TKestrelFormatSettings German = KestrelGermanFormatSettings();
    double Monday = 0;
    // The checks below all build on this date, so the test stops here if encoding fails.
    ASSERT_TRUE(KestrelTryEncodeDateTime({2021, 5, 3, 14, 5, 9, 0}, Monday));
    // The stamp goes between the base name and the extension, and the weekday comes from the
    // format settings.
    EXPECT_EQ(P::GetTimeStampedFileName(S("C:\\logs\\app.log"), Monday, German, Windows),
              S("C:\\logs\\app-2021-05-03-Mo-14-05-09.log"));
    EXPECT_EQ(P::GetDateStampedFileName(S("C:\\logs\\app.log"), Monday, German, Windows),
              S("C:\\logs\\app-2021-05-03.log"));
    EXPECT_EQ(P::GetDateStampedFileName(S("app"), Monday, German, Windows), S("app-2021-05-03"));
    const char* const DayNames[] = {"Mo", "Di", "Mi", "Do", "Fr", "Sa", "So"};
    for (int Day = 0; Day < 7; ++Day) {
        // Adding 1 to a date value moves it on by one day, so the loop visits each weekday once,
        // starting from Monday.
        const QString Name = P::GetTimeStampedFileName(S("a"), Monday + Day, German, Windows);
        // In "a-2021-05-03-Mo-..." the name, the date and their dashes fill positions 0 to 12, so
        // the weekday starts at 13.
        EXPECT_EQ(Name.mid(13, 2), S(DayNames[Day])) << Name.toStdString();
    }
}

TEST(KestrelFilePath, GuidAndDisplayNames) {
    const TKestrelGuid Guid = TKestrelGuid::FromString(S("{0123ABCD-4567-89AB-CDEF-0123456789AB}"));
    // The braces of the GUID text are dropped, and an empty extension adds no dot.
    EXPECT_EQ(P::GetGuidFileName(Guid, S("pre"), S("tmp")),
              S("pre-0123ABCD-4567-89AB-CDEF-0123456789AB.tmp"));
    EXPECT_EQ(P::GetGuidFileName(Guid, S("pre"), S("")), S("pre-0123ABCD-4567-89AB-CDEF-0123456789AB"));
    const QString Unique = P::GetUniqueFileName(S("x"), S("log"));
    EXPECT_TRUE(
        QRegularExpression(S("^x-[0-9A-F]{8}(-[0-9A-F]{4}){3}-[0-9A-F]{12}\\.log$")).match(Unique).hasMatch())
        << Unique.toStdString();
    // Two calls with the same arguments must differ, since each name carries a GUID of its own.
    EXPECT_NE(Unique, P::GetUniqueFileName(S("x"), S("log")));
    EXPECT_EQ(P::GetDisplayName(S("")), S("Unbenannt"));
    EXPECT_EQ(P::GetDisplayName(S("a.qvb")), S("a.qvb"));
}

#ifndef _WIN32
TEST(KestrelFilePathPosix, NativePathsBehave) {
    // Unlike under Windows rules, a leading slash makes the second part of Combine replace the
    // first, case matters in comparisons, and a colon is an ordinary character. A trailing
    // backslash still counts as a delimiter, so "a\" and "b" give "a\b". The date 44319.5 is noon
    // on 2021-05-03, counted in days from 1899-12-30.
    const TCase Cases[] = {
        PATH_CASE(P::GetDirectoryName(S("/tmp/a.txt")), "/tmp"),
        PATH_CASE(P::GetDirectoryName(S("/a.txt")), "/"),
        PATH_CASE(P::GetFileName(S("/x/y:z")), "y:z"),
        PATH_CASE(P::GetExtension(S("/x.d/y:z")), ""),
        PATH_CASE(P::GetDriveName(S("/tmp")), "/"),
        PATH_CASE(P::GetDriveName(S("tmp")), ""),
        BOOL_CASE(P::IsPathRooted(S("/tmp")), "true"),
        BOOL_CASE(P::IsPathRooted(S("C:\\tmp")), "false"),
        BOOL_CASE(P::IsRoot(S("/")), "true"),
        BOOL_CASE(P::IsRoot(S("/tmp")), "false"),
        BOOL_CASE(P::IsPath(S(" /tmp")), "true"),
        PATH_CASE(P::Combine(S("/a"), S("/b")), "/b"),
        PATH_CASE(P::Combine(S("/a"), S("b")), "/a/b"),
        PATH_CASE(P::Combine(S("a\\"), S("b")), "a\\b"),
        PATH_CASE(P::AddTrailingPathDelimiter(S("/a")), "/a/"),
        PATH_CASE(P::GetRelativePath(S("/a/B/c"), S("/a")), "B/c"),
        PATH_CASE(P::GetRelativePath(S("/A/b"), S("/a")), "/A/b"),
        BOOL_CASE(P::IsPathEqual(S("/a/X"), S("/a/x")), "false"),
        BOOL_CASE(P::IsPathEqual(S("/a/x/"), S("/a/x")), "true"),
        PATH_CASE(P::ToNativePath(S("a\\b/c")), "a/b/c"),
        PATH_CASE(P::GetDateStampedFileName(S("/var/log/app.log"), 44319.5, KestrelGermanFormatSettings()),
                  "/var/log/app-2021-05-03.log"),
    };
    Check(Cases);
}

TEST(KestrelFilePathPosix, FullPathsFollowTheCurrentDirectory) {
    const QString Current = QDir::currentPath();
    EXPECT_EQ(P::GetFullPath(S("rel/x.txt")), Current + S("/rel/x.txt"));
    // A relative path has its ".." resolved and keeps its trailing slash, whereas the rooted path
    // below comes back untouched, ".." included.
    EXPECT_EQ(P::GetFullPath(S("a/../b/")), Current + S("/b/"));
    EXPECT_EQ(P::GetFullPath(S("/abs/../x")), S("/abs/../x"));
    EXPECT_EQ(P::GetFullPath(S("")), S(""));
    // Equality compares full paths, so a relative name matches its absolute form.
    EXPECT_TRUE(P::IsPathEqual(S("x"), Current + S("/x")));
}

TEST(KestrelFilePathPosix, TemporaryFilesAndLongPaths) {
    EXPECT_TRUE(P::GetTempPath().endsWith(u'/'));
    // The call also creates the file, so the test has to delete it.
    const QString Temp = P::GetTempFileName(S("kst"));
    ASSERT_FALSE(Temp.isEmpty());
    EXPECT_TRUE(P::GetFileName(Temp).startsWith(S("kst")));
    EXPECT_TRUE(QFile::exists(Temp));
    EXPECT_EQ(P::GetLongPath(Temp), Temp);
    EXPECT_EQ(P::GetShortPath(Temp), Temp);
    // Removal must come after the checks above: GetLongPath returns an existing path but gives an
    // empty string once the file is gone.
    QFile::remove(Temp);
    EXPECT_EQ(P::GetLongPath(Temp), S(""));
}
#endif
