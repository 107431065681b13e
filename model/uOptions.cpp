/*
 * Keeps nine yes/no settings and carries them between memory and the options file. ClearData puts
 * in the defaults, ReadData lays the file's entries over them, and WriteData stores them under the
 * same names. MyAlbatrosOptions() hands out one shared, changeable instance with its file name
 * set; loading and saving are left to the callers.
 */
#include "uOptions.h"

#include "uProgramFolders.h"

TMyAlbatrosOptions::TMyAlbatrosOptions() {
    SetNewFileAccess(TKestrelNewFileAccess::nfaPrivate);
}

// Repeats the member initialisers of the header, so a changed default has to be changed in both
// places.
void TMyAlbatrosOptions::ClearData() {
    inherited::ClearData();
    FRechtschreibungAktiv = true;
    FRechtschreibungEingabe = true;
    FRechtschreibungGross = true;
    FRechtschreibungZahl = true;
    FRechtschreibungEmail = true;
    FRechtschreibungMischfaelle = true;
    FRechtschreibungWiederholt = false;
    FRechtschreibungURL = true;
    FPruefenVorDemSchliessen = false;
}

void TMyAlbatrosOptions::LoadFromFile(const QString& AFileName, TKestrelDataStorageFormat AFormat) {
    try {
        inherited::LoadFromFile(AFileName, AFormat);
    } catch (...) {
        // Reached for any exception; the bare throw then passes the original one on unchanged.
        SetFileName(AFileName);
        throw;
    }
}

void TMyAlbatrosOptions::ReadData(TKestrelDataObjectReader& AReader) {
    inherited::ReadData(AReader);
    // The current value is the fallback, so a missing entry keeps what ClearData put there:
    // without "RechtschreibungWiederholt" in the file it stays false.
    FRechtschreibungAktiv = AReader.ReadBoolean(u"RechtschreibungAktiv", FRechtschreibungAktiv);
    FRechtschreibungEingabe = AReader.ReadBoolean(u"RechtschreibungEingabe", FRechtschreibungEingabe);
    FRechtschreibungGross = AReader.ReadBoolean(u"RechtschreibungGross", FRechtschreibungGross);
    FRechtschreibungZahl = AReader.ReadBoolean(u"RechtschreibungZahl", FRechtschreibungZahl);
    FRechtschreibungEmail = AReader.ReadBoolean(u"RechtschreibungEmail", FRechtschreibungEmail);
    FRechtschreibungURL = AReader.ReadBoolean(u"RechtschreibungURL", FRechtschreibungURL);
    FRechtschreibungMischfaelle =
        AReader.ReadBoolean(u"RechtschreibungMischfaelle", FRechtschreibungMischfaelle);
    FRechtschreibungWiederholt =
        AReader.ReadBoolean(u"RechtschreibungWiederholt", FRechtschreibungWiederholt);
    FPruefenVorDemSchliessen = AReader.ReadBoolean(u"PruefenVorDemSchliessen", FPruefenVorDemSchliessen);
}

void TMyAlbatrosOptions::WriteData(TKestrelDataObjectWriter& AWriter) const {
    inherited::WriteData(AWriter);
    // The names have to match those in ReadData, or a saved value would not be found on the next
    // load.
    AWriter.WriteBoolean(u"RechtschreibungAktiv", FRechtschreibungAktiv);
    AWriter.WriteBoolean(u"RechtschreibungEingabe", FRechtschreibungEingabe);
    AWriter.WriteBoolean(u"RechtschreibungGross", FRechtschreibungGross);
    AWriter.WriteBoolean(u"RechtschreibungZahl", FRechtschreibungZahl);
    AWriter.WriteBoolean(u"RechtschreibungEmail", FRechtschreibungEmail);
    AWriter.WriteBoolean(u"RechtschreibungURL", FRechtschreibungURL);
    AWriter.WriteBoolean(u"RechtschreibungMischfaelle", FRechtschreibungMischfaelle);
    AWriter.WriteBoolean(u"RechtschreibungWiederholt", FRechtschreibungWiederholt);
    AWriter.WriteBoolean(u"PruefenVorDemSchliessen", FPruefenVorDemSchliessen);
}

TMyAlbatrosOptions& MyAlbatrosOptions() {
    static const TKestrelOwned<TMyAlbatrosOptions> Options = [] {
        TKestrelOwned<TMyAlbatrosOptions> Result = KestrelMakeOwned<TMyAlbatrosOptions>();
        // ProgramFolders() completes its static object before this one, so it is destroyed after
        // the options. Nothing is loaded here.
        Result->SetFileName(ProgramFolders().OptionsFileName());
        return Result;
    }();
    return *Options;
}
