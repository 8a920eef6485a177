#pragma once

#include <QStringList>
#include <QWidget>

#include <boost/shared_ptr.hpp>

class ChemDoc;
class DocumentTree;
class MoleculeDrawing;
class MoleculeLoader;
class QLabel;
class QProgressBar;
class QPushButton;
class QSplitter;

// A molecule window: the document's objects as a tree and, when it holds molecules, their 2D drawing. Selecting
// in either selects in both. While the document's file is read, a progress bar with Cancel shows below; what went
// wrong while reading stays written there.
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
    QProgressBar* LoadingProgress() const;
    QPushButton* CancelButton() const;
    // The problems met while reading, one per line; empty when there were none.
    QString LoadingProblems() const;

private:
    void FollowLoader(MoleculeLoader& loader);
    void ShowProblem(const QString& problem);
    void LoadingFinished();
    void AddDrawing();

    boost::shared_ptr<ChemDoc> m_document;
    DocumentTree* m_tree;
    QSplitter* m_splitter;
    MoleculeDrawing* m_drawing = nullptr;
    QWidget* m_loadingBar;
    QProgressBar* m_progress;
    QPushButton* m_cancel;
    QLabel* m_problems;
    QStringList m_problemLines;
    int m_problemCount = 0;
};
