#pragma once

#include "chem/TreeNode.h"

// The top node of a document's tree; its label is the document's name.
class ORRAHOST_EXPORT TreeRoot : public TreeNode
{
    ORRA_DATA_MODEL_CLASS(TreeNode, 3)

public:
    explicit TreeRoot(const std::string& label = std::string());

    // Destroys every child: the document is read again.
    void RemoveChildren();
};
