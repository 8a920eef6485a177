// Loads a whole workspace whose one document is the fuzzed file, the way orra-host opens it: the protocol names the
// document, the loader opens and indexes it, its first records are parsed into atoms and bonds, the parameters'
// values are prepared (the fixed torsions look their structure up among the molecules) and every row's reason is
// worked out. The first byte chooses the document's format by its suffix; the rest is the file.
//
// Checks that loading ends, that a regular file within the limits always opens (the workspace is then loaded as a
// whole, whatever its records hold), that every problem names the document, and that nothing lets a failure out.

#include "FuzzSupport.h"

#include "app/documents/OpenedFile.h"
#include "app/protocol/ParameterEditing.h"
#include "app/protocol/ProtocolModel.h"
#include "app/protocol/ReasonFinder.h"
#include "app/protocol/WorkspaceLoader.h"
#include "chem/ChemDoc.h"
#include "chem/TreeRoot.h"
#include "orra/RecordingApplication.h"
#include "plugin/QuillonModulesPlugin.h"
#include "support/PluginApplication.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <array>
#include <cstdio>

namespace {

// Records parsed per run: enough to reach past a first record, few enough for a fast run.
constexpr std::size_t ParsedRecords = 4;

const std::array<const char*, 8> Suffixes{"sdf", "mol2", "pdb", "xyz", "smi", "chm", "mol", "cml"};

Orra::RecordingApplication Application;

const QString& Folder()
{
    static QTemporaryDir folder;
    static const QString path = folder.path();
    return path;
}

QString WriteDocument(const std::uint8_t* data, std::size_t size)
{
    const QString name = QStringLiteral("document.%1").arg(QString::fromLatin1(Suffixes[data[0] % Suffixes.size()]));
    const QString path = QDir(Folder()).filePath(name);
    const QByteArray native = QFile::encodeName(path);
    std::FILE* file = std::fopen(native.constData(), "wb");
    if (!file)
        Fuzz::Fail("the document can be written", path);
    if (size > 1)
        std::fwrite(data + 1, 1, size - 1, file);
    std::fclose(file);
    return name;
}

void WriteProtocol(const QString& document)
{
    const QByteArray protocol = R"({
  "documents": [")" + document.toUtf8() + R"("],
  "parameters": [
    { "name": "Query", "type": "QueryType", "autoFill": true },
    { "name": "Selected features", "type": "FeaturesOfQueryType", "dependsOn": ["Query"] },
    { "name": "Feature group", "type": "FeaturegroupOfQueryType", "dependsOn": ["Query"] },
    { "name": "Structure", "type": "StructureType", "value": "document" },
    { "name": "Fixed torsions", "type": "FixedtorsionsOfStructureType", "dependsOn": ["Structure"] }
  ]
})";
    QFile file(QDir(Folder()).filePath(WorkspaceLoader::ProtocolFileName));
    if (!file.open(QIODevice::WriteOnly) || file.write(protocol) != protocol.size())
        Fuzz::Fail("the protocol can be written", file.fileName());
}

// Asking a record for its atoms parses it.
void ParseFirstRecords(const ChemDoc& document)
{
    const TreeRoot& root = *document.GetTreeRoot();
    for (std::size_t i = 0; i < root.GetChildCount() && i < ParsedRecords; ++i)
        root.GetChild(i)->GetChildCount();
}

void PrepareAndExplain(const Workspace& workspace, const std::vector<boost::shared_ptr<ChemDoc>>& documents)
{
    Application.ClearDocuments();
    for (const auto& document : documents)
        Application.AddWindowDocument(document);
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
        ParameterEditing::PrepareValues(model, hasValue);
        ReasonFinder reasons(model, Application);
        for (int row = 0; row < model.rowCount(); ++row)
            reasons.ReasonFor(row);
    } catch (const std::exception& error) {
        Fuzz::Fail("preparing and explaining the values lets no failure out", QString::fromUtf8(error.what()));
    }
}

}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    Fuzz::EnsureApplication();
    SetApplication(&Application);
    QuillonModulesPlugin().Start();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    const QString document = WriteDocument(data, size);
    WriteProtocol(document);
    Workspace workspace = WorkspaceLoader::Load(Folder());
    // The workspace names its documents; they are opened as the main window opens them.
    std::vector<std::shared_ptr<OpenedFile>> files;
    std::vector<boost::shared_ptr<ChemDoc>> documents;
    for (const QString& path : workspace.documents) {
        if (const auto opened = OpenedFile::Open(path, {OpenedFile::Reading::OnThread}, workspace.problems)) {
            files.push_back(opened);
            documents.push_back(opened->Document());
        } else {
            workspace.whole = false;
        }
    }
    for (const auto& opened : files) {
        opened->WaitUntilIndexed();
        workspace.problems << opened->Problems();
    }
    const QString problems = workspace.problems.join(QLatin1Char('\n'));
    Fuzz::Check(workspace.whole && documents.size() == 1,
                "a regular document within the limits opens, and the workspace loads as a whole", problems);
    for (const QString& problem : workspace.problems)
        Fuzz::Check(problem.contains(document), "every problem names the document", problem);
    ParseFirstRecords(*documents.front());
    PrepareAndExplain(workspace, documents);
    Application.ClearDocuments();
    Application.ClearRecords();
    Fuzz::FlushEvents();
    return 0;
}
