#include "app/protocol/ProtocolWriter.h"

#include "app/protocol/OrderedJson.h"
#include "app/protocol/ProtocolModel.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

#include <optional>
#include <utility>

namespace {

struct InjectedFailure
{
    qint64 afterBytes = 0;
    QString reason;
};

std::optional<InjectedFailure>& PendingFailure()
{
    static std::optional<InjectedFailure> failure;
    return failure;
}

const QString ValueKey = QStringLiteral("value");
const QString SelectionKey = QStringLiteral("selectionData");

void PutValue(QJsonObject& entry, const Vesk::Parameter& parameter)
{
    entry.insert(ValueKey, QString::fromStdWString(parameter.GetValue()));
    if (parameter.GetSelectionData().empty())
        entry.remove(SelectionKey);
    else
        entry.insert(SelectionKey, QString::fromStdWString(parameter.GetSelectionData()));
}

QJsonObject NewEntry(const Vesk::Parameter& parameter)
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
    PutValue(entry, parameter);
    return entry;
}

QJsonArray UpdatedParameters(const QJsonValue& original, const ProtocolModel& model)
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
        PutValue(entry, model.GetParameter(row));
        entries.replace(i, entry);
    }
    for (int row = 0; row < model.rowCount(); ++row) {
        if (!written[row])
            entries.append(NewEntry(model.GetParameter(row)));
    }
    return entries;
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
        if (value.isString() || value.isUndefined())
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
                                   const QString& toFolder)
{
    const QJsonDocument document = QJsonDocument::fromJson(original);
    QJsonObject protocol = document.object();
    const OrderedJson::KeyOrder order =
        document.isObject() ? OrderedJson::ReadKeyOrder(original) : OrderedJson::KeyOrder();
    const QJsonValue parameters = protocol.value(QStringLiteral("parameters"));
    // A "parameters" value that is no list gave no rows; it stays for its author to mend.
    if (parameters.isArray() || parameters.isUndefined() || model.rowCount() > 0)
        protocol.insert(QStringLiteral("parameters"), UpdatedParameters(parameters, model));
    if (QDir::cleanPath(fromFolder) != QDir::cleanPath(toFolder))
        MovePaths(protocol, fromFolder, toFolder);
    return OrderedJson::Write(protocol, order);
}

bool ProtocolWriter::Write(const QString& file, const QByteArray& bytes, QString& error)
{
    const QString name = QDir::toNativeSeparators(file);
    QSaveFile out(file);
    if (!out.open(QIODevice::WriteOnly)) {
        error = QStringLiteral("%1 cannot be written: %2").arg(name, out.errorString());
        return false;
    }
    std::optional<InjectedFailure> failure = std::exchange(PendingFailure(), std::nullopt);
    if (failure) {
        out.write(bytes.left(failure->afterBytes));
        out.cancelWriting();
        error = QStringLiteral("%1 cannot be written: %2").arg(name, failure->reason);
        return false;
    }
    if (out.write(bytes) != bytes.size() || !out.commit()) {
        error = QStringLiteral("%1 cannot be written: %2").arg(name, out.errorString());
        return false;
    }
    return true;
}

void ProtocolWriter::InjectFailure(qint64 afterBytes, const QString& reason)
{
    PendingFailure() = InjectedFailure{afterBytes, reason};
}

void ProtocolWriter::ClearFailure()
{
    PendingFailure().reset();
}
