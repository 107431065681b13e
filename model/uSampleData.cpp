/*
 * Fills a project with invented school data: header, catalogs, grades, classes, students with
 * their courses, and the column layout. GenerateSampleData hands the work to a generator object
 * whose Run clears the project and calls the steps in a fixed order, since later steps read what
 * earlier ones stored. One seeded random generator feeds the identifiers as well as the drawn
 * values, so adding, removing or moving a draw changes what comes after it. The tables at the top
 * supply the texts, and several of their tokens are repeated as literals in the steps.
 */
#include "uSampleData.h"

#include "KestrelGuid.h"
#include "uProject.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <array>
#include <iterator>
#include <random>

namespace {

// The strings are UTF-8 with umlauts, so they are turned into QString with fromUtf8 and not as
// Latin-1.
struct TEntry {
    const char* Token;
    const char* Description;
};

constexpr TEntry Abschluesse[] = {{"HSA", "Hauptschulabschluss"},
                                  {"MSA", "Mittlerer Schulabschluss"},
                                  {"FHR", "Fachhochschulreife"},
                                  {"AHR", "Allgemeine Hochschulreife"}};
constexpr TEntry Abschlussarten[] = {{"Q", "qualifizierend"}, {"E", "erweitert"}, {"G", "gleichwertig"}};
constexpr TEntry Empfehlungen[] = {
    {"GY", "Gymnasium"}, {"RS", "Realschule"}, {"HS", "Hauptschule"}, {"GS", "Gesamtschule"}};
// AddCourses writes the token P into the courses as a literal, so a change here has to be made
// there too.
constexpr TEntry Fachstati[] = {{"P", "Pflichtfach"}, {"W", "Wahlpflichtfach"}, {"F", "freiwilliges Fach"}};
// AddCourses picks between G and E by literal, so both tokens have to stay in step with it.
constexpr TEntry Niveaus[] = {{"G", "Grundniveau"}, {"E", "Erweitertes Niveau"}};
// KL goes to the courses of classes with grades or fill-in texts, GK and LK to those with points;
// AddCourses spells the tokens out itself.
constexpr TEntry Unterrichtsarten[] = {
    {"KL", "Klassenunterricht"}, {"GK", "Grundkurs"}, {"LK", "Leistungskurs"}};
// AddStudent uses only V and NV, depending on whether the student is promoted; the other two
// entries just fill the catalog.
constexpr TEntry Versetzungsarten[] = {{"V", "versetzt"},
                                       {"NV", "nicht versetzt"},
                                       {"VA", "versetzt mit Ausgleich"},
                                       {"WH", "freiwillige Wiederholung"}};
// A course stores the description from this table as its text, not the token.
constexpr TEntry Beurteilungen[] = {
    {"B1", "Er/Sie arbeitet stets aufmerksam und zuverlässig mit."},
    {"B2", "Die Beiträge im Unterricht sind häufig weiterführend und gut begründet."},
    {"B3", "Schriftliche Aufgaben werden sorgfältig und vollständig erledigt."},
    {"B4", "Die Mitarbeit im Unterricht sollte regelmäßiger werden."},
    {"B5", "Hausaufgaben fehlen gelegentlich; größere Sorgfalt wäre wünschenswert."},
    {"B6", "Im Sportunterricht zeigt er/sie großen Einsatz und Fairness."}};
constexpr TEntry Bemerkungen[] = {{"VS", "Die Versetzung ist gefährdet."},
                                  {"AG", "Nahm erfolgreich an der Arbeitsgemeinschaft „Schulgarten“ teil."},
                                  {"SV", "Engagierte sich als Klassensprecher/in in der Schülervertretung."},
                                  {"ST", "Hat den Streitschlichterlehrgang mit Erfolg abgeschlossen."},
                                  {"FÖ", "Nahm an der Förderung in Deutsch als Zweitsprache teil."}};

// Subjects get no catalog of their own in the project; number and token are copied into each
// course.
struct TSubject {
    int32_t Id;
    const char* Token;
};
// The order matters: a run with n subjects takes the first n rows, the first two become advanced
// courses in points classes, and the first three get a level in classes with grades.
constexpr TSubject Subjects[] = {{10, "De"},  {20, "Ma"},  {30, "En"},   {40, "Bio"}, {50, "Ch"},
                                 {60, "Ph"},  {70, "Ge"},  {80, "Ek"},   {90, "Ku"},  {100, "Mu"},
                                 {110, "Sp"}, {120, "Re"}, {130, "Inf"}, {140, "Fr"}, {150, "La"},
                                 {160, "Sn"}, {170, "It"}, {180, "Pl"},  {190, "Wi"}, {200, "Ps"}};

// PickFrom takes the length from the array, so names can be added freely, but a different length
// changes which names a given seed yields.
constexpr const char* GirlsNames[] = {"Jülide", "Käthe", "Lea",    "Zoë",   "Anna-Lena", "Maren", "Hümeyra",
                                      "Sophie", "Mia",   "Jördis", "Merle", "Emilia",    "Lötte", "Ida"};
constexpr const char* BoysNames[] = {"Jörg", "Sören", "Björn", "Günther", "Lukas",  "Malte", "Jürgen",
                                     "Ömer", "Finn",  "Till",  "Jonas",   "Bärend", "Noah",  "Fynn"};
constexpr const char* LastNames[] = {"Müller",  "Weiß",     "Groß",   "Schäfer", "Köhler", "Strauß",
                                     "Bäcker",  "Schröder", "Jäger",  "Krüger",  "Böhm",   "Fuß",
                                     "Meißner", "Günther",  "Öztürk", "Nußbaum", "Hoß",    "Löffler",
                                     "Süß",     "Bergmann", "Wagner"};

// Grade catalog numbers: grades from 1, points from 101 (0 points) and fill-in texts from 201.
constexpr int32_t FirstValueGrade = 1;
// Five grades with three steps each plus the single 6 make 5 * 3 + 1 = 16, so the numbers run from
// 1 to 16. AddGrades has to create exactly these, because random grades are drawn from this range.
constexpr int32_t ValueGradeCount = 16;  // 1+ ... 5-, 6
// The number is 101 plus the points: 0 points is 101 and 15 points is 116, which stays below the
// fill-in texts.
constexpr int32_t FirstPointsGrade = 101;
constexpr int32_t FirstFillGrade = 201;
// Numbered from 201 in this order, so the four entries take 201 to 204; GradeFor draws from the
// table's length.
constexpr TEntry FillGrades[] = {
    {"tg", "teilgenommen"}, {"b", "befreit"}, {"ne", "nicht erteilt"}, {"nb", "nicht beurteilt"}};

// The grid columns and the certificate data fields of the layout: field name, caption, editable,
// visible.
struct TLayoutRow {
    const char* Fieldname;
    const char* Displayname;
    bool Editable;
    bool Visible;
};
// Note4, Note5 and Endnote2 are hidden, in line with AddGrades, which gives courses no value for
// them. The Endnote1 row has to stay, because AddLayout looks that column up by name and uses the
// result directly.
constexpr TLayoutRow GridRows[] = {{"Position", "Pos.", false, true},
                                   {"Faktor", "Faktor", false, true},
                                   {"Unterrichtsart", "Art", false, true},
                                   {"Fachstatus", "Status", false, false},
                                   {"Schwerpunkt", "Schwerpunkt", false, false},
                                   {"Niveau", "Niveau", false, true},
                                   {"Note1", "Note 1", true, true},
                                   {"Note2", "Note 2", true, true},
                                   {"Note3", "Note 3", true, true},
                                   {"Note4", "Note 4", true, false},
                                   {"Note5", "Note 5", true, false},
                                   {"Endnote1", "Zeugnisnote", true, true},
                                   {"Endnote2", "Endnote 2", false, false},
                                   {"Beurteilung", "Beurteilung", true, true},
                                   {"Merkmal", "Merkmal", false, false},
                                   {"Mahnung", "Mahnung", true, true},
                                   {"Tutor", "Tutor", false, false},
                                   {"Fachlehrer", "Fachlehrer", false, true},
                                   {"Zusatznote1", "Mündlich", true, true},
                                   {"Zusatznote2", "Schriftlich", true, true},
                                   {"Zusatznote3", "Zusatznote 3", false, false},
                                   {"Vornote", "Vornote", false, true},
                                   {"VergesseneHA", "Verg. HA", true, true},
                                   {"VergesseneAM", "Verg. AM", true, true},
                                   {"Personalnr", "Personalnr.", false, false}};
constexpr TLayoutRow DataRows[] = {{"Abschluss1", "Abschluss 1", true, true},
                                   {"Abschluss1Art", "Abschlussart 1", true, true},
                                   {"Abschluss1Datum", "Abschlussdatum 1", true, true},
                                   {"Abschluss1Note", "Abschlussnote 1", true, true},
                                   {"Abschluss2", "Abschluss 2", true, false},
                                   {"Abschluss2Art", "Abschlussart 2", true, false},
                                   {"Abschluss2Datum", "Abschlussdatum 2", true, false},
                                   {"Abschluss2Note", "Abschlussnote 2", true, false},
                                   {"Versetzt", "Versetzt", true, true},
                                   {"Versetzungsart", "Versetzungsart", true, true},
                                   {"ZeugniskonferenzAm", "Zeugniskonferenz", true, true},
                                   {"Zeugnisdatum", "Zeugnisdatum", true, true},
                                   {"Leistungsanforderungen", "Leistungsanforderung", true, false},
                                   {"Verhalten", "Verhalten", true, true},
                                   {"Mitarbeit", "Mitarbeit", true, true},
                                   {"Unterrichtstage", "Unterrichtstage", true, true},
                                   {"Versaeumnisse", "Versäumnisse", true, true},
                                   {"Fehltage", "Fehltage", true, true},
                                   {"FehltageU", "davon unentschuldigt", true, true},
                                   {"Fehlstunden", "Fehlstunden", true, true},
                                   {"FehlstundenU", "davon unentschuldigt", true, true},
                                   {"FehltagePraktikum", "Fehltage Praktikum", true, false},
                                   {"FehltagePraktikumU", "davon unentschuldigt", true, false}};

// Counts days from 30 December 1899, the zero day of the date numbers used by OLE and Delphi. 1
// January 1900 gives 2 and 30 January 2026 gives 46052.
double DateSerial(int Year, int Month, int Day) {
    return static_cast<double>(QDate(1899, 12, 30).daysTo(QDate(Year, Month, Day)));
}

// Built for a single Run: it refers to the caller's project, which has to outlive it, and carries
// the random state, the subject count and the course counter from step to step.
class TSampleGenerator {
public:
    TSampleGenerator(TMyAlbatrosProject& AProject, uint32_t Seed) : FProject(AProject), FRandom(Seed) {}

    void Run(int StudentCount, int SubjectCount) {
        FProject.Clear();
        // The header comes before the courses, which copy the teacher's name from it.
        AddHeader();
        AddCatalogs();
        AddGrades();
        AddClasses(StudentCount);
        // Gives 8 to 15 subjects.
        const int DrawnSubjectCount = 8 + Below(8);  // drawn always, so the draws after it stay the same
        // A requested count is capped at the 20 rows of the table, so AddCourses can index it
        // without a check; 0 or less selects the drawn count.
        FSubjectCount = SubjectCount > 0 ? std::min(SubjectCount, static_cast<int>(std::size(Subjects)))
                                         : DrawnSubjectCount;
        const TClasses& Classes = *FProject.Classes();
        for (int Index = 0; Index < StudentCount; ++Index) {
            // Deals the students out to the classes in turn: with four classes, student 5 goes to
            // class 1. The count cannot be 0, since AddClasses creates at least three.
            const TClass& Class = *Classes.Item(Index % Classes.Count());
            AddCourses(AddStudent(Index, Class), Class.GradeType());
        }
        // The replacement options start empty, so the layout can only be filled in afterwards. The
        // new identifier comes from the seed like the others.
        FProject.ReplaceOptions(NextId());
        AddLayout();
    }

private:
    // A number below Count, the same on every platform (the standard distributions are not).
    int Below(int Count) { return static_cast<int>(FRandom() % static_cast<uint32_t>(Count)); }
    // Below(100) gives 0 to 99, so 20 percent means the values 0 to 19. One number is drawn
    // whatever the percentage, even for 0 or 100.
    bool Chance(int Percent) { return Below(100) < Percent; }
    // The length is deduced from the array type, which keeps the index in range; a plain pointer
    // would not compile here.
    template <class T, size_t N>
    const T& PickFrom(const T (&Items)[N]) {
        return Items[Below(static_cast<int>(N))];
    }

    // Four draws of 32 bits fill the 16 bytes, so each new identifier moves the random sequence on
    // by four.
    TKestrelGuid NextId() {
        std::array<uint8_t, 16> Bytes;
        for (size_t Index = 0; Index < Bytes.size(); Index += 4) {
            const uint32_t Word = FRandom();
            for (size_t Byte = 0; Byte < 4; ++Byte) {
                // Shifting puts the low byte first on every machine: 0x11223344 becomes 44 33 22
                // 11.
                Bytes[Index + Byte] = static_cast<uint8_t>(Word >> (8 * Byte));
            }
        }
        // Only the upper half of the byte is replaced, for example 0xAB becomes 0x4B. The version
        // sits in byte 7 and not 6 because the 16-bit field holding it is stored low byte first.
        Bytes[7] = static_cast<uint8_t>((Bytes[7] & 0x0F) | 0x40);  // version 4, stored little-endian
        // The top two bits become binary 10, the standard variant mark: 0xC5 turns into 0x85.
        Bytes[8] = static_cast<uint8_t>((Bytes[8] & 0x3F) | 0x80);
        return TKestrelGuid(Bytes);
    }

    // A new item of the list's class with an identifier from the seed.
    template <class T>
    T* NewItem(TKestrelDataList& List) {
        // The cast relies on the data class of T creating a T; the list passed has to be one that
        // holds such items.
        auto* Item = static_cast<T*>(T::StaticDataClass().Create(&List, NextId()));
        List.Add(Item);
        return Item;
    }

    void AddCatalog(TCatalogs& List, const TEntry& Entry) {
        TCatalog* Catalog = NewItem<TCatalog>(List);
        Catalog->SetToken(QString::fromUtf8(Entry.Token));
        Catalog->SetDescription(QString::fromUtf8(Entry.Description));
    }
    template <size_t N>
    void AddCatalogs(TCatalogs& List, const TEntry (&Entries)[N]) {
        for (const TEntry& Entry : Entries) {
            AddCatalog(List, Entry);
        }
    }

    void AddHeader() {
        FProject.TenantId().SetAsInt(1);
        FProject.TeacherId().SetAsInt(4711);
        FProject.TermId().SetAsInt(20252);
        FProject.SetTeacherToken(QStringLiteral("MÜL"));
        FProject.SetTeacherName(QStringLiteral("Jürgen Müller"));
        FProject.SetTermName(QStringLiteral("Schuljahr 2025/26, 1. Halbjahr"));
        FProject.SetDescription(QStringLiteral("Beispieldatei für die Zeugnisnoten"));
    }

    void AddCatalogs() {
        AddCatalogs(*FProject.Abschluesse(), Abschluesse);
        AddCatalogs(*FProject.Abschlussarten(), Abschlussarten);
        AddCatalogs(*FProject.Empfehlungen(), Empfehlungen);
        AddCatalogs(*FProject.Fachstati(), Fachstati);
        AddCatalogs(*FProject.Niveaus(), Niveaus);
        AddCatalogs(*FProject.Unterrichtsarten(), Unterrichtsarten);
        AddCatalogs(*FProject.Versetzungsarten(), Versetzungsarten);
        AddCatalogs(*FProject.Zeugnisbeurteilungen(), Beurteilungen);
        // Counted up before use, so the comments are numbered from 1 in table order.
        int32_t Position = 0;
        for (const TEntry& Entry : Bemerkungen) {
            TCertificateComment* Comment = NewItem<TCertificateComment>(*FProject.CertificateComments());
            Comment->SetToken(QString::fromUtf8(Entry.Token));
            Comment->SetDescription(QString::fromUtf8(Entry.Description));
            Comment->SetAttribute(QStringLiteral("Bemerkung"));
            Comment->SetPosition(++Position);
        }
    }

    // Id is the number by which students and courses refer to the grade, so it has to match the
    // ranges GradeFor draws from.
    void AddGrade(int32_t Id, const QString& Token, const QString& Description, float Value,
                  TGradeTypes Type) {
        TGrade* Grade = NewItem<TGrade>(*FProject.Noten());
        Grade->SetAlbatrosId(Id);
        Grade->SetToken(Token);
        Grade->SetDescription(Description);
        Grade->SetGradeValue(Value);
        Grade->SetGradeType(Type);
    }

    void AddGrades() {
        static const char* const Words[] = {"sehr gut", "gut", "befriedigend", "ausreichend", "mangelhaft"};
        int32_t Id = FirstValueGrade;
        // Each pass uses three numbers, and a plus lowers the value because smaller is better.
        // Grade 2 gives number 4 as 2+ with 1.7, number 5 as 2 with 2.0 and number 6 as 2- with
        // 2.3.
        for (int Grade = 1; Grade <= 5; ++Grade) {
            const QString Word = QString::fromUtf8(Words[Grade - 1]);
            AddGrade(Id++, QStringLiteral("%1+").arg(Grade), Word + QStringLiteral(" plus"),
                     static_cast<float>(Grade) - 0.3f, TGradeTypes::gtValue);
            AddGrade(Id++, QString::number(Grade), Word, static_cast<float>(Grade), TGradeTypes::gtValue);
            AddGrade(Id++, QStringLiteral("%1-").arg(Grade), Word + QStringLiteral(" minus"),
                     static_cast<float>(Grade) + 0.3f, TGradeTypes::gtValue);
        }
        // After five passes Id is 16, the last number of the range; the 6 has no plus or minus.
        AddGrade(Id, QStringLiteral("6"), QStringLiteral("ungenügend"), 6.0f, TGradeTypes::gtValue);
        for (int Points = 0; Points <= 15; ++Points) {
            AddGrade(FirstPointsGrade + Points, QString::number(Points),
                     Points == 1 ? QStringLiteral("1 Punkt") : QStringLiteral("%1 Punkte").arg(Points),
                     static_cast<float>(Points), TGradeTypes::gtPoints);
        }
        int32_t FillId = FirstFillGrade;
        // The value 0.0 is also that of 0 points, so it is the grade type that tells a fill-in
        // text apart.
        for (const TEntry& Entry : FillGrades) {
            AddGrade(FillId++, QString::fromUtf8(Entry.Token), QString::fromUtf8(Entry.Description), 0.0f,
                     TGradeTypes::gtFill);
        }
    }

    // At least one class of each grade kind: grades for the middle school, points for the upper
    // school, fill-in texts for the first years.
    void AddClasses(int StudentCount) {
        // Rounds up to classes of at most 25: 75 students need three, 76 need four. Fewer students
        // still get three classes, one of each kind.
        const int Count = std::max(3, (StudentCount + 24) / 25);
        for (int Index = 0; Index < Count; ++Index) {
            TClass* Class = NewItem<TClass>(*FProject.Classes());
            Class->SetAlbatrosId(1000 + Index);
            const int Kind = Index % 3;
            // Index % 3 picks the kind and Index / 3 counts the classes within that kind, so each
            // kind names its classes independently of the others.
            const int Series = Index / 3;
            if (Kind == 0) {
                // Runs through years 5 to 10 before the letter moves on: series 0 is 5a, series 5
                // is 10a and series 6 is 5b.
                Class->SetToken(
                    QStringLiteral("%1%2").arg(5 + Series % 6).arg(QChar(u'a' + Series / 6 % 26)));
                Class->SetGradeType(TGradeTypes::gtValue);
            } else if (Kind == 1) {
                // Two years per letter: series 0 to 2 give Q1a, Q2a and Q1b.
                Class->SetToken(
                    QStringLiteral("Q%1%2").arg(1 + Series % 2).arg(QChar(u'a' + Series / 2 % 26)));
                Class->SetGradeType(TGradeTypes::gtPoints);
            } else {
                // Years 1 to 4 per letter: series 3 gives 4a and series 4 gives 1b.
                Class->SetToken(
                    QStringLiteral("%1%2").arg(1 + Series % 4).arg(QChar(u'a' + Series / 4 % 26)));
                Class->SetGradeType(TGradeTypes::gtFill);
            }
        }
    }

    TStudent* AddStudent(int Index, const TClass& Class) {
        TStudent* Student = NewItem<TStudent>(*FProject.Students());
        // Drawn once and kept, so that the first name and the stored sex agree.
        const bool Girl = Chance(50);
        // The student number and the term number come from the index and not from a draw, so they
        // are unique within a run.
        Student->AlbatrosId().SetAsInt(10000 + Index);
        Student->StudentTermId().SetAsInt(50000 + Index);
        Student->ClassId().SetAsInt(Class.AlbatrosId());
        Student->SetVorname(QString::fromUtf8(Girl ? PickFrom(GirlsNames) : PickFrom(BoysNames)));
        Student->SetNachname(QString::fromUtf8(PickFrom(LastNames)));
        Student->SetGeschlecht(Girl ? u'W' : u'M');
        // The day stops at 28, so it exists in every month, February included.
        Student->Geburtsdatum().SetAsDateTime(DateSerial(2008 + Below(10), 1 + Below(12), 1 + Below(28)));
        // Padded with zeros to six digits: index 5 gives S020005.
        Student->SetPersonalnummer(QStringLiteral("S%1").arg(20000 + Index, 6, 10, QChar(u'0')));
        Student->Schulbesuchsjahr().SetAsInt(1 + Below(13));
        Student->Zugang().SetAsDateTime(DateSerial(2016 + Below(8), 8, 1));
        Student->Zeugnisdatum().SetAsDateTime(DateSerial(2026, 1, 30));
        Student->ZeugniskonferenzAm().SetAsDateTime(DateSerial(2026, 1, 22));
        Student->Fehltage().SetAsInt(Below(12));
        Student->FehltageU().SetAsInt(Below(3));
        Student->Fehlstunden().SetAsInt(Below(40));
        Student->FehlstundenU().SetAsInt(Below(6));
        Student->Unterrichtstage().SetAsInt(95);
        if (Chance(70)) {
            // These two use the grades 1+ to 6 whatever the class's own grade kind is.
            Student->MitarbeitGradeId().SetAsInt(FirstValueGrade + Below(ValueGradeCount));
            Student->VerhaltenGradeId().SetAsInt(FirstValueGrade + Below(ValueGradeCount));
        }
        if (Chance(80)) {
            // Of all students about 72 percent get J, 8 percent N, and the remaining 20 percent
            // keep both fields unset.
            Student->SetVersetzt(Chance(90) ? QStringLiteral("J") : QStringLiteral("N"));
            // Derived from the value just stored, so the two fields cannot contradict each other.
            Student->SetVersetzungsart(QString::fromUtf8(Student->Versetzt() == u"J" ? "V" : "NV"));
        }
        if (Chance(15)) {
            const TEntry& Abschluss = PickFrom(Abschluesse);
            Student->SetAbschluss1(QString::fromUtf8(Abschluss.Token));
            Student->SetAbschluss1Art(QString::fromUtf8(PickFrom(Abschlussarten).Token));
            Student->Abschluss1Datum().SetAsDateTime(DateSerial(2026, 1, 30));
            // Below(31) gives 0 to 30, so the grade lies between 1.0 and 4.0 in tenths: a draw of
            // 17 gives 2.7.
            Student->Abschluss1Note().SetAsFloat(1.0f + static_cast<float>(Below(31)) / 10.0f);
        }
        if (Chance(30)) {
            Student->SetEmpfehlung(QString::fromUtf8(PickFrom(Empfehlungen).Token));
        }
        static const uint8_t TeacherTypes[] = {0, 1, 2, 255};
        Student->SetLehrerTyp(PickFrom(TeacherTypes));
        Student->SetTeilnahmeAnZusatzangebot(Chance(20));
        Student->SetVonSportBefreit(Chance(3));
        if (Chance(25)) {
            const TEntry& Entry = PickFrom(Bemerkungen);
            // The comment goes into the student's own list, not the project's catalog, and carries
            // the text without the token. As the only one there it has position 1.
            TCertificateComment* Comment = NewItem<TCertificateComment>(Student->CertificateComments());
            Comment->SetDescription(QString::fromUtf8(Entry.Description));
            Comment->SetAttribute(QStringLiteral("Bemerkung"));
            Comment->SetPosition(1);
        }
        return Student;
    }

    // A grade of the class's kind; fill-in texts now and then, missing ones in MissingPercent cases.
    int32_t GradeFor(TGradeTypes Kind, int MissingPercent) {
        // A missing grade is -1, which no catalog entry created here uses, as their numbers start
        // at 1.
        if (Chance(MissingPercent)) {
            return -1;
        }
        // Fill-in classes skip the second draw, because the left side already decides. In a points
        // class with 20 percent missing, about 1.6 percent of the grades end up as fill-in texts
        // and 78.4 percent as points.
        if (Kind == TGradeTypes::gtFill || Chance(2)) {
            return FirstFillGrade + Below(static_cast<int>(std::size(FillGrades)));
        }
        return Kind == TGradeTypes::gtPoints ? FirstPointsGrade + Below(16)
                                             : FirstValueGrade + Below(ValueGradeCount);
    }

    // Creates one course for each of the first FSubjectCount subjects, linked to the student. Kind
    // is the grade kind of the student's class and decides type, factor and level as well as the
    // grades.
    void AddCourses(TStudent* Student, TGradeTypes Kind) {
        for (int Index = 0; Index < FSubjectCount; ++Index) {
            const TSubject& Subject = Subjects[Index];
            TCourse* Course = NewItem<TCourse>(*FProject.Courses());
            // The counter runs on across students, so numbers stay unique: with ten subjects the
            // second student's courses are 11 to 20.
            Course->AlbatrosId().SetAsInt(++FCourseNumber);
            Course->SubjectId().SetAsInt(Subject.Id);
            Course->SetSubjectToken(QString::fromUtf8(Subject.Token));
            Course->SetStudent(Student);
            Course->Position().SetAsInt(Index + 1);
            Course->SetFachstatus(QStringLiteral("P"));
            Course->SetFachlehrer(FProject.TeacherName());
            if (Kind == TGradeTypes::gtPoints) {
                // The first two subjects, De and Ma, count double; the others are basic courses
                // with factor 1.
                const bool Advanced = Index < 2;
                Course->SetUnterrichtsart(Advanced ? QStringLiteral("LK") : QStringLiteral("GK"));
                Course->KursNr().SetAsInt(1 + Below(3));
                Course->Faktor().SetAsFloat(Advanced ? 2.0f : 1.0f);
                Course->SetTutor(QStringLiteral("Frau Schäfer"));
            } else {
                Course->SetUnterrichtsart(QStringLiteral("KL"));
                Course->Faktor().SetAsFloat(1.0f);
            }
            // The level is drawn only for De, Ma and En in classes with grades; other courses use
            // up no random number here.
            if (Kind == TGradeTypes::gtValue && Index < 3) {
                Course->SetNiveau(Chance(50) ? QStringLiteral("G") : QStringLiteral("E"));
            }
            AddGrades(*Course, Kind);
        }
    }

    void AddGrades(TCourse& Course, TGradeTypes Kind) {
        // The accessors return references, so the loop writes straight into the course. The order
        // of the fields fixes which draw each one gets.
        for (TMyAlbatrosInteger* Grade : {&Course.Note1Id(), &Course.Note2Id(), &Course.Note3Id()}) {
            Grade->SetAsInt(GradeFor(Kind, 20));
        }
        Course.Endnote1Id().SetAsInt(GradeFor(Kind, 10));
        Course.ZusatzNote1Id().SetAsInt(GradeFor(Kind, 40));
        Course.ZusatzNote2Id().SetAsInt(GradeFor(Kind, 40));
        Course.VornoteId().SetAsInt(GradeFor(Kind, 30));
        // Fill-in classes always get a written assessment, the others in about one case of ten.
        if (Kind == TGradeTypes::gtFill || Chance(10)) {
            Course.SetBeurteilung(QString::fromUtf8(PickFrom(Beurteilungen).Description));
        }
        if (Chance(5)) {
            // Gives 1 to 3; in the other 95 percent of cases the field stays as the new course has
            // it.
            Course.Mahnung().SetAsInt(1 + Below(3));
        }
        Course.VergesseneHA().SetAsInt(Below(6));
        Course.VergesseneAM().SetAsInt(Below(3));
    }

    void AddLayout() {
        TColumns& Columns = *FProject.Options()->Columns();
        // Rows is generic because the two tables differ in length, and the size is part of the
        // array type.
        const auto AddRows = [&](const auto& Rows, bool GridColumn) {
            for (const TLayoutRow& Row : Rows) {
                TColumn* Column = NewItem<TColumn>(Columns);
                Column->SetFieldname(QString::fromUtf8(Row.Fieldname));
                Column->SetDisplayname(QString::fromUtf8(Row.Displayname));
                Column->SetEditable(Row.Editable);
                Column->SetVisible(Row.Visible);
                Column->SetGridColumn(GridColumn);
                Column->SetCustomization({TColumnCustomizationType::ccVisibility});
            }
        };
        // Grid columns are added before the data fields, each in table order; only the flag passed
        // here keeps the two groups apart.
        AddRows(GridRows, true);
        AddRows(DataRows, false);
        // The school renamed one column.
        Columns.Find(QStringLiteral("Endnote1"))->SetCustomname(QStringLiteral("Halbjahresnote"));
    }

    TMyAlbatrosProject& FProject;
    std::mt19937 FRandom;
    // Set in Run before the first course is made and never above the length of Subjects.
    int FSubjectCount = 0;
    // The last number given out; the first course gets 1.
    int32_t FCourseNumber = 0;
};

}  // namespace

// Passing 0 as the subject count lets the seed choose between 8 and 15 subjects.
void GenerateSampleData(TMyAlbatrosProject& Project, int StudentCount, uint32_t Seed) {
    GenerateSampleData(Project, StudentCount, Seed, 0);
}

// A negative student count is treated as 0, which still yields the header, catalogs, three classes
// and the layout, but no students or courses. The project's previous data is cleared in every
// case.
void GenerateSampleData(TMyAlbatrosProject& Project, int StudentCount, uint32_t Seed, int SubjectCount) {
    TSampleGenerator(Project, Seed).Run(std::max(0, StudentCount), SubjectCount);
}
