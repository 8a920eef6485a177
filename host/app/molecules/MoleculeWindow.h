#pragma once

#include <QWidget>

#include <boost/shared_ptr.hpp>

class ChemDoc;
class DocumentTree;
class MoleculeDrawing;

// A molecule window: the document's objects as a tree and, when it holds molecules, their 2D drawing. Selecting
// in either selects in both.
class MoleculeWindow : public QWidget
{
    Q_OBJECT

public:
    explicit MoleculeWindow(const boost::shared_ptr<ChemDoc>& document, QWidget* parent = nullptr);
    ~MoleculeWindow() override;

    const boost::shared_ptr<ChemDoc>& GetDocument() const;
    DocumentTree* Tree() const;
    // Null for a document without molecules.
    MoleculeDrawing* Drawing() const;

private:
    boost::shared_ptr<ChemDoc> m_document;
    DocumentTree* m_tree;
    MoleculeDrawing* m_drawing = nullptr;
};
