#include "app/molecules/MoleculeWindow.h"

#include "app/molecules/DocumentTree.h"
#include "app/molecules/MoleculeDrawing.h"

#include "chem/Atom.h"
#include "chem/ChemDoc.h"
#include "chem/TreeIterator.h"
#include "chem/TreeRoot.h"

#include <QFileInfo>
#include <QSplitter>
#include <QVBoxLayout>

namespace {

bool HasAtoms(const ChemDoc& document)
{
    return DescendentIterator(document.GetTreeRoot(), Atom::classType, false, Iterator::Ignore).GetNext() != nullptr;
}

}

MoleculeWindow::MoleculeWindow(const boost::shared_ptr<ChemDoc>& document, QWidget* parent)
    : QWidget(parent)
    , m_document(document)
    , m_tree(new DocumentTree(*document))
{
    const QString file = QFileInfo(QString::fromStdWString(document->GetFilePath())).fileName();
    setWindowTitle(file.isEmpty() ? QString::fromStdWString(document->GetName()) : file);
    auto* splitter = new QSplitter(Qt::Horizontal, this);
    splitter->addWidget(m_tree);
    if (HasAtoms(*document)) {
        m_drawing = new MoleculeDrawing(*document);
        splitter->addWidget(m_drawing);
        splitter->setStretchFactor(0, 2);
        splitter->setStretchFactor(1, 3);
        connect(m_drawing, &MoleculeDrawing::nodeClicked, m_tree, &DocumentTree::SelectNode);
        connect(m_drawing, &MoleculeDrawing::emptySpaceClicked, m_tree, &DocumentTree::ClearNodeSelection);
        connect(m_tree, &DocumentTree::nodeSelectionChanged, m_drawing, qOverload<>(&QWidget::update));
    }
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(splitter);
}

MoleculeWindow::~MoleculeWindow() = default;

const boost::shared_ptr<ChemDoc>& MoleculeWindow::GetDocument() const
{
    return m_document;
}

DocumentTree* MoleculeWindow::Tree() const
{
    return m_tree;
}

MoleculeDrawing* MoleculeWindow::Drawing() const
{
    return m_drawing;
}
