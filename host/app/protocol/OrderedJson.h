#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>

#include <vector>

class QJsonDocument;
class QJsonValue;
struct QJsonParseError;

// Writes JSON back as its source text with only the changed values put in, so that saving after an edit changes
// only the lines of that edit: the author's indentation, key order, line ends and a byte order mark stay, and so
// does the exact text of a number or string whose value did not change (digits beyond a double's precision or
// range, "-0.0", exponents, escapes, even an unpaired surrogate). A string that held raw control characters is
// written escaped, so that the file stays JSON. What is new is written in the file's indentation and line ends:
// short objects and lists on one line, the rest one entry per line; an object's new keys follow its old ones,
// sorted (Qt's own JSON objects sort their keys).
class OrderedJson
{
public:
    // An entry of an object or list, as byte offsets into the source text.
    struct Member
    {
        QString key;
        // Where the entry starts: its key's quote, or in a list its value.
        int start = 0;
        // After the key's closing quote; start in a list.
        int keyEnd = 0;
        int valueStart = 0;
        int valueEnd = 0;
    };
    struct Container
    {
        bool object = false;
        int start = 0;
        // After the closing bracket.
        int end = 0;
        std::vector<Member> members;
    };
    // What a JSON text says beyond its values, by path: "" for the top level, then "/key" and "/index" steps
    // ("/parameters/3"); "~" and "/" in keys are written "~0" and "~1". The text must be valid JSON (Parse).
    struct Source
    {
        QByteArray text;
        // The source text of every number and text value (quotes included).
        QHash<QString, QByteArray> scalars;
        // Every object and list.
        QHash<QString, Container> containers;
        // The path of every key that its object gives more than once (the last one counts).
        QStringList duplicates;
        // The text's line end ("\n", "\r\n" or "\r"), for lines written anew.
        QByteArray lineEnd = "\n";
    };
    static Source Read(const QByteArray& json);

    // As QJsonDocument::fromJson, but a number beyond a double's range ("1e400", "1e-400"), which the JSON grammar
    // allows, reads as the nearest double instead of making the text invalid; Source keeps its text.
    static QJsonDocument Parse(const QByteArray& json, QJsonParseError* error = nullptr);

    static QByteArray Write(const QJsonValue& value, const Source& source);
    static QString ChildPath(const QString& path, const QString& step);
};
