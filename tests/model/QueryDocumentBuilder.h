/*
 * Builds ChemDoc trees for tests and returns raw pointers to the nodes it adds. MakeQueryDocument
 * puts a FeatureSet operator as the first child of the root, with one QueryOp per label under it.
 * MakeMoleculeDocument puts one Molecule under the root with one carbon Atom per label.
 * MakeChainMolecule and AddBond build on it for bonded chains. The pointers in the returned
 * structs point into the tree the document holds, so keep the document while they are used.
 */
#pragma once

#include "chem/Atom.h"
#include "chem/Bond.h"
#include "chem/ChemDoc.h"
#include "chem/Molecule.h"
#include "chem/NamedCollection.h"
#include "chem/QueryOp.h"
#include "chem/TreeRoot.h"

#include <QStringList>

#include <boost/make_shared.hpp>

#include <memory>
#include <vector>

// Small window documents for tests, built the way a molecule window holds them.

// A query model: the root's first child is a FeatureSet whose children are the features.
struct QueryDocument
{
    boost::shared_ptr<ChemDoc> document;
    // The FeatureSet operator that is the root's first child; later root children never replace
    // it.
    QueryOp* featureSet = nullptr;
    // One operator per label, in label order, so features[i] is the (i+1)-th feature.
    std::vector<QueryOp*> features;
};

inline QueryDocument MakeQueryDocument(const std::wstring& name, const QStringList& featureLabels)
{
    QueryDocument query;
    query.document = boost::make_shared<ChemDoc>(name);
    TreeRoot* root = query.document->GetTreeRoot();
    query.featureSet = root->AddChild(std::make_unique<QueryOp>("features", QueryOp::FeatureSet));
    for (const QString& label : featureLabels)
        query.features.push_back(query.featureSet->AddChild(std::make_unique<QueryOp>(label.toStdString())));
    return query;
}

// The group is added after the feature set, so it never becomes the root's first child; a
// FeatureSet placed inside it is nested one level below the root.
inline NamedCollection* AddFeatureGroup(QueryDocument& query, const std::string& label)
{
    return query.document->GetTreeRoot()->AddChild(std::make_unique<NamedCollection>(label));
}

// A molecule whose atoms carry the given labels; bonds are added with AddBond.
struct MoleculeDocument
{
    boost::shared_ptr<ChemDoc> document;
    Molecule* molecule = nullptr;
    std::vector<Atom*> atoms;
};

inline MoleculeDocument MakeMoleculeDocument(const std::wstring& name, const std::string& moleculeLabel,
                                             const QStringList& atomLabels)
{
    MoleculeDocument structure;
    structure.document = boost::make_shared<ChemDoc>(name);
    structure.molecule = structure.document->GetTreeRoot()->AddChild(std::make_unique<Molecule>(moleculeLabel));
    for (const QString& label : atomLabels) {
        // Every atom gets element "C"; only the label set on the next line tells atoms apart.
        Atom* atom = structure.molecule->AddChild(std::make_unique<Atom>("C", 0));
        atom->SetLabel(label.toStdString());
        // atoms[i] matches atomLabels[i], so with labels C1, C2 the atom labelled C2 is atoms[1].
        structure.atoms.push_back(atom);
    }
    return structure;
}

// Atoms labelled C1 .. Cn.
inline MoleculeDocument MakeChainMolecule(const std::wstring& name, const std::string& moleculeLabel, int atomCount)
{
    QStringList labels;
    // An atomCount of 3 gives C1, C2, C3; zero or a negative count gives a molecule with no atoms.
    for (int i = 1; i <= atomCount; ++i)
        labels << QStringLiteral("C%1").arg(i);
    return MakeMoleculeDocument(name, moleculeLabel, labels);
}

inline Bond* AddBond(Molecule& molecule, Atom* first, Atom* second, bool selected)
{
    // The bond becomes a child of the molecule, and its selection is set even when false, so
    // callers state it explicitly.
    Bond* bond = molecule.AddChild(std::make_unique<Bond>(first, second));
    bond->SetSelected(selected);
    return bond;
}
