/*
 * Exercises the application's loading paths from input to result. Query files are read into a
 * query model with feature sets and named groups. SDF and MOL2 molecule files are opened through
 * OpenedFile, workspaces are built from a protocol.json by WorkspaceLoader, help pages are looked
 * up inside one folder, plug-in libraries are loaded by PluginLoader and command lines are parsed
 * by HostLauncher. Data-driven cases write their inputs into a fresh QTemporaryDir with WriteFile
 * for each row, while the other cases read the sample workspace and libraries whose paths come in
 * as build macros. Readers report trouble as texts in a problems list, and the checks look in
 * those texts for both a reason and the path of the file or folder concerned.
 */
#include "app/documents/OpenedFile.h"
#include "app/documents/QueryFileReader.h"
#include "app/protocol/WorkspaceLoader.h"
#include "app/shell/HelpPages.h"
#include "app/shell/HostApplication.h"
#include "app/shell/HostLauncher.h"
#include "app/shell/PluginLoader.h"

#include "chem/Atom.h"
#include "chem/Bond.h"
#include "chem/ChemDoc.h"
#include "chem/Molecule.h"
#include "chem/NamedCollection.h"
#include "chem/QueryOp.h"
#include "chem/TreeIterator.h"
#include "chem/TreeRoot.h"
#include "orra/PluginBase.h"
#include "parameters/ParameterFamily.h"
#include "parameters/PropertyEditorCreatorBase.h"
#include "parameters/PropertyEditorFactory.h"

#include "TestSupport.h"

#include <QtTest>

#include <algorithm>

namespace {

const QString SampleWorkspace = QStringLiteral(SAMPLE_WORKSPACE);

// Collects the labels the DescendentIterator yields for the given class type below start, in walk
// order; the molecule tests rely on this reaching atoms and bonds that sit under a molecule, not
// only direct children.
QStringList Labels(Object* start, ObjectBaseTypeV1::ClassType type)
{
    QStringList labels;
    DescendentIterator walk(start, type, false, Iterator::Ignore);
    while (Object* object = walk.GetNext())
        labels << QString::fromStdString(object->GetLabel());
    return labels;
}

// Labels of the direct children only, in child order, such as the features of a feature set or the
// molecules of a MOL2 document.
QStringList Children(Object* object)
{
    QStringList labels;
    for (std::size_t i = 0; i < object->GetChildCount(); ++i)
        labels << QString::fromStdString(object->GetChild(i)->GetLabel());
    return labels;
}

// Labels of a group's members in the order the group stores them, which for a query is the order
// of its GROUP line, not the feature order.
QStringList GroupMembers(const NamedCollection& group)
{
    QStringList members;
    for (const Object* member : group.GetMembers())
        members << QString::fromStdString(member->GetLabel());
    return members;
}

// Each feature group of a query document as "label:member,member".
QStringList GroupTexts(const ChemDoc& document)
{
    QStringList groups;
    DescendentIterator walk(document.GetTreeRoot(), NamedCollection::classType, false, Iterator::Ignore);
    // The static_cast below holds only because the walk is restricted to
    // NamedCollection::classType.
    while (Object* group = walk.GetNext())
        groups << QString::fromStdString(group->GetLabel()) + ":" +
                      GroupMembers(*static_cast<NamedCollection*>(group)).join(',');
    return groups;
}

// True if at least one text contains part; false for an empty list, so an expected problem cannot
// pass when nothing was reported.
bool AnyContains(const QStringList& texts, const QString& part)
{
    return std::any_of(texts.cbegin(), texts.cend(), [&part](const QString& text) { return text.contains(part); });
}

}

// Each foo_data slot supplies rows, and its namesake slot runs once per row with the values
// fetched by column name.
class tst_AppLoading : public QObject
{
    Q_OBJECT

private slots:
    void queryFileBecomesQueryModel();
    void queryFileFeatureLines_data();
    void queryFileFeatureLines();
    void queryFileProblems_data();
    void queryFileProblems();
    void sdfAtomsAreLabelledByElementAndIndex();
    void mol2AtomsKeepFileCoordinates();
    void unreadableMoleculeFiles_data();
    void unreadableMoleculeFiles();
    void sampleWorkspaceLoadsCompletely();
    void malformedWorkspaces_data();
    void malformedWorkspaces();
    void minimalWorkspaceLoadsWhole();
    void helpTopics_data();
    void helpTopics();
    void pluginFailuresNameLibraryAndReason_data();
    void pluginFailuresNameLibraryAndReason();
    void realPluginRegistersItsEditors();
    void commandLine_data();
    void commandLine();
};

void tst_AppLoading::queryFileBecomesQueryModel()
{
    QStringList problems;
    // The sample Hinge query must read with no problems at all.
    const auto document = QueryFileReader::Read(SampleWorkspace + "/queries/Hinge.chm", problems);
    QVERIFY(document);
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join('\n')));
    QCOMPARE(QString::fromStdWString(document->GetName()), QStringLiteral("Hinge"));
    TreeRoot* root = document->GetTreeRoot();
    // The feature set comes first: the query's first node holds its features.
    Object* first = root->GetChild(0);
    QVERIFY(first->IsA(QueryOp::classType));
    QCOMPARE(static_cast<QueryOp*>(first)->GetOp(), QueryOp::FeatureSet);
    // Five features in file order with HB_ACCEPTOR twice: a repeated feature type stays a separate
    // node.
    QCOMPARE(Children(first), QStringList({"HB_ACCEPTOR", "HB_DONOR", "HYDROPHOBIC", "RING_AROMATIC", "HB_ACCEPTOR"}));
    // Groups appear in file order; the feature set is root child 0, so the third group, Acceptors,
    // is root child 3.
    QCOMPARE(Labels(root, NamedCollection::classType),
             QStringList({"Hinge contacts", "Hydrophobic core", "Acceptors"}));
    const auto* acceptors = static_cast<NamedCollection*>(root->GetChild(3));
    // These compare pointers: a group's members are the very feature nodes under the feature set,
    // here the first and fifth, not copies.
    QCOMPARE(acceptors->GetMembers().front(), first->GetChild(0));
    QCOMPARE(acceptors->GetMembers().back(), first->GetChild(4));
}

void tst_AppLoading::queryFileFeatureLines_data()
{
    QTest::addColumn<QByteArray>("contents");
    QTest::addColumn<QStringList>("features");
    QTest::addColumn<QStringList>("groups");
    // Features are numbered from 1 across all FIT lines: A gives 1 and 2, B gives 3, so GROUP g: 3
    // 1 names NEG_CHARGE then HB_DONOR, in the line's order.
    QTest::newRow("two FIT lines continue the numbering for groups")
        << QByteArray("A FIT (HB_DONOR  HYDROPHOBIC)\nB FIT (NEG_CHARGE)\nGROUP g: 3 1\n")
        << QStringList({"HB_DONOR", "HYDROPHOBIC", "NEG_CHARGE"}) << QStringList({"g:NEG_CHARGE,HB_DONOR"});
    // A tab and both parentheses end a token, so (A\t(B) C) yields A, B and C, with no parentheses
    // left in the names.
    QTest::newRow("tabs and inner parentheses cut tokens")
        << QByteArray("X FIT (A\t(B) C)\n") << QStringList({"A", "B", "C"}) << QStringList();
    // A FIT line needs a word before FIT; the second line, which has one after a leading space, is
    // the only feature line.
    QTest::newRow("FIT at the start of a line is no feature line")
        << QByteArray("FIT (A B)\n X FIT (C)\n") << QStringList({"C"}) << QStringList();
    // Neither () nor a closing parenthesis before the opening one yields a feature, and neither
    // raises a problem.
    QTest::newRow("empty parentheses add nothing")
        << QByteArray("X FIT ()\nY FIT )A(\nZ FIT (D)\n") << QStringList({"D"}) << QStringList();
    // Groups are resolved after all features are read, so a GROUP line may come first; commas and
    // spaces both separate numbers, and spaces around the colon are dropped from the name.
    QTest::newRow("group members separated by commas, group before the features")
        << QByteArray("GROUP  Pair : 1, 2\nQ FIT (E F)\n") << QStringList({"E", "F"}) << QStringList({"Pair:E,F"});
}

// Reading must succeed without problems and yield exactly the expected features under the first
// root node and the expected groups.
void tst_AppLoading::queryFileFeatureLines()
{
    QFETCH(QByteArray, contents);
    QFETCH(QStringList, features);
    QFETCH(QStringList, groups);
    QTemporaryDir folder;
    QStringList problems;
    const auto document = QueryFileReader::Read(WriteFile(folder, "q.chm", contents), problems);
    QVERIFY(document);
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join('\n')));
    QCOMPARE(Children(document->GetTreeRoot()->GetChild(0)), features);
    QCOMPARE(GroupTexts(*document), groups);
}

// Rows whose files still read into a document but raise a problem; problem is a substring expected
// in at least one report, and groups lists what survives.
void tst_AppLoading::queryFileProblems_data()
{
    QTest::addColumn<QByteArray>("contents");
    QTest::addColumn<QString>("problem");
    QTest::addColumn<QStringList>("groups");
    QTest::newRow("no FIT line") << QByteArray("QUERY nothing\n") << "no FIT line" << QStringList();
    QTest::newRow("group without colon")
        << QByteArray("X FIT (A B)\nGROUP broken 1 2\n") << "line 2: a GROUP line needs a name and a colon"
        << QStringList();
    // For a nameless group only the line number is required in the report text.
    QTest::newRow("group without name") << QByteArray("X FIT (A B)\nGROUP : 1\n") << "line 2" << QStringList();
    // This row and the next share one file: in 2 7 x, 2 resolves to B, 7 exceeds the two features
    // and x is no number, so each bad token is reported on its own while g keeps B.
    QTest::newRow("feature number out of range keeps the rest")
        << QByteArray("X FIT (A B)\nGROUP g: 2 7 x\n") << "names feature \"7\", but the query has 2 features"
        << QStringList({"g:B"});
    QTest::newRow("a word where a feature number belongs")
        << QByteArray("X FIT (A B)\nGROUP g: 2 7 x\n") << "names feature \"x\", which is not a feature number"
        << QStringList({"g:B"});
}

void tst_AppLoading::queryFileProblems()
{
    QFETCH(QByteArray, contents);
    QFETCH(QString, problem);
    QFETCH(QStringList, groups);
    QTemporaryDir folder;
    QStringList problems;
    const QString path = WriteFile(folder, "bad.chm", contents);
    // A problem does not stop reading; a document is still returned.
    const auto document = QueryFileReader::Read(path, problems);
    QVERIFY(document);
    QVERIFY2(AnyContains(problems, problem), qPrintable(problems.join('\n')));
    // Reports begin with the file path in the platform's native separators; the first one is
    // checked.
    QVERIFY(problems.first().startsWith(QDir::toNativeSeparators(path)));
    QCOMPARE(GroupTexts(*document), groups);
}

void tst_AppLoading::sdfAtomsAreLabelledByElementAndIndex()
{
    QStringList problems;
    const auto file = OpenedFile::Open(SampleWorkspace + "/molecules/ligand.sdf", {OpenedFile::Reading::AtOnce, {}}, problems);
    QVERIFY(file);
    const auto document = file->Document();
    QVERIFY(problems.isEmpty());
    QCOMPARE(Labels(document->GetTreeRoot(), Molecule::classType), QStringList({"ligand"}));
    // Atoms are labelled by element symbol plus 1-based position in the file: the 10th is N10, the
    // 15th F15.
    const QStringList atoms = Labels(document->GetTreeRoot(), Atom::classType);
    QCOMPARE(atoms.size(), 19);
    QCOMPARE(atoms.mid(0, 3), QStringList({"C1", "O2", "C3"}));
    QCOMPARE(atoms.at(9), QStringLiteral("N10"));
    QCOMPARE(atoms.at(14), QStringLiteral("F15"));
    const QStringList bonds = Labels(document->GetTreeRoot(), Bond::classType);
    // Bonds are labelled by their two atom labels joined with a hyphen, C1-O2 for the first of 20.
    QCOMPARE(bonds.size(), 20);
    QCOMPARE(bonds.first(), QStringLiteral("C1-O2"));
}

void tst_AppLoading::mol2AtomsKeepFileCoordinates()
{
    QStringList problems;
    const auto file = OpenedFile::Open(SampleWorkspace + "/molecules/ligands.mol2", {OpenedFile::Reading::AtOnce, {}}, problems);
    QVERIFY(file);
    const auto document = file->Document();
    TreeRoot* root = document->GetTreeRoot();
    // A MOL2 file with two molecules gives two root children, labelled by molecule name.
    QCOMPARE(Children(root), QStringList({"aspirin", "ibuprofen"}));
    // Atom 3 of aspirin: "3 O 2.8966 0.6677 2.2773".
    auto* oxygen = static_cast<Atom*>(root->GetChild(0)->GetChild(2));
    // Child index 2 is the third atom, labelled O3, and its coordinates must equal the file line's
    // values.
    QCOMPARE(oxygen->GetLabel(), std::string("O3"));
    QCOMPARE(oxygen->GetX(), 2.8966);
    QCOMPARE(oxygen->GetY(), 0.6677);
    QCOMPARE(oxygen->GetZ(), 2.2773);
    // Numbering restarts for each molecule: ibuprofen's first atom is C1 again.
    QCOMPARE(Labels(root->GetChild(1), Atom::classType).first(), QStringLiteral("C1"));
}

void tst_AppLoading::unreadableMoleculeFiles_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("contents");
    QTest::addColumn<QString>("problem");
    // An unknown extension fails whatever the contents are.
    QTest::newRow("unknown extension") << "x.notaformat" << QByteArray("C1") << "names no molecule format";
    // Blank lines and a bare record separator count as no molecule.
    QTest::newRow("only blank lines in an SDF file") << "x.sdf" << QByteArray("\n \n\n$$$$\n") << "no molecule";
    QTest::newRow("empty MOL2 file") << "x.mol2" << QByteArray() << "no molecule";
}

void tst_AppLoading::unreadableMoleculeFiles()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, contents);
    QFETCH(QString, problem);
    QTemporaryDir folder;
    QStringList problems;
    const QString path = WriteFile(folder, name, contents);
    // Open returns null for these rows; every report, not only the first, must start with the
    // native path, and the expected reason is in the last one.
    QVERIFY(!OpenedFile::Open(path, {OpenedFile::Reading::AtOnce, {}}, problems));
    QVERIFY(!problems.isEmpty());
    for (const QString& text : problems)
        QVERIFY2(text.startsWith(QDir::toNativeSeparators(path)), qPrintable(text));
    QVERIFY2(problems.last().contains(problem), qPrintable(problems.join('\n')));
}

void tst_AppLoading::sampleWorkspaceLoadsCompletely()
{
    // The sample workspace must load with no problems at all.
    const Workspace workspace = WorkspaceLoader::Load(SampleWorkspace);
    QVERIFY2(workspace.problems.isEmpty(), qPrintable(workspace.problems.join('\n')));
    // Paths are compared in cleaned form; databaseFolder is the databases subfolder of the
    // workspace.
    QCOMPARE(workspace.baseDirectory, QDir::cleanPath(SampleWorkspace));
    QCOMPARE(workspace.databaseFolder, QDir::cleanPath(SampleWorkspace + "/databases"));
    QCOMPARE(workspace.documents.size(), qsizetype(4));
    QStringList types;
    // Collects each parameter's dataset supporter type; every name in the list below must appear
    // at least once, so extra parameters pass but a missing type fails.
    for (const WorkspaceParameter& parameter : workspace.parameters)
        types << QString::fromStdWString(parameter.parameter.GetType().GetDatasetSupportersType());
    for (const char* type : {"QueryType", "QueriesType", "QuerylistType", "FeaturesType", "FeaturesnocountsType",
                             "FingerprintfeaturesType", "BoundsType", "CombinationsOfQueryBoundsBoundsType",
                             "TotalfeaturesOfQueryType", "CustomdictionaryOfFeaturesType",
                             "CustomdictionaryOfFeaturesnocountsType", "CustomdictionaryOfFingerprintfeaturesType",
                             "PharmdbType", "FeaturesOfQueryType", "FixedtorsionsOfStructureType",
                             "FixedtorsionsOfLigandsType", "FeaturegroupOfQueryType"})
        QVERIFY2(types.contains(QLatin1String(type)), type);
    // Supporter names are compared as an ordered vector, so their order matters as well as their
    // presence.
    const auto combinations = std::find_if(workspace.parameters.begin(), workspace.parameters.end(), [](const auto& p) {
        return p.parameter.GetName() == L"Feature combinations";
    });
    QVERIFY(combinations != workspace.parameters.end());
    QCOMPARE(combinations->parameter.GetSupporterNames(),
             std::vector<std::wstring>({L"Query", L"Minimum features", L"Maximum features"}));
}

void tst_AppLoading::malformedWorkspaces_data()
{
    QTest::addColumn<QByteArray>("protocol");
    QTest::addColumn<QString>("problem");
    QTest::addColumn<QStringList>("parameters");
    QTest::addColumn<int>("documents");
    // Whether what is left loads as a whole: only an unreadable value leaves it so (its row says why).
    QTest::addColumn<bool>("whole");
    // Two valid parameters, B depending on A. Rows embed this text, and chopped(1) strips its
    // closing ] so one more entry can be appended before ]}; the missing-type row thus becomes
    // {"parameters": [A, B, {"name": "C"}]}.
    const QByteArray two = R"("parameters": [{"name": "A", "type": "BoundsType", "value": 3},
                                             {"name": "B", "type": "TotalfeaturesOfQueryType", "dependsOn": ["A"]}])";
    // With an empty protocol the test writes no protocol.json at all.
    QTest::newRow("no protocol file") << QByteArray() << "cannot read the protocol file" << QStringList() << 0 << false;
    QTest::newRow("not JSON") << QByteArray("{ \"parameters\": [ ") << "is not valid JSON" << QStringList() << 0 << false;
    QTest::newRow("a list, not an object") << QByteArray("[]") << "must hold one JSON object" << QStringList() << 0 << false;
    // The third entry is dropped and reported as parameter 3, counted from 1; A and B still load.
    QTest::newRow("parameter without type keeps the others")
        << "{" + two.chopped(1) + R"(, {"name": "C"}]})" << "parameter 3 needs a \"name\" and a \"type\""
        << QStringList({"A", "B"}) << 0 << false;
    // The second A is dropped, and the first A keeps its value, as the two-name check in the test
    // method confirms.
    QTest::newRow("duplicate name")
        << "{" + two.chopped(1) + R"(, {"name": "A", "type": "BoundsType"}]})" << "the name \"A\" is taken"
        << QStringList({"A", "B"}) << 0 << false;
    // A dependency on an undefined name is reported, but T is still kept.
    QTest::newRow("unknown supporter")
        << QByteArray(R"({"parameters": [{"name": "T", "type": "TotalfeaturesOfQueryType", "dependsOn": ["Q"]}]})")
        << "depends on \"Q\", which the protocol does not define" << QStringList({"T"}) << 0 << false;
    QTest::newRow("dependsOn not a list")
        << QByteArray(R"({"parameters": [{"name": "T", "type": "TotalfeaturesOfQueryType", "dependsOn": "Q"}]})")
        << "\"dependsOn\" must be a list of parameter names" << QStringList({"T"}) << 0 << false;
    QTest::newRow("value of the wrong kind")
        << QByteArray(R"({"parameters": [{"name": "A", "type": "BoundsType", "value": [1]}]})")
        << "\"value\" must be a text or a number" << QStringList({"A"}) << 0 << true;
    // gone.sdf is missing while q.chm, written by the test method, loads, so one document remains.
    QTest::newRow("missing document keeps the others")
        << QByteArray(R"({"documents": ["gone.sdf", "q.chm"], )" + two + "}") << "gone.sdf: the document does not exist"
        << QStringList({"A", "B"}) << 1 << false;
    QTest::newRow("documents not a list")
        << QByteArray(R"({"documents": "q.chm"})") << "\"documents\" must be a list" << QStringList() << 0 << false;
    QTest::newRow("missing database folder")
        << QByteArray(R"({"databaseFolder": "nowhere"})") << "named by \"databaseFolder\" does not exist"
        << QStringList() << 0 << false;
}

void tst_AppLoading::malformedWorkspaces()
{
    QFETCH(QByteArray, protocol);
    QFETCH(QString, problem);
    QFETCH(QStringList, parameters);
    QFETCH(int, documents);
    QFETCH(bool, whole);
    QTemporaryDir folder;
    // A databases folder and a valid query file are set up so that in each row only the protocol's
    // own fault shows.
    QDir(folder.path()).mkdir("databases");
    WriteFile(folder, "q.chm", "Q FIT (A)\n");
    if (!protocol.isEmpty())
        WriteFile(folder, "protocol.json", protocol);
    const Workspace workspace = WorkspaceLoader::Load(folder.path());
    QVERIFY2(AnyContains(workspace.problems, problem), qPrintable(workspace.problems.join('\n')));
    // Some report must name the workspace folder in native separators.
    QVERIFY(AnyContains(workspace.problems, QDir::toNativeSeparators(folder.path())));
    QStringList names;
    for (const WorkspaceParameter& parameter : workspace.parameters)
        names << QString::fromStdWString(parameter.parameter.GetName());
    QCOMPARE(names, parameters);
    QCOMPARE(static_cast<int>(workspace.documents.size()), documents);
    QCOMPARE(workspace.whole, whole);
    // Rows that keep A and B also check values: the JSON number 3 is stored as the text 3, and B,
    // which has no value key, has none.
    if (names.size() == 2) {
        QVERIFY(workspace.parameters[0].hasValue);
        QCOMPARE(workspace.parameters[0].parameter.GetValue(), std::wstring(L"3"));
        QVERIFY(!workspace.parameters[1].hasValue);
    }
}

// A minimal workspace, a protocol and nothing else, loads as a whole: folders it does not name may be missing.
void tst_AppLoading::minimalWorkspaceLoadsWhole()
{
    QTemporaryDir folder;
    // The value here is text where the other rows use a number, and no databases folder is
    // created.
    WriteFile(folder, "protocol.json", R"({"parameters": [{"name": "A", "type": "BoundsType", "value": "3"}]})");
    const Workspace workspace = WorkspaceLoader::Load(folder.path());
    QVERIFY2(workspace.problems.isEmpty(), qPrintable(workspace.problems.join('\n')));
    QCOMPARE(static_cast<int>(workspace.parameters.size()), 1);
}

void tst_AppLoading::helpTopics_data()
{
    QTest::addColumn<QString>("topic");
    QTest::addColumn<bool>("found");
    // Topics are paths relative to the help folder; existing pages are found.
    QTest::newRow("query list page") << "RUVedududuruvavi/dl_specify-querylist.html" << true;
    QTest::newRow("feature page") << "RUVedududuruvavi/dl_select-features.html" << true;
    QTest::newRow("unknown page") << "RUVedududuruvavi/none.html" << false;
    // A path that climbs out of the folder with .. is refused.
    QTest::newRow("climbing out of the help folder") << "../app/CMakeLists.txt" << false;
    // An absolute path is refused even when it points at a page inside the help folder, the same
    // page the feature-page row finds.
    QTest::newRow("absolute path")
        << QDir::cleanPath(QStringLiteral(ORRA_HELP_FOLDER) + "/RUVedududuruvavi/dl_select-features.html") << false;
    QTest::newRow("empty topic") << QString() << false;
}

void tst_AppLoading::helpTopics()
{
    QFETCH(QString, topic);
    QFETCH(bool, found);
    const HelpPages pages(QStringLiteral(ORRA_HELP_FOLDER));
    // FindPage signals not found with an empty string; a found result must be an existing file.
    const QString page = pages.FindPage(topic);
    QCOMPARE(!page.isEmpty(), found);
    if (found)
        QVERIFY(QFileInfo(page).isFile());
}

void tst_AppLoading::pluginFailuresNameLibraryAndReason_data()
{
    QTest::addColumn<QString>("library");
    QTest::addColumn<QString>("reason");
    // An empty reason matches any text, so these rows check only that the path is named.
    QTest::newRow("missing file") << "/nonexistent/libQuillonModulesPlugin.so" << "";
    QTest::newRow("not a library") << QStringLiteral(SAMPLE_WORKSPACE "/protocol.json") << "";
    // Test libraries built without the exported functions the loader needs; the message names the
    // function it did not find.
    QTest::newRow("no entry points") << QStringLiteral(NO_ENTRY_POINTS_LIBRARY) << "no function \"Initialize\"";
    QTest::newRow("no CreatePlugin") << QStringLiteral(INITIALIZE_ONLY_LIBRARY) << "no function \"CreatePlugin\"";
}

void tst_AppLoading::pluginFailuresNameLibraryAndReason()
{
    QFETCH(QString, library);
    QFETCH(QString, reason);
    HostApplication application(QStringLiteral(ORRA_HELP_FOLDER));
    PluginLoader loader;
    // A failed load leaves no plug-in behind.
    QVERIFY(!loader.Load(library, application));
    QVERIFY(!loader.GetPlugin());
    QVERIFY2(loader.ErrorText().contains(QDir::toNativeSeparators(library)), qPrintable(loader.ErrorText()));
    QVERIFY2(loader.ErrorText().contains(reason), qPrintable(loader.ErrorText()));
    // The text after the first ": " must be non-empty, so rows without an expected reason still
    // get one after the path.
    QVERIFY(loader.ErrorText().section(": ", 1).size() > 0);
}

void tst_AppLoading::realPluginRegistersItsEditors()
{
    HostApplication application(QStringLiteral(ORRA_HELP_FOLDER));
    // The editor factory is process-wide, so the count is taken before loading and the plug-in's
    // editors are checked relative to it.
    const std::size_t before = PropertyEditorFactory::GetInstance().GetCreatorCount();
    PluginLoader loader;
    QVERIFY2(loader.Load(QStringLiteral(PLUGIN_PATH), application), qPrintable(loader.ErrorText()));
    QVERIFY(loader.GetPlugin());
    QCOMPARE(QString::fromStdWString(loader.GetPlugin()->GetIdentifier()),
             QStringLiteral("QuillonModulesPlugin.plugin.QuillonModulesPlugin"));
    // The plug-in adds exactly 13 creators after those already present, which the loop below
    // reaches as indices before to before+12.
    QCOMPARE(PropertyEditorFactory::GetInstance().GetCreatorCount(), before + 13);
    QVERIFY(PropertyEditorFactory::GetInstance().FindCreator(ParameterType(L"FeaturegroupOfQueryType")));
    // The types that name a molecule are the host's to edit, not the plug-in's.
    for (std::size_t i = before; i < before + 13; ++i)
        QVERIFY(!PropertyEditorFactory::GetInstance().GetCreator(i)->Supports(ParameterType(L"StructureType")));
    // The families the host explains and derives are the ones the plug-in edits, name for name.
    for (const ParameterFamily& family : ParameterFamily::All())
        QVERIFY2(PropertyEditorFactory::GetInstance().FindCreator(ParameterType(family.typeName)),
                 qPrintable(QString::fromWCharArray(family.typeName)));
}

void tst_AppLoading::commandLine_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("workspace");
    QTest::addColumn<QString>("screenshot");
    QTest::addColumn<QString>("plugin");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<bool>("window");
    // Columns after valid are compared only for valid rows; window is what ShowsWindow reports.
    QTest::newRow("nothing keeps the defaults") << QStringList() << "default-ws" << "" << "default.so" << true << true;
    QTest::newRow("workspace") << QStringList({"ws"}) << "ws" << "" << "default.so" << true << true;
    // A screenshot run shows no window, and options may come before the workspace.
    QTest::newRow("screenshot before the workspace")
        << QStringList({"--screenshot", "a.png", "ws"}) << "ws" << "a.png" << "default.so" << true << false;
    QTest::newRow("plug-in path") << QStringList({"--plugin-library", "p.so"}) << "default-ws" << "" << "p.so" << true
                                  << true;
    // --documents alone is valid and needs no window.
    QTest::newRow("documents report alone") << QStringList({"--documents"}) << "default-ws" << "" << "default.so"
                                            << true << false;
    // The word after --plugin-library is taken as its value even though it looks like a switch.
    QTest::newRow("a value named like a switch")
        << QStringList({"--plugin-library", "--print"}) << "default-ws" << "" << "--print" << true << true;
    // A missing value for --screenshot is an error.
    QTest::newRow("screenshot without file") << QStringList({"--screenshot"}) << "default-ws" << "" << "default.so"
                                             << false << false;
    QTest::newRow("unknown option") << QStringList({"--fast"}) << "default-ws" << "" << "default.so" << false << true;
    // Only one workspace argument is accepted; the first is still stored.
    QTest::newRow("two workspaces") << QStringList({"a", "b"}) << "a" << "" << "default.so" << false << true;
    QTest::newRow("unknown short option") << QStringList({"-x", "ws"}) << "default-ws" << "" << "default.so" << false
                                          << true;
    // -h asks for help and shows no window; the --print after it counts neither as a workspace nor
    // as an error.
    QTest::newRow("-h is the help, not a workspace")
        << QStringList({"-h", "--print"}) << "default-ws" << "" << "default.so" << true << false;
}

// What main needs before QApplication exists (whether a display is needed) comes from the same one parse.
void tst_AppLoading::commandLine()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, workspace);
    QFETCH(QString, screenshot);
    QFETCH(QString, plugin);
    QFETCH(bool, valid);
    QFETCH(bool, window);
    // Non-empty defaults let each row tell a parsed value from one left untouched.
    HostOptions defaults;
    defaults.workspace = "default-ws";
    defaults.pluginPath = "default.so";
    const HostOptions options = HostLauncher::ParseArguments(arguments, defaults);
    QCOMPARE(options.error.isEmpty(), valid);
    // Invalid rows stop after the error check, so their other columns are never compared.
    if (!valid)
        return;
    QCOMPARE(options.workspace, workspace);
    QCOMPARE(options.screenshotFile, screenshot);
    QCOMPARE(options.pluginPath, plugin);
    QCOMPARE(options.ShowsWindow(), window);
}

QTEST_MAIN(tst_AppLoading)
#include "tst_app_loading.moc"
