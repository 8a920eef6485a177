#pragma once

#include "chem/IDataObject.h"

#include <boost/shared_ptr.hpp>

class ChemDoc;

// A data object that holds a structure document.
class ORRAHOST_EXPORT MoleculeDataObject : public IDataObject
{
public:
    MoleculeDataObject(const std::wstring& name, const boost::shared_ptr<ChemDoc>& document);

    std::wstring GetName() const override;
    // May be empty.
    boost::shared_ptr<ChemDoc> GetChemDoc() const;

private:
    std::wstring m_name;
    boost::shared_ptr<ChemDoc> m_document;
};
