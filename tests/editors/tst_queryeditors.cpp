/*
 * Tests the property editors of query parameters: an editable bounds field, a total-features
 * count, a combinations count and a feature-group choice. Each editor learns where its query lives
 * from supporter records made by Record. The record's origin marker says whether the value text is
 * a query file's path or the name of a window document registered with the recording application.
 * Tests open the editor's cell widget under m_parent, let the editor fill it, and compare what it
 * shows, its value and its defaults. cleanup clears the window documents each test adds, and query
 * files are written once per feature count into a folder that lives as long as the test object.
 */
#include "QueryDocumentBuilder.h"

#include "editors/BoundsTypePropEditor.h"
#include "editors/CombinationsTypePropEditor.h"
#include "editors/FeaturegroupTypePropEditor.h"
#include "editors/TotalFeaturesTypePropEditor.h"
#include "orra/RecordingApplication.h"
#include "support/PluginApplication.h"

#include "TestSupport.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QStyleOptionViewItem>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// An empty marker is looked up as a window name as well, as a featureGroupChoices row shows.
const QString FileMarker = QStringLiteral("THISISAFILE");
const QString WindowMarker = QStringLiteral("window:Query");

// Builds the FIT line of a query file naming features F1 to Fn, each followed by a space: 3 gives
// " FIT (F1 F2 F3 )\n", and 0 gives " FIT ()\n".
QByteArray FitLine(int featureCount)
{
    QByteArray line(" FIT (");
    for (int i = 1; i <= featureCount; ++i)
        line += "F" + QByteArray::number(i) + ' ';
    return line + ")\n";
}

// The second field is always "Supporter"; only the value text and the origin marker vary between
// records.
Vesk::ParameterData Record(const QString& valueText, const QString& originMarker)
{
    return Vesk::ParameterData(valueText.toStdWString(), L"Supporter", originMarker.toStdWString());
}

// The caller owns the widget returned, and the tests wrap it in unique_ptr; a null result means
// the editor offers no cell, which boundsCellOnlyForBoundsType relies on.
QWidget* Open(PropertyEditorBase& editor, QWidget& parent)
{
    return editor.CreateEditor(&parent, nullptr, nullptr, QStyleOptionViewItem());
}

// What the cell shows once the grid has filled it.
QString FieldText(PropertyEditorBase& editor, QWidget& parent)
{
    // Returns a marker text instead of failing, so the QCOMPARE of the caller prints which
    // condition did not hold: no read-only line edit, or a cursor not at the start.
    std::unique_ptr<QWidget> widget(Open(editor, parent));
    auto* field = qobject_cast<QLineEdit*>(widget.get());
    if (!field || !field->isReadOnly())
        return QStringLiteral("<no read-only field>");
    editor.UpdateEditorContents(field);
    return field->cursorPosition() == 0 ? field->text() : QStringLiteral("<cursor not at start>");
}

// choices keeps the entries in widget order; multiSelect is true only when the cell is a list
// widget.
struct Cell
{
    QStringList choices;
    bool multiSelect = false;
};

Cell ChoicesOf(PEList& editor, QWidget& parent)
{
    Cell cell;
    std::unique_ptr<QWidget> widget(Open(editor, parent));
    // A combo box offers one choice and a list widget several; any other widget, or none, gives an
    // empty Cell.
    if (auto* combo = qobject_cast<QComboBox*>(widget.get())) {
        for (int i = 0; i < combo->count(); ++i)
            cell.choices << combo->itemText(i);
    } else if (auto* list = qobject_cast<QListWidget*>(widget.get())) {
        cell.multiSelect = true;
        for (int i = 0; i < list->count(); ++i)
            cell.choices << list->item(i)->text();
    }
    return cell;
}

}

class tst_QueryEditors : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();

    void boundsKeepTypedText();
    void boundsCellOnlyForBoundsType();

    void counts_data();
    void counts();
    void countsWithoutAQuery_data();
    void countsWithoutAQuery();

    void featureGroupChoices_data();
    void featureGroupChoices();
    void featureGroupReadsFileOnce();
    void featureGroupDefault_data();
    void featureGroupDefault();

private:
    QString QueryFile(int featureCount);

    // m_application collects the window documents, m_directory holds the query files, and m_parent
    // is the parent of every cell widget.
    Orra::RecordingApplication m_application;
    QTemporaryDir m_directory;
    QWidget m_parent;
};

void tst_QueryEditors::initTestCase()
{
    QVERIFY(m_directory.isValid());
    // Makes the recording application the one the editors consult when they look up a window
    // document by name.
    SetApplication(&m_application);
}

void tst_QueryEditors::cleanup()
{
    // Removes the window documents a test added, so a "Query" document from one row cannot answer
    // the lookups of the next.
    m_application.ClearDocuments();
}

QString tst_QueryEditors::QueryFile(int featureCount)
{
    // Files are named by feature count and written only when absent, so data functions and tests
    // asking for the same count share one file, e.g. query3.chm.
    const QString path = m_directory.filePath(QStringLiteral("query%1.chm").arg(featureCount));
    if (!QFile::exists(path))
        WriteFile(path, "QUERY\n" + FitLine(featureCount) + "END\n");
    return path;
}

void tst_QueryEditors::boundsKeepTypedText()
{
    // GetDefaultValue succeeds yet leaves both strings as passed in, so the bounds editor imposes
    // no default of its own.
    BoundsTypePropEditor editor(ParameterType(L"BoundsType"), QVariant(QStringLiteral("3")));
    std::wstring value = L"host default";
    std::wstring secondText = L"second";
    QVERIFY(editor.GetDefaultValue(value, secondText));
    QCOMPARE(value, std::wstring(L"host default"));
    QCOMPARE(secondText, std::wstring(L"second"));

    std::unique_ptr<QWidget> widget(Open(editor, m_parent));
    auto* field = qobject_cast<QLineEdit*>(widget.get());
    QVERIFY(field);
    // The bounds field is editable, unlike the read-only count fields that FieldText checks.
    QVERIFY(!field->isReadOnly());
    editor.UpdateEditorContents(field);
    QCOMPARE(field->text(), QStringLiteral("3"));
    QCOMPARE(field->cursorPosition(), 0);

    // Selecting all first makes the typed text replace "3"; the value keeps it exactly, leading
    // and trailing spaces and words included.
    field->selectAll();
    QTest::keyClicks(field, QStringLiteral(" 12 features "));
    editor.UpdateValue(field);
    QCOMPARE(editor.GetValue(), QVariant(QStringLiteral(" 12 features ")));

    // A widget of another kind leaves the value as it was.
    QComboBox other;
    editor.UpdateValue(&other);
    QCOMPARE(editor.ToString(), QStringLiteral(" 12 features "));
}

void tst_QueryEditors::boundsCellOnlyForBoundsType()
{
    // The type name is matched with its letter case, so "boundsType" gets no cell, and neither
    // does an editor made without a type.
    BoundsTypePropEditor otherType(ParameterType(L"boundsType"), QVariant());
    QCOMPARE(Open(otherType, m_parent), nullptr);
    BoundsTypePropEditor untyped;
    QCOMPARE(Open(untyped, m_parent), nullptr);
}

// combinations is the sum of C(n, k) for k from minimum to maximum: 5 features with bounds 2 and 3
// give 10 + 10 = 20, and 4 with 1 to 4 give 4 + 6 + 4 + 1 = 15; a bound that is empty, 0,
// fractional, above n or above the other bound gives 0.
void tst_QueryEditors::counts_data()
{
    QTest::addColumn<bool>("inFile");
    QTest::addColumn<int>("features");
    QTest::addColumn<QString>("minimum");
    QTest::addColumn<QString>("maximum");
    QTest::addColumn<QString>("total");
    QTest::addColumn<QString>("combinations");

    QTest::newRow("5 features, bounds 2 and 3") << false << 5 << "2" << "3" << "5" << "20";
    QTest::newRow("4 features, bounds 1 and 4") << true << 4 << "1" << "4" << "4" << "15";
    QTest::newRow("maximum above the feature count") << false << 4 << "1" << "5" << "4" << "0";
    QTest::newRow("minimum above maximum") << true << 5 << "3" << "2" << "5" << "0";
    QTest::newRow("bound of 0") << false << 5 << "0" << "3" << "5" << "0";
    QTest::newRow("empty bound") << false << 5 << "2" << "" << "5" << "0";
    QTest::newRow("bound that is no whole number") << true << 5 << "2.5" << "3" << "5" << "0";
    QTest::newRow("query without features") << false << 0 << "1" << "1" << "0" << "0";
    // 300 × 299 × ... × 151 is far beyond the largest double, so the count falls back to 0 rather
    // than showing infinity.
    QTest::newRow("falling product beyond the double range") << true << 300 << "150" << "150" << "300" << "0";
    QTest::newRow("one term out of range makes the whole sum 0") << false << 200 << "1" << "180" << "200" << "0";
    QTest::newRow("count in the millions in plain digits") << false << 2000 << "2" << "2" << "2000" << "1999000";
    QTest::newRow("100000 in plain digits") << true << 100000 << "1" << "1" << "100000" << "100000";
    // C(50, 25) = 126410606437752 is still exact in a double and must be shown in plain digits,
    // not in exponent form.
    QTest::newRow("15-digit count") << false << 50 << "25" << "25" << "50" << "126410606437752";
    // Products and quotients rounded to double at every step, as on any platform; a wider accumulator gives
    // "1.84693844033101e+15".
    QTest::newRow("53 features, bounds 5 to 23, in doubles")
        << true << 53 << "5" << "23" << "53" << "1.846938440331e+15";
}

void tst_QueryEditors::counts()
{
    QFETCH(bool, inFile);
    QFETCH(int, features);
    QFETCH(QString, minimum);
    QFETCH(QString, maximum);
    QFETCH(QString, total);
    QFETCH(QString, combinations);

    QStringList labels;
    // With inFile the window document has no features, so the counts can only come from the file;
    // otherwise the window holds F1 to Fn.
    for (int i = 1; i <= features && !inFile; ++i)
        labels << QStringLiteral("F%1").arg(i);
    QueryDocument query = MakeQueryDocument(L"Query", labels);
    m_application.AddWindowDocument(query.document);
    // The window document named "Query" exists in both cases; the marker decides whether it or the
    // file is read.
    const Vesk::ParameterData queryRecord = inFile ? Record(QueryFile(features), FileMarker)
                                                   : Record(QStringLiteral("Query"), WindowMarker);

    // The initial values 99 and 99.0 must be replaced by the counts.
    TotalFeaturesTypePropEditor totalEditor(ParameterType(L"TotalfeaturesOfQueryType"), QVariant(99));
    totalEditor.SetSupporterData({queryRecord});
    CombinationsTypePropEditor combinationsEditor(ParameterType(L"CombinationsOfQueryBoundsBoundsType"),
                                                  QVariant(99.0));
    // The combinations editor takes query, minimum and maximum from three records in that order;
    // the bound records carry an empty marker.
    combinationsEditor.SetSupporterData({queryRecord, Record(minimum, {}), Record(maximum, {})});

    for (PropertyEditorBase* editor : std::initializer_list<PropertyEditorBase*>{&totalEditor, &combinationsEditor}) {
        const QString expected = editor == &totalEditor ? total : combinations;
        std::wstring value = L"old";
        std::wstring secondText = L"old";
        // Both strings receive the count as text, and the cell and ToString show the same text.
        QVERIFY(editor->GetDefaultValue(value, secondText));
        QCOMPARE(QString::fromStdWString(value), expected);
        QCOMPARE(QString::fromStdWString(secondText), expected);
        QCOMPARE(FieldText(*editor, m_parent), expected);
        QCOMPARE(editor->ToString(), expected);
    }
    // The total is held as an int and the combinations as a double, whatever text is shown.
    QCOMPARE(totalEditor.GetValue(), QVariant(total.toInt()));
    QCOMPARE(combinationsEditor.GetValue().typeId(), int(QMetaType::Double));
}

void tst_QueryEditors::countsWithoutAQuery_data()
{
    // Each record is a pair of value text and origin marker; total is what the total-features cell
    // shows.
    QTest::addColumn<QList<QStringList>>("records");
    QTest::addColumn<QString>("total");
    QTest::newRow("unreadable query file")
        << QList<QStringList>{{m_directory.filePath("missing.chm"), FileMarker}, {"1", ""}, {"2", ""}} << "0";
    QTest::newRow("window object not found")
        << QList<QStringList>{{"Elsewhere", WindowMarker}, {"1", ""}, {"2", ""}} << "0";
    QTest::newRow("no supporter record") << QList<QStringList>() << "0";
    QTest::newRow("bounds missing") << QList<QStringList>{{"Query", WindowMarker}} << "3";
    QTest::newRow("maximum missing") << QList<QStringList>{{"Query", WindowMarker}, {"1", ""}} << "3";
}

void tst_QueryEditors::countsWithoutAQuery()
{
    QFETCH(QList<QStringList>, records);
    QFETCH(QString, total);
    // A window "Query" with three features exists in every row, so rows that find it show a total
    // of 3 even without bounds, while combinations stays 0 in all rows.
    m_application.AddWindowDocument(MakeQueryDocument(L"Query", {"A", "B", "C"}).document);
    std::vector<Vesk::ParameterData> supporterData;
    for (const QStringList& record : records)
        supporterData.push_back(Record(record.at(0), record.at(1)));

    TotalFeaturesTypePropEditor totalEditor(ParameterType(L"TotalfeaturesOfQueryType"), QVariant());
    totalEditor.SetSupporterData(supporterData);
    QCOMPARE(FieldText(totalEditor, m_parent), total);
    CombinationsTypePropEditor combinationsEditor(ParameterType(L"CombinationsOfQueryBoundsBoundsType"), QVariant());
    combinationsEditor.SetSupporterData(supporterData);
    QCOMPARE(FieldText(combinationsEditor, m_parent), QStringLiteral("0"));
}

void tst_QueryEditors::featureGroupChoices_data()
{
    QTest::addColumn<QString>("valueText");
    QTest::addColumn<QString>("originMarker");
    QTest::addColumn<QStringList>("groups");
    QTest::addColumn<QStringList>("choices");
    QTest::addColumn<bool>("multiSelect");

    // abc holds an unnamed group between A and B, which the window choices leave out.
    const QStringList abc{"A", "", "B"};
    QTest::newRow("window query: blank entry and the named groups in order")
        << "Query" << WindowMarker << abc << QStringList{" ", "A", "B"} << false;
    QTest::newRow("window query without groups")
        << "Query" << WindowMarker << QStringList() << QStringList{" "} << false;
    QTest::newRow("window object not found") << "Elsewhere" << WindowMarker << abc << QStringList() << false;
    // A query file lists its features as "number:label" in a multi-select list, where a window
    // offers one group in a combo box headed by the blank entry " ".
    QTest::newRow("query file with features")
        << QueryFile(3) << FileMarker << abc << QStringList{"1:F1", "2:F2", "3:F3"} << true;
    QTest::newRow("query file without features") << QueryFile(0) << FileMarker << abc << QStringList() << false;
    QTest::newRow("empty marker and no features: looked up as a window name")
        << "Query" << QString() << abc << QStringList{" ", "A", "B"} << false;
    // A null valueText means no supporter record is set at all.
    QTest::newRow("no supporter record") << QString() << QString() << abc << QStringList() << false;
}

void tst_QueryEditors::featureGroupChoices()
{
    QFETCH(QString, valueText);
    QFETCH(QString, originMarker);
    QFETCH(QStringList, groups);
    QFETCH(QStringList, choices);
    QFETCH(bool, multiSelect);
    QueryDocument query = MakeQueryDocument(L"Query", {"F1", "F2"});
    // The groups are added to the window document that the editor finds by the name "Query".
    for (const QString& group : groups)
        AddFeatureGroup(query, group.toStdString());
    m_application.AddWindowDocument(query.document);

    FeaturegroupTypePropEditor editor(ParameterType(L"FeaturegroupOfQueryType"), QVariant());
    if (!valueText.isNull())
        editor.SetSupporterData({Record(valueText, originMarker)});
    const Cell cell = ChoicesOf(editor, m_parent);
    QCOMPARE(cell.choices, choices);
    QCOMPARE(cell.multiSelect, multiSelect);
    // The editor counts as valid exactly when a supporter record was given, even when that record
    // yields no choices.
    QCOMPARE(editor.IsValid(), !valueText.isNull());
}

void tst_QueryEditors::featureGroupReadsFileOnce()
{
    const QString path = m_directory.filePath(QStringLiteral("changing.chm"));
    QVERIFY(WriteFile(path, FitLine(2)));
    FeaturegroupTypePropEditor editor(ParameterType(L"FeaturegroupOfQueryType"), QVariant());
    editor.SetSupporterData({Record(path, FileMarker)});
    QCOMPARE(ChoicesOf(editor, m_parent).choices, (QStringList{"1:F1", "2:F2"}));

    // Rewriting the file with four features changes nothing shown: the editor keeps the features
    // it read for its first cell, and the list stays multi-select.
    QVERIFY(WriteFile(path, FitLine(4)));
    const Cell again = ChoicesOf(editor, m_parent);
    QCOMPARE(again.choices, (QStringList{"1:F1", "2:F2"}));
    QVERIFY(again.multiSelect);
}

void tst_QueryEditors::featureGroupDefault_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("originMarker");
    QTest::addColumn<int>("recordCount");
    QTest::addColumn<bool>("kept");

    // kept tells whether a proposed default survives: the blank entry and an exact group label do;
    // another letter case, an unknown label, a query file, or any count of records but one do not.
    QTest::newRow("label of an existing group") << "B" << WindowMarker << 1 << true;
    QTest::newRow("blank entry") << " " << WindowMarker << 1 << true;
    QTest::newRow("label in other letter case") << "b" << WindowMarker << 1 << false;
    QTest::newRow("unknown label") << "Z" << WindowMarker << 1 << false;
    QTest::newRow("query file") << "B" << FileMarker << 1 << false;
    QTest::newRow("two supporter records") << "B" << WindowMarker << 2 << false;
    QTest::newRow("no supporter record") << "B" << WindowMarker << 0 << false;
}

void tst_QueryEditors::featureGroupDefault()
{
    QFETCH(QString, value);
    QFETCH(QString, originMarker);
    QFETCH(int, recordCount);
    QFETCH(bool, kept);
    QueryDocument query = MakeQueryDocument(L"Query", {"F1"});
    AddFeatureGroup(query, "A");
    AddFeatureGroup(query, "B");
    m_application.AddWindowDocument(query.document);

    FeaturegroupTypePropEditor editor(ParameterType(L"FeaturegroupOfQueryType"), QVariant());
    // recordCount copies of one record, so the rows with 0 and 2 check that exactly one record is
    // needed.
    editor.SetSupporterData(std::vector<Vesk::ParameterData>(recordCount, Record("Query", originMarker)));
    std::wstring defaultValue = value.toStdWString();
    std::wstring secondText = L"second";
    // GetDefaultValue returns true only when it rejects the proposal, and then empties both
    // strings; a kept proposal leaves both as passed.
    QCOMPARE(editor.GetDefaultValue(defaultValue, secondText), !kept);
    QCOMPARE(QString::fromStdWString(defaultValue), kept ? value : QString());
    QCOMPARE(QString::fromStdWString(secondText), kept ? QStringLiteral("second") : QString());
    // With exactly one record there is no error text, even for a query file whose default was
    // dropped; with none or two it reads "Query not defined".
    QCOMPARE(QString::fromStdWString(editor.GetErrorText()),
             recordCount == 1 ? QString() : QStringLiteral("Query not defined"));
}

QTEST_MAIN(tst_QueryEditors)
#include "tst_queryeditors.moc"
