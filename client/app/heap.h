#pragma once

// Once at a program's start, before its first connection. A posting opens and closes its own
// connection, and SQLite frees its statement journal and page cache at the top of the heap; with
// glibc's own thresholds each posting hands that memory back to the system and asks for it again,
// which flushes every core's page tables each time. The freed top of the heap is kept up to 16 MB;
// blocks of 1 MB and more are mapped on their own, so a long list's memory still goes back.
void keepHeapForReuse();
