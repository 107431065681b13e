/*
 * Turns lists of strings into separated records on a text stream. Each value passes through Field,
 * which decides on quoting, and then goes to FTextWriter. FWasPreviousField carries the state
 * between calls: it puts a separator before every field but the first, and ending a record resets
 * it.
 */
#include "KestrelCSV.h"

namespace {

QString Quoted(QStringView Value) {
    return u'"' + Value.toString() + u'"';
}

}  // namespace

TKestrelCSVWriter::TKestrelCSVWriter(TKestrelStream& AStream, qint64 ABufferSize, bool DoWriteBOM,
                                     TKestrelTextEncoding AEncoding)
    : FTextWriter(AStream, ABufferSize, DoWriteBOM, AEncoding) {}

QString TKestrelCSVWriter::Field(QStringView Value) const {
    if (Value.isEmpty()) {
        return FForceQuotes && !FNoEmptyQuotes ? QStringLiteral("\"\"") : QString();
    }
    // Tested before the separator, so a value with both still gets its quotes doubled: a"b;c
    // becomes "a""b;c".
    if (Value.contains(u'"') || Value.contains(u'\r') || Value.contains(u'\n')) {
        return Quoted(Value.toString().replace(u'"', QStringLiteral("\"\"")));
    }
    if (FForceQuotes || Value.contains(FSeparator)) {
        return Quoted(Value);
    }
    return Value.toString();
}

void TKestrelCSVWriter::WriteValue(QStringView Value) {
    if (FWasPreviousField) {
        FTextWriter.Write(QStringView(&FSeparator, 1));
    }
    FWasPreviousField = true;
    FTextWriter.Write(Field(Value));
}

void TKestrelCSVWriter::WriteValues(const QStringList& Values) {
    for (const QString& Value : Values) {
        WriteValue(Value);
    }
}

void TKestrelCSVWriter::WriteLine(const QStringList& ALine) {
    WriteValues(ALine);
    WriteLine();
}

void TKestrelCSVWriter::WriteLine() {
    FWasPreviousField = false;
    FTextWriter.WriteLine();
}

void TKestrelCSVWriter::WriteComment(QStringView S) {
    if (FWasPreviousField) {
        WriteLine();
    }
    WriteValue(FComment + S.toString());
    WriteLine();
}
