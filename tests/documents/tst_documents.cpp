// Molecule files opened as documents: every format Open Babel reads, bad input and records beyond the limits, files
// that change while they are read, compressed libraries, and the memory a library's nodes come from. The test links the documents room and what it stands on.

#include "app/documents/OpenedFile.h"
#include "app/documents/SlotPool.h"

#include "MoleculeFiles.h"
#include "TestSupport.h"

#include "chem/Atom.h"
#include "chem/Bond.h"
#include "chem/ChemDoc.h"
#include "chem/Molecule.h"
#include "chem/TreeIterator.h"
#include "chem/TreeRoot.h"

#include <QtTest>

#include <QProcess>
#include <QSettings>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <set>
#include <utility>

#include <sys/stat.h>

namespace {

// Sample files of the rdkit-data package and the sample workspace; fileFormats skips a row whose
// sample is absent.
const QString NciSmiles = QStringLiteral(RDKIT_DATA "/Data/NCI/first_5K.smi");
const QString Protein = QStringLiteral(RDKIT_DATA "/Contrib/CalcLigRMSD/data/5dpv.pdb");
const QString SampleMol2 = QStringLiteral(SAMPLE_WORKSPACE "/molecules/ligands.mol2");

// A V3000 molfile of three atoms and two bonds whose third atom, an oxygen, has charge -1;
// fileFormats expects atom "O3" at (2.2, 1.2, -0.25) with charge -1.
const QByteArray V3000Ethanolate = R"(ethanolate
  hand-made

  0  0  0     0  0            999 V3000
M  V30 BEGIN CTAB
M  V30 COUNTS 3 2 0 0 0
M  V30 BEGIN ATOM
M  V30 1 C 0.0 0.0 0.5 0
M  V30 2 C 1.5 0.0 0.5 0
M  V30 3 O 2.2 1.2 -0.25 0 CHG=-1
M  V30 END ATOM
M  V30 BEGIN BOND
M  V30 1 1 1 2
M  V30 2 1 2 3
M  V30 END BOND
M  V30 END CTAB
M  END
$$$$
)";

// A V2000 molfile whose counts line states no atoms and no bonds; badInput expects one molecule
// and a problem naming record 1, titled "empty".
const QByteArray NoAtoms = "empty\n  hand-made\n\n  0  0  0  0  0  0  0  0  0  0999 V2000\nM  END\n$$$$\n";

// Open Babel's own command: converts a file, or counts the molecules it reads from one.
QString Obabel(const QStringList& arguments)
{
    QProcess process;
    process.start(QStringLiteral(OBABEL), arguments);
    // Waits at most 60 seconds; after a timeout the text is empty, so ObabelCount finds no match
    // and gives -1.
    if (!process.waitForFinished(60000))
        return {};
    // Only standard error is returned, which holds Open Babel's messages and its summary of
    // converted molecules.
    return QString::fromLocal8Bit(process.readAllStandardError());
}

// Converts to the "nul" format, which writes nothing, and reads the count from the summary: "5
// molecules converted" gives 5, no summary gives -1, which the check for a count above 0 rejects.
int ObabelCount(const QString& path)
{
    const QRegularExpressionMatch match =
        QRegularExpression("(\\d+) molecules? converted").match(Obabel({path, "-onul"}));
    return match.hasMatch() ? match.captured(1).toInt() : -1;
}

}

class tst_Documents : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void everyRecordOfEveryFormat_data();
    void everyRecordOfEveryFormat();
    void fileFormats_data();
    void fileFormats();
    void badInput_data();
    void badInput();
    void openBabelThrowingIsARecordsProblem();
    void recordsBeyondTheLimits_data();
    void recordsBeyondTheLimits();
    void fileChangedWhileLoading_data();
    void fileChangedWhileLoading();
    void searchesDoNotBuildAtoms();
    void compressedLibraryRecordsMatchThePlainFile();
    void slotPoolKeepsSlotsApartAndReusesThem();

private:
    // Read when the test object is made: listing the data tags runs the data functions without initTestCase.
    const QList<QByteArray> m_cdk2 = SdRecords(Cdk2);
};

void tst_Documents::initTestCase()
{
    // The tests' positions and titles assume the 47 records of cdk2.sdf, so with another count the
    // whole test is skipped instead of failing throughout.
    if (m_cdk2.size() != 47)
        QSKIP("needs cdk2.sdf of the rdkit-data package");
}

// Three rows open samples as they are; the fourteen others convert cdk2 first, covering each
// extension the loader chooses a format by, four of them gzip-compressed.
void tst_Documents::everyRecordOfEveryFormat_data()
{
    QTest::addColumn<QString>("source");
    // Empty: the source itself; otherwise the extension to convert the first five cdk2 molecules to.
    QTest::addColumn<QString>("extension");
    QTest::newRow("SDF sample") << Cdk2 << QString();
    QTest::newRow("SMILES sample") << NciSmiles << QString();
    QTest::newRow("MOL2 sample") << SampleMol2 << QString();
    for (const char* extension : {"pdb", "ent", "pdbqt", "pqr", "xyz", "hin", "cml", "mrv", "mol2", "smi", "cml.gz",
                                  "mrv.gz", "sdf.gz", "mol2.gz"})
        QTest::newRow(qPrintable(QStringLiteral("five molecules as %1").arg(extension))) << Cdk2 << extension;
}

// Every record of a multi-record file is a molecule, as many as Open Babel itself reads from it.
void tst_Documents::everyRecordOfEveryFormat()
{
    QFETCH(QString, source);
    QFETCH(QString, extension);
    QTemporaryDir folder;
    QString path = source;
    if (!extension.isEmpty()) {
        // For a ".gz" row Open Babel writes the plain file, the path without its last three
        // characters (e.g. "five.sdf" for "five.sdf.gz"), and the test gzips those bytes into the
        // full path.
        path = folder.filePath("five." + extension);
        const bool compressed = extension.endsWith(".gz");
        const QString written = compressed ? path.chopped(3) : path;
        Obabel({source, "-l", "5", "-O", written});
        QVERIFY2(QFileInfo::exists(written), qPrintable(written));
        if (compressed) {
            QFile plain(written);
            QVERIFY(plain.open(QIODevice::ReadOnly));
            WriteFile(folder, QFileInfo(path).fileName(), Gzipped(plain.readAll(), folder));
        }
    }
    // The expected count comes from Open Babel reading the same path, so the loader must find as
    // many records as Open Babel does.
    const int expected = ObabelCount(path);
    QVERIFY(expected > 0);
    // parse is true so that every record is parsed and its problems reach loaded.problems, which
    // the checks print on failure.
    const Loaded loaded = Load(path, true);
    QVERIFY2(loaded.document, qPrintable(loaded.problems.join('\n')));
    QCOMPARE(MoleculeCount(*loaded.document), expected);
    // A last molecule with children shows that the final record was parsed into its contents, not
    // only counted.
    QVERIFY2(MoleculeAt(*loaded.document, expected - 1)->GetChildCount() > 0, qPrintable(loaded.problems.join('\n')));
}

// A row either writes a file from name and contents or opens source as it is; atom is the label to
// check, and xyzCharge its x, y, z and charge, or empty to skip those.
void tst_Documents::fileFormats_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("contents");
    QTest::addColumn<QString>("source");
    QTest::addColumn<int>("molecules");
    QTest::addColumn<QString>("atom");
    QTest::addColumn<QList<double>>("xyzCharge");

    // Gzipped needs a folder to work in; only the compressed bytes outlive it, inside the row.
    QTemporaryDir scratch;
    const QByteArray three = m_cdk2.mid(0, 3).join();
    // cdk2 record 1, atom 2: "5.4230 -0.4412 0.7616 C" is atom 1; atom 2 follows it.
    QTest::newRow("SDF V2000, 3D") << "three.sdf" << three << QString() << 3 << "C1" << QList<double>{5.423, -0.4412, 0.7616, 0};
    QTest::newRow("SDF V3000 with a charge") << "v3000.sdf" << V3000Ethanolate << QString() << 1 << "O3"
                                             << QList<double>{2.2, 1.2, -0.25, -1};
    QTest::newRow("gzip-compressed SDF") << "three.sdf.gz" << Gzipped(three, scratch) << QString() << 3 << "C1"
                                         << QList<double>{5.423, -0.4412, 0.7616, 0};
    QTest::newRow("MOL2") << QString() << QByteArray() << SampleMol2 << 2 << "O3"
                          << QList<double>{2.8966, 0.6677, 2.2773, 0};
    QTest::newRow("PDB protein") << QString() << QByteArray() << Protein << 1 << "N1" << QList<double>();
}

void tst_Documents::fileFormats()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, contents);
    QFETCH(QString, source);
    QFETCH(int, molecules);
    QFETCH(QString, atom);
    QFETCH(QList<double>, xyzCharge);
    QTemporaryDir folder;
    const QString path = source.isEmpty() ? WriteFile(folder, name, contents) : source;
    if (!QFileInfo::exists(path))
        QSKIP("sample file missing");
    const Loaded loaded = Load(path);
    QVERIFY2(loaded.document, qPrintable(loaded.problems.join('\n')));
    // Besides loading, none of these files may report a single problem.
    QVERIFY2(loaded.problems.isEmpty(), qPrintable(loaded.problems.join('\n')));
    QCOMPARE(MoleculeCount(*loaded.document), molecules);
    Molecule* first = MoleculeAt(*loaded.document, 0);
    // The atom number is the label from its first digit on: "O3" gives 3, so child 2 of the first
    // molecule is checked, and its index must be 3.
    const int number = atom.mid(atom.indexOf(QRegularExpression("\\d"))).toInt();
    auto* found = static_cast<Atom*>(first->GetChild(static_cast<std::size_t>(number - 1)));
    QCOMPARE(QString::fromStdString(found->GetLabel()), atom);
    QCOMPARE(found->GetIndex(), number);
    if (!xyzCharge.isEmpty()) {
        QCOMPARE(found->GetX(), xyzCharge[0]);
        QCOMPARE(found->GetY(), xyzCharge[1]);
        QCOMPARE(found->GetZ(), xyzCharge[2]);
        // The charge is kept in the row as a double and compared as a whole number, so -1.0
        // becomes -1.
        QCOMPARE(found->GetCharge(), static_cast<int>(xyzCharge[3]));
    }
    // Atoms in file order: labels number them 1, 2, 3...
    int expected = 0;
    // Visits the first molecule's atoms in order, so their indices must run 1, 2, 3 without a gap;
    // the check after the loop makes sure at least one atom was visited.
    DescendentIterator atoms(first, Atom::classType, false, Iterator::Ignore);
    while (Object* object = atoms.GetNext())
        QCOMPARE(static_cast<Atom*>(object)->GetIndex(), ++expected);
    QVERIFY(expected > 0);
}

// contents doubles as a marker: "missing" writes nothing, "folder" makes a directory and "fifo" a
// named pipe under the file's name.
void tst_Documents::badInput_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("contents");
    QTest::addColumn<QString>("problem");
    // -1: no document at all.
    QTest::addColumn<int>("molecules");

    QTemporaryDir scratch;
    // three is the first three cdk2 records; the truncated row keeps the first two whole and 400
    // bytes of the third.
    const QByteArray three = m_cdk2.mid(0, 3).join();
    const QByteArray gzipped = Gzipped(three, scratch);
    QTest::newRow("missing") << "gone.sdf" << QByteArray("missing") << "the document does not exist" << -1;
    QTest::newRow("folder named like a molecule file") << "folder.sdf" << QByteArray("folder") << "is a folder" << -1;
    QTest::newRow("FIFO named like a molecule file") << "pipe.sdf" << QByteArray("fifo") << "is not a regular file"
                                                     << -1;
    QTest::newRow("unknown extension") << "x.notaformat" << QByteArray("C1") << "names no molecule format" << -1;
    QTest::newRow("empty file") << "empty.sdf" << QByteArray() << "no molecule could be read" << 0;
    QTest::newRow("molecule without atoms") << "none.sdf" << NoAtoms << "record 1 (\"empty\") holds no atoms" << 1;
    // A record cut short is still a record: it is named, and says what is wrong with it.
    QTest::newRow("truncated last record")
        << "cut.sdf" << three.left(m_cdk2[0].size() + m_cdk2[1].size() + 400)
        << "record 3 (\"ZINC03814460\"): it is cut short" << 3;
    // Dropping the last 200 bytes of the compressed stream still leaves three records to read, so
    // the problem is about the end of the file.
    QTest::newRow("truncated gzip file") << "cut.sdf.gz" << gzipped.left(gzipped.size() - 200)
                                         << "cannot be read to the end" << 3;
    QTest::newRow("not a molecule") << "text.sdf" << QByteArray("hello\n") << "record 1 could not be read" << 1;
    // Open Babel gives up on these with only a warning, which is the reason.
    const QByteArray header = "bad\n  prog\n\n  2  1  0  0  0  0  0  0  0  0999 V2000\n"
                              "    0.0000    0.0000    0.0000 C   0  0\n";
    QTest::newRow("atom line cut short") << "atom.sdf" << header + "    1.0\n  1  2  1  0\nM  END\n$$$$\n"
                                         << "Missing data following atom specification" << 1;
    QTest::newRow("bond line without numbers")
        << "bond.sdf" << header + "    1.0000    0.0000    0.0000 C   0  0\n  1  x\nM  END\n$$$$\n"
        << "Invalid bond specification" << 1;
}

void tst_Documents::badInput()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, contents);
    QFETCH(QString, problem);
    QFETCH(int, molecules);
    QTemporaryDir folder;
    const QString path = folder.filePath(name);
    if (contents == "folder")
        QVERIFY(QDir(folder.path()).mkdir(name));
    else if (contents == "fifo")
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    else if (contents != "missing")
        WriteFile(folder, name, contents);

    const Loaded loaded = Load(path, true);
    QVERIFY2(loaded.problems.join('\n').contains(problem), qPrintable(loaded.problems.join('\n')));
    // Every problem must begin with the file's path in native separators, so each message says
    // which file it concerns.
    for (const QString& text : loaded.problems)
        QVERIFY2(text.startsWith(QDir::toNativeSeparators(path)), qPrintable(text));
    // A missing document counts as -1, as in the rows that expect none.
    QCOMPARE(loaded.document ? MoleculeCount(*loaded.document) : -1, molecules);
}

// A record beyond a limit is that record's problem, found before Open Babel sees it; the others load.
void tst_Documents::recordsBeyondTheLimits_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("contents");
    // 0: the default.
    QTest::addColumn<int>("bytesLimit");
    QTest::addColumn<int>("atomsLimit");
    QTest::addColumn<QString>("problem");

    const QByteArray first = m_cdk2[0];
    // 8001 atoms is one more than a full cube of 20 × 20 × 20 = 8000.
    const QByteArray grid = "HEADER    GRID\n" + GridAtoms(8001, 20, 1.5);
    QTemporaryDir scratch;
    // The second record is 20 MiB of zero bytes closed by "$$$$"; gzipped it is small, so the
    // limit must hold for the unpacked bytes, not the file size.
    const QByteArray zeros = first + QByteArray(20 * 1024 * 1024, '\0') + "\n$$$$\n";
    // The counts line states 999 atoms though no atom lines follow: the limit of 500 is met by the
    // stated count alone.
    QTest::newRow("molfile stating 999 atoms, beyond a limit of 500")
        << "many.sdf" << first + "big\n  prog\n\n999  0  0  0  0  0  0  0  0  0999 V2000\nM  END\n$$$$\n" << 0 << 500
        << "record 2 could not be read (it is too large: 999 atoms, more than the 500";
    QTest::newRow("V3000 record stating 10000 atoms")
        << "many.sdf"
        << first + "big\n  prog\n\n  0  0  0     0  0            999 V3000\nM  V30 BEGIN CTAB\n"
                   "M  V30 COUNTS 10000 0 0 0 0\nM  END\n$$$$\n"
        << 0 << 0 << "record 2 could not be read (it is too large: 10000 atoms";
    QTest::newRow("PDB grid of 8001 atoms") << "grid.pdb" << grid << 0 << 0
                                            << "record 1 could not be read (it is too large: 8001 atoms";
    // Record 1, ethanol, loads; record 2 is a single SMILES of 200000 carbons.
    QTest::newRow("SMILES chain of 200,000 carbons")
        << "chain.smi" << "CCO ethanol\n" + QByteArray(200000, 'C') + " chain\n" << 0 << 0
        << "record 2 could not be read (it is too large: 200000 atoms";
    QTest::newRow("20 MB record behind a good one, compressed")
        << "bomb.sdf.gz" << Gzipped(zeros, scratch) << 0 << 0
        << "record 2 could not be read (it is too large: 20.0 MB, more than the 16.0 MB a record may have "
           "(setting \"Molecules/RecordBytesLimit\"))";
    // Two copies of the first cdk2 record against a limit of 1000 bytes: record 1 is already
    // beyond it.
    QTest::newRow("bytes limit from the setting") << "cdk2.sdf" << first + first << 1000 << 0
                                                  << "record 1 could not be read (it is too large: ";
    QTest::newRow("atoms limit from the setting, stated") << "cdk2.sdf" << first << 0 << 10
                                                          << "atoms, more than the 10 a record may have";
    // CML states no atom count, so this limit is met only once the record is parsed; "cml" tells
    // the test to let Open Babel write the first cdk2 molecule as CML.
    QTest::newRow("atoms limit from the setting, counted once parsed")
        << "cdk2.cml" << QByteArray("cml") << 0 << 10 << "record 1 could not be read (it is too large: ";
}

void tst_Documents::recordsBeyondTheLimits()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, contents);
    QFETCH(int, bytesLimit);
    QFETCH(int, atomsLimit);
    QFETCH(QString, problem);
    QTemporaryDir folder;
    // Points user-scope native settings at the temporary folder, so the limits written here land
    // in a file inside it.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, folder.path());
    QSettings settings(QStringLiteral("Orra"), QStringLiteral("OrraHost"));
    settings.setValue(QStringLiteral("Molecules/RecordBytesLimit"), bytesLimit);
    settings.setValue(QStringLiteral("Molecules/RecordAtomsLimit"), atomsLimit);
    // sync writes the values out before Load runs.
    settings.sync();
    const QString path = folder.filePath(name);
    if (contents == "cml")
        Obabel({Cdk2, "-l", "1", "-O", path});
    else
        WriteFile(folder, name, contents);

    const Loaded loaded = Load(path, true);
    // A record beyond a limit does not cost the document; it still holds the other records.
    QVERIFY(loaded.document);
    QVERIFY2(loaded.problems.join('\n').contains(problem), qPrintable(loaded.problems.join('\n')));
}

// Open Babel throws std::out_of_range on the records of this file: each is a record with that problem, and the
// application goes on.
void tst_Documents::openBabelThrowingIsARecordsProblem()
{
    QTemporaryDir folder;
    const QString path = folder.filePath("cdk2.mcdl");
    // Every cdk2 molecule is written as MCDL; reading it back must give at least one molecule, and
    // the first problem names record 1.
    Obabel({Cdk2, "-O", path});
    const Loaded loaded = Load(path, true);
    QVERIFY(loaded.document);
    QVERIFY(MoleculeCount(*loaded.document) >= 1);
    QVERIFY2(loaded.problems.first().contains(": record 1 could not be read (Open Babel failed on it: "),
             qPrintable(loaded.problems.first()));
}

void tst_Documents::fileChangedWhileLoading_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<QString>("problem");
    QTest::newRow("removed") << "remove" << "the file was removed while it was read";
    QTest::newRow("replaced") << "replace" << "the file was replaced while it was read";
}

// The reader keeps the file it opened: it reads that file to its end, and says that the file on disk is another.
void tst_Documents::fileChangedWhileLoading()
{
    QFETCH(QString, change);
    QFETCH(QString, problem);
    QTemporaryDir folder;
    // Five records to index, and one in another file to move over them.
    const QString path = WriteFile(folder, "library.sdf", m_cdk2.mid(0, 5).join());
    const QString other = WriteFile(folder, "other.sdf", m_cdk2.mid(5, 1).join());
    bool changed = false;
    // Runs on the indexing thread; std::exchange sets changed and returns its old value, so only
    // the first call changes the file.
    const auto hook = [&](int) {
        if (std::exchange(changed, true))
            return;
        if (change == "remove")
            QFile::remove(path);
        else
            ::rename(QFile::encodeName(other).constData(), QFile::encodeName(path).constData());
    };
    const Loaded loaded = Load(path, false, WithRecordHook(hook));
    QVERIFY(loaded.document);
    // All five records of the first file are found, and the change is reported once, not once per
    // record.
    QCOMPARE(MoleculeCount(*loaded.document), 5);
    QCOMPARE(loaded.problems.size(), 1);
    QVERIFY2(loaded.problems.first().contains(problem), qPrintable(loaded.problems.first()));
}

// Finding molecules by name, as the editors do, leaves the atoms of the others unbuilt.
void tst_Documents::searchesDoNotBuildAtoms()
{
    QTemporaryDir folder;
    const Loaded loaded = Load(WriteFile(folder, "library.sdf", m_cdk2.join()));
    QVERIFY(loaded.document);
    TreeRoot* root = loaded.document->GetTreeRoot();
    DescendentIterator molecules(root, Molecule::classType, false, Iterator::Ignore);
    int count = 0;
    while (Object* molecule = molecules.GetNext()) {
        ++count;
        // Each molecule must report that no Molecule can be below it; the count then shows that
        // all 47 records were visited.
        QVERIFY(!molecule->MayHaveDescendantsOf(Molecule::classType));
    }
    QCOMPARE(count, 47);
    // Searches by label look into a molecule that was never built only where a label can be.
    QStringList problems;
    // The same file opened at once and built in full, to supply the labels that the unbuilt
    // molecule is asked about.
    const auto builtFile = OpenedFile::Open(Cdk2, {OpenedFile::Reading::AtOnce, {}}, problems);
    const auto built = builtFile->Document();
    Molecule* tenth = MoleculeAt(*loaded.document, 9);
    // Labels of bonds 1, 6 and 12 and of children 1, 6 and 12 of molecule 10 in the built copy
    // must all be possible in the unbuilt one.
    for (int n : {1, 6, 12}) {
        QVERIFY(tenth->MayHaveDescendantLabelled(BondOf(*MoleculeAt(*built, 9), n)->GetLabel()));
        QVERIFY(tenth->MayHaveDescendantLabelled(MoleculeAt(*built, 9)->GetChild(n)->GetLabel()));
    }
    // Each of these labels must be ruled out, among them a leading zero, an open-ended bond label,
    // the empty label and two labels run together.
    for (const char* absent : {"C999", "C0", "X1", "C1-C999", "C1-", "-C1", "C01", "", "C1C2"})
        QVERIFY2(!tenth->MayHaveDescendantLabelled(absent), absent);
    QVERIFY(!tenth->MayHaveDescendantsOf(Molecule::classType));
}

// A library opened from its .gz shows the same molecules as the plain file, in any order of visiting them.
void tst_Documents::compressedLibraryRecordsMatchThePlainFile()
{
    QTemporaryDir folder;
    // 4000 copies of the cdk2 records titled mol-00001 onwards, with "needle" as copy 3500, index
    // 3499 counted from 0.
    const QByteArray plain = Library(m_cdk2, 4000, 3500);
    const Loaded compressed = Load(WriteFile(folder, "library.sdf.gz", Gzipped(plain, folder)));
    const Loaded uncompressed = Load(WriteFile(folder, "library.sdf", plain));
    QVERIFY2(compressed.problems.isEmpty(), qPrintable(compressed.problems.join('\n')));
    QCOMPARE(MoleculeCount(*compressed.document), 4000);
    // Positions jump forward and back, so the compressed reader must reach earlier records again
    // after later ones.
    for (int position : {3499, 10, 3999, 2100, 0, 1234}) {
        Molecule* fromGzip = MoleculeAt(*compressed.document, position);
        Molecule* fromPlain = MoleculeAt(*uncompressed.document, position);
        QCOMPARE(fromGzip->GetLabel(), fromPlain->GetLabel());
        QCOMPARE(fromGzip->GetChildCount(), fromPlain->GetChildCount());
        QVERIFY(fromGzip->GetChildCount() > 0);
        // The last child and the first child's x are compared too, so a record cut or shifted at
        // either end would differ.
        const std::size_t last = fromGzip->GetChildCount() - 1;
        QCOMPARE(fromGzip->GetChild(last)->GetLabel(), fromPlain->GetChild(last)->GetLabel());
        QCOMPARE(static_cast<Atom*>(fromGzip->GetChild(0))->GetX(), static_cast<Atom*>(fromPlain->GetChild(0))->GetX());
    }
    QCOMPARE(MoleculeAt(*compressed.document, 3499)->GetLabel(), std::string("needle"));
}

QTEST_MAIN(tst_Documents)
// The memory of a library's nodes: slots never overlap, within a chunk or across chunks; a freed slot is handed out
// again before new memory is; and writing the free list into freed slots leaves the others as they were.
void tst_Documents::slotPoolKeepsSlotsApartAndReusesThem()
{
    SlotPool pool(100);
    // Slots of 100 bytes round up to the next multiple of 16, 112, in line with the 16-byte
    // alignment checked on each slot.
    QCOMPARE(pool.SlotSize(), std::size_t(112));
    // About three chunks' worth.
    constexpr int Count = 50000;
    // Slot i is filled with the byte i % 251, so neighbouring slots differ and any overlap or
    // stray write fails holds.
    const auto fill = [&pool](void* slot, int i) { std::memset(slot, i % 251, pool.SlotSize()); };
    const auto holds = [&pool](const void* slot, int i) {
        const auto* bytes = static_cast<const unsigned char*>(slot);
        return std::all_of(bytes, bytes + pool.SlotSize(), [i](unsigned char byte) { return byte == i % 251; });
    };
    // The second round starts after every slot was freed, so it is served from the first round's
    // freed slots.
    for (int round = 0; round < 2; ++round) {
        std::vector<void*> handed;
        for (int i = 0; i < Count; ++i) {
            handed.push_back(pool.Allocate());
            QCOMPARE(reinterpret_cast<std::uintptr_t>(handed.back()) % 16, std::uintptr_t(0));
            fill(handed.back(), i);
        }
        std::set<void*> freed;
        // Frees every odd slot, 25000 of them, spread across all chunks.
        for (int i = 1; i < Count; i += 2) {
            pool.Free(handed[i]);
            freed.insert(handed[i]);
        }
        std::set<void*> again;
        for (int i = 1; i < Count; i += 2) {
            handed[i] = pool.Allocate();
            again.insert(handed[i]);
            fill(handed[i], i);
        }
        // The slots allocated again must be exactly the freed ones: no new memory is used while a
        // freed slot waits.
        QVERIFY(again == freed);
        // Even slots were never freed, so their intact pattern shows that the free list written
        // into freed slots touched nothing else.
        for (int i = 0; i < Count; ++i)
            QVERIFY2(holds(handed[i], i), qPrintable(QString("slot %1 of round %2").arg(i).arg(round)));
        for (void* slot : handed)
            pool.Free(slot);
    }
}

#include "tst_documents.moc"
