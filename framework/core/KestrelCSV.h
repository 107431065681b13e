#pragma once

#include "KestrelText.h"

#include <QChar>
#include <QStringList>

// Writes records of fields, one record a line, the last line without a line break.
//
// A field with a double quote, CR or LF is enclosed in double quotes with its quotes doubled; a
// field with the separator, or any field under ForceQuotes, is enclosed as it is. An empty field is
// nothing, or "" under ForceQuotes unless NoEmptyQuotes.
class TKestrelCSVWriter {
public:
    TKestrelCSVWriter(TKestrelStream& AStream, qint64 ABufferSize, bool DoWriteBOM,
                      TKestrelTextEncoding AEncoding = TKestrelTextEncoding::teAnsi);

    void WriteValue(QStringView Value);
    void WriteValues(const QStringList& Values);
    // The fields, then the end of the record.
    void WriteLine(const QStringList& ALine);
    void WriteLine();
    // Ends a started record, then writes the comment character and S as a record of one field.
    void WriteComment(QStringView S);

    QChar Comment() const { return FComment; }
    void SetComment(QChar Value) { FComment = Value; }
    bool ForceQuotes() const { return FForceQuotes; }
    void SetForceQuotes(bool Value) { FForceQuotes = Value; }
    bool NoEmptyQuotes() const { return FNoEmptyQuotes; }
    void SetNoEmptyQuotes(bool Value) { FNoEmptyQuotes = Value; }
    QChar Separator() const { return FSeparator; }
    void SetSeparator(QChar Value) { FSeparator = Value; }
    TKestrelTextEncoding Encoding() const { return FTextWriter.Encoding(); }
    TKestrelTextWriter& TextWriter() { return FTextWriter; }

private:
    QString Field(QStringView Value) const;

    QChar FComment = u'#';
    bool FForceQuotes = false;
    bool FNoEmptyQuotes = false;
    QChar FSeparator = u';';
    TKestrelTextWriter FTextWriter;
    bool FWasPreviousField = false;
};
