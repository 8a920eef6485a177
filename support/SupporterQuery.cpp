/*
 * Reads a parameter's supporter records and resolves what they point at through the plug-in's
 * application. FindSupporterMolecule first tries ExperimentOrraTools::FindMolecule with the value
 * text. Only when that gives nothing does it look up a data object by the origin marker and pass
 * it to OnlyMoleculeOf. The functions keep no state between calls.
 */
#include "support/SupporterQuery.h"

#include "chem/ChemDoc.h"
#include "chem/ExperimentOrraTools.h"
#include "chem/Molecule.h"
#include "chem/MoleculeDataObject.h"
#include "chem/TreeIterator.h"
#include "chem/TreeRoot.h"
#include "parameters/ParameterData.h"
#include "parameters/ParameterFamily.h"
#include "support/PluginApplication.h"

namespace {

// Gives a molecule only when the data object is a MoleculeDataObject whose document has a tree
// root holding exactly one molecule. A null object, a failed cast, no document or root, no
// molecule, or a second molecule from the second GetNext all give null.
Molecule* OnlyMoleculeOf(const IDataObject* dataObject)
{
    const auto* moleculeObject = dynamic_cast<const MoleculeDataObject*>(dataObject);
    if (!moleculeObject)
        return nullptr;
    const boost::shared_ptr<ChemDoc> document = moleculeObject->GetChemDoc();
    TreeRoot* root = document ? document->GetTreeRoot() : nullptr;
    if (!root)
        return nullptr;
    DescendentIterator molecules(root, Molecule::classType, false, Iterator::Ignore);
    Object* first = molecules.GetNext();
    if (molecules.GetNext())
        return nullptr;
    return static_cast<Molecule*>(first);
}

}

const Vesk::ParameterData* FirstSupporterRecord(const std::vector<Vesk::ParameterData>& supporterData)
{
    return supporterData.empty() ? nullptr : &supporterData.front();
}

bool NamesQueryFile(const Vesk::ParameterData& record)
{
    const std::wstring& marker = record.GetOriginMarker();
    return marker == ParameterFamily::FileOriginMarker || marker.empty();
}

Object* FindSupporterObject(const Vesk::ParameterData& record)
{
    return ExperimentOrraTools::FindObject(*GetApplication(), record.GetValueText());
}

Molecule* FindSupporterMolecule(const std::wstring& valueText, const std::wstring& originMarker)
{
    Orra::IApplication& application = *GetApplication();
    if (Molecule* molecule = ExperimentOrraTools::FindMolecule(application, valueText))
        return molecule;
    const boost::shared_ptr<IDataObject> dataObject = ExperimentOrraTools::FindDataObject(application, originMarker);
    return OnlyMoleculeOf(dataObject.get());
}
