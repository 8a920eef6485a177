/*
 * Checks two parts of record reading against known answers. The record scanner is fed text in
 * blocks of several sizes. Whatever the block size, it must find the same record titles and flag
 * the same broken records, for SDF, MOL2, PDB, XYZ, line-per-record and HIN samples. A gzip
 * indexing reader then inflates a generated SD library while filling an access index. Through the
 * same descriptor, the index must then serve byte ranges of the plain text straight from the
 * compressed file. The cdk2 sample read at construction supplies every record of that library.
 */
#include "app/records/GzipAccessIndex.h"
#include "app/records/GzipIndexingReader.h"
#include "app/records/RecordScanner.h"

#include "RecordFiles.h"
#include "TestSupport.h"

#include <QtTest>

#include <fcntl.h>
#include <unistd.h>

// Lets RecordFormat be a QTest data column and be fetched with QFETCH in recordBoundaries.
Q_DECLARE_METATYPE(RecordFormat)

namespace {

// Path built from the RDKIT_DATA macro; initTestCase skips every test when this file does not give
// 47 records.
const QString Cdk2 = QStringLiteral(RDKIT_DATA "/Contrib/Fastcluster/testdata/cdk2.sdf");

// Result of Scan: titles and problems are parallel lists, entry i of each belonging to the same
// record, and an empty problem means none was reported.
struct Scanned
{
    QStringList titles;
    QStringList problems;
};

// The records found in the bytes, handed to the scanner in blocks of the given size.
Scanned Scan(RecordFormat format, const QByteArray& bytes, int blockSize)
{
    RecordScanner scanner(format);
    // Blocks follow each other without gaps and the last may be shorter: 10 bytes in blocks of 3
    // go in as 3, 3, 3 and 1.
    for (int at = 0; at < bytes.size(); at += blockSize)
        scanner.AddBytes(bytes.constData() + at, static_cast<std::size_t>(std::min(blockSize, int(bytes.size()) - at)));
    // Called once after the last block; rows whose final record has no closing line still expect
    // that record to be found.
    scanner.Finish();
    Scanned scanned;
    for (const ScannedRecord& record : scanner.TakeRecords()) {
        // The record's own bytes, cut from the input by its offset and length, to check how it
        // ends.
        const QByteArray text = bytes.mid(static_cast<int>(record.offset), static_cast<int>(record.length));
        scanned.titles << QString::fromStdString(record.title);
        scanned.problems << QString::fromStdString(record.problem);
        // Each record's bytes start at its first line and end with its last.
        if (record.offset > 0 && bytes[static_cast<int>(record.offset) - 1] != '\n')
            scanned.problems.last() += " (starts inside a line)";
        // A record reaching the end of the input may lack a final newline, so only records ending
        // earlier must end with one.
        if (record.offset + record.length < static_cast<std::uint64_t>(bytes.size()) && !text.endsWith('\n'))
            scanned.problems.last() += " (ends inside a line)";
    }
    return scanned;
}

}

class tst_Records : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void recordBoundaries_data();
    void recordBoundaries();
    void compressedFileReadFromAccessPoints_data();
    void compressedFileReadFromAccessPoints();

private:
    // A library of copies of cdk2's records, each titled "mol-<n>" (1-based, five digits).
    QByteArray Library(int records) const;

    // Read when the test object is made: listing the data tags runs the data functions without initTestCase.
    const QList<QByteArray> m_cdk2 = SdRecords(Cdk2);
};

// Keeps each record from its first newline on, so only the title line is replaced.
QByteArray tst_Records::Library(int records) const
{
    QByteArray library;
    for (int i = 0; i < records; ++i) {
        // Cycles through cdk2's records: with 47 of them, i = 47 reuses the first.
        const QByteArray& record = m_cdk2[i % m_cdk2.size()];
        // The new title is mol- and the 1-based number padded to five digits, as mol-00001 for i =
        // 0.
        library +=
            QByteArray("mol-") + QByteArray::number(i + 1).rightJustified(5, '0') + record.mid(record.indexOf('\n'));
    }
    return library;
}

void tst_Records::initTestCase()
{
    // A skip here skips every test function, so Library never runs without records to cycle
    // through.
    if (m_cdk2.size() != 47)
        QSKIP("needs cdk2.sdf of the rdkit-data package");
}

void tst_Records::recordBoundaries_data()
{
    QTest::addColumn<RecordFormat>("format");
    QTest::addColumn<QByteArray>("bytes");
    // Titles of the records found, in order; a "!" before one means the scan reports a problem with it.
    QTest::addColumn<QStringList>("records");

    // A molfile body without its title line: the program line, a blank comment line, a counts line
    // for one atom and no bonds, one atom and M END. Each row puts its own title line in front.
    const QByteArray mol = "  prog\n\n  1  0  0  0  0  0  0  0  0  0999 V2000\n    0.0 0.0 0.0 C   0  0\nM  END\n";
    QTest::newRow("SDF, two records") << RecordFormat::Sdf << "a\n" + mol + "$$$$\nb\n" + mol + "$$$$\n"
                                      << QStringList{"a", "b"};
    // The $$$$ after ABC shares a line with data, so only the $$$$ on a line of its own closes
    // record a.
    QTest::newRow("SDF, $$$$ inside a data item ends nothing")
        << RecordFormat::Sdf << "a\n" + mol + "> <note>\nABC$$$$\n\n$$$$\nb\n" + mol + "$$$$\n"
        << QStringList{"a", "b"};
    QTest::newRow("SDF, CRLF") << RecordFormat::Sdf
                               << QByteArray("a\n" + mol + "$$$$\nb\n" + mol + "$$$$\n").replace("\n", "\r\n")
                               << QStringList{"a", "b"};
    // chopped(1) drops the final newline too, so the last line, M END, has none.
    QTest::newRow("SDF, no final $$$$") << RecordFormat::Sdf << "a\n" + mol + "$$$$\nb\n" + mol.chopped(1)
                                        << QStringList{"a", "b"};
    QTest::newRow("SDF, blank lines between records")
        << RecordFormat::Sdf << "a\n" + mol + "$$$$\n\n\nb\n" + mol + "$$$$\n\n"
        << QStringList{"a", "b"};
    QTest::newRow("SDF, blank title") << RecordFormat::Sdf << "\n" + mol + "$$$$\n" << QStringList{""};
    QTest::newRow("SDF, blank lines before a title with spaces around it")
        << RecordFormat::Sdf << "\n\n  named  \n" + mol + "$$$$\n" << QStringList{"named"};
    QTest::newRow("SDF, a blank line after the title is no space between records")
        << RecordFormat::Sdf << "a\n\n" + mol + "$$$$\n" << QStringList{"a"};
    // A 300-character title is expected back as its first 256 characters.
    QTest::newRow("SDF, a long title is cut") << RecordFormat::Sdf << QByteArray(300, 'x') + "\n" + mol + "$$$$\n"
                                              << QStringList{QString(256, 'x')};
    // left(30) cuts b inside its counts line, so b is still found but flagged.
    QTest::newRow("SDF, last record cut short")
        << RecordFormat::Sdf << "a\n" + mol + "$$$$\nb\n" + mol.left(30) << QStringList{"a", "!b"};
    // A line that no record can be made from is still returned, titled by that line and flagged.
    QTest::newRow("SDF, text that is no molecule")
        << RecordFormat::Sdf << QByteArray("hello\n") << QStringList{"!hello"};
    // Lines before the first MOLECULE marker belong to no record; the second molecule uses CRLF
    // line ends.
    QTest::newRow("MOL2, comments before the first molecule")
        << RecordFormat::Mol2
        << QByteArray("# made by hand\n@<TRIPOS>MOLECULE\nfirst\n 1 0\n@<TRIPOS>ATOM\n1 C 0 0 0 C.3\n"
                      "@<TRIPOS>MOLECULE\r\nsecond\r\n 1 0\r\n@<TRIPOS>ATOM\r\n1 C 0 0 0 C.3\r\n")
        << QStringList{"first", "second"};
    // A model's title comes from its COMPND line; a model without one is named after its MODEL
    // line with the spacing collapsed.
    QTest::newRow("PDB, models") << RecordFormat::Pdb
                                 << QByteArray("MODEL        1\nCOMPND    one\nATOM      1  C   LIG     1       0.000  "
                                               " 0.000   0.000  1.00  0.00           C\n"
                                               "ENDMDL\nMODEL        2\nATOM      1  C   LIG     1       0.000   0.000 "
                                               "  0.000  1.00  0.00           C\n"
                                               "ENDMDL\nEND\n")
                                 << QStringList{"one", "MODEL 2"};
    // A REMARK Name line names a pose ahead of COMPND, and an empty Name= falls back to the MODEL
    // name.
    QTest::newRow("PDBQT, poses named by their remark")
        << RecordFormat::Pdb
        << QByteArray("MODEL 1\nREMARK VINA RESULT:    -7.1      0.000      0.000\nREMARK  Name = imatinib\n"
                      "COMPND    docked\nATOM      1  C   LIG     1       0.000   0.000   0.000  1.00  0.00    +0.000 C\n"
                      "ENDMDL\nMODEL 2\nREMARK  Name=\nATOM      1  C   LIG     1       0.000   0.000   0.000  1.00  "
                      "0.00    +0.000 C\nENDMDL\n")
        << QStringList{"imatinib", "MODEL 2"};
    // Without MODEL lines the whole file is one record titled from HEADER, and TER does not split
    // it.
    QTest::newRow("PDB, one structure with a header")
        << RecordFormat::Pdb
        << QByteArray(
               "HEADER    KINASE\nATOM      1  C   LIG     1       0.000   0.000   0.000  1.00  0.00           C\n"
               "TER\nHETATM    2  O   HOH     2       1.000   0.000   0.000  1.00  0.00           O\nEND\n")
        << QStringList{"KINASE"};
    // Each record is a count line, a title line and that many atom lines. The non-numeric count is
    // flagged and titled by its own line. cut promises two atoms but gives one, so it is flagged.
    QTest::newRow("XYZ, records, a bad count line, one cut short")
        << RecordFormat::Xyz
        << QByteArray("2\nwater-ish\nO 0 0 0\nH 1 0 0\n\nnot a count\n1\nlone\nC 0 0 0\n2\ncut\nC 0 0 0\n")
        << QStringList{"water-ish", "!not a count", "lone", "!cut"};
    // Each non-blank line is a record titled by the field after the SMILES, split by blank or tab.
    // The header gives Name, the blank line gives nothing, and the last line, C with no name or
    // newline, gives an empty title.
    QTest::newRow("SMILES, a header line is one record")
        << RecordFormat::Lines << QByteArray("SMILES Name\nCCO ethanol\n\nc1ccccc1\tbenzene\r\nC")
        << QStringList{"Name", "ethanol", "benzene", ""};
    // The second molecule has no endmol line, so it is flagged.
    QTest::newRow("HIN, molecules") << RecordFormat::Hin
                                    << QByteArray("forcefield mm+\nmol 1 \"first\"\natom 1 - C ** - 0 0 0 0 0\nendmol "
                                                  "1\nmol 2 \"second\"\natom 1 - C ** - 0 0 0 0 0\n")
                                    << QStringList{"first", "!second"};
}

// The same records, whatever blocks the bytes come in: a boundary straddling two blocks is found exactly once.
void tst_Records::recordBoundaries()
{
    QFETCH(RecordFormat, format);
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, records);
    // From one byte at a time up to the whole input in one block; std::max keeps the size at least
    // 1 so that Scan's offset always advances.
    for (int blockSize : {1, 2, 3, 7, 64, int(bytes.size())}) {
        const Scanned scanned = Scan(format, bytes, std::max(blockSize, 1));
        QStringList found;
        for (int i = 0; i < scanned.titles.size(); ++i)
            found << (scanned.problems[i].isEmpty() ? "" : "!") + scanned.titles[i];
        QVERIFY2(found == records, qPrintable(QString("blocks of %1: %2").arg(blockSize).arg(found.join('|'))));
    }
}

void tst_Records::compressedFileReadFromAccessPoints_data()
{
    // members picks two gzip streams joined end to end over one stream of the whole text.
    QTest::addColumn<bool>("members");
    // The least number of access points the index must hold; 0 means it must hold none.
    QTest::addColumn<int>("points");
    QTest::newRow("one gzip member") << false << 3;
    // Concatenated members are read to the end, without access points.
    QTest::newRow("two gzip members") << true << 0;
}

// Indexing a compressed file leaves an access point every few megabytes; bytes anywhere (at a point, just before
// and after one, straddling one, at the very end) read from them equal the file's; bytes past the end do not read.
void tst_Records::compressedFileReadFromAccessPoints()
{
    QFETCH(bool, members);
    QFETCH(int, points);
    QTemporaryDir folder;
    const QByteArray plain = Library(5000);
    // More than three spans of plain text, so one stream can yield the three access points its row
    // asks for.
    QVERIFY(plain.size() > 3 * static_cast<qsizetype>(GzipAccessIndex::SpanBytes));
    QByteArray compressed = Gzipped(plain.left(plain.size() / 2), folder);
    const QByteArray second = Gzipped(plain.mid(plain.size() / 2), folder);
    // Both halves are compressed either way; with members they are joined, otherwise the whole
    // text is compressed again as a single stream.
    compressed = members ? compressed + second : Gzipped(plain, folder);
    const QString path = WriteFile(folder, "library.sdf.gz", compressed);
    const int descriptor = ::open(QFile::encodeName(path).constData(), O_RDONLY);
    QVERIFY(descriptor >= 0);
    GzipAccessIndex index;
    QByteArray inflated;
    {
        GzipIndexingReader reader(descriptor, index);
        std::size_t size = 0;
        // Reads until Next returns null or an empty block, collecting the inflated text to compare
        // with plain.
        while (const char* bytes = reader.Next(1000003, size)) {
            if (size == 0)
                break;
            inflated.append(bytes, static_cast<qsizetype>(size));
        }
        QVERIFY2(reader.ErrorText().empty(), reader.ErrorText().c_str());
        // The reader must have consumed the whole compressed file, second member included.
        QCOMPARE(reader.CompressedOffset(), static_cast<std::uint64_t>(compressed.size()));
    }
    QVERIFY(inflated == plain);
    // QCOMPARE on a bool expresses "at least points access points".
    QCOMPARE(index.Count() >= static_cast<std::size_t>(points), true);
    if (points == 0)
        QCOMPARE(index.Count(), std::size_t(0));
    const std::uint64_t span = GzipAccessIndex::SpanBytes;
    const std::uint64_t size = static_cast<std::uint64_t>(plain.size());
    // Offsets are in the plain text. The second read ends 5 bytes before span, and the fourth runs
    // from span + 59000 to span + 129000. The sixth ends exactly at the end, and the last crosses
    // the middle, where the second member starts when there are two.
    const std::pair<std::uint64_t, std::uint64_t> reads[] = {{0, 100},
                                                             {span - 10, 5},
                                                             {span + 5000, 3000},
                                                             {span + 60000 - 1000, 70000},
                                                             {2 * span + 12345, 1},
                                                             {size - 500, 500},
                                                             {size / 2 - 100, 200}};
    for (const auto& [offset, length] : reads) {
        std::string bytes(length, '\0');
        // Read answers true only when the index has access points; with none every read is refused
        // and the buffer is not compared.
        QCOMPARE(index.Read(descriptor, offset, bytes), points > 0);
        if (points > 0)
            QVERIFY2(QByteArray::fromStdString(bytes) ==
                         plain.mid(static_cast<qsizetype>(offset), static_cast<qsizetype>(length)),
                     qPrintable(QString::number(offset)));
    }
    std::string past(10, '\0');
    // Starting 5 bytes before the end, 10 bytes would run 5 past it, so the read fails in both
    // rows.
    QVERIFY(!index.Read(descriptor, size - 5, past));
    ::close(descriptor);
}

QTEST_GUILESS_MAIN(tst_Records)
#include "tst_records.moc"
