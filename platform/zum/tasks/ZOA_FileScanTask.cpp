/*
 * Links a scan task to its parent, fixing depth and topmost ancestor once, so GetScanRoot needs no
 * climb.
 */
#include "zum/tasks/ZOA_FileScanTask.h"

ZOA_FileScanTask::ZOA_FileScanTask(std::string path, ZOA_FileScanTask* parent)
    : m_path(std::move(path)), m_parent(parent),
      m_root(parent ? (parent->m_root ? parent->m_root : parent) : nullptr),
      m_depth(parent ? parent->m_depth + 1 : 0) {
    m_valid = 1;
}

ZOA_FileScanTask::~ZOA_FileScanTask() = default;
