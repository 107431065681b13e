#pragma once

#include "KestrelDataNodes.h"

// The protocol of the writers and readers that the binary, XML and JSON forms implement.

// Writes a tree's fields, each under a field name. One writer serves one save of one storage.
// DateTime, Date and Time are days since 30 December 1899.
class TKestrelDataObjectWriter {
public:
    explicit TKestrelDataObjectWriter(TKestrelDataStorage* AStorage) : FStorage(AStorage) {}
    virtual ~TKestrelDataObjectWriter() = default;
    TKestrelDataObjectWriter(const TKestrelDataObjectWriter&) = delete;
    TKestrelDataObjectWriter& operator=(const TKestrelDataObjectWriter&) = delete;

    TKestrelDataStorage* Storage() const { return FStorage; }

    virtual void WriteBoolean(QAnyStringView TagName, bool Value) = 0;
    virtual void WriteBoolean(QAnyStringView TagName, bool Value, bool DefaultValue) = 0;
    virtual void WriteByte(QAnyStringView TagName, uint8_t Value) = 0;
    virtual void WriteByte(QAnyStringView TagName, uint8_t Value, uint8_t DefaultValue) = 0;
    virtual void WriteChar(QAnyStringView TagName, char16_t Value) = 0;
    virtual void WriteChar(QAnyStringView TagName, char16_t Value, char16_t DefaultValue) = 0;
    virtual void WriteComp(QAnyStringView TagName, TKestrelComp Value) = 0;
    virtual void WriteComp(QAnyStringView TagName, TKestrelComp Value, TKestrelComp DefaultValue) = 0;
    virtual void WriteCurrency(QAnyStringView TagName, const TKestrelCurrency& Value) = 0;
    virtual void WriteCurrency(QAnyStringView TagName, const TKestrelCurrency& Value,
                               const TKestrelCurrency& DefaultValue) = 0;
    virtual void WriteDateTime(QAnyStringView TagName, double Value) = 0;
    virtual void WriteDateTime(QAnyStringView TagName, double Value, double DefaultValue) = 0;
    virtual void WriteDate(QAnyStringView TagName, double Value) = 0;
    virtual void WriteDate(QAnyStringView TagName, double Value, double DefaultValue) = 0;
    // The list's own fields, then its items under "Item": objects for an owning list, references
    // otherwise.
    virtual void WriteDataList(QAnyStringView TagName, const TKestrelDataList* AList) = 0;
    // Stored class name, ID and fields; no object stores that the field is absent.
    virtual void WriteDataObject(QAnyStringView TagName, const TKestrelDataObject* AnObject) = 0;
    // Stored class name and ID only.
    virtual void WriteDataObjectRef(QAnyStringView TagName, const TKestrelDataObject* AnObject) = 0;
    // The fields without class name or ID; no property raises EKestrelDataObjectWriterError.
    virtual void WriteDataProperty(QAnyStringView TagName, const TKestrelDataProperty* AProperty) = 0;
    virtual void WriteDouble(QAnyStringView TagName, double Value) = 0;
    virtual void WriteDouble(QAnyStringView TagName, double Value, double DefaultValue) = 0;
    virtual void WriteExtended(QAnyStringView TagName, const TKestrelExtended& Value) = 0;
    virtual void WriteExtended(QAnyStringView TagName, const TKestrelExtended& Value,
                               const TKestrelExtended& DefaultValue) = 0;
    virtual void WriteGuid(QAnyStringView TagName, const TKestrelGuid& Value) = 0;
    virtual void WriteGuid(QAnyStringView TagName, const TKestrelGuid& Value,
                           const TKestrelGuid& DefaultValue) = 0;
    virtual void WriteInt64(QAnyStringView TagName, int64_t Value) = 0;
    virtual void WriteInt64(QAnyStringView TagName, int64_t Value, int64_t DefaultValue) = 0;
    virtual void WriteLongInt(QAnyStringView TagName, int32_t Value) = 0;
    virtual void WriteLongInt(QAnyStringView TagName, int32_t Value, int32_t DefaultValue) = 0;
    virtual void WriteLongWord(QAnyStringView TagName, uint32_t Value) = 0;
    virtual void WriteLongWord(QAnyStringView TagName, uint32_t Value, uint32_t DefaultValue) = 0;
    virtual void WriteShortCut(QAnyStringView TagName, const TKestrelShortCut& AShortCut) = 0;
    virtual void WriteShortInt(QAnyStringView TagName, int8_t Value) = 0;
    virtual void WriteShortInt(QAnyStringView TagName, int8_t Value, int8_t DefaultValue) = 0;
    virtual void WriteSingle(QAnyStringView TagName, float Value) = 0;
    virtual void WriteSingle(QAnyStringView TagName, float Value, float DefaultValue) = 0;
    virtual void WriteSmallInt(QAnyStringView TagName, int16_t Value) = 0;
    virtual void WriteSmallInt(QAnyStringView TagName, int16_t Value, int16_t DefaultValue) = 0;
    virtual void WriteString(QAnyStringView TagName, const QString& Value) = 0;
    virtual void WriteString(QAnyStringView TagName, const QString& Value, const QString& DefaultValue) = 0;
    virtual void WriteStringList(QAnyStringView TagName, const QStringList& AnArray) = 0;
    virtual void WriteTime(QAnyStringView TagName, double Value) = 0;
    virtual void WriteTime(QAnyStringView TagName, double Value, double DefaultValue) = 0;
    virtual void WriteTimeSpan(QAnyStringView TagName, const TKestrelTimeSpan& Value) = 0;
    virtual void WriteTimeSpan(QAnyStringView TagName, const TKestrelTimeSpan& Value,
                               const TKestrelTimeSpan& DefaultValue) = 0;
    virtual void WriteVCLBrush(QAnyStringView TagName, const TKestrelBrush& ABrush) = 0;
    virtual void WriteVCLColor(QAnyStringView TagName, const TKestrelColor& Value) = 0;
    virtual void WriteVCLColor(QAnyStringView TagName, const TKestrelColor& Value,
                               const TKestrelColor& DefaultValue) = 0;
    virtual void WriteVCLFont(QAnyStringView TagName, const TKestrelFont& AFont) = 0;
    // None stands for no graphic.
    virtual void WriteVCLGraphic(QAnyStringView TagName, const std::optional<TKestrelGraphic>& AGraphic) = 0;
    virtual void WriteVCLPen(QAnyStringView TagName, const TKestrelPen& APen) = 0;
    virtual void WriteWord(QAnyStringView TagName, uint16_t Value) = 0;
    virtual void WriteWord(QAnyStringView TagName, uint16_t Value, uint16_t DefaultValue) = 0;

private:
    TKestrelDataStorage* FStorage;
};

// The writing operations of a concrete writer, declared once for every form.
#define KESTREL_DATA_OBJECT_WRITER_OVERRIDES                                                               \
    void WriteBoolean(QAnyStringView TagName, bool Value) override;                                        \
    void WriteBoolean(QAnyStringView TagName, bool Value, bool DefaultValue) override;                     \
    void WriteByte(QAnyStringView TagName, uint8_t Value) override;                                        \
    void WriteByte(QAnyStringView TagName, uint8_t Value, uint8_t DefaultValue) override;                  \
    void WriteChar(QAnyStringView TagName, char16_t Value) override;                                       \
    void WriteChar(QAnyStringView TagName, char16_t Value, char16_t DefaultValue) override;                \
    void WriteComp(QAnyStringView TagName, TKestrelComp Value) override;                                   \
    void WriteComp(QAnyStringView TagName, TKestrelComp Value, TKestrelComp DefaultValue) override;        \
    void WriteCurrency(QAnyStringView TagName, const TKestrelCurrency& Value) override;                    \
    void WriteCurrency(QAnyStringView TagName, const TKestrelCurrency& Value,                              \
                       const TKestrelCurrency& DefaultValue) override;                                     \
    void WriteDateTime(QAnyStringView TagName, double Value) override;                                     \
    void WriteDateTime(QAnyStringView TagName, double Value, double DefaultValue) override;                \
    void WriteDate(QAnyStringView TagName, double Value) override;                                         \
    void WriteDate(QAnyStringView TagName, double Value, double DefaultValue) override;                    \
    void WriteDataList(QAnyStringView TagName, const TKestrelDataList* AList) override;                    \
    void WriteDataObject(QAnyStringView TagName, const TKestrelDataObject* AnObject) override;             \
    void WriteDataObjectRef(QAnyStringView TagName, const TKestrelDataObject* AnObject) override;          \
    void WriteDataProperty(QAnyStringView TagName, const TKestrelDataProperty* AProperty) override;        \
    void WriteDouble(QAnyStringView TagName, double Value) override;                                       \
    void WriteDouble(QAnyStringView TagName, double Value, double DefaultValue) override;                  \
    void WriteExtended(QAnyStringView TagName, const TKestrelExtended& Value) override;                    \
    void WriteExtended(QAnyStringView TagName, const TKestrelExtended& Value,                              \
                       const TKestrelExtended& DefaultValue) override;                                     \
    void WriteGuid(QAnyStringView TagName, const TKestrelGuid& Value) override;                            \
    void WriteGuid(QAnyStringView TagName, const TKestrelGuid& Value, const TKestrelGuid& DefaultValue)    \
        override;                                                                                          \
    void WriteInt64(QAnyStringView TagName, int64_t Value) override;                                       \
    void WriteInt64(QAnyStringView TagName, int64_t Value, int64_t DefaultValue) override;                 \
    void WriteLongInt(QAnyStringView TagName, int32_t Value) override;                                     \
    void WriteLongInt(QAnyStringView TagName, int32_t Value, int32_t DefaultValue) override;               \
    void WriteLongWord(QAnyStringView TagName, uint32_t Value) override;                                   \
    void WriteLongWord(QAnyStringView TagName, uint32_t Value, uint32_t DefaultValue) override;            \
    void WriteShortCut(QAnyStringView TagName, const TKestrelShortCut& AShortCut) override;                \
    void WriteShortInt(QAnyStringView TagName, int8_t Value) override;                                     \
    void WriteShortInt(QAnyStringView TagName, int8_t Value, int8_t DefaultValue) override;                \
    void WriteSingle(QAnyStringView TagName, float Value) override;                                        \
    void WriteSingle(QAnyStringView TagName, float Value, float DefaultValue) override;                    \
    void WriteSmallInt(QAnyStringView TagName, int16_t Value) override;                                    \
    void WriteSmallInt(QAnyStringView TagName, int16_t Value, int16_t DefaultValue) override;              \
    void WriteString(QAnyStringView TagName, const QString& Value) override;                               \
    void WriteString(QAnyStringView TagName, const QString& Value, const QString& DefaultValue) override;  \
    void WriteStringList(QAnyStringView TagName, const QStringList& AnArray) override;                     \
    void WriteTime(QAnyStringView TagName, double Value) override;                                         \
    void WriteTime(QAnyStringView TagName, double Value, double DefaultValue) override;                    \
    void WriteTimeSpan(QAnyStringView TagName, const TKestrelTimeSpan& Value) override;                    \
    void WriteTimeSpan(QAnyStringView TagName, const TKestrelTimeSpan& Value,                              \
                       const TKestrelTimeSpan& DefaultValue) override;                                     \
    void WriteVCLBrush(QAnyStringView TagName, const TKestrelBrush& ABrush) override;                      \
    void WriteVCLColor(QAnyStringView TagName, const TKestrelColor& Value) override;                       \
    void WriteVCLColor(QAnyStringView TagName, const TKestrelColor& Value,                                 \
                       const TKestrelColor& DefaultValue) override;                                        \
    void WriteVCLFont(QAnyStringView TagName, const TKestrelFont& AFont) override;                         \
    void WriteVCLGraphic(QAnyStringView TagName, const std::optional<TKestrelGraphic>& AGraphic) override; \
    void WriteVCLPen(QAnyStringView TagName, const TKestrelPen& APen) override;                            \
    void WriteWord(QAnyStringView TagName, uint16_t Value) override;                                       \
    void WriteWord(QAnyStringView TagName, uint16_t Value, uint16_t DefaultValue) override;

// Reads a tree's fields in the order they were written. One reader serves one load of one storage.
// A named format raises EKestrelDataObjectReaderError for a missing field in the plain Read<Kind>
// and returns DefaultValue in the other; the binary form returns the next value either way.
class TKestrelDataObjectReader {
public:
    explicit TKestrelDataObjectReader(TKestrelDataStorage* AStorage) : FStorage(AStorage) {}
    virtual ~TKestrelDataObjectReader() = default;
    TKestrelDataObjectReader(const TKestrelDataObjectReader&) = delete;
    TKestrelDataObjectReader& operator=(const TKestrelDataObjectReader&) = delete;

    TKestrelDataStorage* Storage() const { return FStorage; }
    // The version stored in the stream (the XML and JSON forms); 0 for the binary form.
    int StorageVersion() const { return FStorageVersion; }

    virtual bool ReadBoolean(QAnyStringView TagName) = 0;
    virtual bool ReadBoolean(QAnyStringView TagName, bool DefaultValue) = 0;
    virtual uint8_t ReadByte(QAnyStringView TagName) = 0;
    virtual uint8_t ReadByte(QAnyStringView TagName, uint8_t DefaultValue) = 0;
    virtual char16_t ReadChar(QAnyStringView TagName) = 0;
    virtual char16_t ReadChar(QAnyStringView TagName, char16_t DefaultValue) = 0;
    virtual TKestrelComp ReadComp(QAnyStringView TagName) = 0;
    virtual TKestrelComp ReadComp(QAnyStringView TagName, TKestrelComp DefaultValue) = 0;
    virtual TKestrelCurrency ReadCurrency(QAnyStringView TagName) = 0;
    virtual TKestrelCurrency ReadCurrency(QAnyStringView TagName, const TKestrelCurrency& DefaultValue) = 0;
    // Clears AList, reads its own fields and then its items, and returns AList. Items must be of
    // the list's GetItemClass.
    virtual TKestrelDataList* ReadDataList(QAnyStringView TagName, TKestrelDataList* AList) = 0;
    // The object read, which may be another than AnObject: store the result. An absent field
    // returns AnObject untouched. AFieldClass is the class the field holds; a stored object of
    // another class raises EKestrelDataObjectReaderError.
    virtual TKestrelDataObject* ReadDataObject(
        QAnyStringView TagName, TKestrelDataObject* AnObject,
        const TKestrelClassInfo& AFieldClass = TKestrelDataObject::StaticClassInfo()) = 0;
    // The object registered under the stored ID, or a new placeholder of the stored class; none
    // for an absent field.
    virtual TKestrelDataObject* ReadDataObjectRef(
        QAnyStringView TagName,
        const TKestrelClassInfo& AFieldClass = TKestrelDataObject::StaticClassInfo()) = 0;
    // Reads the fields into AProperty and returns it; no property raises EKestrelDataObjectReaderError.
    virtual TKestrelDataProperty* ReadDataProperty(QAnyStringView TagName,
                                                   TKestrelDataProperty* AProperty) = 0;
    virtual double ReadDate(QAnyStringView TagName) = 0;
    virtual double ReadDate(QAnyStringView TagName, double DefaultValue) = 0;
    virtual double ReadDateTime(QAnyStringView TagName) = 0;
    virtual double ReadDateTime(QAnyStringView TagName, double DefaultValue) = 0;
    virtual double ReadDouble(QAnyStringView TagName) = 0;
    virtual double ReadDouble(QAnyStringView TagName, double DefaultValue) = 0;
    virtual TKestrelExtended ReadExtended(QAnyStringView TagName) = 0;
    virtual TKestrelExtended ReadExtended(QAnyStringView TagName, const TKestrelExtended& DefaultValue) = 0;
    virtual TKestrelGuid ReadGuid(QAnyStringView TagName) = 0;
    virtual TKestrelGuid ReadGuid(QAnyStringView TagName, const TKestrelGuid& DefaultValue) = 0;
    virtual int64_t ReadInt64(QAnyStringView TagName) = 0;
    virtual int64_t ReadInt64(QAnyStringView TagName, int64_t DefaultValue) = 0;
    virtual int32_t ReadLongInt(QAnyStringView TagName) = 0;
    virtual int32_t ReadLongInt(QAnyStringView TagName, int32_t DefaultValue) = 0;
    virtual uint32_t ReadLongWord(QAnyStringView TagName) = 0;
    virtual uint32_t ReadLongWord(QAnyStringView TagName, uint32_t DefaultValue) = 0;
    virtual TKestrelShortCut ReadShortCut(QAnyStringView TagName) = 0;
    virtual int8_t ReadShortInt(QAnyStringView TagName) = 0;
    virtual int8_t ReadShortInt(QAnyStringView TagName, int8_t DefaultValue) = 0;
    virtual float ReadSingle(QAnyStringView TagName) = 0;
    virtual float ReadSingle(QAnyStringView TagName, float DefaultValue) = 0;
    virtual int16_t ReadSmallInt(QAnyStringView TagName) = 0;
    virtual int16_t ReadSmallInt(QAnyStringView TagName, int16_t DefaultValue) = 0;
    virtual QString ReadString(QAnyStringView TagName) = 0;
    virtual QString ReadString(QAnyStringView TagName, const QString& DefaultValue) = 0;
    // Replaces the content of AnArray with the stored strings and returns it.
    virtual QStringList& ReadStringList(QAnyStringView TagName, QStringList& AnArray) = 0;
    virtual double ReadTime(QAnyStringView TagName) = 0;
    virtual double ReadTime(QAnyStringView TagName, double DefaultValue) = 0;
    virtual TKestrelTimeSpan ReadTimeSpan(QAnyStringView TagName) = 0;
    virtual TKestrelTimeSpan ReadTimeSpan(QAnyStringView TagName, const TKestrelTimeSpan& DefaultValue) = 0;
    virtual uint16_t ReadWord(QAnyStringView TagName) = 0;
    virtual uint16_t ReadWord(QAnyStringView TagName, uint16_t DefaultValue) = 0;
    // The drawing values to use from then on (the stored ones).
    virtual TKestrelBrush ReadVCLBrush(QAnyStringView TagName, const TKestrelBrush& ABrush) = 0;
    virtual TKestrelColor ReadVCLColor(QAnyStringView TagName) = 0;
    virtual TKestrelColor ReadVCLColor(QAnyStringView TagName, const TKestrelColor& DefaultValue) = 0;
    virtual TKestrelFont ReadVCLFont(QAnyStringView TagName, const TKestrelFont& AFont) = 0;
    // A graphic of the class AGraphicClass with the stored bytes; none when none is stored.
    virtual std::optional<TKestrelGraphic> ReadVCLGraphic(QAnyStringView TagName,
                                                          const QString& AGraphicClass,
                                                          const std::optional<TKestrelGraphic>& AGraphic) = 0;
    virtual TKestrelPen ReadVCLPen(QAnyStringView TagName, const TKestrelPen& APen) = 0;

    // ReadDataObject and ReadDataObjectRef typed by the field: the stored object must be a T.
    template <class T>
    T* ReadDataObject(QAnyStringView TagName, T* AnObject) {
        return static_cast<T*>(ReadDataObject(TagName, AnObject, T::StaticClassInfo()));
    }
    template <class T>
    T* ReadDataObjectRef(QAnyStringView TagName) {
        return static_cast<T*>(ReadDataObjectRef(TagName, T::StaticClassInfo()));
    }

protected:
    void SetStorageVersion(int Value) { FStorageVersion = Value; }

    // The shared steps of every format, used once a format has taken the stored class name and ID.

    // The class registered for the storage's class under the stored name; an empty or unregistered
    // name raises EKestrelDataObjectReaderError.
    TKestrelDataClass GetDataClass(const QString& AClassName) const;

    // Finds the object registered under AnID or creates it (with the storage as owner), and reads
    // its fields through ReadFields(object). AClass is the class a format looked up already, or
    // none to look it up only when the object must be created. A found object must be of the
    // stored class and either AnObject or an unadopted placeholder, else it would be owned twice.
    // If reading raises, an object created here is freed and AnObject is left as it was;
    // otherwise AnObject, when it is not the result, is freed.
    template <class TReadFields>
    TKestrelDataObject* ResolveDataObject(const QString& AClassName, TKestrelDataClass AClass,
                                          const TKestrelGuid& AnID, TKestrelDataObject* AnObject,
                                          const TKestrelClassInfo& AFieldClass, TReadFields&& ReadFields) {
        TKestrelDataObject* Result = FindOwnedObject(AClassName, AnID, AnObject, AFieldClass);
        TKestrelDataObject* Created = nullptr;
        // A placeholder is taken before its fields are read, so that none of them can claim it too.
        const bool Adopting = Result && TakePlaceholder(Result);
        if (!Result) {
            Created = Result = CreateObject(AClass ? *AClass : *GetDataClass(AClassName), AnID, AFieldClass);
        }
        try {
            const TNesting Nesting(*this);
            ReadFields(*Result);
        } catch (...) {
            Abandon(Created, Adopting ? Result : nullptr);
            throw;
        }
        if (AnObject && AnObject != Result) {
            KestrelFree(AnObject);
        }
        return Result;
    }

    // The object registered under AnID (of the stored class), or a new placeholder of AClass (or
    // of the class registered under AClassName) owned by the storage.
    TKestrelDataObject* ResolveDataObjectRef(const QString& AClassName, TKestrelDataClass AClass,
                                             const TKestrelGuid& AnID, const TKestrelClassInfo& AFieldClass);

    // Adds an item that was read to AList. If Add raises, an object that nothing owns yet goes back
    // to the storage's placeholders so that it is freed with the storage.
    void AddListItem(TKestrelDataList& AList, TKestrelDataObject* AnItem);

    // EKestrelDataObjectReaderError with the storage's "Objektinstanz darf nicht NIL sein."
    [[noreturn]] static void RaiseNilProperty();

private:
    // Objects inside objects, as deep as a file may nest them before the stack runs out.
    static constexpr int MaxNesting = 256;
    class TNesting {
    public:
        explicit TNesting(TKestrelDataObjectReader& AReader);
        ~TNesting() { --FReader.FNesting; }
        TNesting(const TNesting&) = delete;
        TNesting& operator=(const TNesting&) = delete;

    private:
        TKestrelDataObjectReader& FReader;
    };

    TKestrelDataObject* FindOwnedObject(const QString& AClassName, const TKestrelGuid& AnID,
                                        const TKestrelDataObject* AnObject,
                                        const TKestrelClassInfo& AFieldClass) const;
    TKestrelDataObject* FindObject(const QString& AClassName, const TKestrelGuid& AnID,
                                   const TKestrelClassInfo& AFieldClass) const;
    TKestrelDataObject* CreateObject(const TKestrelDataClassInfo& AClass, const TKestrelGuid& AnID,
                                     const TKestrelClassInfo& AFieldClass) const;
    // Takes a placeholder out of the storage's care; false for any other object.
    bool TakePlaceholder(TKestrelDataObject* AnObject);
    // After a failed read: frees the object made for it and gives a taken placeholder back.
    void Abandon(TKestrelDataObject* ACreated, TKestrelDataObject* APlaceholder);

    TKestrelDataStorage* FStorage;
    int FStorageVersion = 0;
    int FNesting = 0;
    // The classes found so far: a file names the same few classes over and over, in turns.
    mutable QHash<QString, TKestrelDataClass> FClasses;

protected:
    // Texts of one load that repeat are held once.
    TKestrelStringPool FStrings;
};

// The reading operations of a concrete reader, declared once for every form.
#define KESTREL_DATA_OBJECT_READER_OVERRIDES                                                                \
    bool ReadBoolean(QAnyStringView TagName) override;                                                      \
    bool ReadBoolean(QAnyStringView TagName, bool DefaultValue) override;                                   \
    uint8_t ReadByte(QAnyStringView TagName) override;                                                      \
    uint8_t ReadByte(QAnyStringView TagName, uint8_t DefaultValue) override;                                \
    char16_t ReadChar(QAnyStringView TagName) override;                                                     \
    char16_t ReadChar(QAnyStringView TagName, char16_t DefaultValue) override;                              \
    TKestrelComp ReadComp(QAnyStringView TagName) override;                                                 \
    TKestrelComp ReadComp(QAnyStringView TagName, TKestrelComp DefaultValue) override;                      \
    TKestrelCurrency ReadCurrency(QAnyStringView TagName) override;                                         \
    TKestrelCurrency ReadCurrency(QAnyStringView TagName, const TKestrelCurrency& DefaultValue) override;   \
    TKestrelDataList* ReadDataList(QAnyStringView TagName, TKestrelDataList* AList) override;               \
    TKestrelDataObject* ReadDataObject(QAnyStringView TagName, TKestrelDataObject* AnObject,                \
                                       const TKestrelClassInfo& AFieldClass) override;                      \
    TKestrelDataObject* ReadDataObjectRef(QAnyStringView TagName, const TKestrelClassInfo& AFieldClass)     \
        override;                                                                                           \
    TKestrelDataProperty* ReadDataProperty(QAnyStringView TagName, TKestrelDataProperty* AProperty)         \
        override;                                                                                           \
    double ReadDate(QAnyStringView TagName) override;                                                       \
    double ReadDate(QAnyStringView TagName, double DefaultValue) override;                                  \
    double ReadDateTime(QAnyStringView TagName) override;                                                   \
    double ReadDateTime(QAnyStringView TagName, double DefaultValue) override;                              \
    double ReadDouble(QAnyStringView TagName) override;                                                     \
    double ReadDouble(QAnyStringView TagName, double DefaultValue) override;                                \
    TKestrelExtended ReadExtended(QAnyStringView TagName) override;                                         \
    TKestrelExtended ReadExtended(QAnyStringView TagName, const TKestrelExtended& DefaultValue) override;   \
    TKestrelGuid ReadGuid(QAnyStringView TagName) override;                                                 \
    TKestrelGuid ReadGuid(QAnyStringView TagName, const TKestrelGuid& DefaultValue) override;               \
    int64_t ReadInt64(QAnyStringView TagName) override;                                                     \
    int64_t ReadInt64(QAnyStringView TagName, int64_t DefaultValue) override;                               \
    int32_t ReadLongInt(QAnyStringView TagName) override;                                                   \
    int32_t ReadLongInt(QAnyStringView TagName, int32_t DefaultValue) override;                             \
    uint32_t ReadLongWord(QAnyStringView TagName) override;                                                 \
    uint32_t ReadLongWord(QAnyStringView TagName, uint32_t DefaultValue) override;                          \
    TKestrelShortCut ReadShortCut(QAnyStringView TagName) override;                                         \
    int8_t ReadShortInt(QAnyStringView TagName) override;                                                   \
    int8_t ReadShortInt(QAnyStringView TagName, int8_t DefaultValue) override;                              \
    float ReadSingle(QAnyStringView TagName) override;                                                      \
    float ReadSingle(QAnyStringView TagName, float DefaultValue) override;                                  \
    int16_t ReadSmallInt(QAnyStringView TagName) override;                                                  \
    int16_t ReadSmallInt(QAnyStringView TagName, int16_t DefaultValue) override;                            \
    QString ReadString(QAnyStringView TagName) override;                                                    \
    QString ReadString(QAnyStringView TagName, const QString& DefaultValue) override;                       \
    QStringList& ReadStringList(QAnyStringView TagName, QStringList& AnArray) override;                     \
    double ReadTime(QAnyStringView TagName) override;                                                       \
    double ReadTime(QAnyStringView TagName, double DefaultValue) override;                                  \
    TKestrelTimeSpan ReadTimeSpan(QAnyStringView TagName) override;                                         \
    TKestrelTimeSpan ReadTimeSpan(QAnyStringView TagName, const TKestrelTimeSpan& DefaultValue) override;   \
    uint16_t ReadWord(QAnyStringView TagName) override;                                                     \
    uint16_t ReadWord(QAnyStringView TagName, uint16_t DefaultValue) override;                              \
    TKestrelBrush ReadVCLBrush(QAnyStringView TagName, const TKestrelBrush& ABrush) override;               \
    TKestrelColor ReadVCLColor(QAnyStringView TagName) override;                                            \
    TKestrelColor ReadVCLColor(QAnyStringView TagName, const TKestrelColor& DefaultValue) override;         \
    TKestrelFont ReadVCLFont(QAnyStringView TagName, const TKestrelFont& AFont) override;                   \
    std::optional<TKestrelGraphic> ReadVCLGraphic(QAnyStringView TagName, const QString& AGraphicClass,     \
                                                  const std::optional<TKestrelGraphic>& AGraphic) override; \
    TKestrelPen ReadVCLPen(QAnyStringView TagName, const TKestrelPen& APen) override;
