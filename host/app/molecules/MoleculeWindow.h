#pragma once

#include <QStringList>
#include <QWidget>

#include <boost/shared_ptr.hpp>

#include <cstddef>

class ChemDoc;
class DataItemPanel;
class DocumentTree;
class Molecule;
class MoleculeDrawing;
class MoleculeLoader;
class QLabel;
class QProgressBar;
class QPushButton;
class QSplitter;
class QToolButton;

// A molecule window: the document's objects as a tree and, when it holds molecules, a drawing of the current one
// (the molecule whose node, or an atom or bond of it, is current in the tree) with its name, its position among the
// document's molecules and previous/next. Selecting in either the tree or the drawing selects in both; a click in
// the drawing leaves the selections of the other molecules as they are. While the document's file is read, a
// progress bar with Cancel shows below; what went wrong while reading stays written there.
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
    // The shown record's data items, beside the drawing (hidden when it has none); null without a drawing.
    DataItemPanel* DataItems() const;
    QProgressBar* LoadingProgress() const;
    QPushButton* CancelButton() const;
    // The problems met while reading, one per line; empty when there were none.
    QString LoadingProblems() const;
    // Null when no molecule is shown.
    Molecule* CurrentMolecule() const;
    // "12 / 47": the shown molecule's position among the document's molecules.
    QString PositionText() const;

public slots:
    void ShowPreviousMolecule();
    void ShowNextMolecule();
    // Shows the molecule and makes it current in the tree, leaving the selection as it is; null is ignored.
    void ShowMolecule(Molecule* molecule);

private:
    void FollowLoader(MoleculeLoader& loader);
    void ShowProblem(const QString& problem);
    void LoadingFinished();
    void AddDrawing();
    QWidget* BuildNavigationBar();
    void AddShortcuts();
    void RefreshNavigation();
    void ClearDrawnSelection();
    void Step(int offset);
    std::size_t MoleculeCount() const;
    // The position of the shown molecule among the document's molecules; the count when there is none.
    std::size_t CurrentPosition() const;
    Molecule* MoleculeAt(std::size_t position) const;

    boost::shared_ptr<ChemDoc> m_document;
    DocumentTree* m_tree;
    QSplitter* m_splitter;
    MoleculeDrawing* m_drawing = nullptr;
    DataItemPanel* m_dataItems = nullptr;
    QToolButton* m_previous = nullptr;
    QToolButton* m_next = nullptr;
    QLabel* m_position = nullptr;
    QLabel* m_name = nullptr;
    QWidget* m_loadingBar;
    QProgressBar* m_progress;
    QPushButton* m_cancel;
    QLabel* m_problems;
    QStringList m_problemLines;
    int m_problemCount = 0;
};
