#pragma once

#include "app/depiction/MoleculeDepiction.h"

#include <QElapsedTimer>
#include <QPixmap>
#include <QPointF>
#include <QWidget>

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

class Atom;
class Bond;
class DrawnStructure;
class LayoutWorker;
class Molecule;
class QPainter;
class QTimer;
class TreeNode;
struct ChemicalGraph;

// A 2D drawing of one molecule at a time, fitted to the widget and zoomable (wheel around the pointer, ZoomIn,
// ZoomOut, ResetZoom; dragging empty space pans). A molecule is drawn at once as the skeleton of its file's
// coordinates (seen face on when 3D); RDKit's layout and drawing are made on a worker thread and replace that
// provisional drawing when they arrive, and RDKit's drawer paints them. Showing another molecule abandons the one in
// flight; a layout that takes longer than the budget is not waited for (the provisional drawing stays, final). The
// depictions of the most recently shown molecules are kept. Hydrogens bound to carbon are hidden unless asked for.
// Selected atoms and bonds are highlighted; a click on an atom or a bond asks for it to be selected (with Ctrl or
// Shift, to be added to or removed from the selection); a click on empty space asks for the selection to be cleared.
class MoleculeDrawing : public QWidget
{
    Q_OBJECT

public:
    // How many molecules' depictions are kept.
    static constexpr std::size_t CachedDepictions = 64;
    // RDKit lays out 1,000 atoms in about two seconds here; a slower machine still gets the layout of every molecule
    // it is asked for, while the skeleton is shown meanwhile.
    static constexpr int DefaultLayoutBudgetMs = 10000;

    explicit MoleculeDrawing(QWidget* parent = nullptr);
    ~MoleculeDrawing() override;

    // Null shows nothing. The molecule must outlive the drawing, or be forgotten first. The graph is the file's
    // statement of it, null when there is none.
    void SetMolecule(Molecule* molecule, std::shared_ptr<const ChemicalGraph> graph = nullptr);
    // Drops what the drawing keeps of the molecule (its cached depiction points to its atoms); shows nothing when
    // it is the shown one.
    void ForgetMolecule(Molecule* molecule);
    // Drops what the drawing keeps of every molecule, and shows nothing.
    void ForgetAllMolecules();
    Molecule* ShownMolecule() const;
    // Null when no molecule is shown.
    const MoleculeDepiction* Depiction() const;
    // True when there is no atom to draw.
    bool IsEmpty() const;
    // True while the shown molecule's depiction is being completed on the worker.
    bool IsLayingOut() const;
    // How long a layout may run before its molecule keeps the provisional drawing; counted from when the worker
    // starts it.
    void SetLayoutBudget(int milliseconds);
    // How many depictions are kept now.
    std::size_t CachedDepictionCount() const;

    void SetCarbonHydrogensShown(bool shown);
    bool CarbonHydrogensShown() const;
    // Beside each atom: its 1-based position in the molecule (the number the torsion text holds) and, in brackets,
    // the file's own number where that differs (a PDB serial, a V3000 or MOL2 atom id).
    void SetAtomNumbersShown(bool shown);
    bool AtomNumbersShown() const;
    // "12", or "12 [2131]"; empty for an atom of another molecule.
    QString NumberText(const Atom& atom) const;

    // 1 is the fitted drawing.
    double Zoom() const;
    void ZoomIn();
    void ZoomOut();
    void ResetZoom();
    // Pixels per bond length.
    double Scale() const;

    // Where an atom, or the middle of a bond, is drawn in widget coordinates; (-1, -1), outside the widget, when it
    // is not drawn (it belongs to another molecule, or is a hidden hydrogen).
    QPointF PositionOf(const Atom& atom) const;
    QPointF PositionOf(const Bond& bond) const;
    // The atom or bond drawn at a widget position (atoms win over bonds); null when there is none.
    TreeNode* NodeAt(const QPointF& position) const;
    // What the tooltip says of the atom drawn there: its name, number and the file's coordinates, and its partial
    // charge and PDB atom and residue names where the file gives them; empty elsewhere.
    QString AtomTipAt(const QPointF& position) const;
    // Written under a drawing whose bond orders the file did not state.
    static QString GuessedBondOrdersNote();

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    // The shown molecule as RDKit draws it, put on the clipboard: false when RDKit's drawing is not there (yet).
    bool CopySmiles() const;
    bool CopyMolfile() const;
    // RDKit's drawing of the shown molecule as SVG, or as PNG at the window's scale, by the path's suffix.
    bool SaveDrawing(const QString& path) const;

public slots:
    // The data model's selection changed.
    void RefreshSelection();

signals:
    void nodeClicked(TreeNode* node, bool toggle);
    void emptySpaceClicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    bool event(QEvent* event) override;

private:
    struct CachedDepiction
    {
        std::unique_ptr<MoleculeDepiction> depiction;
        std::uint64_t lastShown = 0;
    };

    MoleculeDepiction& DepictionFor(Molecule& molecule);
    void RequestLayout();
    void LayoutStarted(quint64 ticket);
    void LayoutFinished(quint64 ticket, const std::shared_ptr<const DrawnStructure>& drawn);
    void Restyle();
    void LayoutTookTooLong();
    void AbandonLayout();
    void ZoomAround(double factor, const QPointF& anchor);
    void Invalidate();
    QPointF ToWidget(const QPointF& point) const;
    QPointF FromWidget(const QPointF& point) const;
    double FitScale() const;
    double PickPixels() const;
    bool IsShown(std::size_t atom) const;
    bool IsBondShown(std::size_t bond) const;
    QPointF BondEnd(std::size_t bond, bool second) const;
    MoleculeDepiction::Style CurrentStyle() const;

    void Render(QPainter& painter) const;
    void RenderDrawn(QPainter& painter) const;
    void AskToSaveDrawing();
    void RenderOutline(QPainter& painter) const;
    void RenderSelection(QPainter& painter) const;

    std::unordered_map<const Molecule*, CachedDepiction> m_depictions;
    std::uint64_t m_showCount = 0;
    Molecule* m_molecule = nullptr;
    std::shared_ptr<const ChemicalGraph> m_graph;
    MoleculeDepiction* m_depiction = nullptr;
    LayoutWorker* m_worker;
    QTimer* m_budget;
    QElapsedTimer m_layoutClock;
    int m_layoutBudgetMs = DefaultLayoutBudgetMs;
    // The layout asked for the shown molecule; 0 when none is awaited.
    quint64 m_awaitedTicket = 0;
    bool m_carbonHydrogensShown = false;
    bool m_atomNumbersShown = false;
    double m_zoom = 1.0;
    QPointF m_pan;
    QPointF m_pressPosition;
    bool m_pressedOnEmptySpace = false;
    bool m_panning = false;
    QPixmap m_picture;
    bool m_pictureValid = false;
};
