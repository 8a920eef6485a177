/*
 * Fills the pharmacophore-database cell by running the server's database-list protocol on the
 * user-interface thread. ResolveDatabase drives the work: it calls FetchDatabaseList, which runs
 * the job under a busy cursor and polls it until the job finishes, fails or the host's wait limit
 * runs out. ResolveDatabase then stores the names in the process-wide RememberedState and picks
 * the value from them. CreateEditor and ResolveValue both go through it, so each blocks for up to
 * the wait limit, and client errors reach the user as a message rather than as an exception.
 */
#include "editors/PharmdbTypePropEditor.h"

#include "common/Exception.h"
#include "common/Sleep.h"
#include "parameters/ParameterFamily.h"
#include "server/BrevantClient.h"
#include "server/JobTypes.h"
#include "server/PharmacophoreDatabaseList.h"
#include "server/ServerSettings.h"
#include "server/Session.h"
#include "support/RememberedState.h"
#include "support/ReportHostError.h"
#include "support/TypeNameMatch.h"

#include <QApplication>
#include <QStringList>

#include <optional>

namespace {

// Milliseconds slept before each status check; it is also the amount added to the waited total on
// each check.
const unsigned long PollInterval = 200;
const wchar_t* const TimeoutMessage =
    L"The list of pharmacophore databases could not be fetched in time: the server did not finish the job.";

// Shows the busy cursor while the user-interface thread waits for the server.
class BusyCursor
{
public:
    BusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyCursor() { QApplication::restoreOverrideCursor(); }
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;
};

void AppendDatabases(Vesk::BrevantClient& client, QStringList& databases)
{
    Vesk::JobResults results;
    client.GetJobResults(results);
    // A finished job without this result leaves databases unchanged.
    const auto list = results.find(Vesk::PharmacophoreDatabaseList::ResultName);
    if (list == results.end())
        return;
    for (const std::wstring& name : list->second)
        databases << QString::fromStdWString(name);
}

// False when the total wait of the host's setting ran out before the job ended.
bool PollUntilJobEnds(Vesk::BrevantClient& client, QStringList& databases)
{
    const long long waitLimit = Vesk::ServerSettings::GetJobWaitMilliseconds();
    std::vector<std::wstring> statusTexts;
    // Only the sleeps are counted. With a limit of 1000, the job is checked at most five times,
    // after 200, 400, 600, 800 and 1000 ms of sleeping. A limit of zero or less checks nothing and
    // reports a timeout.
    for (long long waited = 0; waited < waitLimit; waited += PollInterval) {
        Common::Sleep(PollInterval);
        const int status = client.GetJobStatus(statusTexts);
        if (status == Vesk::JobFinished) {
            AppendDatabases(client, databases);
            return true;
        }
        // A failed job also ends the wait as in time, with no names appended, so the caller shows
        // no message.
        if (status == Vesk::JobFailed)
            return true;
    }
    return false;
}

// The message, if any, is shown after the busy cursor is gone.
std::optional<std::wstring> RunDatabaseListJob(QStringList& databases)
{
    const BusyCursor busy;
    try {
        const boost::shared_ptr<Vesk::BrevantClient> client =
            Vesk::BrevantClient::Create(boost::shared_ptr<Vesk::Session>());
        client->LaunchProtocol(Vesk::PharmacophoreDatabaseList::ProtocolName);
        const bool endedInTime = PollUntilJobEnds(*client, databases);
        // Released on a timeout as well as after a normal end.
        client->ReleaseJob();
        if (!endedInTime)
            return std::wstring(TimeoutMessage);
    } catch (const Common::Exception& error) {
        // A Common::Exception from creating, launching, polling or releasing becomes the message;
        // names already appended stay in databases.
        return error.GetMessageText();
    }
    return std::nullopt;
}

QStringList FetchDatabaseList()
{
    QStringList databases;
    if (const std::optional<std::wstring> message = RunDatabaseListJob(databases))
        ShowUserMessage(*message);
    return databases;
}

// The cell shows the list of the most recent fetch, shared by every editor of this class.
QString ResolveDatabase(const QString& current)
{
    RememberedState& state = RememberedState::Instance();
    // Emptied before the fetch, so the shared list holds no stale names while the fetch runs or if
    // it throws.
    state.SetDatabaseList(QStringList());
    state.SetDatabaseList(FetchDatabaseList());
    const QStringList& databases = state.DatabaseList();
    if (databases.isEmpty())
        return QString();
    // The match is case-sensitive. With databases "A" and "B" and current "b", the result is "A".
    if (databases.contains(current, Qt::CaseSensitive))
        return current;
    return databases.first();
}

}

PharmdbTypePropEditor::PharmdbTypePropEditor() = default;

PharmdbTypePropEditor::PharmdbTypePropEditor(const ParameterType& type, const QVariant& value)
    : PEList(type, value, false)
{
}

PharmdbTypePropEditor::~PharmdbTypePropEditor() = default;

bool PharmdbTypePropEditor::SupportsParameterType(const ParameterType& type)
{
    return MatchesTypeName(type, {ParameterFamily::Pharmdb});
}

bool PharmdbTypePropEditor::GetDefaultValue(std::wstring&, std::wstring&)
{
    return false;
}

QWidget* PharmdbTypePropEditor::CreateEditor(QWidget* parent, const QObject* receiver, const char* member,
                                             const QStyleOptionViewItem& option)
{
    try {
        // The value is stored before the items, both from the list that ResolveDatabase has just
        // fetched; an empty fetch makes the value empty.
        SetValue(QVariant(ResolveDatabase(GetValue().toString())));
        SetItems(RememberedState::Instance().DatabaseList());
        SetMultiSelect(false);
        return PEList::CreateEditor(parent, receiver, member, option);
    } catch (...) {
        return nullptr;
    }
}

bool PharmdbTypePropEditor::ResolveValue(const std::wstring& current, std::wstring& secondText, std::wstring& value)
{
    // Runs a full fetch too, and reports success even when the list came back empty and value is
    // empty.
    value = ResolveDatabase(QString::fromStdWString(current)).toStdWString();
    secondText = value;
    return true;
}
