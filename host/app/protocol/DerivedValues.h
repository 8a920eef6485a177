#pragma once

#include <vector>

class ProtocolModel;

// Brings the parameters that depend on a changed value up to date, the way loading prepares values: every
// dependent, direct or through others, in supporter order, each through a fresh editor whose supporter data holds
// the new values. What happens to a dependent's value depends on its family's derivation (ParameterFamily):
// - counts computed from supporters (total features, combinations) are computed again (GetDefaultValue);
// - choices the user made among what the supporters offer (feature groups, selected features, fixed torsions) are
//   kept, even when the new supporters no longer offer them (the row's reason then says so);
// - every other value is kept as it is.
// The editor's error text is shown on each dependent's row.
class DerivedValues
{
public:
    // The rows that depend on the row, directly or through others, in supporter order.
    static std::vector<int> DependentsOf(const ProtocolModel& model, int row);
    static void Update(ProtocolModel& model, const std::vector<int>& dependents);
    // Computes afresh every count the file gave a value (a count in the file is no truth: its query may have
    // changed); counts without a value were just computed by loading.
    static void Recount(ProtocolModel& model, const std::vector<bool>& hadValue);
    // The counts computed from supporters (total features, combinations), in supporter order.
    static std::vector<int> Counts(const ProtocolModel& model);
    // The rows that others depend on.
    static std::vector<int> Supporters(const ProtocolModel& model);

private:
    static void Refresh(ProtocolModel& model, int row);
};
