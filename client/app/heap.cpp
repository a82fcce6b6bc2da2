/*
 * Fixes two glibc malloc limits for the whole process; built without glibc, the call does nothing.
 */
#include "client/app/heap.h"

#include <malloc.h>

void keepHeapForReuse()
{
#ifdef __GLIBC__
    mallopt(M_TRIM_THRESHOLD, 16 * 1024 * 1024);
    mallopt(M_MMAP_THRESHOLD, 1024 * 1024);
#endif
}
