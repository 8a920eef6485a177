#pragma once

#include "app/protocol/ProtocolWriter.h"

#include <QByteArray>
#include <QFileSystemWatcher>
#include <QObject>
#include <QDateTime>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <map>
#include <string>

class ProtocolModel;
class QUndoStack;
struct Workspace;

// The protocol being edited: its parameters (the grid's model), where it is kept, the undo history and whether it
// has unsaved changes. Every value the grid or a script commits goes through Commit, which brings the dependent
// parameters up to date (DerivedValues) and records the whole change as one undo step.
class ProtocolDocument : public QObject
{
    Q_OBJECT

public:
    enum class SaveResult { Saved, Failed, ChangedOnDisk };

    explicit ProtocolDocument(QObject* parent = nullptr);
    ~ProtocolDocument() override;

    // Takes the workspace's parameters and prepares their values as loading does: a relative path naming a file in
    // the base directory becomes absolute, counts are computed afresh. No unsaved changes after it.
    void Load(const Workspace& workspace);

    ProtocolModel& Model() const;
    // What writes the protocol file.
    ProtocolWriter& Writer();
    QUndoStack* UndoStack() const;
    const QString& Folder() const;
    const QString& ProtocolFile() const;
    // Unsaved value changes, or molecule windows opened or closed since the protocol was loaded or saved.
    bool IsModified() const;
    // The files of the documents open in molecule windows now (absolute), in window order. They are part of the
    // workspace: Save records them in "documents" and drops the entries of closed windows. The counts, which may be
    // taken from a window's query, follow at once.
    void SetWindowDocuments(const QStringList& files);

    // Stores a value the user committed in the row, then updates its dependents; one undo step unless nothing
    // changed.
    void Commit(int row, const std::wstring& value, const std::wstring& selectionData, const std::wstring& errorText);
    // Commits a value given as text, as the grid would: the row's cell is built offscreen, shown the text (the
    // drop-down entry, the checked rows or the line with that text) and taken back by the editor. Only a text the
    // cell could produce is taken (CellAcceptance); the path of an existing file, in a cell that browses for one,
    // is stored as it is. False with the reason when the parameter is unknown or has no editor, its value is
    // computed from others, or the cell would not produce the text. A relative path naming a file in the base
    // directory is taken absolute.
    bool ApplyText(const QString& name, const QString& text, QString& error);

    // Writes the protocol file. Failed with the reason, writing nothing, when it would lose values (CanWrite).
    // ChangedOnDisk (and nothing written) when the file changed since it was loaded or
    // saved, unless overwriteChanged; another run's save of the workspace is waited for first. Failed with the
    // reason, naming the file, when it cannot be written (see FileReplacer); the values and the unsaved state are
    // kept.
    SaveResult Save(QString& error, bool overwriteChanged = false);
    // Writes to another place and keeps the protocol there from now on. target: a folder (its protocol.json; it is
    // made when missing and target has no ".json" suffix) or a protocol file.
    SaveResult SaveAs(const QString& target, QString& error);
    bool ChangedOnDisk() const;

signals:
    void modifiedChanged(bool modified);
    // The protocol is now kept at another place (SaveAs).
    void locationChanged();

private:
    // False with the reason when writing would lose values: no editor could be loaded for any parameter, or a
    // value the file holds could not be read and the user has not set another.
    bool CanWrite(QString& error) const;
    FileReplacer::Outcome WriteTo(const QString& folder, const QString& file, QString& error);
    // What tells a file's versions apart, and whether it is there at all.
    struct FileStamp
    {
        bool exists = false;
        qint64 size = 0;
        QDateTime modified;
        QDateTime metadataChanged;
        static FileStamp Of(const QString& path);
        bool operator!=(const FileStamp& other) const;
    };

    // Watches the files that the values of supporters name (query files), and their folders, so that their
    // dependents follow an outside change of such a file as they follow a commit, also when it is removed and made
    // again or moved away and back.
    void WatchSupporterFiles();
    void SupporterFileChanged(const QString& file);
    void SupporterFolderChanged();
    void RefreshDependentsOfFile(const QString& file);
    void RefreshWindowDependents();
    bool DocumentsChanged() const;
    // Where the row's value would be as a file, whether it is there or not; empty when it names no file.
    QString PathOf(int row) const;

    ProtocolModel* m_model;
    QUndoStack* m_undoStack;
    QString m_folder;
    QString m_protocolFile;
    // The text loaded or last saved: the template of the next save and what the file on disk should still hold.
    QByteArray m_text;
    bool m_fileExisted = false;
    QString m_unusable;
    QString m_baseDirectory;
    QFileSystemWatcher m_supporterFiles;
    // The supporter files watched, as each was when last looked at; a file that went stays until no value names it.
    std::map<QString, FileStamp> m_supporterStamps;
    QTimer m_rewatch;
    QStringList m_windowDocuments;
    // The files open in windows when the protocol was loaded or saved, and every file shown in a window since.
    QSet<QString> m_savedDocuments;
    QSet<QString> m_shownDocuments;
    QTimer m_followWindows;
    ProtocolWriter m_writer;
};
