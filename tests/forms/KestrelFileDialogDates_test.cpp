#include "KestrelFileDialogDates.h"

#include "KestrelGuiTestEnv.h"

#include <QDateTime>
#include <QFile>
#include <QFileDialog>
#include <QLocale>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>

// The file list's modification times read as every other date of the program, whatever the locale
// of the system (the program's own locale is German).
TEST(KestrelFileDialogDates, TheFileListShowsModificationTimesAsTheProgramShowsDates) {
    const QLocale Old;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    const auto Restore = qScopeGuard([&] { QLocale::setDefault(Old); });
    QTemporaryDir Dir;
    const QString Name = Dir.filePath(QStringLiteral("Klasse.qvb7"));
    QFile File(Name);
    ASSERT_TRUE(File.open(QIODevice::WriteOnly));
    File.write("x");
    // Written before the time is set, or closing sets it anew.
    File.flush();
    ASSERT_TRUE(
        File.setFileTime(QDateTime(QDate(2010, 10, 25), QTime(14, 5)), QFileDevice::FileModificationTime));
    File.close();

    QFileDialog Dialog(nullptr, QStringLiteral("Öffnen"), Dir.path());
    Dialog.setOption(QFileDialog::DontUseNativeDialog);
    Dialog.setViewMode(QFileDialog::Detail);
    KestrelShowDisplayDates(Dialog);
    Dialog.show();
    auto* Files = Dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
    ASSERT_NE(Files, nullptr);
    QString Shown;
    QTRY_VERIFY_WITH_TIMEOUT(
        [&] {
            const QAbstractItemModel* Model = Files->model();
            const QModelIndex Root = Files->rootIndex();
            for (int Row = 0; Row < Model->rowCount(Root); ++Row) {
                if (Model->index(Row, 0, Root).data().toString() == u"Klasse.qvb7") {
                    Shown = Model->index(Row, 3, Root).data().toString();
                }
            }
            return !Shown.isEmpty();
        }(),
        5000);
    EXPECT_EQ(Shown, u"25.10.2010 14:05");
}
