/*
 * Tests the three feature-selection dialogs, their cell property editors, the custom-dictionary
 * editor and the dictionary parser, using a dictionary file written into a temporary base
 * directory. Before each test, init makes a fresh base directory with an empty Quillon/conf folder
 * and points the recording application at it, so a test that writes no dictionary sees none. Tests
 * build a dialog through MakeDialog or through an editor's edit line, then read or change its
 * TableView model with the helpers below. ClickOk returns the value that OK stores, and the
 * recording application collects the help topics a dialog requests.
 */
#include "TestSupport.h"

#include "chem/FeatureDictionary.h"
#include "common/Exception.h"
#include "common/Path.h"
#include "features/CustomDictionaryURLTypePropEditor.h"
#include "features/FeaturesTypeDialog.h"
#include "features/FeatureTypePropEditor.h"
#include "features/FeaturesnocountsTypeDialog.h"
#include "features/FingerprintFeaturesTypeDialog.h"
#include "orra/RecordingApplication.h"
#include "parameters/ParameterDialogEditLine.h"
#include "support/PluginApplication.h"
#include "table/InMemoryDataProvider.h"
#include "table/TableModel.h"
#include "table/TableView.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStyleOptionViewItem>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

#include <memory>

namespace {

// Tests pass these values through QTest data columns as plain int; MakeDialog builds a fingerprint
// dialog for any value other than Counted and Uncounted.
enum DialogKind { Counted, Uncounted, Fingerprint };

// Expected rows, in order, of the counted and uncounted dialogs before any dictionary names; tests
// find row numbers with indexOf, so the order matters (HB_DONOR is row 2, HYDROPHOBIC row 3).
const QStringList CountedBuiltIns{
    "HB_ACCEPTOR",   "HB_ACCEPTOR_lipid", "HB_DONOR",    "HYDROPHOBIC",    "HYDROPHOBIC_aromatic", "HYDROPHOBIC_aliphatic",
    "POS_IONIZABLE", "NEG_IONIZABLE",     "POS_CHARGE",  "NEG_CHARGE",     "RING_AROMATIC",        "HBA_HEAVY",
    "HBA_PROJECTION", "HBD_1",            "HBD_HEAVY",   "HBD_PROJECTION", "POS_IONIZABLE_1",      "ZN_BINDER",
};

// Expected fingerprint rows. They include the projection names and lack HYDROPHOBIC_aromatic,
// which fingerprintValues relies on for a name that matches no row.
const QStringList FingerprintBuiltIns{
    "HB_ACCEPTOR",   "HB_ACCEPTOR_projection", "HB_DONOR",   "HB_DONOR_projection", "HYDROPHOBIC",
    "NEG_IONIZABLE", "NEG_CHARGE",             "POS_IONIZABLE", "POS_CHARGE",       "RING_AROMATIC",
    "RING_AROMATIC_projection",
};

// The one help topic that each of the three dialog kinds is expected to record when Help is
// clicked.
const QString HelpTopic = QStringLiteral("RUVedududuruvavi/dl_select-features.html");

// Builds the dialog with no parent, an empty parameter data list and value as its starting text.
// featureRows reads the rows straight after this call without showing the dialog, so a test must
// write its dictionary before calling this.
std::unique_ptr<ParameterDialog> MakeDialog(int kind, const QString& value)
{
    switch (kind) {
    case Counted:
        return std::make_unique<FeaturesTypeDialog>(nullptr, ParameterType(L"FeaturesType"), value,
                                                    std::vector<Vesk::ParameterData>());
    case Uncounted:
        return std::make_unique<FeaturesnocountsTypeDialog>(nullptr, ParameterType(L"FeaturesnocountsType"), value,
                                                            std::vector<Vesk::ParameterData>());
    default:
        return std::make_unique<FingerprintFeaturesTypeDialog>(nullptr, ParameterType(L"FingerprintfeaturesType"),
                                                               value, std::vector<Vesk::ParameterData>());
    }
}

// Returns the first TableView among the dialog's descendants; the callers dereference it without a
// check, so every dialog tested here must hold one.
TableView* ViewOf(const QWidget& dialog)
{
    return dialog.findChild<TableView*>();
}

// Reads column 0 of each row in table order. A dictionary name that repeats a built-in shows up
// twice, e.g. HB_ACCEPTOR at row 0 and again at row 18 in the counted dialog.
QStringList RowNames(const QWidget& dialog)
{
    const TableModel* model = ViewOf(dialog)->GetTableModel();
    QStringList names;
    for (int row = 0; row < model->rowCount(); ++row)
        names << model->data(model->index(row, 0)).toString();
    return names;
}

// The checked rows as the table shows them: each row's cells joined by blanks, the rows by ",".
QString ShownSelection(const QWidget& dialog)
{
    // Example: a counted dialog with only HB_DONOR checked and counts 1 and 2 gives "HB_DONOR 1
    // 2"; the one-column dialogs give just the name. This matches the text OK stores, so tests
    // compare both to the same expected string.
    const TableModel* model = ViewOf(dialog)->GetTableModel();
    QStringList rows;
    for (int row = 0; row < model->rowCount(); ++row) {
        // Only rows whose state is exactly Qt::Checked count; any other state is skipped.
        if (model->data(model->index(row, 0), Qt::CheckStateRole).toInt() != Qt::Checked)
            continue;
        QStringList cells;
        for (int column = 0; column < model->columnCount(); ++column)
            cells << model->data(model->index(row, column)).toString();
        rows << cells.join(' ');
    }
    return rows.join(',');
}

// Checks the feature's check box the way a click does.
void CheckRow(const QWidget& dialog, int row)
{
    TableModel* model = ViewOf(dialog)->GetTableModel();
    // Goes through the model's setData with CheckStateRole rather than the data provider. QVERIFY
    // in a void helper only returns from this helper, so the calling test goes on after a failure
    // here.
    QVERIFY(model->setData(model->index(row, 0), Qt::Checked, Qt::CheckStateRole));
}

// A dialog that stays open after OK yields a marker instead of its value, so the comparison fails
// with a readable text rather than passing on a value set earlier.
QString ClickOk(ParameterDialog& dialog)
{
    QTest::mouseClick(Button(&dialog, "&OK"), Qt::LeftButton);
    return dialog.isVisible() ? QStringLiteral("<still open>") : dialog.GetValue();
}

}

// QtTest runs these private slots in declaration order, calling init before each one.
class tst_Features : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void dictionaryFormat_data();
    void dictionaryFormat();
    void dictionaryScansAddOrReplace();
    void featureRows_data();
    void featureRows();
    void tableColumns_data();
    void tableColumns();
    void countedValues_data();
    void countedValues();
    void uncountedValues_data();
    void uncountedValues();
    void fingerprintValues_data();
    void fingerprintValues();
    void countCellsCorrectedOnOk_data();
    void countCellsCorrectedOnOk();
    void countEditedInCellThenOk_data();
    void countEditedInCellThenOk();
    void selectAllAndUnselectAll_data();
    void selectAllAndUnselectAll();
    void nameDefinedTwiceIsSelectedAndEmittedTwice_data();
    void nameDefinedTwiceIsSelectedAndEmittedTwice();
    void helpButtonShowsTopic_data();
    void helpButtonShowsTopic();
    void closingKeys_data();
    void closingKeys();
    void cancelledEditDoesNotComeBack_data();
    void cancelledEditDoesNotComeBack();
    void editorTypeMatching_data();
    void editorTypeMatching();
    void featureEditorsStartEmpty();
    void unreadableDictionaryGivesNoCellWidget_data();
    void unreadableDictionaryGivesNoCellWidget();
    void everyCellEditorReadsTheDictionaryAgain();
    void customDictionaryEditorResetsValueOnOpen_data();
    void customDictionaryEditorResetsValueOnOpen();
    void customDictionaryEditorRejectsOtherTypesAndWidgets();

private:
    void WriteDictionary(const QByteArray& text);
    QString DictionaryPath() const;
    // Fetches the value and stored columns of the current data row, so it may only be called from
    // tests whose _data function declares both columns.
    void CheckLoadThenOk(int kind);

    // Installed as the application for the whole run in initTestCase; its base directory and
    // recorded help topics are reset for every test in init.
    Orra::RecordingApplication m_application;
    // Replaced in each init; destroying the old QTemporaryDir removes the previous test's files,
    // by QTemporaryDir's default auto-remove.
    std::unique_ptr<QTemporaryDir> m_base;
};

void tst_Features::initTestCase()
{
    // Done once; the member outlives every test, so the pointer stays valid for the whole run.
    SetApplication(&m_application);
}

// Each test starts with a fresh base directory that holds no dictionary.
void tst_Features::init()
{
    // A new directory per test, so no dictionary, symlink or folder left by an earlier test can be
    // read.
    m_base = std::make_unique<QTemporaryDir>();
    QVERIFY(m_base->isValid());
    // The conf folder must exist because WriteDictionary writes the file directly and does not
    // create parent folders.
    QVERIFY(QDir(m_base->path()).mkpath("Quillon/conf"));
    m_application.SetBaseDirectory(m_base->path().toStdWString());
    // Clearing the records lets helpButtonShowsTopic demand exactly one help topic.
    m_application.ClearRecords();
}

void tst_Features::WriteDictionary(const QByteArray& text)
{
    // The QVERIFY only returns from this helper; the calling test goes on even if the write
    // failed.
    QVERIFY(WriteFile(DictionaryPath(), text));
}

QString tst_Features::DictionaryPath() const
{
    // The file the dialogs and editors read under the base directory; error messages from a bad
    // dictionary are expected to contain this full path.
    return m_base->filePath("Quillon/conf/Dictionary.chm");
}

void tst_Features::dictionaryFormat_data()
{
    // errorLine 0 means the scan must succeed; any other value is the line number that the
    // exception message must name as "line N:". names lists the names expected afterwards, in
    // order.
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<int>("errorLine");
    // Expects CRLF endings, tabs, leading and trailing blanks and comment lines anywhere to be
    // accepted, and a hyphen to be allowed in a name.
    QTest::newRow("comments, blank lines, tabs and CRLF")
        << QByteArray("# custom features\r\n\r\n  FUNCTION\tCUSTOM_X  \r\n\t# more\nFUNCTION HALOGEN-2\n")
        << QStringList{"CUSTOM_X", "HALOGEN-2"} << 0;
    // A UTF-8 byte order mark before the keyword, and a last line without a newline, must both be
    // accepted.
    QTest::newRow("byte order mark") << QByteArray("\xEF\xBB\xBF" "FUNCTION A") << QStringList{"A"} << 0;
    // A repeated name stays at its first position: B, A, B reads as B, A.
    QTest::newRow("repeated name listed once") << QByteArray("FUNCTION B\nFUNCTION A\nFUNCTION B\n")
                                               << QStringList{"B", "A"} << 0;
    QTest::newRow("empty file") << QByteArray() << QStringList() << 0;
    QTest::newRow("keyword without name") << QByteArray("FUNCTION A\n\nFUNCTION\n") << QStringList() << 3;
    // Each of the rows below must fail on the line given: names may not hold blanks or commas, the
    // keyword is case-sensitive and must be followed by a separator, and any other text is an
    // error.
    QTest::newRow("name with a blank") << QByteArray("FUNCTION HB DONOR\n") << QStringList() << 1;
    QTest::newRow("name with a comma") << QByteArray("FUNCTION HB,DONOR\n") << QStringList() << 1;
    QTest::newRow("lower-case keyword") << QByteArray("# x\nfunction A\n") << QStringList() << 2;
    QTest::newRow("keyword run into the name") << QByteArray("FUNCTIONA\n") << QStringList() << 1;
    QTest::newRow("stray text") << QByteArray("FUNCTION A\nHB_DONOR\n") << QStringList() << 2;
}

void tst_Features::dictionaryFormat()
{
    QFETCH(QByteArray, text);
    QFETCH(QStringList, names);
    QFETCH(int, errorLine);
    WriteDictionary(text);
    // The dictionary's directory, with an empty second component.
    const Path directory(m_base->filePath("Quillon/conf").toStdWString(), std::wstring());
    FeatureDictionary dictionary;
    try {
        // Scan with true replaces the dictionary's names; dictionaryScansAddOrReplace covers the
        // add mode with false.
        dictionary.Scan(directory, L"Dictionary.chm", true);
        // Reached only when Scan did not throw, so a row that expects an error fails here.
        QCOMPARE(errorLine, 0);
    } catch (const Common::Exception& error) {
        const QString message = QString::fromStdWString(error.GetMessageText());
        QVERIFY2(errorLine != 0, qPrintable(message));
        // The message must name both the full file path and the failing line.
        QVERIFY2(message.contains(DictionaryPath()), qPrintable(message));
        QVERIFY2(message.contains(QStringLiteral("line %1:").arg(errorLine)), qPrintable(message));
    }
    std::vector<std::string> read;
    // Names come back in the order the dictionary keeps them, which the QStringList comparison
    // below depends on.
    dictionary.GetFunctionNames(read);
    QStringList readNames;
    for (const std::string& name : read)
        readNames << QString::fromStdString(name);
    QCOMPARE(readNames, names);
}

// With true, Scan replaces the names; with false, it appends new names after the existing ones.
// Trace: scanning A, B and then adding C, A gives A, B, C, because A is already present and C goes
// to the end.
void tst_Features::dictionaryScansAddOrReplace()
{
    const Path directory(m_base->filePath("Quillon/conf").toStdWString(), std::wstring());
    const auto names = [](const FeatureDictionary& dictionary) {
        std::vector<std::string> read;
        dictionary.GetFunctionNames(read);
        return read;
    };
    FeatureDictionary dictionary;
    // A missing file gives an empty dictionary and no exception.
    dictionary.Scan(directory, L"Dictionary.chm", true);
    QVERIFY(names(dictionary).empty());

    WriteDictionary("FUNCTION A\nFUNCTION B\n");
    dictionary.Scan(directory, L"Dictionary.chm", true);
    WriteDictionary("FUNCTION C\nFUNCTION A\n");
    dictionary.Scan(directory, L"Dictionary.chm", false);
    QCOMPARE(names(dictionary), (std::vector<std::string>{"A", "B", "C"}));

    WriteDictionary("FUNCTION D\nFUNCTION\n");
    // A replacing scan that fails must leave the earlier names A, B, C unchanged, as the next
    // comparison checks.
    QVERIFY_THROWS_EXCEPTION(Common::Exception, dictionary.Scan(directory, L"Dictionary.chm", true));
    QCOMPARE(names(dictionary), (std::vector<std::string>{"A", "B", "C"}));

    // A link to itself cannot be opened.
    QVERIFY(QFile::remove(DictionaryPath()));
    // QFile::link makes a symbolic link on Unix-like systems; this one points to itself.
    QVERIFY(QFile::link(DictionaryPath(), DictionaryPath()));
    try {
        dictionary.Scan(directory, L"Dictionary.chm", true);
        // Reached only if Scan read the file, which this test treats as a failure.
        QFAIL("an unreadable dictionary file was read");
    } catch (const Common::Exception& error) {
        QVERIFY(QString::fromStdWString(error.GetMessageText()).contains(DictionaryPath()));
    }
    QCOMPARE(names(dictionary), (std::vector<std::string>{"A", "B", "C"}));

    // A folder in the file's place is no dictionary, as a missing file is none.
    QVERIFY(QFile::remove(DictionaryPath()));
    // mkpath creates a directory with the dictionary's file name; the replacing scan then treats
    // it as a missing file and empties the dictionary.
    QVERIFY(QDir().mkpath(DictionaryPath()));
    dictionary.Scan(directory, L"Dictionary.chm", true);
    QVERIFY(names(dictionary).empty());
}

// Dictionary names come after the built-ins. The counted and uncounted dialogs keep a name that
// repeats a built-in, while the fingerprint rows here expect only names starting with upper-case
// CUSTOM_, in dictionary order, and no repeats.
void tst_Features::featureRows_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QByteArray>("dictionary");
    QTest::addColumn<QStringList>("rows");
    const QByteArray none("# no functions\n");
    const QByteArray acceptor("FUNCTION HB_ACCEPTOR\n");
    const QByteArray custom("FUNCTION CUSTOM_Y\nFUNCTION custom_x\n");
    QTest::newRow("with counts, empty dictionary") << int(Counted) << none << CountedBuiltIns;
    QTest::newRow("without counts, empty dictionary") << int(Uncounted) << none << CountedBuiltIns;
    QTest::newRow("fingerprint, empty dictionary") << int(Fingerprint) << none << FingerprintBuiltIns;
    // An empty byte array means no file is written at all; see the check in featureRows.
    QTest::newRow("with counts, no dictionary file") << int(Counted) << QByteArray() << CountedBuiltIns;
    QTest::newRow("with counts, HB_ACCEPTOR defined")
        << int(Counted) << acceptor << CountedBuiltIns + QStringList{"HB_ACCEPTOR"};
    QTest::newRow("without counts, HB_ACCEPTOR defined")
        << int(Uncounted) << acceptor << CountedBuiltIns + QStringList{"HB_ACCEPTOR"};
    QTest::newRow("fingerprint, HB_ACCEPTOR defined") << int(Fingerprint) << acceptor << FingerprintBuiltIns;
    QTest::newRow("with counts, CUSTOM_Y and custom_x")
        << int(Counted) << custom << CountedBuiltIns + QStringList{"CUSTOM_Y", "custom_x"};
    QTest::newRow("without counts, CUSTOM_Y and custom_x")
        << int(Uncounted) << custom << CountedBuiltIns + QStringList{"CUSTOM_Y", "custom_x"};
    QTest::newRow("fingerprint, CUSTOM_Y and custom_x")
        << int(Fingerprint) << custom << FingerprintBuiltIns + QStringList{"CUSTOM_Y"};
    // A, Custom_Z and the CUSTOM_Y/CUSTOM_X order show both the filtering and that the rows keep
    // the dictionary's order, not sorted order.
    QTest::newRow("fingerprint keeps the dictionary's order")
        << int(Fingerprint) << QByteArray("FUNCTION A\nFUNCTION CUSTOM_Y\nFUNCTION Custom_Z\nFUNCTION CUSTOM_X\n")
        << FingerprintBuiltIns + QStringList{"CUSTOM_Y", "CUSTOM_X"};
}

void tst_Features::featureRows()
{
    QFETCH(int, kind);
    QFETCH(QByteArray, dictionary);
    QFETCH(QStringList, rows);
    // Skipping the write lets the "no dictionary file" row run with no file, unlike "# no
    // functions", which writes a file with no names.
    if (!dictionary.isEmpty())
        WriteDictionary(dictionary);
    // The rows are checked without showing the dialog.
    const auto dialog = MakeDialog(kind, QString());
    QCOMPARE(RowNames(*dialog), rows);
    QCOMPARE(dialog->windowTitle(), QStringLiteral("Select Features"));
}

void tst_Features::tableColumns_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QStringList>("titles");
    QTest::addColumn<QStringList>("buttons");
    // Only the counted dialog has Min and Max columns, and the fingerprint dialog has no Select
    // All or Unselect All buttons.
    QTest::newRow("with counts") << int(Counted) << QStringList{"Feature", "Min", "Max"}
                                 << QStringList{"&OK", "&Cancel", "&Select All", "&Unselect All", "&Help"};
    QTest::newRow("without counts") << int(Uncounted) << QStringList{"Feature"}
                                    << QStringList{"&OK", "&Cancel", "&Select All", "&Unselect All", "&Help"};
    QTest::newRow("fingerprint") << int(Fingerprint) << QStringList{"Feature"}
                                 << QStringList{"&OK", "&Cancel", "&Help"};
}

void tst_Features::tableColumns()
{
    QFETCH(int, kind);
    QFETCH(QStringList, titles);
    QFETCH(QStringList, buttons);
    const auto dialog = MakeDialog(kind, QString());
    const TableModel* model = ViewOf(*dialog)->GetTableModel();
    QStringList shownTitles;
    for (int column = 0; column < model->columnCount(); ++column)
        shownTitles << model->headerData(column, Qt::Horizontal).toString();
    QCOMPARE(shownTitles, titles);

    // Names are fixed; only the counts are edited in the table, as integers starting at 0 and 5.
    QVERIFY(!(model->flags(model->index(0, 0)) & Qt::ItemIsEditable));
    for (int column = 1; column < model->columnCount(); ++column) {
        QVERIFY(model->flags(model->index(0, column)) & Qt::ItemIsEditable);
        // Row 0 is HB_ACCEPTOR, unselected because the value is empty; column 1 holds 0 and column
        // 2 holds 5.
        QCOMPARE(model->data(model->index(0, column), Qt::EditRole).toInt(), column == 1 ? 0 : 5);
    }
    QStringList shownButtons;
    // Walks the focus chain from OK and collects push button texts until a non-button widget
    // appears or a text repeats, which gives the buttons in tab order and ends the loop once the
    // chain wraps back to OK.
    QWidget* widget = Button(dialog.get(), "&OK");
    while (qobject_cast<QPushButton*>(widget) && !shownButtons.contains(static_cast<QPushButton*>(widget)->text())) {
        shownButtons << static_cast<QPushButton*>(widget)->text();
        widget = widget->nextInFocusChain();
    }
    QCOMPARE(shownButtons, buttons);
    // OK as the default button is what closingKeys relies on for Enter and Return.
    QVERIFY(Button(dialog.get(), "&OK")->isDefault());
}

void tst_Features::CheckLoadThenOk(int kind)
{
    QFETCH(QString, value);
    QFETCH(QString, stored);
    const auto dialog = MakeDialog(kind, value);
    // Shown first so the table holds the loaded value. Both the table and OK must match stored, so
    // any correction of the value must already show in the table before OK.
    dialog->show();
    QCOMPARE(ShownSelection(*dialog), stored);
    QCOMPARE(ClickOk(*dialog), stored);
    QVERIFY(!dialog->IsCancelled());
}

// The expected results follow these rules: min is clamped to 0..5, max to 1..5, and max is raised
// to min. A missing min reads as 0 and a missing max as 5; text that is not an integer, or is too
// large, reads as 0. Trace "HB_DONOR 7 2": min 7 clamps to 5, max 2 rises to 5, giving "5 5".
void tst_Features::countedValues_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("stored");
    QTest::newRow("name alone: 0 and 5") << "HB_ACCEPTOR" << "HB_ACCEPTOR 0 5";
    QTest::newRow("one count: maximum 5") << "HB_DONOR 2" << "HB_DONOR 2 5";
    QTest::newRow("max below min rises to min") << "HB_DONOR 3 1" << "HB_DONOR 3 3";
    QTest::newRow("counts out of range clamp") << "HB_DONOR -2 9" << "HB_DONOR 0 5";
    // Max 0 is below the lower limit of 1, so it becomes 1 while min stays 0.
    QTest::newRow("max 0 rises to 1") << "HB_DONOR 0 0" << "HB_DONOR 0 1";
    QTest::newRow("min above 5 and max below it") << "HB_DONOR 7 2" << "HB_DONOR 5 5";
    QTest::newRow("counts that are not integers") << "HB_DONOR x y" << "HB_DONOR 0 1";
    // The oversized min reads as 0, and max 3 is kept.
    QTest::newRow("huge count") << "HB_DONOR 99999999999 3" << "HB_DONOR 0 3";
    QTest::newRow("empty entries and runs of blanks") << ",,HB_DONOR   1  2,," << "HB_DONOR 1 2";
    QTest::newRow("words after the counts ignored") << "HB_DONOR 1 2 3" << "HB_DONOR 1 2";
    QTest::newRow("table order, not input order")
        << "HYDROPHOBIC 1 3,HB_ACCEPTOR" << "HB_ACCEPTOR 0 5,HYDROPHOBIC 1 3";
    // Name matching is case-sensitive: hb_donor matches no row, just like UNKNOWN.
    QTest::newRow("name of no row ignored") << "UNKNOWN 1 2,hb_donor 1 1" << "";
    QTest::newRow("entry of blanks skipped") << "   ,HB_DONOR 4 4" << "HB_DONOR 4 4";
    QTest::newRow("empty text") << "" << "";
}

void tst_Features::countedValues()
{
    CheckLoadThenOk(Counted);
}

void tst_Features::uncountedValues_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("stored");
    // Words after the name are dropped, and the stored names follow table order.
    QTest::newRow("counts ignored") << "HB_ACCEPTOR 0 5,HYDROPHOBIC 1 3" << "HB_ACCEPTOR,HYDROPHOBIC";
    QTest::newRow("empty entries, table order") << ",HYDROPHOBIC,,HB_DONOR," << "HB_DONOR,HYDROPHOBIC";
    // Leading blanks before a name are skipped here, unlike in the fingerprint dialog.
    QTest::newRow("leading blanks before the name") << "  ZN_BINDER" << "ZN_BINDER";
    // HB_ACCEPTOR_projection is a fingerprint-only row, so here it matches nothing.
    QTest::newRow("name of no row ignored") << "HB_ACCEPTOR_projection" << "";
    QTest::newRow("empty text") << "" << "";
}

void tst_Features::uncountedValues()
{
    CheckLoadThenOk(Uncounted);
}

void tst_Features::fingerprintValues_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("stored");
    QTest::newRow("empty entries and trailing comma") << "HB_DONOR,,RING_AROMATIC," << "HB_DONOR,RING_AROMATIC";
    // A fingerprint entry must equal a row name exactly; a count or a leading blank makes it
    // unknown.
    QTest::newRow("entry with a count names no row") << "HB_DONOR 1" << "";
    QTest::newRow("entry with a leading blank names no row") << " HB_DONOR" << "";
    QTest::newRow("name not in this list") << "HYDROPHOBIC_aromatic" << "";
    QTest::newRow("table order") << "POS_CHARGE,NEG_CHARGE,HB_ACCEPTOR_projection"
                                 << "HB_ACCEPTOR_projection,NEG_CHARGE,POS_CHARGE";
}

void tst_Features::fingerprintValues()
{
    CheckLoadThenOk(Fingerprint);
}

// An invalid QVariant leaves the cell empty, and OK reads an empty min as 0 and an empty max as 5.
// Trace "min above 5, max within": min 8 clamps to 5, max 3 rises to 5, giving "HB_DONOR 5 5".
void tst_Features::countCellsCorrectedOnOk_data()
{
    QTest::addColumn<QVariant>("minimum");
    QTest::addColumn<QVariant>("maximum");
    QTest::addColumn<QString>("stored");
    QTest::newRow("max below min") << QVariant(4) << QVariant(2) << "HB_DONOR 4 4";
    QTest::newRow("both above 5") << QVariant(9) << QVariant(9) << "HB_DONOR 5 5";
    QTest::newRow("min negative, max 0") << QVariant(-1) << QVariant(0) << "HB_DONOR 0 1";
    QTest::newRow("min above 5, max within") << QVariant(8) << QVariant(3) << "HB_DONOR 5 5";
    QTest::newRow("both far below") << QVariant(-3) << QVariant(-5) << "HB_DONOR 0 1";
    QTest::newRow("empty max counts as 5") << QVariant(2) << QVariant() << "HB_DONOR 2 5";
    QTest::newRow("empty min counts as 0") << QVariant() << QVariant(3) << "HB_DONOR 0 3";
    QTest::newRow("within limits") << QVariant(1) << QVariant(4) << "HB_DONOR 1 4";
}

void tst_Features::countCellsCorrectedOnOk()
{
    QFETCH(QVariant, minimum);
    QFETCH(QVariant, maximum);
    QFETCH(QString, stored);
    // The value checks HB_DONOR, so its corrected counts are part of what OK stores.
    const auto dialog = MakeDialog(Counted, "HB_DONOR");
    dialog->show();
    InMemoryDataProvider& provider = ViewOf(*dialog)->GetTableModel()->GetDataProvider();
    const int row = CountedBuiltIns.indexOf("HB_DONOR");
    // Writes the provider directly and bypasses the cell editor's limits, so only the correction
    // on OK applies.
    provider.SetCellData(row, 1, minimum.isValid() ? boost::any(minimum.toInt()) : boost::any());
    provider.SetCellData(row, 2, maximum.isValid() ? boost::any(maximum.toInt()) : boost::any());
    QCOMPARE(ClickOk(*dialog), stored);
}

// column 1 is min and column 2 is max. During cell editing, raising min above max pulls max up,
// and lowering max below min pulls min down ("3 5" with max 1 gives "1 1"); the correction on OK
// instead raises max to min.
void tst_Features::countEditedInCellThenOk_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<int>("column");
    QTest::addColumn<int>("typed");
    QTest::addColumn<QString>("stored");
    QTest::newRow("max below 1") << "HYDROPHOBIC 1 3" << 2 << 0 << "HYDROPHOBIC 1 1";
    QTest::newRow("min above max, max follows") << "HYDROPHOBIC 1 3" << 1 << 4 << "HYDROPHOBIC 4 4";
    QTest::newRow("max below min, min follows") << "HYDROPHOBIC 3 5" << 2 << 1 << "HYDROPHOBIC 1 1";
    // Typing 9 in min gives min 5, and max 3 then follows up to 5.
    QTest::newRow("min above 5") << "HYDROPHOBIC 1 3" << 1 << 9 << "HYDROPHOBIC 5 5";
    QTest::newRow("min below 0") << "HYDROPHOBIC 1 3" << 1 << -2 << "HYDROPHOBIC 0 3";
    QTest::newRow("within limits") << "HYDROPHOBIC 1 3" << 1 << 2 << "HYDROPHOBIC 2 3";
}

void tst_Features::countEditedInCellThenOk()
{
    QFETCH(QString, value);
    QFETCH(int, column);
    QFETCH(int, typed);
    QFETCH(QString, stored);
    const auto dialog = MakeDialog(Counted, value);
    dialog->show();
    TableView* view = ViewOf(*dialog);
    const QModelIndex cell = view->GetTableModel()->index(CountedBuiltIns.indexOf("HYDROPHOBIC"), column);
    // Making the cell current and then calling edit opens its editor inside the viewport, where
    // findChild finds the spin box.
    view->setCurrentIndex(cell);
    view->edit(cell);
    auto* spinBox = view->viewport()->findChild<QSpinBox*>();
    QVERIFY(spinBox);
    spinBox->setValue(typed);

    // Return commits the cell and leaves the dialog open; the table then shows what OK stores.
    QTest::keyClick(spinBox, Qt::Key_Return);
    // QTRY_COMPARE polls until the committed value shows or its timeout ends.
    QTRY_COMPARE(ShownSelection(*dialog), stored);
    QVERIFY(dialog->isVisible());
    // After the commit, OK must store the same corrected text that the table showed.
    QCOMPARE(ClickOk(*dialog), stored);
}

void tst_Features::selectAllAndUnselectAll_data()
{
    QTest::addColumn<int>("kind");
    QStringList counted;
    for (const QString& name : CountedBuiltIns)
        counted << (name == "HB_DONOR" ? "HB_DONOR 2 3" : name + " 0 5");
    QTest::addColumn<QString>("allSelected");
    // No fingerprint row is included because that dialog has no Select All or Unselect All
    // buttons.
    QTest::newRow("with counts: counts kept") << int(Counted) << counted.join(',');
    QTest::newRow("without counts") << int(Uncounted) << CountedBuiltIns.join(',');
}

void tst_Features::selectAllAndUnselectAll()
{
    QFETCH(int, kind);
    QFETCH(QString, allSelected);
    // HB_DONOR starts checked with counts 2 and 3, so the test can check that Select All keeps
    // them.
    const auto dialog = MakeDialog(kind, "HB_DONOR 2 3");
    dialog->show();
    QTest::mouseClick(Button(dialog.get(), "&Select All"), Qt::LeftButton);
    QCOMPARE(ClickOk(*dialog), allSelected);

    // Reopened on its value: every row is loaded again; Unselect All clears them.
    dialog->show();
    // After Unselect All, OK stores the empty string.
    QTest::mouseClick(Button(dialog.get(), "&Unselect All"), Qt::LeftButton);
    QCOMPARE(ClickOk(*dialog), QString());
}

void tst_Features::nameDefinedTwiceIsSelectedAndEmittedTwice_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("stored");
    // With HB_ACCEPTOR also in the dictionary, one entry in the value checks both rows, and OK
    // writes the entry once per checked row.
    QTest::newRow("with counts") << int(Counted) << "HB_ACCEPTOR 1 2" << "HB_ACCEPTOR 1 2,HB_ACCEPTOR 1 2";
    QTest::newRow("without counts") << int(Uncounted) << "HB_ACCEPTOR" << "HB_ACCEPTOR,HB_ACCEPTOR";
}

void tst_Features::nameDefinedTwiceIsSelectedAndEmittedTwice()
{
    QFETCH(int, kind);
    QFETCH(QString, value);
    QFETCH(QString, stored);
    // Appends a second HB_ACCEPTOR row after the 18 built-ins, at row CountedBuiltIns.size().
    WriteDictionary("FUNCTION HB_ACCEPTOR\n");
    const auto dialog = MakeDialog(kind, value);
    dialog->show();
    const TableModel* model = ViewOf(*dialog)->GetTableModel();
    // Row 0 is the built-in HB_ACCEPTOR and the next check is the dictionary copy; both must be
    // checked from the single entry.
    QCOMPARE(model->data(model->index(0, 0), Qt::CheckStateRole).toInt(), int(Qt::Checked));
    QCOMPARE(model->data(model->index(CountedBuiltIns.size(), 0), Qt::CheckStateRole).toInt(), int(Qt::Checked));
    QCOMPARE(ClickOk(*dialog), stored);
}

void tst_Features::helpButtonShowsTopic_data()
{
    QTest::addColumn<int>("kind");
    QTest::newRow("with counts") << int(Counted);
    QTest::newRow("without counts") << int(Uncounted);
    QTest::newRow("fingerprint") << int(Fingerprint);
}

void tst_Features::helpButtonShowsTopic()
{
    QFETCH(int, kind);
    const auto dialog = MakeDialog(kind, "HB_DONOR");
    dialog->show();
    QTest::mouseClick(Button(dialog.get(), "&Help"), Qt::LeftButton);
    // Exactly one topic must be recorded, the same for all three kinds.
    QCOMPARE(m_application.HelpTopics(), std::vector<std::wstring>{HelpTopic.toStdWString()});
    // Help must leave the dialog open.
    QVERIFY(dialog->isVisible());
}

void tst_Features::closingKeys_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("staysOpen");
    QTest::addColumn<QString>("lineText");
    // Escape and other keys leave the dialog open and the line text unchanged; Enter and Return
    // act as OK, storing HYDROPHOBIC after HB_DONOR in table order.
    QTest::newRow("Escape ignored") << int(Qt::Key_Escape) << true << "HB_DONOR 1 2";
    QTest::newRow("Enter presses OK") << int(Qt::Key_Enter) << false << "HB_DONOR 1 2,HYDROPHOBIC 0 5";
    QTest::newRow("Return presses OK") << int(Qt::Key_Return) << false << "HB_DONOR 1 2,HYDROPHOBIC 0 5";
    QTest::newRow("other keys ignored") << int(Qt::Key_Q) << true << "HB_DONOR 1 2";
}

void tst_Features::closingKeys()
{
    QFETCH(int, key);
    QFETCH(bool, staysOpen);
    QFETCH(QString, lineText);
    // The editor holds the starting value that its edit line and dialog load.
    FeaturesTypePropEditor editor(ParameterType(L"FeaturesType"), QVariant(QStringLiteral("HB_DONOR 1 2")));
    QWidget grid;
    // The edit line is created inside a plain parent widget, with null delegate arguments.
    auto* line = qobject_cast<ParameterDialogEditLine*>(
        editor.CreateEditor(&grid, nullptr, nullptr, QStyleOptionViewItem()));
    QVERIFY(line);
    // The line's button opens the dialog; QTRY_VERIFY waits until it is visible.
    QTest::mouseClick(line->Button(), Qt::LeftButton);
    const boost::shared_ptr<ParameterDialog> dialog = line->GetDialog();
    QTRY_VERIFY(dialog->isVisible());
    CheckRow(*dialog, CountedBuiltIns.indexOf("HYDROPHOBIC"));

    // The key goes to the table view, where keys land while the user works in the table.
    QTest::keyClick(ViewOf(*dialog), Qt::Key(key));

    QCOMPARE(dialog->isVisible(), staysOpen);
    QCOMPARE(line->GetText(), lineText);
    // UpdateValue copies the line's text into the editor, so the editor's value must match the
    // line.
    editor.UpdateValue(line);
    QCOMPARE(editor.GetValue().toString(), lineText);
}

void tst_Features::cancelledEditDoesNotComeBack_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("value");
    QTest::newRow("with counts") << int(Counted) << "HB_DONOR 1 2";
    QTest::newRow("without counts") << int(Uncounted) << "HB_DONOR";
    QTest::newRow("fingerprint") << int(Fingerprint) << "HB_DONOR";
}

// Cancel leaves the value, and the dialog opened again in the same cell shows the value, not the cancelled edit.
void tst_Features::cancelledEditDoesNotComeBack()
{
    QFETCH(int, kind);
    QFETCH(QString, value);
    // Held through the base class so the same steps below run for each of the three editor kinds.
    std::unique_ptr<PropertyEditorBase> editor;
    if (kind == Counted)
        editor = std::make_unique<FeaturesTypePropEditor>(ParameterType(L"FeaturesType"), QVariant(value));
    else if (kind == Uncounted)
        editor = std::make_unique<FeaturesnocountsTypePropEditor>(ParameterType(L"FeaturesnocountsType"), QVariant(value));
    else
        editor = std::make_unique<FingerprintFeaturesTypePropEditor>(ParameterType(L"FingerprintfeaturesType"),
                                                                     QVariant(value));
    QWidget grid;
    auto* line = qobject_cast<ParameterDialogEditLine*>(
        editor->CreateEditor(&grid, nullptr, nullptr, QStyleOptionViewItem()));
    QVERIFY(line);
    // The dialog is fetched before it is opened; the second click on the button below shows this
    // same object again.
    const boost::shared_ptr<ParameterDialog> dialog = line->GetDialog();
    QTest::mouseClick(line->Button(), Qt::LeftButton);
    QTRY_VERIFY(dialog->isVisible());
    // Captures the loaded selection before any edit, for comparison after the dialog is reopened.
    const QString shown = ShownSelection(*dialog);
    const QStringList rows = RowNames(*dialog);
    CheckRow(*dialog, rows.indexOf("HYDROPHOBIC"));
    InMemoryDataProvider& provider = ViewOf(*dialog)->GetTableModel()->GetDataProvider();
    // Only the counted dialog has count columns, so it changes HB_DONOR's max to 4; the others
    // uncheck HB_DONOR instead.
    if (kind == Counted)
        provider.SetCellData(rows.indexOf("HB_DONOR"), 2, boost::any(4));
    else
        provider.SetCellCheckState(rows.indexOf("HB_DONOR"), 0, CheckState::NotSelected);
    // Makes sure the edit shows in the table, so the later equality with shown proves that the
    // edit was dropped.
    QVERIFY(ShownSelection(*dialog) != shown);

    QTest::mouseClick(Button(dialog.get(), "&Cancel"), Qt::LeftButton);
    QVERIFY(!dialog->isVisible());
    QVERIFY(dialog->IsCancelled());
    // Cancel must leave both the dialog's value and the line text at the starting value.
    QCOMPARE(dialog->GetValue(), value);
    QCOMPARE(line->GetText(), value);

    QTest::mouseClick(line->Button(), Qt::LeftButton);
    QTRY_VERIFY(dialog->isVisible());
    // The reopened dialog must show the starting value again, not the cancelled table state, so
    // the dialog reloads from the value when it opens.
    QCOMPARE(ShownSelection(*dialog), shown);
    QCOMPARE(ClickOk(*dialog), value);
    QCOMPARE(line->GetText(), value);
    editor->UpdateValue(line);
    QCOMPARE(editor->GetValue().toString(), value);
}

void tst_Features::editorTypeMatching_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("acceptedBy");
    // Type names must match exactly, case included; each feature editor accepts only its own type,
    // and the custom editor accepts all three Customdictionary-of types and nothing else. A
    // trailing blank breaks the match.
    QTest::newRow("FeaturesType") << "FeaturesType" << "features";
    QTest::newRow("FeaturesnocountsType") << "FeaturesnocountsType" << "nocounts";
    QTest::newRow("FingerprintfeaturesType") << "FingerprintfeaturesType" << "fingerprint";
    QTest::newRow("capital F in features") << "FingerprintFeaturesType" << "";
    QTest::newRow("lower case") << "featurestype" << "";
    QTest::newRow("custom, features") << "CustomdictionaryOfFeaturesType" << "custom";
    QTest::newRow("custom, no counts") << "CustomdictionaryOfFeaturesnocountsType" << "custom";
    QTest::newRow("custom, fingerprint") << "CustomdictionaryOfFingerprintfeaturesType" << "custom";
    QTest::newRow("custom with trailing blank") << "CustomdictionaryOfFeaturesType " << "";
    QTest::newRow("empty") << "" << "";
}

void tst_Features::editorTypeMatching()
{
    QFETCH(QString, type);
    QFETCH(QString, acceptedBy);
    const ParameterType parameterType(type.toStdWString());
    QStringList accepting;
    // Default-constructed editors are used only to ask which types each one supports.
    if (FeaturesTypePropEditor().SupportsParameterType(parameterType))
        accepting << "features";
    if (FeaturesnocountsTypePropEditor().SupportsParameterType(parameterType))
        accepting << "nocounts";
    if (FingerprintFeaturesTypePropEditor().SupportsParameterType(parameterType))
        accepting << "fingerprint";
    if (CustomDictionaryURLTypePropEditor().SupportsParameterType(parameterType))
        accepting << "custom";
    // Names of the accepting editors joined by commas, empty when none accepts the type.
    QCOMPARE(accepting.join(','), acceptedBy);
}

void tst_Features::featureEditorsStartEmpty()
{
    FeaturesTypePropEditor features;
    FeaturesnocountsTypePropEditor nocounts;
    FingerprintFeaturesTypePropEditor fingerprint;
    for (PropertyEditorBase* editor : std::vector<PropertyEditorBase*>{&features, &nocounts, &fingerprint}) {
        // Both outputs start as "old" so the checks below show that GetDefaultValue really
        // overwrote them with empty text.
        std::wstring value = L"old", secondText = L"old";
        QVERIFY(editor->GetDefaultValue(value, secondText));
        QCOMPARE(value, std::wstring());
        QCOMPARE(secondText, std::wstring());
    }
}

void tst_Features::unreadableDictionaryGivesNoCellWidget_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<bool>("unreadable");
    QTest::addColumn<QString>("messagePart");
    QTest::newRow("with counts, malformed line") << "FeaturesType" << false << "line 2:";
    QTest::newRow("without counts, malformed line") << "FeaturesnocountsType" << false << "line 2:";
    QTest::newRow("fingerprint, malformed line") << "FingerprintfeaturesType" << false << "line 2:";
    QTest::newRow("with counts, unreadable file") << "FeaturesType" << true << "Cannot read";
}

void tst_Features::unreadableDictionaryGivesNoCellWidget()
{
    QFETCH(QString, type);
    QFETCH(bool, unreadable);
    QFETCH(QString, messagePart);
    if (unreadable)
        QVERIFY(QFile::link(DictionaryPath(), DictionaryPath()));
    else
        WriteDictionary("FUNCTION CUSTOM_X\nFUNCTION CUSTOM X\n");
    const ParameterType parameterType(type.toStdWString());
    // All three editors are built with the same type, and the one that supports it is picked; the
    // fingerprint editor is the fallback.
    FeaturesTypePropEditor features(parameterType, QVariant(QStringLiteral("HB_DONOR")));
    FeaturesnocountsTypePropEditor nocounts(parameterType, QVariant(QStringLiteral("HB_DONOR")));
    FingerprintFeaturesTypePropEditor fingerprint(parameterType, QVariant(QStringLiteral("HB_DONOR")));
    PropertyEditorBase* editor = features.SupportsParameterType(parameterType)   ? static_cast<PropertyEditorBase*>(&features)
                                 : nocounts.SupportsParameterType(parameterType) ? static_cast<PropertyEditorBase*>(&nocounts)
                                                                                 : &fingerprint;
    QWidget grid;
    QWidget* cell = nullptr;
    try {
        // CreateEditor must catch the dictionary error itself, return null and leave no child
        // widget in the grid.
        cell = editor->CreateEditor(&grid, nullptr, nullptr, QStyleOptionViewItem());
    } catch (...) {
        QFAIL("CreateEditor let an exception out");
    }
    QVERIFY(!cell);
    QVERIFY(grid.findChildren<QWidget*>().isEmpty());

    try {
        // CreateParameterDialog must instead throw, with a message that names the dictionary path
        // and the error.
        editor->CreateParameterDialog(&m_application, &grid, parameterType, "HB_DONOR", {}, L"", L"");
        QFAIL("CreateParameterDialog built a dialog without its dictionary");
    } catch (const Common::Exception& error) {
        const QString message = QString::fromStdWString(error.GetMessageText());
        QVERIFY2(message.contains(DictionaryPath()) && message.contains(messagePart), qPrintable(message));
    }
}

void tst_Features::everyCellEditorReadsTheDictionaryAgain()
{
    // The starting value names CUSTOM_Z, which no dictionary defines yet.
    FingerprintFeaturesTypePropEditor editor(ParameterType(L"FingerprintfeaturesType"), QVariant(QStringLiteral("CUSTOM_Z")));
    QWidget grid;
    // The first edit line is created before any dictionary exists and the second after one is
    // written; each creates its own dialog, which reads the dictionary at that time.
    auto* first = qobject_cast<ParameterDialogEditLine*>(editor.CreateEditor(&grid, nullptr, nullptr, {}));
    WriteDictionary("FUNCTION CUSTOM_Z\n");
    auto* second = qobject_cast<ParameterDialogEditLine*>(editor.CreateEditor(&grid, nullptr, nullptr, {}));
    QVERIFY(first && second);
    QVERIFY(first->GetDialog() != second->GetDialog());
    QCOMPARE(RowNames(*first->GetDialog()), FingerprintBuiltIns);
    // CUSTOM_Z starts with upper-case CUSTOM_, so the fingerprint dialog adds it as a row and the
    // starting value can select it.
    QCOMPARE(RowNames(*second->GetDialog()), FingerprintBuiltIns + QStringList{"CUSTOM_Z"});

    QTest::mouseClick(second->Button(), Qt::LeftButton);
    QTRY_VERIFY(second->GetDialog()->isVisible());
    // OK returns CUSTOM_Z because the second dialog's row preselects it; the line takes the same
    // text.
    QCOMPARE(ClickOk(*second->GetDialog()), QStringLiteral("CUSTOM_Z"));
    QCOMPARE(second->GetText(), QStringLiteral("CUSTOM_Z"));
}

void tst_Features::customDictionaryEditorResetsValueOnOpen_data()
{
    QTest::addColumn<bool>("dictionaryExists");
    QTest::newRow("default dictionary present") << true;
    QTest::newRow("default dictionary unavailable") << false;
}

void tst_Features::customDictionaryEditorResetsValueOnOpen()
{
    QFETCH(bool, dictionaryExists);
    if (dictionaryExists)
        WriteDictionary("FUNCTION CUSTOM_X\n");
    // GetDefaultValue is expected to give the default dictionary's path when that file exists, and
    // empty text otherwise.
    const QString expected = dictionaryExists ? DictionaryPath() : QString();
    CustomDictionaryURLTypePropEditor editor(ParameterType(L"CustomdictionaryOfFeaturesnocountsType"),
                                             QVariant(QStringLiteral("/home/user/my dictionary.chm")));
    std::wstring value, secondText = L"old";
    QVERIFY(editor.GetDefaultValue(value, secondText));
    QCOMPARE(QString::fromStdWString(value), expected);
    // The second text must equal the value, overwriting "old".
    QCOMPARE(secondText, value);

    QWidget grid;
    // The custom editor's cell widget is an editable QLineEdit. Creating it resets the editor's
    // value to the default path, dropping the path it was constructed with.
    auto* field = qobject_cast<QLineEdit*>(editor.CreateEditor(&grid, nullptr, nullptr, QStyleOptionViewItem()));
    QVERIFY(field);
    QVERIFY(!field->isReadOnly());
    QCOMPARE(editor.GetValue().toString(), expected);
    editor.UpdateEditorContents(field);
    QCOMPARE(field->text(), expected);
    // Filling the field places the cursor at the start of the path.
    QCOMPARE(field->cursorPosition(), 0);

    // What the user types becomes the value unchecked.
    field->setText(QStringLiteral("/data/other.chm"));
    // UpdateValue copies the field's text without checking that the file exists.
    editor.UpdateValue(field);
    QCOMPARE(editor.GetValue().toString(), QStringLiteral("/data/other.chm"));
}

void tst_Features::customDictionaryEditorRejectsOtherTypesAndWidgets()
{
    WriteDictionary("FUNCTION CUSTOM_X\n");
    // With a type it does not support, the custom editor must create no widget and leave its value
    // unchanged.
    CustomDictionaryURLTypePropEditor wrongType(ParameterType(L"FeaturesType"), QVariant(QStringLiteral("/mine.chm")));
    QWidget grid;
    QVERIFY(!wrongType.CreateEditor(&grid, nullptr, nullptr, QStyleOptionViewItem()));
    QCOMPARE(wrongType.GetValue().toString(), QStringLiteral("/mine.chm"));

    CustomDictionaryURLTypePropEditor editor(ParameterType(L"CustomdictionaryOfFeaturesType"), QVariant());
    QComboBox combo;
    combo.addItems({"a", "b"});
    combo.setCurrentIndex(1);
    combo.setEditable(true);
    // A widget that is not a QLineEdit, here an editable combo box, must be left untouched by
    // UpdateEditorContents.
    editor.UpdateEditorContents(&combo);
    QCOMPARE(combo.currentText(), QStringLiteral("b"));
}

// QTEST_MAIN creates the application object and runs every private slot of tst_Features.
QTEST_MAIN(tst_Features)
#include "tst_features.moc"
