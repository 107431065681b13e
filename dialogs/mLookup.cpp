/*
 * Manages the single registered lookup module and its list models over the lookup tables. The
 * constructor builds one model per table and registers the module; the destructor removes both.
 * The tables are filled from the current project by Initialize, while Follow only keeps the
 * project pointer in step with a document.
 */
#include "mLookup.h"

#include "KestrelConsts.h"
#include "uDocument.h"
#include "uProject.h"

#include <memory>

namespace {

TLookupModule* GLookupModule = nullptr;

}  // namespace

TLookupModule::TLookupModule(QObject* Parent, TLookupTables* Tables)
    : QObject(Parent),
      FOwnTables(Tables ? nullptr : std::make_unique<TLookupTables>()),
      FTables(Tables ? Tables : FOwnTables.get()) {
    // Checked before anything is registered: a throwing constructor runs no destructor, so the
    // existing module stays registered.
    if (GLookupModule != nullptr) {
        throw EKestrelSingletonError(QStringLiteral("TLookupModule"));
    }
    for (int Index = 0; Index < TableCount; ++Index) {
        const auto Kind = static_cast<TTable>(Index);
        auto* View = new TKestrelMemTableModel(&FTables->Table(Kind), this);
        View->setObjectName(QStringLiteral("gv_") + TableName(Kind));
        if (Kind == tGrades) {
            View->SetColumns({QStringLiteral("ID"), QStringLiteral("Token"), QStringLiteral("Description")});
        } else {
            View->SetColumns({QStringLiteral("Token"), QStringLiteral("Description")});
        }
        FListViews[Index] = View;
    }
    GLookupModule = this;
}

TLookupModule::~TLookupModule() {
    // The list models go first: they listen to the tables.
    for (TKestrelMemTableModel*& View : FListViews) {
        // As children of this object the models would otherwise be deleted by the QObject
        // destructor, after FOwnTables is already gone.
        delete View;
        View = nullptr;
    }
    if (GLookupModule == this) {
        GLookupModule = nullptr;
    }
}

void TLookupModule::Initialize() {
    FTables->Fill(FProjectObj);
}

void TLookupModule::Follow(const TMyAlbatrosDocument& Document) {
    // Passing this as context ends the connection when the module is destroyed. Document is
    // captured by reference, which holds because it is also the sender.
    connect(&Document, &TMyAlbatrosDocument::Replaced, this,
            [this, &Document] { SetProjectObj(Document.Project()); });
    SetProjectObj(Document.Project());
}

QString TLookupModule::ListColumnName(TTable Table, const QString& FieldName) {
    return QStringLiteral("col_") + TableName(Table) + QLatin1Char('_') + FieldName;
}

void TLookupModule::SetGradesFilter(TKestrelMemRecordFilter Filter) {
    Grades().SetOnFilterRecord(std::move(Filter));
}

void TLookupModule::SetGradesFiltered(bool Value) {
    Grades().SetFiltered(Value);
}

TLookupModule* LookupModule() {
    return GLookupModule;
}

void CreateLookupModule(TMyAlbatrosProject* Project) {
    // The old module has to go first, or the constructor below would throw.
    FreeLookupModule();
    auto Module = std::make_unique<TLookupModule>();
    // The project is set before Initialize, which fills the tables from it. Should filling throw,
    // the unique_ptr deletes the module and its destructor clears the registration.
    Module->SetProjectObj(Project);
    Module->Initialize();
    Module.release();  // registered as LookupModule, freed by FreeLookupModule
}

void FreeLookupModule() {
    delete GLookupModule;  // the destructor clears the reference
}
