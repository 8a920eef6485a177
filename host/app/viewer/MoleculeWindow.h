#pragma once

#include "app/documents/MoleculeHold.h"

#include <QStringList>
#include <QWidget>

#include <boost/shared_ptr.hpp>

#include <cstddef>
#include <memory>
#include <string>

class BackgroundFind;
class ChemDoc;
struct ChemicalGraph;
class DataItemFinder;
class DataItemPanel;
class DocumentTree;
class Molecule;
class MoleculeDrawing;
class OpenedFile;
class QLabel;
class QLineEdit;
class QSpinBox;
class QProgressBar;
class QPushButton;
class QSplitter;
class QTimer;
class QToolButton;

// A molecule window: the document's objects as a tree and, when it holds molecules, a drawing of the current one
// (the molecule whose node, or an atom or bond of it, is current in the tree) with its name, its position among the
// document's molecules, previous/next, first/last, a position to jump to and a name (or name prefix) to find.
// The tree's current index is the one source of truth: navigation moves it, and one slot follows it. Selecting in
// either the tree or the drawing selects in both; a click in the drawing leaves the selections of the other
// molecules as they are. While the document's file is indexed, a progress bar with Cancel shows below; what went
// wrong while reading stays written there. The window shares the file's OpenedFile with whoever opened it. When
// the file changes on disk, no record of the new version is parsed: the window says so and offers Reload, which
// reads the file again into the same document.
class MoleculeWindow : public QWidget
{
    Q_OBJECT

public:
    explicit MoleculeWindow(std::shared_ptr<OpenedFile> file, QWidget* parent = nullptr);
    ~MoleculeWindow() override;

    const boost::shared_ptr<ChemDoc>& GetDocument() const;
    const std::shared_ptr<OpenedFile>& File() const;
    DocumentTree* Tree() const;
    // Null for a document without molecules.
    MoleculeDrawing* Drawing() const;
    // The shown record's data items, beside the drawing (hidden when it has none); null without a drawing.
    DataItemPanel* DataItems() const;
    QProgressBar* LoadingProgress() const;
    QPushButton* CancelButton() const;
    // Shown once the file changed on disk.
    QPushButton* ReloadButton() const;
    // The problems met while reading, one per line; empty when there were none.
    QString LoadingProblems() const;
    // Null when no molecule is shown.
    Molecule* CurrentMolecule() const;
    // "12 / 47": the shown molecule's position among the document's molecules.
    QString PositionText() const;
    // When other records of the file share the shown molecule's title, which of them a value naming it refers to
    // (the first), with a link that shows that one; empty otherwise.
    QString SharedTitleText() const;
    QSpinBox* PositionBox() const;
    QLineEdit* FindBox() const;

protected:
    // Notes whether the key being handled within the window repeats because it is held down.
    bool eventFilter(QObject* watched, QEvent* event) override;

public slots:
    void ShowPreviousMolecule();
    void ShowNextMolecule();
    void ShowFirstMolecule();
    void ShowLastMolecule();
    // 0-based; clamped to the document's molecules.
    void ShowMoleculeAt(long long position);
    // The first molecule after the current one, wrapping around, whose name starts with the text (exact names
    // first); false, saying "not found", when there is none. "<NAME> value" finds, in an SD file, the first whose
    // data item NAME has a value starting with value, from the records' bytes: a search on a thread of its own,
    // with progress and Cancel, that shows what it finds (or says "not found") when done; true when it started.
    bool FindMolecule(const QString& name);
    // A search by a data item's value is running.
    bool IsFinding() const;
    void CancelFind();
    // Makes the molecule current in the tree, leaving the selection as it is; the drawing follows. Null is ignored.
    void ShowMolecule(Molecule* molecule);
    // Reads the document's file again: its molecules are replaced by those of the file as it is now.
    void Reload();

private:
    std::size_t SearchStart() const;
    bool FindTitle(const std::string& wanted);
    bool FindDataItem(const DataItemFinder& finder);
    void FollowFile();
    void ShowProblem(const QString& problem);
    // Before the file's molecules are cleared for a reload.
    void ForgetMolecules();
    void ClearProblems();
    void FileChanged();
    void LoadingFinished();
    void AddDrawing();
    QWidget* BuildNavigationBar();
    void AddShortcuts();
    void FollowCurrentMolecule(Molecule* molecule);
    void DrawCurrentMolecule();
    void MoleculeFilled(Molecule* molecule);
    QString SharedTitleNote(const Molecule& molecule) const;
    void ShowDataItems(bool shown);
    void SizeDataItems();
    // The drawn molecule of a library keeps its atoms and bonds.
    void HoldDrawnMolecule(Molecule* molecule);
    std::shared_ptr<const ChemicalGraph> FileGraph(Molecule* molecule) const;
    void RefreshNavigation();
    void FitPositionToCount(std::size_t count);
    void NoteNotFound();
    void DataItemFound(long long record);
    void ClearDrawnSelection();
    void Step(int offset);
    std::size_t MoleculeCount() const;
    // The position of the current molecule among the document's molecules; the count when there is none.
    std::size_t CurrentPosition() const;
    Molecule* MoleculeAt(std::size_t position) const;

    std::shared_ptr<OpenedFile> m_file;
    boost::shared_ptr<ChemDoc> m_document;
    DocumentTree* m_tree;
    QSplitter* m_splitter;
    MoleculeDrawing* m_drawing = nullptr;
    MoleculeHold m_drawnHold;
    DataItemPanel* m_dataItems = nullptr;
    QToolButton* m_previous = nullptr;
    QToolButton* m_next = nullptr;
    QLabel* m_position = nullptr;
    QLabel* m_name = nullptr;
    QLabel* m_titleNote = nullptr;
    QSpinBox* m_jump = nullptr;
    QLineEdit* m_find = nullptr;
    // While a navigation key is held, only the molecule it stops on is drawn: drawing waits until the repeated
    // key presses queued meanwhile have moved the tree's current molecule.
    QTimer* m_drawLater = nullptr;
    bool m_keyRepeating = false;
    bool m_dataItemsSized = false;
    QWidget* m_loadingBar;
    QProgressBar* m_progress;
    QProgressBar* m_findProgress = nullptr;
    QToolButton* m_cancelFind = nullptr;
    BackgroundFind* m_search = nullptr;
    QPushButton* m_cancel;
    QPushButton* m_reload;
    QLabel* m_problems;
    QStringList m_problemLines;
    int m_problemCount = 0;
};
