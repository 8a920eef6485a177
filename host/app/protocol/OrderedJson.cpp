/*
 * Reads and writes JSON so that a file keeps its own text wherever its value is unchanged. Read
 * scans the bytes into a Source holding each object's and list's byte span, its members' key and
 * value offsets, and each string's and number's source text, all keyed by paths of ~-escaped
 * steps, each led by '/'. Write passes the new value and that Source to a Splicer. The Splicer
 * reuses kept containers' separators and unchanged scalars, and writes anything else afresh in the
 * file's indent unit and line end, on one line when it fits within 118 columns.
 */
#include "app/protocol/OrderedJson.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QJsonValue>
#include <QLocale>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>

namespace {

using Container = OrderedJson::Container;
using Member = OrderedJson::Member;
using Source = OrderedJson::Source;

// A container written on one line must end by this column.
constexpr int LineWidth = 118;

// quoted includes both quotes. With a backslash, Qt's parser decodes the escapes by reading the
// string as a one-entry array; an escape it refuses gives an empty text.
QString DecodeString(const QByteArray& quoted)
{
    if (!quoted.contains('\\'))
        return QString::fromUtf8(quoted.mid(1, quoted.size() - 2));
    return QJsonDocument::fromJson('[' + quoted + ']').array().at(0).toString();
}

// The quoted string starting at position (a '"'), quotes included; position moves past it.
QByteArray QuotedAt(const QByteArray& json, int& position)
{
    // A backslash skips the byte after it, so an escaped quote does not end the string: from the
    // start of "a\"b", the scan stops at the last quote and returns all six bytes. An unterminated
    // string runs to the end of json.
    const int start = position++;
    while (position < json.size() && json.at(position) != '"')
        position += json.at(position) == '\\' ? 2 : 1;
    position = std::min(position + 1, static_cast<int>(json.size()));
    return json.mid(start, position - start);
}

// The source text of a number or literal: up to the next delimiter.
QByteArray TokenAt(const QByteArray& json, int& position)
{
    const int start = position;
    while (position < json.size() && !QByteArray(",]}: \t\r\n\"").contains(json.at(position)))
        ++position;
    return json.mid(start, position - start);
}

bool HasRawControl(const QByteArray& text)
{
    // The unsigned cast keeps UTF-8 bytes of 0x80 and above out of the test. Only raw control
    // bytes count, which JSON does not allow inside a string.
    return std::any_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20; });
}

QByteArray Quote(const QString& text)
{
    QByteArray out = "\"";
    // Works on UTF-8 bytes, so multibyte characters pass through unchanged. Any other control byte
    // becomes a six-character escape ending in two lowercase hex digits.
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
                out +=
                    QByteArray("\\u00") + QByteArray::number(static_cast<unsigned char>(c), 16).rightJustified(2, '0');
            else
                out += c;
        }
    }
    return out + '"';
}

bool IsJsonNumber(const QByteArray& text)
{
    static const QRegularExpression number(QStringLiteral("^-?(0|[1-9][0-9]*)(\\.[0-9]+)?([eE][-+]?[0-9]+)?$"));
    return number.match(QLatin1String(text)).hasMatch();
}

// The double nearest to a JSON number that a double cannot hold: the largest one for a number too large, zero for
// one too small.
QByteArray NearestInRange(const QByteArray& number)
{
    const bool negative = number.startsWith('-');
    const int exponentAt = std::max(number.indexOf('e'), number.indexOf('E'));
    const QByteArray mantissa = number.mid(negative ? 1 : 0, exponentAt < 0 ? -1 : exponentAt - (negative ? 1 : 0));
    const QByteArray exponent = exponentAt < 0 ? QByteArray() : number.mid(exponentAt + 1);
    // Past the first digit that is not zero: a whole part makes the number large unless the exponent is negative.
    const bool wholePart = !mantissa.startsWith('0');
    // With no exponent or a positive one, a whole part means too large. So "1e400" and a 400-digit
    // integer give the largest double, "-1e-400" gives "-0", and a long fraction "0.000…1" with no
    // exponent gives "0".
    const bool large = exponent.startsWith('-') ? false : wholePart || !exponent.isEmpty();
    return QByteArray(negative ? "-" : "") + (large ? "1.7976931348623157e308" : "0");
}

// A number's value as Parse reads it; false when the text is no JSON number.
bool NumberValue(const QByteArray& text, double& value)
{
    bool ok = false;
    value = text.toDouble(&ok);
    // Falls back on the same clamped value that Parse puts in, so a stored "1e400" still reads as
    // the value Parse gave and keeps its text.
    if (!ok && IsJsonNumber(text))
        value = NearestInRange(text).toDouble(&ok);
    return ok;
}

// Whether the source text reads as the value; saves parsing it as JSON again for the common cases.
bool ReadsAs(const QByteArray& source, const QJsonValue& value)
{
    // Literals never reach the scalar table, so only strings (compared as decoded text) and
    // numbers (compared as doubles) come here. A source "1.0" that was read as 1 keeps its "1.0".
    if (source.startsWith('"'))
        return value.isString() && DecodeString(source) == value.toString();
    double parsed = 0;
    return value.isDouble() && NumberValue(source, parsed) && parsed == value.toDouble();
}

QByteArray FreshScalar(const QJsonValue& value)
{
    switch (value.type()) {
    case QJsonValue::Bool: return value.toBool() ? "true" : "false";
    case QJsonValue::Double: return QString::number(value.toDouble(), 'g', QLocale::FloatingPointShortest).toUtf8();
    case QJsonValue::String: return Quote(value.toString());
    default: return "null";
    }
}

// One line of at most room characters; null when it would be longer. Entries are written until the line is full:
// a container too long for one line is not written out whole.
QByteArray WriteCompact(const QJsonValue& value, int room)
{
    // A scalar is returned whatever room says; only containers can fail to fit.
    if (!value.isObject() && !value.isArray())
        return FreshScalar(value);
    // Objects pad their braces with a space and lists do not: {"a":1} becomes "{ "a": 1 }", and an
    // empty object "{}".
    QByteArray line = value.isObject() ? "{ " : "[";
    bool first = true;
    const auto add = [&line, &first, room](const QByteArray& entry) {
        line += (first ? "" : ", ") + entry;
        first = false;
        // The check comes after appending, so a null entry (a nested container that did not fit)
        // or an overlong line ends the whole attempt at once.
        return line.size() <= room && !entry.isNull();
    };
    if (value.isObject()) {
        const QJsonObject object = value.toObject();
        for (auto entry = object.begin(); entry != object.end(); ++entry) {
            const QByteArray quoted = Quote(entry.key()) + ": ";
            const QByteArray text = WriteCompact(entry.value(), room - line.size() - static_cast<int>(quoted.size()));
            if (!add(text.isNull() ? QByteArray() : quoted + text))
                return {};
        }
        return first ? QByteArray("{}") : line + " }";
    }
    for (const QJsonValue& entry : value.toArray()) {
        if (!add(WriteCompact(entry, room - line.size())))
            return {};
    }
    return line + ']';
}

// One line per entry; below the top level an object or list takes one line when it fits.
void WriteExpanded(QByteArray& out, const QJsonValue& value, const QByteArray& indent, const QByteArray& unit,
                   bool topLevel)
{
    if (!value.isObject() && !value.isArray()) {
        out += FreshScalar(value);
        return;
    }
    if (!topLevel) {
        const int column = static_cast<int>(out.size() - out.lastIndexOf('\n') - 1);
        const QByteArray compact = WriteCompact(value, LineWidth - column);
        if (!compact.isNull()) {
            out += compact;
            return;
        }
    }
    // The top level is always expanded. {"a":[1,2]} with indent "" and unit "  " becomes "{", then
    // "  "a": [1, 2]" (the list fits on its line at column 7), then "}".
    const QByteArray inner = indent + unit;
    out += value.isObject() ? "{\n" : "[\n";
    if (value.isObject()) {
        const QJsonObject object = value.toObject();
        for (auto entry = object.begin(); entry != object.end(); ++entry) {
            out += inner + Quote(entry.key()) + ": ";
            WriteExpanded(out, entry.value(), inner, unit, false);
            out += entry + 1 != object.end() ? ",\n" : "\n";
        }
    } else {
        const QJsonArray array = value.toArray();
        for (int i = 0; i < array.size(); ++i) {
            out += inner;
            WriteExpanded(out, array.at(i), inner, unit, false);
            out += i + 1 < array.size() ? ",\n" : "\n";
        }
    }
    out += indent + (value.isObject() ? "}" : "]");
}

bool IsLineEnd(char c)
{
    return c == '\n' || c == '\r';
}

// Where the line holding position starts.
int LineStart(const QByteArray& text, int position)
{
    while (position > 0 && !IsLineEnd(text.at(position - 1)))
        --position;
    return position;
}

QByteArray LeadingSpace(const QByteArray& text, int from)
{
    int end = from;
    while (end < text.size() && (text.at(end) == ' ' || text.at(end) == '\t'))
        ++end;
    return text.mid(from, end - from);
}

// The whitespace after the last line end of a separator; null when it has no line end.
QByteArray IndentAfterLineEnd(const QByteArray& separator)
{
    const int lineEnd = static_cast<int>(std::max(separator.lastIndexOf('\n'), separator.lastIndexOf('\r')));
    return lineEnd < 0 ? QByteArray() : LeadingSpace(separator, lineEnd + 1);
}

// Puts the new value into the source text: every object and list the source has keeps its own text between its
// entries, so only what changed is written anew.
class Splicer
{
public:
    // The Splicer keeps references into the Source, so it must not outlive it. The indent unit is
    // the whitespace before the root's first member when that member starts a new line. A root
    // with no members, or with its first member on the brace's line, gives two spaces.
    explicit Splicer(const Source& source)
        : m_source(source)
        , m_text(source.text)
    {
        const auto root = source.containers.constFind(QString());
        const bool entries = root != source.containers.constEnd() && !root->members.empty();
        const QByteArray indent =
            entries ? IndentAfterLineEnd(m_text.mid(root->start, root->members.front().start - root->start)) : "";
        m_unit = indent.isEmpty() ? QByteArray("  ") : indent;
    }

    QByteArray Emit(const QJsonValue& value, const QString& path, int column, const QByteArray& indent) const
    {
        const bool isContainer = value.isObject() || value.isArray();
        const auto container = m_source.containers.constFind(path);
        // A source container is reused only at the same path and of the same kind; a list where an
        // object was is written afresh.
        if (isContainer && container != m_source.containers.constEnd() && container->object == value.isObject())
            return Spliced(value, path, *container, column, indent);
        if (!isContainer) {
            const auto original = m_source.scalars.constFind(path);
            // Raw control bytes in the source are rewritten, so the output keeps to JSON's string
            // rules.
            const bool keep =
                original != m_source.scalars.constEnd() && ReadsAs(*original, value) && !HasRawControl(*original);
            return keep ? *original : FreshScalar(value);
        }
        return Fresh(value, column, indent);
    }

    // Written anew in the file's indentation and line ends.
    QByteArray Fresh(const QJsonValue& value, int column, const QByteArray& indent, bool topLevel = false) const
    {
        // Below the top level, a value that fits in the rest of its line is written compact; the
        // top level and anything too long are expanded one entry per line. Expanded text is built
        // with LF and converted afterwards for CRLF or CR files.
        if (!topLevel) {
            const QByteArray compact = WriteCompact(value, LineWidth - column);
            if (!compact.isNull())
                return compact;
        }
        QByteArray out;
        WriteExpanded(out, value, indent, m_unit, topLevel);
        return m_source.lineEnd == "\n" ? out : out.replace("\n", m_source.lineEnd);
    }

private:
    QByteArray Spliced(const QJsonValue& value, const QString& path, const Container& container, int column,
                       const QByteArray& indent) const
    {
        const std::vector<Member>& members = container.members;
        // An empty source container keeps its own text (such as "{ }") while the value stays
        // empty. Once it has entries there are no separators to copy, so it is written afresh.
        if (members.empty()) {
            const bool empty = value.isObject() ? value.toObject().isEmpty() : value.toArray().isEmpty();
            return empty ? m_text.mid(container.start, container.end - container.start) : Fresh(value, column, indent);
        }
        // This is the source text from the end of one member's value to the start of the other
        // member: the comma and whitespace between them.
        const auto between = [this, &members](int from, int to) {
            return m_text.mid(members[from].valueEnd, members[to].start - members[from].valueEnd);
        };
        const QByteArray prefix = m_text.mid(container.start, members.front().start - container.start);
        // Members' indent comes from the source when they sit on their own lines, and otherwise
        // from the enclosing line. It is passed down to any value written afresh inside.
        const QByteArray memberIndent =
            prefix.contains('\n') || prefix.contains('\r') ? IndentAfterLineEnd(prefix) : indent;
        // Between entries the source had none between: its first separator, or after a lone entry its line break.
        QByteArray separator = ", ";
        if (members.size() > 1)
            separator = between(0, 1);
        else if (!IndentAfterLineEnd(prefix).isNull())
            separator = ',' + prefix.mid(1);
        QByteArray out = prefix;
        int previous = -1;
        bool first = true;
        // The source's own separator between neighbours it had, the usual one elsewhere.
        const auto separate = [&](int index) {
            if (!first)
                out += index > 0 && index == previous + 1 ? between(previous, index) : separator;
            first = false;
            previous = index;
        };
        // Each byte is looked at once: a protocol of thousands of entries, even all on one line, takes linear time.
        qsizetype scanned = 0;
        qsizetype lineStart = -1;
        const auto columnOf = [&out, &scanned, &lineStart, column] {
            for (; scanned < out.size(); ++scanned) {
                if (IsLineEnd(out.at(scanned)))
                    lineStart = scanned + 1;
            }
            // Gives the column within out's last line. Before out has any line end, it counts on
            // from the column where this container started.
            return static_cast<int>(lineStart < 0 ? column + out.size() : out.size() - lineStart);
        };
        if (value.isObject()) {
            const QJsonObject object = value.toObject();
            QHash<QString, int> last;
            // last holds each key's final index, so a duplicated key is written once, where it
            // last occurred. Source members whose key the value no longer has are dropped along
            // with their separators.
            for (std::size_t i = 0; i < members.size(); ++i)
                last.insert(members[i].key, static_cast<int>(i));
            for (std::size_t i = 0; i < members.size(); ++i) {
                const Member& member = members[i];
                // A key given twice keeps its last entry, the one that was read.
                if (!object.contains(member.key) || last.value(member.key) != static_cast<int>(i))
                    continue;
                separate(static_cast<int>(i));
                const QByteArray key = m_text.mid(member.start, member.valueStart - member.start);
                // The key's source text, including its escapes and the spacing up to its value, is
                // reused unless the quoted key holds a raw control byte.
                out += HasRawControl(key.left(member.keyEnd - member.start)) ? Quote(member.key) + ": " : key;
                out +=
                    Emit(object.value(member.key), OrderedJson::ChildPath(path, member.key), columnOf(), memberIndent);
            }
            const Member& sample = members.front();
            // New keys copy the spacing around the first source member's colon and come after
            // every kept key, in the object's own iteration order.
            const QByteArray colon = m_text.mid(sample.keyEnd, sample.valueStart - sample.keyEnd);
            for (auto entry = object.begin(); entry != object.end(); ++entry) {
                if (last.contains(entry.key()))
                    continue;
                separate(-1);
                out += Quote(entry.key()) + colon;
                out += Emit(entry.value(), OrderedJson::ChildPath(path, entry.key()), columnOf(), memberIndent);
            }
        } else {
            const QJsonArray array = value.toArray();
            for (int i = 0; i < array.size(); ++i) {
                // List entries are matched by index, not content: entry i is compared with
                // whatever the source had at /i. Entries past the source's count get the usual
                // separator.
                separate(i < static_cast<int>(members.size()) ? i : -1);
                out += Emit(array.at(i), OrderedJson::ChildPath(path, QString::number(i)), columnOf(), memberIndent);
            }
        }
        if (first)
            return value.isObject() ? "{}" : "[]";
        // The tail after the last source member's value holds the closing bracket and any
        // whitespace before it.
        return out + m_text.mid(members.back().valueEnd, container.end - members.back().valueEnd);
    }

    const Source& m_source;
    const QByteArray& m_text;
    QByteArray m_unit;
};

}

OrderedJson::Source OrderedJson::Read(const QByteArray& json)
{
    struct Frame
    {
        Container container;
        QString path;
        bool expectKey = false;
        // expectKey says whether the next string is a key; keys serves only to report duplicates.
        QSet<QString> keys;
    };
    Source source;
    source.text = json;
    // The first line end decides: CRLF or CR is kept, and any other file keeps Source's default.
    const auto lineEnd = std::find_if(json.begin(), json.end(), IsLineEnd);
    if (lineEnd != json.end() && *lineEnd == '\r')
        source.lineEnd = lineEnd + 1 != json.end() && lineEnd[1] == '\n' ? "\r\n" : "\r";
    std::vector<Frame> stack;
    // Where a value starts: its entry in the enclosing list, or the value of the enclosing object's last key.
    const auto beginValue = [&stack](int position) -> QString {
        if (stack.empty())
            return QString();
        Frame& parent = stack.back();
        std::vector<Member>& members = parent.container.members;
        // List entries get a member with no key here. An object's member was already pushed when
        // its key was read, so only its value start is set. In {"a": [1, 2]}, the 2 is at /a/1.
        if (!parent.container.object || members.empty())
            members.push_back(Member{QString(), position, position, position, position});
        members.back().valueStart = position;
        return ChildPath(parent.path,
                         parent.container.object ? members.back().key : QString::number(members.size() - 1));
    };
    const auto endValue = [&stack](int position) {
        if (!stack.empty() && !stack.back().container.members.empty())
            stack.back().container.members.back().valueEnd = position;
    };
    for (int position = 0; position < json.size();) {
        const char c = json.at(position);
        if (c == '{' || c == '[') {
            Frame frame;
            frame.path = beginValue(position);
            frame.container.object = c == '{';
            frame.container.start = position;
            frame.expectKey = frame.container.object;
            stack.push_back(std::move(frame));
            ++position;
        } else if (c == '}' || c == ']') {
            ++position;
            // A closer with no open container is skipped, and a container still open at the end is
            // never stored. A later container at the same path replaces an earlier one, so a
            // duplicated key keeps its last occurrence, as for scalars.
            if (!stack.empty()) {
                Frame frame = std::move(stack.back());
                stack.pop_back();
                frame.container.end = position;
                source.containers.insert(frame.path, std::move(frame.container));
                endValue(position);
            }
        } else if (c == ',' && !stack.empty()) {
            stack.back().expectKey = stack.back().container.object;
            ++position;
        } else if (c == ':' && !stack.empty()) {
            stack.back().expectKey = false;
            ++position;
        } else if (c == '"') {
            const int start = position;
            const QByteArray quoted = QuotedAt(json, position);
            if (!stack.empty() && stack.back().expectKey) {
                Frame& frame = stack.back();
                const QString key = DecodeString(quoted);
                if (frame.keys.contains(key))
                    source.duplicates << ChildPath(frame.path, key);
                frame.keys.insert(key);
                // keyEnd, valueStart and valueEnd all sit just past the closing quote until the
                // key's value is read.
                frame.container.members.push_back(Member{key, start, position, position, position});
            } else {
                source.scalars.insert(beginValue(start), quoted);
                endValue(position);
            }
        } else if (c == '-' || (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z')) {
            const QString path = beginValue(position);
            const QByteArray token = TokenAt(json, position);
            // Literals (true, false, null or any lowercase word) get their span recorded but no
            // scalar text, so Write always writes them afresh.
            if (!(c >= 'a' && c <= 'z'))
                source.scalars.insert(path, token);
            endValue(position);
        } else {
            // Whitespace and any other byte are skipped, so Read checks no syntax; Parse does
            // that.
            ++position;
        }
    }
    return source;
}

QJsonDocument OrderedJson::Parse(const QByteArray& json, QJsonParseError* error)
{
    QJsonParseError first;
    const QJsonDocument document = QJsonDocument::fromJson(json, &first);
    // Only an illegal number gets a second try; any other error, or none, is final.
    if (first.error != QJsonParseError::IllegalNumber) {
        if (error)
            *error = first;
        return document;
    }
    // The numbers beyond a double's range put within it; everything else as it was, strings skipped whole.
    QByteArray inRange;
    inRange.reserve(json.size());
    for (int position = 0; position < json.size();) {
        const char c = json.at(position);
        if (c == '"') {
            inRange += QuotedAt(json, position);
        } else if (c == '-' || (c >= '0' && c <= '9')) {
            const QByteArray number = TokenAt(json, position);
            bool ok = false;
            number.toDouble(&ok);
            inRange += ok || !IsJsonNumber(number) ? number : NearestInRange(number);
        } else {
            inRange += c;
            ++position;
        }
    }
    QJsonParseError second;
    const QJsonDocument read = QJsonDocument::fromJson(inRange, &second);
    // If the second read also fails, the first error and document are given back, so positions
    // refer to the caller's text.
    if (error)
        *error = second.error == QJsonParseError::NoError ? second : first;
    return second.error == QJsonParseError::NoError ? read : document;
}

QByteArray OrderedJson::Write(const QJsonValue& value, const Source& source)
{
    const Splicer splicer(source);
    const auto root = source.containers.constFind(QString());
    // With no root container (an empty text or a scalar root), the value is written afresh, its
    // top level expanded, with one line end after it.
    if (root == source.containers.constEnd())
        return splicer.Fresh(value, 0, QByteArray(), true) + source.lineEnd;
    const QByteArray& text = source.text;
    const int lineStart = LineStart(text, root->start);
    // Text before and after the root container is kept. The root is emitted at its source column,
    // with its line's indentation as the base indent.
    return text.left(root->start) +
           splicer.Emit(value, QString(), root->start - lineStart, LeadingSpace(text, lineStart)) + text.mid(root->end);
}

QString OrderedJson::ChildPath(const QString& path, const QString& step)
{
    QString escaped = step;
    // Steps are escaped as in a JSON Pointer, '~' first: "a/b~c" becomes "a~1b~0c". Escaping '/'
    // first would turn its "~1" into "~01".
    escaped.replace(QLatin1Char('~'), QLatin1String("~0")).replace(QLatin1Char('/'), QLatin1String("~1"));
    return path + QLatin1Char('/') + escaped;
}
