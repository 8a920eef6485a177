#pragma once

#include "chem/Object.h"

// An object shown as a node of a molecule window's tree, which the user can select.
class ORRAHOST_EXPORT TreeNode : public Object
{
    ORRA_DATA_MODEL_CLASS(Object, 2)

public:
    explicit TreeNode(const std::string& label = std::string());

    bool IsSelected() const;
    void SetSelected(bool selected);

private:
    bool m_selected = false;
};
