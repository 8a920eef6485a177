/*
 * Qt tests covering four areas. They check reading of FIT feature lists from query files, and
 * counting and numbering of features in a query tree. They check finding a supporter molecule
 * among window documents and data objects. They also check the choices the query-feature and
 * torsion property editors offer. Each test builds documents with the builder helpers and
 * registers them with a recording application made current in initTestCase; cleanup empties it
 * after each run so no test sees another's windows. Editors are probed through Open, which creates
 * their cell widget and copies its items.
 */
#include "QueryDocumentBuilder.h"

#include "chem/MoleculeDataObject.h"
#include "chem/QueryFeatureCount.h"
#include "chem/QueryFileFeatures.h"
#include "model/QueryModelFeatures.h"
#include "model/SelectedQueryTypePropEditor.h"
#include "model/SelectedTorsionTypePropEditor.h"
#include "support/SupporterQuery.h"
#include "orra/RecordingApplication.h"
#include "support/PluginApplication.h"

#include "TestSupport.h"

#include <QComboBox>
#include <QListWidget>
#include <QStyleOptionViewItem>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

namespace {

// Origin marker that goes with a file path as the supporter value; the editor tests show an empty
// marker also reads an existing file.
const QString FileMarker = QStringLiteral("THISISAFILE");

QStringList Read(const QString& path)
{
    return ReadQueryFileFeatures(path.toStdString());
}

// A supporter list of one record: the value text, the fixed kind "Query", and the origin marker.
std::vector<Vesk::ParameterData> Supporter(const QString& valueText, const QString& originMarker)
{
    return {Vesk::ParameterData(valueText.toStdWString(), L"Query", originMarker.toStdWString())};
}

// The choices a cell widget offers, and whether several can be ticked.
struct Cell
{
    QStringList choices;
    bool multiSelect = false;
};

// A combo box means one choice at a time and a list widget means several; any other widget, or
// none, leaves the cell empty. The widget is deleted at once, so each call makes a fresh widget
// and sees only what the editor currently offers.
Cell Open(PEList& editor, QWidget& parent)
{
    Cell cell;
    QWidget* widget = editor.CreateEditor(&parent, nullptr, nullptr, QStyleOptionViewItem());
    if (auto* combo = qobject_cast<QComboBox*>(widget)) {
        for (int i = 0; i < combo->count(); ++i)
            cell.choices << combo->itemText(i);
    } else if (auto* list = qobject_cast<QListWidget*>(widget)) {
        cell.multiSelect = true;
        for (int i = 0; i < list->count(); ++i)
            cell.choices << list->item(i)->text();
    }
    delete widget;
    return cell;
}

// A child spec: "A" a feature, "A*" a selected feature, "A+" a feature selected through a grandchild,
// "#x" a named collection (not a feature), "#x*" a selected one.
void AddChildren(Object& node, const QStringList& specs)
{
    // The spec is copied so chop leaves the caller's list intact. For "B+", the chop leaves "B"; B
    // is added unselected, and under it goes an And operator with a selected N atom, so B is
    // selected only through a grandchild.
    for (QString spec : specs) {
        const bool selected = spec.endsWith('*');
        const bool throughDescendant = spec.endsWith('+');
        if (selected || throughDescendant)
            spec.chop(1);
        TreeNode* child = nullptr;
        if (spec.startsWith('#'))
            child = node.AddChild(std::make_unique<NamedCollection>(spec.mid(1).toStdString()));
        else
            child = node.AddChild(std::make_unique<QueryOp>(spec.toStdString()));
        // Unselected children are set to false explicitly as well.
        child->SetSelected(selected);
        if (throughDescendant) {
            auto* inner = child->AddChild(std::make_unique<QueryOp>("inner", QueryOp::And));
            inner->AddChild(std::make_unique<Atom>("N", 1))->SetSelected(true);
        }
    }
}

}

// Each private slot is a test; a slot ending in _data supplies the rows for the test of the same
// name, which runs once per row.
class tst_Model : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();

    void readQueryFileFeatures_data();
    void readQueryFileFeatures();
    void readQueryFileFeaturesOnlyFromRegularFiles_data();
    void readQueryFileFeaturesOnlyFromRegularFiles();

    void countQueryFeaturesUnderFeatureSetsOnly_data();
    void countQueryFeaturesUnderFeatureSetsOnly();
    void selectedQueryFeatures_data();
    void selectedQueryFeatures();

    void supporterMoleculeFromWindowBeforeDataObject();
    void supporterMoleculeFromDataObject_data();
    void supporterMoleculeFromDataObject();

    void selectedQueryEditorListsFileFeatures_data();
    void selectedQueryEditorListsFileFeatures();
    void selectedQueryEditorReadsFileOnce();
    void selectedQueryEditorKeepsChoicesWhenSupporterBecomesFile();
    void selectedQueryEditorOffersWindowSelection_data();
    void selectedQueryEditorOffersWindowSelection();

    void torsionText_data();
    void torsionText();
    void torsionTextKeepsEveryBondOfALongSelection();
    void torsionEditorFindsTheStructure_data();
    void torsionEditorFindsTheStructure();

    void newParametersStartEmpty();

private:
    // Shared by every test; the code under test finds windows and data objects through it.
    Orra::RecordingApplication m_application;
    // One temporary directory for the whole run; files written in it are overwritten per row.
    QTemporaryDir m_directory;
    // Parent for the editor widgets that Open creates.
    QWidget m_parent;
};

void tst_Model::initTestCase()
{
    // Checked first because the file tests write into this directory.
    QVERIFY(m_directory.isValid());
    SetApplication(&m_application);
}

void tst_Model::cleanup()
{
    // Runs after each test row, so documents registered by one row never match in the next.
    m_application.ClearDocuments();
}

void tst_Model::readQueryFileFeatures_data()
{
    // The rows fix the parsing rule. A line counts only when " FIT" has a blank or tab before it
    // and one after it. Its tokens lie between the line's first '(' and its last later ')', are
    // cut at blanks, tabs and inner parentheses, and are numbered from 1 again on each line.
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QStringList>("features");

    QTest::newRow("tokens cut by one or two blanks, numbering restarts on each FIT line")
        << QByteArray("QUERY q\n  FIT (HBA HBD  HYD) w\nother (X Y)\n FIT (RING)\n")
        << QStringList{"1:HBA", "2:HBD", "3:HYD", "1:RING"};
    QTest::newRow("same entry on several lines") << QByteArray(" FIT (A B)\n FIT (A)\n FIT (A B)\n")
                                                  << QStringList{"1:A", "2:B", "1:A", "1:A", "2:B"};
    QTest::newRow("first opening and last closing parenthesis")
        << QByteArray("(x FIT (A B) C) tail\n") << QStringList{"1:x", "2:FIT", "3:A", "4:B", "5:C"};
    QTest::newRow("inner parentheses and tabs cut like blanks")
        << QByteArray(" FIT (A(B)\tC)\n") << QStringList{"1:A", "2:B", "3:C"};
    QTest::newRow("nothing between the parentheses") << QByteArray(" FIT ()\n FIT ( \t )\n") << QStringList();
    QTest::newRow("closing parenthesis before the opening one") << QByteArray(" FIT ) A (\n") << QStringList();
    QTest::newRow("no parentheses") << QByteArray(" FIT A B\n FIT (A B\n FIT A B)\n") << QStringList();
    QTest::newRow("FIT at the start of the line") << QByteArray("FIT (A B)\n") << QStringList();
    QTest::newRow("FIT without a blank after it") << QByteArray(" FIT(A)\n FIT\t(A)\n") << QStringList();
    QTest::newRow("lower-case fit") << QByteArray(" fit (A)\n") << QStringList();
    QTest::newRow("CRLF line ends") << QByteArray(" FIT (A B)\r\n FIT (C)\r\n") << QStringList{"1:A", "2:B", "1:C"};
    QTest::newRow("last line without a line end") << QByteArray("x\n FIT (A)") << QStringList{"1:A"};
    // The explicit length 17 keeps the NUL bytes; a NUL must not end the line or the file for the
    // reader.
    QTest::newRow("NUL bytes before the marker")
        << QByteArray("\0\0\n x\0 FIT (A B)\n", 17) << QStringList{"1:A", "2:B"};
    // Each byte above 127 becomes one character of the same code; the second expectation is
    // written as the UTF-8 bytes of that character because a QString built from a plain string
    // reads it as UTF-8.
    QTest::newRow("bytes above 127 widen one to one")
        << QByteArray(" FIT (\xE9t\xE9 \xFF)\n") << QStringList{QString::fromLatin1("1:\xE9t\xE9"), "2:\xC3\xBF"};
    QTest::newRow("empty file") << QByteArray() << QStringList();

    QByteArray binary;
    for (int i = 0; i < 1 << 16; ++i)
        binary.append(static_cast<char>((i * 7919) % 256));
    // 65536 bytes of varied values with no valid FIT line must give nothing rather than stray
    // tokens.
    QTest::newRow("binary data") << binary << QStringList();

    QByteArray manyNames(" FIT (");
    QStringList manyEntries;
    for (int i = 1; i <= 5000; ++i) {
        manyNames += 'T' + QByteArray::number(i) + ' ';
        manyEntries << QStringLiteral("%1:T%1").arg(i);
    }
    // The same 5000 names twice on separate lines give the 5000 entries twice, since the numbering
    // restarts on the second line.
    QTest::newRow("thousands of different names, then some again")
        << manyNames + ")\n" + manyNames + ")\n" << manyEntries + manyEntries;

    const int chunk = 1 << 16;
    // 65533 x bytes put the blank at offset 65533 and the T of FIT at 65536, so the marker
    // straddles the 65536 mark. The x bytes and the first FIT share one line, which still counts
    // because a blank comes before FIT.
    QTest::newRow("marker across a read boundary, then a FIT line inside the next block")
        << QByteArray(chunk - 3, 'x') + " FIT (A)\n FIT (B)\n" << QStringList{"1:A", "1:B"};
    // 6 << 20 is a line of 6291456 bytes before the FIT line.
    QTest::newRow("line of several megabytes before a FIT line")
        << QByteArray(6 << 20, 'x') + "\n FIT (A)\n" << QStringList{"1:A"};
    // The 5242880 blanks between A and B count as one cut.
    QTest::newRow("FIT line of several megabytes")
        << " FIT (A" + QByteArray(5 << 20, ' ') + "B)\n" << QStringList{"1:A", "2:B"};
}

void tst_Model::readQueryFileFeatures()
{
    QFETCH(QByteArray, content);
    QFETCH(QStringList, features);
    const QString path = m_directory.filePath(QStringLiteral("query.chm"));
    QVERIFY(WriteFile(path, content));
    QCOMPARE(Read(path), features);
}

void tst_Model::readQueryFileFeaturesOnlyFromRegularFiles_data()
{
    QTest::addColumn<QByteArray>("path");
    const QString withFeatures = m_directory.filePath(QStringLiteral("features.chm"));
    QVERIFY(WriteFile(withFeatures, " FIT (A B)\n"));
    const QString fifo = m_directory.filePath(QStringLiteral("fifo.chm"));
    // Mode 0600 lets only the owner use the FIFO. Opening it to read without O_NONBLOCK would wait
    // for a writer, so that row can only finish if the reader turns away non-regular files before
    // opening them.
    QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);

    QTest::newRow("missing file") << QFile::encodeName(m_directory.filePath(QStringLiteral("missing.chm")));
    QTest::newRow("empty path") << QByteArray();
    QTest::newRow("directory") << QFile::encodeName(m_directory.path());
    QTest::newRow("FIFO without a writer") << QFile::encodeName(fifo);
    // /dev/zero never ends, so the reader must give up on it rather than read it.
    QTest::newRow("endless device") << QByteArray("/dev/zero");
    // The part before the NUL names a real file with two features, yet the result must be empty:
    // the five extra bytes make the full path name no file, and toStdString keeps the NUL and what
    // follows.
    QTest::newRow("NUL inside the path") << QFile::encodeName(withFeatures) + QByteArray("\0.old", 5);
}

void tst_Model::readQueryFileFeaturesOnlyFromRegularFiles()
{
    QFETCH(QByteArray, path);
    QCOMPARE(ReadQueryFileFeatures(path.toStdString()), QStringList());
}

void tst_Model::countQueryFeaturesUnderFeatureSetsOnly_data()
{
    QTest::addColumn<QString>("start");
    QTest::addColumn<int>("count");
    // The root gives 4: A, B and C, plus D under the feature set inside the group.
    QTest::newRow("whole document") << "root" << 4;
    QTest::newRow("feature set") << "featureSet" << 3;
    QTest::newRow("a feature counts itself") << "feature" << 1;
    QTest::newRow("operator other than a feature set") << "and" << 0;
    QTest::newRow("no object") << "null" << 0;
}

void tst_Model::countQueryFeaturesUnderFeatureSetsOnly()
{
    QFETCH(QString, start);
    QFETCH(int, count);
    // Features: A, B, C under the first feature set and D under a feature set inside a group; the operands
    // under And and the operand inside A are not features.
    QueryDocument query = MakeQueryDocument(L"Query", {"A", "B", "C"});
    // This operand under feature A is not counted, which is why the "feature" row gives 1, not 2.
    query.features[0]->AddChild(std::make_unique<QueryOp>("operand"));
    // A non-operator child of the feature set is not counted, so the feature set gives 3, not 4.
    query.featureSet->AddChild(std::make_unique<NamedCollection>("not an operator"));
    auto* andOp = query.document->GetTreeRoot()->AddChild(std::make_unique<QueryOp>("and", QueryOp::And));
    andOp->AddChild(std::make_unique<QueryOp>("x"));
    andOp->AddChild(std::make_unique<QueryOp>("y"));
    // A feature set nested in a group is still found from the root.
    auto* nested = AddFeatureGroup(query, "group")->AddChild(std::make_unique<QueryOp>("set", QueryOp::FeatureSet));
    nested->AddChild(std::make_unique<QueryOp>("D"));

    const QHash<QString, Object*> starts{{"root", query.document->GetTreeRoot()},
                                         {"featureSet", query.featureSet},
                                         {"feature", query.features[2]},
                                         {"and", andOp},
                                         {"null", nullptr}};
    QCOMPARE(CountQueryFeatures(starts.value(start)), count);
}

void tst_Model::selectedQueryFeatures_data()
{
    // childCount counts every child of the first node, named collections included. The text lists
    // the selected features as position:label, joined by commas, with positions counted among
    // features only.
    QTest::addColumn<QStringList>("children");
    QTest::addColumn<int>("childCount");
    QTest::addColumn<QString>("text");
    QTest::newRow("second feature selected through a descendant") << QStringList{"A", "B+", "C"} << 3 << "2:B";
    QTest::newRow("numbered by position among all features")
        << QStringList{"A*", "B", "C*", "D+"} << 4 << "1:A,3:C,4:D";
    QTest::newRow("other children neither count as features nor get numbers")
        << QStringList{"#group*", "A", "#other", "B*"} << 4 << "2:B";
    QTest::newRow("nothing selected") << QStringList{"A", "B"} << 2 << "";
    QTest::newRow("first node without feature children") << QStringList{"#g1", "#g2*"} << 2 << "";
    QTest::newRow("first node without children") << QStringList() << 0 << "";
    QTest::newRow("UTF-8 label") << QStringList{"Donneur_\xC3\xA9*"} << 1 << "1:Donneur_\xC3\xA9";
}

void tst_Model::selectedQueryFeatures()
{
    QFETCH(QStringList, children);
    QFETCH(int, childCount);
    QFETCH(QString, text);
    QueryDocument query = MakeQueryDocument(L"Query", {});
    AddChildren(*query.featureSet, children);
    // Only the first node of the query counts.
    AddChildren(*query.document->GetTreeRoot(), {"Z*"});

    const SelectedQueryFeatures selected = GetSelectedQueryFeatures(*query.document->GetTreeRoot());
    QCOMPARE(selected.childCount, childCount);
    QCOMPARE(selected.text, text);
}

void tst_Model::supporterMoleculeFromWindowBeforeDataObject()
{
    MoleculeDocument window = MakeChainMolecule(L"Complex", "Ligand", 2);
    MoleculeDocument stored = MakeChainMolecule(L"Stored", "Other", 2);
    m_application.AddWindowDocument(window.document);
    m_application.AddDataObject(boost::make_shared<MoleculeDataObject>(L"Pose", stored.document));

    // The window molecule labelled Ligand wins though a data object named Pose also exists.
    QCOMPARE(FindSupporterMolecule(L"Ligand", L"Pose"), window.molecule);
    // No molecule has this label, so the lookup falls back to the data object named Pose and its
    // molecule.
    QCOMPARE(FindSupporterMolecule(L"Unknown", L"Pose"), stored.molecule);
    QCOMPARE(FindSupporterMolecule(L"Unknown", L"Missing"), nullptr);
}

void tst_Model::supporterMoleculeFromDataObject_data()
{
    QTest::addColumn<QString>("content");
    QTest::addColumn<bool>("found");
    QTest::newRow("one molecule") << "one" << true;
    QTest::newRow("two molecules") << "two" << false;
    QTest::newRow("no molecule") << "none" << false;
    QTest::newRow("no document") << "no document" << false;
    QTest::newRow("data object of another class") << "other class" << false;
}

void tst_Model::supporterMoleculeFromDataObject()
{
    QFETCH(QString, content);
    QFETCH(bool, found);
    // A data object that is not a MoleculeDataObject, so it has a name but no document to search.
    class PlainDataObject : public IDataObject
    {
    public:
        std::wstring GetName() const override { return L"Pose"; }
    };

    MoleculeDocument structure = MakeChainMolecule(L"Stored", "Ligand", 2);
    // A second molecule makes the data object ambiguous, so nothing is returned.
    if (content == "two")
        structure.document->GetTreeRoot()->AddChild(std::make_unique<Molecule>("Second"));
    // A fresh document with no molecule under its root replaces the stored one.
    if (content == "none")
        structure.document = boost::make_shared<ChemDoc>(L"Stored");
    if (content == "no document")
        structure.document.reset();
    if (content == "other class")
        m_application.AddDataObject(boost::make_shared<PlainDataObject>());
    else
        m_application.AddDataObject(boost::make_shared<MoleculeDataObject>(L"Pose", structure.document));

    // Only the "one" row may yield a molecule, the one built under the data object.
    QCOMPARE(FindSupporterMolecule(L"Unknown", L"Pose"), found ? structure.molecule : nullptr);
}

void tst_Model::selectedQueryEditorListsFileFeatures_data()
{
    QTest::addColumn<QString>("originMarker");
    QTest::newRow("file marker") << FileMarker;
    QTest::newRow("empty marker") << QString();
}

void tst_Model::selectedQueryEditorListsFileFeatures()
{
    QFETCH(QString, originMarker);
    SelectedQueryTypePropEditor editor(ParameterType(L"FeaturesOfQueryType"), QVariant());
    // The data file has two FIT lines; the expected choices show the numbering restarting at RING.
    editor.SetSupporterData(Supporter(QStringLiteral(MODEL_DATA_DIR "/two_fit_lines.chm"), originMarker));
    const Cell cell = Open(editor, m_parent);
    QCOMPARE(cell.choices, (QStringList{"1:HBA", "2:HBD", "3:HYD", "1:RING", "2:POS"}));
    // File features come in a list widget, so several can be ticked.
    QVERIFY(cell.multiSelect);
}

void tst_Model::selectedQueryEditorReadsFileOnce()
{
    const QString path = m_directory.filePath(QStringLiteral("changing.chm"));
    QVERIFY(WriteFile(path, " FIT (A B)\n"));
    SelectedQueryTypePropEditor editor(ParameterType(L"FeaturesOfQueryType"), QVariant());
    editor.SetSupporterData(Supporter(path, FileMarker));
    QCOMPARE(Open(editor, m_parent).choices, (QStringList{"1:A", "2:B"}));

    // Rewriting the file changes nothing: the editor keeps the choices from its first read.
    QVERIFY(WriteFile(path, " FIT (C)\n"));
    const Cell again = Open(editor, m_parent);
    QCOMPARE(again.choices, (QStringList{"1:A", "2:B"}));
    QVERIFY(again.multiSelect);
}

void tst_Model::selectedQueryEditorKeepsChoicesWhenSupporterBecomesFile()
{
    QueryDocument query = MakeQueryDocument(L"Query", {"A", "B"});
    query.features[1]->SetSelected(true);
    m_application.AddWindowDocument(query.document);
    SelectedQueryTypePropEditor editor(ParameterType(L"FeaturesOfQueryType"), QVariant());
    editor.SetSupporterData(Supporter(QStringLiteral("Query"), QStringLiteral("window:Query")));
    // A window supporter offers a blank entry, then the selection text of the window's query.
    QCOMPARE(Open(editor, m_parent).choices, (QStringList{" ", "2:B"}));

    // Switching the supporter to a file keeps the window's choices, though the cell becomes a
    // multi-select list.
    editor.SetSupporterData(Supporter(QStringLiteral(MODEL_DATA_DIR "/two_fit_lines.chm"), FileMarker));
    const Cell cell = Open(editor, m_parent);
    QCOMPARE(cell.choices, (QStringList{" ", "2:B"}));
    QVERIFY(cell.multiSelect);
}

void tst_Model::selectedQueryEditorOffersWindowSelection_data()
{
    QTest::addColumn<QStringList>("children");
    QTest::addColumn<QString>("valueText");
    QTest::addColumn<QString>("originMarker");
    QTest::addColumn<QStringList>("choices");

    const QString window = QStringLiteral("window:Query");
    QTest::newRow("features 2 and 4 selected, directly and through a descendant")
        << QStringList{"A", "B*", "C", "D+"} << "Query" << window << QStringList{" ", "2:B,4:D"};
    QTest::newRow("nothing selected") << QStringList{"A", "B"} << "Query" << window << QStringList{" ", ""};
    // With no features there is no blank entry, only the empty selection text.
    QTest::newRow("first node without children") << QStringList() << "Query" << window << QStringList{""};
    // A value that names no window gives no choices at all.
    QTest::newRow("name of no object") << QStringList{"A*"} << "Elsewhere" << window << QStringList();
    QTest::newRow("empty marker and no such file: looked up as a window name")
        << QStringList{"A*"} << "Query" << QString() << QStringList{" ", "1:A"};
    QTest::newRow("no supporter record") << QStringList{"A*"} << QString() << QString() << QStringList();
}

void tst_Model::selectedQueryEditorOffersWindowSelection()
{
    QFETCH(QStringList, children);
    QFETCH(QString, valueText);
    QFETCH(QString, originMarker);
    QFETCH(QStringList, choices);
    QueryDocument query = MakeQueryDocument(L"Query", {});
    AddChildren(*query.featureSet, children);
    m_application.AddWindowDocument(query.document);

    SelectedQueryTypePropEditor editor(ParameterType(L"FeaturesOfQueryType"), QVariant());
    if (!valueText.isNull())
        editor.SetSupporterData(Supporter(valueText, originMarker));
    const Cell cell = Open(editor, m_parent);
    QCOMPARE(cell.choices, choices);
    // Window selections always come in a combo box, one choice at a time.
    QVERIFY(!cell.multiSelect);
}

void tst_Model::torsionText_data()
{
    QTest::addColumn<QStringList>("atomLabels");
    // Each bond: first and second atom as 1-based positions (0: an atom of another molecule labelled "X9"), and
    // whether it is selected. Every atom is selected, which selects no torsion.
    QTest::addColumn<QList<QPoint>>("bonds");
    QTest::addColumn<QList<bool>>("selected");
    QTest::addColumn<QString>("text");

    const QStringList eight{"C1", "C2", "C3", "C4", "C5", "C6", "C7", "C8"};
    const QList<QPoint> chain{{1, 2}, {2, 3}, {3, 4}, {4, 5}, {5, 6}, {6, 7}, {7, 8}};
    QTest::newRow("bonds 3-4 and 7-8 selected")
        << eight << chain << QList<bool>{false, false, true, false, false, false, true} << "3-4_7-8";
    // Each pair keeps the bond's atom order, so bond 5 to 2 gives "5-2", not "2-5".
    QTest::newRow("pair keeps the bond's atom order")
        << eight << QList<QPoint>{{5, 2}, {1, 8}} << QList<bool>{true, true} << "5-2_1-8";
    QTest::newRow("atoms selected but no bond") << eight << chain << QList<bool>(7, false) << "";
    // Atoms are numbered by label, and the last atom with a label wins: the first bond's atom C1
    // becomes 3, giving "3-2".
    QTest::newRow("duplicate label takes the last atom's number")
        << QStringList{"C1", "O2", "C1", "N4"} << QList<QPoint>{{1, 2}, {2, 4}} << QList<bool>{true, true}
        << "3-2_2-4";
    // The X9 atom belongs to another molecule, so its number is 0.
    QTest::newRow("label of no atom of the molecule is 0")
        << QStringList{"C1", "C2"} << QList<QPoint>{{1, 0}} << QList<bool>{true} << "1-0";
}

void tst_Model::torsionText()
{
    QFETCH(QStringList, atomLabels);
    QFETCH(QList<QPoint>, bonds);
    QFETCH(QList<bool>, selected);
    QFETCH(QString, text);
    MoleculeDocument structure = MakeMoleculeDocument(L"Complex", "Ligand", atomLabels);
    MoleculeDocument other = MakeMoleculeDocument(L"Other", "Protein", {"X9"});
    // Position 0 stands for the single X9 atom of the other molecule.
    const auto atom = [&](int position) { return position ? structure.atoms[position - 1] : other.atoms[0]; };
    for (Atom* each : structure.atoms)
        each->SetSelected(true);
    for (int i = 0; i < bonds.size(); ++i)
        AddBond(*structure.molecule, atom(bonds[i].x()), atom(bonds[i].y()), selected[i]);

    QCOMPARE(SelectedTorsionTypePropEditor::BuildTorsionText(*structure.molecule), text);
}

void tst_Model::torsionTextKeepsEveryBondOfALongSelection()
{
    const int atomCount = 400;
    MoleculeDocument structure = MakeChainMolecule(L"Complex", "Ligand", atomCount);
    QStringList pairs;
    for (int i = 1; i < atomCount; ++i) {
        AddBond(*structure.molecule, structure.atoms[i - 1], structure.atoms[i], true);
        pairs << QStringLiteral("%1-%2").arg(i).arg(i + 1);
    }
    const QString text = SelectedTorsionTypePropEditor::BuildTorsionText(*structure.molecule);
    // The 399 pairs joined by underscores come to 2977 characters, so this fails if the text is
    // cut off at 2000 characters or fewer.
    QVERIFY(text.size() > 2000);
    QCOMPARE(text, pairs.join('_'));
}

void tst_Model::torsionEditorFindsTheStructure_data()
{
    QTest::addColumn<QString>("valueText");
    QTest::addColumn<QString>("originMarker");
    QTest::addColumn<QStringList>("choices");
    QTest::newRow("molecule in a window, though the marker names a data object")
        << "Ligand" << "Pose" << QStringList{"1-2"};
    // No molecule is labelled Unknown, so the Pose data object's single molecule gives its
    // selected bond 2-3.
    QTest::newRow("single molecule of the data object") << "Unknown" << "Pose" << QStringList{"2-3"};
    // The Pair data object holds two molecules, so no structure is chosen.
    QTest::newRow("data object with two molecules") << "Unknown" << "Pair" << QStringList();
    QTest::newRow("nothing by either name") << "Unknown" << "Missing" << QStringList();
    QTest::newRow("no supporter record") << QString() << QString() << QStringList();
}

void tst_Model::torsionEditorFindsTheStructure()
{
    QFETCH(QString, valueText);
    QFETCH(QString, originMarker);
    QFETCH(QStringList, choices);
    MoleculeDocument window = MakeChainMolecule(L"Complex", "Ligand", 3);
    AddBond(*window.molecule, window.atoms[0], window.atoms[1], true);
    window.atoms[2]->SetSelected(true);
    m_application.AddWindowDocument(window.document);
    MoleculeDocument stored = MakeChainMolecule(L"Stored", "Docked", 3);
    AddBond(*stored.molecule, stored.atoms[1], stored.atoms[2], true);
    m_application.AddDataObject(boost::make_shared<MoleculeDataObject>(L"Pose", stored.document));
    MoleculeDocument pair = MakeChainMolecule(L"Pair", "First", 2);
    pair.document->GetTreeRoot()->AddChild(std::make_unique<Molecule>("Second"));
    m_application.AddDataObject(boost::make_shared<MoleculeDataObject>(L"Pair", pair.document));

    SelectedTorsionTypePropEditor editor(ParameterType(L"FixedtorsionsOfLigandsType"), QVariant());
    if (!valueText.isNull())
        editor.SetSupporterData(Supporter(valueText, originMarker));
    const Cell cell = Open(editor, m_parent);
    QCOMPARE(cell.choices, choices);
    // Torsion choices come in a combo box, one at a time.
    QVERIFY(!cell.multiSelect);
}

void tst_Model::newParametersStartEmpty()
{
    SelectedQueryTypePropEditor features(ParameterType(L"FeaturesOfQueryType"), QVariant());
    SelectedTorsionTypePropEditor torsions(ParameterType(L"FixedtorsionsOfStructureType"), QVariant());
    for (PEList* editor : std::initializer_list<PEList*>{&features, &torsions}) {
        // Both values start as "old", so the test sees GetDefaultValue overwrite them with empty
        // strings rather than leave them.
        std::wstring value = L"old";
        std::wstring secondText = L"old";
        QVERIFY(editor->GetDefaultValue(value, secondText));
        QVERIFY(value.empty());
        QVERIFY(secondText.empty());
    }
}

// Runs every private slot of tst_Model in order, each _data slot before its test.
QTEST_MAIN(tst_Model)
#include "tst_model.moc"
