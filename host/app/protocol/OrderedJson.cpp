#include "app/protocol/OrderedJson.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QLocale>

#include <vector>

namespace {

// A container written on one line must end by this column.
constexpr int LineWidth = 118;

struct Frame
{
    bool object = false;
    int start = 0;
    QString path;
    int index = 0;
    QString key;
    bool expectKey = false;
};

QString DecodeString(const QByteArray& quoted)
{
    if (!quoted.contains('\\'))
        return QString::fromUtf8(quoted.mid(1, quoted.size() - 2));
    return QJsonDocument::fromJson('[' + quoted + ']').array().at(0).toString();
}

// The quoted string starting at position start (a '"'), quotes included.
QByteArray QuotedAt(const QByteArray& json, int& position)
{
    const int start = position++;
    while (position < json.size() && json.at(position) != '"')
        position += json.at(position) == '\\' ? 2 : 1;
    ++position;
    return json.mid(start, position - start);
}

QByteArray Quote(const QString& text)
{
    QByteArray out = "\"";
    for (const char c : text.toUtf8()) {
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        case '\b': out += "\\b"; break;
        case '\f': out += "\\f"; break;
        default:
            if (static_cast<unsigned char>(c) < 0x20)
                out += QByteArray("\\u00") + QByteArray::number(static_cast<unsigned char>(c), 16).rightJustified(2, '0');
            else
                out += c;
        }
    }
    return out + '"';
}

// The source text of a number: up to the next delimiter.
QByteArray NumberAt(const QByteArray& json, int& position)
{
    const int start = position;
    while (position < json.size() && !QByteArray(",]} \t\r\n").contains(json.at(position)))
        ++position;
    return json.mid(start, position - start);
}

// Whether the source text reads as the value; saves parsing it as JSON again for the common cases.
bool ReadsAs(const QByteArray& source, const QJsonValue& value)
{
    if (source.startsWith('"'))
        return value.isString() && DecodeString(source) == value.toString();
    bool number = false;
    const double parsed = source.toDouble(&number);
    return value.isDouble() && number && parsed == value.toDouble();
}

}

OrderedJson::Source OrderedJson::Read(const QByteArray& json)
{
    Source source;
    source.crlf = json.contains("\r\n");
    QHash<QString, QStringList>& order = source.keys;
    std::vector<Frame> stack;
    const auto childPath = [&stack]() -> QString {
        if (stack.empty())
            return QString();
        const Frame& parent = stack.back();
        return ChildPath(parent.path, parent.object ? parent.key : QString::number(parent.index));
    };
    for (int position = 0; position < json.size();) {
        const char c = json.at(position);
        if (c == '{' || c == '[') {
            Frame frame;
            frame.object = c == '{';
            frame.expectKey = frame.object;
            frame.start = position;
            frame.path = childPath();
            if (frame.object)
                order[frame.path];
            stack.push_back(frame);
            ++position;
        } else if (c == '}' || c == ']') {
            ++position;
            if (!stack.empty()) {
                source.containers.insert(stack.back().path, json.mid(stack.back().start, position - stack.back().start));
                stack.pop_back();
            }
        } else if (c == ',' && !stack.empty()) {
            Frame& frame = stack.back();
            frame.object ? void(frame.expectKey = true) : void(++frame.index);
            ++position;
        } else if (c == ':' && !stack.empty()) {
            stack.back().expectKey = false;
            ++position;
        } else if (c == '"') {
            const QByteArray quoted = QuotedAt(json, position);
            if (!stack.empty() && stack.back().expectKey) {
                Frame& frame = stack.back();
                frame.key = DecodeString(quoted);
                QStringList& keys = order[frame.path];
                if (!keys.contains(frame.key))
                    keys << frame.key;
            } else {
                source.scalars.insert(childPath(), quoted);
            }
        } else if (c == '-' || (c >= '0' && c <= '9')) {
            const QString path = childPath();
            source.scalars.insert(path, NumberAt(json, position));
        } else {
            ++position;
        }
    }
    return source;
}

QByteArray OrderedJson::Write(const QJsonValue& value, const Source& source)
{
    QByteArray out;
    WriteExpanded(out, value, QString(), source, 0);
    out += '\n';
    // Unchanged parts come with their own line ends; a text never holds a raw line break, so all of them are layout.
    out.replace("\r\n", "\n");
    return source.crlf ? out.replace("\n", "\r\n") : out;
}

QString OrderedJson::ChildPath(const QString& path, const QString& step)
{
    QString escaped = step;
    escaped.replace(QLatin1Char('~'), QLatin1String("~0")).replace(QLatin1Char('/'), QLatin1String("~1"));
    return path + QLatin1Char('/') + escaped;
}

QStringList OrderedJson::OrderedKeys(const QJsonValue& object, const QString& path, const Source& source)
{
    const QJsonObject entries = object.toObject();
    QStringList keys;
    for (const QString& key : source.keys.value(path)) {
        if (entries.contains(key))
            keys << key;
    }
    for (auto entry = entries.begin(); entry != entries.end(); ++entry) {
        if (!keys.contains(entry.key()))
            keys << entry.key();
    }
    return keys;
}

QByteArray OrderedJson::WriteCompact(const QJsonValue& value, const QString& path, const Source& source, int room,
                                     bool checked)
{
    if (!checked) {
        const QByteArray unchanged = Unchanged(value, path, source);
        if (!unchanged.isEmpty() && !unchanged.contains('\n'))
            return unchanged;
    }
    if (!value.isObject() && !value.isArray())
        return Scalar(value, path, source);
    // Entries are written until the line is full: a container too long for one line is not written out whole.
    QByteArray line = value.isObject() ? "{ " : "[";
    bool first = true;
    const auto add = [&line, &first, room](const QByteArray& entry) {
        line += (first ? "" : ", ") + entry;
        first = false;
        return line.size() <= room && !entry.isNull();
    };
    if (value.isObject()) {
        const QJsonObject object = value.toObject();
        for (const QString& key : OrderedKeys(value, path, source)) {
            const QByteArray quoted = Quote(key) + ": ";
            const QByteArray entry = WriteCompact(object.value(key), ChildPath(path, key), source,
                                                  room - line.size() - static_cast<int>(quoted.size()));
            if (!add(entry.isNull() ? QByteArray() : quoted + entry))
                return {};
        }
        return first ? QByteArray("{}") : line + " }";
    }
    const QJsonArray array = value.toArray();
    for (int i = 0; i < array.size(); ++i) {
        if (!add(WriteCompact(array.at(i), ChildPath(path, QString::number(i)), source, room - line.size())))
            return {};
    }
    return line + ']';
}

void OrderedJson::WriteExpanded(QByteArray& out, const QJsonValue& value, const QString& path,
                                const Source& source, int indent)
{
    if (!value.isObject() && !value.isArray()) {
        out += Scalar(value, path, source);
        return;
    }
    // The top level always takes one line per entry; anything below it its own source text when unchanged, else
    // one line when it fits.
    const int lineStart = out.lastIndexOf('\n') + 1;
    if (!path.isEmpty()) {
        const QByteArray unchanged = Unchanged(value, path, source);
        if (!unchanged.isEmpty()) {
            out += unchanged;
            return;
        }
        const QByteArray compact = WriteCompact(value, path, source, LineWidth - (out.size() - lineStart), true);
        if (!compact.isNull() && out.size() - lineStart + compact.size() <= LineWidth) {
            out += compact;
            return;
        }
    }
    const QByteArray inner(indent + 2, ' ');
    const bool isObject = value.isObject();
    out += isObject ? "{\n" : "[\n";
    if (isObject) {
        const QJsonObject object = value.toObject();
        const QStringList keys = OrderedKeys(value, path, source);
        for (int i = 0; i < keys.size(); ++i) {
            out += inner + Quote(keys.at(i)) + ": ";
            WriteExpanded(out, object.value(keys.at(i)), ChildPath(path, keys.at(i)), source, indent + 2);
            out += i + 1 < keys.size() ? ",\n" : "\n";
        }
    } else {
        const QJsonArray array = value.toArray();
        for (int i = 0; i < array.size(); ++i) {
            out += inner;
            WriteExpanded(out, array.at(i), ChildPath(path, QString::number(i)), source, indent + 2);
            out += i + 1 < array.size() ? ",\n" : "\n";
        }
    }
    out += QByteArray(indent, ' ') + (isObject ? "}" : "]");
}

QByteArray OrderedJson::Scalar(const QJsonValue& value, const QString& path, const Source& source)
{
    const auto original = source.scalars.constFind(path);
    if (original != source.scalars.constEnd() && ReadsAs(*original, value))
        return *original;
    switch (value.type()) {
    case QJsonValue::Bool:
        return value.toBool() ? "true" : "false";
    case QJsonValue::Double:
        return QString::number(value.toDouble(), 'g', QLocale::FloatingPointShortest).toUtf8();
    case QJsonValue::String:
        return Quote(value.toString());
    default:
        return "null";
    }
}

QByteArray OrderedJson::Unchanged(const QJsonValue& value, const QString& path, const Source& source)
{
    const auto original = source.containers.constFind(path);
    if (original == source.containers.constEnd())
        return {};
    const QJsonDocument parsed = QJsonDocument::fromJson(*original);
    const bool same = value.isObject() ? parsed.isObject() && parsed.object() == value.toObject()
                                       : parsed.isArray() && parsed.array() == value.toArray();
    return same ? *original : QByteArray();
}
