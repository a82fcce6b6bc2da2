/*
 * Checks that a store of 32-bit cells hands out zeroed runs that neither overlap nor move, reuses
 * a tail given back, drops its room on clear and keeps addresses valid when moved. Two further
 * tests cover large raw allocations and a vector that grows on an allocator for them. Each _data
 * slot fills the table whose rows Qt Test feeds, one by one, to the slot it is named after. Every
 * test builds its own objects, so the order of the tests does not matter.
 */
#include "platform/ui/cellblocks.h"

#include <QTest>

#include <cstdint>
#include <vector>

class TstCellBlocks : public QObject {
    Q_OBJECT
private slots:
    void runsKeepTheirCells_data();
    void runsKeepTheirCells();
    void givenBackRoomIsTakenAgain_data();
    void givenBackRoomIsTakenAgain();
    void clearGivesTheRoomBack();
    void movedBlocksKeepTheirCells();
    void largeAllocationsAreWholeHugePages_data();
    void largeAllocationsAreWholeHugePages();
    void largeVectorKeepsItsElementsAsItGrows();
};

namespace {

constexpr size_t kHugePage = size_t(2) << 20;

// Points into the memory of the CellBlocks it was taken from, so it is usable only while that
// object keeps its room.
struct Run {
    quint32 *cells;
    size_t count;
};

// A cell's number, none of them 0.
quint32 numberOf(size_t run, size_t cell)
{
    // Run 0 starts at 1 and run 1 at 1000004, so a cell overwritten by the same cell of a
    // neighbouring run shows.
    return quint32(run * 1000003 + cell + 1);
}

} // namespace

Q_DECLARE_METATYPE(std::vector<size_t>)

void TstCellBlocks::runsKeepTheirCells_data()
{
    QTest::addColumn<std::vector<size_t>>("counts"); // the runs taken, in turn
    QTest::newRow("rows one by one") << std::vector<size_t>(3000, 13);
    QTest::newRow("a screenful, then batches") << std::vector<size_t>{520, 13312, 13312, 13312, 13312, 13312, 13312};
    QTest::newRow("a run larger than a chunk") << std::vector<size_t>{7, 3000000, 7};
    QTest::newRow("batches past the largest chunk") << std::vector<size_t>(200, 13312);
    QTest::newRow("an empty run") << std::vector<size_t>{0, 5, 0};
}

// Each run is cells of 0 next to each other, apart from every other run: numbers written into one
// are there, unchanged, after all the others were taken and written.
void TstCellBlocks::runsKeepTheirCells()
{
    QFETCH(std::vector<size_t>, counts);
    CellBlocks blocks;
    std::vector<Run> runs;
    size_t taken = 0;
    for (size_t r = 0; r < counts.size(); ++r) {
        // An empty run must still give one usable cell: counts of 0, 5 and 0 make 7 taken.
        const size_t count = std::max<size_t>(counts[r], 1);
        quint32 *cells = blocks.take(counts[r]);
        QVERIFY(cells);
        for (size_t c = 0; c < count; ++c) {
            // Tested before writing, because a run laid over an earlier one would show that run's
            // numbers here.
            QCOMPARE(cells[c], 0u);
            cells[c] = numberOf(r, c);
        }
        runs.push_back({cells, count});
        taken += count;
    }
    QVERIFY(blocks.room() >= taken);
    for (size_t r = 0; r < runs.size(); ++r)
        for (size_t c = 0; c < runs[r].count; ++c)
            QCOMPARE(runs[r].cells[c], numberOf(r, c));
}

void TstCellBlocks::givenBackRoomIsTakenAgain_data()
{
    QTest::addColumn<size_t>("count");
    QTest::addColumn<size_t>("back");
    QTest::newRow("none") << size_t(1024) << size_t(0);
    QTest::newRow("all but one") << size_t(1024) << size_t(1023);
    // Keeps 7 rows of 13 cells, 91 in all, and gives back 13221.
    QTest::newRow("a batch's tail") << size_t(13312) << size_t(13312 - 7 * 13);
    QTest::newRow("from a chunk of its own") << size_t(500000) << size_t(499000);
}

// A run's tail given back is where the next run starts, as cells of 0 again; what was kept stays.
void TstCellBlocks::givenBackRoomIsTakenAgain()
{
    QFETCH(size_t, count);
    QFETCH(size_t, back);
    CellBlocks blocks;
    blocks.take(10)[9] = 7;
    quint32 *cells = blocks.take(count);
    // Filled to the end, so the zeros expected after the tail is taken again prove that it was
    // cleared.
    for (size_t c = 0; c < count; ++c)
        cells[c] = numberOf(0, c);
    // Only a count is passed, taken from the end of the latest run, so this must come before the
    // next take.
    blocks.giveBack(back);
    const size_t kept = count - back;
    // With nothing given back, one cell is taken and its address is left unchecked.
    quint32 *next = blocks.take(back > 0 ? back : 1);
    if (back > 0)
        QCOMPARE(next, cells + kept);
    for (size_t c = 0; c < std::max<size_t>(back, 1); ++c) {
        QCOMPARE(next[c], 0u);
        next[c] = numberOf(1, c);
    }
    for (size_t c = 0; c < kept; ++c)
        QCOMPARE(cells[c], numberOf(0, c));
    QCOMPARE(next[0], numberOf(1, 0));
}

void TstCellBlocks::clearGivesTheRoomBack()
{
    CellBlocks blocks;
    // The 5 would show up again if the room taken after clear() held old cells.
    blocks.take(3000000)[0] = 5;
    QVERIFY(blocks.room() >= 3000000);
    blocks.clear();
    QCOMPARE(blocks.room(), size_t(0));
    const quint32 *cells = blocks.take(2);
    QVERIFY(cells[0] == 0 && cells[1] == 0);
}

void TstCellBlocks::movedBlocksKeepTheirCells()
{
    CellBlocks from;
    quint32 *cells = from.take(200000);
    cells[199999] = 2;
    CellBlocks to;
    to.take(10)[0] = 3;
    // The target already holds cells of its own; the raw pointer must stay valid, so the memory
    // itself has to change owner.
    to = std::move(from);
    QCOMPARE(from.room(), size_t(0));
    QCOMPARE(cells[199999], 2u);
    const CellBlocks moved(std::move(to));
    QCOMPARE(cells[199999], 2u);
    QVERIFY(moved.room() >= 200000);
}

void TstCellBlocks::largeAllocationsAreWholeHugePages_data()
{
    QTest::addColumn<size_t>("bytes");
    QTest::addColumn<bool>("huge");
    QTest::newRow("small") << size_t(1000) << false;
    QTest::newRow("just below 128 KB") << (size_t(128) << 10) - 1 << false;
    QTest::newRow("128 KB") << (size_t(128) << 10) << true;
    QTest::newRow("a huge page") << kHugePage << true;
    // 2097153 bytes need at least two pages, 4194304 bytes.
    QTest::newRow("a byte more") << kHugePage + 1 << true;
    QTest::newRow("several") << 5 * kHugePage + 24 << true;
}

// From 128 KB on, the room starts on a huge page's boundary and is whole huge pages, all of it usable;
// below, it is the heap's.
void TstCellBlocks::largeAllocationsAreWholeHugePages()
{
    QFETCH(size_t, bytes);
    QFETCH(bool, huge);
    const size_t room = largeRoom(bytes);
    QVERIFY(room >= bytes);
    // Works both ways: a small request must not come out as whole pages.
    QCOMPARE(room % kHugePage == 0, huge);
    auto *memory = static_cast<unsigned char *>(allocateLarge(bytes));
    QVERIFY(memory);
    if (huge)
        QCOMPARE(reinterpret_cast<std::uintptr_t>(memory) % kHugePage, std::uintptr_t(0));
    memory[0] = 1;
    // Touches the last byte of the room, not just of the bytes asked for.
    memory[room - 1] = 2;
    QCOMPARE(memory[0] + memory[room - 1], 3);
    freeLarge(memory, bytes);
}

void TstCellBlocks::largeVectorKeepsItsElementsAsItGrows()
{
    // Growing to 8,000,000 bytes passes 128 KB at 16384 elements, so the elements move from small
    // to large allocations on the way.
    std::vector<std::uint64_t, LargeAllocator<std::uint64_t>> v;
    for (std::uint64_t i = 0; i < 1000000; ++i)
        v.push_back(i * 7);
    for (std::uint64_t i = 0; i < v.size(); i += 997)
        QCOMPARE(v[i], i * 7);
    // Leaves the last ten elements, 80 bytes, which shrinking may move back into a small
    // allocation.
    v.erase(v.begin(), v.begin() + 999990);
    v.shrink_to_fit();
    QCOMPARE(v.size(), size_t(10));
    QCOMPARE(v.back(), std::uint64_t(999999 * 7));
}

QTEST_GUILESS_MAIN(TstCellBlocks)
#include "tst_cellblocks.moc"
