#include "app/shell/HostLauncher.h"

#include "app/molecules/MoleculeDrawing.h"
#include "app/molecules/MoleculeLoader.h"
#include "app/protocol/ProtocolDocument.h"
#include "app/protocol/ProtocolModel.h"
#include "app/protocol/WorkspaceLoader.h"
#include "app/shell/HostApplication.h"
#include "app/shell/MainWindow.h"
#include "app/shell/PluginLoader.h"

#include <QApplication>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPixmap>

#include <cstdio>

namespace {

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

int SaveScreenshot(MainWindow& window, const QString& file)
{
    window.show();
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

bool Apply(ProtocolDocument& document, const QString& assignment)
{
    const int equals = assignment.indexOf(QLatin1Char('='));
    QString error;
    if (equals <= 0)
        error = QStringLiteral("expected NAME=VALUE");
    else if (document.ApplyText(assignment.left(equals), assignment.mid(equals + 1), error))
        return true;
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

int RunHeadless(const HostOptions& options, ProtocolDocument& document)
{
    for (const QString& assignment : options.assignments) {
        if (!Apply(document, assignment))
            return 1;
    }
    if (options.save && !Save(document))
        return 1;
    if (options.print)
        Print(document.Model());
    return 0;
}

}

const char* const HostLauncher::Usage = "usage: orra-host [--plugin-library LIBRARY] [--screenshot FILE] "
                                        "[--set NAME=VALUE]... [--save] [--print] [workspace]";

bool HostOptions::IsHeadless() const
{
    return !assignments.isEmpty() || save || print;
}

HostOptions HostLauncher::ParseArguments(const QStringList& arguments, const HostOptions& defaults)
{
    HostOptions options = defaults;
    bool workspaceGiven = false;
    for (int i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments.at(i);
        if (argument == QLatin1String("--screenshot") || argument == QLatin1String("--plugin-library") ||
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
        } else if (argument.startsWith(QLatin1String("--")) || workspaceGiven) {
            options.error = QStringLiteral("unexpected argument \"%1\"").arg(argument);
            return options;
        } else {
            options.workspace = argument;
            workspaceGiven = true;
        }
    }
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
    PrintProblems(problems);
    if (m_options.IsHeadless() || !m_options.screenshotFile.isEmpty())
        PrintProblems(MoleculeLoader::WaitForAll());
    if (m_options.IsHeadless()) {
        const int status = RunHeadless(m_options, window.Document());
        if (status != 0 || m_options.screenshotFile.isEmpty())
            return status;
    }
    if (!m_options.screenshotFile.isEmpty())
        return SaveScreenshot(window, m_options.screenshotFile);
    window.show();
    if (!problems.isEmpty())
        application.ShowMessage(ProblemsMessage(problems));
    return QApplication::exec();
}
