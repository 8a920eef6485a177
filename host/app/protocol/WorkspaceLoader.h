#pragma once

#include "app/protocol/OrderedJson.h"
#include "app/protocol/Workspace.h"

#include <QSet>

class QJsonObject;
class QJsonValue;

// Loads a workspace folder through its protocol file "protocol.json" (see README: "Workspace and protocol file").
// Whatever is missing or malformed is reported in Workspace::problems and left out; everything else loads.
class WorkspaceLoader
{
public:
    static const QString ProtocolFileName;
    // A protocol file larger than this is not read (a protocol of thousands of parameters holds well under 1 MB),
    // so loading one costs a bounded amount of memory.
    static constexpr qint64 ProtocolSizeLimit = 4 * 1024 * 1024;

    // folder: the workspace folder, or a protocol file (its folder is then the workspace folder).
    static Workspace Load(const QString& folder);

    // The text a value or selection data reads as: a text as it is, a number as its source text ("1234567", "-0.0").
    // False for any other JSON type.
    static bool ReadText(const QJsonValue& value, const QByteArray& source, QString& text);

private:
    explicit WorkspaceLoader(Workspace& workspace);

    void ReadProtocol(const QJsonObject& protocol);
    QString ReadFolder(const QJsonObject& protocol, const QString& key, const QString& fallback);
    void ReadDocuments(const QJsonValue& documents);
    void ReadParameters(const QJsonValue& parameters);
    void ReadParameter(const QJsonValue& entry, int number);
    void ReadValues(const QJsonObject& object, const QString& path, const QString& where, WorkspaceParameter& parameter);
    void ReportUnknownSupporters();
    // A problem that keeps part of the workspace from loading.
    void Report(const QString& what);

    Workspace& m_workspace;
    // The names of the parameters read so far.
    QSet<QString> m_names;
    // The protocol text's source of numbers and texts.
    OrderedJson::Source m_source;
};
