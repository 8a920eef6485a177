/*
 * Builds property editors for rows of the protocol model and fills in missing values. CreateEditor
 * makes a fresh editor for a row from the factory, loaded with the row's value, parameter and
 * supporter data. PrepareValues runs it over every row in supporters-first order, so a row's
 * supporters have their values stored before its editor reads their data; it stores defaults or
 * auto-filled values where a row had none and records each editor's error text. ShowFailure turns
 * an exception into a row's error text.
 */
#include "app/protocol/ParameterEditing.h"

#include "app/protocol/ProtocolModel.h"

#include "common/Exception.h"
#include "common/TextConversion.h"
#include "parameters/PropertyEditorBase.h"
#include "parameters/PropertyEditorFactory.h"

#include <QVariant>


std::unique_ptr<PropertyEditorBase> ParameterEditing::CreateEditor(const ProtocolModel& model, int row)
{
    const Vesk::Parameter& parameter = model.GetParameter(row);
    // The factory picks the editor by parameter type and starts it from the row's current value;
    // with no editor for that type the result is null.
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
            // hasValue is read by row, so it needs an entry for each model row, since at() throws
            // past its end.
            if (!hasValue.at(static_cast<std::size_t>(row))) {
                // The default's second text is the one handed to ResolveValue below.
                if (editor->GetDefaultValue(value, secondText)) {
                    model.StoreValue(row, value, parameter.GetSelectionData());
                    editor->SetValue(QVariant(QString::fromStdWString(value)));
                }
                // A value the protocol keeps is never replaced: auto-fill would pick another query, for one.
                if (parameter.GetLumoAutoFill() && editor->ResolveValue(parameter.GetValue(), secondText, value))
                    model.StoreValue(row, value, editor->GetSelectionData());
            }
            // Set for every row with an editor, even one that already had a value, replacing
            // whatever message it showed.
            model.SetErrorText(row, editor->GetErrorText());
        });
    }
}

void ParameterEditing::ShowFailure(ProtocolModel& model, int row, const std::exception& failure)
{
    const auto* hostFailure = dynamic_cast<const Common::Exception*>(&failure);
    // A Common::Exception carries its own wide message; any other exception's what() is converted.
    model.SetErrorText(row, hostFailure ? hostFailure->GetMessageText() : Common::ToWString(failure.what()));
}

std::vector<int> ParameterEditing::SupportersFirst(const ProtocolModel& model)
{
    // Depth first on a stack of its own: a protocol may chain thousands of parameters, more than the call stack
    // holds. A dependency cycle is cut where it closes; its rows keep protocol order.
    struct Visit
    {
        int row;
        std::size_t nextSupporter;
    };
    // A row is marked when it enters the path, so each row is pushed at most once and a supporter
    // already on the path is not entered again.
    std::vector<bool> seen(static_cast<std::size_t>(model.rowCount()), false);
    std::vector<int> order;
    std::vector<Visit> path;
    for (int start = 0; start < model.rowCount(); ++start) {
        if (seen[start])
            continue;
        seen[start] = true;
        path.push_back({start, 0});
        while (!path.empty()) {
            Visit& visit = path.back();
            const std::vector<std::wstring>& names = model.GetParameter(visit.row).GetSupporterNames();
            // With all supporters handled, the row follows them: if row 0 needs row 2 and row 2
            // needs row 1, the order is 1, 2, 0.
            if (visit.nextSupporter == names.size()) {
                order.push_back(visit.row);
                path.pop_back();
                continue;
            }
            // A name that no row carries (FindRow below 0) is skipped. The index advances before
            // the push, since pushing may move the vector and leave visit dangling.
            const int supporter = model.FindRow(names[visit.nextSupporter++]);
            if (supporter >= 0 && !seen[supporter]) {
                seen[supporter] = true;
                path.push_back({supporter, 0});
            }
        }
    }
    return order;
}
