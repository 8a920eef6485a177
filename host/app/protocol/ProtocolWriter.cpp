#include "app/protocol/ProtocolWriter.h"

#include "app/protocol/BasePaths.h"
#include "app/protocol/OrderedJson.h"
#include "app/protocol/ProtocolModel.h"
#include "app/protocol/WorkspaceLoader.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>


namespace {

const QString ValueKey = QStringLiteral("value");
const QString SelectionKey = QStringLiteral("selectionData");

// Puts a text into the entry unless the entry already reads as that text, so that a number or an escaped text
// the host did not change keeps its source. An empty text that was never given is left out where the entry has
// none: a value the protocol never had is not made up (loading gives such a parameter its default again), and a
// value the file holds but could not be read is not replaced by nothing. An empty value the user gave is written,
// or loading would bring the default back.
void PutText(QJsonObject& entry, const QString& key, const std::wstring& text, const QByteArray& source,
             bool given = false)
{
    QString current;
    const QJsonValue value = entry.value(key);
    const bool readable = WorkspaceLoader::ReadText(value, source, current);
    if (readable ? current.toStdWString() == text : text.empty() && !given)
        return;
    if (text.empty() && key == SelectionKey)
        entry.remove(key);
    else
        entry.insert(key, QString::fromStdWString(text));
}

void PutValue(QJsonObject& entry, const Vesk::Parameter& parameter, bool given, const OrderedJson::Source& source,
              const QString& path, const QString& baseDirectory)
{
    const QString value = BasePaths::Stored(baseDirectory, QString::fromStdWString(parameter.GetValue()));
    PutText(entry, ValueKey, value.toStdWString(), source.scalars.value(OrderedJson::ChildPath(path, ValueKey)), given);
    PutText(entry, SelectionKey, parameter.GetSelectionData(),
            source.scalars.value(OrderedJson::ChildPath(path, SelectionKey)));
}

QJsonObject NewEntry(const Vesk::Parameter& parameter, bool given, const QString& baseDirectory)
{
    QJsonObject entry{{QStringLiteral("name"), QString::fromStdWString(parameter.GetName())},
                      {QStringLiteral("type"), QString::fromStdWString(parameter.GetType().GetDatasetSupportersType())}};
    QJsonArray supporters;
    for (const std::wstring& name : parameter.GetSupporterNames())
        supporters.append(QString::fromStdWString(name));
    if (!supporters.isEmpty())
        entry.insert(QStringLiteral("dependsOn"), supporters);
    if (parameter.GetLumoAutoFill())
        entry.insert(QStringLiteral("autoFill"), true);
    PutValue(entry, parameter, given, OrderedJson::Source(), QString(), baseDirectory);
    return entry;
}

QJsonArray UpdatedParameters(const QJsonValue& original, const ProtocolModel& model,
                             const OrderedJson::Source& source, const QString& baseDirectory)
{
    QJsonArray entries = original.toArray();
    std::vector<bool> written(static_cast<std::size_t>(model.rowCount()), false);
    for (int i = 0; i < entries.size(); ++i) {
        QJsonObject entry = entries.at(i).toObject();
        const int row = model.FindRow(entry.value(QStringLiteral("name")).toString().toStdWString());
        // Only the entry the row was loaded from: a later entry of the same name was left out when loading.
        if (row < 0 || written[row] || entry.value(QStringLiteral("type")).toString().isEmpty())
            continue;
        written[row] = true;
        PutValue(entry, model.GetParameter(row), model.IsGiven(row), source,
                 OrderedJson::ChildPath(QStringLiteral("/parameters"), QString::number(i)), baseDirectory);
        entries.replace(i, entry);
    }
    for (int row = 0; row < model.rowCount(); ++row) {
        if (!written[row])
            entries.append(NewEntry(model.GetParameter(row), model.IsGiven(row), baseDirectory));
    }
    return entries;
}

// The documents as the molecule windows show them: the entry of a closed window's file goes, a file opened since
// is added (relative to the workspace folder when inside it), and every other entry, a document that could not be
// opened among them, stays as written.
void RecordDocuments(QJsonObject& protocol, const QString& folder, const ProtocolWriter::WindowDocuments& windows)
{
    const QJsonValue documents = protocol.value(QStringLiteral("documents"));
    // A "documents" value that is no list gave no documents; it stays for its author to mend.
    if (!documents.isArray() && !documents.isUndefined())
        return;
    const QDir from(folder);
    QJsonArray entries;
    QSet<QString> listed;
    for (const QJsonValue& entry : documents.toArray()) {
        const QString file = entry.isString() ? QDir::cleanPath(from.absoluteFilePath(entry.toString())) : QString();
        if (!file.isEmpty() && windows.closed.contains(file) && !windows.open.contains(file))
            continue;
        listed.insert(file);
        entries.append(entry);
    }
    for (const QString& file : windows.open) {
        if (listed.contains(file))
            continue;
        listed.insert(file);
        const QString relative = from.relativeFilePath(file);
        entries.append(relative.startsWith(QLatin1String("../")) ? file : relative);
    }
    if (entries != documents.toArray())
        protocol.insert(QStringLiteral("documents"), entries);
}

QString Moved(const QString& path, const QDir& from, const QDir& to)
{
    return QDir::fromNativeSeparators(to.relativeFilePath(from.absoluteFilePath(path)));
}

void MovePaths(QJsonObject& protocol, const QString& fromFolder, const QString& toFolder)
{
    const QDir from(fromFolder);
    const QDir to(toFolder);
    const std::pair<QString, QString> folders[] = {{QStringLiteral("baseDirectory"), QStringLiteral(".")},
                                                   {QStringLiteral("databaseFolder"), QStringLiteral("databases")}};
    for (const auto& [key, fallback] : folders) {
        const QJsonValue value = protocol.value(key);
        // A default folder that is not there names nothing to keep.
        if (value.isString() || (value.isUndefined() && from.exists(fallback)))
            protocol.insert(key, Moved(value.isString() ? value.toString() : fallback, from, to));
    }
    const QJsonValue documents = protocol.value(QStringLiteral("documents"));
    if (!documents.isArray())
        return;
    QJsonArray moved;
    for (const QJsonValue& document : documents.toArray())
        moved.append(document.isString() ? QJsonValue(Moved(document.toString(), from, to)) : document);
    protocol.insert(QStringLiteral("documents"), moved);
}

}

QByteArray ProtocolWriter::Compose(const QByteArray& original, const ProtocolModel& model, const QString& fromFolder,
                                   const QString& toFolder, const QString& baseDirectory,
                                   const WindowDocuments& windows)
{
    const QJsonDocument document = OrderedJson::Parse(original);
    QJsonObject protocol = document.object();
    const OrderedJson::Source source = document.isObject() ? OrderedJson::Read(original) : OrderedJson::Source();
    const QJsonValue parameters = protocol.value(QStringLiteral("parameters"));
    // A "parameters" value that is no list gave no rows; it stays for its author to mend.
    if (parameters.isArray() || parameters.isUndefined() || model.rowCount() > 0)
        protocol.insert(QStringLiteral("parameters"), UpdatedParameters(parameters, model, source, baseDirectory));
    RecordDocuments(protocol, fromFolder, windows);
    if (QDir::cleanPath(fromFolder) != QDir::cleanPath(toFolder))
        MovePaths(protocol, fromFolder, toFolder);
    return OrderedJson::Write(protocol, source);
}

FileReplacer::Outcome ProtocolWriter::Write(const QString& file, const QByteArray& bytes, QString& error)
{
    return m_replacer.Replace(file, bytes, error);
}

void ProtocolWriter::InjectFailure(FileReplacer::Step step, int errorNumber)
{
    m_replacer.FailNextAt(step, errorNumber);
}

void ProtocolWriter::ClearFailure()
{
    m_replacer.ClearFailure();
}
