/*
 * ChemDoc owns a TreeRoot labelled with its name converted by Common::ToSString, and
 * MoleculeDataObject pairs a name with a shared ChemDoc pointer.
 */
#include "chem/ChemDoc.h"
#include "chem/MoleculeDataObject.h"
#include "chem/TreeRoot.h"
#include "common/TextConversion.h"

ChemDoc::ChemDoc(const std::wstring& name, const std::wstring& filePath)
    : m_name(name)
    , m_filePath(filePath)
    , m_root(std::make_unique<TreeRoot>(Common::ToSString(name)))
{
}

// Defined here, where TreeRoot is a complete type, because the header only forward-declares it and
// the unique_ptr member's deleter needs the full type.
ChemDoc::~ChemDoc() = default;

const std::wstring& ChemDoc::GetName() const
{
    return m_name;
}

const std::wstring& ChemDoc::GetFilePath() const
{
    return m_filePath;
}

TreeRoot* ChemDoc::GetTreeRoot() const
{
    return m_root.get();
}

IDataObject::~IDataObject() = default;

MoleculeDataObject::MoleculeDataObject(const std::wstring& name, const boost::shared_ptr<ChemDoc>& document)
    : m_name(name)
    , m_document(document)
{
}

std::wstring MoleculeDataObject::GetName() const
{
    return m_name;
}

boost::shared_ptr<ChemDoc> MoleculeDataObject::GetChemDoc() const
{
    return m_document;
}
