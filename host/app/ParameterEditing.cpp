/*
 * Prepares a protocol's parameter values through property editors. SupportersFirst orders the rows
 * so that each row comes after the rows it names as supporters. PrepareValues walks that order,
 * gives each row an editor from CreateEditor, stores a default or resolved value into the model
 * and records the editor's error text. Store writes an edited value back, and ShowFailure turns an
 * exception into a row's error text.
 */
#include "app/ParameterEditing.h"

#include "app/ProtocolModel.h"

#include "common/Exception.h"
#include "common/TextConversion.h"
#include "parameters/PropertyEditorBase.h"
#include "parameters/PropertyEditorFactory.h"

#include <QVariant>

#include <functional>

std::unique_ptr<PropertyEditorBase> ParameterEditing::CreateEditor(const ProtocolModel& model, int row)
{
    const Vesk::Parameter& parameter = model.GetParameter(row);
    // The factory picks the editor by the parameter's type and seeds it with the current value as
    // text. A type without an editor gives null, which PrepareValues treats as nothing to prepare.
    std::unique_ptr<PropertyEditorBase> editor(PropertyEditorFactory::GetInstance().CreateEditor(
        parameter.GetType(), QVariant(QString::fromStdWString(parameter.GetValue()))));
    if (!editor)
        return editor;
    editor->SetParameter(&parameter);
    editor->SetSupporterData(model.GetSupporterData(row));
    return editor;
}

void ParameterEditing::PrepareValues(ProtocolModel& model, const std::vector<bool>& hasValue)
{
    for (int row : SupportersFirst(model)) {
        Guarded(model, row, [&model, &hasValue, row] {
            std::unique_ptr<PropertyEditorBase> editor = CreateEditor(model, row);
            if (!editor)
                return;
            const Vesk::Parameter& parameter = model.GetParameter(row);
            std::wstring value;
            std::wstring secondText;
            // hasValue needs one entry per row, since at throws when it is shorter. A default is
            // stored only where the protocol gave no value and the editor offers one, and it is
            // also set on the editor. Whatever GetDefaultValue left in secondText then passes on
            // to ResolveValue.
            if (!hasValue.at(static_cast<std::size_t>(row)) && editor->GetDefaultValue(value, secondText)) {
                model.StoreValue(row, value, parameter.GetSelectionData());
                editor->SetValue(QVariant(QString::fromStdWString(value)));
            }
            if (parameter.GetLumoAutoFill() && editor->ResolveValue(parameter.GetValue(), secondText, value))
                model.StoreValue(row, value, editor->GetSelectionData());
            // This runs after both stores, so the row keeps the error text the editor holds at the
            // end.
            model.SetErrorText(row, editor->GetErrorText());
        });
    }
}

void ParameterEditing::Store(ProtocolModel& model, int row, const PropertyEditorBase& editor)
{
    model.StoreValue(row, editor.ToString().toStdWString(), editor.GetSelectionData());
    model.SetErrorText(row, editor.GetErrorText());
}

void ParameterEditing::ShowFailure(ProtocolModel& model, int row, const std::exception& failure)
{
    const auto* hostFailure = dynamic_cast<const Common::Exception*>(&failure);
    // A Common::Exception supplies its own message text; any other exception's what() is converted
    // to a wide string.
    model.SetErrorText(row, hostFailure ? hostFailure->GetMessageText() : Common::ToWString(failure.what()));
}

std::vector<int> ParameterEditing::SupportersFirst(const ProtocolModel& model)
{
    enum Mark { Unseen, Visiting, Done };
    // This is a depth-first post-order: a row is appended only after all the supporters it can
    // reach. For example, if row 0 names row 2 and row 1 names nothing, the order is 2, 0, 1.
    std::vector<Mark> marks(static_cast<std::size_t>(model.rowCount()), Unseen);
    std::vector<int> order;
    // A dependency cycle is cut where it closes; its rows keep protocol order.
    std::function<void(int)> visit = [&](int row) {
        // Visiting stops the walk as well as Done, so a cycle ends at the row it returns to. A
        // name that FindRow cannot match (negative) is skipped.
        if (marks[row] != Unseen)
            return;
        marks[row] = Visiting;
        for (const std::wstring& name : model.GetParameter(row).GetSupporterNames()) {
            const int supporter = model.FindRow(name);
            if (supporter >= 0)
                visit(supporter);
        }
        marks[row] = Done;
        order.push_back(row);
    };
    for (int row = 0; row < model.rowCount(); ++row)
        visit(row);
    return order;
}
