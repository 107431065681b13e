#pragma once

#include "KestrelDataStorage.h"

// The user's options of the program (the spell-check settings), in their own small XML file.
class TMyAlbatrosOptions : public TKestrelDataStorage {
    KESTREL_CLASS(TMyAlbatrosOptions, TKestrelDataStorage)

public:
    // A new options file, and its folder, are the program's own: for the user alone.
    TMyAlbatrosOptions();

    int GetStorageVersion() const override { return 700; }
    // The bare name; the process-wide instance lies in the options folder.
    QString GetDefaultFileName() const override { return QStringLiteral("MyAlbatros.opt"); }

    // A damaged file raises and leaves the defaults, but keeps the file name, so that the next save
    // replaces the damaged file instead of being dropped for want of a name.
    void LoadFromFile(const QString& AFileName, TKestrelDataStorageFormat AFormat) override;
    using TKestrelDataStorage::LoadFromFile;

    // The defaults, so that a file that lacks an option, or a failed load, leaves the default.
    void ClearData() override;
    void ReadData(TKestrelDataObjectReader& AReader) override;
    void WriteData(TKestrelDataObjectWriter& AWriter) const override;

    bool RechtschreibungAktiv() const { return FRechtschreibungAktiv; }
    void SetRechtschreibungAktiv(bool Value) { FRechtschreibungAktiv = Value; }
    bool RechtschreibungEingabe() const { return FRechtschreibungEingabe; }
    void SetRechtschreibungEingabe(bool Value) { FRechtschreibungEingabe = Value; }
    bool RechtschreibungGross() const { return FRechtschreibungGross; }
    void SetRechtschreibungGross(bool Value) { FRechtschreibungGross = Value; }
    bool RechtschreibungZahl() const { return FRechtschreibungZahl; }
    void SetRechtschreibungZahl(bool Value) { FRechtschreibungZahl = Value; }
    bool RechtschreibungEmail() const { return FRechtschreibungEmail; }
    void SetRechtschreibungEmail(bool Value) { FRechtschreibungEmail = Value; }
    bool RechtschreibungMischfaelle() const { return FRechtschreibungMischfaelle; }
    void SetRechtschreibungMischfaelle(bool Value) { FRechtschreibungMischfaelle = Value; }
    bool RechtschreibungWiederholt() const { return FRechtschreibungWiederholt; }
    void SetRechtschreibungWiederholt(bool Value) { FRechtschreibungWiederholt = Value; }
    bool RechtschreibungURL() const { return FRechtschreibungURL; }
    void SetRechtschreibungURL(bool Value) { FRechtschreibungURL = Value; }
    // Whether the file is checked before it is closed; the program's own, after the eight of the file.
    bool PruefenVorDemSchliessen() const { return FPruefenVorDemSchliessen; }
    void SetPruefenVorDemSchliessen(bool Value) { FPruefenVorDemSchliessen = Value; }

private:
    bool FRechtschreibungAktiv = true;
    bool FRechtschreibungEingabe = true;
    bool FRechtschreibungGross = true;
    bool FRechtschreibungZahl = true;
    bool FRechtschreibungEmail = true;
    bool FRechtschreibungMischfaelle = true;
    bool FRechtschreibungWiederholt = false;
    bool FRechtschreibungURL = true;
    bool FPruefenVorDemSchliessen = false;
};

// The options of this run, made on first use with the options folder's "MyAlbatros.opt" as file
// name; freed at exit.
TMyAlbatrosOptions& MyAlbatrosOptions();
