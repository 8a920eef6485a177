#pragma once

#include <QUndoCommand>

#include <string>
#include <vector>

class ProtocolModel;

// What a row shows that a committed value can change.
struct RowState
{
    int row = -1;
    std::wstring value;
    std::wstring selectionData;
    std::wstring errorText;
    std::wstring loadNote;
    bool blocksSave = false;
    bool given = false;

    static RowState Of(const ProtocolModel& model, int row);
    void RestoreIn(ProtocolModel& model) const;
    bool operator==(const RowState& other) const;
};

// One committed value with the derived values it changed, as one undo step. It is pushed after the change was
// made, so its first redo does nothing. Undo and redo restore the rows and then bring the dependents up to date,
// as a commit does.
class ValueCommand : public QUndoCommand
{
public:
    ValueCommand(ProtocolModel& model, const QString& text, std::vector<RowState> before, std::vector<RowState> after);

    void undo() override;
    void redo() override;

private:
    void Restore(const std::vector<RowState>& states);

    ProtocolModel& m_model;
    std::vector<RowState> m_before;
    std::vector<RowState> m_after;
    bool m_done = true;
};
