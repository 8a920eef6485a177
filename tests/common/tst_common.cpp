/*
 * Tests small shared utilities. It covers splitting and joining paths, converting between paths
 * and file URIs, the DovFormat placeholder formatter, and strict text-to-integer parsing. It also
 * checks that a StaticStringTable serves its strings through the StringLoader singleton only while
 * the table object exists. Data-driven checks pair a _data slot of rows with the slot that fetches
 * them.
 */
#include "common/DovFormat.h"
#include "common/Path.h"
#include "common/StaticStringTable.h"
#include "common/StringLoader.h"
#include "common/StringUtils.h"
#include "common/URI.h"

#include <QtTest>

class tst_Common : public QObject
{
    Q_OBJECT

private slots:
    void splitPath_data();
    void splitPath();
    void appendJoinsComponentsOnce();
    void uriRoundTrip();
    void dovFormat_data();
    void dovFormat();
    void stringToInteger_data();
    void stringToInteger();
    void stringTableLivesWithItsObject();
};

void tst_Common::splitPath_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("directory");
    QTest::addColumn<QString>("fileName");
    QTest::newRow("absolute file") << "/data/q/a.chm" << "/data/q" << "a.chm";
    QTest::newRow("file in root") << "/a.chm" << "/" << "a.chm";
    // A name with no directory gives an empty directory part. The empty path gives two empty
    // parts.
    QTest::newRow("bare name") << "a.chm" << "" << "a.chm";
    QTest::newRow("empty") << "" << "" << "";
}

void tst_Common::splitPath()
{
    QFETCH(QString, path);
    QFETCH(QString, directory);
    QFETCH(QString, fileName);
    Path directoryPart, fileNamePart;
    Path::SplitPath(Path(path.toStdWString(), std::wstring()), directoryPart, fileNamePart);
    QCOMPARE(QString::fromStdWString(directoryPart.AsWString()), directory);
    QCOMPARE(QString::fromStdWString(fileNamePart.AsWString()), fileName);
}

void tst_Common::appendJoinsComponentsOnce()
{
    Path path(L"/base/", std::wstring());
    // Append is chained and joins with a single separator even though the base already ends in
    // one.
    path.Append(L"Quillon", true).Append(L"conf", true).Append(L"Dictionary.chm", true);
    QCOMPARE(QString::fromStdString(path.AsString()), QStringLiteral("/base/Quillon/conf/Dictionary.chm"));
    // An empty directory with a file name gives just the name.
    QCOMPARE(QString::fromStdWString(Path(L"", L"x.chm").AsWString()), QStringLiteral("x.chm"));
}

void tst_Common::uriRoundTrip()
{
    const Path path(L"/tmp/Ä q/a.chm", std::wstring());
    const URI uri = URIFromPath(path, "file");
    // The non-ASCII letter and the space appear unescaped in the URI text, and converting back
    // gives an equal Path.
    QCOMPARE(QString::fromStdString(uri.ToString()), QStringLiteral("file:///tmp/Ä q/a.chm"));
    QVERIFY(PathFromURI(uri) == path);
    // An empty Path gives an empty URI, not a bare scheme.
    QVERIFY(URIFromPath(Path(), "file").IsEmpty());
}

void tst_Common::dovFormat_data()
{
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("expected");
    QTest::newRow("number and name") << "%1:%2" << "12:HYDROPHOBIC";
    QTest::newRow("leading separator") << ",%1:%2" << ",12:HYDROPHOBIC";
    QTest::newRow("swapped markers") << "%2-%1" << "HYDROPHOBIC-12";
    // A marker with no matching argument is left as written, and the surplus arguments are
    // ignored.
    QTest::newRow("marker without argument stays") << "%3%" << "%3%";
}

void tst_Common::dovFormat()
{
    QFETCH(QString, pattern);
    QFETCH(QString, expected);
    // The same two arguments, 12 and HYDROPHOBIC, are applied to every pattern. Only the marker
    // order changes the result.
    const std::wstring text = (Common::DovFormat(pattern.toStdWString()) % 12 % std::wstring(L"HYDROPHOBIC")).str();
    QCOMPARE(QString::fromStdWString(text), expected);
}

void tst_Common::stringToInteger_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<int>("value");
    QTest::newRow("plain") << QByteArray("42") << true << 42;
    QTest::newRow("negative") << QByteArray("-3") << true << -3;
    QTest::newRow("blanks around") << QByteArray(" 7 ") << true << 7;
    // Trailing letters, decimals, empty text and values beyond int all fail. Surrounding blanks
    // are accepted.
    QTest::newRow("letters after digits") << QByteArray("5a") << false << -1;
    QTest::newRow("empty") << QByteArray("") << false << -1;
    QTest::newRow("decimal") << QByteArray("2.5") << false << -1;
    QTest::newRow("beyond int") << QByteArray("99999999999") << false << -1;
}

void tst_Common::stringToInteger()
{
    QFETCH(QByteArray, text);
    QFETCH(bool, ok);
    QFETCH(int, value);
    // The failing rows expect parsed to still read -1, its starting value.
    int parsed = -1;
    QCOMPARE(StringUtils::StringToInteger(text.constData(), parsed), ok);
    QCOMPARE(parsed, value);
}

void tst_Common::stringTableLivesWithItsObject()
{
    static const Common::StaticStringTable::StringEntry entries[] = {{0x70002, L"two"}, {0x70001, L"one"}};
    {
        // The table is registered with the singleton loader only while it lives. Entries may be
        // listed out of id order, and an id it lacks gives an empty string.
        const Common::StaticStringTable table(7, entries, 2);
        QCOMPARE(Common::StringLoader::Instance().GetString(0x70001), std::wstring(L"one"));
        QCOMPARE(Common::StringLoader::Instance().GetString(0x70003), std::wstring());
    }
    // Once the table is destroyed, the same id no longer resolves.
    QCOMPARE(Common::StringLoader::Instance().GetString(0x70001), std::wstring());
}

QTEST_GUILESS_MAIN(tst_Common)
#include "tst_common.moc"
