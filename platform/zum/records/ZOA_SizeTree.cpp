/*
 * Builds, searches and frees a tree of directories in which each item may own a sub-tree.
 * Ownership runs downwards through the items, while the parent pointers set by AddItem lead
 * upwards and serve to build full names and ids. Searches by id or path go down through the
 * sub-trees.
 */
#include "zum/records/ZOA_SizeTree.h"

#include <algorithm>
#include <cstring>

ZOA_SizeTree::~ZOA_SizeTree() {
    // Deleting a sub-tree runs this destructor again for its own items, so the whole branch goes;
    // the names are not freed.
    for (tagZOA_SIZE_LIST_ITEM* item : m_items) {
        delete item->subTree;
        delete item;
    }
}

// Equal names are not rejected; GetItem then finds the one added first.
tagZOA_SIZE_LIST_ITEM* ZOA_SizeTree::AddItem(const char* name, ZOA_SizeTree* subTree) {
    auto* item = new tagZOA_SIZE_LIST_ITEM{name ? name : "", subTree};
    if (subTree) subTree->m_parent = this;
    m_items.push_back(item);
    return item;
}

int ZOA_SizeTree::GetItem(const char* name, tagZOA_SIZE_LIST_ITEM** item) {
    if (!name) return 0;
    for (tagZOA_SIZE_LIST_ITEM* candidate : m_items) {
        if (std::strcmp(candidate->name, name) == 0) {
            if (item) *item = candidate;
            return 1;
        }
    }
    return 0;
}

int ZOA_SizeTree::DeleteItem(tagZOA_SIZE_LIST_ITEM* item) {
    // Searched by address before anything is dereferenced, so a pointer that is not in this tree
    // is only refused.
    auto found = std::find(m_items.begin(), m_items.end(), item);
    if (found == m_items.end()) return 0;
    m_items.erase(found);
    delete item->subTree;
    delete item;
    return 1;
}

// A subdirectory counts as an item itself: two files and a subdirectory with three files give 3 +
// 3 = 6.
uint32_t ZOA_SizeTree::CalcTotalItems() const {
    uint32_t total = GetItemCount();
    for (const tagZOA_SIZE_LIST_ITEM* item : m_items)
        if (item->subTree) total += item->subTree->CalcTotalItems();
    return total;
}

std::string ZOA_SizeTree::BuildFullName() const {
    std::string path = m_name;
    for (const ZOA_SizeTree* tree = m_parent; tree; tree = tree->m_parent)
        path = std::string(tree->m_name) + "/" + path;
    return path;
}

std::string ZOA_SizeTree::BuildFullId() const {
    std::string ids = std::to_string(m_treeId);
    for (const ZOA_SizeTree* tree = m_parent; tree; tree = tree->m_parent)
        ids = std::to_string(tree->m_treeId) + "." + ids;
    return ids;
}

// Depth first, this tree before its items; with duplicate ids the first one met wins.
ZOA_SizeTree* ZOA_SizeTree::GetDirectoryById(uint32_t id) {
    if (m_treeId == id) return this;
    for (tagZOA_SIZE_LIST_ITEM* item : m_items) {
        if (!item->subTree) continue;
        if (ZOA_SizeTree* found = item->subTree->GetDirectoryById(id)) return found;
    }
    return nullptr;
}

int ZOA_SizeTree::GetDirectory(const char* path, ZOA_SizeTree** tree) {
    if (!path) return 0;
    ZOA_SizeTree* current = this;
    const char* part = path;
    while (*part) {
        const char* end = std::strchr(part, '/');
        const std::string name = end ? std::string(part, end) : std::string(part);
        tagZOA_SIZE_LIST_ITEM* item = nullptr;
        // Empty parts are skipped, so "b//c/" leads to the same tree as "b/c", and an empty path
        // gives this tree. A file in the path fails, and *tree is then left alone.
        if (!name.empty()) {
            if (!current->GetItem(name.c_str(), &item) || !item->subTree) return 0;
            current = item->subTree;
        }
        if (!end) break;
        part = end + 1;
    }
    if (tree) *tree = current;
    return 1;
}
