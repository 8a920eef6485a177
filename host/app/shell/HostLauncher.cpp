#include "app/shell/HostLauncher.h"

#include "app/documents/DrawingExporter.h"
#include "app/documents/OpenedFile.h"
#include "app/protocol/ProtocolDocument.h"
#include "app/protocol/ProtocolModel.h"
#include "app/protocol/RowReasons.h"
#include "app/protocol/WorkspaceLoader.h"
#include "app/shell/HostApplication.h"
#include "app/shell/MainWindow.h"
#include "app/shell/PluginLoader.h"
#include "app/viewer/MoleculeDrawing.h"
#include "app/shell/RecentWorkspaces.h"

#include "chem/ChemDoc.h"
#include "chem/QueryOp.h"
#include "chem/TreeRoot.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QImageWriter>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMessageBox>

#include <algorithm>
#include <cstdio>
#include <utility>

namespace {

// Control characters from a file (a title of NUL bytes, an escape sequence) are shown as "\xNN", so what reaches a
// terminal or a log is the message and nothing else.
QString Printable(const QString& text)
{
    QString printable;
    printable.reserve(text.size());
    for (const QChar c : text) {
        const bool control = (c.unicode() < 0x20 && c != QLatin1Char('\n') && c != QLatin1Char('\t')) ||
                             c.unicode() == 0x7f;
        if (control)
            printable += QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QLatin1Char('0'));
        else
            printable += c;
    }
    return printable;
}

void PrintError(const QString& text)
{
    std::fprintf(stderr, "orra-host: %s\n", Printable(text).toLocal8Bit().constData());
}

void PrintProblems(const QStringList& problems)
{
    for (const QString& problem : problems)
        PrintError(problem);
}

QString ProblemsMessage(const QStringList& problems)
{
    return QStringLiteral("Not everything could be loaded:\n\n- %1").arg(problems.join(QStringLiteral("\n- ")));
}

// A screenshot's size in pixels: enough for the window's menus and smaller than a picture that would not fit in memory.
constexpr int SmallestSide = 320;
constexpr int LargestSide = 8192;

// "1366x768" as a size; an empty size when the text is no such size within the bounds.
QSize ParseSize(const QString& text)
{
    const QStringList sides = text.split(QLatin1Char('x'));
    bool wide = false;
    bool high = false;
    const int width = sides.size() == 2 ? sides.at(0).toInt(&wide) : 0;
    const int height = sides.size() == 2 ? sides.at(1).toInt(&high) : 0;
    const auto within = [](int side) { return side >= SmallestSide && side <= LargestSide; };
    if (!wide || !high || !within(width) || !within(height))
        return QSize();
    return QSize(width, height);
}

int SaveScreenshot(MainWindow& window, const QString& file, const QSize& size)
{
    // As a person sees the window on a screen of that size, whatever the offscreen screen's own size.
    window.setGeometry(QRect(QPoint(0, 0), size));
    window.show();
    window.resize(size);
    QApplication::processEvents();
    // Drawings complete on a worker (within its time budget): the picture shows them completed.
    for (const MoleculeDrawing* drawing : window.findChildren<MoleculeDrawing*>()) {
        while (drawing->IsLayingOut())
            QApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    QApplication::processEvents();
    // The format is the one the suffix names (checked before the run).
    QImageWriter writer(file);
    if (writer.write(window.grab().toImage()))
        return HostLauncher::Done;
    PrintError(QStringLiteral("cannot write the screenshot %1: %2")
                   .arg(QDir::toNativeSeparators(file), writer.errorString()));
    return HostLauncher::NotDone;
}

// The image formats a screenshot can be written in, by file suffix.
bool WritesImageFormat(const QString& file)
{
    return QImageWriter::supportedImageFormats().contains(QFileInfo(file).suffix().toLower().toLatin1());
}

QString ImageFormats()
{
    QStringList formats;
    for (const QByteArray& format : QImageWriter::supportedImageFormats())
        formats << QString::fromLatin1(format);
    return formats.join(QStringLiteral(", "));
}

// Without a window nobody can answer a dialog, and a modal one would wait forever: every dialog is rejected as
// soon as it shows, and remembered so that the value that asked for it counts as not applied. A message box only
// informs; its text goes to standard error.
class DialogRefusal : public QObject
{
public:
    DialogRefusal() { qApp->installEventFilter(this); }

    // The title of the first dialog refused since the last call; empty when none was.
    QString TakeRefused() { return std::exchange(m_refused, QString()); }

protected:
    bool eventFilter(QObject* object, QEvent* event) override
    {
        auto* dialog = event->type() == QEvent::Show ? qobject_cast<QDialog*>(object) : nullptr;
        if (!dialog)
            return false;
        if (auto* box = qobject_cast<QMessageBox*>(dialog))
            PrintError(box->text());
        else if (m_refused.isEmpty())
            m_refused = dialog->windowTitle().isEmpty() ? QStringLiteral("untitled") : dialog->windowTitle();
        QMetaObject::invokeMethod(dialog, &QDialog::reject, Qt::QueuedConnection);
        return false;
    }

private:
    QString m_refused;
};

// What the row's message says now (why the cell offers no editor, for one), when it is not in the error already.
QString RowMessage(MainWindow& window, const QString& name, const QString& error)
{
    const int row = window.Model().FindRow(name.toStdWString());
    if (row < 0)
        return QString();
    window.Reasons().Recompute();
    const QString message = window.Model().index(row, ProtocolModel::MessageColumn).data().toString();
    return message.isEmpty() || error.contains(message) ? QString() : QStringLiteral(" (%1)").arg(message);
}

bool Apply(MainWindow& window, DialogRefusal& dialogs, const QString& assignment)
{
    const int equals = assignment.indexOf(QLatin1Char('='));
    QString error;
    if (equals <= 0) {
        error = QStringLiteral("expected NAME=VALUE");
    } else {
        const QString name = assignment.left(equals);
        const bool applied = window.Document().ApplyText(name, assignment.mid(equals + 1), error);
        const QString refused = dialogs.TakeRefused();
        if (refused.isEmpty() && applied)
            return true;
        if (!refused.isEmpty())
            error = QStringLiteral("this choice opens the dialog \"%1\", which cannot be shown without a window; "
                                   "give the value itself")
                        .arg(refused);
        else
            error += RowMessage(window, name, error);
    }
    PrintError(QStringLiteral("--set %1: %2").arg(assignment, error));
    return false;
}

bool Save(ProtocolDocument& document)
{
    QString error;
    const ProtocolDocument::SaveResult result = document.Save(error);
    if (result == ProtocolDocument::SaveResult::Saved)
        return true;
    if (result == ProtocolDocument::SaveResult::ChangedOnDisk)
        error = QStringLiteral("%1 changed on disk while it was being edited; it was not saved")
                    .arg(QDir::toNativeSeparators(document.ProtocolFile()));
    PrintError(error);
    return false;
}

void Print(const ProtocolModel& model)
{
    QJsonArray parameters;
    for (int row = 0; row < model.rowCount(); ++row) {
        const auto text = [&model, row](int column) { return model.index(row, column).data().toString(); };
        parameters.append(QJsonObject{{QStringLiteral("name"), text(ProtocolModel::NameColumn)},
                                      {QStringLiteral("type"), text(ProtocolModel::TypeColumn)},
                                      {QStringLiteral("value"), text(ProtocolModel::ValueColumn)},
                                      {QStringLiteral("message"), text(ProtocolModel::MessageColumn)}});
    }
    const QByteArray json = QJsonDocument(parameters).toJson(QJsonDocument::Indented);
    std::fwrite(json.constData(), 1, static_cast<std::size_t>(json.size()), stdout);
    std::fflush(stdout);
}

// A query model counts the features of its feature set, a molecule document its molecules.
QJsonObject DocumentJson(const OpenedFile& file)
{
    const ChemDoc& document = *file.Document();
    const TreeRoot& root = *document.GetTreeRoot();
    const Object* first = root.GetChild(0);
    const bool query = first && first->IsA(QueryOp::classType) &&
                       static_cast<const QueryOp*>(first)->GetOp() == QueryOp::FeatureSet;
    QJsonArray problems;
    for (const QString& problem : file.Problems())
        problems.append(problem);
    const std::size_t count = query ? first->GetChildCount() : root.GetChildCount();
    return QJsonObject{{QStringLiteral("path"), QDir::toNativeSeparators(QString::fromStdWString(document.GetFilePath()))},
                       {QStringLiteral("kind"), query ? QStringLiteral("query") : QStringLiteral("molecules")},
                       {query ? QStringLiteral("features") : QStringLiteral("molecules"), static_cast<qint64>(count)},
                       {QStringLiteral("problems"), problems}};
}

// Documents that could not be opened are among the workspace's problems, with what is wrong inside those that did.
void PrintDocuments(HostApplication& application, const QStringList& workspaceProblems)
{
    QJsonArray documents;
    for (const auto& file : application.WindowFiles())
        documents.append(DocumentJson(*file));
    QJsonArray problems;
    for (const QString& problem : workspaceProblems)
        problems.append(problem);
    const QJsonObject report{{QStringLiteral("documents"), documents}, {QStringLiteral("problems"), problems}};
    const QByteArray json = QJsonDocument(report).toJson(QJsonDocument::Indented);
    std::fwrite(json.constData(), 1, static_cast<std::size_t>(json.size()), stdout);
    std::fflush(stdout);
}

// Every open molecule document's drawings, as many as could be made; false when any could not.
bool ExportDrawings(HostApplication& application, const QString& folder)
{
    if (!QDir().mkpath(folder)) {
        PrintError(QStringLiteral("cannot make the folder %1").arg(QDir::toNativeSeparators(folder)));
        return false;
    }
    bool written = true;
    for (const auto& file : application.WindowFiles())
        written = DrawingExporter::Export(*file, folder, PrintError) && written;
    return written;
}

// Every step asked for, in this order; the first that fails ends the run, so nothing after it happens. The
// screenshot comes before the save, so that a run whose picture cannot be written leaves the protocol as it was.
int RunSteps(const HostOptions& options, MainWindow& window)
{
    DialogRefusal dialogs;
    for (const QString& assignment : options.assignments) {
        if (!Apply(window, dialogs, assignment))
            return HostLauncher::NotDone;
    }
    if (!options.screenshotFile.isEmpty() && SaveScreenshot(window, options.screenshotFile, options.screenshotSize) != HostLauncher::Done)
        return HostLauncher::NotDone;
    if (options.save && !Save(window.Document()))
        return HostLauncher::NotDone;
    if (options.print) {
        // The rows' reasons are otherwise worked out on a later turn of the event loop, which never comes here.
        window.Reasons().Recompute();
        Print(window.Document().Model());
    }
    return HostLauncher::Done;
}

// Without a window: the documents report first, as it tells what did load; then, for a workspace loaded as a whole,
// the steps asked for. A workspace not loaded as a whole is never changed, saved or printed, since its values would
// not be the protocol's; a screenshot still shows what did load.
int RunWithoutWindow(const HostOptions& options, HostApplication& application, MainWindow& window, bool whole,
                     const QStringList& problems)
{
    if (options.documents)
        PrintDocuments(application, problems);
    if (!options.drawingsFolder.isEmpty() && !ExportDrawings(application, options.drawingsFolder))
        return HostLauncher::NotLoaded;
    if (whole)
        return RunSteps(options, window);
    QString notDone;
    if (!options.assignments.isEmpty() || options.save || options.print)
        notDone = QStringLiteral("; nothing was set, saved or printed");
    PrintError(QStringLiteral("the workspace could not be loaded as a whole%1").arg(notDone));
    if (!options.screenshotFile.isEmpty())
        SaveScreenshot(window, options.screenshotFile, options.screenshotSize);
    return HostLauncher::NotLoaded;
}

}

const char* const HostLauncher::Usage = "usage: orra-host [--plugin-library LIBRARY] [--screenshot FILE [--size WxH]] "
                                        "[--set NAME=VALUE]... [--save] [--print] [--documents] [--export-drawings DIR] "
                                        "[--help] [--version] [workspace]";

QString HostLauncher::HelpText()
{
    return QStringLiteral(
               "%1\n"
               "\n"
               "Opens the workspace (a folder holding protocol.json, or a protocol file; the sample workspace when none\n"
               "is given) in a window, or, with any of --set, --save, --print and --documents, without one.\n"
               "\n"
               "  --plugin-library LIBRARY  load this plug-in library instead of the shipped one\n"
               "  --screenshot FILE         write a picture of the window to FILE (its suffix names the format:\n"
               "                            %2) and exit\n"
               "  --size WxH                the window's size in pixels for --screenshot (default 1366x768)\n"
               "  --set NAME=VALUE          set a parameter as its cell would (repeatable; applied in order)\n"
               "  --save                    save the protocol file after the values are set\n"
               "  --print                   print every parameter as JSON to standard output\n"
               "  --documents               print every open document as JSON to standard output\n"
               "  --export-drawings DIR     write each open molecule document's records as drawn (molfile and SVG)\n"
               "                            to DIR; exit 3 when a document or record could not be read or drawn\n"
               "  -h, --help                print this text and exit\n"
               "  --version                 print the version and exit\n"
               "\n"
               "Exit status without a window (the reasons go to standard error):\n"
               "  0  everything asked was done; problems inside documents and unreadable values are only listed\n"
               "  1  something asked could not be done (a value refused, the save failed or was refused, the\n"
               "     screenshot not written); nothing after it was done\n"
               "  2  the command line cannot be read; nothing was done\n"
               "  3  the workspace could not be loaded as a whole; nothing was set, saved or printed\n")
        .arg(QString::fromLatin1(Usage), ImageFormats());
}

QString HostLauncher::VersionText()
{
    return QStringLiteral("orra-host %1").arg(QStringLiteral(ORRA_VERSION));
}

void HostLauncher::QuietenPlatformNotes()
{
    static const QtMessageHandler previous = qInstallMessageHandler(
        [](QtMsgType type, const QMessageLogContext& context, const QString& message) {
            if (message.contains(QLatin1String("does not support propagateSizeHints")) ||
                message.contains(QLatin1String("XDG_RUNTIME_DIR not set")))
                return;
            if (previous)
                previous(type, context, message);
            else
                std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, message)));
        });
}

bool HostOptions::IsHeadless() const
{
    return !assignments.isEmpty() || save || print || documents || !drawingsFolder.isEmpty();
}

bool HostOptions::ShowsWindow() const
{
    return !IsHeadless() && screenshotFile.isEmpty();
}

HostOptions HostLauncher::ParseArguments(const QStringList& arguments, const HostOptions& defaults)
{
    HostOptions options = defaults;
    bool workspaceGiven = false;
    bool sizeGiven = false;
    for (int i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments.at(i);
        if (argument == QLatin1String("--size")) {
            options.screenshotSize = i + 1 < arguments.size() ? ParseSize(arguments.at(++i)) : QSize();
            if (options.screenshotSize.isEmpty()) {
                options.error = QStringLiteral("--size needs WIDTHxHEIGHT in pixels, each from %1 to %2 (1366x768)")
                                    .arg(SmallestSide)
                                    .arg(LargestSide);
                return options;
            }
            sizeGiven = true;
        } else if (argument == QLatin1String("--screenshot") || argument == QLatin1String("--plugin-library") ||
            argument == QLatin1String("--set") || argument == QLatin1String("--export-drawings")) {
            if (i + 1 >= arguments.size()) {
                options.error = argument == QLatin1String("--set") ? QStringLiteral("--set needs NAME=VALUE")
                                : argument == QLatin1String("--export-drawings")
                                    ? QStringLiteral("--export-drawings needs a folder")
                                    : QStringLiteral("%1 needs a file name").arg(argument);
                return options;
            }
            const QString& value = arguments.at(++i);
            if (argument == QLatin1String("--set"))
                options.assignments << value;
            else if (argument == QLatin1String("--export-drawings"))
                options.drawingsFolder = value;
            else
                (argument == QLatin1String("--plugin-library") ? options.pluginPath : options.screenshotFile) = value;
        } else if (argument == QLatin1String("--save") || argument == QLatin1String("--print")) {
            (argument == QLatin1String("--save") ? options.save : options.print) = true;
        } else if (argument == QLatin1String("--documents")) {
            options.documents = true;
        } else if (argument == QLatin1String("--help") || argument == QLatin1String("-h")) {
            options.help = true;
        } else if (argument == QLatin1String("--version")) {
            options.version = true;
        } else if ((argument.startsWith(QLatin1Char('-')) && argument.size() > 1) || workspaceGiven) {
            // A workspace whose name starts with "-" is given as ./-name.
            options.error = QStringLiteral("unexpected argument \"%1\"").arg(argument);
            return options;
        } else {
            options.workspace = argument;
            workspaceGiven = true;
        }
    }
    if (sizeGiven && options.screenshotFile.isEmpty())
        options.error = QStringLiteral("--size is the size of a --screenshot, and none was asked for");
    return options;
}

HostLauncher::HostLauncher(const HostOptions& options)
    : m_options(options)
{
}

int HostLauncher::Run()
{
    if (!m_options.screenshotFile.isEmpty() && !WritesImageFormat(m_options.screenshotFile)) {
        PrintError(QStringLiteral("--screenshot %1: the suffix names no image format that can be written (%2)")
                       .arg(QDir::toNativeSeparators(m_options.screenshotFile), ImageFormats()));
        return BadCommandLine;
    }
    HostApplication application(m_options.helpFolder);
    PluginLoader plugin;
    QStringList problems;
    bool whole = plugin.Load(m_options.pluginPath, application);
    if (!whole)
        problems << plugin.ErrorText();
    const Workspace workspace = WorkspaceLoader::Load(m_options.workspace);
    problems << workspace.problems;
    whole = whole && workspace.whole;
    // Without a window the same window is built, never shown, so that documents and values are prepared as in the
    // grid.
    MainWindow window(application, workspace);
    problems << window.DocumentProblems();
    whole = whole && window.AllDocumentsOpened();
    if (!m_options.ShowsWindow()) {
        problems << application.WaitUntilFilesIndexed();
        PrintProblems(problems);
        return RunWithoutWindow(m_options, application, window, whole, problems);
    }
    PrintProblems(problems);
    // The workspace given on the command line is one the user opened.
    if (workspace.protocolUnusable.isEmpty() && QFileInfo(workspace.protocolFile).isFile())
        RecentWorkspaces::Add(workspace.protocolFile);
    window.show();
    if (!problems.isEmpty())
        application.ShowMessage(ProblemsMessage(problems));
    return QApplication::exec();
}
