#pragma once

#include "chem/Molecule.h"

#include <boost/shared_ptr.hpp>

class MoleculeLibrary;

// A molecule node for one record of a molecule library. Its label is the record's title from the index; the record
// is parsed only when its atoms, bonds or atom labels are first asked for.
class IndexedMolecule : public Molecule
{
public:
    IndexedMolecule(const std::string& label, const boost::shared_ptr<MoleculeLibrary>& library, std::size_t record);

    bool MayHaveDescendantLabelled(const std::string& label) const override;

protected:
    void BuildChildren() override;

private:
    void Fill();

    boost::shared_ptr<MoleculeLibrary> m_library;
    std::size_t m_record;
    bool m_filled = false;
};
