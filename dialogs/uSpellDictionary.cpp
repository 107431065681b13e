/*
 * Decides which words of a text are flagged, using Hunspell together with words accepted during
 * the run, and keeps the user's word list on disk. Text passes through Errors, which takes tokens
 * from SpellTokens and asks IsCorrect; that looks in the accepted words first and in Hunspell
 * last, through a cache. Add and Ignore change this shared state and emit WordsChanged so that
 * users of the dictionary can check again. Without the main dictionary files no word counts as
 * misspelt, though repeated words are still reported.
 */
#include "uSpellDictionary.h"

#include "KestrelCodePage.h"

#include <hunspell.hxx>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <map>
#include <tuple>

namespace {

QString WithLowerInitial(const QString& Word) {
    return Word.left(1).toLower() + Word.mid(1);
}

// The assignment to a QString matters: decode returns a lazy result, and the error flag is set
// only once it is converted. Stateless makes a sequence cut off at the end count as an error too.
bool IsValidUtf8(const QByteArray& Bytes) {
    QStringDecoder Decoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    const QString Text = Decoder.decode(Bytes);
    return !Decoder.hasError();
}

}  // namespace

TSpellDictionary::TSpellDictionary(const QString& DictionaryFileName, const QString& AffixFileName,
                                   const QString& UserDictionaryFileName)
    : FDictionaryFileName(DictionaryFileName), FUserDictionaryFileName(UserDictionaryFileName) {
    if (QFileInfo(DictionaryFileName).isFile() && QFileInfo(AffixFileName).isFile()) {
        FHunspell = std::make_unique<Hunspell>(QFile::encodeName(AffixFileName).constData(),
                                               QFile::encodeName(DictionaryFileName).constData());
        const std::string& Encoding = FHunspell->get_dict_encoding();
        FEncoder = QStringEncoder(Encoding.c_str(), QStringConverter::Flag::Stateless);
        FDecoder = QStringDecoder(Encoding.c_str(), QStringConverter::Flag::Stateless);
        // Both converters are replaced together, so that words go to Hunspell and suggestions come
        // back in the same encoding.
        if (!FEncoder.isValid() || !FDecoder.isValid()) {
            FEncoder = QStringEncoder(QStringConverter::Latin1, QStringConverter::Flag::Stateless);
            FDecoder = QStringDecoder(QStringConverter::Latin1, QStringConverter::Flag::Stateless);
        }
    }
    // Comes last because the user's words are also passed to Hunspell, which needs the encoder set
    // up above.
    LoadUserDictionary();
}

// Defined here, where Hunspell is a complete type, as deleting it through the unique_ptr requires.
TSpellDictionary::~TSpellDictionary() = default;

std::shared_ptr<TSpellDictionary> TSpellDictionary::Shared(const QString& DictionaryFileName,
                                                           const QString& AffixFileName,
                                                           const QString& UserDictionaryFileName) {
    // The entries live until the program ends. When one is replaced, holders of the old object
    // keep it alive through their own pointer.
    static std::map<std::tuple<QString, QString, QString>, std::shared_ptr<TSpellDictionary>> Dictionaries;
    auto& Entry = Dictionaries[{DictionaryFileName, AffixFileName, UserDictionaryFileName}];
    // A dictionary that was missing is looked for again: the teacher may have installed it.
    if (!Entry || !Entry->Loaded()) {
        Entry = std::make_shared<TSpellDictionary>(DictionaryFileName, AffixFileName, UserDictionaryFileName);
    }
    return Entry;
}

void TSpellDictionary::LoadUserDictionary() {
    QFile File(FUserDictionaryFileName);
    if (FUserDictionaryFileName.isEmpty() || !File.open(QIODevice::ReadOnly)) {
        return;  // none yet: it starts empty
    }
    FUserWords = DecodeUserWords(File.readAll());
    for (const QString& Word : std::as_const(FUserWords)) {
        FAccepted.insert(Word);
        AddToHunspell(Word);
    }
}

QStringList TSpellDictionary::DecodeUserWords(const QByteArray& Bytes) {
    const QString Text = IsValidUtf8(Bytes) ? QString::fromUtf8(Bytes) : KestrelFromWindows1251(Bytes);
    QStringList Words;
    for (QString Line : Text.split(u'\n')) {
        // Trimming also removes the \r left over from the \r\n line ends that EncodeUserWords
        // writes.
        Line = Line.remove(u'\uFEFF').trimmed();
        if (!Line.isEmpty() && !Words.contains(Line)) {
            Words.append(Line);
        }
    }
    return Words;
}

QByteArray TSpellDictionary::EncodeUserWords(const QStringList& Words) {
    QByteArray Bytes;
    for (const QString& Word : Words) {
        Bytes += Word.toUtf8() + "\r\n";
    }
    return Bytes;
}

void TSpellDictionary::AddToHunspell(const QString& Word) {
    if (!FHunspell) {
        return;
    }
    const QByteArray Encoded = FEncoder.encode(Word);
    if (!FEncoder.hasError()) {
        FHunspell->add(Encoded.toStdString());
    }
    // Clears the error flag, which would otherwise make the next word look unencodable.
    FEncoder.resetState();
    // Hunspell may now judge words differently, so the cached answers are dropped.
    FKnown.clear();
}

// Needs a loaded Hunspell; IsCorrect makes sure of that before calling. The cache pays off because
// Errors asks for the same words on every pass.
bool TSpellDictionary::HunspellKnows(const QString& Word) const {
    const auto Found = FKnown.constFind(Word);
    if (Found != FKnown.cend()) {
        return *Found;
    }
    const QByteArray Encoded = FEncoder.encode(Word);
    // A word the dictionary's encoding cannot hold is none of its words.
    const bool Known = !FEncoder.hasError() && FHunspell->spell(Encoded.toStdString());
    FEncoder.resetState();
    FKnown.insert(Word, Known);
    return Known;
}

bool TSpellDictionary::IsCorrect(const QString& Word) const {
    // An accepted "laufen" also covers "Laufen" at the start of a sentence, but an accepted "Haus"
    // does not cover "haus" here.
    if (!FHunspell || FAccepted.contains(Word) || FAccepted.contains(WithLowerInitial(Word))) {
        return true;
    }
    return HunspellKnows(Word);
}

QStringList TSpellDictionary::Suggestions(const QString& Word, qsizetype Max) const {
    QStringList Result;
    if (!FHunspell) {
        return Result;
    }
    const QByteArray Encoded = FEncoder.encode(Word);
    const bool Encodable = !FEncoder.hasError();
    FEncoder.resetState();
    if (!Encodable) {
        return Result;
    }
    for (const std::string& Suggestion : FHunspell->suggest(Encoded.toStdString())) {
        if (Result.size() >= Max) {
            break;
        }
        Result.append(FDecoder.decode(QByteArrayView(Suggestion.data(), qsizetype(Suggestion.size()))));
        FDecoder.resetState();
    }
    return Result;
}

QList<TSpellToken> TSpellDictionary::Errors(QStringView Text, const TSpellCheckRules& Rules) const {
    QList<TSpellToken> Result;
    for (const TSpellToken& Token : SpellTokens(Text, Rules)) {
        const QString Word = Text.sliced(Token.Start, Token.Length).toString();
        if (Token.Kind == TSpellToken::stRepeated) {
            // Only ignored words silence a repetition. A correctly spelt or added word is still
            // flagged when doubled, and the comparison is exact in case.
            if (!FIgnored.contains(Word)) {
                Result.append(Token);
            }
            continue;
        }
        // Abbreviations are in the dictionary with their period ("usw.", "Dr.").
        const bool Period = Token.End() < Text.size() && Text[Token.End()] == u'.';
        if (!IsCorrect(Word) && !(Period && IsCorrect(Word + u'.'))) {
            Result.append(Token);
        }
    }
    return Result;
}

bool TSpellDictionary::Add(const QString& Word) {
    if (!FAccepted.contains(Word)) {
        FAccepted.insert(Word);
        AddToHunspell(Word);
    }
    bool Written = true;
    // Tested apart from the accepted words, because a word ignored earlier is already accepted but
    // not yet in the file.
    if (!FUserWords.contains(Word)) {
        FUserWords.append(Word);
        QDir().mkpath(QFileInfo(FUserDictionaryFileName).absolutePath());
        // QSaveFile replaces the old file only on commit, so a failed write leaves the previous
        // list intact.
        QSaveFile File(FUserDictionaryFileName);
        Written =
            File.open(QIODevice::WriteOnly) && File.write(EncodeUserWords(FUserWords)) >= 0 && File.commit();
    }
    // Emitted even if writing failed, since the word is accepted for this run anyway.
    Q_EMIT WordsChanged();
    return Written;
}

// Goes into both sets: the accepted words stop the spelling error, the ignored words stop the
// report of a repetition. Nothing is written to disk, so it ends with the program.
void TSpellDictionary::Ignore(const QString& Word) {
    FIgnored.insert(Word);
    FAccepted.insert(Word);
    Q_EMIT WordsChanged();
}

bool TSpellDictionary::IsIgnored(const QString& Word) const {
    return FIgnored.contains(Word);
}
