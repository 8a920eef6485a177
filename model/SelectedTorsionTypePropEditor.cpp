#include "model/SelectedTorsionTypePropEditor.h"

#include "chem/Atom.h"
#include "chem/Bond.h"
#include "chem/Molecule.h"
#include "chem/OrdCollection.h"
#include "chem/TreeIterator.h"
#include "parameters/ParameterData.h"
#include "parameters/ParameterFamily.h"
#include "support/SupporterQuery.h"
#include "support/TypeNameMatch.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#if defined(_MSC_VER) && (defined(_M_X64) || defined(_M_IX86))
#include <xmmintrin.h>
#endif

namespace {

// A hint that the line holding address is needed soon; nothing where the compiler offers no such hint.
inline void Prefetch(const void* address)
{
#if defined(__GNUC__) || defined(__clang__)
    __builtin_prefetch(address);
#elif defined(_MSC_VER) && (defined(_M_X64) || defined(_M_IX86))
    _mm_prefetch(static_cast<const char*>(address), _MM_HINT_T0);
#else
    static_cast<void>(address);
#endif
}

// How many look-ups ahead a label is hashed and its slot fetched, so that large molecules do not wait on memory for
// every atom.
constexpr std::size_t FetchAhead = 16;

// The 1-based position of the last atom that carries each label, in a flat table kept at most half full.
class AtomNumbers
{
public:
    explicit AtomNumbers(const std::vector<const Object*>& atoms)
    {
        std::size_t capacity = 16;
        while (capacity < 2 * atoms.size())
            capacity *= 2;
        m_slots.resize(capacity);
        ForEachHashed(atoms, [this, &atoms](std::size_t i, std::size_t hash) {
            const std::string& label = atoms[i]->GetLabel();
            m_slots[Find(label, hash)] = {hash, label, static_cast<int>(i + 1)};
        });
    }

    // The number of each object's label; 0 for null and for a label that no atom of the molecule carries.
    std::vector<int> Numbers(const std::vector<const Object*>& objects) const
    {
        std::vector<int> numbers(objects.size(), 0);
        ForEachHashed(objects, [this, &objects, &numbers](std::size_t i, std::size_t hash) {
            if (objects[i])
                numbers[i] = m_slots[Find(objects[i]->GetLabel(), hash)].number;
        });
        return numbers;
    }

private:
    struct Slot
    {
        std::size_t hash = 0;
        std::string_view label;
        int number = 0;
    };

    // Calls visit(i, hash of object i's label) in order, with the label and slot of object i + FetchAhead on their
    // way into the cache meanwhile.
    template <class Visit>
    void ForEachHashed(const std::vector<const Object*>& objects, Visit visit) const
    {
        std::size_t hashes[FetchAhead] = {};
        const auto stage = [&](std::size_t i) {
            if (i >= objects.size())
                return;
            const std::size_t hash = objects[i] ? std::hash<std::string_view>()(objects[i]->GetLabel()) : 0;
            hashes[i % FetchAhead] = hash;
            Prefetch(&m_slots[hash & (m_slots.size() - 1)]);
        };
        for (std::size_t i = 0; i < FetchAhead; ++i)
            stage(i);
        for (std::size_t i = 0; i < objects.size(); ++i) {
            const std::size_t hash = hashes[i % FetchAhead];
            stage(i + FetchAhead);
            visit(i, hash);
        }
    }

    // The slot holding the label, or the empty slot where it belongs.
    std::size_t Find(std::string_view label, std::size_t hash) const
    {
        const std::size_t mask = m_slots.size() - 1;
        std::size_t index = hash & mask;
        while (m_slots[index].number != 0 && (m_slots[index].hash != hash || m_slots[index].label != label))
            index = (index + 1) & mask;
        return index;
    }

    std::vector<Slot> m_slots;
};

std::vector<const Object*> Collect(Molecule& molecule, ObjectBaseTypeV1::ClassType type)
{
    DescendentIterator walk(&molecule, type, false, Iterator::Ignore);
    const OrdCollection collection(walk, 0, -1);
    std::vector<const Object*> objects(static_cast<std::size_t>(collection.GetNumItems()));
    for (int i = 0; i < collection.GetNumItems(); ++i)
        objects[static_cast<std::size_t>(i)] = collection.GetAt(i);
    return objects;
}

// The first and second atom of each selected bond, in bond order.
std::vector<const Object*> SelectedBondEnds(const std::vector<const Object*>& bonds)
{
    std::vector<const Object*> ends;
    for (const Object* object : bonds) {
        const auto* bond = static_cast<const Bond*>(object);
        if (bond->IsSelected()) {
            ends.push_back(bond->GetFirstAtom());
            ends.push_back(bond->GetSecondAtom());
        }
    }
    return ends;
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
    return MatchesTypeName(type, {ParameterFamily::StructureTorsions, ParameterFamily::LigandTorsions});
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
    const AtomNumbers atomNumbers(Collect(molecule, Atom::classType));
    const std::vector<int> numbers = atomNumbers.Numbers(SelectedBondEnds(Collect(molecule, Bond::classType)));
    std::string text;
    for (std::size_t i = 0; i + 1 < numbers.size(); i += 2) {
        if (!text.empty())
            text += '_';
        text += std::to_string(numbers[i]) + '-' + std::to_string(numbers[i + 1]);
    }
    return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}
