#pragma once

#include "chem/TreeNode.h"

class Atom;

// A bond between two atoms of the same molecule; it does not own them.
class ORRAHOST_EXPORT Bond : public TreeNode
{
    ORRA_DATA_MODEL_CLASS(TreeNode, 8)

public:
    Bond(Atom* first, Atom* second, int order = 1);

    Atom* GetFirstAtom() const;
    Atom* GetSecondAtom() const;
    int GetOrder() const;

private:
    Atom* m_first;
    Atom* m_second;
    int m_order;
};
