#pragma once

#include "chem/Molecule.h"

#include <cstdint>

class MoleculeLibrary;
struct ParsedRecord;

// A molecule node for one record of a molecule library. Its label is the record's title from the index; the record
// is parsed only when its atoms, bonds or atom labels are first asked for. The library may later release them
// (Release) to bound the memory of a long browse; they are parsed again when next asked for. A node is kept parsed
// while it is held (shown, or expanded in a tree) or while it or one of its atoms or bonds is selected.
//
// Kept small, as a library has a node per record: the library outlives its document's nodes (see
// MoleculeLibrary::MakeDocument), so a node points to it without owning it.
class IndexedMolecule : public Molecule
{
public:
    IndexedMolecule(const std::string& label, MoleculeLibrary& library, std::size_t record);
    ~IndexedMolecule() override;

    // Nodes share 2 MB chunks of memory (see SlotPool): a library makes one per record while it is indexed.
    static void* operator new(std::size_t size);
    static void operator delete(void* node, std::size_t size);

    bool MayHaveDescendantLabelled(const std::string& label) const override;

    std::size_t Record() const;
    bool IsParsed() const;
    // Whether the atoms and bonds exist as nodes (a tree or a drawing asked for them).
    bool HasBuiltChildren() const;
    // Not held (see MoleculeHold) and nothing of it selected.
    bool IsReleasable() const;
    // Forgets the parsed atoms, bonds and record details; the node itself stays.
    void Release();
    // Fills the molecule from its record when that is at hand, as asking for its children would; false while the
    // record is parsed on the library's parsing thread (see MoleculeLibrary::ParseSoon), which then says so.
    bool FillSoon();

protected:
    void BuildChildren() override;

private:
    friend class MoleculeHold;

    // Counted: each Hold has its Unhold.
    void Hold();
    void Unhold();
    void Fill();
    void FillWith(const ParsedRecord& parsed);

    MoleculeLibrary& m_library;
    std::uint32_t m_record;
    std::uint16_t m_holds = 0;
    bool m_filled = false;
};
