#pragma once

#include <exception>
#include <memory>
#include <vector>

class PropertyEditorBase;
class ProtocolModel;

// The editor operations the host runs for a parameter, outside any widget: a fresh editor per use, the value a
// new parameter starts with, auto-fill, and taking back what an editor holds.
class ParameterEditing
{
public:
    // A new editor for the row from the factory's creator, with the edited parameter and the supporter data
    // (rebuilt from the supporters' current values and selection data) set. Null when no editor supports the type.
    static std::unique_ptr<PropertyEditorBase> CreateEditor(const ProtocolModel& model, int row);

    // Rows without a value take their editor's GetDefaultValue; auto-fill rows among them are then resolved with
    // ResolveValue. Rows with a value keep it exactly. Supporters are handled before the parameters that depend on
    // them.
    static void PrepareValues(ProtocolModel& model, const std::vector<bool>& hasValue);

    // Runs one editor operation for the row. Editors let host failures pass; the grid must not let them reach the
    // event loop, so a failure is shown as the row's message instead. False when the operation failed.
    template <class Operation>
    static bool Guarded(ProtocolModel& model, int row, Operation&& operation)
    {
        try {
            operation();
            return true;
        } catch (const std::exception& failure) {
            ShowFailure(model, row, failure);
            return false;
        }
    }

    // Every row, each after the rows it depends on. A dependency cycle is cut where it closes.
    static std::vector<int> SupportersFirst(const ProtocolModel& model);

private:
    static void ShowFailure(ProtocolModel& model, int row, const std::exception& failure);
};
