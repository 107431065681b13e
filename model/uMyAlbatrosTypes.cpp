/*
 * Turns a grade type into its German caption and a file name into the file kind that decides how a
 * project is loaded and saved.
 */
#include "uMyAlbatrosTypes.h"

#include <algorithm>

QVariant GradeTypeDisplayName(TGradeTypes GradeType) {
    switch (GradeType) {
        case TGradeTypes::gtValue:
            return QStringLiteral("Noten");
        case TGradeTypes::gtPoints:
            return QStringLiteral("Punkte");
        case TGradeTypes::gtFill:
            return QStringLiteral("Text");
    }
    return QVariant();
}

QString ProjectFileExtension(const QString& FileName) {
    qsizetype NameStart = 0;
    // A missing separator gives -1 + 1 = 0. For "C:\a.b\file" NameStart is 7 and the last dot is
    // at 4, so that dot belongs to a folder and the extension is empty.
    for (const QChar Separator : {QChar(u'\\'), QChar(u'/'), QChar(u':')}) {
        NameStart = std::max(NameStart, FileName.lastIndexOf(Separator) + 1);
    }
    const qsizetype Dot = FileName.lastIndexOf(u'.');
    return Dot < NameStart ? QString() : FileName.mid(Dot + 1);
}

TProjectFileKind ProjectFileKind(const QString& FileName) {
    const QString Extension = ProjectFileExtension(FileName);
    if (Extension == u"qvb" || Extension == u"qvb7") {
        return TProjectFileKind::pfkBinary;
    }
    if (Extension == u"qvbx") {
        return TProjectFileKind::pfkEncryptedXml;
    }
    if (Extension == u"qvbxr") {
        return TProjectFileKind::pfkPlainXml;
    }
    return TProjectFileKind::pfkNone;
}
