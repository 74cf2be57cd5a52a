/*
 * Answers the thread cap of a stage with one constant, ignoring its argument.
 */
#include "zum/tasks/ZUM_ProcThreads.h"

uint32_t ZUM_GetMaxProcThreads(uint32_t) {
    return ZUM_MAX_PROC_THREADS;
}
