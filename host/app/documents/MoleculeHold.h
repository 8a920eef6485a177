#pragma once

class IndexedMolecule;
class Molecule;

// Keeps a library's molecule parsed while the hold lives: the library's bound on parsed molecules passes over it
// (see IndexedMolecule::IsReleasable). Holds nothing for null or for a molecule of no library. Moves, never copies;
// goes before its molecule does.
class MoleculeHold
{
public:
    MoleculeHold() = default;
    explicit MoleculeHold(Molecule* molecule);
    ~MoleculeHold();

    MoleculeHold(MoleculeHold&& other) noexcept;
    MoleculeHold& operator=(MoleculeHold&& other) noexcept;
    MoleculeHold(const MoleculeHold&) = delete;
    MoleculeHold& operator=(const MoleculeHold&) = delete;

    // Null when nothing is held.
    IndexedMolecule* Held() const;

private:
    IndexedMolecule* m_molecule = nullptr;
};
