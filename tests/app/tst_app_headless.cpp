// orra-host without a window, as a pipeline runs it: every kind of cell with good, bad and boundary values, hostile
// workspaces and the command line, each run checked for its exit status, its message, its output and what became
// of the protocol file.

#include "TestSupport.h"
#include "WorkspaceCopy.h"

#include <QtTest>

#include <QProcess>
#include <QTemporaryDir>

#include <functional>
#include <map>

#include <sys/stat.h>

namespace {

// Runs the orra-host executable as a child process against throwaway copies of a sample workspace,
// then checks each run's exit status, standard error, standard output and what became of the
// protocol file. Named fixtures, kept in a table of lambdas, damage a copy before a run by editing
// text in place, writing whole files, turning paths into FIFOs or padding files past a size limit.
// contract takes one row per case through RunHost and compares the results with the row.
// documentsReport and exportDrawings start the host with a plug-in library and check the JSON
// report and the drawing files it writes. SampleWorkspace is the folder every copy is taken from;
// the tests change only the copies.
const QString SampleWorkspace = QStringLiteral(SAMPLE_WORKSPACE);
// The file is left as it was.
const QString Unchanged = QStringLiteral("unchanged");
// Nothing on standard output.
const QString Nothing = QString();

// Result of one host run. The default exit code of -1 stays when the process was killed or did not
// end normally, so no row expecting a real status can pass by accident.
struct HostRun
{
    int exitCode = -1;
    QByteArray out;
    QByteArray error;
};

// Every run must end by itself within this, hostile files or not.
constexpr int RunLimitMs = 60000;

// Starts the host with the arguments as given and waits up to RunLimitMs. Output is read only
// after the process has ended.
HostRun RunHost(const QStringList& arguments)
{
    QProcess host;
    host.start(QStringLiteral(ORRA_HOST_EXECUTABLE), arguments);
    HostRun run;
    // On timeout the process is killed and reaped, and error holds a fixed text. That text
    // contains no row's message, so the message check fails and shows it.
    if (!host.waitForFinished(RunLimitMs)) {
        host.kill();
        host.waitForFinished();
        run.error = "the run did not end";
        return run;
    }
    // A crash counts as -1 rather than whatever exitCode() reports for an abnormal exit.
    run.exitCode = host.exitStatus() == QProcess::NormalExit ? host.exitCode() : -1;
    run.out = host.readAllStandardOutput();
    run.error = host.readAllStandardError();
    return run;
}

// Replaces every occurrence of from with to in the file.
bool Replace(const QString& file, const QByteArray& from, const QByteArray& to)
{
    QByteArray text = ReadFile(file);
    // A missing anchor makes the fixture report failure. contract then stops, instead of running
    // against a workspace that was never changed.
    if (!text.contains(from))
        return false;
    return WriteFile(file, text.replace(from, to));
}

bool MakeFifo(const QString& path)
{
    // mkfifo fails on an existing path, so whatever sits there, a folder or a file, is removed
    // first.
    QDir(path).removeRecursively();
    QFile::remove(path);
    // The FIFO is readable and writable by the owner only. Success means only that mkfifo returned
    // 0.
    return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0;
}

// A file of the size, of comment lines, starting with head.
QByteArray Padded(const QByteArray& head, qint64 size)
{
    // Each appended line is 80 bytes: "# ", 77 'x' and a newline. The loop stops at the first
    // length not below size. For example, a 100-byte head with a size of 260 grows to 180, then
    // 260, and stops there. The result is at least size and at most 79 bytes over it.
    QByteArray text = head;
    const QByteArray line = "# " + QByteArray(77, 'x') + "\n";
    while (text.size() < size)
        text += line;
    return text;
}

// Changes the copied workspace (its folder given) the way a row's fixture names.
using Fixture = std::function<bool(const QString& folder)>;

// Maps a fixture name, as written in a row's first column, to the change made to the copied
// workspace. The empty name changes nothing. at() throws on a name that is not listed.
const std::map<QString, Fixture>& Fixtures()
{
    // Built once, on the first call, and shared by every row after that.
    static const std::map<QString, Fixture> fixtures{
        {"", [](const QString&) { return true; }},
        {"unreadable value",
         [](const QString& folder) {
             // Turns a BoundsType string into a JSON object. The rows expect the entry that
             // Minimum features reads to come back as "1" once that parameter is set, so this is
             // the value being broken.
             return Replace(folder + "/protocol.json", R"("type": "BoundsType", "value": "2")",
                            R"("type": "BoundsType", "value": {"nested": "2"})");
         }},
        {"a key given twice",
         [](const QString& folder) {
             // Writes the "value" key twice in one object, "4" and then "2", so the reader must
             // report the duplicate key rather than silently pick one.
             return Replace(folder + "/protocol.json", R"("type": "BoundsType", "value": "2")",
                            R"("type": "BoundsType", "value": "4", "value": "2")");
         }},
        {"GROUP line naming no number",
         [](const QString& folder) {
             // Swaps the first number of the Acceptors group for "x". The row expects this to be
             // listed as a problem while loading goes on.
             return Replace(folder + "/queries/Hinge.chm", "GROUP Acceptors: 1 5", "GROUP Acceptors: x 5");
         }},
        {"query document without features",
         [](const QString& folder) { return WriteFile(folder + "/queries/Allosteric.chm", "QUERY Allosteric\n"); }},
        {"molecule document without molecules",
         [](const QString& folder) { return WriteFile(folder + "/molecules/ligands.mol2", "\n"); }},
        {"dependency cycle",
         [](const QString& folder) {
             // Both edits are needed for a cycle: the Total features entry is made to depend on
             // Feature combinations, and a list that began with Query is made to begin with Total
             // features. The row expects the cycle named through exactly these two entries. &&
             // stops at the first anchor that is not found.
             const QString file = folder + "/protocol.json";
             return Replace(file, R"("TotalfeaturesOfQueryType", "dependsOn": ["Query"])",
                            R"("TotalfeaturesOfQueryType", "dependsOn": ["Feature combinations"])") &&
                    Replace(file, R"("dependsOn": ["Query", "Minimum features", "Maximum features"])",
                            R"("dependsOn": ["Total features", "Minimum features", "Maximum features"])");
         }},
        {"broken dictionary",
         [](const QString& folder) {
             // Overwrites the dictionary with a second line that is not of the form "FUNCTION
             // <name>". The row for it expects that wording in the refusal.
             return WriteFile(folder + "/Quillon/conf/Dictionary.chm", "FUNCTION CUSTOM_X\nfunction lower\n");
         }},
        {"protocol file is a FIFO", [](const QString& folder) { return MakeFifo(folder + "/protocol.json"); }},
        {"database folder is a FIFO", [](const QString& folder) { return MakeFifo(folder + "/databases"); }},
        {"base directory is a FIFO",
         [](const QString& folder) {
             // baseDirectory is pointed at "base" first, and that path is then made a FIFO. Either
             // step alone would leave a usable base directory.
             return Replace(folder + "/protocol.json", R"("baseDirectory": ".")", R"("baseDirectory": "base")") &&
                    MakeFifo(folder + "/base");
         }},
        {"workspace is a FIFO", [](const QString& folder) { return MakeFifo(folder + "/pipe"); }},
        {"protocol file above the limit",
         [](const QString& folder) {
             // Adds a 4 MiB string member named padding just before "protocol". The file stays
             // valid JSON but grows past 4194304 bytes with the workspace's own text on top.
             const QString file = folder + "/protocol.json";
             const QByteArray padding(4 * 1024 * 1024, 'x');
             return Replace(file, R"("protocol": )", "\"padding\": \"" + padding + "\",\n  \"protocol\": ");
         }},
        {"query document above the limit",
         [](const QString& folder) {
             // Pads the existing query text to 4 * 1024 * 1024 + 1 bytes or more, so it lies over
             // the 4194304-byte limit however long Hinge.chm already is.
             const QString file = folder + "/queries/Hinge.chm";
             return WriteFile(file, Padded(ReadFile(file), 4 * 1024 * 1024 + 1));
         }},
        {"document missing", [](const QString& folder) { return QFile::remove(folder + "/molecules/ligand.sdf"); }},
        {"a chain of 200,000 carbons",
         [](const QString& folder) {
             // Writes a single line of 200,000 'C' followed by the name "chain", and adds the file
             // to the protocol's list next to ligands.mol2 so the workspace actually loads it.
             return WriteFile(folder + "/molecules/chain.smi", QByteArray(200000, 'C') + " chain\n") &&
                    Replace(folder + "/protocol.json", R"("molecules/ligands.mol2")",
                            R"("molecules/ligands.mol2", "molecules/chain.smi")");
         }},
        {"protocol not JSON", [](const QString& folder) { return WriteFile(folder + "/protocol.json", "{ \"parameters\": ["); }},
    };
    return fixtures;
}

}

// Qt Test runs each private slot as a test function. A slot ending in _data fills the table for
// the slot of the same name, which then runs once for each row.
class tst_AppHeadless : public QObject
{
    Q_OBJECT

private slots:
    void contract_data();
    void contract();
    void exportDrawings_data();
    void exportDrawings();
    void documentsReport_data();
    void documentsReport();
};

// One row per case. The workspace argument is added later by contract, so rows list only options
// and their values.
void tst_AppHeadless::contract_data()
{
    QTest::addColumn<QString>("fixture");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    // A part of standard error; empty: nothing but listed problems is expected there.
    QTest::addColumn<QString>("message");
    // A part of standard output, or Nothing.
    QTest::addColumn<QString>("printed");
    // A part of the protocol file after the run, or Unchanged; empty: not looked at.
    QTest::addColumn<QString>("saved");

    // Text shared by every row in which the workspace fails to load, whatever the cause.
    const QString notLoaded = "the workspace could not be loaded as a whole; nothing was set, saved or printed";
    const QString notAmong = "is not among what the cell offers";
    // Refusals from feature cells name what the feature dialog would store instead. For example,
    // "HYDROPHOBIC 3 1" becomes "HYDROPHOBIC 3 3" and "0 0" becomes "0 1".
    const QString dialogStores = "would store it as";
    // Each set row assigns one value and asks for a save, so a refusal shows up both as exit code
    // 1 and as an unchanged protocol file.
    const auto set = [](const QString& assignment) { return QStringList{"--set", assignment, "--save"}; };

    // A drop-down of queries, which also browses for files.
    QTest::newRow("query: a window query") << "" << set("Query=Allosteric") << 0 << "" << Nothing
                                           << R"("value": "Allosteric")";
    // A path to an existing file is accepted where a query name is offered, and it is stored as
    // typed.
    QTest::newRow("query: a query file") << "" << set("Query=queries/Pocket.chm") << 0 << "" << Nothing
                                         << R"("value": "queries/Pocket.chm")";
    // An empty value is accepted. saved is empty, so the file is not looked at afterwards.
    QTest::newRow("query: cleared") << "" << set("Query=") << 0 << "" << Nothing << "";
    QTest::newRow("query: no such query or file") << "" << set("Query=Nope") << 1
                                                  << "\"Nope\" " + notAmong + " (one of \"Hinge\", \"Allosteric\", or the path of an existing file)"
                                                  << Nothing << Unchanged;
    QTest::newRow("query: Browse...") << "" << set("Query=Browse...") << 1
                                      << "opens the dialog \"Choose pharmacophore file(s)\"" << Nothing << Unchanged;
    // A check list of queries.
    QTest::newRow("queries: two, in the list's order") << "" << set("Screening queries=Allosteric,Hinge") << 0 << ""
                                                       << Nothing << R"("value": "Hinge,Allosteric")";
    // Only "Pocket.chm,Hinge" is checked here, not the full stored value, so the row does not fix
    // how the path's folder is written.
    QTest::newRow("queries: a file among them") << "" << set("Screening queries=queries/Pocket.chm,Hinge") << 0 << ""
                                                << Nothing << "Pocket.chm,Hinge";
    QTest::newRow("queries: one unknown") << "" << set("Screening queries=Allosteric,Nope") << 1
                                          << "\"Nope\" " + notAmong << Nothing << Unchanged;
    QTest::newRow("queries: Browse... alone") << "" << set("Screening queries=Browse...") << 1
                                              << "\"Browse...\" opens a file dialog" << Nothing << Unchanged;
    QTest::newRow("queries: Browse... after a query") << "" << set("Screening queries=Hinge,Browse...") << 1
                                                      << "\"Browse...\" opens a file dialog" << Nothing << Unchanged;
    // A dialog line the user may also type into.
    QTest::newRow("query list: as the dialog stores it") << "" << set("Query list=Hinge,Allosteric") << 0 << ""
                                                         << Nothing << R"("value": "Hinge,Allosteric")";
    QTest::newRow("query list: typed text is kept as typed") << "" << set("Query list=Hinge, Allosteric") << 0 << ""
                                                             << Nothing << R"("value": "Hinge, Allosteric")";
    // Features with counts.
    QTest::newRow("counted features: within the limits") << "" << set("Required features=HB_ACCEPTOR 0 1,HYDROPHOBIC 5 5")
                                                         << 0 << "" << Nothing << R"("value": "HB_ACCEPTOR 0 1,HYDROPHOBIC 5 5")";
    // Rows in this group are refused with status 1 and leave the file byte for byte as it was.
    QTest::newRow("counted features: minimum above maximum") << "" << set("Required features=HYDROPHOBIC 3 1") << 1
                                                             << dialogStores + " \"HYDROPHOBIC 3 3\"" << Nothing << Unchanged;
    QTest::newRow("counted features: count above 5") << "" << set("Required features=HYDROPHOBIC 0 6") << 1
                                                     << "0 <= MIN <= MAX <= 5" << Nothing << Unchanged;
    QTest::newRow("counted features: maximum 0") << "" << set("Required features=HYDROPHOBIC 0 0") << 1
                                                 << dialogStores + " \"HYDROPHOBIC 0 1\"" << Nothing << Unchanged;
    QTest::newRow("counted features: unknown name") << "" << set("Required features=FOO 1 1") << 1
                                                    << dialogStores + " \"\"" << Nothing << Unchanged;
    QTest::newRow("counted features: lower case") << "" << set("Required features=hydrophobic 0 3") << 1
                                                  << dialogStores << Nothing << Unchanged;
    QTest::newRow("counted features: out of row order") << "" << set("Required features=HYDROPHOBIC 0 3,HB_ACCEPTOR 1 2")
                                                        << 1 << dialogStores + " \"HB_ACCEPTOR 1 2,HYDROPHOBIC 0 3\""
                                                        << Nothing << Unchanged;
    // Features without counts.
    QTest::newRow("features: a dictionary name") << "" << set("Excluded features=HALOGEN_BOND") << 0 << "" << Nothing
                                                 << R"("value": "HALOGEN_BOND")";
    QTest::newRow("features: with counts") << "" << set("Excluded features=HYDROPHOBIC 1 2") << 1 << dialogStores
                                           << Nothing << Unchanged;
    QTest::newRow("fingerprint: a custom name") << "" << set("Fingerprint features=CUSTOM_Y") << 0 << "" << Nothing
                                                << R"("value": "CUSTOM_Y")";
    QTest::newRow("fingerprint: a name it does not list") << "" << set("Fingerprint features=HALOGEN_BOND") << 1
                                                          << dialogStores + " \"\"" << Nothing << Unchanged;
    // Lines take what can be typed; computed and unsupported cells nothing.
    QTest::newRow("bound: a whole number") << "" << set("Minimum features=1") << 0 << "" << Nothing
                                           << R"("value": "1")";
    QTest::newRow("bound: typed text is kept as typed") << "" << set("Minimum features=2 or so") << 0 << "" << Nothing
                                                        << R"("value": "2 or so")";
    // A computed cell refuses any value, even one that looks valid.
    QTest::newRow("total: computed") << "" << set("Total features=9") << 1 << "computed from other parameters"
                                     << Nothing << Unchanged;
    QTest::newRow("structure: a molecule not open") << "" << set("Structure=other") << 1
                                                    << "is not one of the choices of \"Structure\"" << Nothing << Unchanged;
    // Drop-downs of what the supporters offer.
    QTest::newRow("database: one of the folder's") << "" << set("Database=Kinase fragments") << 0 << "" << Nothing
                                                   << R"("value": "Kinase fragments")";
    QTest::newRow("database: none of them") << "" << set("Database=Nope") << 1
                                            << "\"Nope\" " + notAmong + " (one of \"Approved drugs\", \"Kinase fragments\", \"Natural products\")"
                                            << Nothing << Unchanged;
    QTest::newRow("feature group: the query's") << "" << set("Feature group=Acceptors") << 0 << "" << Nothing
                                                << R"("value": "Acceptors")";
    QTest::newRow("feature group: not the query's") << "" << set("Feature group=Nope") << 1 << notAmong << Nothing
                                                    << Unchanged;
    QTest::newRow("torsions: atoms the molecule lacks") << "" << set("Fixed torsions=999-1000") << 1
                                                        << "\"first-second\" atom numbers" << Nothing << Unchanged;
    // Text that is not a pair of atom numbers gets the generic refusal, unlike numbers the
    // molecule lacks, which name the "first-second" form.
    QTest::newRow("torsions: not numbers") << "" << set("Fixed torsions=abc") << 1 << notAmong << Nothing << Unchanged;
    QTest::newRow("a feature cell without editor says why") << "broken dictionary" << set("Excluded features=HYDROPHOBIC")
                                                            << 1 << "expected \"FUNCTION <name>\"" << Nothing << Unchanged;
    // Names and assignments.
    QTest::newRow("unknown name") << "" << set("Colour=red") << 1 << "the protocol has no parameter named \"Colour\""
                                  << Nothing << Unchanged;
    QTest::newRow("no equals sign") << "" << set("Query") << 1 << "expected NAME=VALUE" << Nothing << Unchanged;
    // The control character reaches the host inside the argument. The message must show it escaped
    // as \x01.
    QTest::newRow("control characters are shown, not written") << "" << set("Co\x01lour=red") << 1 << "Co\\x01lour"
                                                               << Nothing << Unchanged;
    // The first --set is refused, so the valid one after it is not applied, nothing is saved and
    // --print prints nothing, even though the exit status is 1 and not a load failure.
    QTest::newRow("a refused value stops the later ones")
        << "" << QStringList{"--set", "Database=Nope", "--set", "Minimum features=1", "--save", "--print"} << 1
        << notAmong << Nothing << Unchanged;

    // A value in the file that cannot be read: listed; setting that very parameter lets the save go on.
    QTest::newRow("unreadable value: set, saved") << "unreadable value" << set("Minimum features=1") << 0
                                                  << "could not be read" << Nothing
                                                  << R"("type": "BoundsType", "value": "1")";
    // A save is refused while an unreadable value remains that the run did not overwrite.
    QTest::newRow("unreadable value: another set, save refused") << "unreadable value" << set("Maximum features=4") << 1
                                                                 << "Set a value for it, or mend the file" << Nothing << Unchanged;
    QTest::newRow("unreadable value: printed") << "unreadable value" << QStringList{"--print"} << 0 << "could not be read"
                                               << "\"name\": \"Minimum features\"" << Unchanged;
    // Problems inside documents that opened are listed; the run goes on.
    QTest::newRow("a key given twice is listed") << "a key given twice" << set("Minimum features=1") << 0
                                                 << "the key \"value\" is given more than once" << Nothing
                                                 << R"("type": "BoundsType", "value": "1")";
    QTest::newRow("a GROUP line that names no number") << "GROUP line naming no number" << set("Minimum features=1") << 0
                                                       << "group \"Acceptors\" names feature \"x\", which is not a feature number"
                                                       << Nothing << R"("value": "1")";
    QTest::newRow("a query document without features") << "query document without features" << set("Minimum features=1")
                                                       << 0 << "no FIT line with features" << Nothing << R"("value": "1")";
    QTest::newRow("a molecule document without molecules")
        << "molecule document without molecules" << set("Minimum features=1") << 0 << "no molecule could be read"
        << Nothing << R"("value": "1")";
    // The printed protocol is JSON, so the quotes around the names arrive escaped as \" in the
    // output.
    QTest::newRow("a dependency cycle is named") << "dependency cycle" << QStringList{"--print"} << 0 << ""
                                                 << "Depends on itself through the cycle of \\\"Total features\\\", \\\"Feature combinations\\\""
                                                 << Unchanged;

    // What keeps a workspace from loading whole.
    QTest::newRow("protocol file that is a FIFO") << "protocol file is a FIFO" << set("Minimum features=1") << 3
                                                  << "cannot read the protocol file (it is a FIFO)" << Nothing << "";
    // PIPE is replaced by contract with the FIFO's path, which takes the place of the workspace
    // argument.
    QTest::newRow("workspace argument that is a FIFO") << "workspace is a FIFO" << QStringList{"--print", "PIPE"} << 3
                                                       << "is a FIFO, not a workspace folder or protocol file" << Nothing
                                                       << Unchanged;
    QTest::newRow("database folder that is a FIFO") << "database folder is a FIFO" << set("Minimum features=1") << 3
                                                    << "is a FIFO, not a folder" << Nothing << Unchanged;
    QTest::newRow("base directory that is a FIFO") << "base directory is a FIFO" << set("Minimum features=1") << 3
                                                   << "is a FIFO, not a folder" << Nothing << Unchanged;
    QTest::newRow("protocol file above the limit") << "protocol file above the limit" << set("Minimum features=1") << 3
                                                   << "more than the limit of 4194304 bytes for a protocol file"
                                                   << Nothing << Unchanged;
    QTest::newRow("query document above the limit") << "query document above the limit" << set("Minimum features=1") << 3
                                                    << "more than the limit of 4194304 bytes for a query file" << Nothing
                                                    << Unchanged;
    QTest::newRow("protocol not JSON") << "protocol not JSON" << set("Minimum features=1") << 3 << notLoaded << Nothing
                                       << Unchanged;
    QTest::newRow("a document missing") << "document missing" << set("Minimum features=1") << 3 << notLoaded << Nothing
                                        << Unchanged;
    // An unloadable plug-in library stops the whole workspace from loading, not just one cell.
    QTest::newRow("a plug-in that does not load") << ""
                                                  << QStringList{"--plugin-library", "/nonexistent/libNothing.so", "--print"}
                                                  << 3 << notLoaded << Nothing << Unchanged;
    // Reading its details once asked the toolkit for residues, a recursion as deep as the chain.
    QTest::newRow("a record with a very long chain") << "a chain of 200,000 carbons" << QStringList{"--documents"} << 0
                                                     << "" << "chain.smi" << Unchanged;
    // Even with status 3, --documents still prints a report holding a "documents" key.
    QTest::newRow("documents report of a workspace not whole") << "document missing" << QStringList{"--documents"} << 3
                                                               << "the workspace could not be loaded as a whole\n"
                                                               << "\"documents\"" << Unchanged;

    // The screenshot: its format by its suffix, and written before anything is saved.
    QTest::newRow("screenshot in a format no writer has") << "" << QStringList{"--screenshot", "SCRATCH/shot.txt", "--save"}
                                                          << 2 << "the suffix names no image format" << Nothing << Unchanged;
    // The screenshot is written before saving and printing, so its failure leaves the file
    // unchanged and standard output empty despite --save and --print.
    QTest::newRow("screenshot that cannot be written")
        << "" << QStringList{"--set", "Minimum features=1", "--save", "--print", "--screenshot", "/nonexistent/shot.png"}
        << 1 << "cannot write the screenshot" << Nothing << Unchanged;
    QTest::newRow("screenshot as JPEG") << "" << QStringList{"--screenshot", "SCRATCH/shot.jpg"} << 0 << "" << Nothing
                                        << Unchanged;

    // The command line.
    QTest::newRow("--set without value") << "" << QStringList{"--save", "--set"} << 2 << "--set needs NAME=VALUE"
                                         << Nothing << Unchanged;
    QTest::newRow("unknown option") << "" << QStringList{"--fast"} << 2 << "unexpected argument \"--fast\"" << Nothing
                                    << Unchanged;
    QTest::newRow("unknown short option") << "" << QStringList{"-x", "--print"} << 2 << "unexpected argument \"-x\""
                                          << Nothing << Unchanged;
    // --help exits 0 and prints usage text that includes the list of exit statuses.
    QTest::newRow("--help") << "" << QStringList{"--help"} << 0 << "" << "  3  the workspace could not be loaded" << Unchanged;
    // -h wins over the options after it: the run only prints help, which mentions --documents.
    QTest::newRow("-h before another option") << "" << QStringList{"-h", "--print"} << 0 << "" << "--documents"
                                              << Unchanged;
    // ORRA_VERSION is joined to the neighbouring literals at compile time, so it must expand to a
    // string literal.
    QTest::newRow("--version") << "" << QStringList{"--version"} << 0 << "" << "orra-host " ORRA_VERSION "\n"
                               << Unchanged;
}

// Each run works on a fresh copy of the sample workspace, given last unless the row names another place or ends
// with an option that lacks its value.
void tst_AppHeadless::contract()
{
    // Rows from contract_data supply what the host should do and how its run must end.
    QFETCH(QString, fixture);
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QString, message);
    QFETCH(QString, printed);
    QFETCH(QString, saved);
    QTemporaryDir folder;
    // Every row starts from its own fresh copy, so fixtures and saves never reach other rows.
    QVERIFY(CopyFolder(SampleWorkspace, folder.path()));
    QVERIFY2(Fixtures().at(fixture)(folder.path()), qPrintable(fixture));
    const QString file = folder.filePath("protocol.json");
    // A FIFO in the protocol's place is not read, since reading it would block. before then stays
    // empty, and no FIFO row compares against it.
    const QByteArray before = QFileInfo(file).isFile() ? ReadFile(file) : QByteArray();
    QTemporaryDir scratch;
    // Screenshots go to a separate scratch folder. replaceInStrings edits inside each argument, so
    // "SCRATCH/shot.txt" becomes that folder's path plus "/shot.txt".
    arguments.replaceInStrings("SCRATCH", scratch.path());
    // removeAll returns how many PIPE tokens it dropped. Non-zero means the FIFO stands in for the
    // workspace. When the last argument is a bare --set, the workspace goes first so that --set
    // still lacks its value; for example, {"--save", "--set"} becomes {folder, "--save", "--set"}.
    if (arguments.removeAll("PIPE"))
        arguments << folder.filePath("pipe");
    else if (arguments.last() == "--set")
        arguments.prepend(folder.path());
    else
        arguments << folder.path();

    // Standard error is passed as the failure text, so a wrong status shows what the host
    // reported.
    const HostRun run = RunHost(arguments);
    QVERIFY2(run.exitCode == exitCode, run.error.constData());
    // An empty message is contained in any output, so such rows check only the other columns here.
    QVERIFY2(run.error.contains(message.toUtf8()), run.error.constData());
    // A pipeline reads standard error for the run's problems: the platform's notes are not among them.
    QVERIFY2(!run.error.contains("propagateSizeHints"), run.error.constData());
    // An empty printed column demands that standard output be completely empty.
    if (printed.isEmpty())
        QCOMPARE(run.out, QByteArray());
    else
        QVERIFY2(run.out.contains(printed.toUtf8()), run.out.left(2000).constData());
    // Unchanged compares the bytes exactly. An empty saved skips the file. Any other text only has
    // to appear somewhere in the file after the run.
    if (saved == Unchanged)
        QCOMPARE(ReadFile(file), before);
    else if (!saved.isEmpty())
        QVERIFY2(ReadFile(file).contains(saved.toUtf8()), ReadFile(file).constData());
    // Only the JPEG row writes shot.jpg. Its first three bytes are compared with the start the row
    // expects of that format.
    if (arguments.contains(scratch.filePath("shot.jpg"))) {
        QFile shot(scratch.filePath("shot.jpg"));
        QVERIFY(shot.open(QIODevice::ReadOnly));
        QCOMPARE(shot.read(3), QByteArray("\xff\xd8\xff"));
    }
}

// An empty ligand keeps the sample's ligand.sdf. ligandMolecules is the count the report must give
// for that document.
void tst_AppHeadless::documentsReport_data()
{
    QTest::addColumn<QByteArray>("ligand");
    QTest::addColumn<int>("status");
    QTest::addColumn<int>("ligandMolecules");
    QTest::newRow("sample workspace") << QByteArray() << 0 << 1;
    // Listed in the report, as a problem inside a document that opened.
    QTest::newRow("a molecule file without molecules") << QByteArray("\n") << 0 << 0;
}

// orra-host --documents waits until every document is indexed and prints each with its count and problems.
void tst_AppHeadless::documentsReport()
{
    // The host is given the plug-in library here, unlike the contract rows.
    QFETCH(QByteArray, ligand);
    QFETCH(int, status);
    QFETCH(int, ligandMolecules);
    QTemporaryDir folder;
    QVERIFY(CopyFolder(SAMPLE_WORKSPACE, folder.path()));
    // A non-empty ligand overwrites the sample's ligand.sdf before the run.
    if (!ligand.isEmpty())
        QVERIFY(::WriteFile(folder.filePath("molecules/ligand.sdf"), ligand));
    QProcess host;
    host.start(ORRA_HOST_EXECUTABLE, {"--plugin-library", PLUGIN_PATH, "--documents", folder.path()});
    QVERIFY(host.waitForFinished(60000));
    QCOMPARE(host.exitCode(), status);
    // The report is read as a JSON object holding an array under "documents". Output that is not
    // such JSON yields an empty array and fails the check below.
    const QJsonArray documents = QJsonDocument::fromJson(host.readAllStandardOutput()).object()["documents"].toArray();
    QVERIFY(!documents.isEmpty());
    bool ligandSeen = false;
    // Every document must be of kind molecules or query. Only ligand.sdf is checked for its count.
    for (const QJsonValue& value : documents) {
        const QJsonObject document = value.toObject();
        QVERIFY(document["kind"] == "molecules" || document["kind"] == "query");
        if (!document["path"].toString().endsWith("ligand.sdf"))
            continue;
        ligandSeen = true;
        QCOMPARE(document["molecules"].toInt(), ligandMolecules);
        // A document with molecules must list no problems, and one without molecules must list at
        // least one.
        QCOMPARE(document["problems"].toArray().isEmpty(), ligandMolecules > 0);
    }
    // Fails if the report does not mention ligand.sdf at all.
    QVERIFY(ligandSeen);
}

// drawn lists the record positions in ligand.sdf for which a molfile and an SVG must be written.
void tst_AppHeadless::exportDrawings_data()
{
    QTest::addColumn<QByteArray>("ligand");
    QTest::addColumn<int>("status");
    // Positions of ligand.sdf's records whose drawings are written.
    QTest::addColumn<QList<int>>("drawn");
    QTest::newRow("sample workspace") << QByteArray() << 0 << QList<int>{1};
    // A valid V2000 record: two atoms and one bond, ending in "M  END" and "$$$$".
    const QByteArray good = "good\n  prog\n\n  2  1  0  0  0  0  0  0  0  0999 V2000\n"
                            "    0.0000    0.0000    0.0000 C   0  0\n    1.5000    0.0000    0.0000 O   0  0\n"
                            "  1  2  1  0\nM  END\n$$$$\n";
    // Three records with the middle one broken: its counts line promises two atoms and a bond, but
    // only a short line follows. Records 1 and 3 are still drawn, and the run ends with 3.
    QTest::newRow("a record that cannot be read")
        << good + "bad\n  prog\n\n  2  1  0  0  0  0  0  0  0  0999 V2000\n    1.0\nM  END\n$$$$\n" + good << 3
        << QList<int>{1, 3};
}

// orra-host --export-drawings writes each record's drawn molecule and drawing; a record that cannot be read is
// named on standard error and fails the run.
void tst_AppHeadless::exportDrawings()
{
    // Drawings go to a folder inside the copy, named for each record as document name, position
    // and suffix.
    QFETCH(QByteArray, ligand);
    QFETCH(int, status);
    QFETCH(QList<int>, drawn);
    QTemporaryDir folder;
    QVERIFY(CopyFolder(SAMPLE_WORKSPACE, folder.path()));
    if (!ligand.isEmpty())
        QVERIFY(::WriteFile(folder.filePath("molecules/ligand.sdf"), ligand));
    const QString output = folder.filePath("drawings");
    QProcess host;
    host.start(ORRA_HOST_EXECUTABLE, {"--plugin-library", PLUGIN_PATH, "--export-drawings", output, folder.path()});
    QVERIFY(host.waitForFinished(60000));
    const QString errors = QString::fromLocal8Bit(host.readAllStandardError());
    QVERIFY2(host.exitCode() == status, qPrintable(errors));
    // The message naming record 2 must appear exactly when the run fails.
    QCOMPARE(errors.contains(QLatin1String("ligand.sdf: record 2 could not be read")), status != 0);
    QList<int> written;
    // Positions 1 to 3 cover both rows. An empty read of a molfile is taken as not written, and
    // each written molfile must have its matching SVG.
    for (int position = 1; position <= 3; ++position) {
        const QByteArray molfile = ::ReadFile(QDir(output).filePath(QStringLiteral("ligand.sdf.%1.mol").arg(position)));
        if (molfile.isEmpty())
            continue;
        written << position;
        QVERIFY(molfile.contains("V2000") && molfile.contains("M  END"));
        QVERIFY(::ReadFile(QDir(output).filePath(QStringLiteral("ligand.sdf.%1.svg").arg(position))).contains("<svg"));
    }
    // The written positions must equal drawn in order, so an extra drawing for the broken record
    // also fails.
    QCOMPARE(written, drawn);
    // Records of the other molecule document are exported in the same run.
    QVERIFY(QFileInfo::exists(QDir(output).filePath("ligands.mol2.1.mol")));
}

QTEST_MAIN(tst_AppHeadless)
#include "tst_app_headless.moc"
