/*
 * Walks the children of a query's first node, numbers those that are QueryOp features in child
 * order, and joins into one comma-separated text the entries of the features that are selected or
 * have a selected descendant.
 */
#include "model/QueryModelFeatures.h"

#include "chem/OrdCollection.h"
#include "chem/QueryFileFeatures.h"
#include "chem/QueryOp.h"
#include "chem/TreeIterator.h"

namespace {

// Only tree nodes carry a selection; any other object counts as unselected.
bool IsSelectedNode(const Object& object)
{
    return object.IsA(TreeNode::classType) && static_cast<const TreeNode&>(object).IsSelected();
}

bool IsSelectedOrHoldsSelection(Object& feature)
{
    if (IsSelectedNode(feature))
        return true;
    DescendentIterator descendants(&feature, false, Iterator::Ignore);
    while (const Object* descendant = descendants.GetNext()) {
        if (IsSelectedNode(*descendant))
            return true;
    }
    return false;
}

}

SelectedQueryFeatures GetSelectedQueryFeatures(Object& object)
{
    ChildIterator firstLevel(&object, false, Iterator::Ignore);
    ChildIterator secondLevel(firstLevel.GetNext(), false, Iterator::Ignore);
    const OrdCollection children(secondLevel, 0, -1);

    SelectedQueryFeatures selected;
    selected.childCount = children.GetNumItems();
    // Counted before the selection test, so a feature's number is its place among all features:
    // with children [feature A, other object, feature B] and only B selected, the text is "2:B".
    long long featureNumber = 0;
    std::string entry;
    for (int i = 0; i < children.GetNumItems(); ++i) {
        Object* child = children.GetAt(i);
        if (!child->IsA(QueryOp::classType))
            continue;
        ++featureNumber;
        if (!IsSelectedOrHoldsSelection(*child))
            continue;
        if (!selected.text.isEmpty())
            selected.text += QLatin1Char(',');
        ComposeFeatureEntry(featureNumber, child->GetLabel(), entry);
        selected.text += QString::fromStdString(entry);
    }
    return selected;
}
