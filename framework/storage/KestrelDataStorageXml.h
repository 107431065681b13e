#pragma once

#include "KestrelDataStorage.h"
#include "KestrelXmlDocument.h"
#include "KestrelXmlWriter.h"

#include <array>
#include <memory>
#include <string>
#include <utility>
#include <vector>

// XML form: the root "Storage" holds "Version" and then one element per field, named after it;
// objects, lists, embedded groups, shortcuts and drawing values are nested elements.

class TKestrelDataObjectXMLWriter : public TKestrelDataObjectWriter {
public:
    // Starts the document with its root and the storage class's "Version".
    TKestrelDataObjectXMLWriter(TKestrelDataStorage* AStorage, TKestrelStream& AStream);

    // Writes the whole document to the stream at its current position. Raises
    // EKestrelXmlWriterError when a text holds a character XML forbids; the stream then receives
    // nothing.
    void Finish();

    void WriteBoolean(QAnyStringView TagName, bool Value) override;
    void WriteBoolean(QAnyStringView TagName, bool Value, bool DefaultValue) override;
    void WriteByte(QAnyStringView TagName, uint8_t Value) override;
    void WriteByte(QAnyStringView TagName, uint8_t Value, uint8_t DefaultValue) override;
    void WriteChar(QAnyStringView TagName, char16_t Value) override;
    void WriteChar(QAnyStringView TagName, char16_t Value, char16_t DefaultValue) override;
    void WriteComp(QAnyStringView TagName, int64_t Value) override;
    void WriteComp(QAnyStringView TagName, int64_t Value, int64_t DefaultValue) override;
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
    void WriteText(QAnyStringView TagName, const QString& Text);
    // The element of an object or reference with its "Class" and "ID", left open.
    void BeginObjectElement(QAnyStringView TagName, const TKestrelDataObject& AnObject);

    // The element being written is the innermost open one: the writer's cursor.
    TKestrelXmlWriter FXMLDocument;
    TKestrelStream& FXMLStream;
};

class TKestrelDataObjectXMLReader : public TKestrelDataObjectReader {
public:
    // Reads the stream from its current position to its end, parses it and reads "Version".
    // Raises EKestrelDataObjectReaderError when the bytes hold no element, EKestrelXmlParseError
    // when they are not a well-formed document or have a DOCTYPE.
    TKestrelDataObjectXMLReader(TKestrelDataStorage* AStorage, TKestrelStream& AStream);
    ~TKestrelDataObjectXMLReader() override;

    using TKestrelDataObjectReader::ReadDataObject;
    using TKestrelDataObjectReader::ReadDataObjectRef;

    bool ReadBoolean(QAnyStringView TagName) override;
    bool ReadBoolean(QAnyStringView TagName, bool DefaultValue) override;
    uint8_t ReadByte(QAnyStringView TagName) override;
    uint8_t ReadByte(QAnyStringView TagName, uint8_t DefaultValue) override;
    char16_t ReadChar(QAnyStringView TagName) override;
    char16_t ReadChar(QAnyStringView TagName, char16_t DefaultValue) override;
    int64_t ReadComp(QAnyStringView TagName) override;
    int64_t ReadComp(QAnyStringView TagName, int64_t DefaultValue) override;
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
    // One level of the cursor: an element and where the next field is likely to be. Fields are
    // read in the order they were written, so the lookup first tries the child after the last
    // one found. Seen holds a bit for the name of every child before Next: a name without its
    // bit cannot stand there, so the first such child is at Next or behind it.
    struct TCursor {
        pugi::xml_node Element;
        pugi::xml_node Next;
        std::array<uint64_t, 4> Seen{};
    };
    class TCursorScope;

    // The first child element of the cursor named TagName, or an empty node.
    pugi::xml_node FindField(QAnyStringView TagName);
    // The text of a field that must be there.
    QString RequiredText(QAnyStringView TagName);
    // An attribute that must be there, else the XML-Attribut error with the cursor's path.
    QString RequiredAttribute(pugi::xml_node Element, const char* Name) const;
    // The required "Class" attribute; a name met before is compared in place and its string shared.
    QString ClassAttribute(pugi::xml_node Element);

    template <class T, class TConvert>
    T ReadRequired(QAnyStringView TagName, TConvert Convert);
    template <class T, class TConvert>
    T ReadOptional(QAnyStringView TagName, T DefaultValue, TConvert Convert);

    // The "ID" of the element under the cursor.
    TKestrelGuid ReadObjectID();
    [[noreturn]] void RaiseTagExpected(QAnyStringView TagName) const;
    void RemoveFirstChildElement();

    // "/Storage/Students/Items": the names of the cursor's elements from the root down.
    QString CursorPath() const;

    std::unique_ptr<TKestrelXmlDocument> FXMLDocument;
    std::vector<TCursor> FXMLCursor;  // the root first, the current element last
    // Class names as stored and as strings: every object names its class.
    static constexpr size_t MaxKnownClasses = 32;
    std::vector<std::pair<std::string, QString>> FKnownClassNames;
};
