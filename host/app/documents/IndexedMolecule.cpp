#include "app/documents/IndexedMolecule.h"

#include "app/documents/MoleculeLibrary.h"
#include "app/documents/SlotPool.h"

#include <algorithm>
#include <new>

namespace {

// Never destroyed: a document may still go while the program's static objects are destroyed.
SlotPool& Nodes()
{
    static SlotPool* const pool = new SlotPool(sizeof(IndexedMolecule));
    return *pool;
}

// The address sanitizer watches each node on its own only when each comes from the heap.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool Pooled = false;
#elif defined(__has_feature)
constexpr bool Pooled = !__has_feature(address_sanitizer);
#else
constexpr bool Pooled = true;
#endif

}

void* IndexedMolecule::operator new(std::size_t size)
{
    return Pooled && size == sizeof(IndexedMolecule) ? Nodes().Allocate() : ::operator new(size);
}

void IndexedMolecule::operator delete(void* node, std::size_t size)
{
    if (Pooled && size == sizeof(IndexedMolecule))
        Nodes().Free(node);
    else
        ::operator delete(node);
}

IndexedMolecule::IndexedMolecule(const std::string& label, MoleculeLibrary& library, std::size_t record)
    : Molecule(label)
    , m_library(library)
    , m_record(static_cast<std::uint32_t>(record))
{
    SetChildrenPending();
}

IndexedMolecule::~IndexedMolecule()
{
    if (m_filled)
        m_library.Forget(*this);
}

bool IndexedMolecule::MayHaveDescendantLabelled(const std::string& label) const
{
    // Atom labels are only known once the record is parsed; the nodes are still not built.
    if (!m_filled && AreChildrenPending())
        const_cast<IndexedMolecule*>(this)->Fill();
    return Molecule::MayHaveDescendantLabelled(label);
}

std::size_t IndexedMolecule::Record() const
{
    return m_record;
}

bool IndexedMolecule::IsParsed() const
{
    return m_filled;
}

bool IndexedMolecule::HasBuiltChildren() const
{
    return !AreChildrenPending();
}

void IndexedMolecule::Hold()
{
    ++m_holds;
}

void IndexedMolecule::Unhold()
{
    if (m_holds > 0)
        --m_holds;
}

bool IndexedMolecule::IsReleasable() const
{
    if (m_holds > 0 || IsSelected())
        return false;
    if (AreChildrenPending())
        return true;
    for (std::size_t i = 0, count = GetChildCount(); i < count; ++i) {
        if (static_cast<const TreeNode*>(GetChild(i))->IsSelected())
            return false;
    }
    return true;
}

void IndexedMolecule::Release()
{
    if (!m_filled)
        return;
    ReleaseRecords();
    m_filled = false;
    m_library.Forget(*this);
}

void IndexedMolecule::BuildChildren()
{
    if (m_filled) {
        Molecule::BuildChildren();
        return;
    }
    // Filling marks the children pending again; asking for them builds them from the records, once.
    Fill();
    GetChildCount();
}

bool IndexedMolecule::FillSoon()
{
    if (m_filled)
        return true;
    const auto parsed = m_library.ParseSoon(m_record, GetLabel());
    if (!parsed)
        return false;
    FillWith(*parsed);
    return true;
}

void IndexedMolecule::Fill()
{
    FillWith(*m_library.Parse(m_record, GetLabel()));
}

void IndexedMolecule::FillWith(const ParsedRecord& parsed)
{
    m_filled = true;
    ReserveRecords(parsed.atoms.size(), parsed.bonds.size());
    for (const ParsedRecord::AtomData& atom : parsed.atoms)
        AddAtomRecord(atom.element, atom.x, atom.y, atom.z, atom.charge);
    for (const auto& bond : parsed.bonds)
        AddBondRecord(bond[0], bond[1], static_cast<int>(bond[2]));
    SetRecordDetails(parsed.details);
    m_library.Filled(*this);
}
