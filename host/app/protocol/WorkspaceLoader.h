#pragma once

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

    // folder: the workspace folder, or a protocol file (its folder is then the workspace folder).
    static Workspace Load(const QString& folder);

private:
    explicit WorkspaceLoader(Workspace& workspace);

    void ReadProtocol(const QJsonObject& protocol);
    QString ReadFolder(const QJsonObject& protocol, const QString& key, const QString& fallback);
    void ReadDocuments(const QJsonValue& documents);
    void ReadParameters(const QJsonValue& parameters);
    void ReadParameter(const QJsonValue& entry, int number);
    void ReportUnknownSupporters();
    void Report(const QString& what);

    Workspace& m_workspace;
    // The names of the parameters read so far.
    QSet<QString> m_names;
};
