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

    void WriteBoolean(QAnyStringView TagName, bool Value) override;
    void WriteBoolean(QAnyStringView TagName, bool Value, bool DefaultValue) override;
    void WriteByte(QAnyStringView TagName, uint8_t Value) override;
    void WriteByte(QAnyStringView TagName, uint8_t Value, uint8_t DefaultValue) override;
    void WriteChar(QAnyStringView TagName, char16_t Value) override;
    void WriteChar(QAnyStringView TagName, char16_t Value, char16_t DefaultValue) override;
    void WriteComp(QAnyStringView TagName, TKestrelComp Value) override;
    void WriteComp(QAnyStringView TagName, TKestrelComp Value, TKestrelComp DefaultValue) override;
    void WriteCurrency(QAnyStringView TagName, const TKestrelCurrency& Value) override;
    void WriteCurrency(QAnyStringView TagName, const TKestrelCurrency& Value,
                       const TKestrelCurrency& DefaultValue) override;
    void WriteDateTime(QAnyStringView TagName, double Value) override;
    void WriteDateTime(QAnyStringView TagName, double Value, double DefaultValue) override;
    void WriteDate(QAnyStringView TagName, double Value) override;
    void WriteDate(QAnyStringView TagName, double Value, double DefaultValue) override;
    void WriteDataList(QAnyStringView TagName, const TKestrelDataList* AList) override;
    void WriteDataObject(QAnyStringView TagName, const TKestrelDataObject* AnObject) override;
    void WriteDataObjectRef(QAnyStringView TagName, const TKestrelDataObject* AnObject) override;
    void WriteDataProperty(QAnyStringView TagName, const TKestrelDataProperty* AProperty) override;
    void WriteDouble(QAnyStringView TagName, double Value) override;
    void WriteDouble(QAnyStringView TagName, double Value, double DefaultValue) override;
    void WriteExtended(QAnyStringView TagName, const TKestrelExtended& Value) override;
    void WriteExtended(QAnyStringView TagName, const TKestrelExtended& Value,
                       const TKestrelExtended& DefaultValue) override;
    void WriteGuid(QAnyStringView TagName, const TKestrelGuid& Value) override;
    void WriteGuid(QAnyStringView TagName, const TKestrelGuid& Value,
                   const TKestrelGuid& DefaultValue) override;
    void WriteInt64(QAnyStringView TagName, int64_t Value) override;
    void WriteInt64(QAnyStringView TagName, int64_t Value, int64_t DefaultValue) override;
    void WriteLongInt(QAnyStringView TagName, int32_t Value) override;
    void WriteLongInt(QAnyStringView TagName, int32_t Value, int32_t DefaultValue) override;
    void WriteLongWord(QAnyStringView TagName, uint32_t Value) override;
    void WriteLongWord(QAnyStringView TagName, uint32_t Value, uint32_t DefaultValue) override;
    void WriteShortCut(QAnyStringView TagName, const TKestrelShortCut& AShortCut) override;
    void WriteShortInt(QAnyStringView TagName, int8_t Value) override;
    void WriteShortInt(QAnyStringView TagName, int8_t Value, int8_t DefaultValue) override;
    void WriteSingle(QAnyStringView TagName, float Value) override;
    void WriteSingle(QAnyStringView TagName, float Value, float DefaultValue) override;
    void WriteSmallInt(QAnyStringView TagName, int16_t Value) override;
    void WriteSmallInt(QAnyStringView TagName, int16_t Value, int16_t DefaultValue) override;
    void WriteString(QAnyStringView TagName, const QString& Value) override;
    void WriteString(QAnyStringView TagName, const QString& Value, const QString& DefaultValue) override;
    void WriteStringList(QAnyStringView TagName, const QStringList& AnArray) override;
    void WriteTime(QAnyStringView TagName, double Value) override;
    void WriteTime(QAnyStringView TagName, double Value, double DefaultValue) override;
    void WriteTimeSpan(QAnyStringView TagName, const TKestrelTimeSpan& Value) override;
    void WriteTimeSpan(QAnyStringView TagName, const TKestrelTimeSpan& Value,
                       const TKestrelTimeSpan& DefaultValue) override;
    void WriteVCLBrush(QAnyStringView TagName, const TKestrelBrush& ABrush) override;
    void WriteVCLColor(QAnyStringView TagName, const TKestrelColor& Value) override;
    void WriteVCLColor(QAnyStringView TagName, const TKestrelColor& Value,
                       const TKestrelColor& DefaultValue) override;
    void WriteVCLFont(QAnyStringView TagName, const TKestrelFont& AFont) override;
    void WriteVCLGraphic(QAnyStringView TagName, const std::optional<TKestrelGraphic>& AGraphic) override;
    void WriteVCLPen(QAnyStringView TagName, const TKestrelPen& APen) override;
    void WriteWord(QAnyStringView TagName, uint16_t Value) override;
    void WriteWord(QAnyStringView TagName, uint16_t Value, uint16_t DefaultValue) override;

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

class TKestrelDataObjectJsonReader : public TKestrelDataObjectReader {
public:
    // Parses the stream from its position to its end and takes the stored version.
    TKestrelDataObjectJsonReader(TKestrelDataStorage* AStorage, TKestrelStream& AStream);

    using TKestrelDataObjectReader::ReadDataObject;
    using TKestrelDataObjectReader::ReadDataObjectRef;

    bool ReadBoolean(QAnyStringView TagName) override;
    bool ReadBoolean(QAnyStringView TagName, bool DefaultValue) override;
    uint8_t ReadByte(QAnyStringView TagName) override;
    uint8_t ReadByte(QAnyStringView TagName, uint8_t DefaultValue) override;
    char16_t ReadChar(QAnyStringView TagName) override;
    char16_t ReadChar(QAnyStringView TagName, char16_t DefaultValue) override;
    TKestrelComp ReadComp(QAnyStringView TagName) override;
    TKestrelComp ReadComp(QAnyStringView TagName, TKestrelComp DefaultValue) override;
    TKestrelCurrency ReadCurrency(QAnyStringView TagName) override;
    TKestrelCurrency ReadCurrency(QAnyStringView TagName, const TKestrelCurrency& DefaultValue) override;
    TKestrelDataList* ReadDataList(QAnyStringView TagName, TKestrelDataList* AList) override;
    TKestrelDataObject* ReadDataObject(QAnyStringView TagName, TKestrelDataObject* AnObject,
                                       const TKestrelClassInfo& AFieldClass) override;
    TKestrelDataObject* ReadDataObjectRef(QAnyStringView TagName,
                                          const TKestrelClassInfo& AFieldClass) override;
    TKestrelDataProperty* ReadDataProperty(QAnyStringView TagName, TKestrelDataProperty* AProperty) override;
    double ReadDate(QAnyStringView TagName) override;
    double ReadDate(QAnyStringView TagName, double DefaultValue) override;
    double ReadDateTime(QAnyStringView TagName) override;
    double ReadDateTime(QAnyStringView TagName, double DefaultValue) override;
    double ReadDouble(QAnyStringView TagName) override;
    double ReadDouble(QAnyStringView TagName, double DefaultValue) override;
    TKestrelExtended ReadExtended(QAnyStringView TagName) override;
    TKestrelExtended ReadExtended(QAnyStringView TagName, const TKestrelExtended& DefaultValue) override;
    TKestrelGuid ReadGuid(QAnyStringView TagName) override;
    TKestrelGuid ReadGuid(QAnyStringView TagName, const TKestrelGuid& DefaultValue) override;
    int64_t ReadInt64(QAnyStringView TagName) override;
    int64_t ReadInt64(QAnyStringView TagName, int64_t DefaultValue) override;
    int32_t ReadLongInt(QAnyStringView TagName) override;
    int32_t ReadLongInt(QAnyStringView TagName, int32_t DefaultValue) override;
    uint32_t ReadLongWord(QAnyStringView TagName) override;
    uint32_t ReadLongWord(QAnyStringView TagName, uint32_t DefaultValue) override;
    TKestrelShortCut ReadShortCut(QAnyStringView TagName) override;
    int8_t ReadShortInt(QAnyStringView TagName) override;
    int8_t ReadShortInt(QAnyStringView TagName, int8_t DefaultValue) override;
    float ReadSingle(QAnyStringView TagName) override;
    float ReadSingle(QAnyStringView TagName, float DefaultValue) override;
    int16_t ReadSmallInt(QAnyStringView TagName) override;
    int16_t ReadSmallInt(QAnyStringView TagName, int16_t DefaultValue) override;
    QString ReadString(QAnyStringView TagName) override;
    QString ReadString(QAnyStringView TagName, const QString& DefaultValue) override;
    QStringList& ReadStringList(QAnyStringView TagName, QStringList& AnArray) override;
    double ReadTime(QAnyStringView TagName) override;
    double ReadTime(QAnyStringView TagName, double DefaultValue) override;
    TKestrelTimeSpan ReadTimeSpan(QAnyStringView TagName) override;
    TKestrelTimeSpan ReadTimeSpan(QAnyStringView TagName, const TKestrelTimeSpan& DefaultValue) override;
    uint16_t ReadWord(QAnyStringView TagName) override;
    uint16_t ReadWord(QAnyStringView TagName, uint16_t DefaultValue) override;
    TKestrelBrush ReadVCLBrush(QAnyStringView TagName, const TKestrelBrush& ABrush) override;
    TKestrelColor ReadVCLColor(QAnyStringView TagName) override;
    TKestrelColor ReadVCLColor(QAnyStringView TagName, const TKestrelColor& DefaultValue) override;
    TKestrelFont ReadVCLFont(QAnyStringView TagName, const TKestrelFont& AFont) override;
    std::optional<TKestrelGraphic> ReadVCLGraphic(QAnyStringView TagName, const QString& AGraphicClass,
                                                  const std::optional<TKestrelGraphic>& AGraphic) override;
    TKestrelPen ReadVCLPen(QAnyStringView TagName, const TKestrelPen& APen) override;

private:
    // The member's text when it holds a string; anything else counts as missing.
    const QString* FindText(QAnyStringView TagName) const;
    // The same, raising the missing-field error.
    const QString& RequireText(QAnyStringView TagName) const;
    const TKestrelJsonValue* FindObject(QAnyStringView TagName) const;
    // The members "Class" and "ID" of an object or reference on the cursor.
    void ReadObjectHeader(QString& AClassName, TKestrelGuid& AnID) const;
    TKestrelDataObject* ReadItemObject(TKestrelDataObject* AnObject, const TKestrelClassInfo& AFieldClass);
    // Runs Read with the cursor on AValue, named ASegment in messages.
    template <class TRead>
    auto WithCursor(const TKestrelJsonValue& AValue, const QString& ASegment, TRead&& Read);
    QString CursorPath() const;
    [[noreturn]] void RaiseMissing(const TKestrelResString& AText, QAnyStringView AName) const;

    TKestrelJsonValue FJsonDocument;
    const TKestrelJsonValue* FJsonCursor;
    QStringList FCursorPath;
};
