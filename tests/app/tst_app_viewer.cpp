// Molecule windows on real files: showing, finding and stepping through molecules, selection between tree and
// drawing, files that change on disk, loading that is cancelled or outlived, and molecules freed while browsing.

#include "app/chemistry/OpenBabelLock.h"
#include "app/documents/IndexedMolecule.h"
#include "app/documents/MoleculeLibrary.h"
#include "app/documents/OpenedFile.h"
#include "app/shell/HostApplication.h"
#include "app/viewer/BackgroundFind.h"
#include "app/viewer/DataItemPanel.h"
#include "app/viewer/DocumentTree.h"
#include "app/viewer/DocumentTreeModel.h"
#include "app/viewer/MoleculeDrawing.h"
#include "app/viewer/MoleculeWindow.h"

#include "MoleculeFiles.h"
#include "TestSupport.h"

#include "chem/Atom.h"
#include "chem/Bond.h"
#include "chem/ChemDoc.h"
#include "chem/ExperimentOrraTools.h"
#include "chem/MoleculeDataObject.h"
#include "chem/Molecule.h"
#include "chem/TreeIterator.h"
#include "chem/TreeRoot.h"

#include <QtTest>

#include <boost/make_shared.hpp>
#include <boost/weak_ptr.hpp>

#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QScrollBar>
#include <QPushButton>
#include <QLabel>
#include <QSemaphore>
#include <QTimer>
#include <QSpinBox>

#include <mutex>
#include <thread>

#include <algorithm>
#include <atomic>

#include <fcntl.h>
#include <sys/stat.h>

namespace {

void ClickTreeRow(DocumentTree* tree, const Object* object, Qt::KeyboardModifiers modifiers)
{
    const QModelIndex index = tree->IndexOf(object);
    tree->scrollTo(index);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, modifiers, tree->visualRect(index).center());
}

}

class tst_AppViewer : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void fileChangedAfterIndexing_data();
    void fileChangedAfterIndexing();
    void selectionInStepForALaterMolecule();
    void firstMoleculeShownAndCancelDuringLoad();
    void brokenRecordInTheMiddle();
    void navigationOnAGeneratedLibrary();
    void treeRowsGoAsFarAsTheUserLooks();
    void heldPageDownDrawsWhereItStops();
    void findByDataItem_data();
    void findByDataItem();
    void findByDataItemCanBeCancelled();
    void findStepsThroughSharedTitles();
    void browsingFreesParsedMolecules();
    void closeWhileIndexing();
    void closedWindowReleasesItsDocument();
    void hugeMoleculeStaysUsable();
    // Last: it runs the application's event loop to its end.
    void quitWhileReading();
    void largeRecordIsParsedOffTheWindowsThread();

private:
    // Read when the test object is made: listing the data tags runs the data functions without initTestCase.
    const QList<QByteArray> m_cdk2 = SdRecords(Cdk2);
};

void tst_AppViewer::initTestCase()
{
    if (m_cdk2.size() != 47)
        QSKIP("needs cdk2.sdf of the rdkit-data package");
}

void tst_AppViewer::fileChangedAfterIndexing_data()
{
    QTest::addColumn<QString>("change");
    // The molecules after Reload; -1 when the file cannot be read again.
    QTest::addColumn<int>("reloaded");
    // The position in cdk2.sdf of the record that is fourth after the change.
    QTest::addColumn<int>("fourth");
    QTest::newRow("unchanged") << "none" << 0 << 3;
    QTest::newRow("written over, grown") << "grow" << 7 << 3;
    QTest::newRow("written over in place, size and time kept") << "in place" << 5 << 3;
    QTest::newRow("replaced by another file") << "replace" << 4 << 8;
    QTest::newRow("removed") << "remove" << -1 << 3;
}

// A record is never parsed from another version of the file than the one indexed, even one of the same size and
// time: the window says so and offers Reload, which shows the file as it is now in the same document.
void tst_AppViewer::fileChangedAfterIndexing()
{
    QFETCH(QString, change);
    QFETCH(int, reloaded);
    QFETCH(int, fourth);
    QString fourthTitle = QString::fromLatin1(m_cdk2[fourth].left(m_cdk2[fourth].indexOf('\n')).trimmed());
    if (change == "in place")
        fourthTitle[0] = 'X';
    QTemporaryDir folder;
    QByteArray contents = m_cdk2.mid(0, 5).join();
    const QString path = WriteFile(folder, "library.sdf", contents);
    QStringList problems;
    const auto opened = OpenedFile::Open(path, {OpenedFile::Reading::OnThread}, problems);
    const auto document = opened->Document();
    MoleculeWindow window(opened);
    window.show();
    QTRY_VERIFY(opened->IsFinished());
    struct stat before = {};
    QCOMPARE(::stat(QFile::encodeName(path).constData(), &before), 0);
    if (change == "grow") {
        WriteFile(folder, "library.sdf", contents + m_cdk2.mid(5, 2).join());
    } else if (change == "in place") {
        contents[m_cdk2[0].size() + m_cdk2[1].size() + m_cdk2[2].size()] = 'X';
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadWrite));
        file.write(contents);
        file.close();
        const struct timespec times[2] = {before.st_atim, before.st_mtim};
        QCOMPARE(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0), 0);
    } else if (change == "replace") {
        const QString other = WriteFile(folder, "other.sdf", m_cdk2.mid(5, 4).join());
        QCOMPARE(::rename(QFile::encodeName(other).constData(), QFile::encodeName(path).constData()), 0);
    } else if (change == "remove") {
        QVERIFY(QFile::remove(path));
    }
    window.ShowMoleculeAt(3);
    if (change == "none") {
        QVERIFY(window.LoadingProblems().isEmpty());
        QVERIFY(!window.Drawing()->IsEmpty());
        QVERIFY(window.ReloadButton()->isHidden());
        return;
    }
    QVERIFY2(window.LoadingProblems().contains(": the file changed on disk; reload it"),
             qPrintable(window.LoadingProblems()));
    QVERIFY(window.Drawing()->IsEmpty());
    QCOMPARE(MoleculeAt(*document, 3)->GetChildCount(), std::size_t(0));
    QVERIFY(!window.ReloadButton()->isHidden());
    // Said once for the file, not again for every record looked at after.
    window.ShowMoleculeAt(4);
    QCOMPARE(window.LoadingProblems().count('\n'), 0);

    QTest::mouseClick(window.ReloadButton(), Qt::LeftButton);
    if (reloaded < 0) {
        QVERIFY2(window.LoadingProblems().contains("cannot be read"), qPrintable(window.LoadingProblems()));
        QCOMPARE(MoleculeCount(*document), 5);
        return;
    }
    QTRY_VERIFY(opened->IsFinished());
    QCOMPARE(MoleculeCount(*document), reloaded);
    QVERIFY2(window.LoadingProblems().isEmpty(), qPrintable(window.LoadingProblems()));
    QVERIFY(window.ReloadButton()->isHidden());
    QCOMPARE(window.PositionText(), QStringLiteral("1 / %1").arg(reloaded));
    window.ShowMoleculeAt(3);
    QCOMPARE(QString::fromStdString(window.CurrentMolecule()->GetLabel()), fourthTitle);
    QVERIFY(!window.Drawing()->IsEmpty());
}

void tst_AppViewer::selectionInStepForALaterMolecule()
{
    QTemporaryDir folder;
    const Loaded loaded = Load(WriteFile(folder, "cdk2.sdf", m_cdk2.join()));
    QVERIFY(loaded.document);
    MoleculeWindow window(loaded.file);
    window.resize(900, 700);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    DocumentTree* tree = window.Tree();
    Molecule* second = MoleculeAt(*loaded.document, 1);
    Molecule* fifth = MoleculeAt(*loaded.document, 4);
    QSignalSpy current(tree, &DocumentTree::currentMoleculeChanged);

    // Tree to data model: rows of the fifth molecule, clicked.
    ClickTreeRow(tree, BondOf(*fifth, 3), {});
    ClickTreeRow(tree, BondOf(*fifth, 7), Qt::ControlModifier);
    QVERIFY(BondOf(*fifth, 3)->IsSelected());
    QVERIFY(BondOf(*fifth, 7)->IsSelected());
    QCOMPARE(tree->CurrentMolecule(), fifth);
    QVERIFY(!current.isEmpty());
    QCOMPARE(current.last().first().value<Molecule*>(), fifth);

    // Drawing to tree, as a click on an atom asks: the second molecule's selection does not touch the fifth's.
    Atom* atom = static_cast<Atom*>(second->GetChild(4));
    tree->SelectNode(atom, false);
    QVERIFY(atom->IsSelected());
    QVERIFY(tree->IsNodeSelected(atom));
    QVERIFY(BondOf(*fifth, 3)->IsSelected());
    QCOMPARE(tree->CurrentMolecule(), second);
    // A plain pick replaces the selection within its molecule only.
    tree->SelectNode(BondOf(*fifth, 1), false);
    QVERIFY(!BondOf(*fifth, 3)->IsSelected());
    QVERIFY(!tree->IsNodeSelected(BondOf(*fifth, 3)));
    QVERIFY(BondOf(*fifth, 1)->IsSelected());
    QVERIFY(atom->IsSelected());
    tree->SelectNode(atom, true);
    QVERIFY(!atom->IsSelected());
    tree->ClearMoleculeSelection(fifth);
    QVERIFY(!BondOf(*fifth, 1)->IsSelected());
}

// The indexer is held after its first block, as a slow disk would hold it: the molecules found so far are in the
// tree, the first is shown, and Cancel ends the loading at once.
void tst_AppViewer::firstMoleculeShownAndCancelDuringLoad()
{
    QTemporaryDir folder;
    // Bigger than one block of the indexer.
    const QString path = WriteFile(folder, "library.sdf", Library(m_cdk2, 12000, 0));
    auto atFirstBlock = std::make_shared<QSemaphore>();
    auto goOn = std::make_shared<QSemaphore>();
    const auto hook = [atFirstBlock, goOn](int) {
        atFirstBlock->release();
        goOn->acquire();
    };
    QStringList problems;
    std::shared_ptr<OpenedFile> file = OpenedFile::Open(path, WithRecordHook(hook), problems);
    QVERIFY(file);
    const auto document = file->Document();
    auto window = std::make_unique<MoleculeWindow>(file);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    atFirstBlock->acquire();

    QTRY_VERIFY(MoleculeCount(*document) > 0);
    const int found = MoleculeCount(*document);
    QVERIFY(found < 12000);
    QTRY_COMPARE(window->Tree()->CurrentMolecule(), MoleculeAt(*document, 0));
    QCOMPARE(window->Drawing()->ShownMolecule(), MoleculeAt(*document, 0));
    QVERIFY(window->LoadingProgress()->isVisible());
    QVERIFY(window->LoadingProgress()->value() > 0);
    QTest::mouseClick(window->CancelButton(), Qt::LeftButton);
    QVERIFY(file->IsFinished());
    QVERIFY(!window->LoadingProgress()->isVisible());
    QVERIFY2(window->LoadingProblems().contains(QString("loading was cancelled after %1 molecules").arg(found)),
             qPrintable(window->LoadingProblems()));

    goOn->release(1000);
    window.reset();
    file.reset();
    QCOMPARE(MoleculeCount(*document), found);
}

// A broken record is one molecule with its problem, shown once someone looks at it; the records after it read.
void tst_AppViewer::brokenRecordInTheMiddle()
{
    // The counts line (line 4) promises more atoms than the block holds.
    QList<QByteArray> lines = m_cdk2[1].split('\n');
    lines[3].replace(0, 3, "999");
    const QByteArray broken = lines.join('\n');
    QTemporaryDir folder;
    const QString path = WriteFile(folder, "broken.sdf", m_cdk2[0] + broken + m_cdk2[2]);
    QStringList problems;
    const auto file = OpenedFile::Open(path, {OpenedFile::Reading::OnThread}, problems);
    const auto document = file->Document();
    MoleculeWindow window(file);
    window.show();
    file->WaitUntilIndexed();
    QVERIFY(file->Problems().isEmpty());
    QCOMPARE(MoleculeCount(*document), 3);
    QCOMPARE(MoleculeAt(*document, 2)->GetLabel(), m_cdk2[2].left(m_cdk2[2].indexOf('\n')).trimmed().toStdString());
    QVERIFY(window.LoadingProblems().isEmpty());
    window.ShowNextMolecule();
    QCOMPARE(window.PositionText(), QStringLiteral("2 / 3"));
    QVERIFY2(window.LoadingProblems().startsWith(QDir::toNativeSeparators(path) + ": record 2 could not be read ("),
             qPrintable(window.LoadingProblems()));
    window.ShowNextMolecule();
    QVERIFY(window.Drawing()->Depiction() && !window.Drawing()->IsEmpty());
    QCOMPARE(window.LoadingProblems().count('\n'), 0);
}

// A known molecule at a known position of a generated library: found by name and by prefix from the index, reached
// by position, first and last; the molecules passed over are never parsed.
void tst_AppViewer::navigationOnAGeneratedLibrary()
{
    constexpr int Records = 3000;
    constexpr int Needle = 2345;
    QTemporaryDir folder;
    const Loaded loaded = Load(WriteFile(folder, "library.sdf", Library(m_cdk2, Records, Needle)));
    QVERIFY2(loaded.problems.isEmpty(), qPrintable(loaded.problems.join('\n')));
    QCOMPARE(MoleculeCount(*loaded.document), Records);
    MoleculeWindow window(loaded.file);
    window.resize(900, 600);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCOMPARE(window.PositionText(), QStringLiteral("1 / 3000"));

    QVERIFY(window.FindMolecule("needle"));
    QCOMPARE(window.PositionText(), QStringLiteral("2345 / 3000"));
    QCOMPARE(window.CurrentMolecule()->GetLabel(), std::string("needle"));
    QCOMPARE(window.Drawing()->ShownMolecule(), window.CurrentMolecule());
    QVERIFY(!window.Drawing()->IsEmpty());
    // A prefix finds the next molecule whose name starts with it, wrapping around.
    QVERIFY(window.FindMolecule("mol-0001"));
    QCOMPARE(window.PositionText(), QStringLiteral("10 / 3000"));
    QVERIFY(!window.FindMolecule("absent"));
    QCOMPARE(window.PositionText(), QStringLiteral("10 / 3000"));
    window.FindBox()->setText("mol-0150");
    QTest::keyClick(window.FindBox(), Qt::Key_Return);
    QCOMPARE(window.PositionText(), QStringLiteral("1500 / 3000"));

    window.PositionBox()->setValue(2999);
    QCOMPARE(window.PositionText(), QStringLiteral("2999 / 3000"));
    QCOMPARE(window.Tree()->CurrentMolecule(), MoleculeAt(*loaded.document, 2998));
    window.Tree()->setFocus();
    QTest::keyClick(window.Tree(), Qt::Key_Home, Qt::ControlModifier);
    QCOMPARE(window.PositionText(), QStringLiteral("1 / 3000"));
    QTest::keyClick(window.Tree(), Qt::Key_End, Qt::ControlModifier);
    QCOMPARE(window.PositionText(), QStringLiteral("3000 / 3000"));
    QCOMPARE(window.PositionBox()->value(), 3000);
    window.ShowMoleculeAt(-5);
    QCOMPARE(window.PositionText(), QStringLiteral("1 / 3000"));
    window.ShowMoleculeAt(1LL << 40);
    QCOMPARE(window.PositionText(), QStringLiteral("3000 / 3000"));
}

// A library's molecules become rows of the tree a page at a time, as far as the tree is scrolled, a molecule is
// jumped to or the end is asked for, so that a big library is not laid out again with each batch indexed; every
// molecule stays within reach.
void tst_AppViewer::treeRowsGoAsFarAsTheUserLooks()
{
    constexpr int Records = 20000;
    QTemporaryDir folder;
    const Loaded loaded = Load(WriteFile(folder, "library.sdf", Library(m_cdk2, Records, 0)));
    const QModelIndex top = QModelIndex();
    {
        MoleculeWindow window(loaded.file);
        window.resize(900, 600);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        DocumentTree* tree = window.Tree();
        const QModelIndex root = tree->model()->index(0, 0, top);
        int rows = tree->model()->rowCount(root);
        QVERIFY2(rows > 0 && rows < Records / 2, qPrintable(QString::number(rows)));
        QScrollBar* scrollBar = tree->verticalScrollBar();
        while (rows < Records) {
            scrollBar->setValue(scrollBar->maximum());
            const int more = tree->model()->rowCount(root);
            QVERIFY2(more > rows, qPrintable(QString::number(rows)));
            rows = more;
            QTRY_VERIFY(scrollBar->value() < scrollBar->maximum());
        }
        QCOMPARE(rows, Records);
        QVERIFY(!tree->model()->canFetchMore(root));
    }
    MoleculeWindow window(loaded.file);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    DocumentTree* tree = window.Tree();
    window.PositionBox()->setValue(15000);
    QCOMPARE(tree->currentIndex(), tree->IndexOf(MoleculeAt(*loaded.document, 14999)));
    QCOMPARE(tree->currentIndex().row(), 14999);
    tree->setFocus();
    QTest::keyClick(tree, Qt::Key_Home, Qt::ControlModifier);
    QCOMPARE(window.PositionText(), QStringLiteral("1 / 20000"));
    QTest::keyClick(tree, Qt::Key_End, Qt::ControlModifier);
    QCOMPARE(window.PositionText(), QStringLiteral("20000 / 20000"));
    QCOMPARE(tree->model()->rowCount(tree->model()->index(0, 0, top)), Records);
}

void tst_AppViewer::findByDataItem_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("from");
    QTest::addColumn<QString>("query");
    // The 1-based position found; 0 when nothing is.
    QTest::addColumn<int>("found");
    QTest::newRow("exact value") << "library.sdf" << 0 << "<CODE> code-02345" << 2345;
    QTest::newRow("without a space") << "library.sdf" << 0 << "<CODE>code-00007" << 7;
    QTest::newRow("prefix, from the next molecule on") << "library.sdf" << 1600 << "<CODE> code-0160" << 1601;
    QTest::newRow("only the current molecule matches") << "library.sdf" << 7 << "<CODE> code-00007" << 7;
    QTest::newRow("prefix, wrapping around") << "library.sdf" << 2990 << "<CODE> code-0001" << 10;
    QTest::newRow("value of another item") << "library.sdf" << 0 << "<CODE> 1" << 0;
    QTest::newRow("item nowhere") << "library.sdf" << 0 << "<MISSING> code" << 0;
    QTest::newRow("value nowhere") << "library.sdf" << 0 << "<CODE> nope" << 0;
    QTest::newRow("tag in a molecule's header lines") << "library.sdf" << 0 << "<CODE> code-99999" << 0;
    QTest::newRow("compressed") << "library.sdf.gz" << 0 << "<CODE> code-02999" << 2999;
    QTest::newRow("not an SD file") << "library.smi" << 0 << "<CODE> code" << 0;
}

// A search by a data item's value reads the records' bytes from the index: it finds the record, wrapping around
// from the current one, without parsing the others.
void tst_AppViewer::findByDataItem()
{
    QFETCH(QString, file);
    QFETCH(int, from);
    QFETCH(QString, query);
    QFETCH(int, found);
    constexpr int Records = 3000;
    QTemporaryDir folder;
    QByteArray contents;
    if (file.endsWith(".smi")) {
        for (int i = 0; i < Records; ++i)
            contents += "CCO code-" + QByteArray::number(i) + "\n";
    } else {
        const QByteArray library = Library(m_cdk2, Records, 0);
        // Each record gets a data item CODE, "code-<n>" (five digits); the fifth has the tag and a value in its
        // header lines instead, which are no data item.
        int n = 0;
        for (const QByteArray& record : library.split('$')) {
            if (record.trimmed().isEmpty())
                continue;
            QByteArray text = record.startsWith('\n') ? record.mid(1) : record;
            if (++n == 5)
                text = "<CODE>\ncode-99999" + text.mid(text.indexOf('\n', text.indexOf('\n') + 1));
            contents += text + "> <CODE>\ncode-" + QByteArray::number(n).rightJustified(5, '0') + "\n\n$$$$\n";
        }
    }
    if (file.endsWith(".gz"))
        contents = Gzipped(contents, folder);
    const Loaded loaded = Load(WriteFile(folder, file, contents));
    QCOMPARE(MoleculeCount(*loaded.document), Records);
    MoleculeWindow window(loaded.file);
    window.ShowMoleculeAt(from - 1);
    const QString before = window.PositionText();
    QCOMPARE(window.FindMolecule(query), !file.endsWith(".smi"));
    QTRY_VERIFY(!window.IsFinding());
    QCOMPARE(window.PositionText(), found > 0 ? QStringLiteral("%1 / %2").arg(found).arg(Records) : before);
    QCOMPARE(window.SharedTitleText(), found > 0 ? QString() : QStringLiteral("not found"));
    if (found > 0 && !file.endsWith(".smi"))
        QVERIFY(window.DataItems()->Items().contains(QStringLiteral("CODE: code-%1").arg(found, 5, 10, QChar('0'))));
}

// A search held half-way leaves the window free: it moves between molecules and shows progress; Cancel stops the
// search, which then neither moves the window nor says anything.
void tst_AppViewer::findByDataItemCanBeCancelled()
{
    constexpr int Records = 3000;
    QTemporaryDir folder;
    const Loaded loaded = Load(WriteFile(folder, "library.sdf", Library(m_cdk2, Records, 0)));
    MoleculeWindow window(loaded.file);
    window.show();
    QSemaphore reached;
    QSemaphore release;
    std::atomic<int> runs{0};
    BackgroundFind::BeforeEachRun() = [&] {
        if (++runs == 1) {
            reached.release();
            release.acquire();
        }
    };
    QVERIFY(window.FindMolecule("<MISSING> value"));
    BackgroundFind::BeforeEachRun() = nullptr;
    QVERIFY(reached.tryAcquire(1, 5000));
    QVERIFY(window.IsFinding());
    const QList<QProgressBar*> progress = window.findChildren<QProgressBar*>();
    QVERIFY(std::any_of(progress.begin(), progress.end(), [](const QProgressBar* bar) { return bar->isVisible(); }));
    window.ShowMoleculeAt(9);
    QCOMPARE(window.PositionText(), QStringLiteral("10 / %1").arg(Records));
    const QPointer<BackgroundFind> search = window.findChild<BackgroundFind*>();
    QVERIFY(search);
    window.CancelFind();
    QVERIFY(!window.IsFinding());
    QVERIFY(std::none_of(progress.begin(), progress.end(), [](const QProgressBar* bar) { return bar->isVisible(); }));
    release.release();
    // Whatever the cancelled search had to say has been delivered once it is gone.
    QTRY_VERIFY(search.isNull());
    QCOMPARE(window.PositionText(), QStringLiteral("10 / %1").arg(Records));
    QCOMPARE(window.SharedTitleText(), QString());
    // The window searches again afterwards.
    QVERIFY(window.FindMolecule("<MISSING> value"));
    QTRY_VERIFY(!window.IsFinding());
    QCOMPARE(window.SharedTitleText(), QStringLiteral("not found"));
}

// Poses sharing a title: Enter in Find steps to the next one each time, wrapping around; a name nowhere says so.
void tst_AppViewer::findStepsThroughSharedTitles()
{
    const QByteArray mol = "  prog\n\n  1  0  0  0  0  0  0  0  0  0999 V2000\n"
                           "    0.0000    0.0000    0.0000 C   0  0\nM  END\n$$$$\n";
    QTemporaryDir folder;
    const Loaded loaded = Load(WriteFile(folder, "poses.sdf", "pose\n" + mol + "other\n" + mol + "pose\n" + mol +
                                                                  "pose\n" + mol));
    QCOMPARE(MoleculeCount(*loaded.document), 4);
    MoleculeWindow window(loaded.file);
    window.FindBox()->setText("pose");
    for (const char* expected : {"3 / 4", "4 / 4", "1 / 4", "3 / 4"}) {
        QTest::keyClick(window.FindBox(), Qt::Key_Return);
        QCOMPARE(window.PositionText(), QString::fromLatin1(expected));
    }
    window.FindBox()->setText("absent");
    QTest::keyClick(window.FindBox(), Qt::Key_Return);
    QCOMPARE(window.PositionText(), QStringLiteral("3 / 4"));
    QCOMPARE(window.SharedTitleText(), QStringLiteral("not found"));
}

// Page Down held at the keyboard's repeat rate moves through the molecules without drawing each one; the molecule
// it stops on is drawn once the queued presses are handled.
void tst_AppViewer::heldPageDownDrawsWhereItStops()
{
    QTemporaryDir folder;
    const Loaded loaded = Load(WriteFile(folder, "library.sdf", Library(m_cdk2, 100, 0)));
    MoleculeWindow window(loaded.file);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    window.Tree()->setFocus();
    Molecule* first = MoleculeAt(*loaded.document, 0);
    QCOMPARE(window.Drawing()->ShownMolecule(), first);
    for (int press = 0; press < 20; ++press)
        QVERIFY(qt_sendShortcutOverrideEvent(window.Tree(), 0, Qt::Key_PageDown, Qt::NoModifier, QString(), true));
    QCOMPARE(window.PositionText(), QStringLiteral("21 / 100"));
    QCOMPARE(window.Drawing()->ShownMolecule(), first);
    QTRY_COMPARE(window.Drawing()->ShownMolecule(), MoleculeAt(*loaded.document, 20));
    // A single press draws at once.
    QTest::keyClick(window.Tree(), Qt::Key_PageDown);
    QCOMPARE(window.Drawing()->ShownMolecule(), MoleculeAt(*loaded.document, 21));
}

// Visiting every molecule of a library keeps only a bounded number parsed. Those the user holds on to stay parsed:
// the drawn one, one expanded in the tree, one with a selected atom. A freed molecule is parsed again, unchanged,
// when asked for, and no view or index is left pointing to its atoms.
void tst_AppViewer::browsingFreesParsedMolecules()
{
    constexpr int Records = static_cast<int>(MoleculeLibrary::ParsedMolecules) + 40;
    QTemporaryDir folder;
    const Loaded loaded = Load(WriteFile(folder, "library.sdf", Library(m_cdk2, Records, 0)));
    QCOMPARE(MoleculeCount(*loaded.document), Records);
    const MoleculeLibrary& library = *loaded.file->Library();
    MoleculeWindow window(loaded.file);
    window.resize(900, 600);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    auto* expanded = static_cast<IndexedMolecule*>(MoleculeAt(*loaded.document, 1));
    window.Tree()->expand(window.Tree()->IndexOf(expanded));
    auto* selected = static_cast<IndexedMolecule*>(MoleculeAt(*loaded.document, 2));
    window.Tree()->SelectNode(static_cast<TreeNode*>(selected->GetChild(3)), false);
    // Its rows were made once; it is then collapsed and free to go.
    auto* collapsed = static_cast<IndexedMolecule*>(MoleculeAt(*loaded.document, 3));
    window.Tree()->expand(window.Tree()->IndexOf(collapsed));
    const QPersistentModelIndex collapsedAtom = window.Tree()->Model()->index(0, 0, window.Tree()->IndexOf(collapsed));
    window.Tree()->collapse(window.Tree()->IndexOf(collapsed));
    const std::size_t collapsedChildren = collapsed->GetChildCount();
    const std::string collapsedFirstAtom = collapsed->GetChild(0)->GetLabel();

    for (int position = 0; position < Records; ++position) {
        window.ShowMoleculeAt(position);
        QCoreApplication::processEvents();
        QVERIFY2(library.ParsedMoleculeCount() <= MoleculeLibrary::ParsedMolecules + 3,
                 qPrintable(QString::number(library.ParsedMoleculeCount())));
    }
    QVERIFY(window.Drawing()->CachedDepictionCount() <= MoleculeDrawing::CachedDepictions);
    QVERIFY(expanded->IsParsed() && expanded->HasBuiltChildren());
    QVERIFY(window.Tree()->isExpanded(window.Tree()->IndexOf(expanded)));
    QCOMPARE(window.Tree()->Model()->rowCount(window.Tree()->IndexOf(expanded)),
             static_cast<int>(expanded->GetChildCount()));
    QVERIFY(selected->IsParsed());
    QVERIFY(static_cast<TreeNode*>(selected->GetChild(3))->IsSelected());
    QVERIFY(window.Tree()->IsNodeSelected(selected->GetChild(3)));
    auto* last = static_cast<IndexedMolecule*>(MoleculeAt(*loaded.document, Records - 1));
    QVERIFY(last->IsParsed());
    QCOMPARE(window.Drawing()->ShownMolecule(), last);

    QVERIFY(!collapsed->IsParsed());
    QVERIFY(!collapsedAtom.isValid());
    window.ShowMolecule(collapsed);
    QCOMPARE(collapsed->GetChildCount(), collapsedChildren);
    QCOMPARE(collapsed->GetChild(0)->GetLabel(), collapsedFirstAtom);
    QVERIFY(!window.Drawing()->IsEmpty());
    // Selecting one of its atoms (as a click in the drawing does) brings its rows back.
    window.Tree()->SelectNode(static_cast<TreeNode*>(collapsed->GetChild(0)), false);
    QVERIFY(window.Tree()->IsNodeSelected(collapsed->GetChild(0)));
    QCOMPARE(window.Tree()->Model()->rowCount(window.Tree()->IndexOf(collapsed)), static_cast<int>(collapsedChildren));
}

// Closing a window while its file is still indexed stops the indexing thread, waits for it and releases the document.
void tst_AppViewer::closeWhileIndexing()
{
    QTemporaryDir folder;
    const QString path = WriteFile(folder, "library.sdf", Library(m_cdk2, 12000, 0));
    auto atFirstBlock = std::make_shared<QSemaphore>();
    QStringList problems;
    std::shared_ptr<OpenedFile> file =
        OpenedFile::Open(path, WithRecordHook([atFirstBlock](int) { atFirstBlock->release(); }), problems);
    QVERIFY(file);
    const boost::weak_ptr<ChemDoc> watched = file->Document();
    const std::weak_ptr<OpenedFile> watchedFile = file;
    auto window = std::make_unique<MoleculeWindow>(std::move(file));
    atFirstBlock->acquire();
    window.reset();
    QVERIFY(watchedFile.expired());
    QVERIFY(watched.expired());
}

// The editors' lookups no longer find the molecules of a closed window, and nothing keeps its document alive.
void tst_AppViewer::closedWindowReleasesItsDocument()
{
    QTemporaryDir folder;
    Loaded loaded = Load(WriteFile(folder, "library.sdf", Library(m_cdk2, 20, 7)));
    HostApplication application(QString{});
    application.AddWindowFile(loaded.file);
    application.AddDataObject(boost::make_shared<MoleculeDataObject>(loaded.document->GetName(), loaded.document));
    QCOMPARE(ExperimentOrraTools::FindMolecule(application, L"needle"), MoleculeAt(*loaded.document, 6));
    const boost::weak_ptr<ChemDoc> watched = loaded.document;
    const ChemDoc* closed = loaded.document.get();
    loaded.document.reset();
    loaded.file.reset();
    application.RemoveWindowDocument(closed);
    QVERIFY(watched.expired());
    QVERIFY(!ExperimentOrraTools::FindMolecule(application, L"needle"));
    QVERIFY(!ExperimentOrraTools::FindDataObject(application, L"library"));
}

// Open Babel takes minutes to read a molecule this size; the host's own part, from its records to the tree, stays
// quick.
void tst_AppViewer::hugeMoleculeStaysUsable()
{
    constexpr int Atoms = 100000;
    auto document = boost::make_shared<ChemDoc>(L"chain");
    auto chain = std::make_unique<Molecule>("chain");
    for (int i = 0; i < Atoms; ++i)
        chain->AddAtomRecord("C", i * 1.5, (i % 2) * 0.8, 0.0, 0);
    for (int i = 0; i + 1 < Atoms; ++i)
        chain->AddBondRecord(static_cast<std::uint32_t>(i), static_cast<std::uint32_t>(i + 1), 1);
    Molecule* molecule = document->GetTreeRoot()->AddChild(std::move(chain));
    MoleculeWindow window(OpenedFile::Holding(document));
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    QCOMPARE(molecule->GetChildCount(), std::size_t(2 * Atoms - 1));
    auto* last = static_cast<Bond*>(molecule->GetChild(2 * Atoms - 2));
    QCOMPARE(last->GetLabel(), std::string("C99999-C100000"));
    window.Tree()->SelectNode(last, false);
    QVERIFY(last->IsSelected());
    QVERIFY(window.Tree()->viewport()->rect().intersects(window.Tree()->visualRect(window.Tree()->IndexOf(last))));
}

// Quitting the application while a window's file is indexed stops the indexing at its next block; the window, when
// it goes, waits for the thread, which is already done.
void tst_AppViewer::quitWhileReading()
{
    constexpr int Records = 12000;
    QTemporaryDir folder;
    const QString path = WriteFile(folder, "library.sdf", Library(m_cdk2, Records, 0));
    auto quitting = std::make_shared<QSemaphore>();
    auto atFirstBlock = std::make_shared<QSemaphore>();
    // The indexer waits after its first block until the application quits.
    const auto hook = [quitting, atFirstBlock](int) {
        if (atFirstBlock->available() == 0) {
            atFirstBlock->release();
            quitting->acquire();
        }
    };
    QStringList problems;
    std::shared_ptr<OpenedFile> opened = OpenedFile::Open(path, WithRecordHook(hook), problems);
    const boost::shared_ptr<ChemDoc> document = opened->Document();
    const std::weak_ptr<OpenedFile> file = opened;
    auto window = std::make_unique<MoleculeWindow>(std::move(opened));
    atFirstBlock->acquire();
    atFirstBlock->release();
    const QMetaObject::Connection released =
        connect(qApp, &QCoreApplication::aboutToQuit, [quitting] { quitting->release(); });
    QTimer::singleShot(0, [] { QCoreApplication::exit(0); });
    QCoreApplication::exec();
    disconnect(released);
    QTRY_VERIFY(file.lock()->IsFinished());
    QVERIFY(MoleculeCount(*document) < Records);
    window.reset();
    QVERIFY(file.expired());
}

// A large record is parsed on the file's parsing thread. While Open Babel is held busy, stepping to it leaves the
// window's event loop turning, says "reading…", and the first molecule can still be shown; the drawing and an
// expanded tree row follow once the record is in. The grid's atoms stand too far apart to bond, and it stays near a
// thousand atoms (above the size parsed at once): closing the window waits for a parse that has begun, and a bonded
// grid keeps Open Babel's ring perception busy for minutes.
void tst_AppViewer::largeRecordIsParsedOffTheWindowsThread()
{
    QByteArray contents = "COMPND    SMALL\n"
                          "HETATM    1  C   LIG A   1       0.000   0.000   0.000  1.00  0.00           C\n"
                          "HETATM    2  O   LIG A   1       1.200   0.000   0.000  1.00  0.00           O\n"
                          "END\nCOMPND    GRID\n";
    constexpr int Grid = 1000;
    contents += GridAtoms(Grid, 10, 4.0);
    contents += "END\n";
    QVERIFY(contents.size() > static_cast<int>(MoleculeLibrary::SmallRecordBytes));
    QTemporaryDir folder;
    const Loaded loaded = Load(WriteFile(folder, "grid.pdb", contents));
    QCOMPARE(MoleculeCount(*loaded.document), 2);
    MoleculeWindow window(loaded.file);
    window.resize(900, 600);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    Molecule* small = MoleculeAt(*loaded.document, 0);
    auto* grid = static_cast<IndexedMolecule*>(MoleculeAt(*loaded.document, 1));
    QTRY_COMPARE(window.Drawing()->ShownMolecule(), small);
    QSignalSpy filled(loaded.file.get(), &OpenedFile::moleculeFilled);

    auto holding = std::make_shared<QSemaphore>();
    auto release = std::make_shared<QSemaphore>();
    std::thread holder([holding, release] {
        const std::lock_guard<std::mutex> hold(OpenBabelLock::Mutex());
        holding->release();
        release->acquire();
    });
    holding->acquire();
    window.ShowNextMolecule();
    QCOMPARE(window.CurrentMolecule(), grid);
    QVERIFY(!grid->IsParsed());
    QVERIFY(!window.Drawing()->ShownMolecule());
    QVERIFY(window.findChild<QLabel*>(QStringLiteral("sharedTitle"))->text().contains(QStringLiteral("reading")));
    const QModelIndex gridRow = window.Tree()->IndexOf(grid);
    window.Tree()->expand(gridRow);
    QCOMPARE(window.Tree()->model()->rowCount(gridRow), 0);
    int ticks = 0;
    QTimer ticker;
    connect(&ticker, &QTimer::timeout, [&ticks] { ++ticks; });
    ticker.start(0);
    QTRY_VERIFY(ticks >= 3);
    window.ShowPreviousMolecule();
    QCOMPARE(window.Drawing()->ShownMolecule(), small);
    window.ShowNextMolecule();
    QVERIFY(!grid->IsParsed());
    QVERIFY(filled.isEmpty());

    release->release();
    holder.join();
    QTRY_VERIFY_WITH_TIMEOUT(grid->IsParsed(), 120000);
    QCOMPARE(filled.size(), 1);
    QCOMPARE(window.Drawing()->ShownMolecule(), grid);
    QVERIFY(window.Tree()->model()->rowCount(gridRow) >= Grid);
    QVERIFY2(window.LoadingProblems().isEmpty(), qPrintable(window.LoadingProblems()));
}

QTEST_MAIN(tst_AppViewer)
#include "tst_app_viewer.moc"
