#pragma once

#include <QtGlobal>

#include <cstddef>
#include <vector>

// Memory for a long list's storage. Below 128 KB it comes from the heap; from there on it is whole
// huge pages (2 MB) mapped for it, so that filling it costs a few page faults instead of one per 4 KB
// (on a virtual machine each of those costs more than the list's work on its 4 KB), and it goes back
// to the system as soon as it is freed. Throws std::bad_alloc.
void *allocateLarge(size_t bytes);
void freeLarge(void *memory, size_t bytes);
// The bytes an allocation of bytes can use.
size_t largeRoom(size_t bytes);

template <typename T> struct LargeAllocator {
    using value_type = T;
    LargeAllocator() = default;
    template <typename U> LargeAllocator(const LargeAllocator<U> &) {}
    T *allocate(size_t n) { return static_cast<T *>(allocateLarge(n * sizeof(T))); }
    void deallocate(T *p, size_t n) { freeLarge(p, n * sizeof(T)); }
    template <typename U> bool operator==(const LargeAllocator<U> &) const { return true; }
};

// Room for a grid's cells, each the number of the text it shows: runs of cells that stay where they are
// until the room is cleared, so that rows can point into it. Runs are cut one after another from
// chunks that grow with the grid.
class CellBlocks {
public:
    CellBlocks() = default;
    ~CellBlocks();
    CellBlocks(const CellBlocks &) = delete;
    CellBlocks &operator=(const CellBlocks &) = delete;
    CellBlocks(CellBlocks &&other) noexcept;
    CellBlocks &operator=(CellBlocks &&other) noexcept;

    // count cells of 0 next to each other (at least one).
    quint32 *take(size_t count);
    // Gives back the last count cells of the last run taken.
    void giveBack(size_t count);
    // The room of every chunk, cut or not.
    size_t room() const { return m_room; }
    // Gives the room back.
    void clear();

private:
    struct Chunk {
        quint32 *cells = nullptr;
        size_t size = 0; // cells the chunk has room for
        size_t used = 0; // cells cut from its front
    };

    std::vector<Chunk> m_chunks;
    size_t m_room = 0;
};
