/*
 * Checks what the main window tells and offers a person, using a window built over a fresh copy of
 * the sample workspace. initTestCase loads the plugin host once. init clears remembered dialog
 * sizes and copies the workspace before each test, and cleanup waits for file indexing, then drops
 * the window before the copy. The checks cover the reasons in the message column, keyboard-only
 * use of dialog-backed cells, and dialog sizes. Index, Message, StoredValue and Store find a
 * parameter's row by name. PressKeys sends keys to whatever has the focus, as a person would, and
 * waits for any mnemonic-pressed button to come back up before the next key.
 */
#include "app/documents/OpenedFile.h"
#include "app/protocol/ProtocolDocument.h"
#include "app/protocol/ProtocolModel.h"
#include "app/protocol/RowReasons.h"
#include "app/protocol/WorkspaceLoader.h"
#include "app/shell/HostApplication.h"
#include "app/shell/MainWindow.h"
#include "app/viewer/MoleculeWindow.h"

#include "PluginHost.h"
#include "TestSupport.h"
#include "WorkspaceCopy.h"

#include "parameters/ParameterDialog.h"
#include "parameters/ParameterDialogEditLine.h"
#include "widgets/DialogSizer.h"

#include <QtTest>

#include <QHeaderView>
#include <QAbstractButton>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QSettings>
#include <QTableView>
#include <QTextEdit>
#include <QUndoStack>

#include <sys/stat.h>

#include <memory>

namespace {

// SAMPLE_WORKSPACE is a compile-time macro. Tests only read from this folder; init copies it, and
// every write goes to the copy.
const QString SampleWorkspace = QStringLiteral(SAMPLE_WORKSPACE);
// The rows expected to name a broken feature dictionary. "Minimum features" and "Feature
// dictionary" are checked to stay silent instead.
const QStringList FeatureRows = {"Required features", "Excluded features", "Fingerprint features"};

// Returns a new QSettings on each call, under the organisation and application pair where
// remembered dialog sizes are kept. Its "Dialogs" group is cleared in init and cleanupTestCase.
QSettings UserSettings()
{
    return QSettings(QStringLiteral("Orra"), QStringLiteral("OrraHost"));
}

// PressKeys waits until this is false, because a mnemonic's button is released only a moment after
// the key. A next key sent earlier would reach a dialog that is still mid-click.
bool AnyButtonDown()
{
    for (QWidget* widget : QApplication::allWidgets()) {
        if (auto* button = qobject_cast<QAbstractButton*>(widget); button && button->isDown())
            return true;
    }
    return false;
}

// One key of a sequence such as "Alt+C".
QKeyCombination KeyOf(const QString& text)
{
    // Only the first key of a multi-key sequence is used.
    const QKeySequence sequence = QKeySequence::fromString(text);
    // Text that does not parse gives an empty sequence, and so a default QKeyCombination whose key
    // is Qt::Key_unknown. PressKeys fails on exactly that key.
    return sequence.isEmpty() ? QKeyCombination() : sequence[0];
}

}

// The plugin host lives for the whole run. The window and the workspace copy are remade per test,
// and cleanup destroys the window before the copy it reads from.
class tst_AppUsability : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    // Runs before each test; cleanup runs after each one.
    void init();
    void cleanup();
    void cleanupTestCase();

    void brokenDictionaryNamedOnTheFeatureRows();
    void reasonsFollowTheirCause_data();
    void reasonsFollowTheirCause();
    void closingTheQueryWindowExplainsItsDependants();
    void boundsExplainAZeroCount_data();
    void boundsExplainAZeroCount();
    void cellsWithoutEditorSayWhy();
    void unofferedChoiceIsNamedWhateverTheHistory_data();
    void unofferedChoiceIsNamedWhateverTheHistory();
    void featureRowSaysWhatItsDialogWouldChange_data();
    void featureRowSaysWhatItsDialogWouldChange();

    void keyboardOnlyEditOfADialogCell_data();
    void keyboardOnlyEditOfADialogCell();

    void featureDialogsShowEveryBuiltInRow_data();
    void featureDialogsShowEveryBuiltInRow();
    void queryListDialogLeavesRoomToType();
    void dialogsRememberTheSizeTheUserGives();

private:
    // Replaces any open window and fails the test when loading reports a problem.
    void OpenWindow(const QString& folder);
    QModelIndex Index(const QString& name, int column) const;
    QString Message(const QString& name) const;
    QString StoredValue(const QString& name) const;
    // Writes through the model's StoreValue by row. The selection data travels with the value, as
    // with "THISISAFILE" for file paths or "window:Pocket" for a molecule window.
    void Store(const QString& name, const QString& value, const QString& selectionData);
    // Opens the parameter's dialog-backed cell and its dialog from the keyboard.
    ParameterDialog* OpenDialogByKeyboard(const QString& name);
    void PressKeys(const QStringList& keys);

    std::unique_ptr<PluginHost> m_host;
    std::unique_ptr<MainWindow> m_window;
    // A pointer, so that init can make a new temporary folder per test and cleanup can delete it
    // at a chosen moment.
    std::unique_ptr<QTemporaryDir> m_workspace;
};

void tst_AppUsability::initTestCase()
{
    // Makes QStandardPaths give test locations, so the run does not write into the user's own
    // standard folders.
    QStandardPaths::setTestModeEnabled(true);
    m_host = std::make_unique<PluginHost>();
    // Every test needs the plugins, so a load failure stops the run here with the host's own error
    // text.
    QVERIFY2(m_host->Loaded(), qPrintable(m_host->ErrorText()));
}

void tst_AppUsability::init()
{
    // Without this, a size remembered in one test would change the fitted size another test sees.
    // dialogsRememberTheSizeTheUserGives relies on starting with no remembered size.
    UserSettings().remove(QStringLiteral("Dialogs"));
    m_workspace = std::make_unique<QTemporaryDir>();
    QVERIFY(m_workspace->isValid());
    // Tests write a dictionary, a protocol, a pipe and query files, so each test needs its own
    // untouched copy.
    QVERIFY(CopyFolder(SampleWorkspace, m_workspace->path()));
}

void tst_AppUsability::cleanup()
{
    // A molecule file still being read from the copy would report its removal to a later test.
    m_host->Application().WaitUntilFilesIndexed();
    // The window goes first because it may still read files in the copy that the next line
    // deletes.
    m_window.reset();
    m_workspace.reset();
}

void tst_AppUsability::cleanupTestCase()
{
    // Clears any sizes stored during the run so they do not outlast it.
    UserSettings().remove(QStringLiteral("Dialogs"));
    // By now cleanup has already destroyed every window that used the host.
    m_host.reset();
}

void tst_AppUsability::OpenWindow(const QString& folder)
{
    // The old window is destroyed before the new one is built, so a "reload" step never leaves two
    // windows over one folder.
    m_window.reset();
    const Workspace workspace = WorkspaceLoader::Load(folder);
    // The message joins all reported problems, one per line.
    QVERIFY2(workspace.problems.isEmpty(), qPrintable(workspace.problems.join('\n')));
    m_window = std::make_unique<MainWindow>(m_host->Application(), workspace);
    m_window->show();
    m_window->activateWindow();
    // PressKeys sends keys to the focus widget, so the window must be active before the first key.
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
}

QModelIndex tst_AppUsability::Index(const QString& name, int column) const
{
    // The column chooses which cell of the named parameter's row is returned.
    return m_window->Model().index(m_window->Model().FindRow(name.toStdWString()), column);
}

QString tst_AppUsability::Message(const QString& name) const
{
    // Reasons appear in this column; an empty text means the row has nothing to explain.
    return Index(name, ProtocolModel::MessageColumn).data().toString();
}

QString tst_AppUsability::StoredValue(const QString& name) const
{
    // The value as the grid displays it, which the tests compare against plain strings.
    return Index(name, ProtocolModel::ValueColumn).data().toString();
}

void tst_AppUsability::Store(const QString& name, const QString& value, const QString& selectionData)
{
    // Column 0 serves only to find the row.
    m_window->Model().StoreValue(Index(name, 0).row(), value.toStdWString(), selectionData.toStdWString());
}

void tst_AppUsability::PressKeys(const QStringList& keys)
{
    for (const QString& key : keys) {
        // A closed dialog leaves no window active here; a window manager would activate the main window again.
        if (!QApplication::activeWindow()) {
            // Also waits for activation, since the next key goes to the focus widget.
            m_window->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
        }
        QWidget* target = QApplication::focusWidget();
        // With nothing focused, no key could reach anything; the key's text names the failing
        // step.
        QVERIFY2(target, qPrintable(key));
        const QKeyCombination combination = KeyOf(key);
        // A mistyped key name fails here instead of silently sending nothing.
        QVERIFY2(combination.key() != Qt::Key_unknown, qPrintable(key));
        QTest::keyClick(target, combination.key(), combination.keyboardModifiers());
        // Lets the key's effects, such as an opened editor or dialog, happen before the next key
        // is sent.
        QCoreApplication::processEvents();
        // A mnemonic presses its button and releases it a moment later.
        QVERIFY(QTest::qWaitFor([] { return !AnyButtonDown(); }));
    }
}

ParameterDialog* tst_AppUsability::OpenDialogByKeyboard(const QString& name)
{
    QTableView* grid = m_window->Grid();
    // Name column is current, so Return opens the row's value cell and F4 then opens its dialog,
    // as a keyboard user would.
    grid->setFocus();
    grid->setCurrentIndex(Index(name, ProtocolModel::NameColumn));
    PressKeys({"Return", "F4"});
    // An open cell editor sits as the index widget of the value cell. Only dialog-backed cells
    // cast to ParameterDialogEditLine.
    auto* line = qobject_cast<ParameterDialogEditLine*>(grid->indexWidget(Index(name, ProtocolModel::ValueColumn)));
    // Gives nullptr when no editor opened, the editor has no dialog, or the dialog does not show
    // within qWaitFor's default wait.
    if (!line || !line->GetDialog() || !QTest::qWaitFor([&line] { return line->GetDialog()->isVisible(); }))
        return nullptr;
    return line->GetDialog().get();
}

void tst_AppUsability::brokenDictionaryNamedOnTheFeatureRows()
{
    // The dictionary is replaced so that it sits under the copy's Quillon/conf folder.
    const QString dictionary = m_workspace->filePath("Quillon/conf/Dictionary.chm");
    QVERIFY(WriteFile(dictionary, "# custom features\nFUNCTION CUSTOM_X\nFUNCTOIN HALOGEN_BOND\n"));
    OpenWindow(m_workspace->path());
    // The reason names the file with the platform's separators, so the expected text does too.
    const QString where = QStringLiteral("\"%1\", line 3").arg(QDir::toNativeSeparators(dictionary));
    for (const QString& row : FeatureRows)
        QTRY_VERIFY2(Message(row).contains(where), qPrintable(row + ": " + Message(row)));
    QCOMPARE(Message("Minimum features"), QString());
    QCOMPARE(Message("Feature dictionary"), QString());

    // The cell still offers no editor. Fixing the file clears the reasons, and the cell opens again.
    QTableView* grid = m_window->Grid();
    const QModelIndex required = Index("Required features", ProtocolModel::ValueColumn);
    grid->setFocus();
    grid->setCurrentIndex(required);
    PressKeys({"F2"});
    // F2 opens no editor while the dictionary is broken.
    QVERIFY(!grid->indexWidget(required));
    // The window is not reopened, so the reasons must clear because the window notices the file
    // change on its own.
    QVERIFY(WriteFile(dictionary, "FUNCTION CUSTOM_X\nFUNCTION HALOGEN_BOND\n"));
    for (const QString& row : FeatureRows)
        QTRY_COMPARE(Message(row), QString());
    PressKeys({"F2"});
    QTRY_VERIFY(grid->indexWidget(required));
}

void tst_AppUsability::reasonsFollowTheirCause_data()
{
    QTest::addColumn<QString>("parameter");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("selectionData");
    QTest::addColumn<QStringList>("explainedRows");
    QTest::addColumn<QString>("reason");

    // The Query row and the rows that depend on it.
    const QStringList queryRows = {"Query", "Total features", "Feature combinations", "Selected features",
                                   "Feature group"};
    // "THISISAFILE" is the selection data a file value carries, as Big.chm does in
    // boundsExplainAZeroCount.
    QTest::newRow("missing query file") << "Query" << "queries/Missing.chm" << "THISISAFILE" << queryRows
                                        << "Missing.chm\" does not exist.";
    // The "queries" folder itself is given as the query file.
    QTest::newRow("query file is a folder") << "Query" << "queries" << "" << queryRows << "\" is a folder.";
    // The pipe is made by mkfifo in the test body before the window opens.
    QTest::newRow("query file is a FIFO") << "Query" << "queries/pipe.chm" << "" << queryRows
                                          << "pipe.chm\" is not a regular file.";
    // Empty.chm is written by the test with a QUERY and a GROUP line but no FIT line.
    QTest::newRow("query file without FIT line") << "Query" << "queries/Empty.chm" << "" << queryRows
                                                 << "Empty.chm\" has no FIT line";
    // The "window:" selection data names a query by its molecule window, and no window holds
    // Pocket.
    QTest::newRow("window query not open") << "Query" << "Pocket" << "window:Pocket" << queryRows
                                           << "The query \"Pocket\" is not open in a molecule window.";
    // A blank value. The rows after Query explain it, while the Query row itself is not checked.
    QTest::newRow("no query chosen") << "Query" << " " << "" << queryRows.mid(1)
                                     << "No query is chosen in \"Query\".";
    // A structure choice explains only "Fixed torsions".
    QTest::newRow("structure not open") << "Structure" << "caffeine" << "" << QStringList{"Fixed torsions"}
                                        << "The structure \"caffeine\" is not open in a molecule window.";
}

void tst_AppUsability::reasonsFollowTheirCause()
{
    QFETCH(QString, parameter);
    QFETCH(QString, value);
    QFETCH(QString, selectionData);
    QFETCH(QStringList, explainedRows);
    QFETCH(QString, reason);

    QVERIFY(WriteFile(m_workspace->filePath("queries/Empty.chm"), "QUERY Empty\nGROUP None: 1\n"));
    // Mode 0600 gives a named pipe only the owner can use; mkfifo returns 0 on success.
    QCOMPARE(::mkfifo(QFile::encodeName(m_workspace->filePath("queries/pipe.chm")).constData(), 0600), 0);
    OpenWindow(m_workspace->path());
    const QString goodValue = StoredValue(parameter);
    // Value and selection data are kept so the last step can restore both exactly.
    const QString goodSelection =
        QString::fromStdWString(m_window->Model().GetParameter(Index(parameter, 0).row()).GetSelectionData());
    // Before anything is changed, no explained row may already carry a reason.
    for (const QString& row : explainedRows)
        QTRY_COMPARE(Message(row), QString());

    // Table values with a slash, and the folder name "queries", are made absolute inside the copy.
    // "Pocket", "caffeine" and " " are stored as they are.
    const bool isPath = value.contains('/') || value == "queries";
    Store(parameter, isPath ? m_workspace->filePath(value) : value, selectionData);
    for (const QString& row : explainedRows)
        QTRY_VERIFY2(Message(row).contains(reason), qPrintable(row + ": " + Message(row)));
    // A row that does not depend on the changed parameter stays silent.
    QCOMPARE(Message("Minimum features"), QString());

    // Restoring the good value must clear every reason, so reasons follow the current state rather
    // than the history of changes.
    Store(parameter, goodValue, goodSelection);
    for (const QString& row : explainedRows)
        QTRY_COMPARE(Message(row), QString());
}

void tst_AppUsability::boundsExplainAZeroCount_data()
{
    QTest::addColumn<QString>("minimum");
    QTest::addColumn<QString>("maximum");
    QTest::addColumn<QString>("reason");
    QTest::newRow("minimum not a whole number")
        << "2.5" << "3" << "The minimum \"2.5\" (\"Minimum features\") is not a whole number; the count is 0.";
    QTest::newRow("maximum not a whole number")
        << "2" << "three" << "The maximum \"three\" (\"Maximum features\") is not a whole number; the count is 0.";
    // 99999999999 is above 2147483647, the largest 32-bit int, which the expected message quotes.
    QTest::newRow("maximum too large") << "2" << "99999999999"
                                       << "The maximum \"99999999999\" (\"Maximum features\") is too large; the largest "
                                          "whole number is 2147483647; the count is 0.";
    QTest::newRow("minimum too small") << "-99999999999" << "3"
                                       << "The minimum \"-99999999999\" (\"Minimum features\") is too small; the "
                                          "smallest whole number is -2147483648; the count is 0.";
    QTest::newRow("minimum below 1")
        << "0" << "3" << "The minimum 0 (\"Minimum features\") is below 1; the count is 0.";
    // The sample query has 5 features, so a maximum of 10 can never be reached.
    QTest::newRow("maximum above the features")
        << "2" << "10" << "The maximum 10 (\"Maximum features\") is above the query's 5 features; the count is 0.";
    QTest::newRow("minimum above maximum")
        << "3" << "2" << "The minimum 3 (\"Minimum features\") is above the maximum 2; the count is 0.";
    // C(1200, 600) is roughly 2^1200 / sqrt(600π), about 10^359, well past a double's limit near
    // 1.8e308.
    QTest::newRow("a term beyond a double") << "1" << "600"
                                            << "C(1200, 600) is beyond the range of a double; the count is 0.";
}

void tst_AppUsability::boundsExplainAZeroCount()
{
    QFETCH(QString, minimum);
    QFETCH(QString, maximum);
    QFETCH(QString, reason);
    const QString big = m_workspace->filePath("queries/Big.chm");
    // Big.chm holds one FIT constraint with 1200 HYDROPHOBIC features.
    QVERIFY(WriteFile(big, "QUERY Big\nCONSTRAINT FIT (" + QByteArray("HYDROPHOBIC ").repeated(1200) + ")\n"));
    OpenWindow(m_workspace->path());
    // The count must first stand unexplained, so a later reason comes only from the new bounds.
    QTRY_COMPARE(Message("Feature combinations"), QString());
    if (maximum == "600")
        Store("Query", big, "THISISAFILE");
    Store("Minimum features", minimum, QString());
    Store("Maximum features", maximum, QString());
    QTRY_VERIFY2(Message("Feature combinations").contains(reason), qPrintable(Message("Feature combinations")));
    // The bounds explain the count's row, never their own row.
    QCOMPARE(Message("Minimum features"), QString());

    // A minimum of 1 and a maximum of 3 are valid for both the 5-feature and the 1200-feature
    // query.
    Store("Minimum features", "1", QString());
    Store("Maximum features", "3", QString());
    QTRY_COMPARE(Message("Feature combinations"), QString());
}

void tst_AppUsability::closingTheQueryWindowExplainsItsDependants()
{
    OpenWindow(m_workspace->path());
    QTRY_COMPARE(Message("Total features"), QString());
    // The sample workspace opens a molecule window holding the Hinge query.
    MoleculeWindow* hinge = m_window->FindMoleculeWindow("Hinge");
    QVERIFY(hinge);
    // The molecule window sits inside an MDI subwindow, so closing that parent closes the query's
    // window.
    qobject_cast<QMdiSubWindow*>(hinge->parentWidget())->close();
    const QString reason = QStringLiteral("The query \"Hinge\" is not open in a molecule window.");
    const QStringList explained = {"Query", "Total features", "Feature group"};
    for (const QString& row : explained)
        QTRY_COMPARE(Message(row), reason);

    // Choosing another open query window clears all three reasons.
    Store("Query", "Allosteric", "window:Allosteric");
    for (const QString& row : explained)
        QTRY_COMPARE(Message(row), QString());
}

void tst_AppUsability::cellsWithoutEditorSayWhy()
{
    QTemporaryDir folder;
    // A protocol with a type no editor supports, a group depending on "Query" and "Other" which it
    // never defines, and a count without dependsOn.
    QVERIFY(WriteFile(folder.filePath("protocol.json"), R"({"databaseFolder": ".", "parameters": [
        {"name": "Structure", "type": "MysteryType", "value": "ligand"},
        {"name": "Group", "type": "FeaturegroupOfQueryType", "dependsOn": ["Query", "Other"]},
        {"name": "Count", "type": "TotalfeaturesOfQueryType"}]})"));
    m_window.reset();
    const Workspace workspace = WorkspaceLoader::Load(folder.path());
    // Built directly, without OpenWindow's check for load problems and without being shown.
    m_window = std::make_unique<MainWindow>(m_host->Application(), workspace);
    QTRY_COMPARE(Message("Structure"),
                 QStringLiteral("No editor supports the type \"MysteryType\"; the value is read-only."));
    // The editor's own error text comes first.
    QTRY_COMPARE(Message("Group"),
                 QStringLiteral("Query not defined; Depends on \"Query\", which the protocol does not define."));
    // The count names no query parameter among its dependencies, because it has no dependsOn.
    QTRY_COMPARE(Message("Count"), QStringLiteral("Names no query parameter it depends on."));
}

void tst_AppUsability::unofferedChoiceIsNamedWhateverTheHistory_data()
{
    QTest::addColumn<QString>("fileValue");
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<bool>("named");
    // Steps: "name=value" commits a value, "undo", "redo", "reload" saves and opens the workspace again.
    QTest::newRow("loaded") << "Gone group" << QStringList() << true;
    // No command sets an unoffered value (it is refused); it comes from the file, and stays named through any history.
    QTest::newRow("undone to") << "Gone group" << QStringList{"Feature group=Hinge contacts", "undo"} << true;
    QTest::newRow("undone to after a redo")
        << "Gone group" << QStringList{"Feature group=Hinge contacts", "undo", "redo", "undo"} << true;
    QTest::newRow("saved and reloaded") << "Gone group" << QStringList{"reload"} << true;
    QTest::newRow("kept while the query changed away and back")
        << "Gone group" << QStringList{"Query=Allosteric", "Query=Hinge"} << true;
    // "Hinge contacts" is offered only by the Hinge query, so changing the query to Allosteric
    // leaves it unoffered.
    QTest::newRow("the query changed away") << "Hinge contacts" << QStringList{"Query=Allosteric"} << true;
    // Going back to Hinge offers it again, so nothing is named.
    QTest::newRow("the query changed away and back") << "Hinge contacts"
                                                     << QStringList{"Query=Allosteric", "Query=Hinge"} << false;
    // Choosing an offered group replaces the unoffered one.
    QTest::newRow("an offered choice") << "Gone group" << QStringList{"Feature group=Hinge contacts"} << false;
}

void tst_AppUsability::unofferedChoiceIsNamedWhateverTheHistory()
{
    QFETCH(QString, fileValue);
    QFETCH(QStringList, steps);
    QFETCH(bool, named);
    const QString protocol = m_workspace->filePath("protocol.json");
    QByteArray text = ReadFile(protocol);
    // The value is put into the protocol text by rewriting its type field to the type followed by
    // a value field.
    text.replace(R"("type": "FeaturegroupOfQueryType",)",
                 QByteArray(R"("type": "FeaturegroupOfQueryType", "value": ")") + fileValue.toUtf8() + "\",");
    QVERIFY(WriteFile(protocol, text));
    OpenWindow(m_workspace->path());
    // Confirms the file value loaded as written before any step runs.
    QCOMPARE(StoredValue("Feature group"), fileValue);
    for (const QString& step : steps) {
        QString error;
        if (step == "undo")
            m_window->Document().UndoStack()->undo();
        else if (step == "redo")
            m_window->Document().UndoStack()->redo();
        else if (step == "reload")
            QCOMPARE(m_window->Document().Save(error), ProtocolDocument::SaveResult::Saved);
        else
            QVERIFY2(m_window->Document().ApplyText(step.section('=', 0, 0), step.section('=', 1), error),
                     qPrintable(error));
        if (step == "reload")
            OpenWindow(m_workspace->path());
    }
    const QString value = StoredValue("Feature group");
    const QString reason = QStringLiteral("\"%1\" is kept, but \"Query\" no longer offers it").arg(value);
    // Forces the reasons to be computed now, so the message compared reflects the final state.
    m_window->Reasons().Recompute();
    QCOMPARE(Message("Feature group"), named ? reason : QString());
}

void tst_AppUsability::featureRowSaysWhatItsDialogWouldChange_data()
{
    QTest::addColumn<QString>("parameter");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("stored");

    QTest::newRow("unknown feature")
        << "Required features" << "FOO 1 1,HB_ACCEPTOR 1 2"
        << "OK in the dialog stores \"HB_ACCEPTOR 1 2\" (\"FOO 1 1\" is dropped: the dialog lists no such feature)."
        << "HB_ACCEPTOR 1 2";
    // For example, "HYDROPHOBIC x 9" has no counts the table holds, so it becomes "HYDROPHOBIC 0
    // 5". Entries are then sorted into the dialog's order.
    QTest::newRow("counts the table cannot hold")
        << "Required features" << "HYDROPHOBIC x 9,HB_ACCEPTOR 2 1"
        << "OK in the dialog stores \"HB_ACCEPTOR 2 2,HYDROPHOBIC 0 5\" (\"HYDROPHOBIC x 9\" becomes \"HYDROPHOBIC 0 "
           "5\": the table holds no such counts; \"HB_ACCEPTOR 2 1\" becomes \"HB_ACCEPTOR 2 2\": the table holds no "
           "such counts; the entries are put in the dialog's order, each once)."
        << "HB_ACCEPTOR 2 2,HYDROPHOBIC 0 5";
    QTest::newRow("counts left out, table order")
        << "Required features" << "HYDROPHOBIC 1 3,HB_ACCEPTOR"
        << "OK in the dialog stores \"HB_ACCEPTOR 0 5,HYDROPHOBIC 1 3\" (\"HB_ACCEPTOR\" becomes \"HB_ACCEPTOR 0 5\": "
           "the counts left out are written; the entries are put in the dialog's order, each once)."
        << "HB_ACCEPTOR 0 5,HYDROPHOBIC 1 3";
    QTest::newRow("table order only")
        << "Required features" << "HYDROPHOBIC 1 3,HB_ACCEPTOR 0 5"
        << "OK in the dialog stores \"HB_ACCEPTOR 0 5,HYDROPHOBIC 1 3\" (the entries are put in the dialog's order, "
           "each once)."
        << "HB_ACCEPTOR 0 5,HYDROPHOBIC 1 3";
    QTest::newRow("counts where none are kept")
        << "Excluded features" << "NEG_CHARGE 0 5"
        << "OK in the dialog stores \"NEG_CHARGE\" (\"NEG_CHARGE 0 5\" becomes \"NEG_CHARGE\": the dialog keeps the "
           "name only)."
        << "NEG_CHARGE";
    QTest::newRow("fingerprint entry with a count")
        << "Fingerprint features" << "HB_DONOR 1"
        << "OK in the dialog stores an empty value (\"HB_DONOR 1\" is dropped: the dialog lists no such feature)."
        << "";
    QTest::newRow("removed from the dictionary")
        << "Excluded features" << "HALOGEN_BOND"
        << "OK in the dialog stores an empty value (\"HALOGEN_BOND\" is dropped: the dialog lists no such feature)."
        << "";
    QTest::newRow("query list with an empty entry")
        << "Query list" << "Hinge,,Pocket"
        << "OK in the dialog stores \"Hinge,Pocket\" (the list is tidied: empty entries and blanks around entries go)."
        << "Hinge,Pocket";
    // An empty message: a value the dialog would store unchanged is not announced.
    QTest::newRow("a value the dialog keeps") << "Required features" << "HB_ACCEPTOR 1 2,HYDROPHOBIC 0 3" << ""
                                              << "HB_ACCEPTOR 1 2,HYDROPHOBIC 0 3";
}

void tst_AppUsability::featureRowSaysWhatItsDialogWouldChange()
{
    QFETCH(QString, parameter);
    QFETCH(QString, value);
    QFETCH(QString, message);
    QFETCH(QString, stored);
    OpenWindow(m_workspace->path());
    Store(parameter, value, QString());
    if (value.startsWith("HALOGEN_BOND")) {
        // While HALOGEN_BOND is still in the dictionary, the row has nothing to say.
        QTRY_COMPARE(Message(parameter), QString());
        const QString dictionary = m_workspace->filePath("Quillon/conf/Dictionary.chm");
        QByteArray text = ReadFile(dictionary);
        // Removing the feature's line from the dictionary makes the dialog drop the stored entry.
        QVERIFY(WriteFile(dictionary, text.replace("FUNCTION HALOGEN_BOND\n", "")));
    }
    // Said before the dialog is opened; Cancel and Escape keep the value, and so does the open dialog.
    QTRY_COMPARE(Message(parameter), message);
    QVERIFY(OpenDialogByKeyboard(parameter));
    QCOMPARE(StoredValue(parameter), value);
    // Alt+C cancels the dialog and Escape closes the cell.
    PressKeys({"Alt+C", "Escape"});
    QCOMPARE(StoredValue(parameter), value);
    // An empty undo stack shows that opening and cancelling recorded no command at all.
    QCOMPARE(m_window->Document().UndoStack()->count(), 0);

    // OK untouched stores what the row said.
    QVERIFY(OpenDialogByKeyboard(parameter));
    // Alt+O presses OK with nothing in the dialog touched.
    PressKeys({"Alt+O"});
    QTRY_COMPARE(StoredValue(parameter), stored);
    // Once the announced value is stored, there is nothing left to announce.
    QTRY_COMPARE(Message(parameter), QString());
}

void tst_AppUsability::keyboardOnlyEditOfADialogCell_data()
{
    QTest::addColumn<QString>("parameter");
    QTest::addColumn<QStringList>("keys");
    QTest::addColumn<QString>("expected");

    // The table's current row starts at the first feature, HB_ACCEPTOR.
    QTest::newRow("Enter opens, F4 dialog, Space checks, Enter commits")
        << "Excluded features" << QStringList{"Return", "F4", "Space", "Return"} << "HB_ACCEPTOR,NEG_CHARGE";
    // Unselecting all and committing stores an empty value.
    QTest::newRow("F2 opens, Alt+Down dialog, Alt+U unselects all, Alt+O commits")
        << "Excluded features" << QStringList{"F2", "Alt+Down", "Alt+U", "Alt+O"} << "";
    // The checked HB_ACCEPTOR is discarded with the dialog, leaving the value's NEG_CHARGE.
    QTest::newRow("Alt+C cancels the dialog, Escape closes the cell")
        << "Excluded features" << QStringList{"Return", "F4", "Space", "Alt+C", "Escape"} << "NEG_CHARGE";
    // The query list dialog starts on OK; four Tabs reach "Add 3D Query", two Shift+Tabs the list.
    const QStringList addWindowQuery = {"Return", "F4", "Tab", "Tab", "Tab", "Tab", "Space"};
    QTest::newRow("Escape cancels the query list dialog, Escape closes the cell")
        << "Query list" << addWindowQuery + QStringList{"Escape", "Escape"} << "";
    QTest::newRow("query added from the keyboard, Alt+O commits")
        << "Query list" << addWindowQuery + QStringList{"Alt+O"} << "Hinge";
    // Two Shift+Tabs from OK reach the list, where "pock" is typed and then committed.
    QTest::newRow("query typed into the list, Alt+O commits")
        << "Query list" << QStringList{"F2", "F4", "Shift+Tab", "Shift+Tab", "p", "o", "c", "k", "Alt+O"} << "pock";
}

void tst_AppUsability::keyboardOnlyEditOfADialogCell()
{
    QFETCH(QString, parameter);
    QFETCH(QStringList, keys);
    QFETCH(QString, expected);

    OpenWindow(m_workspace->path());
    QTableView* grid = m_window->Grid();
    grid->setFocus();
    grid->setCurrentIndex(Index(parameter, ProtocolModel::NameColumn));
    PressKeys(keys);
    const QModelIndex value = Index(parameter, ProtocolModel::ValueColumn);
    // Every key list ends with the cell closed.
    QTRY_VERIFY(!grid->indexWidget(value));
    QCOMPARE(StoredValue(parameter), expected);
    // Focus must return to the grid so the keyboard user can go on.
    QTRY_COMPARE(QApplication::focusWidget(), grid);
}

void tst_AppUsability::featureDialogsShowEveryBuiltInRow_data()
{
    QTest::addColumn<QString>("parameter");
    QTest::addColumn<int>("rows");
    // Built-in names and the sample dictionary's.
    QTest::newRow("with counts") << "Required features" << 24;
    QTest::newRow("without counts") << "Excluded features" << 24;
    QTest::newRow("fingerprint") << "Fingerprint features" << 14;
}

void tst_AppUsability::featureDialogsShowEveryBuiltInRow()
{
    QFETCH(QString, parameter);
    QFETCH(int, rows);

    OpenWindow(m_workspace->path());
    ParameterDialog* dialog = OpenDialogByKeyboard(parameter);
    QVERIFY(dialog);
    auto* table = dialog->findChild<QTableView*>();
    QVERIFY(table);
    QCOMPARE(table->model()->rowCount(), rows);
    const QRect screen = dialog->screen()->availableGeometry();
    // rowAt gives -1 when the viewport's last pixel lies below the last row, meaning every row
    // fits.
    const int lastRowShown = table->rowAt(table->viewport()->height() - 1);
    const bool allShown = lastRowShown == -1 || lastRowShown == rows - 1;
    // Where the screen is too low for every row, the dialog takes the screen's height.
    QVERIFY2(allShown || dialog->height() >= screen.height() - 64,
             qPrintable(QStringLiteral("%1x%2, last row shown %3").arg(dialog->width()).arg(dialog->height())
                            .arg(lastRowShown)));
    // Index 17 or beyond means at least 18 rows are visible whatever the screen.
    QVERIFY(lastRowShown == -1 || lastRowShown >= 17);
    // No column is cut: the names and counts fit beside each other.
    QVERIFY(table->horizontalHeader()->length() <= table->viewport()->width());
    QVERIFY(dialog->height() <= screen.height());
    PressKeys({"Alt+C", "Escape"});
}

void tst_AppUsability::queryListDialogLeavesRoomToType()
{
    OpenWindow(m_workspace->path());
    ParameterDialog* dialog = OpenDialogByKeyboard("Query list");
    QVERIFY(dialog);
    auto* list = dialog->findChild<QTextEdit*>();
    QVERIFY(list);
    // Room for at least eight lines of text.
    QVERIFY(list->viewport()->height() >= 8 * list->fontMetrics().lineSpacing());
    QVERIFY(list->width() >= 400);
    // The first Escape cancels the dialog and the second closes the cell.
    PressKeys({"Escape", "Escape"});
}

void tst_AppUsability::dialogsRememberTheSizeTheUserGives()
{
    OpenWindow(m_workspace->path());
    ParameterDialog* dialog = OpenDialogByKeyboard("Required features");
    QVERIFY(dialog);
    const QSize fitted = dialog->size();
    // init cleared remembered sizes, so this first opening uses the fitted size.
    QVERIFY(!DialogSizer::RememberedSize(*dialog).isValid());
    // Opening and closing alone remembers nothing.
    PressKeys({"Alt+C", "Escape"});
    // Cancelling an unresized dialog stores nothing.
    QVERIFY(!UserSettings().contains(DialogSizer::SettingsKey(*dialog)));

    dialog = OpenDialogByKeyboard("Required features");
    QVERIFY(dialog);
    QCOMPARE(dialog->size(), fitted);
    // 40 pixels narrower and 60 lower than fitted, so the stored size is told apart from the
    // fitted one.
    const QSize chosen = fitted - QSize(40, 60);
    dialog->resize(chosen);
    PressKeys({"Alt+C", "Escape"});
    // The size is kept under the dialog's class name within the "Dialogs" group.
    QCOMPARE(UserSettings().value(QStringLiteral("Dialogs/FeaturesTypeDialog/Size")).toSize(), chosen);

    dialog = OpenDialogByKeyboard("Required features");
    QVERIFY(dialog);
    QCOMPARE(dialog->size(), chosen);
    PressKeys({"Alt+C", "Escape"});

    // Each dialog class keeps its own size.
    dialog = OpenDialogByKeyboard("Excluded features");
    QVERIFY(dialog);
    // The Excluded features dialog is of another class and does not take the size chosen for
    // Required features.
    QVERIFY(dialog->size() != chosen);
    PressKeys({"Alt+C", "Escape"});

    // A remembered size larger than the screen is cut to it.
    UserSettings().setValue(QStringLiteral("Dialogs/FeaturesTypeDialog/Size"), QSize(20000, 20000));
    dialog = OpenDialogByKeyboard("Required features");
    QVERIFY(dialog);
    QVERIFY(dialog->width() <= dialog->screen()->availableGeometry().width());
    QVERIFY(dialog->height() <= dialog->screen()->availableGeometry().height());
    PressKeys({"Alt+C", "Escape"});
}

// QTEST_MAIN builds the application object and runs each private slot as a test. The moc include
// is needed because the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(tst_AppUsability)
#include "tst_app_usability.moc"
