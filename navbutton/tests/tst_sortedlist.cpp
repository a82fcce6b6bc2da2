/*
 * Checks SortedList, which keeps 64-bit items in ascending order of unique 32-bit keys and numbers
 * them from 1. listOf() builds a list from keys in the given order and keysOf() reads the keys
 * back by index, so a test can compare the order as a plain QList. Failures are expected as
 * NavorelError with the numbers 457, 5 and 9, and the tests for 457 and 5 also check that the list
 * is unchanged afterwards.
 */
#include <QTest>

#include "navbutton/navorelerror.h"
#include "navbutton/sortedlist.h"
#include "navtest.h"

using namespace Navorel;

class TstSortedList : public QObject {
    Q_OBJECT
private slots:
    void keepsEntriesSortedByKey();
    void findItemGivesInsertPosition_data();
    void findItemGivesInsertPosition();
    void duplicateKeyRaises457AndChangesNothing();
    void removeKeepsTheOthersInOrder_data();
    void removeKeepsTheOthersInOrder();
    void missingKeyRaises5WithItsText_data();
    void missingKeyRaises5WithItsText();
    void indexOutsideTheListRaises9_data();
    void indexOutsideTheListRaises9();
    void clearThenAdd();
    void negativeKeysSortAsSigned();
};

namespace {

// Each item is its key times 100, so an item that got separated from its key shows up. The key is
// widened before multiplying because 2147483647 * 100 does not fit in 32 bits.
SortedList listOf(const QList<qint32> &keys)
{
    SortedList list;
    for (qint32 key : keys)
        list.Add(qint64(key) * 100, key);
    return list;
}

QList<qint32> keysOf(const SortedList &list)
{
    QList<qint32> keys;
    // Indexes run from 1 up to and including Count(); starting at 0 would raise error 9.
    for (qint32 i = 1; i <= list.Count(); ++i)
        keys.append(list.KeyByIndex(i));
    return keys;
}

} // namespace

void TstSortedList::keepsEntriesSortedByKey()
{
    // The keys go in out of order, so the list has to sort them itself and move the items along
    // with them.
    const SortedList list = listOf({30, 10, 20});
    QCOMPARE(list.Count(), 3);
    QCOMPARE(keysOf(list), QList<qint32>({10, 20, 30}));
    QCOMPARE(list.ItemByIndex(1), qint64(1000));
    QCOMPARE(list.ItemByIndex(2), qint64(2000));
    QCOMPARE(list.ItemByIndex(3), qint64(3000));
    QCOMPARE(list.ItemByKey(20), qint64(2000));
}

void TstSortedList::findItemGivesInsertPosition_data()
{
    QTest::addColumn<QList<qint32>>("keys");
    QTest::addColumn<qint32>("key");
    QTest::addColumn<bool>("found");
    QTest::addColumn<qint32>("index");
    // For a missing key the index is where it would have to be inserted, which ranges from 1 to
    // Count() + 1.
    QTest::newRow("empty list") << QList<qint32>() << 5 << false << 1;
    QTest::newRow("below all") << QList<qint32>({10, 20, 30}) << 5 << false << 1;
    QTest::newRow("above all") << QList<qint32>({10, 20, 30}) << 40 << false << 4;
    QTest::newRow("between first two") << QList<qint32>({10, 20, 30}) << 15 << false << 2;
    // 25 belongs after 10 and 20, so its place is 3, where 30 stands now.
    QTest::newRow("between, even count") << QList<qint32>({10, 20, 30, 40}) << 25 << false << 3;
    QTest::newRow("between two, middle rounds up") << QList<qint32>({10, 20}) << 15 << false << 2;
    QTest::newRow("first") << QList<qint32>({10, 20, 30, 40}) << 10 << true << 1;
    QTest::newRow("last") << QList<qint32>({10, 20, 30, 40}) << 40 << true << 4;
    QTest::newRow("middle") << QList<qint32>({10, 20, 30, 40, 50}) << 30 << true << 3;
}

void TstSortedList::findItemGivesInsertPosition()
{
    QFETCH(QList<qint32>, keys);
    QFETCH(qint32, key);
    QFETCH(bool, found);
    QFETCH(qint32, index);
    const SortedList list = listOf(keys);
    // -1 is no possible position, so the comparison below also proves that FindItem sets the index
    // when the key is missing.
    qint32 at = -1;
    QCOMPARE(list.FindItem(key, at), found);
    QCOMPARE(at, index);
}

void TstSortedList::duplicateKeyRaises457AndChangesNothing()
{
    SortedList list = listOf({10, 20});
    try {
        // The item 99 differs from the stored 2000, so the last check would notice if the
        // duplicate had overwritten it.
        list.Add(99, 20);
        QFAIL("a duplicate key was accepted");
    } catch (const NavorelError &e) {
        QCOMPARE(e.number(), 457);
        QCOMPARE(e.description(), QStringLiteral("This key is already associated with an element of this collection"));
    }
    QCOMPARE(list.Count(), 2);
    QCOMPARE(list.ItemByKey(20), qint64(2000));
}

void TstSortedList::removeKeepsTheOthersInOrder_data()
{
    QTest::addColumn<qint32>("key");
    QTest::addColumn<QList<qint32>>("remaining");
    QTest::newRow("first") << 10 << QList<qint32>({20, 30, 40});
    QTest::newRow("middle") << 30 << QList<qint32>({10, 20, 40});
    QTest::newRow("last") << 40 << QList<qint32>({10, 20, 30});
}

void TstSortedList::removeKeepsTheOthersInOrder()
{
    QFETCH(qint32, key);
    QFETCH(QList<qint32>, remaining);
    SortedList list = listOf({40, 10, 30, 20});
    QCOMPARE(list.Remove(key), qint64(key) * 100);
    QCOMPARE(keysOf(list), remaining);
    // The list counts from 1 and the QList from 0, hence remaining[i - 1]. Checking the items too
    // makes sure that keys and items were shifted together.
    for (qint32 i = 1; i <= list.Count(); ++i)
        QCOMPARE(list.ItemByIndex(i), qint64(remaining[i - 1]) * 100);
    // The next Add after a removal must still place keys correctly.
    list.Add(2500, 25);
    // The key 25 goes in while one of the four original keys is gone, which brings the count back
    // to 4.
    QCOMPARE(list.ItemByKey(25), qint64(2500));
    QCOMPARE(list.Count(), 4);
}

void TstSortedList::missingKeyRaises5WithItsText_data()
{
    QTest::addColumn<bool>("remove");
    QTest::newRow("ItemByKey") << false;
    QTest::newRow("Remove") << true;
}

void TstSortedList::missingKeyRaises5WithItsText()
{
    QFETCH(bool, remove);
    SortedList list = listOf({10, 20});
    try {
        // Both calls look up the key 7 in a list of 10 and 20, and both must fail with the same
        // number and text.
        if (remove)
            list.Remove(7);
        else
            list.ItemByKey(7);
        QFAIL("a missing key gave an item");
    } catch (const NavorelError &e) {
        QCOMPARE(e.number(), 5);
        QCOMPARE(e.description(), QStringLiteral("There is no item with the key 7."));
    }
    // A failed Remove must not have taken out a neighbour of the place where 7 would have been.
    QCOMPARE(keysOf(list), QList<qint32>({10, 20}));
}

void TstSortedList::indexOutsideTheListRaises9_data()
{
    QTest::addColumn<qint32>("index");
    QTest::addColumn<bool>("askKey");
    QTest::newRow("item 0") << 0 << false;
    // The list has two entries, so 3 is the first index past the end. FindItem can return that
    // same number as an insert position, so its index may be used for reading only when the key
    // was found.
    QTest::newRow("item count + 1") << 3 << false;
    QTest::newRow("key 0") << 0 << true;
    QTest::newRow("key count + 1") << 3 << true;
    QTest::newRow("key negative") << -1 << true;
}

void TstSortedList::indexOutsideTheListRaises9()
{
    QFETCH(qint32, index);
    QFETCH(bool, askKey);
    const SortedList list = listOf({10, 20});
    try {
        if (askKey)
            list.KeyByIndex(index);
        else
            list.ItemByIndex(index);
        QFAIL("an index outside the list gave a value");
    } catch (const NavorelError &e) {
        QCOMPARE(e.number(), 9);
    }
}

void TstSortedList::clearThenAdd()
{
    SortedList list = listOf({10, 20, 30});
    list.Clear();
    QCOMPARE(list.Count(), 0);
    qint32 at = 0;
    // A cleared list behaves like a new one: the old key is gone and the insert position is 1
    // again.
    QVERIFY(!list.FindItem(10, at));
    QCOMPARE(at, 1);
    list.Add(5, 50);
    QCOMPARE(list.Count(), 1);
    QCOMPARE(list.ItemByKey(50), qint64(5));
}

void TstSortedList::negativeKeysSortAsSigned()
{
    // The smallest value is written as a subtraction because 2147483648 does not fit in an int.
    // Together with the largest value it also covers comparisons: ordering keys by subtracting
    // them would overflow here.
    const SortedList list = listOf({5, -2147483647 - 1, -3, 2147483647});
    QCOMPARE(keysOf(list), QList<qint32>({-2147483647 - 1, -3, 5, 2147483647}));
}

NAVOREL_TEST(TstSortedList)
#include "tst_sortedlist.moc"
