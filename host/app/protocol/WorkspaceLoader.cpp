#include "app/protocol/WorkspaceLoader.h"

#include "parameters/ParameterType.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QLocale>
#include <QSet>

namespace {

QString Native(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

QString Shown(const QJsonValue& value)
{
    if (value.isObject())
        return QString::fromUtf8(QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact));
    if (value.isArray())
        return QString::fromUtf8(QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact));
    return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
}

// Host texts are wide strings; an unpaired surrogate does not survive the conversion.
bool HoldsAsWide(const QString& text)
{
    return QString::fromStdWString(text.toStdWString()) == text;
}

// The names of a "dependsOn" list; false when it is given but is not a list of texts (the texts found are kept).
bool SupporterNames(const QJsonValue& dependsOn, std::vector<std::wstring>& names)
{
    if (dependsOn.isUndefined())
        return true;
    bool allTexts = dependsOn.isArray();
    for (const QJsonValue& name : dependsOn.toArray()) {
        if (name.isString())
            names.push_back(name.toString().toStdWString());
        else
            allTexts = false;
    }
    return allTexts;
}

}

const QString WorkspaceLoader::ProtocolFileName = QStringLiteral("protocol.json");

bool WorkspaceLoader::ReadText(const QJsonValue& value, const QByteArray& source, QString& text)
{
    if (value.isString()) {
        text = value.toString();
        return true;
    }
    if (!value.isDouble())
        return false;
    text = source.isEmpty() ? QString::number(value.toDouble(), 'g', QLocale::FloatingPointShortest)
                            : QString::fromUtf8(source);
    return true;
}

Workspace WorkspaceLoader::Load(const QString& folder)
{
    Workspace workspace;
    const QString path = QDir::cleanPath(QDir(folder).absolutePath());
    const bool isFile = QFileInfo(path).isFile();
    workspace.folder = isFile ? QFileInfo(path).absolutePath() : path;
    workspace.protocolFile = isFile ? path : QDir(workspace.folder).filePath(ProtocolFileName);
    workspace.baseDirectory = workspace.folder;
    WorkspaceLoader loader(workspace);
    if (!QFileInfo(workspace.folder).isDir()) {
        loader.Report(QStringLiteral("%1: the workspace folder does not exist").arg(Native(workspace.folder)));
        return workspace;
    }
    const QString protocolName = Native(workspace.protocolFile);
    const QFileInfo protocolInfo(workspace.protocolFile);
    if (!protocolInfo.exists()) {
        loader.Report(QStringLiteral("%1: cannot read the protocol file (it does not exist)").arg(protocolName));
        return workspace;
    }
    QFile file(workspace.protocolFile);
    if (protocolInfo.isDir() || !file.open(QIODevice::ReadOnly)) {
        const QString reason = protocolInfo.isDir() ? QStringLiteral("it is a folder") : file.errorString();
        workspace.protocolUnusable = QStringLiteral("it could not be read (%1)").arg(reason);
        loader.Report(QStringLiteral("%1: cannot read the protocol file (%2)").arg(protocolName, reason));
        return workspace;
    }
    workspace.protocolText = file.readAll();
    if (workspace.protocolText.trimmed().isEmpty()) {
        loader.Report(QStringLiteral("%1: the protocol file is empty").arg(protocolName));
        return workspace;
    }
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(workspace.protocolText, &error);
    if (error.error != QJsonParseError::NoError) {
        workspace.protocolUnusable = QStringLiteral("it is not valid JSON");
        loader.Report(QStringLiteral("%1: the protocol file is not valid JSON (%2 at character %3)")
                          .arg(protocolName, error.errorString())
                          .arg(error.offset));
        return workspace;
    }
    if (!document.isObject()) {
        workspace.protocolUnusable = QStringLiteral("it does not hold one JSON object");
        loader.Report(QStringLiteral("%1: the protocol file must hold one JSON object").arg(protocolName));
        return workspace;
    }
    loader.ReadProtocol(document.object());
    return workspace;
}

WorkspaceLoader::WorkspaceLoader(Workspace& workspace)
    : m_workspace(workspace)
{
}

void WorkspaceLoader::ReadProtocol(const QJsonObject& protocol)
{
    m_source = OrderedJson::Read(m_workspace.protocolText);
    m_workspace.baseDirectory = ReadFolder(protocol, QStringLiteral("baseDirectory"), QStringLiteral("."));
    m_workspace.databaseFolder = ReadFolder(protocol, QStringLiteral("databaseFolder"), QStringLiteral("databases"));
    ReadDocuments(protocol.value(QStringLiteral("documents")));
    ReadParameters(protocol.value(QStringLiteral("parameters")));
}

QString WorkspaceLoader::ReadFolder(const QJsonObject& protocol, const QString& key, const QString& fallback)
{
    QString relative = fallback;
    const QJsonValue value = protocol.value(key);
    if (value.isString())
        relative = value.toString();
    else if (!value.isUndefined())
        Report(QStringLiteral("%1: \"%2\" must be a folder path text").arg(Native(m_workspace.protocolFile), key));
    const QString folder = QDir::cleanPath(QDir(m_workspace.folder).absoluteFilePath(relative));
    // A workspace that names no folder and has none where the default would be simply has nothing there.
    if (value.isString() && !QFileInfo(folder).isDir())
        Report(QStringLiteral("%1: the folder \"%2\" named by \"%3\" does not exist")
                   .arg(Native(m_workspace.protocolFile), Native(folder), key));
    return folder;
}

void WorkspaceLoader::ReadDocuments(const QJsonValue& documents)
{
    if (documents.isUndefined())
        return;
    if (!documents.isArray()) {
        Report(QStringLiteral("%1: \"documents\" must be a list of file paths").arg(Native(m_workspace.protocolFile)));
        return;
    }
    for (const QJsonValue& entry : documents.toArray()) {
        if (!entry.isString()) {
            Report(QStringLiteral("%1: every entry of \"documents\" must be a file path text")
                       .arg(Native(m_workspace.protocolFile)));
            continue;
        }
        const QString path = QDir::cleanPath(QDir(m_workspace.folder).absoluteFilePath(entry.toString()));
        if (QFileInfo::exists(path))
            m_workspace.documents << path;
        else
            Report(QStringLiteral("%1: the document does not exist").arg(Native(path)));
    }
}

void WorkspaceLoader::ReadParameters(const QJsonValue& parameters)
{
    if (parameters.isUndefined())
        return;
    if (!parameters.isArray()) {
        Report(QStringLiteral("%1: \"parameters\" must be a list").arg(Native(m_workspace.protocolFile)));
        return;
    }
    const QJsonArray entries = parameters.toArray();
    m_workspace.parameters.reserve(static_cast<std::size_t>(entries.size()));
    for (int i = 0; i < entries.size(); ++i)
        ReadParameter(entries.at(i), i + 1);
    ReportUnknownSupporters();
}

void WorkspaceLoader::ReadParameter(const QJsonValue& entry, int number)
{
    const QString where = QStringLiteral("%1: parameter %2").arg(Native(m_workspace.protocolFile)).arg(number);
    const QJsonObject object = entry.toObject();
    const QString name = object.value(QStringLiteral("name")).toString();
    const QString type = object.value(QStringLiteral("type")).toString();
    if (!entry.isObject() || name.isEmpty() || type.isEmpty()) {
        Report(QStringLiteral("%1 needs a \"name\" and a \"type\" text; it is left out").arg(where));
        return;
    }
    if (m_names.contains(name)) {
        Report(QStringLiteral("%1: the name \"%2\" is taken by an earlier parameter; it is left out").arg(where, name));
        return;
    }
    m_names.insert(name);
    WorkspaceParameter parameter;
    parameter.parameter = Vesk::Parameter(name.toStdWString(), ParameterType(type.toStdWString()), std::wstring());
    ReadValues(object, OrderedJson::ChildPath(QStringLiteral("/parameters"), QString::number(number - 1)),
               QStringLiteral("%1 (\"%2\")").arg(where, name), parameter);
    const QJsonValue autoFill = object.value(QStringLiteral("autoFill"));
    if (autoFill.isBool())
        parameter.parameter.SetLumoAutoFill(autoFill.toBool());
    else if (!autoFill.isUndefined())
        Report(QStringLiteral("%1 (\"%2\"): \"autoFill\" must be true or false").arg(where, name));
    std::vector<std::wstring> supporters;
    if (!SupporterNames(object.value(QStringLiteral("dependsOn")), supporters))
        Report(QStringLiteral("%1 (\"%2\"): \"dependsOn\" must be a list of parameter names").arg(where, name));
    parameter.parameter.SetSupporterNames(supporters);
    m_workspace.parameters.push_back(parameter);
}

void WorkspaceLoader::ReadValues(const QJsonObject& object, const QString& path, const QString& where,
                                 WorkspaceParameter& parameter)
{
    QStringList notes;
    for (const QString& key : {QStringLiteral("value"), QStringLiteral("selectionData")}) {
        const QJsonValue value = object.value(key);
        QString text;
        if (ReadText(value, m_source.scalars.value(OrderedJson::ChildPath(path, key)), text)) {
            if (!HoldsAsWide(text))
                notes << QStringLiteral("\"%1\" holds an unpaired surrogate, read as U+FFFD").arg(key);
            if (key == QLatin1String("value")) {
                parameter.parameter.SetValue(text.toStdWString());
                parameter.hasValue = true;
            } else {
                parameter.parameter.SetSelectionData(text.toStdWString());
            }
        } else if (!value.isUndefined() && !value.isNull()) {
            const QString note = QStringLiteral("\"%1\" must be a text or a number; %2 could not be read, and "
                                                "the protocol is not saved until a value is set here")
                                     .arg(key, Shown(value));
            notes << note;
            parameter.unreadable = true;
            Report(QStringLiteral("%1: %2").arg(where, note));
        }
    }
    parameter.note = notes.join(QStringLiteral("; "));
}

void WorkspaceLoader::ReportUnknownSupporters()
{
    for (const WorkspaceParameter& parameter : m_workspace.parameters) {
        for (const std::wstring& supporter : parameter.parameter.GetSupporterNames()) {
            if (!m_names.contains(QString::fromStdWString(supporter)))
                Report(QStringLiteral("%1: parameter \"%2\" depends on \"%3\", which the protocol does not define; "
                                      "its value is taken as empty")
                           .arg(Native(m_workspace.protocolFile),
                                QString::fromStdWString(parameter.parameter.GetName()),
                                QString::fromStdWString(supporter)));
        }
    }
}

void WorkspaceLoader::Report(const QString& what)
{
    m_workspace.problems << what;
}
