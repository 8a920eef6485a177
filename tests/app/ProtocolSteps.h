#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class ProtocolDocument;

// Drives a protocol document through a sequence of steps chosen from outside (a seeded generator, a fuzzer's
// bytes): commits of random texts on random rows, undo, redo, save, reload from disk, outside edits of the protocol
// file and of the query file. After every step the document is checked against a plain reference model: each
// row's value, the counts computed from the query file and the bounds, the undo position, the unsaved state, and
// after a save the file's values and the untouched keys' exact text.
// The plug-in must be loaded (its editors registered) before a run.
class ProtocolSteps
{
public:
    // The next choice below bound; nothing when the choices are used up, which ends the run.
    using Choose = std::function<std::optional<unsigned>(unsigned bound)>;

    // folder: an empty folder to hold the workspace.
    ProtocolSteps(const QString& folder, Choose choose);
    ~ProtocolSteps();

    // Runs steps until maxSteps or until the choices are used up. The first mismatch, with the steps that led to
    // it; empty when every check held.
    QString Run(int maxSteps);
    int StepsRun() const;
    // How many steps of each kind ran, for the report ("commit 812, undo 301, ...").
    QString Tally() const;

private:
    using Values = QMap<QString, QString>;

    void Step();
    void Commit();
    void Undo();
    void Redo();
    void Save();
    void Reload();
    void EditProtocolFile();
    void EditQueryFile();
    void Check(const QString& after);
    void CheckFile();
    void Fail(const QString& what);
    unsigned Pick(unsigned bound);
    QString RandomText();
    QString Expected(const QString& name, const Values& values) const;
    QString QueryPath() const;
    void WriteQuery(int features);
    void WaitForCount();

    QString m_folder;
    Choose m_choose;
    std::unique_ptr<ProtocolDocument> m_document;
    bool m_exhausted = false;
    QString m_failure;
    QStringList m_log;
    QMap<QString, int> m_tally;
    int m_steps = 0;

    // The reference model: the value history (undo steps), where the document stands in it and where it was last
    // saved (-1 when that state was dropped), what the file holds, and the query's feature count.
    std::vector<Values> m_history;
    int m_index = 0;
    int m_cleanIndex = 0;
    Values m_file;
    // The file's bytes when the document last loaded or saved it.
    QByteArray m_knownBytes;
    int m_features = 3;
};
