// myalbatros-cli: works with teacher data files without the GUI.
#include "KestrelAesCipher.h"
#include "KestrelCheckSum.h"
#include "KestrelExceptions.h"
#include "KestrelGuid.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QStringList>
#include <QTextStream>

namespace {

QTextStream& Out() {
    static QTextStream Stream(stdout);
    return Stream;
}

QTextStream& Err() {
    static QTextStream Stream(stderr);
    return Stream;
}

QString KindOf(const QString& FileName) {
    const QString Ext = QFileInfo(FileName).suffix().toLower();
    if (Ext == u"qvb7" || Ext == u"qvb")
        return QStringLiteral("Binärformat");
    if (Ext == u"qvbx")
        return QStringLiteral("verschlüsseltes XML-Format");
    if (Ext == u"qvbxr")
        return QStringLiteral("XML-Format");
    return QString();
}

int Info(const QString& FileName) {
    const QFileInfo Info(FileName);
    if (!Info.isFile()) {
        Err() << "Die Datei \"" << FileName << "\" wurde nicht gefunden.\n";
        return 1;
    }
    const QString Kind = KindOf(FileName);
    if (Kind.isEmpty()) {
        Err() << "Der Dateityp \"" << Info.suffix() << "\" wird nicht unterstützt.\n";
        return 1;
    }
    Out() << "Datei: " << Info.absoluteFilePath() << "\n"
          << "Art: " << Kind << "\n"
          << "Größe: " << Info.size() << " Bytes\n";
    return 0;
}

// Checks the cipher, the checksum and name-based GUIDs against their known answers.
int SelfTest() {
    const bool Aes = TKestrelAesCipher::SelfTest();
    TKestrelCRC32 Crc;
    Crc.Update("123456789", 9);
    const bool Crc32 = (Crc.Value() ^ 0xFFFFFFFFu) == 0xCBF43926u;
    const bool Guid =
        TKestrelGuid::Create(TKestrelGuid::DnsNamespace(), QStringLiteral("abc"), 5).ToString() ==
        u"{6CB8E707-0FC5-5F55-88D4-D4FED43E64A8}";
    Out() << "AES: " << (Aes ? "ok" : "FEHLER") << "\n"
          << "CRC-32: " << (Crc32 ? "ok" : "FEHLER") << "\n"
          << "GUID: " << (Guid ? "ok" : "FEHLER") << "\n";
    return Aes && Crc32 && Guid ? 0 : 1;
}

int Usage() {
    Err() << "Aufruf: myalbatros-cli info DATEI\n"
          << "        myalbatros-cli selftest\n";
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication App(argc, argv);
    const QStringList Args = App.arguments().mid(1);
    try {
        if (Args.size() == 2 && Args[0] == u"info") {
            return Info(Args[1]);
        }
        if (Args.size() == 1 && Args[0] == u"selftest") {
            return SelfTest();
        }
        return Usage();
    } catch (const EPlatformException& E) {
        Err() << E.Message() << "\n";
        return 1;
    }
}
