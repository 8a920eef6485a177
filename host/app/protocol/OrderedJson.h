#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>

class QJsonValue;

// Writes JSON with the keys of every object in the order a given text had them, so that a file written back keeps
// the layout its author chose (Qt's own JSON objects sort their keys). Keys the text did not have follow, sorted.
// Short objects and lists are written on one line; the rest one entry per line, indented by two spaces.
class OrderedJson
{
public:
    // The key order of every object in the JSON text, by the object's path: "" for the top level, then "/key" and
    // "/index" steps ("/parameters/3"); "~" and "/" in keys are written "~0" and "~1". The text must be valid JSON.
    using KeyOrder = QHash<QString, QStringList>;
    static KeyOrder ReadKeyOrder(const QByteArray& json);

    static QByteArray Write(const QJsonValue& value, const KeyOrder& order);
    static QString ChildPath(const QString& path, const QString& step);

private:
    static QByteArray WriteCompact(const QJsonValue& value, const QString& path, const KeyOrder& order);
    static void WriteExpanded(QByteArray& out, const QJsonValue& value, const QString& path, const KeyOrder& order,
                              int indent);
    static QStringList OrderedKeys(const QJsonValue& object, const QString& path, const KeyOrder& order);
};
