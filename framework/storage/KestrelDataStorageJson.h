#pragma once

#include "KestrelDataStorage.h"
#include "KestrelJson.h"

#include <QStringList>

// The JSON form: one object whose members are the fields under their names, every value a string
// holding the XML form's text for it, objects, lists and embedded groups as nested objects and
// arrays. The text is compact and in the system's ANSI code page.

class TKestrelDataObjectJsonWriter : public TKestrelDataObjectWriter {
public:
    // Starts the document with the member "Version".
    TKestrelDataObjectJsonWriter(TKestrelDataStorage* AStorage, TKestrelStream& AStream);

    // Writes the document's text to the stream at its position; nothing reaches the stream before.
    void Finish();
    // The document built so far.
    const TKestrelJsonValue& Document() const { return FJsonDocument; }

    KESTREL_DATA_OBJECT_WRITER_OVERRIDES

private:
    // Adds a member to the cursor object, or an element when the cursor is an array.
    void Add(QAnyStringView TagName, TKestrelJsonValue AValue);
    void AddText(QAnyStringView TagName, QString AText) {
        Add(TagName, TKestrelJsonValue::String(std::move(AText)));
    }
    // Builds an object with WriteMembers while it is the cursor, then adds it.
    template <class TWriteMembers>
    void AddObject(QAnyStringView TagName, TWriteMembers&& WriteMembers);

    TKestrelJsonValue FJsonDocument;
    TKestrelJsonValue* FJsonCursor;
    TKestrelStream& FJsonStream;
};

// A text the JSON form cannot hold as it stands, because some of its characters are lone
// surrogates (they would become "?"; what the ANSI code page lacks otherwise is escaped): where it
// stands (member names joined by "/", list elements by their number from 0) and each lacking
// character once.
struct TKestrelJsonLoss {
    QString Path;
    QString Characters;
};

// What a save of AStorage in the JSON form would lose, in the order of the document.
QList<TKestrelJsonLoss> KestrelJsonLosses(TKestrelDataStorage& AStorage);

class TKestrelDataObjectJsonReader : public TKestrelDataObjectReader {
public:
    // Parses the stream from its position to its end and takes the stored version.
    TKestrelDataObjectJsonReader(TKestrelDataStorage* AStorage, TKestrelStream& AStream);

    using TKestrelDataObjectReader::ReadDataObject;
    using TKestrelDataObjectReader::ReadDataObjectRef;

    KESTREL_DATA_OBJECT_READER_OVERRIDES

private:
    using TIndex = TKestrelJsonDocument::TIndex;

    // The member's text when it holds a string; anything else counts as missing.
    std::optional<QString> FindText(QAnyStringView TagName) const;
    // The same, raising the missing-field error.
    QString RequireText(QAnyStringView TagName) const;
    // The member when it holds an object, else None.
    TIndex FindObject(QAnyStringView TagName) const;
    // The members "Class" and "ID" of an object or reference on the cursor.
    void ReadObjectHeader(QString& AClassName, TKestrelGuid& AnID) const;
    TKestrelDataObject* ReadItemObject(TKestrelDataObject* AnObject, const TKestrelClassInfo& AFieldClass);
    // Runs Read with the cursor on AValue, named ASegment in messages.
    template <class TRead>
    auto WithCursor(TIndex AValue, const QString& ASegment, TRead&& Read);
    QString CursorPath() const;
    [[noreturn]] void RaiseMissing(QAnyStringView AName) const;

    TKestrelJsonDocument FJsonDocument;
    TIndex FJsonCursor = 0;
    QStringList FCursorPath;
};
