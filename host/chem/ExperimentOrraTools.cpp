/*
 * Resolves names to query documents, tree objects, molecules and data objects across the
 * application's window documents. Lookups by label go through FindLabelled, a depth-first search
 * that checks MayHaveDescendantsOf and MayHaveDescendantLabelled before descending. Molecules
 * still holding compact records are therefore passed without building their atoms and bonds.
 * Document names are compared as wide strings, and labels after conversion with Common::ToSString.
 */
#include "chem/ExperimentOrraTools.h"

#include "chem/ChemDoc.h"
#include "chem/IDataObject.h"
#include "chem/Molecule.h"
#include "chem/QueryOp.h"
#include "chem/TreeIterator.h"
#include "chem/TreeRoot.h"
#include "common/TextConversion.h"
#include "orra/IApplication.h"

#include <vector>

namespace ExperimentOrraTools {

namespace {

bool IsQueryModel(const TreeRoot& root)
{
    // Only the root's direct children are examined; asking for them builds them if they are
    // pending.
    for (std::size_t i = 0; i < root.GetChildCount(); ++i) {
        const Object* child = root.GetChild(i);
        if (child->IsA(QueryOp::classType) && static_cast<const QueryOp*>(child)->GetOp() == QueryOp::FeatureSet)
            return true;
    }
    return false;
}

// Depth-first, as DescendentIterator walks; subtrees that cannot hold the class or the label are skipped without
// building their compact children.
Object* FindLabelled(Object* start, ObjectBaseTypeV1::ClassType type, const std::string& label)
{
    // Uses an explicit stack. Children are pushed last to first, so the first child is popped next
    // and the walk runs in preorder.
    std::vector<Object*> pending{start};
    while (!pending.empty()) {
        Object* object = pending.back();
        pending.pop_back();
        // The start object itself can be the match.
        if (object->IsA(type) && object->GetLabel() == label)
            return object;
        // Pruning is decided before GetChildCount, which would build pending children.
        if (!object->MayHaveDescendantsOf(type) || !object->MayHaveDescendantLabelled(label))
            continue;
        for (std::size_t i = object->GetChildCount(); i > 0; --i)
            pending.push_back(object->GetChild(i - 1));
    }
    return nullptr;
}

Molecule* OnlyMolecule(TreeRoot* root)
{
    DescendentIterator walk(root, Molecule::classType, false, Iterator::Ignore);
    Object* first = walk.GetNext();
    // Returns null both when there is no molecule and when there are two or more.
    if (!first || walk.GetNext())
        return nullptr;
    return static_cast<Molecule*>(first);
}

}

std::vector<std::pair<std::wstring, std::wstring>> GetQueries(Orra::IApplication& application)
{
    std::vector<std::pair<std::wstring, std::wstring>> queries;
    for (const auto& document : application.GetWindowDocuments()) {
        if (document && IsQueryModel(*document->GetTreeRoot()))
            queries.emplace_back(document->GetName(), L"window:" + document->GetName());
    }
    return queries;
}

Object* FindObject(Orra::IApplication& application, const std::wstring& name)
{
    // The documents are fetched once for both passes. A document whose name matches wins over any
    // labelled object in any document.
    const auto documents = application.GetWindowDocuments();
    for (const auto& document : documents) {
        if (document && document->GetName() == name)
            return document->GetTreeRoot();
    }
    const std::string label = Common::ToSString(name);
    for (const auto& document : documents) {
        if (!document)
            continue;
        // Molecule answers true for Object's class type, so here only the label can prune a
        // molecule's subtree.
        if (Object* found = FindLabelled(document->GetTreeRoot(), Object::classType, label))
            return found;
    }
    return nullptr;
}

Molecule* FindMolecule(Orra::IApplication& application, const std::wstring& name)
{
    const auto documents = application.GetWindowDocuments();
    const std::string label = Common::ToSString(name);
    for (const auto& document : documents) {
        if (!document)
            continue;
        // A labelled molecule in any document is preferred over a document of that name.
        if (Object* found = FindLabelled(document->GetTreeRoot(), Molecule::classType, label))
            return static_cast<Molecule*>(found);
    }
    for (const auto& document : documents) {
        if (document && document->GetName() == name)
            return OnlyMolecule(document->GetTreeRoot());
    }
    return nullptr;
}

boost::shared_ptr<IDataObject> FindDataObject(Orra::IApplication& application, const std::wstring& name)
{
    for (const auto& object : application.GetDataObjects()) {
        if (object && object->GetName() == name)
            return object;
    }
    return boost::shared_ptr<IDataObject>();
}

}
