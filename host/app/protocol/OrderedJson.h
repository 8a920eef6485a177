#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>

class QJsonValue;

// Writes JSON with the keys of every object in the order a given text had them, so that a file written back keeps
// the layout its author chose (Qt's own JSON objects sort their keys). Keys the text did not have follow, sorted.
// A number or text whose value is unchanged is written with its exact source text, so that digits beyond a
// double's precision, "-0.0", exponents and escapes (even an unpaired surrogate) survive a round trip.
// An object or list whose value is unchanged is written as its source text, layout and all, so that saving after
// one edit changes only the lines of that edit. Others are written afresh: short objects and lists on one line, the
// rest one entry per line, indented by two spaces.
class OrderedJson
{
public:
    // What a JSON text says beyond its values, by path: "" for the top level, then "/key" and "/index" steps
    // ("/parameters/3"); "~" and "/" in keys are written "~0" and "~1". The text must be valid JSON.
    struct Source
    {
        // The key order of every object.
        QHash<QString, QStringList> keys;
        // The source text of every number and text value (quotes included).
        QHash<QString, QByteArray> scalars;
        // The source text of every object and list, brackets included.
        QHash<QString, QByteArray> containers;
        // Whether the text ended its lines with CR LF, as it is then written.
        bool crlf = false;
    };
    static Source Read(const QByteArray& json);

    static QByteArray Write(const QJsonValue& value, const Source& source);
    static QString ChildPath(const QString& path, const QString& step);

private:
    // One line of at most room characters; null when it would be longer. Checked: the value is known to differ
    // from its source text.
    static QByteArray WriteCompact(const QJsonValue& value, const QString& path, const Source& source, int room,
                                   bool checked = false);
    static void WriteExpanded(QByteArray& out, const QJsonValue& value, const QString& path, const Source& source,
                              int indent);
    static QStringList OrderedKeys(const QJsonValue& object, const QString& path, const Source& source);
    static QByteArray Scalar(const QJsonValue& value, const QString& path, const Source& source);
    // The container's source text when it still reads as the value; empty otherwise.
    static QByteArray Unchanged(const QJsonValue& value, const QString& path, const Source& source);
};
