// Loads fuzzed protocol files of a workspace and prepares the values of their parameters the way orra-host does,
// through the plug-in's editors. Checks that every parameter the file defines soundly is loaded as written, in
// order, that every entry left out is reported, that preparing the values lets no failure out, and that saving the
// prepared values and loading them again gives the same values.
//
// The workspace holds the sample workspace's query files, dictionary and databases; the database list protocol
// answers at once.

#include "FuzzSupport.h"

#include "app/documents/OpenedFile.h"
#include "app/protocol/OrderedJson.h"
#include "app/protocol/ParameterEditing.h"
#include "app/protocol/ProtocolModel.h"
#include "app/protocol/ProtocolWriter.h"
#include "app/protocol/WorkspaceLoader.h"
#include "chem/ChemDoc.h"
#include "common/SleepRecorder.h"
#include "orra/RecordingApplication.h"
#include "support/PluginApplication.h"
#include "plugin/QuillonModulesPlugin.h"
#include "server/ProtocolRunner.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <QTemporaryDir>

#include <cstdio>
#include <memory>

namespace {

// One parameter as the format describes it, read straight from the JSON and compared with what the
// loader gives.
struct ExpectedParameter
{
    QString name;
    QString type;
    bool hasValue = false;
    QString value;
    QString selectionData;
    bool autoFill = false;
    QStringList supporters;
};

// readable is whether the text parses as a JSON object. leftOut counts the entries dropped for an
// empty name, an empty type or a name already taken.
struct Expected
{
    bool readable = false;
    std::vector<ExpectedParameter> parameters;
    int leftOut = 0;
};

Orra::RecordingApplication Application;

// One temporary folder for the whole process: every run writes its protocol file there, next to
// the copied sample files.
const QString& Folder()
{
    static QTemporaryDir folder;
    static const QString path = folder.path();
    return path;
}

// Copies one file of the sample workspace to the same relative path, making its folder first; a
// failed copy is not reported.
void CopySample(const QString& relative)
{
    const QString target = QDir(Folder()).filePath(relative);
    QDir().mkpath(QFileInfo(target).path());
    QFile::copy(QDir(QStringLiteral(SAMPLE_WORKSPACE)).filePath(relative), target);
}

// Overwrites the protocol file on each call; an empty input leaves an empty file.
void WriteProtocol(const std::uint8_t* data, std::size_t size)
{
    const QByteArray path = QDir(Folder()).filePath(WorkspaceLoader::ProtocolFileName).toUtf8();
    std::FILE* file = std::fopen(path.constData(), "wb");
    if (!file)
        Fuzz::Fail("the protocol file can be written", QString::fromUtf8(path));
    if (size > 0)
        std::fwrite(data, 1, size, file);
    std::fclose(file);
}

// The protocol file as its format describes it.
Expected ReadByTheFormat(const QByteArray& text)
{
    Expected expected;
    QJsonParseError error;
    const QJsonDocument document = OrderedJson::Parse(text, &error);
    // Text that isn't a JSON object gives readable false, no parameters and leftOut 0.
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return expected;
    expected.readable = true;
    QSet<QString> names;
    // source.scalars maps paths such as "/parameters/0/value" to the raw source text of a scalar;
    // the code below uses it for numbers.
    const OrderedJson::Source source = OrderedJson::Read(text);
    const QJsonArray entries = document.object().value(QStringLiteral("parameters")).toArray();
    for (int index = 0; index < entries.size(); ++index) {
        const QJsonObject object = entries.at(index).toObject();
        // A number reads as its source text; a host text is wide, so an unpaired surrogate reads as U+FFFD.
        const auto read = [&](const QString& key) {
            const QJsonValue value = object.value(key);
            const QByteArray raw = source.scalars.value(QStringLiteral("/parameters/%1/%2").arg(index).arg(key));
            // A number keeps its written form, so 1.50 stays "1.50" rather than the double's
            // "1.5". A missing value, or one that is neither text nor number, reads as empty.
            const QString text = value.isDouble() ? QString::fromUtf8(raw) : value.toString();
            return QString::fromStdWString(text.toStdWString());
        };
        ExpectedParameter parameter;
        parameter.name = object.value(QStringLiteral("name")).toString();
        parameter.type = object.value(QStringLiteral("type")).toString();
        // names holds only accepted names, so of two entries with the same name the first is kept
        // and the later one is left out.
        if (parameter.name.isEmpty() || parameter.type.isEmpty() || names.contains(parameter.name)) {
            ++expected.leftOut;
            continue;
        }
        names.insert(parameter.name);
        const QJsonValue value = object.value(QStringLiteral("value"));
        // Only a string or a number counts as a value; the text is read even when there is none.
        parameter.hasValue = value.isString() || value.isDouble();
        parameter.value = read(QStringLiteral("value"));
        parameter.selectionData = read(QStringLiteral("selectionData"));
        // A missing or non-boolean autoFill reads as false.
        parameter.autoFill = object.value(QStringLiteral("autoFill")).toBool();
        // A missing dependsOn gives an empty array; supporters that aren't strings are skipped.
        for (const QJsonValue& supporter : object.value(QStringLiteral("dependsOn")).toArray()) {
            if (supporter.isString())
                parameter.supporters << supporter.toString();
        }
        expected.parameters.push_back(parameter);
    }
    return expected;
}

QStringList Texts(const std::vector<std::wstring>& texts)
{
    QStringList list;
    for (const std::wstring& text : texts)
        list << QString::fromStdWString(text);
    return list;
}

void CheckLoaded(const Workspace& workspace, const Expected& expected)
{
    const QString problems = workspace.problems.join(QLatin1Char('\n'));
    // An unreadable file has no expected parameters, so the loader must also load none and report
    // exactly one problem.
    Fuzz::Check(expected.readable || (workspace.parameters.empty() && workspace.problems.size() == 1),
                "a protocol file that is no JSON object loads nothing and says so once", problems);
    Fuzz::Check(workspace.parameters.size() == expected.parameters.size(), "every sound parameter is loaded", problems);
    // At least, not equal: this check allows problems beyond the entries that were left out.
    Fuzz::Check(workspace.problems.size() >= static_cast<qsizetype>(expected.leftOut), "every parameter left out is reported", problems);
    for (std::size_t i = 0; i < expected.parameters.size(); ++i) {
        const ExpectedParameter& wanted = expected.parameters[i];
        // Loaded and expected parameters are paired by index, so the order of the file must be
        // kept.
        const Vesk::Parameter& loaded = workspace.parameters[i].parameter;
        const QString detail = QStringLiteral("parameter %1 \"%2\"").arg(i + 1).arg(wanted.name);
        Fuzz::Check(QString::fromStdWString(loaded.GetName()) == wanted.name
                        && QString::fromStdWString(loaded.GetType().GetDatasetSupportersType()) == wanted.type,
                    "parameters keep their names, types and order", detail);
        // The value is compared only when the file gives one.
        Fuzz::Check(workspace.parameters[i].hasValue == wanted.hasValue
                        && (!wanted.hasValue || QString::fromStdWString(loaded.GetValue()) == wanted.value),
                    "a value is a text or a number, kept as written", detail);
        Fuzz::Check(QString::fromStdWString(loaded.GetSelectionData()) == wanted.selectionData
                        && loaded.GetLumoAutoFill() == wanted.autoFill
                        && Texts(loaded.GetSupporterNames()) == wanted.supporters,
                    "selection data, auto-fill and supporters are kept", detail);
    }
    for (const QString& problem : workspace.problems)
        Fuzz::Check(!problem.isEmpty(), "a problem says what is wrong");
    // The folders are checked only for a readable file.
    Fuzz::Check(!expected.readable
                    || (QDir::isAbsolutePath(workspace.baseDirectory) && QDir::isAbsolutePath(workspace.databaseFolder)),
                "the folders of a protocol are absolute", workspace.baseDirectory + QLatin1Char(' ') + workspace.databaseFolder);
}

void CheckSavedAndLoaded(const Workspace& workspace, const ProtocolModel& model)
{
    // The original text and the prepared model are composed into a new protocol, written over the
    // file and loaded again from the same folder.
    const QByteArray saved = ProtocolWriter::Compose(workspace.protocolText, model, workspace.folder, workspace.folder);
    WriteProtocol(reinterpret_cast<const std::uint8_t*>(saved.constData()), static_cast<std::size_t>(saved.size()));
    const Workspace reloaded = WorkspaceLoader::Load(Folder());
    Fuzz::Check(reloaded.parameters.size() == static_cast<std::size_t>(model.rowCount()),
                "a saved protocol loads every parameter again", QString::fromUtf8(saved));
    for (std::size_t i = 0; i < reloaded.parameters.size() && i < static_cast<std::size_t>(model.rowCount()); ++i) {
        const Vesk::Parameter& again = reloaded.parameters[i].parameter;
        const Vesk::Parameter& shown = model.GetParameter(static_cast<int>(i));
        Fuzz::Check(again.GetName() == shown.GetName() && again.GetValue() == shown.GetValue() &&
                        again.GetSelectionData() == shown.GetSelectionData(),
                    "a saved protocol loads the same values", QString::fromStdWString(shown.GetName()));
    }
}

void PrepareValues(const Workspace& workspace)
{
    // Removes the previous run's documents before this run's query files are opened as windows.
    Application.ClearDocuments();
    QStringList problems;
    // A file that fails to open is skipped; its problems are collected but not checked.
    for (const QString& path : workspace.documents) {
        // Read at once: no indexing thread outlives the run.
        if (const auto file = OpenedFile::Open(path, {OpenedFile::Reading::AtOnce, {}}, problems))
            Application.AddWindowDocument(file->Document());
    }
    // Set before the values are prepared.
    Application.SetBaseDirectory(workspace.baseDirectory.toStdWString());
    std::vector<Vesk::Parameter> parameters;
    std::vector<bool> hasValue;
    for (const WorkspaceParameter& parameter : workspace.parameters) {
        parameters.push_back(parameter.parameter);
        hasValue.push_back(parameter.hasValue);
    }
    ProtocolModel model;
    model.SetParameters(parameters);
    try {
        // hasValue tells PrepareValues, index by index, which parameters came with a value in the
        // file.
        ParameterEditing::PrepareValues(model, hasValue);
    } catch (const std::exception& error) {
        Fuzz::Fail("preparing the values lets no failure out", QString::fromUtf8(error.what()));
    }
    Fuzz::Check(model.rowCount() == static_cast<int>(parameters.size()), "every parameter keeps its row");
    // The save-and-load round trip runs only when the loader reported the protocol as usable.
    if (workspace.protocolUnusable.isEmpty())
        CheckSavedAndLoaded(workspace, model);
}

}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    Fuzz::EnsureApplication();
    // The sample files are copied once per process and reused by every run.
    for (const char* file : {"queries/Hinge.chm", "queries/Allosteric.chm", "queries/Pocket.chm",
                             "Quillon/conf/Dictionary.chm"})
        CopySample(QString::fromLatin1(file));
    QDir(Folder()).mkpath(QStringLiteral("databases/Approved drugs"));
    Vesk::ProtocolScript databases;
    // Registers a scripted answer for the database list protocol that names two databases; only
    // the first has a folder in the workspace.
    databases.results[L"PharmacophoreList"] = {L"Approved drugs", L"Natural products"};
    Vesk::ProtocolRunner::Instance().RegisterScript(L"Pharmacophore Database List", databases);
    // The database list editor waits between polls; the scripted job needs no waiting.
    static Common::SleepRecorder noWaiting;
    SetApplication(&Application);
    // The plug-in starts only after the recording application is installed.
    QuillonModulesPlugin().Start();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    WriteProtocol(data, size);
    // Loads the workspace from the fuzzed protocol file, then checks it against the same bytes
    // read by the format.
    const Workspace workspace = WorkspaceLoader::Load(Folder());
    CheckLoaded(workspace, ReadByTheFormat(QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size))));
    PrepareValues(workspace);
    // Removes the records this run left in the application, so they don't pile up across runs.
    Application.ClearRecords();
    Fuzz::FlushEvents();
    return 0;
}
