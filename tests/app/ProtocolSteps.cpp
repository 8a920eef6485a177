/*
 * Runs a protocol document through steps chosen from outside and compares it after each step with
 * a reference model made of plain value maps. The constructor writes a protocol file and a query
 * file into the folder and loads them. Run then calls Step, which picks one action through Pick,
 * lets the event loop turn and calls Check. Each action updates m_history, m_index, m_cleanIndex,
 * m_file and m_features alongside the document, and Expected derives every value the document
 * should show from them. Fail keeps only the first mismatch, so every later check returns at once.
 */
#include "ProtocolSteps.h"

#include "app/protocol/ProtocolDocument.h"
#include "app/protocol/ProtocolModel.h"
#include "app/protocol/WorkspaceLoader.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QRegularExpression>
#include <QTimer>
#include <QUndoStack>

namespace {

// The rows Commit may change. CheckFile compares only these with the saved file, because Total and
// Combinations are derived.
const QStringList EditedRows = {QStringLiteral("Query"), QStringLiteral("Low"), QStringLiteral("High"),
                                QStringLiteral("Free")};
// WriteQuery puts the first m_features of these names into the query file, so the count runs from
// 0 to 5.
const QStringList Features = {QStringLiteral("POS_IONIZABLE"), QStringLiteral("HB_ACCEPTOR"),
                              QStringLiteral("RING_AROMATIC"), QStringLiteral("HYDROPHOBIC"),
                              QStringLiteral("HB_DONOR")};
// Bounds whose reading is plain: whole numbers, and texts that are none.
const QStringList Bounds = {"0", "1", "2", "3", "4", "5", "6", "-1", "x", ""};
// Keys the host never edits, each with a text a careless round trip would change.
const QByteArrayList Untouched = {R"("version": 12345678901234567890)", R"("zero": -0.0)",
                                  R"("text": "caf\u00e9 \ud800")", R"("note": 1E+2)"};

// The starting protocol. Total and Combinations have no value and depend on other rows. Query is
// relative to the folder, Low is a JSON number, and Free is a string with escaped quotes. The
// version, zero, text and note keys are the ones Untouched expects to find byte for byte after a
// save.
const QByteArray Protocol = R"({
  "version": 12345678901234567890,
  "zero": -0.0,
  "text": "caf\u00e9 \ud800",
  "baseDirectory": ".",
  "databaseFolder": ".",
  "parameters": [
    { "name": "Query", "type": "QueryType", "value": "queries/Q.chm" },
    { "name": "Low", "type": "BoundsType", "value": 2, "note": 1E+2 },
    { "name": "High", "type": "BoundsType", "value": "3" },
    { "name": "Free", "type": "BoundsType", "value": "free, \"text\"" },
    { "name": "Total", "type": "TotalfeaturesOfQueryType", "dependsOn": ["Query"] },
    { "name": "Combinations", "type": "CombinationsOfQueryBoundsBoundsType", "dependsOn": ["Query", "Low", "High"] }
  ]
}
)";

bool WriteBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

QByteArray ReadBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A whole number gives itself and any other text gives 0. So "x" and "" give 0 and "-1" gives -1,
// and every one of these makes Combinations 0.
int Bound(const QString& text)
{
    bool whole = false;
    const int value = text.toInt(&whole);
    return whole ? value : 0;
}

// The binomial coefficient, built as a running product that stays whole at each step. For n 5 and
// k 2 it goes 1, then 1·4/1 = 4, then 4·5/2 = 10; k 0 gives 1.
double Binomial(int n, int k)
{
    double value = 1.0;
    for (int i = 1; i <= k; ++i)
        value = value * (n - k + i) / i;
    return value;
}

// A missing row gives "<no row>", which matches no expected text, so Check reports it as a
// mismatch.
QString Value(const ProtocolDocument& document, const QString& name)
{
    const ProtocolModel& model = document.Model();
    const int row = model.FindRow(name.toStdWString());
    return row < 0 ? QStringLiteral("<no row>") : QString::fromStdWString(model.GetParameter(row).GetValue());
}

}

// m_file starts as what the written protocol holds: the relative query path is made absolute
// through QueryPath, and the number 2 becomes the text "2". Reload then loads the document and
// seeds the history, so the tally and the log begin with one reload.
ProtocolSteps::ProtocolSteps(const QString& folder, Choose choose)
    : m_folder(folder)
    , m_choose(std::move(choose))
{
    QDir(m_folder).mkpath(QStringLiteral("queries"));
    WriteBytes(QDir(m_folder).filePath(QStringLiteral("protocol.json")), Protocol);
    WriteQuery(m_features);
    m_file = Values{{"Query", QueryPath()}, {"Low", "2"}, {"High", "3"}, {"Free", "free, \"text\""}};
    Reload();
}

ProtocolSteps::~ProtocolSteps() = default;

// Checks the freshly loaded state before any step. The loop ends at the first failure, when the
// choices run out, or after maxSteps. The step during which the choices run out still completes
// and is checked.
QString ProtocolSteps::Run(int maxSteps)
{
    Check(QStringLiteral("loading"));
    while (m_failure.isEmpty() && !m_exhausted && m_steps < maxSteps) {
        Step();
        ++m_steps;
    }
    return m_failure;
}

int ProtocolSteps::StepsRun() const
{
    return m_steps;
}

// QMap iterates in key order, so the kinds come out in alphabetical order.
QString ProtocolSteps::Tally() const
{
    QStringList counts;
    for (auto count = m_tally.begin(); count != m_tally.end(); ++count)
        counts << QStringLiteral("%1 %2").arg(count.key()).arg(count.value());
    return counts.join(QStringLiteral(", "));
}

// Pick(100) splits the steps into 40% commit, 15% undo, 10% redo, 12% save, 8% reload, 5% protocol
// file edit and 10% query file edit. Once the choices run out, Pick gives 0, so that last step is
// a commit.
void ProtocolSteps::Step()
{
    const unsigned kind = Pick(100);
    if (kind < 40)
        Commit();
    else if (kind < 55)
        Undo();
    else if (kind < 65)
        Redo();
    else if (kind < 77)
        Save();
    else if (kind < 85)
        Reload();
    else if (kind < 90)
        EditProtocolFile();
    else
        EditQueryFile();
    // The window's event loop turns between any two user actions.
    QCoreApplication::processEvents();
    Check(m_log.isEmpty() ? QString() : m_log.last());
}

void ProtocolSteps::Commit()
{
    const QString name = EditedRows.at(static_cast<int>(Pick(EditedRows.size())));
    QString text;
    if (name == QLatin1String("Query")) {
        // Query commits use the real query path, an empty text or random text, one choice in three
        // each, so Total and Combinations move between the query's counts and 0.
        const unsigned choice = Pick(3);
        text = choice == 0 ? QueryPath() : choice == 1 ? QString() : RandomText();
    } else if (name == QLatin1String("Free")) {
        text = RandomText();
    } else {
        text = Bounds.at(static_cast<int>(Pick(Bounds.size())));
    }
    ++m_tally["commit"];
    m_log << QStringLiteral("commit %1 = \"%2\"").arg(name, text);
    ProtocolModel& model = m_document->Model();
    const int row = model.FindRow(name.toStdWString());
    const Values& current = m_history[m_index];
    // Committing the value a row already holds, on a row showing no error or load note, is
    // expected to leave the undo stack alone, so the reference adds no step either. An error or a
    // note makes even the same text count as a change.
    const bool unchanged = current[name] == text && model.GetErrorText(row).empty() && model.GetLoadNote(row).empty();
    m_document->Commit(row, text.toStdWString(), std::wstring(), std::wstring());
    if (unchanged)
        return;
    Values next = current;
    next[name] = text;
    // A new step drops any redo tail. If the saved state lay in that tail, no index can reach it
    // again, so m_cleanIndex becomes -1.
    m_history.resize(static_cast<std::size_t>(m_index + 1));
    if (m_cleanIndex > m_index)
        m_cleanIndex = -1;
    m_history.push_back(next);
    ++m_index;
}

void ProtocolSteps::Undo()
{
    ++m_tally["undo"];
    m_log << QStringLiteral("undo");
    m_document->UndoStack()->undo();
    // Undo at index 0 changes nothing, so the reference index stays at 0 as well.
    m_index = std::max(0, m_index - 1);
}

void ProtocolSteps::Redo()
{
    ++m_tally["redo"];
    m_log << QStringLiteral("redo");
    m_document->UndoStack()->redo();
    // Redo at the newest step changes nothing, so the index stops at the last history entry.
    m_index = std::min(static_cast<int>(m_history.size()) - 1, m_index + 1);
}

void ProtocolSteps::Save()
{
    ++m_tally["save"];
    m_log << QStringLiteral("save");
    const QString file = QDir(m_folder).filePath(QStringLiteral("protocol.json"));
    // The bytes on disk just before saving. They show whether an outside edit happened since the
    // last load or save, and whether this save touched the file.
    const QByteArray before = ReadBytes(file);
    QString error;
    ProtocolDocument::SaveResult result = m_document->Save(error);
    // Outside edits that end where they began leave nothing to protect.
    if (before != m_knownBytes) {
        // After an outside change, the first save must report ChangedOnDisk and leave the file
        // exactly as it was. Only then is the save repeated with true as its second argument, to
        // write over the change.
        if (result != ProtocolDocument::SaveResult::ChangedOnDisk || ReadBytes(file) != before)
            return Fail(QStringLiteral("a file changed outside is not saved over without asking (save gave %1: %2)")
                            .arg(static_cast<int>(result))
                            .arg(error));
        m_log << QStringLiteral("save over the outside change");
        result = m_document->Save(error, true);
    }
    if (result != ProtocolDocument::SaveResult::Saved)
        return Fail(QStringLiteral("saving works: %1").arg(error));
    // After a successful save, the file holds the current reference values and the current index
    // becomes the clean one. Later saves compare against these new bytes.
    m_file = m_history[m_index];
    m_cleanIndex = m_index;
    m_knownBytes = ReadBytes(file);
    CheckFile();
}

void ProtocolSteps::Reload()
{
    ++m_tally["reload"];
    m_log << QStringLiteral("reload");
    // A new document has a fresh undo stack, so the reference history restarts from what the file
    // holds, clean at index 0.
    m_document = std::make_unique<ProtocolDocument>();
    m_document->Load(WorkspaceLoader::Load(m_folder));
    m_history = {m_file};
    m_index = 0;
    m_cleanIndex = 0;
    m_knownBytes = ReadBytes(QDir(m_folder).filePath(QStringLiteral("protocol.json")));
}

void ProtocolSteps::EditProtocolFile()
{
    // Picking the High value the file already holds would change nothing, so 7, a value Bounds
    // never gives, takes its place.
    QString text = Bounds.at(static_cast<int>(Pick(Bounds.size())));
    if (text == m_file["High"])
        text = QStringLiteral("7");
    ++m_tally["protocol file edited"];
    m_log << QStringLiteral("outside: High = \"%1\" in the protocol file").arg(text);
    const QString file = QDir(m_folder).filePath(QStringLiteral("protocol.json"));
    QByteArray bytes = ReadBytes(file);
    // Group 1 matches the High entry's fixed prefix and group 2 its value. The value is either a
    // quoted string with backslash escapes or a bare token that ends at a comma, a brace or white
    // space, so both the initial "3" and a bare number are found.
    static const QRegularExpression high(R"(("name": "High", "type": "BoundsType", "value": )("(?:[^"\\]|\\.)*"|[^,}\s]+))");
    const QRegularExpressionMatch match = high.match(QString::fromUtf8(bytes));
    if (!match.hasMatch())
        return Fail(QStringLiteral("the saved file keeps the High entry's layout"));
    // Only the value is replaced, by the new text in quotes. m_knownBytes keeps its old bytes, so
    // the next Save sees an outside change.
    const QString replaced = QString::fromUtf8(bytes).replace(match.capturedStart(2), match.capturedLength(2),
                                                             QLatin1Char('"') + text + QLatin1Char('"'));
    WriteBytes(file, replaced.toUtf8());
    // The reference file follows the edit, while the document and m_history keep their values
    // until a reload.
    m_file["High"] = text;
}

void ProtocolSteps::EditQueryFile()
{
    // Choices give 0 to 5 features. A pick equal to the current count moves one on, modulo 6: with
    // 5 features a pick of 5 gives 0, so the file always changes.
    int features = static_cast<int>(Pick(Features.size() + 1));
    if (features == m_features)
        features = (features + 1) % (Features.size() + 1);
    ++m_tally["query file edited"];
    m_log << QStringLiteral("outside: the query file has %1 features").arg(features);
    WriteQuery(features);
    m_features = features;
    WaitForCount();
}

QString ProtocolSteps::QueryPath() const
{
    return QDir::cleanPath(QDir(m_folder).filePath(QStringLiteral("queries/Q.chm")));
}

void ProtocolSteps::WriteQuery(int features)
{
    // For 2 features the file reads QUERY Q, then CONSTRAINT FIT (POS_IONIZABLE HB_ACCEPTOR); for
    // 0 the parentheses are empty.
    const QString list = QStringList(Features.mid(0, features)).join(QLatin1Char(' '));
    WriteBytes(QDir(m_folder).filePath(QStringLiteral("queries/Q.chm")),
               QStringLiteral("QUERY Q\nCONSTRAINT FIT (%1)\n").arg(list).toUtf8());
}

// The document learns of the changed query file from the file system; the wait ends when it shows the new count,
// or after a bound long enough for any notification.
void ProtocolSteps::WaitForCount()
{
    // m_features already holds the new count, so Expected gives the count the document should
    // reach.
    const QString wanted = Expected(QStringLiteral("Total"), m_history[m_index]);
    if (Value(*m_document, QStringLiteral("Total")) == wanted)
        return;
    QEventLoop loop;
    // Five seconds bound the wait. The dataChanged connection has the loop as its context, so it
    // is dropped when the loop goes out of scope.
    QTimer::singleShot(5000, &loop, &QEventLoop::quit);
    QObject::connect(&m_document->Model(), &QAbstractItemModel::dataChanged, &loop, [&] {
        if (Value(*m_document, QStringLiteral("Total")) == wanted)
            loop.quit();
    });
    loop.exec();
}

// Edited rows expect their reference text. Total is the query's feature count when Query names the
// query file, and 0 otherwise. Combinations sums binomials from Low to High: with 3 features, Low
// 2 and High 3 it is 3 + 1 = 4. Having no features, or any bound outside 1 to the feature count,
// gives "0".
QString ProtocolSteps::Expected(const QString& name, const Values& values) const
{
    const int features = values["Query"] == QueryPath() ? m_features : 0;
    if (name == QLatin1String("Total"))
        return QString::number(features);
    if (name != QLatin1String("Combinations"))
        return values[name];
    const int low = Bound(values["Low"]);
    const int high = Bound(values["High"]);
    if (features <= 0 || low <= 0 || high <= 0 || low > features || high > features)
        return QStringLiteral("0");
    double sum = 0.0;
    for (int k = low; k <= high; ++k)
        sum += Binomial(features, k);
    // Fifteen significant digits print a whole sum such as 4 with no decimal point.
    return QString::number(sum, 'g', 15);
}

void ProtocolSteps::Check(const QString& after)
{
    if (!m_failure.isEmpty())
        return;
    const Values& current = m_history[m_index];
    for (const QString& name : EditedRows + QStringList{"Total", "Combinations"}) {
        const QString shown = Value(*m_document, name);
        if (shown != Expected(name, current))
            return Fail(QStringLiteral("after %1, \"%2\" is \"%3\", the model says \"%4\"")
                            .arg(after, name, shown, Expected(name, current)));
    }
    // The undo stack's index must equal the reference index, and its size must equal the number of
    // history entries after the first.
    if (m_document->UndoStack()->index() != m_index ||
        m_document->UndoStack()->count() != static_cast<int>(m_history.size()) - 1)
        return Fail(QStringLiteral("after %1, the undo stack stands at %2 of %3, the model at %4 of %5")
                        .arg(after)
                        .arg(m_document->UndoStack()->index())
                        .arg(m_document->UndoStack()->count())
                        .arg(m_index)
                        .arg(m_history.size() - 1));
    // The document counts as modified exactly when the reference index differs from the clean one;
    // while m_cleanIndex is -1, that holds at every index.
    if (m_document->IsModified() != (m_index != m_cleanIndex))
        return Fail(QStringLiteral("after %1, the unsaved state is %2").arg(after).arg(m_document->IsModified()));
}

void ProtocolSteps::CheckFile()
{
    const QByteArray bytes = ReadBytes(QDir(m_folder).filePath(QStringLiteral("protocol.json")));
    for (const QByteArray& kept : Untouched) {
        if (!bytes.contains(kept))
            return Fail(QStringLiteral("the saved file keeps %1 exactly:\n%2").arg(QString::fromUtf8(kept),
                                                                                 QString::fromUtf8(bytes)));
    }
    const Workspace saved = WorkspaceLoader::Load(m_folder);
    if (!saved.problems.isEmpty())
        return Fail(QStringLiteral("the saved file loads without problems: %1").arg(saved.problems.join('\n')));
    for (const WorkspaceParameter& parameter : saved.parameters) {
        const QString name = QString::fromStdWString(parameter.parameter.GetName());
        if (!EditedRows.contains(name))
            continue;
        QString wanted = m_file[name];
        // The file is expected to hold the query path relative to the folder, so the absolute
        // reference path is compared as queries/Q.chm.
        if (wanted == QueryPath())
            wanted = QStringLiteral("queries/Q.chm");
        if (QString::fromStdWString(parameter.parameter.GetValue()) != wanted)
            return Fail(QStringLiteral("the saved file holds \"%1\" for \"%2\", the model \"%3\"")
                            .arg(QString::fromStdWString(parameter.parameter.GetValue()), name, wanted));
    }
}

void ProtocolSteps::Fail(const QString& what)
{
    // Appends the last twelve log entries, or all of them when there are fewer, to show the steps
    // that led to the mismatch.
    if (m_failure.isEmpty())
        m_failure = QStringLiteral("%1\nlast steps:\n  %2")
                        .arg(what, m_log.mid(std::max<qsizetype>(0, m_log.size() - 12)).join(QStringLiteral("\n  ")));
}

unsigned ProtocolSteps::Pick(unsigned bound)
{
    const std::optional<unsigned> choice = m_choose(bound);
    // Once the choices run out, m_exhausted stays set. While they last, a choice at or above the
    // bound wraps by modulo, so any source of numbers can drive the run.
    m_exhausted = m_exhausted || !choice;
    return choice ? *choice % bound : 0;
}

QString ProtocolSteps::RandomText()
{
    static const QStringList pieces = {"a", "Z", "\u00e9", "\u65e5\u672c", "\U0001F642", ",", "\"", "\\", " ",
                                       "1234567", "-0.0", "0", "x y", "'", "\t", "{}", "[1]"};
    QString text;
    // Zero to four pieces, so the text may be empty. The pieces mix non-ASCII characters, one of
    // them outside the Basic Multilingual Plane, with quotes, backslashes, commas, tabs and
    // number-like texts.
    const unsigned length = Pick(5);
    for (unsigned i = 0; i < length; ++i)
        text += pieces.at(static_cast<int>(Pick(pieces.size())));
    return text;
}
