/*
 * Builds a Workspace from a workspace folder or a protocol file. Load works out the folder and
 * protocol path, reads the protocol text within the size limit without waiting on special files,
 * and parses it; any read or parse failure ends loading there with a problem text. A valid JSON
 * object then goes to a loader instance, which reads the two folders, the documents and the
 * parameters in that order. Parameter values come from the parsed object, with numbers taken from
 * the OrderedJson source so their written form is kept. Early failures other than a missing or
 * empty file also set protocolUnusable, so saving will not overwrite a file that still needs
 * mending.
 */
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

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString Native(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

// Only values ReadText refuses and that are neither absent nor null reach here, so an object, an
// array or a boolean; a boolean falls through to the last line.
QString Shown(const QJsonValue& value)
{
    if (value.isObject())
        return QString::fromUtf8(QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact));
    if (value.isArray())
        return QString::fromUtf8(QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact));
    return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
}

// A key as a path step holds it: "~1" for "/", "~0" for "~".
QString DecodedStep(QString step)
{
    // The order matters: "a~01" first finds no "~1", then becomes "a~1"; replacing "~0" first
    // would give "a~1" and then "a/".
    return step.replace(QLatin1String("~1"), QLatin1String("/")).replace(QLatin1String("~0"), QLatin1String("~"));
}

// Host texts are wide strings; an unpaired surrogate does not survive the conversion.
bool HoldsAsWide(const QString& text)
{
    // A round trip that changes any character shows the text cannot be held as it is.
    return QString::fromStdWString(text.toStdWString()) == text;
}

// The names of a "dependsOn" list; false when it is given but is not a list of texts (the texts found are kept).
bool SupporterNames(const QJsonValue& dependsOn, std::vector<std::wstring>& names)
{
    if (dependsOn.isUndefined())
        return true;
    // A value that is not an array counts as wrong, and toArray then yields no names.
    bool allTexts = dependsOn.isArray();
    for (const QJsonValue& name : dependsOn.toArray()) {
        if (name.isString())
            names.push_back(name.toString().toStdWString());
        else
            allTexts = false;
    }
    return allTexts;
}


// What a path names, as a message says it: one of the kinds below, or "a FIFO", "a device", "a socket".
const QString Missing = QStringLiteral("nothing");
const QString Folder = QStringLiteral("a folder");
const QString RegularFile = QStringLiteral("a regular file");

QString KindOfMode(mode_t mode)
{
    if (S_ISDIR(mode))
        return Folder;
    if (S_ISREG(mode))
        return RegularFile;
    if (S_ISFIFO(mode))
        return QStringLiteral("a FIFO");
    if (S_ISSOCK(mode))
        return QStringLiteral("a socket");
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return QStringLiteral("a device");
    // Any file type not matched above.
    return QStringLiteral("not a regular file");
}

// Follows symbolic links, as opening does.
QString KindOf(const QString& path)
{
    struct stat status = {};
    // Any stat failure, not only a missing path, reads as Missing.
    if (::stat(QFile::encodeName(path).constData(), &status) != 0)
        return Missing;
    return KindOfMode(status.st_mode);
}

// Reads the protocol file whole, within the limit. The file is opened without blocking and its kind checked on the
// open descriptor, so a FIFO put in its place (even after a first look) is said, never waited on. False with the
// reason, or with none when the file does not exist.
bool ReadProtocolText(const QString& path, QByteArray& text, QString& reason)
{
    // O_NONBLOCK makes opening a FIFO with no writer return at once instead of waiting; O_CLOEXEC
    // keeps the descriptor out of child processes.
    const int descriptor = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0) {
        // ENOENT leaves reason empty, which Load takes as a file that does not exist.
        if (errno != ENOENT)
            reason = QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    QFile file;
    // With AutoCloseHandle the QFile owns the descriptor, so each return below closes it.
    file.open(descriptor, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle);
    struct stat status = {};
    // fstat checks the file actually opened, not whatever the path names by now.
    if (::fstat(descriptor, &status) != 0) {
        reason = QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    const QString kind = KindOfMode(status.st_mode);
    if (kind != RegularFile) {
        reason = QStringLiteral("it is %1").arg(kind);
        return false;
    }
    // With the limit of 4194304 bytes, a file of 4194305 bytes is refused here before anything is
    // read.
    if (status.st_size > WorkspaceLoader::ProtocolSizeLimit) {
        reason = QStringLiteral("it holds %1 bytes, more than the limit of %2 bytes for a protocol file")
                     .arg(status.st_size)
                     .arg(WorkspaceLoader::ProtocolSizeLimit);
        return false;
    }
    // A file that grew since fstat is cut at the limit plus one byte, which is still refused.
    text = file.read(WorkspaceLoader::ProtocolSizeLimit + 1);
    if (file.error() != QFileDevice::NoError) {
        reason = file.errorString();
        return false;
    }
    if (text.size() > WorkspaceLoader::ProtocolSizeLimit) {
        text.clear();
        reason = QStringLiteral("it grew beyond the limit of %1 bytes for a protocol file while it was read")
                     .arg(WorkspaceLoader::ProtocolSizeLimit);
        return false;
    }
    return true;
}

}

const QString WorkspaceLoader::ProtocolFileName = QStringLiteral("protocol.json");

// A number uses its source text when there is one; without one it uses the shortest text that
// reads back as the same double. Booleans, null, arrays and objects return false and leave text
// unchanged.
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
    // The path is made absolute and cleaned, so "ws/./a/.." names the absolute "ws".
    const QString path = QDir::cleanPath(QDir(folder).absolutePath());
    const QString kind = KindOf(path);
    const bool isFile = kind == RegularFile;
    // A regular file is taken as the protocol file whatever its name, and its folder becomes the
    // workspace folder.
    workspace.folder = isFile ? QFileInfo(path).absolutePath() : path;
    workspace.protocolFile = isFile ? path : QDir(workspace.folder).filePath(ProtocolFileName);
    // The base directory stays the workspace folder unless ReadProtocol is reached and reads
    // "baseDirectory".
    workspace.baseDirectory = workspace.folder;
    WorkspaceLoader loader(workspace);
    // Nothing at the path, or a FIFO, device or socket, ends loading with only this problem.
    if (kind != Folder && !isFile) {
        loader.Report(kind == Missing ? QStringLiteral("%1: the workspace folder does not exist").arg(Native(path))
                                      : QStringLiteral("%1: is %2, not a workspace folder or protocol file")
                                            .arg(Native(path), kind));
        return workspace;
    }
    const QString protocolName = Native(workspace.protocolFile);
    QString reason;
    if (!ReadProtocolText(workspace.protocolFile, workspace.protocolText, reason)) {
        // A missing protocol file leaves protocolUnusable empty, so saving may create it.
        if (reason.isEmpty()) {
            loader.Report(QStringLiteral("%1: cannot read the protocol file (it does not exist)").arg(protocolName));
            return workspace;
        }
        workspace.protocolUnusable = QStringLiteral("it could not be read (%1)").arg(reason);
        loader.Report(QStringLiteral("%1: cannot read the protocol file (%2)").arg(protocolName, reason));
        return workspace;
    }
    // A file of only whitespace counts as empty and may still be replaced by saving.
    if (workspace.protocolText.trimmed().isEmpty()) {
        loader.Report(QStringLiteral("%1: the protocol file is empty").arg(protocolName));
        return workspace;
    }
    QJsonParseError error;
    const QJsonDocument document = OrderedJson::Parse(workspace.protocolText, &error);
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
    // Only a parsed JSON object reaches ReadProtocol.
    loader.ReadProtocol(document.object());
    return workspace;
}

WorkspaceLoader::WorkspaceLoader(Workspace& workspace)
    : m_workspace(workspace)
{
}

void WorkspaceLoader::ReadProtocol(const QJsonObject& protocol)
{
    // The source is read from the same text the document was parsed from. Each duplicate is a path
    // such as "/parameters/0/value": the last '/' splits it into the object "/parameters/0" and
    // the key "value"; a top-level key leaves the object empty, and the message then says "the
    // protocol".
    m_source = OrderedJson::Read(m_workspace.protocolText);
    // Saving writes the protocol as it was read, so an entry that did not count is gone from the file then.
    for (const QString& path : m_source.duplicates) {
        const int step = static_cast<int>(path.lastIndexOf(QLatin1Char('/')));
        const QString object = path.left(step);
        // Listed, not fatal: the file loads as JSON readers read it, and the message says what saving does.
        m_workspace.problems
            << QStringLiteral("%1: the key \"%2\" is given more than once in %3; the last one is used, and saving "
                              "keeps only that one")
                   .arg(Native(m_workspace.protocolFile), DecodedStep(path.mid(step + 1)),
                        object.isEmpty() ? QStringLiteral("the protocol") : QStringLiteral("\"%1\"").arg(object));
    }
    // Both folders resolve against the workspace folder, as do the documents below, never against
    // the base directory.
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
    const QString kind = KindOf(folder);
    // A missing folder is reported only when the protocol named it; something other than a folder
    // is always reported.
    if (value.isString() && kind == Missing)
        Report(QStringLiteral("%1: the folder \"%2\" named by \"%3\" does not exist")
                   .arg(Native(m_workspace.protocolFile), Native(folder), key));
    else if (kind != Missing && kind != Folder)
        Report(QStringLiteral("%1: \"%2\" named by \"%3\" is %4, not a folder")
                   .arg(Native(m_workspace.protocolFile), Native(folder), key, kind));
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
    // A wrong entry is skipped on its own, and the entries after it are still read.
    for (const QJsonValue& entry : documents.toArray()) {
        if (!entry.isString()) {
            Report(QStringLiteral("%1: every entry of \"documents\" must be a file path text")
                       .arg(Native(m_workspace.protocolFile)));
            continue;
        }
        // A relative path resolves against the workspace folder, and an absolute one is kept as it
        // is.
        const QString path = QDir::cleanPath(QDir(m_workspace.folder).absoluteFilePath(entry.toString()));
        // Anything that exists at the path is kept, whatever its kind.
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
    // Messages count parameters from 1; the JSON path below uses the zero-based index, number - 1.
    for (int i = 0; i < entries.size(); ++i)
        ReadParameter(entries.at(i), i + 1);
    ReportUnknownSupporters();
}

void WorkspaceLoader::ReadParameter(const QJsonValue& entry, int number)
{
    const QString where = QStringLiteral("%1: parameter %2").arg(Native(m_workspace.protocolFile)).arg(number);
    // toObject gives an empty object for a non-object entry, so its name and type read as empty
    // and the check below catches it.
    const QJsonObject object = entry.toObject();
    const QString name = object.value(QStringLiteral("name")).toString();
    const QString type = object.value(QStringLiteral("type")).toString();
    if (!entry.isObject() || name.isEmpty() || type.isEmpty()) {
        Report(QStringLiteral("%1 needs a \"name\" and a \"type\" text; it is left out").arg(where));
        return;
    }
    // The first parameter with a name keeps it; a later one is left out whole, so m_names holds
    // only accepted names.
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
    // An absent "autoFill" leaves the parameter's own setting.
    if (autoFill.isBool())
        parameter.parameter.SetLumoAutoFill(autoFill.toBool());
    else if (!autoFill.isUndefined())
        Report(QStringLiteral("%1 (\"%2\"): \"autoFill\" must be true or false").arg(where, name));
    std::vector<std::wstring> supporters;
    // Names found before a wrong entry are still set as supporters.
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
        // The source text is looked up under the entry's path plus the key, so a number keeps the
        // form it was written in.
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
            // Unlike Report, this adds the problem without marking the workspace as partly loaded.
            parameter.unreadable = true;
            // The row says so and Save refuses until the value is set: the rest of the protocol is usable.
            m_workspace.problems << QStringLiteral("%1: %2").arg(where, note);
        }
    }
    // Empty when neither key needed a note, as Workspace's note expects.
    parameter.note = notes.join(QStringLiteral("; "));
}

// This runs after every entry is read, so a supporter defined later in the list is still known.
// Each unknown name is reported once for each parameter naming it.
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
    // Every Report marks the workspace as not loaded whole; problems added directly do not.
    m_workspace.whole = false;
}
