#include "platform/ui/cellblocks.h"

#include <algorithm>
#include <new>
#include <utility>

#include <sys/mman.h>

namespace {

constexpr size_t kHugePage = size_t(2) << 20;
// From this size on an allocation is whole huge pages: a grid this large is most often a long list
// still filling.
constexpr size_t kHugeFrom = size_t(128) << 10;
// The least chunk after the first: rows added one by one share it.
constexpr size_t kLeastChunkCells = 1024;
// Chunks grow with the grid up to this, so that the room left unused at a chunk's end stays small.
constexpr size_t kLargestChunkCells = (size_t(8) << 20) / sizeof(quint32);

size_t roundUp(size_t n, size_t to)
{
    return (n + to - 1) / to * to;
}

} // namespace

size_t largeRoom(size_t bytes)
{
    return bytes >= kHugeFrom ? roundUp(bytes, kHugePage) : bytes;
}

void *allocateLarge(size_t bytes)
{
    if (bytes < kHugeFrom)
        return ::operator new(bytes);
    bytes = largeRoom(bytes);
    // Mapped with a huge page to spare, then cut to whole huge pages on a huge page's boundary.
    const size_t span = bytes + kHugePage;
    void *mapped = mmap(nullptr, span, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED)
        throw std::bad_alloc();
    auto *base = static_cast<char *>(mapped);
    char *aligned = reinterpret_cast<char *>(roundUp(reinterpret_cast<size_t>(base), kHugePage));
    if (aligned > base)
        munmap(base, size_t(aligned - base));
    if (const size_t tail = size_t(base + span - (aligned + bytes)); tail > 0)
        munmap(aligned + bytes, tail);
    // Only advice: without huge pages the room still serves, in small pages.
    madvise(aligned, bytes, MADV_HUGEPAGE);
    return aligned;
}

void freeLarge(void *memory, size_t bytes)
{
    if (!memory)
        return;
    if (bytes < kHugeFrom)
        ::operator delete(memory);
    else
        munmap(memory, largeRoom(bytes));
}

CellBlocks::~CellBlocks()
{
    clear();
}

CellBlocks::CellBlocks(CellBlocks &&other) noexcept
    : m_chunks(std::exchange(other.m_chunks, {})), m_room(std::exchange(other.m_room, 0))
{
}

CellBlocks &CellBlocks::operator=(CellBlocks &&other) noexcept
{
    if (this != &other) {
        clear();
        m_chunks = std::exchange(other.m_chunks, {});
        m_room = std::exchange(other.m_room, 0);
    }
    return *this;
}

quint32 *CellBlocks::take(size_t count)
{
    count = std::max<size_t>(count, 1);
    if (m_chunks.empty() || m_chunks.back().size - m_chunks.back().used < count) {
        m_chunks.reserve(m_chunks.size() + 1); // a chunk allocated is never left unowned
        // A grid's first run gets just its room: most grids keep the shape they are given.
        const size_t wanted =
            m_chunks.empty() ? count : std::max(count, std::clamp(m_room, kLeastChunkCells, kLargestChunkCells));
        const size_t bytes = largeRoom(wanted * sizeof(quint32));
        m_chunks.push_back(Chunk{static_cast<quint32 *>(allocateLarge(bytes)), bytes / sizeof(quint32), 0});
        m_room += m_chunks.back().size;
    }
    Chunk &chunk = m_chunks.back();
    quint32 *cells = chunk.cells + chunk.used;
    std::fill_n(cells, count, 0);
    chunk.used += count;
    return cells;
}

void CellBlocks::giveBack(size_t count)
{
    if (count > 0)
        m_chunks.back().used -= count;
}

void CellBlocks::clear()
{
    for (Chunk &chunk : m_chunks)
        freeLarge(chunk.cells, chunk.size * sizeof(quint32));
    m_chunks.clear();
    m_room = 0;
}
