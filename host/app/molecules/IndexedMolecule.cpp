#include "app/molecules/IndexedMolecule.h"

#include "app/molecules/MoleculeLibrary.h"

IndexedMolecule::IndexedMolecule(const std::string& label, const boost::shared_ptr<MoleculeLibrary>& library,
                                 std::size_t record)
    : Molecule(label)
    , m_library(library)
    , m_record(record)
{
    SetChildrenPending();
}

bool IndexedMolecule::MayHaveDescendantLabelled(const std::string& label) const
{
    // Atom labels are only known once the record is parsed; the nodes are still not built.
    if (!m_filled && AreChildrenPending())
        const_cast<IndexedMolecule*>(this)->Fill();
    return Molecule::MayHaveDescendantLabelled(label);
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

void IndexedMolecule::Fill()
{
    m_filled = true;
    const auto parsed = m_library->Parse(m_record);
    ReserveRecords(parsed->atoms.size(), parsed->bonds.size());
    for (const ParsedRecord::AtomData& atom : parsed->atoms)
        AddAtomRecord(atom.element, atom.x, atom.y, atom.z, atom.charge);
    for (const auto& bond : parsed->bonds)
        AddBondRecord(bond[0], bond[1], static_cast<int>(bond[2]));
    SetRecordDetails(parsed->details);
}
