#include "model/SelectedTorsionTypePropEditor.h"

#include "chem/Atom.h"
#include "chem/Bond.h"
#include "chem/Molecule.h"
#include "chem/OrdCollection.h"
#include "chem/TreeIterator.h"
#include "editors/TypeNameMatch.h"
#include "model/SupporterQuery.h"
#include "parameters/ParameterData.h"

#include <string>
#include <unordered_map>

namespace {

using AtomNumbers = std::unordered_map<std::string, int>;

AtomNumbers NumberAtomsByLabel(Molecule& molecule)
{
    DescendentIterator atomWalk(&molecule, Atom::classType, false, Iterator::Ignore);
    const OrdCollection atoms(atomWalk, 0, -1);
    AtomNumbers numbers;
    numbers.reserve(static_cast<std::size_t>(atoms.GetNumItems()));
    for (int i = 0; i < atoms.GetNumItems(); ++i)
        numbers[atoms.GetAt(i)->GetLabel()] = i + 1;
    return numbers;
}

int AtomNumber(const AtomNumbers& numbers, const Atom* atom)
{
    if (!atom)
        return 0;
    const auto found = numbers.find(atom->GetLabel());
    return found == numbers.end() ? 0 : found->second;
}

}

SelectedTorsionTypePropEditor::SelectedTorsionTypePropEditor() = default;

SelectedTorsionTypePropEditor::SelectedTorsionTypePropEditor(const ParameterType& type, const QVariant& value)
    : PEList(type, value, false)
{
}

SelectedTorsionTypePropEditor::~SelectedTorsionTypePropEditor() = default;

bool SelectedTorsionTypePropEditor::SupportsParameterType(const ParameterType& type)
{
    return MatchesTypeName(type, {L"FixedtorsionsOfStructureType", L"FixedtorsionsOfLigandsType"});
}

bool SelectedTorsionTypePropEditor::GetDefaultValue(std::wstring& value, std::wstring& secondText)
{
    value.clear();
    secondText = value;
    return true;
}

QWidget* SelectedTorsionTypePropEditor::CreateEditor(QWidget* parent, const QObject* receiver, const char* member,
                                                     const QStyleOptionViewItem& option)
{
    const std::vector<Vesk::ParameterData> supporterData = GetSupporterData();
    const Vesk::ParameterData* record = FirstSupporterRecord(supporterData);
    Molecule* molecule = record ? FindSupporterMolecule(record->GetValueText(), record->GetOriginMarker()) : nullptr;
    QStringList choices;
    if (molecule)
        choices.append(BuildTorsionText(*molecule));
    SetItems(choices);
    SetMultiSelect(false);
    return PEList::CreateEditor(parent, receiver, member, option);
}

// Every selected bond is kept, however long the text grows.
QString SelectedTorsionTypePropEditor::BuildTorsionText(Molecule& molecule)
{
    const AtomNumbers numbers = NumberAtomsByLabel(molecule);
    DescendentIterator bondWalk(&molecule, Bond::classType, false, Iterator::Ignore);
    const OrdCollection bonds(bondWalk, 0, -1);
    std::string text;
    for (int i = 0; i < bonds.GetNumItems(); ++i) {
        const auto* bond = static_cast<const Bond*>(bonds.GetAt(i));
        if (!bond->IsSelected())
            continue;
        if (!text.empty())
            text += '_';
        text += std::to_string(AtomNumber(numbers, bond->GetFirstAtom())) + '-'
                + std::to_string(AtomNumber(numbers, bond->GetSecondAtom()));
    }
    return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}
