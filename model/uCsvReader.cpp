/*
 * Turns the bytes of a CSV file into one sheet of text cells. The bytes are decoded first; then a
 * parser takes the separator from the first record and walks the text once, with a read position
 * that the record and field readers share. The field reader stops in front of a separator or line
 * break, and the record reader consumes that character and decides whether the record goes on.
 */
#include "uCsvReader.h"

#include "KestrelCodePage.h"
#include "uMyAlbatrosConsts.h"
#include "uMyAlbatrosError.h"

#include <QStringDecoder>

#include <array>

namespace {

// The separator the first record uses most outside quotes; a semicolon when it has none.
QChar DetectSeparator(QStringView Text) {
    // On a tie the earlier candidate wins, since a later one must count strictly more. In the
    // first record "a, b";5a;2 the quoted comma is skipped, so the semicolon wins by 2 to 0.
    static constexpr std::array<char16_t, 3> Candidates = {u';', u',', u'\t'};
    std::array<int, 3> Counts{};
    bool Quoted = false;
    for (const QChar C : Text) {
        if (C == u'"') {
            // A doubled quote inside a quoted field toggles twice and so leaves the state as it
            // was.
            Quoted = !Quoted;
        } else if (!Quoted && (C == u'\n' || C == u'\r')) {
            break;
        } else if (!Quoted) {
            for (size_t I = 0; I < Candidates.size(); ++I) {
                Counts[I] += C == Candidates[I] ? 1 : 0;
            }
        }
    }
    size_t Best = 0;
    for (size_t I = 1; I < Candidates.size(); ++I) {
        Best = Counts[I] > Counts[Best] ? I : Best;
    }
    return QChar(Candidates[Best]);
}

class TCsvParser {
public:
    // The parser keeps a view of Text and a reference to FileName, so both must outlive it.
    TCsvParser(QStringView Text, const QString& FileName, const TSpreadsheetLimits& Limits)
        : FText(Text),
          FFileName(FileName),
          FSeparator(DetectSeparator(Text)),
          FBudget(FileName, Limits.Cells) {}

    std::vector<TSpreadsheetRow> Rows() {
        while (FPos < FText.size()) {
            ReadRecord();
        }
        return std::move(FRows);
    }

private:
    void ReadRecord() {
        // A record is a row as spreadsheet programs number them, whatever line breaks its fields hold.
        TSpreadsheetRow Row{++FRecord, {}};
        // Kept before the fields move FLine on, so that the message for an unclosed quote names
        // the line where its record starts.
        const int FirstLine = FLine;
        bool AnyText = false;
        for (;;) {
            const QString Field = ReadField(FirstLine);
            FBudget.Resize(Row.Cells, Row.Cells.size() + 1);
            if (!Field.isEmpty()) {
                Row.Cells.back() = Field;
                AnyText = true;
            }
            if (FPos >= FText.size()) {
                break;
            }
            const QChar C = FText[FPos++];
            if (C == FSeparator) {
                continue;
            }
            // A line break ends the record: CR LF, LF or CR alone.
            if (C == u'\r' && FPos < FText.size() && FText[FPos] == u'\n') {
                ++FPos;
            }
            ++FLine;
            break;
        }
        // Empty cells at the end go, inner ones stay to hold the columns in place: a;;b;; becomes
        // three cells.
        while (!Row.Cells.isEmpty() && !Row.Cells.back().isValid()) {
            Row.Cells.removeLast();
        }
        // A blank record gives no row but has used up its number, so the rows after it keep
        // theirs.
        if (AnyText) {
            FRows.push_back(std::move(Row));
        }
    }

    QString ReadField(int FirstLine) {
        QString Field;
        if (FPos < FText.size() && FText[FPos] == u'"') {
            ++FPos;
            for (;;) {
                if (FPos >= FText.size()) {
                    throw SpreadsheetError(
                        FFileName, FormatResString(uMyAlbatrosConsts::SImportUnclosedQuote, {FirstLine}));
                }
                const QChar C = FText[FPos++];
                if (C == u'"') {
                    // Two quotes in a row stand for one and keep the field open: "a""b"c reads as
                    // a"bc, the c coming from the loop below.
                    if (FPos < FText.size() && FText[FPos] == u'"') {
                        Field += u'"';
                        ++FPos;
                        continue;
                    }
                    break;
                }
                FLine += C == u'\n' ? 1 : 0;
                Field += C;
            }
        }
        // Text after a closing quote, or a field without quotes, runs to the separator or the line's end.
        while (FPos < FText.size()) {
            const QChar C = FText[FPos];
            if (C == FSeparator || C == u'\n' || C == u'\r') {
                break;
            }
            Field += C;
            ++FPos;
        }
        return Field;
    }

    QStringView FText;
    const QString& FFileName;
    const QChar FSeparator;
    TSpreadsheetCellBudget FBudget;
    qsizetype FPos = 0;
    int FLine = 1;
    int FRecord = 0;
    std::vector<TSpreadsheetRow> FRows;
};

}  // namespace

QString DecodeCsvText(const QByteArray& Bytes) {
    if (Bytes.startsWith("\xFF\xFE") || Bytes.startsWith("\xFE\xFF")) {
        QStringDecoder Decoder(Bytes.startsWith("\xFF\xFE") ? QStringConverter::Utf16LE
                                                            : QStringConverter::Utf16BE);
        return Decoder.decode(QByteArrayView(Bytes).sliced(2));
    }
    const QByteArrayView Body = Bytes.startsWith("\xEF\xBB\xBF") ? QByteArrayView(Bytes).sliced(3) : Bytes;
    // Stateless makes a sequence cut off at the end count as an error. Storing the result in a
    // QString runs the decoding, which must happen before hasError is asked.
    QStringDecoder Utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    QString Text = Utf8.decode(Body);
    // After a UTF-8 mark the text stays UTF-8 even with errors. Without one, a byte E4 before a
    // plain letter is an error and sends the whole file to Windows-1252, where it is ä.
    if (!Utf8.hasError() || Body.size() != Bytes.size()) {
        return Text;
    }
    // Not UTF-8: the code page German spreadsheet programs write on Windows.
    return KestrelFromWindows1252(Bytes);
}

TSpreadsheet ReadCsv(const QByteArray& Bytes, const QString& FileName, const QString& SheetName,
                     const TSpreadsheetLimits& Limits) {
    const QString Text = DecodeCsvText(Bytes);
    TCsvParser Parser(Text, FileName, Limits);
    TSpreadsheet Result;
    Result.Sheets.append({SheetName, Parser.Rows()});
    return Result;
}
