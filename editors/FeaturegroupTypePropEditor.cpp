/*
 * Offers a single-choice list of feature groups, headed by an entry of one blank. The groups are
 * the labels of the non-empty named collections under the tree root of the object the sole
 * supporter record points to. CreateEditor fills the list itself only when OfferQueryFileFeatures
 * does not take the record. GetDefaultValue keeps a value found in that list and clears any other.
 */
#include "editors/FeaturegroupTypePropEditor.h"

#include "chem/NamedCollection.h"
#include "chem/OrdCollection.h"
#include "chem/TreeIterator.h"
#include "chem/TreeRoot.h"
#include "model/SupporterQueryFeatures.h"
#include "parameters/ParameterData.h"
#include "parameters/ParameterFamily.h"
#include "support/ResourceStrings.h"
#include "support/SupporterQuery.h"
#include "support/TypeNameMatch.h"

FeaturegroupTypePropEditor::FeaturegroupTypePropEditor() = default;

FeaturegroupTypePropEditor::FeaturegroupTypePropEditor(const ParameterType& type, const QVariant& value)
    : PEList(type, value, false)
{
}

FeaturegroupTypePropEditor::~FeaturegroupTypePropEditor() = default;

bool FeaturegroupTypePropEditor::SupportsParameterType(const ParameterType& type)
{
    return MatchesTypeName(type, {ParameterFamily::FeatureGroup});
}

bool FeaturegroupTypePropEditor::GetDefaultValue(std::wstring& value, std::wstring& secondText)
{
    // False means the given value names a current list entry and is kept; any other value is
    // replaced by the empty string in both outputs.
    if (BuildFeatureGroupList().contains(QString::fromStdWString(value)))
        return false;
    value.clear();
    secondText = value;
    return true;
}

QWidget* FeaturegroupTypePropEditor::CreateEditor(QWidget* parent, const QObject* receiver, const char* member,
                                                  const QStyleOptionViewItem& option)
{
    const std::vector<Vesk::ParameterData> supporterData = GetSupporterData();
    const Vesk::ParameterData* record = FirstSupporterRecord(supporterData);
    // With no first supporter record, or when OfferQueryFileFeatures returns false, the list falls
    // back to the named groups with one choice at a time.
    if (!record || !OfferQueryFileFeatures(*this, *record)) {
        SetItems(BuildFeatureGroupList());
        SetMultiSelect(false);
    }
    return PEList::CreateEditor(parent, receiver, member, option);
}

QStringList FeaturegroupTypePropEditor::BuildFeatureGroupList()
{
    QStringList groups;
    const std::vector<Vesk::ParameterData> supporterData = GetSupporterData();
    // Exactly one supporter record is needed; none or several set the query-not-defined error text
    // and give an empty list.
    if (supporterData.size() != 1) {
        SetErrorText(LoadResourceString(ResourceId::QueryNotDefined));
        return groups;
    }
    const Vesk::ParameterData& record = supporterData.front();
    // Unlike the query source rule, an empty marker goes on to the window lookup.
    if (record.GetOriginMarker() == ParameterFamily::FileOriginMarker)
        return groups;
    Object* query = FindSupporterObject(record);
    auto* root = query ? dynamic_cast<TreeRoot*>(query->GetRoot()) : nullptr;
    if (!root)
        return groups;
    // The one-blank entry comes first, so a list built from a tree always has a choice besides the
    // groups.
    groups.append(QStringLiteral(" "));
    DescendentIterator walk(root, NamedCollection::classType, false, Iterator::Ignore);
    const OrdCollection collections(walk, 0, -1);
    for (int i = 0; i < collections.GetNumItems(); ++i) {
        const Object* collection = collections.GetAt(i);
        // IsA is checked again for each collected item, and items with an empty label are left
        // out.
        if (collection->IsA(NamedCollection::classType) && !collection->GetLabel().empty())
            groups.append(QString::fromStdString(collection->GetLabel()));
    }
    return groups;
}
