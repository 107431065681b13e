/*
 * Follows a table from a grid to the exported file and the desktop call that opens it. The fixture
 * fills a model, sorts it through a proxy and rearranges the grid's columns, so that what is shown
 * differs from what is stored. GridExportTable turns that view into a plain table;
 * TGridExportModule asks for a file name, writes the table and passes the file to
 * QDesktopServices, where TOpenedUrls catches it. Dialogs run modally, so a test that meets one
 * queues its answers with a zero timer before the call that blocks.
 */
#include "mGridExport.h"

#include "../forms/KestrelGuiTestEnv.h"
#include "../forms/KestrelInput.h"
#include "../helper/ExportFileReader.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QDate>
#include <QDesktopServices>
#include <QFile>
#include <QFileDialog>
#include <QHeaderView>
#include <QLineEdit>
#include <QMessageBox>
#include <QSortFilterProxyModel>
#include <QStandardItemModel>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>

// Readable texts in test failures.
inline void PrintTo(const QString& S, std::ostream* Os) {
    *Os << '"' << S.toStdString() << '"';
}

namespace {

// Shows grade numbers as the tokens the teacher picks, as the views' lookup columns do.
class TGradeDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // Only the value 1 gets a token; 2 and empty cells take the base class text. One column can
    // therefore show both a replaced and an unchanged value.
    QString displayText(const QVariant& Value, const QLocale& Locale) const override {
        return Value.toInt() == 1 ? QStringLiteral("2+") : QStyledItemDelegate::displayText(Value, Locale);
    }
};

// Stores the variant itself under DisplayRole, so numbers and dates keep their type, which an item
// built from text would lose. The model takes ownership once appendRow gets the item.
QStandardItem* Item(const QVariant& Value) {
    auto* Result = new QStandardItem;
    Result->setData(Value, Qt::DisplayRole);
    return Result;
}

}  // namespace

// Receives what the module asks the desktop to open.
class TOpenedUrls : public QObject {
    Q_OBJECT

public:
    QList<QUrl> Urls;

public Q_SLOTS:
    // QDesktopServices finds this by the name given as a string to setUrlHandler, so it must stay
    // a slot, and a rename must be made there too.
    void Open(const QUrl& Url) { Urls << Url; }
};

class GridExport : public ::testing::Test {
protected:
    GridExport() {
        // The file dialog keeps its history in the user's settings.
        qputenv("XDG_CONFIG_HOME", FDir.filePath(QStringLiteral("config")).toUtf8());
        qputenv("HOME", FDir.path().toUtf8());
        // Only Qt's own dialog has the child widgets that the tests look up by object name.
        QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
        QDesktopServices::setUrlHandler(QStringLiteral("file"), &FOpened, "Open");

        FModel.setHorizontalHeaderLabels({"Name", "Note", "Faktor", "Geburtstag", "Intern", "Filter"});
        const QVariantList Rows[] = {
            {"Anna & <Ben>", 1, 1.5, QDate(2011, 3, 9), "x", 0},
            {"Zoë", 2, QVariant(), QDate(2010, 1, 2), "y", 1},
            {"Mia\nzweite Zeile", QVariant(), 2.0, QVariant(), "z", 0},
        };
        for (const QVariantList& Row : Rows) {
            QList<QStandardItem*> Items;
            for (const QVariant& Value : Row) {
                Items << Item(Value);
            }
            FModel.appendRow(Items);
        }
        FProxy.setSourceModel(&FModel);
        FGrid.setModel(&FProxy);
        FGrid.setItemDelegateForColumn(1, new TGradeDelegate(&FGrid));
        FGrid.setColumnHidden(4, true);
        FGrid.horizontalHeader()->setMinimumSectionSize(0);
        // Filter is not hidden but has no width, a second way for a column to be invisible beside
        // the hidden Intern; neither may be exported.
        FGrid.horizontalHeader()->resizeSection(5, 0);
        // The teacher moved "Faktor" to the front and sorted by name, descending.
        FGrid.horizontalHeader()->moveSection(2, 0);
        // Column 0 is the logical index of Name even after the move. The rows become Zoë, Mia,
        // Anna.
        FGrid.sortByColumn(0, Qt::DescendingOrder);
    }
    ~GridExport() override {
        // The handler points at FOpened, which is destroyed after this body, so it is removed
        // first.
        QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
        for (const auto& [Name, Old] :
             {std::pair{"XDG_CONFIG_HOME", FOldConfig}, std::pair{"HOME", FOldHome}}) {
            // A null array means the variable did not exist, so it is removed again instead of
            // being left empty.
            Old.isNull() ? qunsetenv(Name) : qputenv(Name, Old);
        }
    }

    QString Path(const QString& Name) const { return FDir.filePath(Name); }

    // These initialisers run before the constructor's body, so they catch the values before
    // qputenv replaces them.
    const QByteArray FOldConfig = qgetenv("XDG_CONFIG_HOME");
    const QByteArray FOldHome = qgetenv("HOME");
    QTemporaryDir FDir;
    TOpenedUrls FOpened;
    QStandardItemModel FModel;
    QSortFilterProxyModel FProxy;
    QTableView FGrid;
};

TEST_F(GridExport, TheTableHoldsWhatTheGridShowsInItsOrder) {
    const TExportTable Table = GridExportTable(FGrid, QStringLiteral("Titel"), QStringLiteral("De"));
    EXPECT_EQ(Table.Title, u"Titel");
    EXPECT_EQ(Table.Name, u"De");
    EXPECT_EQ(Table.Headers, QStringList({"Faktor", "Name", "Note", "Geburtstag"}));
    ASSERT_EQ(Table.Rows.size(), 3);
    EXPECT_EQ(Table.Rows[0], QVariantList({QVariant(), "Zoë", 2, QDate(2010, 1, 2)}));
    EXPECT_EQ(Table.Rows[1], QVariantList({2.0, "Mia\nzweite Zeile", QVariant(), QVariant()}));
    // The lookup column shows the token as text; the number beside it stays a number.
    EXPECT_EQ(Table.Rows[2], QVariantList({1.5, "Anna & <Ben>", "2+", QDate(2011, 3, 9)}));
    // The column mixes types: text where the delegate changed the display, the stored int where it
    // did not.
    EXPECT_EQ(Table.Rows[2][2].typeId(), QMetaType::QString);
    EXPECT_EQ(Table.Rows[0][2].typeId(), QMetaType::Int);

    // A row the grid hides is not exported.
    FGrid.setRowHidden(1, true);
    EXPECT_EQ(GridExportTable(FGrid, {}, {}).Rows.size(), 2);
}

TEST_F(GridExport, TheSaveDialogOffersBothFormatsWithExcelFirst) {
    TGridExportModule Module(&FGrid);
    QFileDialog& Dialog = *Module.SaveDialog();
    EXPECT_EQ(Dialog.windowTitle(), u"Liste exportieren nach");
    EXPECT_EQ(Dialog.nameFilters(), QStringList({"Excel-Format (*.xlsx)", "HTML-Format (*.html)"}));
    EXPECT_EQ(Dialog.defaultSuffix(), u"xlsx");
    EXPECT_EQ(Dialog.acceptMode(), QFileDialog::AcceptSave);
}

TEST_F(GridExport, ChoosingHtmlWritesAPageAndOpensIt) {
    TGridExportModule Module(&FGrid);
    QFileDialog& Dialog = *Module.SaveDialog();
    Dialog.setDirectory(FDir.path());
    // Runs inside the dialog's event loop once Execute has opened it.
    QTimer::singleShot(0, &Dialog, [&] {
        EXPECT_EQ(Dialog.selectedNameFilter(), u"Excel-Format (*.xlsx)");
        // As the teacher picks the second entry of the file type list.
        auto* Types = Dialog.findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
        ASSERT_NE(Types, nullptr);
        KestrelInput::Choose(*Types, 1);
        auto* Name = Dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        ASSERT_NE(Name, nullptr);
        // Typed without a suffix; the chosen file type has to supply .html in place of the default
        // xlsx.
        KestrelInput::TypeOver(Name, QStringLiteral("Liste"));
        QTest::keyClick(Name, Qt::Key_Return);
    });
    const QString Written = Module.Execute(FGrid, QStringLiteral("Lehrkraft: Jörg"), QStringLiteral("De"));
    EXPECT_EQ(Written, Path("Liste.html"));
    QFile Page(Path("Liste.html"));
    ASSERT_TRUE(Page.open(QIODevice::ReadOnly));
    const QList<ExportTest::THtmlSection> Sections = ExportTest::ReadHtml(Page.readAll());
    ASSERT_EQ(Sections.size(), 1);
    EXPECT_EQ(Sections[0].Title, u"Lehrkraft: Jörg");
    EXPECT_EQ(Sections[0].Rows[2], QStringList({"1,5", "Anna & <Ben>", "2+", "09.03.2011"}));
    EXPECT_EQ(FOpened.Urls, QList<QUrl>({QUrl::fromLocalFile(Path("Liste.html"))}));
}

TEST_F(GridExport, ExcelIsWrittenWithTheGridsCellsAndACancelWritesNothing) {
    TGridExportModule Module(&FGrid);
    ASSERT_TRUE(Module.WriteAndOpen(GridExportTable(FGrid, QStringLiteral("T"), QStringLiteral("De")),
                                    Path("a.xlsx"), TExportFormat::efXlsx));
    const QList<ExportTest::TXlsxSheet> Sheets = ExportTest::ReadXlsx(Path("a.xlsx"));
    ASSERT_EQ(Sheets.size(), 1);
    // Keys are row and column. Anna's record is the third data row and sits in row 4; column 0 is
    // Faktor, 1 Name, 2 Note, 3 Geburtstag.
    EXPECT_EQ(Sheets[0].Cells.value({4, 1}).Text, u"Anna & <Ben>");
    EXPECT_EQ(Sheets[0].Cells.value({4, 2}).Text, u"2+");
    EXPECT_EQ(Sheets[0].Cells.value({4, 0}).Kind, ExportTest::TXlsxCell::Numeric);
    EXPECT_EQ(Sheets[0].Cells.value({4, 3}).AsDate(), QDate(2011, 3, 9));

    QTimer::singleShot(0, Module.SaveDialog(), &QDialog::reject);
    EXPECT_TRUE(Module.Execute(FGrid, {}, {}).isEmpty());
    // Still the one from WriteAndOpen above; the cancelled dialog added none.
    EXPECT_EQ(FOpened.Urls.size(), 1);
}

TEST_F(GridExport, AFailedWriteShowsTheReasonAndOpensNothing) {
    TGridExportModule Module(&FGrid);
    QString Shown;
    QTimer::singleShot(0, [&] {
        if (auto* Box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            Shown = Box->windowTitle() + u'|' + Box->text();
            Box->accept();
        }
    });
    const QString Missing = Path("fehlt/a.xlsx");
    EXPECT_FALSE(Module.WriteAndOpen(GridExportTable(FGrid, {}, {}), Missing, TExportFormat::efXlsx));
    EXPECT_TRUE(Shown.startsWith(
        QStringLiteral("Fehler|Die Datei \"%1\" konnte nicht geschrieben werden: ").arg(Missing)))
        << Shown.toStdString();
    EXPECT_TRUE(FOpened.Urls.isEmpty());
}

#include "mGridExport_test.moc"
