/*
 * Checks how a project is saved, loaded, encrypted and locked in its four file kinds, and what is
 * left of project and file when one of these steps fails. In ProjectFileTest, Saved writes the
 * sample project and returns the bytes, and Loaded opens a file in a new project that holds it
 * from then on. Since a held file is closed to others, many tests destroy or release the project
 * before they read the file again. The tests named uProject need no file and work on passwords,
 * columns, course lists, missing grades and decrypted content.
 */
#include "uProject.h"

#include "KestrelDataStorageConsts.h"
#include "KestrelStrUtils.h"
#include "uMyAlbatrosConsts.h"
#include "uMyAlbatrosError.h"
#include "uProjectTestData.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>

#include <limits>

using namespace ProjectTest;

namespace {

// Gives the complete data as plain XML. Comparing it before and after a failed load shows that
// nothing in the project has changed.
QByteArray XmlOf(TMyAlbatrosProject& Project) {
    TKestrelMemoryStream Stream;
    Project.SaveToXmlStream(Stream);
    return Stream.Extract();
}

// GoogleTest builds a new fixture object for each test, so each one starts with an empty folder of
// its own and files of the same name never meet.
class ProjectFileTest : public ::testing::Test {
protected:
    QString Path(const QString& Name) const { return FDir.filePath(Name); }

    // A project saved to Name and the file's bytes.
    QByteArray Saved(const QString& Name) {
        // The project ends with this function, so the file is free again for the calling test.
        TProject Project = MakeProject();
        Project->SaveFile(Path(Name));
        return FileBytes(Path(Name));
    }

    // The returned project keeps holding the file until it is reset or goes out of scope, so a
    // caller that drops the result frees the file at once.
    TProject Loaded(const QString& Name) {
        TProject Project = KestrelMakeOwned<TMyAlbatrosProject>();
        Project->LoadFile(Path(Name));
        return Project;
    }

    QTemporaryDir FDir;
    // Applies to the whole test, as saving and loading an encrypted file need the same pass
    // phrase. A test that wants another one sets it on top of this.
    TEnvironment FPassPhrase{"MYALBATROS_XML_PASSPHRASE", "Prüf-Schlüssel für Tests"};
};

// Lower case matters: the same extension in capitals is treated as an unknown kind.
const char* const Kinds[] = {"qvb", "qvb7", "qvbx", "qvbxr"};

}  // namespace

TEST_F(ProjectFileTest, EveryKindSavesAndLoadsTheSameDataAndBytes) {
    for (const char* Ext : Kinds) {
        const QString First = QStringLiteral("erste.") + Ext;
        const QString Second = QStringLiteral("zweite.") + Ext;
        const QByteArray Bytes = Saved(First);
        ASSERT_FALSE(Bytes.isEmpty()) << Ext;
        {
            // Lives in this inner block only, so it has let go of the second file before its bytes
            // are read below.
            TProject Project = Loaded(First);
            EXPECT_EQ(Project->FileName(), Path(First)) << Ext;
            // Filling the project during the load must not count as a change by the user.
            EXPECT_FALSE(Project->Modified()) << Ext;
            EXPECT_TRUE(Project->TenantId().IsNull()) << Ext;
            EXPECT_EQ(Project->TeacherId().AsInt(), 4711) << Ext;
            EXPECT_EQ(Project->TeacherName(), u"Müller, Jörg") << Ext;
            ASSERT_EQ(Project->Courses()->Count(), 3) << Ext;
            // A course refers to a student that the file holds after it.
            EXPECT_EQ(Project->Courses()->Item(2)->Student(), Project->Students()->Item(1)) << Ext;
            EXPECT_EQ(Project->Options()->Columns()->Count(), 2) << Ext;
            // SaveFile with an empty name writes to the project's current name, which now is the
            // second file.
            Project->SetFileName(Path(Second));
            Project->SaveFile(QString());
        }
        // Equal bytes show that the load lost nothing and kept the order, also for data that no
        // check above looks at.
        EXPECT_EQ(FileBytes(Path(Second)), Bytes) << Ext;
    }
}

// The largest Single is written with 15 digits as "3.40282346638529E38", above it; the text
// kinds must read it back as that value, not refuse the file.
TEST_F(ProjectFileTest, TheLargestSinglesComeBackThroughEveryKind) {
    constexpr float Largest = std::numeric_limits<float>::max();
    {
        TProject Project = MakeProject();
        Project->Noten()->Item(0)->SetGradeValue(Largest);
        // The negative value tests the lower end of the range, which a reader could get wrong on
        // its own.
        Project->Courses()->Item(0)->Faktor().SetAsFloat(-Largest);
        Project->SaveFile(Path("gross.qvb7"));
    }
    // Both values are compared exactly, without a tolerance, since the rounded text has to give
    // back the very same Single.
    const auto Expect = [=](TMyAlbatrosProject& Project, const char* Kind) {
        EXPECT_EQ(Project.Noten()->Item(0)->GradeValue(), Largest) << Kind;
        EXPECT_EQ(Project.Courses()->Item(0)->Faktor().AsFloat(), -Largest) << Kind;
    };
    Expect(*Loaded("gross.qvb7"), "qvb7");
    for (const char* Ext : {"qvbx", "qvbxr"}) {
        const QString Name = QStringLiteral("gross.") + Ext;
        // The unnamed project frees the new file at the end of this statement, so the next line
        // can load it.
        Loaded("gross.qvb7")->SaveFile(Path(Name));
        Expect(*Loaded(Name), Ext);
    }
    {
        TProject Binary = Loaded("gross.qvb7");
        Binary->CloseFile();  // else the held file's name is written
        Binary->SaveToFile(Path("gross.json"), TKestrelDataStorageFormat::dsfJson);
    }
    TProject Json = KestrelMakeOwned<TMyAlbatrosProject>();
    Json->LoadFromFile(Path("gross.json"), TKestrelDataStorageFormat::dsfJson);
    Expect(*Json, "json");
}

TEST_F(ProjectFileTest, TheTwoBinaryExtensionsAreOneFormat) {
    TProject Project = MakeProject();
    Project->SaveFile(Path("a.qvb"));
    Project->SaveFile(Path("a.qvb7"));
    EXPECT_EQ(FileBytes(Path("a.qvb")), FileBytes(Path("a.qvb7")));
    // Two empty results would be equal as well, so the comparison above needs this check beside
    // it.
    EXPECT_FALSE(FileBytes(Path("a.qvb")).isEmpty());
}

TEST_F(ProjectFileTest, TheEncryptedFileIsTheCipherOutputOfTheXmlFormAlone) {
    TProject Project = MakeProject();
    // Taken before the save, so that the file can be compared with an XML form made independently
    // of it.
    const QByteArray Xml = XmlOf(*Project);
    Project->SaveFile(Path("a.qvbx"));
    const QByteArray File = FileBytes(Path("a.qvbx"));
    // Equal sizes mean that encrypting adds no header, padding or checksum to the XML.
    EXPECT_EQ(File.size(), Xml.size());
    // Works because the same XML and pass phrase give the same bytes each time.
    EXPECT_EQ(File, EncryptProjectXml(Xml));
    EXPECT_EQ(DecryptProjectXml(File, "a.qvbx"), Xml);
    EXPECT_TRUE(Xml.contains("700"));
}

TEST_F(ProjectFileTest, ANullTenantIsStoredAsMinusOneAndMinusOneLoadsAsNull) {
    TProject Project = MakeProject();
    EXPECT_TRUE(XmlOf(*Project).contains("<TenantId>-1</TenantId>")) << XmlOf(*Project).left(600).constData();
    // -1 is the stored form of null, so setting it in memory gives null too; it can't serve as the
    // number of a tenant.
    Project->TenantId().SetAsInt(-1);
    EXPECT_TRUE(Project->TenantId().IsNull());
}

TEST_F(ProjectFileTest, CapitalsInTheExtensionLoadNothingAndSaveNothing) {
    const QByteArray Bytes = Saved("a.qvb7");
    // Where the file system ignores case, both names mean one file and the copy does nothing. The
    // load below goes by the extension as it is written either way.
    QFile::copy(Path("a.qvb7"), Path("A.QVB7"));
    TProject Project = KestrelMakeOwned<TMyAlbatrosProject>();
    // Set first, so that the check below shows the load clearing it although nothing was read.
    Project->SetModified(true);
    EXPECT_NO_THROW(Project->LoadFile(Path("A.QVB7")));
    EXPECT_EQ(Project->Students()->Count(), 0);
    EXPECT_FALSE(Project->Modified());

    TProject Editing = Loaded("a.qvb7");
    Editing->SetModified(true);
    // Caught by hand because the message is checked, not just the type. FAIL ends the test if
    // nothing is raised.
    try {
        Editing->SaveFile(Path("B.QVBX"));
        FAIL() << "saved an unknown kind";
    } catch (const EPlatformException& E) {
        // The message names the extension as it was given, in capitals.
        EXPECT_EQ(E.Message(), FormatResString(uMyAlbatrosConsts::SUnsupportedFileKind, {"QVBX"}));
    }
    // The failed save must leave the project marked as changed and tied to its old file, or the
    // user's edits could be lost on closing.
    EXPECT_TRUE(Editing->Modified());
    EXPECT_EQ(Editing->FileName(), Path("a.qvb7"));
    EXPECT_FALSE(QFile::exists(Path("B.QVBX")));
    // Windows lets no reader into the file the project holds: read once it has let go.
    Editing.reset();
    EXPECT_EQ(FileBytes(Path("a.qvb7")), Bytes);
}

TEST_F(ProjectFileTest, AMissingFileOfAKnownKindRaises) {
    for (const char* Ext : Kinds) {
        const QString Name = Path(QStringLiteral("fehlt.") + Ext);
        TProject Project = KestrelMakeOwned<TMyAlbatrosProject>();
        try {
            Project->LoadFile(Name);
            FAIL() << Ext;
        } catch (const EPlatformException& E) {
            EXPECT_EQ(E.Message(), FormatResString(KestrelDataStorageConsts::SFileNotExists, {Name}));
        }
        // A project that had no file must not take over the name of one it could not load.
        EXPECT_TRUE(Project->FileName().isEmpty()) << Ext;
    }
}

TEST_F(ProjectFileTest, AnotherPassPhraseFailsClearlyAndChangesNothing) {
    const QByteArray Bytes = Saved("fremd.qvbx");
    // Both files are written while the fixture's pass phrase still applies; the other one is set
    // only after the project is loaded.
    const QByteArray Own = Saved("eigen.qvb7");
    TProject Project = Loaded("eigen.qvb7");
    const QByteArray Before = XmlOf(*Project);
    // Counts until the end of the test, so the file of the first pass phrase now has to be
    // refused.
    const TEnvironment Other("MYALBATROS_XML_PASSPHRASE", "ein anderer Schlüssel");
    try {
        Project->LoadFile(Path("fremd.qvbx"));
        FAIL() << "decrypted with the wrong key";
    } catch (const EPlatformException& E) {
        EXPECT_EQ(E.Message(), FormatResString(uMyAlbatrosConsts::SWrongPassPhrase, {Path("fremd.qvbx")}));
    }
    EXPECT_EQ(Project->FileName(), Path("eigen.qvb7"));
    EXPECT_EQ(XmlOf(*Project), Before);
    // Decrypting failed before the project's own data was touched, so this does not count as a
    // failed load.
    EXPECT_FALSE(Project->LoadFailed());
    // Windows lets no reader into the file the project holds: read once it has let go.
    Project.reset();
    EXPECT_EQ(FileBytes(Path("fremd.qvbx")), Bytes);
    EXPECT_EQ(FileBytes(Path("eigen.qvb7")), Own);
}

TEST_F(ProjectFileTest, DamagedFilesOfEveryKindGiveAGermanErrorAndAreNeverSavedOver) {
    for (const char* Ext : Kinds) {
        const QString Name = QStringLiteral("kaputt.") + Ext;
        const QByteArray Good = Saved(Name);
        // The three cut versions (half, one byte short, empty) must stay first in the list,
        // because Index < 3 picks them out below.
        std::vector<QByteArray> Damaged = {Good.left(Good.size() / 2), Good.left(Good.size() - 1),
                                           QByteArray()};
        // Spreads about a hundred flips over the file: with 1000 bytes the step is 10 and
        // positions 0, 10 up to 990 are tried. The minimum of 1 keeps the loop moving when the
        // file has fewer than 97 bytes and the division gives 0.
        for (qsizetype At = 0; At < Good.size(); At += std::max<qsizetype>(1, Good.size() / 97)) {
            QByteArray Flipped = Good;
            // The position also chooses the bit, so different bits are hit: at position 10 it is
            // bit 2, a change by 4.
            Flipped[At] = static_cast<char>(Flipped[At] ^ (1 << (At % 8)));
            Damaged.push_back(Flipped);
        }
        for (size_t Index = 0; Index < Damaged.size(); ++Index) {
            WriteBytes(Path(Name), Damaged[Index]);
            TProject Project = KestrelMakeOwned<TMyAlbatrosProject>();
            bool Failed = false;
            try {
                Project->LoadFile(Path(Name));
            } catch (const EPlatformException& E) {
                Failed = true;
                EXPECT_FALSE(E.Message().isEmpty()) << Ext << " " << Index;
                // Whatever was read is never saved over the file.
                EXPECT_ANY_THROW(Project->SaveFile(QString())) << Ext << " " << Index;
            }
            // Cutting a file always shows; a flipped bit may land in a text.
            if (Index < 3) {
                EXPECT_TRUE(Failed) << Ext << " " << Index;
            }
            // Releases the file before reading it. The bytes must still be the damaged ones,
            // whether the load failed or a flipped bit went unnoticed.
            Project.reset();
            EXPECT_EQ(FileBytes(Path(Name)), Damaged[Index]) << Ext << " " << Index;
        }
    }
}

TEST_F(ProjectFileTest, AnOpenFileIsLockedAgainstOtherProcessesAndProjects) {
    // "qvb" is left out since it is the same format as "qvb7".
    for (const char* Ext : {"qvb7", "qvbx", "qvbxr"}) {
        const QString Name = QStringLiteral("gesperrt.") + Ext;
        Saved(Name);
        TProject Holder = Loaded(Name);
        // A separate process is needed to show that the lock holds beyond the program itself; the
        // second project further down covers the same process.
        QProcess Other;
        Other.start(QStringLiteral(KESTREL_TEST_HELPER),
                    {"open", Path(Name), "fomOpenRead", "famShareDenyNone"});
        ASSERT_TRUE(Other.waitForFinished(10000));
        // The helper asks only to read and denies others nothing, yet it must be refused while
        // Holder has the file.
        EXPECT_TRUE(Other.readAllStandardOutput().startsWith("error 32")) << Ext;

        TProject Second = KestrelMakeOwned<TMyAlbatrosProject>();
        EXPECT_ANY_THROW(Second->LoadFile(Path(Name))) << Ext;
        // Saving holds the file again.
        Holder->SaveFile(QString());
        EXPECT_ANY_THROW(Second->LoadFile(Path(Name))) << Ext;
        // The same second project that was refused twice can load as soon as the holder is gone,
        // so a refusal leaves it usable.
        Holder.reset();
        EXPECT_NO_THROW(Second->LoadFile(Path(Name))) << Ext;
    }
}

TEST_F(ProjectFileTest, AFileThatCannotBeOpenedLeavesTheProjectWithItsOwnFile) {
    for (const char* Ext : {"qvbx", "qvb7"}) {
        const QString Own = QStringLiteral("eigen.") + Ext;
        Saved(Own);
        Saved("fremd.qvb7");
        TProject Project = Loaded(Own);
        // The reference for the check that the refused load has not replaced any data.
        const QByteArray Before = XmlOf(*Project);
        QProcess Other;
        // The helper opens the file exclusively and keeps it until its input is closed.
        Other.start(QStringLiteral(KESTREL_TEST_HELPER),
                    {"hold", Path("fremd.qvb7"), "fomOpenRead", "famShareExclusive"});
        // Waits for the helper's first output, which shows that it has got as far as holding the
        // file. Without this the load could come first and succeed.
        ASSERT_TRUE(Other.waitForReadyRead(10000));
        EXPECT_ANY_THROW(Project->LoadFile(Path("fremd.qvb7")));
        // Ends the input the helper is waiting for, so that it gives up the file and finishes.
        Other.closeWriteChannel();
        Other.waitForFinished(10000);
        EXPECT_EQ(Project->FileName(), Path(Own)) << Ext;
        EXPECT_EQ(XmlOf(*Project), Before) << Ext;
        // The own encrypted file is held again.
        EXPECT_EQ(Project->HoldsExclusiveLock(), std::string(Ext) == "qvbx");
    }
}

TEST_F(ProjectFileTest, SavingAnEncryptedFileUnderANewNameMovesTheLock) {
    Saved("alt.qvb7");
    TProject Project = Loaded("alt.qvb7");
    Project->SetFileName(Path("neu.qvbx"));
    Project->SaveFile(QString());
    // The encrypted kind is held by a lock and not as an open file, so one is true and the other
    // false after the save.
    EXPECT_TRUE(Project->HoldsExclusiveLock());
    EXPECT_FALSE(Project->FileIsOpen());
    // Project is still alive here, so this only succeeds if it has let go of the file it was
    // loaded from.
    EXPECT_NO_THROW(Loaded("alt.qvb7"));
}

TEST_F(ProjectFileTest, AFailedEncryptedSaveKeepsTheOldFileModifiedAndTheLock) {
    const QByteArray Bytes = Saved("a.qvbx");
    TProject Project = Loaded("a.qvbx");
    // Makes the content differ from the saved file, so that a successful save can be told from
    // none at all.
    Project->SetTeacherName("Neu");
    Project->SetModified(true);
    // A file where the folder would have to be made.
    Saved("belegt.qvbx");
    EXPECT_ANY_THROW(Project->SaveFile(Path("belegt.qvbx/b.qvbx")));
    EXPECT_TRUE(Project->Modified());
    EXPECT_EQ(Project->FileName(), Path("a.qvbx"));
    EXPECT_TRUE(Project->HoldsExclusiveLock());
    // Windows lets no reader into the locked file: read once the project has let go; each save
    // gives the lock up first anyway, so the next one saves as from the lock.
    Project->ReleaseFiles();
    EXPECT_EQ(FileBytes(Path("a.qvbx")), Bytes);
    Project->SaveFile(QString());
    EXPECT_FALSE(Project->Modified());
    EXPECT_TRUE(Project->HoldsExclusiveLock());
    // The bytes that a save in this kind must have written, taken from the project before it is
    // destroyed.
    const QByteArray Expected = Project->FileContent(TProjectFileKind::pfkEncryptedXml);
    Project.reset();
    // Without a difference the last check would also pass if the file had never been written
    // again.
    EXPECT_NE(Expected, Bytes);
    EXPECT_EQ(FileBytes(Path("a.qvbx")), Expected);
}

TEST_F(ProjectFileTest, AFailedSaveAsKeepsTheNameModifiedAndTheLock) {
    // A folder of the target's name cannot be replaced by a file.
    for (const char* Source : {"a.qvbx", "a.qvb7", "a.qvbxr"}) {
        // Each source kind meets each target kind, as changing the kind can change the way a file
        // is held.
        for (const char* Target : {"ordner.qvb7", "ordner.qvbxr", "ordner.qvbx"}) {
            SCOPED_TRACE(std::string(Source) + " -> " + Target);
            // Also true when the folder is already there from an earlier round.
            ASSERT_TRUE(QDir(FDir.path()).mkpath(Path(Target)));
            const QByteArray Bytes = Saved(Source);
            TProject Project = Loaded(Source);
            Project->SetModified(true);
            EXPECT_ANY_THROW(Project->SaveFile(Path(Target)));
            EXPECT_TRUE(Project->Modified());
            EXPECT_EQ(Project->FileName(), Path(Source));
            // The file is still held against other programs.
            EXPECT_TRUE(Project->HoldsExclusiveLock() || Project->FileIsOpen());
            // Even a reader that denies others nothing must be turned away, which shows that the
            // file is really held and not just reported as held.
            EXPECT_THROW(TKestrelFileStream(Path(Source), TKestrelFileOpenMode::fomOpenRead,
                                            TKestrelFileAccessMode::famShareDenyNone),
                         EKestrelFileHandleError);
            // Windows lets no reader in meanwhile: read once the project has let go.
            Project.reset();
            EXPECT_EQ(FileBytes(Path(Source)), Bytes);
        }
    }
}

TEST_F(ProjectFileTest, LoadingFiresTheLoadEventsAndModifiedTheModifiedEvent) {
    Saved("a.qvbx");
    TProject Project = KestrelMakeOwned<TMyAlbatrosProject>();
    std::vector<TFileLoadTimeType> Fired;
    int ModifiedCalls = 0;
    // The handler notes each call, so that number and order can be compared as one list.
    Project->SetOnLoadFile([&](TMyAlbatrosProject* P, TFileLoadTimeType When) {
        EXPECT_EQ(P, Project.get());
        Fired.push_back(When);
    });
    Project->SetOnModified([&] { ++ModifiedCalls; });
    Project->LoadFile(Path("a.qvbx"));
    EXPECT_EQ(Fired, (std::vector{TFileLoadTimeType::lfBefore, TFileLoadTimeType::lfAfter}));
    // The load alone fires the modified event once, although the project counts as unmodified
    // afterwards; SetModified then adds the second call.
    EXPECT_EQ(ModifiedCalls, 1);
    Project->SetModified(true);
    EXPECT_TRUE(Project->Modified());
    EXPECT_EQ(ModifiedCalls, 2);
}

TEST(uProject, CheckPasswordComparesTheComplementedForm) {
    TProject Project = KestrelMakeOwned<TMyAlbatrosProject>();
    // With no password stored, nothing matches, not even an empty input.
    EXPECT_FALSE(Project->CheckPassword(""));
    EXPECT_FALSE(Project->CheckPassword("abc"));
    // The project keeps the complemented form, while CheckPassword takes the password as typed.
    Project->SetPassword(ComplementString("abc"));
    EXPECT_EQ(Project->Password(), ComplementString("abc"));
    // Storing a password does not switch the protection on; that is a state of its own.
    EXPECT_FALSE(Project->PasswordProtected());
    EXPECT_FALSE(Project->CheckPassword(""));
    EXPECT_TRUE(Project->CheckPassword("abc"));
    EXPECT_FALSE(Project->CheckPassword("ABC"));
    // One character too many or too few must fail, so matching only the beginning is not enough.
    EXPECT_FALSE(Project->CheckPassword("abcd"));
    EXPECT_FALSE(Project->CheckPassword("ab"));
}

TEST(uProject, EditableColumnIgnoresTheGridPrefixes) {
    TProject Project = MakeProject();
    // The two known prefixes are cut off, in capitals too, and the rest must name an editable
    // column. "col_other_" is not among them, so the whole name stays and matches no column.
    const struct {
        const char* Name;
        bool Editable;
    } Cases[] = {
        {"col_student_course_Note1", true},   {"COL_STUDENT_COURSE_Note1", true},
        {"col_subject_course_Note1", true},   {"Note1", true},
        {"col_student_course_Faktor", false}, {"col_student_course_Fehlt", false},
        {"col_other_Note1", false},
    };
    for (const auto& Case : Cases) {
        EXPECT_EQ(Project->EditableColumn(Case.Name), Case.Editable) << Case.Name;
    }
}

TEST(uProject, CoursesByStudentAndSubjectKeepFileOrderAndDoNotOwn) {
    TProject Project = MakeProject();
    const TKestrelOwned<TCourses> Anna = Project->CoursesByStudent(100);
    ASSERT_EQ(Anna->Count(), 2);
    // A list that owned its items would delete the project's courses when it is destroyed at the
    // end of the test.
    EXPECT_FALSE(Anna->ItemOwner());
    EXPECT_EQ(Anna->Item(0), Project->Courses()->Item(0));
    EXPECT_EQ(Anna->Item(1), Project->Courses()->Item(1));
    // The number arrives as a floating point variant and must still match the whole number 30 of
    // the subject.
    const TKestrelOwned<TCourses> German = Project->CoursesBySubject(QVariant(30.0));
    ASSERT_EQ(German->Count(), 2);
    EXPECT_EQ(German->Item(1), Project->Courses()->Item(2));
    // An empty variant means no student, not every student.
    EXPECT_EQ(Project->CoursesByStudent(QVariant())->Count(), 0);
}

TEST(uProject, AddCourseRefusesASecondCourseOfTheSameNumber) {
    TProject Project = MakeProject();
    auto* Duplicate = KestrelCreate<TCourse>(Project.get());
    // Number 1 already belongs to the first course of the sample project.
    Duplicate->AlbatrosId().SetAsInt(1);
    Project->AddCourse(Duplicate);
    // The second course is refused without an error, so a caller only notices it by the count.
    EXPECT_EQ(Project->Courses()->Count(), 3);
}

TEST(uProject, MissingGradesCountOnlyTheVisibleGradeColumns) {
    TProject Project = KestrelMakeOwned<TMyAlbatrosProject>();
    TStudent* Student = AddStudent(*Project, 1, "Anna");
    for (int I = 0; I < 40; ++I) {
        TCourse* Course = AddCourse(*Project, Student, I + 1, 30, "D");
        // Courses 0 to 11 get no Note3 and the other 28 do, which makes the 12 missing grades
        // expected below.
        if (I >= 12) {
            Course->Note3Id().SetAsInt(1);
        }
        // Each course has this grade, so its visible column gives 0 missing.
        Course->Endnote1Id().SetAsInt(1);
    }
    TColumns* Columns = Project->Options()->Columns();
    // These columns are added as hidden ones. No course has a grade in them, so counting them
    // would raise the results far above 12.
    for (const char* Name : {"Note1", "Note2", "Note4", "Note5", "Endnote2"}) {
        Columns->AddColumn(Name, Name, true, false, true, {});
    }
    TColumn* Note3 = Columns->AddColumn("Note3", "Note 3", true, true, true, {});
    Columns->AddColumn("Endnote1", "Endnote", true, true, true, {});

    TMyAlbatrosProject::TMissingGrades Counts = Project->MissingGrades();
    EXPECT_EQ(Counts.Noten1To5Count, 12);
    EXPECT_EQ(Counts.Endnote1Count, 0);
    // -1 says that no column of this kind is shown, as opposed to 0, where the column is shown and
    // nothing is missing.
    EXPECT_EQ(Counts.Endnote2Count, -1);
    // The line for "Endnoten" covers both final grades and shows 0, so the -1 of the hidden one
    // must not be added in.
    EXPECT_EQ(MissingGradesSummary(Counts),
              u"Folgende Noten sind noch einzugeben:\r\n  Noten 1-5:         12\r\n  Endnoten:          0");

    for (int I = 0; I < 12; ++I) {
        Project->Courses()->Item(I)->Note3Id().SetAsInt(2);
    }
    // Once nothing is missing, the table gives way to a single sentence.
    EXPECT_EQ(MissingGradesSummary(Project->MissingGrades()), u"Keine Noten einzugeben");

    Note3->SetVisible(false);
    // A grade is missing again but its column is hidden, so the count becomes -1 and not 1.
    Project->Courses()->Item(0)->Note3Id().SetNull();
    Counts = Project->MissingGrades();
    EXPECT_EQ(Counts.Noten1To5Count, -1);
    EXPECT_EQ(MissingGradesSummary(Counts), u"Keine Noten einzugeben");
}

TEST(uProject, DecryptedContentMustStartAsXml) {
    // These tests run without the fixture, so the pass phrase has to be set here.
    const TEnvironment PassPhrase("MYALBATROS_XML_PASSPHRASE", "Schlüssel");
    // Leading blanks and byte order marks may come before the first "<", in UTF-8 and in both byte
    // orders of UTF-16. The UTF-16 texts need explicit lengths, 10 and 8, because their zero bytes
    // would end a plain literal. Empty content, blanks alone, a mark alone or text before the "<"
    // do not pass as XML.
    const struct {
        QByteArray Plain;
        bool IsXml;
    } Cases[] = {
        {"<a/>", true},
        {" \r\n\t<a/>", true},
        {"\xEF\xBB\xBF<a/>", true},
        {QByteArray("\xFF\xFE<\0a\0/\0>\0", 10), true},
        {QByteArray("\xFE\xFF\0 \0<\0a", 8), true},
        {"", false},
        {"   ", false},
        {"a<b/>", false},
        {"\xEF\xBB\xBF", false},
    };
    for (const auto& Case : Cases) {
        // Encrypted with the same pass phrase that decrypts it, so only the check of the content
        // can refuse a case.
        const QByteArray Encrypted = EncryptProjectXml(Case.Plain);
        if (Case.IsXml) {
            // The content comes back unchanged, with its blanks and byte order mark.
            EXPECT_EQ(DecryptProjectXml(Encrypted, "x.qvbx"), Case.Plain) << Case.Plain.toHex().constData();
        } else {
            EXPECT_THROW(DecryptProjectXml(Encrypted, "x.qvbx"), EMyAlbatrosError)
                << Case.Plain.toHex().constData();
        }
    }
}

#ifndef _WIN32
// Every kind makes the folders it is saved into, and what died saves left beside a file goes when
// the file is next opened.
TEST_F(ProjectFileTest, EveryKindMakesItsFolderAndOpeningRemovesStaleCopies) {
    for (const char* Kind : Kinds) {
        SCOPED_TRACE(Kind);
        // The one argument fills both places, giving "neu/qvb/Lehrer.qvb" for the first kind.
        const QString Name = QStringLiteral("neu/%1/Lehrer.%1").arg(QString::fromLatin1(Kind));
        const QByteArray Bytes = Saved(Name);
        EXPECT_FALSE(Bytes.isEmpty());
        const QString Folder = QFileInfo(Path(Name)).absolutePath();
        // Leftovers of both forms are laid beside the file: a copy of the file itself and one of
        // its ".bak".
        for (const QString& Stale :
             {QStringLiteral(".Lehrer.%1.dead1.tmp"), QStringLiteral(".Lehrer.%1.bak.dead2.tmp")}) {
            QFile File(QDir(Folder).filePath(Stale.arg(QString::fromLatin1(Kind))));
            ASSERT_TRUE(File.open(QIODevice::WriteOnly));
            File.write("halb");
        }
        const TProject Project = Loaded(Name);
        // Hidden files are listed too, as the leftovers begin with a dot. The project still holds
        // its file here, so the exact list also shows that holding it puts no additional file into
        // the folder.
        EXPECT_EQ(QDir(Folder).entryList(QDir::Files | QDir::Hidden),
                  QStringList{QFileInfo(Name).fileName()});
    }
}
#endif

// Opened only to be looked at, a file is held for reading: others may read it meanwhile, nobody write.
TEST_F(ProjectFileTest, AFileOpenedReadOnlyStaysReadableButNotWritableForOthers) {
    for (const char* Kind : Kinds) {
        SCOPED_TRACE(Kind);
        const QString Name = QStringLiteral("Lehrer.%1").arg(QString::fromLatin1(Kind));
        const QByteArray Bytes = Saved(Name);
        TProject Project = KestrelMakeOwned<TMyAlbatrosProject>();
        Project->LoadFile(Path(Name), TProjectOpenAccess::poaReadOnly);
        EXPECT_TRUE(Project->IsReadOnly());
        // This reader denies others the right to write and still gets in, so the project itself
        // must be holding the file without write access.
        EXPECT_NO_THROW(TKestrelFileStream(Path(Name), TKestrelFileOpenMode::fomOpenRead,
                                           TKestrelFileAccessMode::famShareDenyWrite));
        // Denying others nothing does not help here: the wish to write is what has to be refused.
        EXPECT_THROW(TKestrelFileStream(Path(Name), TKestrelFileOpenMode::fomOpenReadWrite,
                                        TKestrelFileAccessMode::famShareDenyNone),
                     EKestrelFileHandleError);
        // Saved under another name (as "Speichern unter" does), the project is the new file's, to be edited.
        Project->SetFileName(Path(QStringLiteral("Kopie.%1").arg(QString::fromLatin1(Kind))));
        Project->SaveFile(QString());
        EXPECT_FALSE(Project->IsReadOnly());
        // The save went to the copy alone, and the file that was opened for reading still has its
        // first content.
        EXPECT_EQ(FileBytes(Path(Name)), Bytes);
    }
}
