#include "app/molecules/MoleculeWindow.h"

#include "app/molecules/DocumentTree.h"
#include "app/molecules/MoleculeDrawing.h"
#include "app/molecules/MoleculeLoader.h"

#include "chem/ChemDoc.h"
#include "chem/Molecule.h"
#include "chem/TreeRoot.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSplitter>
#include <QVBoxLayout>

namespace {

// A file with thousands of broken records must not bury the window under their messages.
constexpr int MaxProblemsShown = 12;

// Looks at the top of the tree only, so that no molecule has its atoms built for the answer.
bool HasAtoms(const ChemDoc& document)
{
    const TreeRoot& root = *document.GetTreeRoot();
    for (std::size_t i = 0; i < root.GetChildCount(); ++i) {
        const Object* child = root.GetChild(i);
        if (child->IsA(Molecule::classType) && child->HasChildren())
            return true;
    }
    return false;
}

}

MoleculeWindow::MoleculeWindow(const boost::shared_ptr<ChemDoc>& document, QWidget* parent)
    : QWidget(parent)
    , m_document(document)
    , m_tree(new DocumentTree(*document))
    , m_splitter(new QSplitter(Qt::Horizontal))
    , m_loadingBar(new QWidget)
    , m_progress(new QProgressBar)
    , m_cancel(new QPushButton(QStringLiteral("Cancel")))
    , m_problems(new QLabel)
{
    const QString file = QFileInfo(QString::fromStdWString(document->GetFilePath())).fileName();
    setWindowTitle(file.isEmpty() ? QString::fromStdWString(document->GetName()) : file);
    m_splitter->addWidget(m_tree);
    m_progress->setRange(0, 1000);
    m_progress->setFormat(QStringLiteral("Reading %p%"));
    auto* barLayout = new QHBoxLayout(m_loadingBar);
    barLayout->setContentsMargins(4, 2, 4, 2);
    barLayout->addWidget(m_progress, 1);
    barLayout->addWidget(m_cancel);
    m_problems->setWordWrap(true);
    m_problems->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_problems->hide();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_splitter, 1);
    layout->addWidget(m_loadingBar);
    layout->addWidget(m_problems);

    MoleculeLoader* loader = MoleculeLoader::Of(document.get());
    if (loader)
        FollowLoader(*loader);
    if (!loader || loader->IsFinished())
        LoadingFinished();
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

QProgressBar* MoleculeWindow::LoadingProgress() const
{
    return m_progress;
}

QPushButton* MoleculeWindow::CancelButton() const
{
    return m_cancel;
}

QString MoleculeWindow::LoadingProblems() const
{
    return m_problems->text();
}

void MoleculeWindow::FollowLoader(MoleculeLoader& loader)
{
    for (const QString& problem : loader.Problems())
        ShowProblem(problem);
    m_progress->setValue(loader.Progress());
    connect(&loader, &MoleculeLoader::moleculesAboutToBeAdded, m_tree, &DocumentTree::BeginAddingMolecules);
    connect(&loader, &MoleculeLoader::moleculesAdded, m_tree, &DocumentTree::EndAddingMolecules);
    connect(&loader, &MoleculeLoader::progressChanged, m_progress, &QProgressBar::setValue);
    connect(&loader, &MoleculeLoader::problemFound, this, &MoleculeWindow::ShowProblem);
    connect(&loader, &MoleculeLoader::finished, this, &MoleculeWindow::LoadingFinished);
    connect(m_cancel, &QPushButton::clicked, &loader, &MoleculeLoader::Cancel);
}

void MoleculeWindow::ShowProblem(const QString& problem)
{
    ++m_problemCount;
    if (m_problemCount <= MaxProblemsShown)
        m_problemLines << problem;
    QString text = m_problemLines.join(QLatin1Char('\n'));
    if (m_problemCount > MaxProblemsShown)
        text += QStringLiteral("\n... and %1 more problems").arg(m_problemCount - MaxProblemsShown);
    m_problems->setText(text);
    m_problems->show();
}

void MoleculeWindow::LoadingFinished()
{
    m_loadingBar->hide();
    AddDrawing();
}

void MoleculeWindow::AddDrawing()
{
    if (m_drawing || !HasAtoms(*m_document))
        return;
    m_drawing = new MoleculeDrawing(*m_document);
    m_splitter->addWidget(m_drawing);
    m_splitter->setStretchFactor(0, 2);
    m_splitter->setStretchFactor(1, 3);
    connect(m_drawing, &MoleculeDrawing::nodeClicked, m_tree, &DocumentTree::SelectNode);
    connect(m_drawing, &MoleculeDrawing::emptySpaceClicked, m_tree, &DocumentTree::ClearNodeSelection);
    connect(m_tree, &DocumentTree::nodeSelectionChanged, m_drawing, qOverload<>(&QWidget::update));
}
