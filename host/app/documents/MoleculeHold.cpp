#include "app/documents/MoleculeHold.h"

#include "app/documents/IndexedMolecule.h"

#include <utility>

MoleculeHold::MoleculeHold(Molecule* molecule)
    : m_molecule(dynamic_cast<IndexedMolecule*>(molecule))
{
    if (m_molecule)
        m_molecule->Hold();
}

MoleculeHold::~MoleculeHold()
{
    if (m_molecule)
        m_molecule->Unhold();
}

MoleculeHold::MoleculeHold(MoleculeHold&& other) noexcept
    : m_molecule(std::exchange(other.m_molecule, nullptr))
{
}

MoleculeHold& MoleculeHold::operator=(MoleculeHold&& other) noexcept
{
    if (this != &other) {
        if (m_molecule)
            m_molecule->Unhold();
        m_molecule = std::exchange(other.m_molecule, nullptr);
    }
    return *this;
}

IndexedMolecule* MoleculeHold::Held() const
{
    return m_molecule;
}
