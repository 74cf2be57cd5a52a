// One directory of a disk-space analysis: its items (files and subdirectories, a subdirectory
// with its own tree) and the totals of everything below it. A tree owns its items and sub-trees;
// names are the caller's texts, kept alive by the caller (the report's name pool) as long as the
// tree.
#pragma once

#include "zoa/core/ZOA_Object.h"
#include "zoa/core/ZOA_Types.h"

#include <string>
#include <vector>

class ZOA_SizeTree;

typedef struct tagZOA_SIZE_LIST_ITEM {
    const char* name;      // the item's name, the caller's text
    ZOA_SizeTree* subTree; // null for a file
} ZOA_SIZE_LIST_ITEM;

class ZOA_SizeTree : public ZOA_Object {
public:
    ZOA_SizeTree() { m_valid = 1; }
    ~ZOA_SizeTree() override;
    ZOA_SizeTree(const ZOA_SizeTree&) = delete;
    ZOA_SizeTree& operator=(const ZOA_SizeTree&) = delete;

    const char* GetName() const { return m_name; }
    // Keeps the pointer, not a copy.
    void SetName(const char* name) { m_name = name; }
    uint32_t GetTreeId() const { return m_treeId; }
    void SetTreeId(uint32_t id) { m_treeId = id; }
    ZOA_SizeTree* GetParentTree() const { return m_parent; }
    void SetParentTree(ZOA_SizeTree* parent) { m_parent = parent; }
    int IsRootTree() const { return m_parent ? 0 : 1; }

    // Adds an item (a sub-tree becomes this tree's child, owned by it); the item, or null.
    tagZOA_SIZE_LIST_ITEM* AddItem(const char* name, ZOA_SizeTree* subTree);
    uint32_t GetItemCount() const { return static_cast<uint32_t>(m_items.size()); }
    // The first item whose name equals name byte for byte; 1 with *item set, else 0.
    int GetItem(const char* name, tagZOA_SIZE_LIST_ITEM** item);
    // Removes the item and its sub-tree; 1 when it was an item of this tree.
    int DeleteItem(tagZOA_SIZE_LIST_ITEM* item);
    // The items of this tree and of every tree below it.
    uint32_t CalcTotalItems() const;

    // The path of this tree from the root ("a/b/c"), the root's name first.
    std::string BuildFullName() const;
    // The tree ids from the root down to this tree, joined by '.'.
    std::string BuildFullId() const;
    // The tree with that id here or below; null when none.
    ZOA_SizeTree* GetDirectoryById(uint32_t id);
    // The tree of a relative path ("b/c") below this one; 1 with *tree set, else 0.
    int GetDirectory(const char* path, ZOA_SizeTree** tree);

    // One more action here and in every ancestor up to the root.
    void AddActionCount() {
        for (ZOA_SizeTree* tree = this; tree; tree = tree->m_parent)
            ++tree->m_actionCount;
    }
    uint32_t GetActionCount() const { return m_actionCount; }
    void AddTotalDirs() { ++m_totalDirs; }
    uint32_t GetTotalDirs() const { return m_totalDirs; }
    void SetTotalDirs(uint32_t count) { m_totalDirs = count; }
    uint32_t GetTotalFiles() const { return m_totalFiles; }
    void SetTotalFiles(uint32_t count) { m_totalFiles = count; }
    void AddTotalSpace(uint64_t bytes) { m_totalSpace += bytes; }
    uint64_t GetTotalSpace() const { return m_totalSpace; }
    void SetTotalSpace(uint64_t bytes) { m_totalSpace = bytes; }
    void AddFilterItems(uint32_t count) { m_filterItems += count; }
    void AddFilterFiles(uint32_t count) { m_filterFiles += count; }
    void AddFilterSpace(uint64_t bytes) { m_filterSpace += bytes; }
    uint64_t GetFilterSpace() const { return m_filterSpace; }
    void SetFilterSpace(uint64_t bytes) { m_filterSpace = bytes; }
    void SetScanUpdateId(uint32_t id) { m_scanUpdateId = id; }

private:
    const char* m_name = "";
    uint32_t m_treeId = 0;
    ZOA_SizeTree* m_parent = nullptr;
    std::vector<tagZOA_SIZE_LIST_ITEM*> m_items;
    uint32_t m_actionCount = 0;
    uint32_t m_totalDirs = 0;
    uint32_t m_totalFiles = 0;
    uint64_t m_totalSpace = 0;
    uint32_t m_filterItems = 0;
    uint32_t m_filterFiles = 0;
    uint64_t m_filterSpace = 0;
    uint32_t m_scanUpdateId = 0;
};
