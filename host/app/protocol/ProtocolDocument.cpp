/*
 * Keeps the protocol being edited in step with its workspace, its undo history and the files on
 * disk. Load fills the model and resets the saved state. Commit and ApplyText are the ways values
 * change: each snapshots the row and its dependents, so one undo step can restore them all. Save
 * and SaveAs check with CanWrite, lock the folder and hand composed text to WriteTo, which records
 * what it wrote in m_text and m_fileExisted so that ChangedOnDisk can tell an outside change from
 * this run's own. Zero-interval single-shot timers defer rewatching supporter files and refreshing
 * window-dependent counts until a burst of changes is over.
 */
#include "app/protocol/ProtocolDocument.h"

#include "app/protocol/BasePaths.h"
#include "app/protocol/CellAcceptance.h"
#include "app/protocol/CellWidget.h"
#include "app/protocol/ChoiceOnlyEditor.h"
#include "app/protocol/DerivedValues.h"
#include "app/protocol/FolderLock.h"
#include "app/protocol/ParameterEditing.h"
#include "app/protocol/ProtocolModel.h"
#include "app/protocol/ProtocolWriter.h"
#include "app/protocol/ValueCommand.h"
#include "app/protocol/Workspace.h"
#include "app/protocol/WorkspaceLoader.h"

#include "chem/ChemDoc.h"

#include "parameters/PropertyEditorBase.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStyleOptionViewItem>
#include <QUndoStack>

#include <unordered_set>

namespace {

// Reads the whole file. exists is true only for a regular file that opened for reading, so a
// folder or an unreadable file at the path counts as absent and gives empty text.
QByteArray FileText(const QString& file, bool& exists)
{
    QFile in(file);
    exists = QFileInfo(file).isFile() && in.open(QIODevice::ReadOnly);
    return exists ? in.readAll() : QByteArray();
}

}

ProtocolDocument::ProtocolDocument(QObject* parent)
    : QObject(parent)
    , m_model(new ProtocolModel(this))
    , m_undoStack(new QUndoStack(this))
{
    // IsModified also looks at the window documents, so this can report true with a clean undo
    // stack when the open documents differ from the saved ones.
    connect(m_undoStack, &QUndoStack::cleanChanged, this, [this] { emit modifiedChanged(IsModified()); });
    // Watched anew once a burst of value changes is over, not inside each commit.
    m_rewatch.setSingleShot(true);
    m_rewatch.setInterval(0);
    connect(&m_rewatch, &QTimer::timeout, this, &ProtocolDocument::WatchSupporterFiles);
    // Every push, undo or redo restarts the timer, so a run of index changes ends in a single
    // WatchSupporterFiles. An undo can change a supporter's value and with it the paths to watch.
    connect(m_undoStack, &QUndoStack::indexChanged, &m_rewatch, qOverload<>(&QTimer::start));
    connect(&m_supporterFiles, &QFileSystemWatcher::fileChanged, this, &ProtocolDocument::SupporterFileChanged);
    connect(&m_supporterFiles, &QFileSystemWatcher::directoryChanged, this, &ProtocolDocument::SupporterFolderChanged);
    // Windows come and go in bursts (a workspace opened, its files indexed): the values follow once it is over.
    m_followWindows.setSingleShot(true);
    m_followWindows.setInterval(0);
    connect(&m_followWindows, &QTimer::timeout, this, &ProtocolDocument::RefreshWindowDependents);
}

ProtocolDocument::~ProtocolDocument() = default;

void ProtocolDocument::Load(const Workspace& workspace)
{
    std::vector<Vesk::Parameter> parameters;
    std::vector<bool> hasValue;
    parameters.reserve(workspace.parameters.size());
    for (const WorkspaceParameter& parameter : workspace.parameters) {
        parameters.push_back(parameter.parameter);
        // Each value goes through BasePaths::Resolved against the workspace's base directory
        // before the model sees it, the same step ApplyText applies to text it is given.
        parameters.back().SetValue(
            BasePaths::Resolved(workspace.baseDirectory, QString::fromStdWString(parameter.parameter.GetValue()))
                .toStdWString());
        hasValue.push_back(parameter.hasValue);
    }
    m_model->SetParameters(parameters);
    // Set before PrepareValues below, whose editors get supporter data that GetSupporterData
    // locates against this directory.
    m_model->SetBaseDirectory(workspace.baseDirectory);
    // The loop index is the model's row because SetParameters keeps the vector's order.
    for (std::size_t row = 0; row < workspace.parameters.size(); ++row) {
        const WorkspaceParameter& loaded = workspace.parameters[row];
        // A row without an editor keeps the file's value untouched, so only an editable row can lose it.
        m_model->SetLoadNote(static_cast<int>(row), loaded.note.toStdWString(),
                             loaded.unreadable && m_model->IsEditable(static_cast<int>(row)));
        m_model->SetGiven(static_cast<int>(row), loaded.hasValue);
    }
    m_baseDirectory = workspace.baseDirectory;
    ParameterEditing::PrepareValues(*m_model, hasValue);
    // Counts are recomputed only after every unset row has received its prepared value.
    DerivedValues::Recount(*m_model, hasValue);
    m_folder = workspace.folder;
    m_protocolFile = workspace.protocolFile;
    m_text = workspace.protocolText;
    // Remembered so that ChangedOnDisk also notices a protocol file that appears or vanishes. For
    // example, a workspace loaded without one and a file made since counts as an outside change.
    m_fileExisted = QFileInfo(m_protocolFile).exists();
    m_unusable = workspace.protocolUnusable;
    m_windowDocuments.clear();
    for (const auto& document : workspace.documents)
        m_windowDocuments << QDir::cleanPath(document);
    // Saved and shown start equal, so DocumentsChanged is false and WriteTo sees no closed window
    // until SetWindowDocuments reports one.
    m_savedDocuments = QSet<QString>(m_windowDocuments.cbegin(), m_windowDocuments.cend());
    m_shownDocuments = m_savedDocuments;
    // QUndoStack::clear also marks the stack clean, so with the equal document sets IsModified is
    // false after loading.
    m_undoStack->clear();
    // Stamps of the previous workspace are dropped, so no stale stamp is kept for a path that both
    // workspaces name.
    m_supporterStamps.clear();
    // Called directly, not through m_rewatch, so the new supporter files are watched before Load
    // returns.
    WatchSupporterFiles();
}

ProtocolModel& ProtocolDocument::Model() const
{
    return *m_model;
}

ProtocolWriter& ProtocolDocument::Writer()
{
    return m_writer;
}

QUndoStack* ProtocolDocument::UndoStack() const
{
    return m_undoStack;
}

const QString& ProtocolDocument::Folder() const
{
    return m_folder;
}

const QString& ProtocolDocument::ProtocolFile() const
{
    return m_protocolFile;
}

bool ProtocolDocument::IsModified() const
{
    return !m_undoStack->isClean() || DocumentsChanged();
}

void ProtocolDocument::SetWindowDocuments(const QStringList& files)
{
    // Taken before the lists change so the signal fires only when the state flips; !wasModified is
    // then the new state.
    const bool wasModified = IsModified();
    m_windowDocuments = files;
    // m_shownDocuments only grows here, so a file shown and closed again is still known to
    // WriteTo, which writes it as closed.
    m_shownDocuments.unite(QSet<QString>(files.cbegin(), files.cend()));
    m_followWindows.start();
    if (IsModified() != wasModified)
        emit modifiedChanged(!wasModified);
}

bool ProtocolDocument::DocumentsChanged() const
{
    // Compared as sets, so reordering windows alone is no change: saved {a, b} against windows [b,
    // a] gives false.
    return QSet<QString>(m_windowDocuments.cbegin(), m_windowDocuments.cend()) != m_savedDocuments;
}

void ProtocolDocument::RefreshWindowDependents()
{
    // A count may be taken from a window's query; choices among what a window offers keep their value anyway.
    DerivedValues::Update(*m_model, DerivedValues::Counts(*m_model));
}

void ProtocolDocument::Commit(int row, const std::wstring& value, const std::wstring& selectionData,
                              const std::wstring& errorText)
{
    const std::vector<int> dependents = DerivedValues::DependentsOf(*m_model, row);
    // The row comes first, then its dependents in DependentsOf's order. after is built from the
    // same rows in the same order, so the two vectors compare element by element.
    std::vector<RowState> before{RowState::Of(*m_model, row)};
    for (int dependent : dependents)
        before.push_back(RowState::Of(*m_model, dependent));
    m_model->StoreValue(row, value, selectionData);
    m_model->SetErrorText(row, errorText);
    // The value is the user's now, no longer the one loading had to convert or could not read.
    m_model->SetLoadNote(row, std::wstring(), false);
    DerivedValues::Update(*m_model, dependents);
    std::vector<RowState> after;
    for (const RowState& state : before)
        after.push_back(RowState::Of(*m_model, state.row));
    // When the row and every dependent come out as they were, nothing is pushed and the given flag
    // keeps its old value.
    if (after == before)
        return;
    // A value the user chose is written even when it is empty.
    m_model->SetGiven(row, true);
    // The after-state records given so that redo sets it; before keeps the old flag, so undo can
    // make the row unset again.
    after.front().given = true;
    const QString name = QString::fromStdWString(m_model->GetParameter(row).GetName());
    // QUndoStack::push runs the command's redo at once, reapplying the after-states the model
    // already holds. It also moves the index, which restarts m_rewatch.
    m_undoStack->push(new ValueCommand(*m_model, QStringLiteral("Set %1").arg(name), before, after));
}

bool ProtocolDocument::ApplyText(const QString& name, const QString& text, QString& error)
{
    const int row = m_model->FindRow(name.toStdWString());
    if (row < 0) {
        error = QStringLiteral("the protocol has no parameter named \"%1\"").arg(name);
        return false;
    }
    if (!m_model->IsEditable(row)) {
        error = QStringLiteral("no editor supports the type of \"%1\"; its value cannot be set").arg(name);
        return false;
    }
    bool applied = false;
    // Resolved once against the base directory. The acceptance check and the stored value use this
    // form, while the choice check below compares the text as given.
    const QString resolved = BasePaths::Resolved(m_baseDirectory, text);
    // The lambda returns early with error set on each refusal, and Guarded still returns true
    // then, so applied, not Guarded's result, tells whether a value was committed.
    ParameterEditing::Guarded(*m_model, row, [&] {
        std::unique_ptr<PropertyEditorBase> editor = ParameterEditing::CreateEditor(*m_model, row);
        // This stack widget owns the cell. It is declared after editor, so it is destroyed first
        // and deletes the widget while the editor still exists.
        QWidget parent;
        QWidget* widget = editor ? editor->CreateEditor(&parent, nullptr, nullptr, QStyleOptionViewItem()) : nullptr;
        if (!widget) {
            error = QStringLiteral("\"%1\" offers no editor now").arg(name);
            return;
        }
        // Fills the cell from the editor so that IsComputed, Offers and the acceptance check see
        // what the grid would show.
        editor->UpdateEditorContents(widget);
        const CellWidget cell(widget);
        if (cell.IsComputed()) {
            error = QStringLiteral("\"%1\" is computed from other parameters; its value cannot be set").arg(name);
            return;
        }
        // The host's own drop-downs take only what they offer, not even an empty text.
        const auto* choiceOnly = dynamic_cast<const ChoiceOnlyEditor*>(editor.get());
        if (choiceOnly && !cell.Offers(text)) {
            error = QStringLiteral("\"%1\" is not one of the choices of \"%2\"; give %3")
                        .arg(text, name, choiceOnly->AcceptedForm());
            return;
        }
        const Vesk::Parameter& parameter = m_model->GetParameter(row);
        // Gets the cell, the type name, the base directory and the row's current value; an empty
        // refusal means the resolved text may be committed.
        const QString refusal = CellAcceptance(widget, QString::fromStdWString(parameter.GetType().GetDatasetSupportersType()),
                                               m_baseDirectory, QString::fromStdWString(parameter.GetValue()))
                                    .Refusal(resolved);
        if (!refusal.isEmpty()) {
            error = QStringLiteral("\"%1\" cannot be set to that: %2").arg(name, refusal);
            return;
        }
        // When the cell takes the text, the editor reads it back, so the stored value, selection
        // data and error text are the editor's own. Otherwise the accepted resolved text is
        // committed with no selection data.
        if (cell.ShowText(resolved)) {
            editor->UpdateValue(widget);
            Commit(row, editor->ToString().toStdWString(), editor->GetSelectionData(), editor->GetErrorText());
        } else {
            Commit(row, resolved.toStdWString(), std::wstring(), editor->GetErrorText());
        }
        applied = true;
    });
    // Reached when Guarded caught a failure and no reason was set; the reason is then the row's
    // error text as it stands.
    if (!applied && error.isEmpty())
        error = QStringLiteral("\"%1\": %2").arg(name, QString::fromStdWString(m_model->GetErrorText(row)));
    return applied;
}

ProtocolDocument::SaveResult ProtocolDocument::Save(QString& error, bool overwriteChanged)
{
    // m_unusable holds why the file could not be used when loaded. Save refuses while it is set;
    // SaveAs does not check it.
    if (!m_unusable.isEmpty()) {
        error = QStringLiteral("%1 was not saved: %2 when the workspace was opened, and saving would replace it. "
                               "Mend it, or save the protocol to another file.")
                    .arg(QDir::toNativeSeparators(m_protocolFile), m_unusable);
        return SaveResult::Failed;
    }
    if (!CanWrite(error))
        return SaveResult::Failed;
    // From the check to the rename no other run saves this workspace: its change would be lost unseen.
    FolderLock lock;
    if (!lock.Lock(m_folder, error))
        return SaveResult::Failed;
    if (!overwriteChanged && ChangedOnDisk())
        return SaveResult::ChangedOnDisk;
    // Any outcome other than Replaced is reported as Failed, although WriteTo has then already
    // taken the written text as the file's content.
    return WriteTo(m_folder, m_protocolFile, error) == FileReplacer::Outcome::Replaced ? SaveResult::Saved
                                                                                        : SaveResult::Failed;
}

ProtocolDocument::SaveResult ProtocolDocument::SaveAs(const QString& target, QString& error)
{
    if (!CanWrite(error))
        return SaveResult::Failed;
    const QString path = QDir::cleanPath(QDir(target).absolutePath());
    const QFileInfo info(path);
    // A target is a folder when it is an existing folder, or when it does not exist yet and lacks
    // a ".json" suffix in any letter case. For example, "/w/new" gives folder "/w/new" and its
    // ProtocolFileName, "/w/p.JSON" gives folder "/w" and that file, and an existing file is taken
    // as the file.
    const bool isFolder = info.isDir() || (!info.exists() && info.suffix().compare("json", Qt::CaseInsensitive) != 0);
    const QString folder = isFolder ? path : info.absolutePath();
    const QString file = isFolder ? QDir(path).filePath(WorkspaceLoader::ProtocolFileName) : path;
    if (isFolder && !QDir().mkpath(folder)) {
        error = QStringLiteral("%1 cannot be written: the folder %2 cannot be made")
                    .arg(QDir::toNativeSeparators(file), QDir::toNativeSeparators(folder));
        return SaveResult::Failed;
    }
    FolderLock lock;
    if (!lock.Lock(folder, error))
        return SaveResult::Failed;
    // Unlike Save, this does not compare the target with what it held. While m_unusable is still
    // set, WriteTo composes from an empty template.
    const FileReplacer::Outcome outcome = WriteTo(folder, file, error);
    if (outcome == FileReplacer::Outcome::Failed)
        return SaveResult::Failed;
    // Cleared once anything was written, so the next Save at the new place is not refused and uses
    // m_text as its template. locationChanged fires even when the outcome was not Replaced.
    m_unusable.clear();
    emit locationChanged();
    return outcome == FileReplacer::Outcome::Replaced ? SaveResult::Saved : SaveResult::Failed;
}

bool ProtocolDocument::CanWrite(QString& error) const
{
    const ProtocolModel& model = *m_model;
    const QString file = QDir::toNativeSeparators(m_protocolFile);
    bool anyEditor = false;
    QStringList unread;
    // One pass finds whether any row has an editor and collects the names of rows whose unreadable
    // file value blocks saving.
    for (int row = 0; row < model.rowCount(); ++row) {
        anyEditor = anyEditor || model.IsEditable(row);
        if (model.BlocksSave(row))
            unread << QStringLiteral("\"%1\"").arg(QString::fromStdWString(model.GetParameter(row).GetName()));
    }
    // A protocol with no rows passes this check.
    if (model.rowCount() > 0 && !anyEditor) {
        error = QStringLiteral("%1 was not saved: no editor could be loaded for its parameters (is the plug-in "
                               "missing?), so their values were never prepared and saving would write them empty.")
                    .arg(file);
        return false;
    }
    if (!unread.isEmpty()) {
        error = QStringLiteral("%1 was not saved: the file's value of %2 could not be read, and saving would replace "
                               "it. Set a value for it, or mend the file.")
                    .arg(file, unread.join(QStringLiteral(", ")));
        return false;
    }
    return true;
}

bool ProtocolDocument::ChangedOnDisk() const
{
    bool exists = false;
    const QByteArray text = FileText(m_protocolFile, exists);
    // Existence and bytes are both compared with what was loaded or last written. For example,
    // loaded with no file (m_fileExisted false) and a file made since: exists differs, so true.
    return exists != m_fileExisted || text != m_text;
}

QString ProtocolDocument::PathOf(int row) const
{
    const QString path =
        BasePaths::Located(m_baseDirectory, QString::fromStdWString(m_model->GetParameter(row).GetValue()));
    // Only an absolute path that BasePaths::LooksLikePath accepts counts; anything else gives
    // empty, which the callers skip.
    return BasePaths::LooksLikePath(path) && QDir::isAbsolutePath(path) ? path : QString();
}

ProtocolDocument::FileStamp ProtocolDocument::FileStamp::Of(const QString& path)
{
    const QFileInfo info(path);
    // For a missing path exists is false, so a file that goes or comes back differs from its
    // previous stamp.
    return FileStamp{info.exists(), info.size(), info.lastModified(), info.metadataChangeTime()};
}

bool ProtocolDocument::FileStamp::operator!=(const FileStamp& other) const
{
    // All four fields take part, so a rewrite that keeps size and modification time is still told
    // apart when the metadata change time moves.
    return exists != other.exists || size != other.size || modified != other.modified ||
           metadataChanged != other.metadataChanged;
}

void ProtocolDocument::WatchSupporterFiles()
{
    std::unordered_set<std::wstring> values;
    std::map<QString, FileStamp> stamps;
    for (int row : DerivedValues::Supporters(*m_model)) {
        // Deduplicated by value text: a second supporter with the same text gets an empty path and
        // is skipped. Different texts that name the same path merge through emplace.
        const QString path = values.insert(m_model->GetParameter(row).GetValue()).second ? PathOf(row) : QString();
        if (path.isEmpty())
            continue;
        // A watched path keeps its last stamp, so SupporterFolderChanged compares against what was
        // last seen and misses no change made in between. A new path is taken only if it exists
        // now.
        const auto known = m_supporterStamps.find(path);
        if (known != m_supporterStamps.end())
            stamps.emplace(path, known->second);
        else if (QFileInfo::exists(path))
            stamps.emplace(path, FileStamp::Of(path));
    }
    // Paths that no supporter names any more drop out here.
    m_supporterStamps = std::move(stamps);
    QStringList paths;
    for (const auto& watched : m_supporterStamps) {
        const QFileInfo info(watched.first);
        if (info.exists())
            paths << watched.first;
        // The folder is watched as well, so a file that is removed, made again or moved back is
        // noticed through folder events even when the file itself cannot be watched.
        if (info.absoluteDir().exists())
            paths << info.absolutePath();
    }
    paths.removeDuplicates();
    // Everything watched is removed and the new list added, rather than changing only the
    // difference. The empty checks avoid Qt's warning for an empty path list.
    const QStringList watched = m_supporterFiles.files() + m_supporterFiles.directories();
    if (!watched.isEmpty())
        m_supporterFiles.removePaths(watched);
    if (!paths.isEmpty())
        m_supporterFiles.addPaths(paths);
}

void ProtocolDocument::SupporterFileChanged(const QString& file)
{
    const auto known = m_supporterStamps.find(file);
    // The stamp is updated first, so a folder event for the same change finds it unchanged and
    // does not refresh the dependents twice.
    if (known != m_supporterStamps.end())
        known->second = FileStamp::Of(file);
    RefreshDependentsOfFile(file);
    // A file replaced by renaming another over it is no longer watched.
    WatchSupporterFiles();
}

void ProtocolDocument::SupporterFolderChanged()
{
    // A folder event does not name the file, so every watched stamp is compared, and only files
    // whose stamp differs refresh their dependents.
    for (auto& [file, stamp] : m_supporterStamps) {
        const FileStamp now = FileStamp::Of(file);
        if (now != stamp) {
            stamp = now;
            RefreshDependentsOfFile(file);
        }
    }
    WatchSupporterFiles();
}

void ProtocolDocument::RefreshDependentsOfFile(const QString& file)
{
    // Compared by path, not by what is there: a removed file changes its dependents too.
    for (int row : DerivedValues::Supporters(*m_model)) {
        // Several supporters may name the same file; each one refreshes its own dependents.
        if (PathOf(row) == file)
            DerivedValues::Update(*m_model, DerivedValues::DependentsOf(*m_model, row));
    }
}

FileReplacer::Outcome ProtocolDocument::WriteTo(const QString& folder, const QString& file, QString& error)
{
    const QSet<QString> open(m_windowDocuments.cbegin(), m_windowDocuments.cend());
    // Files shown since loading or the last save but not open now are the closed windows the
    // writer is told about.
    const QSet<QString> closed = m_shownDocuments - open;
    const ProtocolWriter::WindowDocuments windows{m_windowDocuments, QStringList(closed.cbegin(), closed.cend())};
    // With m_unusable set, the template is empty instead of the text that could not be used. Both
    // the current folder and the target folder are passed.
    const QByteArray text = ProtocolWriter::Compose(m_unusable.isEmpty() ? m_text : QByteArray(), *m_model, m_folder,
                                                    folder, m_baseDirectory, windows);
    const FileReplacer::Outcome outcome = m_writer.Write(file, text, error);
    if (outcome == FileReplacer::Outcome::Failed)
        return outcome;
    // The file holds the text, so it is no outside change; not yet known to be kept, the changes stay unsaved.
    m_folder = folder;
    m_protocolFile = file;
    m_text = text;
    m_fileExisted = true;
    // For any other successful outcome, location and text are taken, but the document sets and the
    // clean state stay, so the changes still count as unsaved.
    if (outcome != FileReplacer::Outcome::Replaced)
        return outcome;
    const bool wasModified = IsModified();
    // Set before setClean: cleanChanged's handler calls IsModified, which must already see the
    // documents as saved to report false.
    m_savedDocuments = open;
    m_shownDocuments = open;
    const bool wasClean = m_undoStack->isClean();
    m_undoStack->setClean();
    // With only documents to save, the undo history announces nothing.
    if (wasModified && wasClean)
        emit modifiedChanged(false);
    return outcome;
}
