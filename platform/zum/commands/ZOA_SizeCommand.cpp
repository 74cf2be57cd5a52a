/*
 * Sets the disk-space command's pace, one mode fixing both delays together.
 */
#include "zum/commands/ZOA_SizeCommand.h"

int ZOA_SizeCommand::SetPerfMode(uint32_t mode) {
    m_perfMode = mode;
    m_fileDelay = mode == 1 ? 1 : mode == 2 ? 50 : 0;
    m_blockDelay = mode == 1 ? 1 : mode == 2 ? 20 : 0;
    return 1;
}
