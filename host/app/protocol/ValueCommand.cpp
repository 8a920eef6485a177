#include "app/protocol/ValueCommand.h"

#include "app/protocol/ProtocolModel.h"

#include <utility>

RowState RowState::Of(const ProtocolModel& model, int row)
{
    const Vesk::Parameter& parameter = model.GetParameter(row);
    return {row, parameter.GetValue(), parameter.GetSelectionData(), model.GetErrorText(row), model.GetFlagText(row)};
}

void RowState::RestoreIn(ProtocolModel& model) const
{
    model.StoreValue(row, value, selectionData);
    model.SetErrorText(row, errorText);
    model.SetFlagText(row, flagText);
}

bool RowState::operator==(const RowState& other) const
{
    return row == other.row && value == other.value && selectionData == other.selectionData &&
           errorText == other.errorText && flagText == other.flagText;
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
    for (const RowState& state : m_before)
        state.RestoreIn(m_model);
    m_done = false;
}

void ValueCommand::redo()
{
    if (m_done)
        return;
    for (const RowState& state : m_after)
        state.RestoreIn(m_model);
    m_done = true;
}
