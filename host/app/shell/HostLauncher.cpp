#include "app/shell/HostLauncher.h"

#include "app/documents/MoleculeLoader.h"
#include "app/protocol/ProtocolDocument.h"
#include "app/protocol/ProtocolModel.h"
#include "app/protocol/RowReasons.h"
#include "app/protocol/WorkspaceLoader.h"
#include "app/shell/HostApplication.h"
#include "app/shell/MainWindow.h"
#include "app/shell/PluginLoader.h"
#include "app/viewer/MoleculeDrawing.h"

#include "chem/ChemDoc.h"
#include "chem/QueryOp.h"
#include "chem/TreeRoot.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMessageBox>
#include <QPixmap>

#include <algorithm>
#include <cstdio>
#include <utility>

namespace {

// Headless exit statuses besides 0 and the command line's 2.
constexpr int NotApplied = 1;
constexpr int NotLoaded = 3;

void PrintError(const QString& text)
{
    std::fprintf(stderr, "orra-host: %s\n", qPrintable(text));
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
    if (window.grab().save(file, "PNG"))
        return 0;
    PrintError(QStringLiteral("cannot write the screenshot %1").arg(QDir::toNativeSeparators(file)));
    return 1;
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

bool Apply(ProtocolDocument& document, DialogRefusal& dialogs, const QString& assignment)
{
    const int equals = assignment.indexOf(QLatin1Char('='));
    QString error;
    if (equals <= 0) {
        error = QStringLiteral("expected NAME=VALUE");
    } else {
        const bool applied = document.ApplyText(assignment.left(equals), assignment.mid(equals + 1), error);
        const QString refused = dialogs.TakeRefused();
        if (refused.isEmpty() && applied)
            return true;
        if (!refused.isEmpty())
            error = QStringLiteral("this choice opens the dialog \"%1\", which cannot be shown without a window; "
                                   "give the value itself")
                        .arg(refused);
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
QJsonObject DocumentJson(const ChemDoc& document)
{
    const TreeRoot& root = *document.GetTreeRoot();
    const Object* first = root.GetChild(0);
    const bool query = first && first->IsA(QueryOp::classType) &&
                       static_cast<const QueryOp*>(first)->GetOp() == QueryOp::FeatureSet;
    QJsonArray problems;
    if (const MoleculeLoader* loader = MoleculeLoader::Of(&document)) {
        for (const QString& problem : loader->Problems())
            problems.append(problem);
    }
    const std::size_t count = query ? first->GetChildCount() : root.GetChildCount();
    return QJsonObject{{QStringLiteral("path"), QDir::toNativeSeparators(QString::fromStdWString(document.GetFilePath()))},
                       {QStringLiteral("kind"), query ? QStringLiteral("query") : QStringLiteral("molecules")},
                       {query ? QStringLiteral("features") : QStringLiteral("molecules"), static_cast<qint64>(count)},
                       {QStringLiteral("problems"), problems}};
}

// Documents that could not be opened are among the workspace's problems; one that opened without a molecule or
// feature could not be read either.
int PrintDocuments(HostApplication& application, const QStringList& workspaceProblems)
{
    QJsonArray documents;
    int status = workspaceProblems.isEmpty() ? 0 : 1;
    for (const auto& document : application.GetWindowDocuments()) {
        const QJsonObject json = DocumentJson(*document);
        if (json.value(QStringLiteral("molecules")).toInteger(1) == 0 || json.value(QStringLiteral("features")).toInteger(1) == 0)
            status = 1;
        documents.append(json);
    }
    QJsonArray problems;
    for (const QString& problem : workspaceProblems)
        problems.append(problem);
    const QJsonObject report{{QStringLiteral("documents"), documents}, {QStringLiteral("problems"), problems}};
    const QByteArray json = QJsonDocument(report).toJson(QJsonDocument::Indented);
    std::fwrite(json.constData(), 1, static_cast<std::size_t>(json.size()), stdout);
    std::fflush(stdout);
    return status;
}

int RunHeadless(const HostOptions& options, MainWindow& window)
{
    DialogRefusal dialogs;
    for (const QString& assignment : options.assignments) {
        if (!Apply(window.Document(), dialogs, assignment))
            return NotApplied;
    }
    if (options.save && !Save(window.Document()))
        return NotApplied;
    if (options.print) {
        // The rows' reasons are otherwise worked out on a later turn of the event loop, which never comes here.
        window.Reasons().Recompute();
        Print(window.Document().Model());
    }
    return 0;
}

}

const char* const HostLauncher::Usage = "usage: orra-host [--plugin-library LIBRARY] [--screenshot FILE [--size WxH]] "
                                        "[--set NAME=VALUE]... [--save] [--print] [--documents] [workspace]";

bool HostOptions::IsHeadless() const
{
    return !assignments.isEmpty() || save || print || documents;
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
            argument == QLatin1String("--set")) {
            if (i + 1 >= arguments.size()) {
                options.error = argument == QLatin1String("--set") ? QStringLiteral("--set needs NAME=VALUE")
                                                                    : QStringLiteral("%1 needs a file name").arg(argument);
                return options;
            }
            const QString& value = arguments.at(++i);
            if (argument == QLatin1String("--set"))
                options.assignments << value;
            else
                (argument == QLatin1String("--plugin-library") ? options.pluginPath : options.screenshotFile) = value;
        } else if (argument == QLatin1String("--save") || argument == QLatin1String("--print")) {
            (argument == QLatin1String("--save") ? options.save : options.print) = true;
        } else if (argument == QLatin1String("--documents")) {
            options.documents = true;
        } else if (argument.startsWith(QLatin1String("--")) || workspaceGiven) {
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
    HostApplication application(m_options.helpFolder);
    PluginLoader plugin;
    QStringList problems;
    if (!plugin.Load(m_options.pluginPath, application))
        problems << plugin.ErrorText();
    const Workspace workspace = WorkspaceLoader::Load(m_options.workspace);
    problems << workspace.problems;
    // Headless use builds the same window, never shown, so that documents and values are prepared as in the grid.
    MainWindow window(application, workspace);
    problems << window.DocumentProblems();
    if (!m_options.ShowsWindow())
        problems << MoleculeLoader::WaitForAll();
    PrintProblems(problems);
    if (m_options.IsHeadless()) {
        // The documents report says what could not be read, so it comes from a partly loaded workspace too.
        const int documents = m_options.documents ? PrintDocuments(application, problems) : 0;
        // Values set, saved or printed from a partly loaded workspace would not be the protocol's.
        if (!problems.isEmpty() || documents != 0) {
            PrintError(QStringLiteral("the workspace could not be loaded as a whole; nothing was set, saved or "
                                      "printed"));
            return NotLoaded;
        }
        const int status = RunHeadless(m_options, window);
        if (status != 0 || m_options.screenshotFile.isEmpty())
            return status;
    }
    if (!m_options.screenshotFile.isEmpty())
        return SaveScreenshot(window, m_options.screenshotFile, m_options.screenshotSize);
    window.show();
    if (!problems.isEmpty())
        application.ShowMessage(ProblemsMessage(problems));
    return QApplication::exec();
}
