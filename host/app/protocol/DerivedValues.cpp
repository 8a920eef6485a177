/*
 * Finds and refreshes the rows whose parameters name other rows as supporters. Every query
 * rebuilds the links from each row's supporter names through FindRow, so a name with no row is
 * ignored and nothing is kept between calls. Results come in ParameterEditing::SupportersFirst
 * order, and Update refreshes rows in the order it is given.
 */
#include "app/protocol/DerivedValues.h"

#include "app/protocol/ParameterEditing.h"
#include "app/protocol/ProtocolModel.h"

#include "parameters/ParameterFamily.h"
#include "parameters/PropertyEditorBase.h"


#include <deque>

namespace {

using Derivation = ParameterFamily::Derivation;

// A type with no family is treated as Kept, so its value is never recomputed.
Derivation DerivationOf(const Vesk::Parameter& parameter)
{
    const ParameterFamily* family = ParameterFamily::Find(parameter.GetType().GetDatasetSupportersType());
    return family ? family->derivation : Derivation::Kept;
}

}

// row must lie in 0..rowCount()-1, since it indexes the supporter table directly.
std::vector<int> DerivedValues::DependentsOf(const ProtocolModel& model, int row)
{
    const int rows = model.rowCount();
    std::vector<std::vector<int>> dependentsOf(static_cast<std::size_t>(rows));
    for (int dependent = 0; dependent < rows; ++dependent) {
        for (const std::wstring& name : model.GetParameter(dependent).GetSupporterNames()) {
            const int supporter = model.FindRow(name);
            if (supporter >= 0)
                dependentsOf[supporter].push_back(dependent);
        }
    }
    // This is a breadth-first walk from row. reached keeps a cycle from looping, and row itself is
    // never listed, even when a cycle leads back to it. With B naming A and C naming B, a walk
    // from A reaches B and then C.
    std::vector<bool> reached(static_cast<std::size_t>(rows), false);
    std::deque<int> waiting{row};
    while (!waiting.empty()) {
        const int next = waiting.front();
        waiting.pop_front();
        for (int dependent : dependentsOf[next]) {
            if (!reached[dependent] && dependent != row) {
                reached[dependent] = true;
                waiting.push_back(dependent);
            }
        }
    }
    std::vector<int> ordered;
    // Only membership is taken from the walk; SupportersFirst gives the order.
    for (int candidate : ParameterEditing::SupportersFirst(model)) {
        if (reached[candidate])
            ordered.push_back(candidate);
    }
    return ordered;
}

void DerivedValues::Update(ProtocolModel& model, const std::vector<int>& dependents)
{
    for (int row : dependents)
        Refresh(model, row);
}

void DerivedValues::Recount(ProtocolModel& model, const std::vector<bool>& hadValue)
{
    for (int row : ParameterEditing::SupportersFirst(model)) {
        // hadValue is indexed by row through at(), so a vector shorter than the row count throws
        // std::out_of_range.
        if (hadValue.at(static_cast<std::size_t>(row)) && DerivationOf(model.GetParameter(row)) == Derivation::Counted)
            Refresh(model, row);
    }
}

std::vector<int> DerivedValues::Counts(const ProtocolModel& model)
{
    std::vector<int> rows;
    for (int row : ParameterEditing::SupportersFirst(model)) {
        if (DerivationOf(model.GetParameter(row)) == Derivation::Counted)
            rows.push_back(row);
    }
    return rows;
}

std::vector<int> DerivedValues::Supporters(const ProtocolModel& model)
{
    // Rows come out in row order, not supporter order. A row that names itself counts as a
    // supporter.
    std::vector<bool> supports(static_cast<std::size_t>(model.rowCount()), false);
    for (int row = 0; row < model.rowCount(); ++row) {
        for (const std::wstring& name : model.GetParameter(row).GetSupporterNames()) {
            const int supporter = model.FindRow(name);
            if (supporter >= 0)
                supports[supporter] = true;
        }
    }
    std::vector<int> rows;
    for (int row = 0; row < model.rowCount(); ++row) {
        if (supports[row])
            rows.push_back(row);
    }
    return rows;
}

void DerivedValues::Refresh(ProtocolModel& model, int row)
{
    ParameterEditing::Guarded(model, row, [&model, row] {
        std::unique_ptr<PropertyEditorBase> editor = ParameterEditing::CreateEditor(model, row);
        // Without an editor the row is left alone, its error text included.
        if (!editor)
            return;
        const Vesk::Parameter& parameter = model.GetParameter(row);
        std::wstring value;
        std::wstring secondText;
        const Derivation derivation = DerivationOf(parameter);
        // Only Counted rows take the editor's default, and only when it gives one; the selection
        // data is stored unchanged. Other rows keep their value but still get the fresh error
        // text.
        if (derivation == Derivation::Counted && editor->GetDefaultValue(value, secondText))
            model.StoreValue(row, value, parameter.GetSelectionData());
        model.SetErrorText(row, editor->GetErrorText());
    });
}
