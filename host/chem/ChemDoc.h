#pragma once

#include "OrraHostExport.h"

#include <memory>
#include <string>

class TreeRoot;

// A document of a molecule window: a named tree of data-model objects.
class ORRAHOST_EXPORT ChemDoc
{
public:
    // The tree root is labelled with the name (UTF-8).
    explicit ChemDoc(const std::wstring& name, const std::wstring& filePath = std::wstring());
    ~ChemDoc();

    const std::wstring& GetName() const;
    // The file the document was read from; empty for a document made in memory.
    const std::wstring& GetFilePath() const;
    TreeRoot* GetTreeRoot() const;

private:
    std::wstring m_name;
    std::wstring m_filePath;
    std::unique_ptr<TreeRoot> m_root;
};
