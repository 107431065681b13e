#pragma once

#include "KestrelMemTable.h"
#include "KestrelMemTableModel.h"
#include "uLookupTables.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <array>
#include <memory>

class TMyAlbatrosDocument;
class TMyAlbatrosProject;

// A read-only list model over each lookup table, which every lookup editor of the views and dialogs
// offers as its drop-down list. The tables are the document's (the main window's module) or the
// module's own.
class TLookupModule : public QObject {
    Q_OBJECT

public:
    using TTable = TLookupTables::TTable;
    using enum TLookupTables::TTable;
    static constexpr int TableCount = TLookupTables::TableCount;

    // Registers itself as LookupModule; a second module raises EKestrelSingletonError. Without
    // Tables it has tables of its own; Tables (the document's) must outlive it.
    explicit TLookupModule(QObject* Parent = nullptr, TLookupTables* Tables = nullptr);
    // Clears LookupModule.
    ~TLookupModule() override;

    TMyAlbatrosProject* ProjectObj() const { return FProjectObj; }
    void SetProjectObj(TMyAlbatrosProject* Value) { FProjectObj = Value; }
    // Fills every table from ProjectObj; without a project the tables are open and empty.
    void Initialize();
    // Describes the document's project from now on; the document fills its tables whenever another
    // project becomes its own, and only then. The module stays, so the lists of open editors and the
    // views' grade filter stay valid through a failed open.
    void Follow(const TMyAlbatrosDocument& Document);

    // "Abschluesse", "Grades", ...
    static QString TableName(TTable Table) { return TLookupTables::TableName(Table); }
    TKestrelMemTable& Table(TTable Table) { return FTables->Table(Table); }
    const TKestrelMemTable& Table(TTable Table) const { return FTables->Table(Table); }
    // The drop-down list of a table (named "gv_" + table name as its object name); its columns are
    // the list columns: "Token" and "Description", for grades "ID", "Token" and "Description".
    TKestrelMemTableModel& ListView(TTable Table) const { return *FListViews[Table]; }
    // The name of a list column: "col_" + table + "_" + field, e.g. "col_Grades_Token".
    static QString ListColumnName(TTable Table, const QString& FieldName);

    TKestrelMemTable& Abschluesse() { return Table(tAbschluesse); }
    TKestrelMemTable& Abschlussarten() { return Table(tAbschlussarten); }
    TKestrelMemTable& Empfehlungen() { return Table(tEmpfehlungen); }
    TKestrelMemTable& Fachstati() { return Table(tFachstati); }
    TKestrelMemTable& Niveaus() { return Table(tNiveaus); }
    TKestrelMemTable& Grades() { return Table(tGrades); }
    TKestrelMemTable& Unterrichtsarten() { return Table(tUnterrichtsarten); }
    TKestrelMemTable& Versetzungsarten() { return Table(tVersetzungsarten); }
    TKestrelMemTable& Zeugnisbeurteilungen() { return Table(tZeugnisbeurteilungen); }
    TKestrelMemTable& CertificateComments() { return Table(tCertificateComments); }

    TKestrelMemTableModel& gv_Abschluesse() const { return ListView(tAbschluesse); }
    TKestrelMemTableModel& gv_Abschlussarten() const { return ListView(tAbschlussarten); }
    TKestrelMemTableModel& gv_Empfehlungen() const { return ListView(tEmpfehlungen); }
    TKestrelMemTableModel& gv_Fachstati() const { return ListView(tFachstati); }
    TKestrelMemTableModel& gv_Niveaus() const { return ListView(tNiveaus); }
    TKestrelMemTableModel& gv_Grades() const { return ListView(tGrades); }
    TKestrelMemTableModel& gv_Unterrichtsarten() const { return ListView(tUnterrichtsarten); }
    TKestrelMemTableModel& gv_Versetzungsarten() const { return ListView(tVersetzungsarten); }
    TKestrelMemTableModel& gv_Zeugnisbeurteilungen() const { return ListView(tZeugnisbeurteilungen); }
    TKestrelMemTableModel& gv_CertificateComments() const { return ListView(tCertificateComments); }

    // The views' grade filter: installed as the grade table's record filter, switched on and off.
    void SetGradesFilter(TKestrelMemRecordFilter Filter);
    void SetGradesFiltered(bool Value);

private:
    TMyAlbatrosProject* FProjectObj = nullptr;
    std::unique_ptr<TLookupTables> FOwnTables;
    TLookupTables* FTables;
    std::array<TKestrelMemTableModel*, TableCount> FListViews{};
};

// The one lookup module, or none.
TLookupModule* LookupModule();
// Frees the current module, if any, then creates one filled from the project.
void CreateLookupModule(TMyAlbatrosProject* Project);
void FreeLookupModule();
