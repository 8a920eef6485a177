/*
 * Qt Test cases that drive the host's main window over a fresh copy of the sample workspace and
 * check the editors the host supplies for parameters naming a molecule, as well as its plain-text
 * fallback for a type no editor supports. init gives each test its own temporary copy and a window
 * opened on it. cleanup closes stray message boxes, waits for indexing and destroys the window
 * before the copy. Helpers find a parameter's value cell by name, open its in-place editor in the
 * grid and pick an item as a user would. Results are read back from the protocol model, the undo
 * stack and the saved protocol file, and the headless case runs the host executable as a separate
 * process on the same copy.
 */
#include "PluginHost.h"
#include "TestSupport.h"
#include "WorkspaceCopy.h"

#include "app/viewer/DocumentTree.h"
#include "app/documents/OpenedFile.h"
#include "app/viewer/MoleculeWindow.h"
#include "app/protocol/ProtocolDocument.h"
#include "app/protocol/ProtocolModel.h"
#include "app/protocol/WorkspaceLoader.h"
#include "app/shell/HostApplication.h"
#include "app/shell/MainWindow.h"
#include "app/shell/MoleculeChoiceEditor.h"
#include "app/shell/TextValueDialog.h"

#include "chem/Bond.h"
#include "chem/ChemDoc.h"
#include "chem/TreeIterator.h"
#include "chem/TreeRoot.h"
#include "parameters/ParameterType.h"
#include "parameters/PropertyEditorBase.h"
#include "parameters/PropertyEditorFactory.h"
#include "widgets/FileDialog.h"

#include <QtTest>

#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProcess>
#include <QTableView>
#include <QUndoStack>

#include <algorithm>
#include <memory>

namespace {

// Path of the sample workspace, set by a build macro; these tests never edit it directly but work
// on copies made by init.
const QString SampleWorkspace = QStringLiteral(SAMPLE_WORKSPACE);

// Collects every item's text in order, so a test can compare a combo's whole list, duplicates
// included, with one QStringList.
QStringList ItemTexts(const QComboBox& combo)
{
    QStringList texts;
    for (int i = 0; i < combo.count(); ++i)
        texts << combo.itemText(i);
    return texts;
}

// Walks the molecule's descendants of Bond type and returns the first whose label equals the given
// one, or null when none matches; a repeated label yields the earliest bond in walk order.
Bond* FindBond(Object* molecule, const std::string& label)
{
    DescendentIterator walk(molecule, Bond::classType, false, Iterator::Ignore);
    while (Object* bond = walk.GetNext()) {
        if (bond->GetLabel() == label)
            return static_cast<Bond*>(bond);
    }
    return nullptr;
}

// Clicks the object's row in the tree as a user would: the row is scrolled into view, then clicked
// 4 pixels inside the right edge of column 0, clamped into the viewport. For example, row left 0,
// column width 200 and viewport width 180 give 196, clamped to 179.
void ClickTreeItem(DocumentTree* tree, Object* object)
{
    const QModelIndex index = tree->IndexOf(object);
    tree->scrollTo(index);
    const QRect row = tree->visualRect(index);
    const int x = std::clamp(row.left() + tree->header()->sectionSize(0) - 4, 0, tree->viewport()->width() - 1);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, QPoint(x, row.center().y()));
}

// Two untitled records and a titled one, in a format of its own.
const QByteArray ThreeMolecules = "\n  made by hand\n\n  2  1  0  0  0  0            999 V2000\n"
                                  "    0.0000    0.0000    0.0000 C   0  0\n    1.5000    0.0000    0.0000 O   0  0\n"
                                  "  1  2  1  0\nM  END\n$$$$\n"
                                  "\n  made by hand\n\n  2  1  0  0  0  0            999 V2000\n"
                                  "    0.0000    0.0000    0.0000 C   0  0\n    1.5000    0.0000    0.0000 N   0  0\n"
                                  "  1  2  1  0\nM  END\n$$$$\n"
                                  "methanol\n  made by hand\n\n  2  1  0  0  0  0            999 V2000\n"
                                  "    0.0000    0.0000    0.0000 C   0  0\n    1.5000    0.0000    0.0000 O   0  0\n"
                                  "  1  2  1  0\nM  END\n$$$$\n";

}

// orra-host's own editors: the parameters that name a molecule, and plain text for a type no editor supports.
class tst_AppHostEditors : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void theHostEditsItsTypesThroughTheFactory_data();
    void theHostEditsItsTypesThroughTheFactory();
    void choicesAreTheOpenMolecules();
    void choosingAMoleculeUpdatesTorsionsAndUndoes();
    void pickedBondsFillTheTorsionCell();
    void openFileOffersItsMolecules();
    void cancelledOpenFileChangesNothing();
    void chosenMoleculeIsSavedAndReopened();
    void setTakesOnlyOpenMolecules_data();
    void setTakesOnlyOpenMolecules();
    void headlessSetRefusesAMoleculeNotOpen();
    void unsupportedTypeIsEditedAsPlainText_data();
    void unsupportedTypeIsEditedAsPlainText();

private:
    QModelIndex ValueIndex(const QString& name) const;
    QString StoredValue(const QString& name) const;
    QString Message(const QString& name) const;
    QComboBox* OpenCell(const QString& name);
    bool Choose(const QString& name, const QString& text);
    void OpenWindow(const QString& workspace);

    std::unique_ptr<PluginHost> m_host;
    std::unique_ptr<MainWindow> m_window;
    // Recreated for each test by init and reset in cleanup after the window, so every test edits
    // its own copy and the window never outlives the files it shows.
    std::unique_ptr<QTemporaryDir> m_copy;
    // Receives the user-scope native settings for the whole run once initTestCase points QSettings
    // here; as a plain member it lives as long as the test object.
    QTemporaryDir m_settings;
};

// Settings are redirected before the host is created, so nothing the host reads or writes at
// startup touches the real user settings; a host that failed to load fails the run with its own
// error text.
void tst_AppHostEditors::initTestCase()
{
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_settings.path());
    m_host = std::make_unique<PluginHost>();
    QVERIFY2(m_host->Loaded(), qPrintable(m_host->ErrorText()));
}

void tst_AppHostEditors::init()
{
    // A failed copy fails the test before any window opens.
    m_copy = std::make_unique<QTemporaryDir>();
    QVERIFY(CopyFolder(SampleWorkspace, m_copy->path()));
    OpenWindow(m_copy->path());
}

void tst_AppHostEditors::cleanup()
{
    // Message boxes left by a test are closed, and pending indexing is waited for so that no file
    // work is still running when the window and then its copy are destroyed; queued FileDialog
    // answers are cleared so they cannot reach the next test.
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (qobject_cast<QMessageBox*>(widget))
            widget->close();
    }
    m_host->Application().WaitUntilFilesIndexed();
    m_window.reset();
    m_copy.reset();
    FileDialog::ResetAnswers();
}

void tst_AppHostEditors::OpenWindow(const QString& workspace)
{
    // The old window is destroyed before the new one is built, so a test that reopens the same
    // folder never has two windows over it; indexing must end with no errors and the window must
    // be exposed before anything is clicked.
    m_window.reset();
    m_window = std::make_unique<MainWindow>(m_host->Application(), WorkspaceLoader::Load(workspace));
    QVERIFY(m_host->Application().WaitUntilFilesIndexed().isEmpty());
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
}

QModelIndex tst_AppHostEditors::ValueIndex(const QString& name) const
{
    // Finds the parameter's row by name in the protocol model and returns that row's cell in the
    // value column.
    return m_window->Model().index(m_window->Model().FindRow(name.toStdWString()), ProtocolModel::ValueColumn);
}

QString tst_AppHostEditors::StoredValue(const QString& name) const
{
    // Reads the value held by the parameter itself rather than the cell's display text, so the
    // test sees what would be saved.
    return QString::fromStdWString(m_window->Model().GetParameter(ValueIndex(name).row()).GetValue());
}

QString tst_AppHostEditors::Message(const QString& name) const
{
    // The message column of the same row as shown text, empty when the row has no message.
    return ValueIndex(name).siblingAtColumn(ProtocolModel::MessageColumn).data().toString();
}

QComboBox* tst_AppHostEditors::OpenCell(const QString& name)
{
    QTableView* grid = m_window->Grid();
    const QModelIndex index = ValueIndex(name);
    grid->scrollTo(index);
    grid->setCurrentIndex(index);
    grid->edit(index);
    return qobject_cast<QComboBox*>(grid->indexWidget(index));
}

bool tst_AppHostEditors::Choose(const QString& name, const QString& text)
{
    // Returns false, leaving any editor open, when no combo opens or the text is not one of its
    // items.
    QComboBox* combo = OpenCell(name);
    const int index = combo ? combo->findText(text) : -1;
    if (index < 0)
        return false;
    // Otherwise the item is made current and activated is emitted by hand, as a user's pick would
    // do. The result is true only once the combo has been destroyed within the wait's timeout,
    // meaning the editor committed and closed. QPointer is used because the grid deletes the combo
    // and a raw pointer could not show that.
    QPointer<QComboBox> open(combo);
    combo->setCurrentIndex(index);
    emit combo->activated(index);
    return QTest::qWaitFor([&open] { return !open; });
}

// The plug-in brings no editor for these types; the host's, found through the same factory, edits both.
void tst_AppHostEditors::theHostEditsItsTypesThroughTheFactory_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<bool>("hosted");
    // Each row gives a parameter type and whether the factory's editor for it must be the host's
    // molecule choice editor; the last two expect some other editor or none.
    QTest::newRow("structure") << "StructureType" << true;
    QTest::newRow("ligands") << "LigandsType" << true;
    QTest::newRow("a type nobody edits") << "MysteryType" << false;
    QTest::newRow("a torsion type stays the plug-in's") << "FixedtorsionsOfStructureType" << false;
}

void tst_AppHostEditors::theHostEditsItsTypesThroughTheFactory()
{
    QFETCH(QString, type);
    QFETCH(bool, hosted);
    // The editor is owned here and freed at scope end; a null result also compares as not hosted,
    // so a type with no editor passes its false row.
    std::unique_ptr<PropertyEditorBase> editor(
        PropertyEditorFactory::GetInstance().CreateEditor(ParameterType(type.toStdWString()), QVariant()));
    QCOMPARE(dynamic_cast<MoleculeChoiceEditor*>(editor.get()) != nullptr, hosted);
}

void tst_AppHostEditors::choicesAreTheOpenMolecules()
{
    // Both molecule-naming parameters offer the same list: one entry per open molecule, then the
    // open-file entry last, with the stored value already selected; Escape must close each editor
    // before the next opens.
    for (const QString& name : {QStringLiteral("Structure"), QStringLiteral("Ligands")}) {
        QComboBox* combo = OpenCell(name);
        QVERIFY(combo);
        QCOMPARE(ItemTexts(*combo), QStringList({"ligand", "aspirin", "ibuprofen", "Open File…"}));
        QCOMPARE(combo->currentText(), StoredValue(name));
        QTest::keyClick(combo, Qt::Key_Escape);
        QTRY_VERIFY(!m_window->Grid()->indexWidget(ValueIndex(name)));
    }
    // A closed window's molecules are no longer offered; a title two records share is offered once.
    QVERIFY(WriteFile(m_copy->filePath("twice.sdf"), ReadFile(m_copy->filePath("molecules/ligand.sdf")).repeated(2)));
    m_window->OpenDocuments({m_copy->filePath("twice.sdf")});
    delete m_window->FindMoleculeWindow("ligands")->parentWidget();
    QVERIFY(m_host->Application().WaitUntilFilesIndexed().isEmpty());
    QComboBox* combo = OpenCell("Structure");
    QVERIFY(combo);
    QCOMPARE(ItemTexts(*combo), QStringList({"ligand", "Open File…"}));
}

void tst_AppHostEditors::choosingAMoleculeUpdatesTorsionsAndUndoes()
{
    // The torsion value is stored straight into the model; the later undo count of one shows that
    // this leaves no undo entry, so the only entry is the structure choice.
    m_window->Model().StoreValue(ValueIndex("Fixed torsions").row(), L"3-4", L"");
    QVERIFY(Choose("Structure", "aspirin"));
    QCOMPARE(StoredValue("Structure"), QStringLiteral("aspirin"));
    // The torsion row follows as after any commit: its value is kept, and it says aspirin does not offer it.
    QTRY_VERIFY2(Message("Fixed torsions").contains("\"3-4\" is kept, but \"Structure\" no longer offers it"),
                 qPrintable(Message("Fixed torsions")));
    // Undoing that one entry restores "ligand", while the torsion value, kept all along, stays
    // "3-4" and the window returns to unmodified.
    QCOMPARE(m_window->Document().UndoStack()->count(), 1);
    m_window->Document().UndoStack()->undo();
    QCOMPARE(StoredValue("Structure"), QStringLiteral("ligand"));
    QCOMPARE(StoredValue("Fixed torsions"), QStringLiteral("3-4"));
    QVERIFY(!m_window->isWindowModified());
}

void tst_AppHostEditors::pickedBondsFillTheTorsionCell()
{
    // After ibuprofen is chosen, child 1 of the ligands document's root is confirmed to be
    // ibuprofen before one of its bonds is picked in the tree.
    QVERIFY(Choose("Structure", "ibuprofen"));
    MoleculeWindow* window = m_window->FindMoleculeWindow("ligands");
    QVERIFY(window);
    Object* ibuprofen = window->GetDocument()->GetTreeRoot()->GetChild(1);
    QCOMPARE(ibuprofen->GetLabel(), std::string("ibuprofen"));
    Bond* bond = FindBond(ibuprofen, "C4-C5");
    QVERIFY(bond);
    ClickTreeItem(window->Tree(), bond);
    // The selection is awaited before the torsion cell opens, and the cell must then offer exactly
    // one entry, "4-5", for bond C4-C5.
    QTRY_VERIFY(bond->IsSelected());
    QComboBox* torsions = OpenCell("Fixed torsions");
    QVERIFY(torsions);
    QCOMPARE(ItemTexts(*torsions), QStringList({"4-5"}));
}

void tst_AppHostEditors::openFileOffersItsMolecules()
{
    // The file is written and the dialog's answer queued before the open-file entry is chosen,
    // because choosing it shows the dialog at once; the file holds two untitled records and one
    // titled "methanol".
    const QString file = m_copy->filePath("hand.sdf");
    QVERIFY(WriteFile(file, ThreeMolecules));
    FileDialog::AnswerAccepted({FileURI(file)});
    QVERIFY(Choose("Structure", "Open File…"));
    // The file is open in a window of its own, its first molecule chosen, by the name lookups use.
    QVERIFY(m_window->FindMoleculeWindow("hand"));
    QCOMPARE(StoredValue("Structure"), QStringLiteral("hand"));
    // Opening the file and choosing from it make a single undo entry.
    QCOMPARE(m_window->Document().UndoStack()->count(), 1);
    QVERIFY(m_host->Application().WaitUntilFilesIndexed().isEmpty());
    QComboBox* combo = OpenCell("Ligands");
    QVERIFY(combo);
    // After indexing, the untitled records take the file's base name, the second with " 2" added,
    // and the titled one keeps its title; they come in file order, before the open-file entry.
    QCOMPARE(ItemTexts(*combo),
             QStringList({"ligand", "aspirin", "ibuprofen", "hand", "hand 2", "methanol", "Open File…"}));
}

void tst_AppHostEditors::cancelledOpenFileChangesNothing()
{
    // Choose still returns true because the combo closes on cancel; the value, the empty undo
    // stack and the four open molecule windows are all unchanged.
    FileDialog::AnswerCancelled();
    QVERIFY(Choose("Structure", "Open File…"));
    QCOMPARE(StoredValue("Structure"), QStringLiteral("ligand"));
    QCOMPARE(m_window->Document().UndoStack()->count(), 0);
    QCOMPARE(m_window->MoleculeWindows().size(), std::size_t(4));
}

void tst_AppHostEditors::chosenMoleculeIsSavedAndReopened()
{
    // The choice must survive a save: the JSON written holds name, type and value on one object in
    // exactly the form matched, and a fresh window on the same folder reads it back with no
    // message on the row.
    QVERIFY(Choose("Ligands", "aspirin"));
    QVERIFY(m_window->Save());
    QVERIFY(ReadFile(m_copy->filePath("protocol.json")).contains(R"("name": "Ligands", "type": "LigandsType", "value": "aspirin")"));
    OpenWindow(m_copy->path());
    QCOMPARE(StoredValue("Ligands"), QStringLiteral("aspirin"));
    QCOMPARE(Message("Ligands"), QString());
}

void tst_AppHostEditors::setTakesOnlyOpenMolecules_data()
{
    // Each row gives a parameter, the text to apply and whether it must be taken; only the exact,
    // case-sensitive name of an open molecule is accepted, and empty text is refused.
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("applied");
    QTest::newRow("an open molecule") << "Structure" << "ibuprofen" << true;
    QTest::newRow("a ligand") << "Ligands" << "ligand" << true;
    QTest::newRow("a molecule not open") << "Structure" << "caffeine" << false;
    QTest::newRow("a name differing in case") << "Ligands" << "Aspirin" << false;
    QTest::newRow("empty") << "Structure" << "" << false;
}

void tst_AppHostEditors::setTakesOnlyOpenMolecules()
{
    QFETCH(QString, name);
    QFETCH(QString, text);
    QFETCH(bool, applied);
    // ApplyText sets a value without an editor. On success the value equals the text and there is
    // one undo entry; on refusal the value and empty stack are unchanged and the error states the
    // rule.
    const QString before = StoredValue(name);
    QString error;
    QCOMPARE(m_window->Document().ApplyText(name, text, error), applied);
    QCOMPARE(StoredValue(name), applied ? text : before);
    QCOMPARE(m_window->Document().UndoStack()->count(), applied ? 1 : 0);
    if (!applied)
        QVERIFY2(error.contains("molecule open in a molecule window"), qPrintable(error));
}

void tst_AppHostEditors::headlessSetRefusesAMoleculeNotOpen()
{
    // The host executable runs headless on the copy, each run waited for up to two minutes. A
    // molecule not open exits with code 1, gives its reason on standard error and leaves
    // protocol.json byte for byte as before; an open one exits with 0 and is saved.
    const QByteArray before = ReadFile(m_copy->filePath("protocol.json"));
    QProcess refused;
    refused.start(QStringLiteral(ORRA_HOST_EXECUTABLE), {m_copy->path(), "--set", "Structure=caffeine", "--save"});
    QVERIFY(refused.waitForFinished(120000));
    QCOMPARE(refused.exitCode(), 1);
    QVERIFY2(refused.readAllStandardError().contains("\"caffeine\" is not one of the choices of \"Structure\""),
             "no reason given");
    QCOMPARE(ReadFile(m_copy->filePath("protocol.json")), before);

    QProcess applied;
    applied.start(QStringLiteral(ORRA_HOST_EXECUTABLE), {m_copy->path(), "--set", "Structure=aspirin", "--save"});
    QVERIFY(applied.waitForFinished(120000));
    QCOMPARE(applied.exitCode(), 0);
    QVERIFY(ReadFile(m_copy->filePath("protocol.json")).contains(R"("type": "StructureType", "value": "aspirin")"));
}

void tst_AppHostEditors::unsupportedTypeIsEditedAsPlainText_data()
{
    // Typed texts cover leading and trailing whitespace, line breaks, empty text and the original
    // value with a no-break space; that last one must add no undo entry.
    QTest::addColumn<QString>("typed");
    QTest::newRow("spaces and tabs kept") << QStringLiteral("  a,\tb  ");
    QTest::newRow("several lines") << QStringLiteral("first\nsecond\n");
    QTest::newRow("emptied") << QString();
    QTest::newRow("unchanged") << QStringLiteral("keep\u00a0this  ");
}

void tst_AppHostEditors::unsupportedTypeIsEditedAsPlainText()
{
    QFETCH(QString, typed);
    const QString original = QStringLiteral("keep\u00a0this  ");
    // The protocol is rewritten with a bounds parameter and one of a type no editor supports, its
    // value spliced in as UTF-8; the value cell is not editable in place, so editing goes through
    // the dialog.
    QVERIFY(WriteFile(m_copy->filePath("protocol.json"), R"({"parameters": [
        {"name": "Minimum features", "type": "BoundsType", "value": "2"},
        {"name": "Mystery", "type": "MysteryType", "value": ")" + original.toUtf8() + R"("}]})"));
    OpenWindow(m_copy->path());
    QCOMPARE(StoredValue("Mystery"), original);
    QVERIFY(!(ValueIndex("Mystery").flags() & Qt::ItemIsEditable));

    // A double click on the value offers it as text, saying plainly that the host cannot check it.
    QTableView* grid = m_window->Grid();
    const QPoint centre = grid->visualRect(ValueIndex("Mystery")).center();
    // The single click makes the cell current; the double click then opens the text dialog, which
    // is waited for as a child of the window.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, centre);
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, centre);
    TextValueDialog* dialog = nullptr;
    QTRY_VERIFY((dialog = m_window->findChild<TextValueDialog*>()) && dialog->isVisible());
    QVERIFY(dialog->findChild<QLabel*>()->text().contains("the host cannot check this value"));
    QCOMPARE(dialog->Text(), original);
    // Text is set only when it differs, so the unchanged row checks that accepting without edits
    // stores nothing new; after saving and reopening, the value must come back exactly as typed.
    if (typed != original)
        dialog->Editor()->setPlainText(typed);
    dialog->accept();
    QCOMPARE(StoredValue("Mystery"), typed);
    QCOMPARE(m_window->Document().UndoStack()->count(), typed == original ? 0 : 1);
    QVERIFY(m_window->Save());
    OpenWindow(m_copy->path());
    QCOMPARE(StoredValue("Mystery"), typed);
}

QTEST_MAIN(tst_AppHostEditors)
#include "tst_app_hosteditors.moc"
