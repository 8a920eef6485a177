#pragma once

#include <QPixmap>
#include <QPointF>
#include <QWidget>

#include <memory>
#include <unordered_map>
#include <vector>

class Atom;
class Bond;
class Molecule;
class MoleculeDepiction;
class QPainter;
class TreeNode;

// A 2D drawing of one molecule at a time, fitted to the widget and zoomable (wheel around the pointer, ZoomIn,
// ZoomOut, ResetZoom; dragging empty space pans). Each molecule's depiction is computed the first time it is shown
// and kept (or, when Open Babel was busy reading a file then, made again the next time). Hydrogens bound to carbon are hidden unless asked for. Selected atoms and bonds are highlighted; a click
// on an atom or a bond asks for it to be selected (with Ctrl or Shift, to be added to or removed from the
// selection); a click on empty space asks for the selection to be cleared.
class MoleculeDrawing : public QWidget
{
    Q_OBJECT

public:
    explicit MoleculeDrawing(QWidget* parent = nullptr);
    ~MoleculeDrawing() override;

    // Null shows nothing. The molecule must outlive the drawing.
    void SetMolecule(Molecule* molecule);
    Molecule* GetMolecule() const;
    // Null when no molecule is shown.
    const MoleculeDepiction* Depiction() const;
    // True when there is no atom to draw.
    bool IsEmpty() const;

    void SetCarbonHydrogensShown(bool shown);
    bool CarbonHydrogensShown() const;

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

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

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

private:
    void ZoomAround(double factor, const QPointF& anchor);
    void Invalidate();
    QPointF ToWidget(const QPointF& point) const;
    QPointF FromWidget(const QPointF& point) const;
    double FitScale() const;
    double LabelPixels() const;
    bool IsShown(std::size_t atom) const;
    bool IsLabelled(std::size_t atom) const;
    bool IsShown(const Bond& bond) const;
    std::size_t IndexOf(const Atom& atom) const;

    void Render(QPainter& painter) const;
    void RenderOutline(QPainter& painter) const;
    void RenderSelection(QPainter& painter) const;
    void RenderBond(QPainter& painter, std::size_t bond) const;
    void RenderAromaticRings(QPainter& painter) const;
    void RenderAtom(QPainter& painter, std::size_t atom) const;

    std::unordered_map<const Molecule*, std::unique_ptr<MoleculeDepiction>> m_depictions;
    Molecule* m_molecule = nullptr;
    const MoleculeDepiction* m_depiction = nullptr;
    std::vector<int> m_visibleBondCounts;
    bool m_carbonHydrogensShown = false;
    double m_zoom = 1.0;
    QPointF m_pan;
    QPointF m_pressPosition;
    bool m_pressedOnEmptySpace = false;
    bool m_panning = false;
    QPixmap m_picture;
    bool m_pictureValid = false;
};
