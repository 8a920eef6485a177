#pragma once

#include "app/protocol/FileReplacer.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

class ProtocolModel;

// Writes a protocol file back: the text it was loaded from, with every parameter's current value text and
// selection data put in, and everything else (other keys, their order, parameters the loader left out) as read.
class ProtocolWriter
{
public:
    // The documents of the molecule windows, which are part of the workspace: the files open now, and the files
    // of windows closed since the protocol was loaded or saved.
    struct WindowDocuments
    {
        QStringList open;
        QStringList closed;
    };

    // The new protocol text. original: the text the protocol was loaded from (empty for a new protocol).
    // fromFolder and toFolder: the workspace folders the original's relative paths and the new text's refer to;
    // when they differ, the workspace paths ("documents", "baseDirectory", "databaseFolder") are rewritten to name
    // the same files from the new folder.
    // baseDirectory: a value that is an absolute path inside it is written relative to it, so that the protocol
    // still names the file when the workspace is moved (loading resolves it again); empty to write paths as they are.
    // windows: "documents" comes to list the open files and no longer the closed ones; the other entries stay.
    static QByteArray Compose(const QByteArray& original, const ProtocolModel& model, const QString& fromFolder,
                              const QString& toFolder, const QString& baseDirectory = QString(),
                              const WindowDocuments& windows = WindowDocuments());

    // Replaces the file with the bytes in one step, every step checked (FileReplacer).
    FileReplacer::Outcome Write(const QString& file, const QByteArray& bytes, QString& error);

    // Test seam: this writer's next Write fails at the step with the error number (FileReplacer::FailNextAt).
    void InjectFailure(FileReplacer::Step step, int errorNumber);
    void ClearFailure();

private:
    FileReplacer m_replacer;
};
