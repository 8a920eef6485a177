/*
 * Captures what a committed value change can alter in a row and replays it as one undo step.
 * RowState::Of reads a row through the model, RestoreIn writes it back, and ValueCommand keeps the
 * before and after lists. Restore treats the first state's row as the committed row and every
 * other row as a dependent, whose derived values are recomputed after all states are written back.
 */
#include "app/protocol/ValueCommand.h"

#include "app/protocol/DerivedValues.h"
#include "app/protocol/ProtocolModel.h"

#include <utility>

// The fields are filled in RowState's declaration order, so the braced list must follow it.
RowState RowState::Of(const ProtocolModel& model, int row)
{
    const Vesk::Parameter& parameter = model.GetParameter(row);
    return {row,
            parameter.GetValue(),
            parameter.GetSelectionData(),
            model.GetErrorText(row),
            model.GetLoadNote(row),
            model.BlocksSave(row),
            model.IsGiven(row)};
}

void RowState::RestoreIn(ProtocolModel& model) const
{
    model.StoreValue(row, value, selectionData);
    model.SetErrorText(row, errorText);
    model.SetLoadNote(row, loadNote, blocksSave);
    model.SetGiven(row, given);
}

// All seven fields take part, so states of two different rows never compare equal.
bool RowState::operator==(const RowState& other) const
{
    return row == other.row && value == other.value && selectionData == other.selectionData &&
           errorText == other.errorText && loadNote == other.loadNote &&
           blocksSave == other.blocksSave && given == other.given;
}

ValueCommand::ValueCommand(ProtocolModel& model, const QString& text, std::vector<RowState> before,
                           std::vector<RowState> after)
    : QUndoCommand(text)
    , m_model(model)
    , m_before(std::move(before))
    , m_after(std::move(after))
{
}

void ValueCommand::undo()
{
    // Clearing m_done lets the next redo write m_after back.
    Restore(m_before);
    m_done = false;
}

void ValueCommand::redo()
{
    // m_done starts true because QUndoStack::push calls redo at once and the change is already in
    // the model.
    if (m_done)
        return;
    Restore(m_after);
    m_done = true;
}

void ValueCommand::Restore(const std::vector<RowState>& states)
{
    std::vector<int> dependents;
    for (const RowState& state : states) {
        state.RestoreIn(m_model);
        // Any row other than the first state's is a dependent; for states of rows 3, 5 and 7, rows
        // 5 and 7 are updated.
        if (state.row != states.front().row)
            dependents.push_back(state.row);
    }
    // A count is computed, never restored: its query file may have changed since the step was made.
    DerivedValues::Update(m_model, dependents);
}
