/*
 * Checks the property list, its rows, their collection and the picture box through widget
 * geometry, stored values and rendered pixels. Drawing tests mostly put a control on screen with
 * ShownList, change rows through their public methods and examine the image canvasOf returns.
 * Taking that image also carries out a repaint that is still pending, so the order of refreshing,
 * rendering and checking matters. Child controls are found by the object names that PropList gives
 * them.
 */
#include "client/query/proplist/cproplistitem.h"
#include "client/query/proplist/cproplistitems.h"
#include "client/query/proplist/picturebox.h"
#include "client/query/proplist/proplist.h"

#include <QComboBox>
#include <QDate>
#include <QLabel>
#include <QScrollBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QtMath>

#include "platform/ui/testing/msgboxscript.h"
#include "platform/ui/twips.h"

#include <functional>
#include <limits>

using namespace query;

namespace {

const QColor kGridLine(192, 192, 192);

// The name is needed because the description pane is a PictureBox too.
PictureBox *tabBoxOf(const PropList &list)
{
    return list.findChild<PictureBox *>(QStringLiteral("tabBox"));
}

// What the box itself shows, without the scroll bar on top of it.
QImage canvasOf(QWidget *box)
{
    QImage image(box->size(), QImage::Format_RGB32);
    image.fill(Qt::magenta);
    // Rendering runs the box's paintEvent, so a pending Refresh clears the canvas and redraws the
    // rows here. Leaving DrawChildren out of the flags is what keeps the scroll bar off the image.
    box->render(&image, QPoint(), QRegion(), QWidget::DrawWindowBackground);
    return image;
}

// The area is clipped to the image first, so an area that is empty or wholly outside gives false
// instead of reading invalid pixels.
bool anyPixel(const QImage &image, const QRect &area, const std::function<bool(QColor)> &test)
{
    const QRect clipped = area.intersected(image.rect());
    for (int y = clipped.top(); y <= clipped.bottom(); ++y) {
        for (int x = clipped.left(); x <= clipped.right(); ++x) {
            if (test(image.pixelColor(x, y)))
                return true;
        }
    }
    return false;
}

// True for an empty area as well, since no pixel there differs. A caller has to make sure by other
// means that the area it passes really holds pixels.
bool allPixels(const QImage &image, const QRect &area, const QColor &color)
{
    return !anyPixel(image, area, [&](QColor c) { return c != color; });
}

// Text pixels: neither background nor grid line.
bool hasInk(const QImage &image, const QRect &area, const QColor &background)
{
    return anyPixel(image, area, [&](QColor c) { return c != background && c != kGridLine; });
}

// The limits leave room for the blended edges of red glyphs, while black text fails on its red
// part and the grid's 192, 192, 192 fails on green and blue.
bool isReddish(QColor c)
{
    return c.red() > 150 && c.green() < 120 && c.blue() < 120;
}

// The column divider stands at half the row's width, which may fall on half a pixel.
int dividerX(const CPropListItem &item)
{
    // Dividing by 30 halves the width and turns twips into pixels in one go, and the rounding
    // repeats that of the box. A width of 2715 twips gives 90.5 + 0.5, so the divider is at pixel
    // 91.
    return qFloor(item.Width() / 30.0 + 0.5);
}

QRect rowArea(const CPropListItem &item)
{
    return QRect(0, twips(item.Top()), twips(item.Width()), twips(item.Height()));
}

// A property list shown on screen, as a form would show it.
struct ShownList {
    PropList list;
    PictureBox *box = nullptr;

    explicit ShownList(QSize size = {})
    {
        // The default QSize is invalid, which leaves the control at its designed size.
        if (size.isValid())
            list.resize(size);
        list.show();
        QVERIFY(QTest::qWaitForWindowExposed(&list));
        box = tabBoxOf(list);
    }
};

QStringList namesOf(const CPropListItems &items)
{
    QStringList names;
    for (const CPropListItemPtr &item : items.NewEnum())
        names.append(item->name());
    return names;
}

// The row has no picture box, so setName merely stores the name and draws nothing.
CPropListItemPtr namedItem(const QString &name)
{
    auto item = std::make_shared<CPropListItem>();
    item->setName(name);
    return item;
}

} // namespace

// Qt Test runs the private slots as tests, except those ending in _data: such a slot runs first
// and builds the table of rows for which the slot of the same name without the ending is repeated.
class TstPropList : public QObject {
    Q_OBJECT
private slots:
    void designedControls();
    void layoutFollowsSize_data();
    void layoutFollowsSize();
    void tooSmallSkipsFailingSteps();

    void rowsStackFromTheTop_data();
    void rowsStackFromTheTop();
    void newRowDefaults();
    void rowTopsStayWithin32Bits();

    void drawsOnlyForChangesThatRedraw_data();
    void drawsOnlyForChangesThatRedraw();
    void rowWithoutBoxKeepsItsState();
    void rowDrawing();
    void editRedrawsInPlace_data();
    void editRedrawsInPlace();
    void foreColorUsedOnceThenBlack();
    void repaintDrawsRowsAtStoredPlaces();
    void resizeRedrawsAcrossNewWidth();
    void valueText_data();
    void valueText();

    void removeAllLeavesRows();
    void lookupByPositionOrKey_data();
    void lookupByPositionOrKey();
    void addAndRemove();
    void keysChangeNothing();
};

void TstPropList::designedControls()
{
    // The control is not shown in this test, so the geometry and stacking checked below come from
    // the constructor alone.
    PropList list;
    QCOMPARE(list.size(), QSize(twips(3165), twips(4800)));
    auto *cbo = list.findChild<QComboBox *>(QStringLiteral("cboObject"));
    QVERIFY(cbo);
    QCOMPARE(cbo->currentText(), QStringLiteral("cboObject"));
    QCOMPARE(cbo->font().family(), QStringLiteral("Tahoma"));

    auto *tabs = list.findChild<QTabWidget *>(QStringLiteral("TabStrip"));
    QVERIFY(tabs);
    QCOMPARE(tabs->count(), 2);
    QCOMPARE(tabs->tabText(0), QStringLiteral("按字母序"));
    QCOMPARE(tabs->tabBar()->tabData(0).toString(), QStringLiteral("alphabetic"));
    QCOMPARE(tabs->tabText(1), QStringLiteral("按分类序"));
    QCOMPARE(tabs->tabBar()->tabData(1).toString(), QStringLiteral("categorized"));
    // The tab strip lies behind the row area.
    QCOMPARE(list.children().indexOf(tabs), 0);

    PictureBox *box = tabBoxOf(list);
    QVERIFY(box);
    QCOMPARE(box->BackColor(), list.palette().color(QPalette::Base));
    QCOMPARE(box->findChild<QScrollBar *>(QStringLiteral("VScroll"))->orientation(), Qt::Vertical);

    auto *desc = list.findChild<PictureBox *>(QStringLiteral("picDesc"));
    QVERIFY(desc);
    auto *name = desc->findChild<QLabel *>(QStringLiteral("lblName"));
    QCOMPARE(name->text(), QStringLiteral("Name"));
    QVERIFY(name->font().bold());
    QCOMPARE(name->size(), name->sizeHint());
    QCOMPARE(desc->findChild<QLabel *>(QStringLiteral("lblDescription"))->text(), QStringLiteral("描述"));

    QCOMPARE(list.PropListItems()->Count(), 0);
    QCOMPARE(list.PropListItems()->PropList(), &list);
}

void TstPropList::layoutFollowsSize_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<bool>("shown");
    QTest::newRow("as designed, hidden") << QSize(twips(3165), twips(4800)) << false;
    QTest::newRow("as designed, shown") << QSize(twips(3165), twips(4800)) << true;
    QTest::newRow("larger, shown") << QSize(400, 520) << true;
}

// The expected pixels are worked out from the layout's twips at 15 to the pixel. The page of the
// tab strip is used as a reference only when the control is shown, because a hidden tab widget has
// not laid its pages out yet.
void TstPropList::layoutFollowsSize()
{
    QFETCH(QSize, size);
    QFETCH(bool, shown);
    PropList list;
    list.resize(size);
    if (shown) {
        list.show();
        QVERIFY(QTest::qWaitForWindowExposed(&list));
    }
    auto *cbo = list.findChild<QComboBox *>(QStringLiteral("cboObject"));
    auto *tabs = list.findChild<QTabWidget *>(QStringLiteral("TabStrip"));
    PictureBox *box = tabBoxOf(list);
    auto *scroll = box->findChild<QScrollBar *>(QStringLiteral("VScroll"));
    auto *desc = list.findChild<PictureBox *>(QStringLiteral("picDesc"));
    auto *name = desc->findChild<QLabel *>(QStringLiteral("lblName"));
    auto *description = desc->findChild<QLabel *>(QStringLiteral("lblDescription"));

    // The margin of 45 twips is 3 pixels on each side, hence the 6 taken from the width.
    QCOMPARE(cbo->geometry(), QRect(3, 3, size.width() - 6, twips(315)));
    // QRect::bottom() is the last pixel inside, so the first 1 reaches the edge and the second is
    // the gap of 15 twips. With the box 21 pixels high at y 3, bottom() is 23 and the strip starts
    // at 25.
    const int tabsTop = cbo->geometry().bottom() + 1 + 1;
    // The 2 and the 40 are the layout's 30 twips and the description height of 600 twips. At the
    // designed height of 320 pixels the strip gets 320 - (25 + 42) = 253.
    QCOMPARE(tabs->geometry(), QRect(3, tabsTop, size.width() - 6, size.height() - (tabsTop + 2 + 40)));
    if (shown)
        QCOMPARE(box->geometry(), QRect(tabs->widget(0)->mapTo(&list, QPoint(0, 0)), tabs->widget(0)->size()));
    QVERIFY(tabs->geometry().contains(box->geometry()));
    // The pane's height is the description height less the gap above it: 600 - 15 = 585 twips, or
    // 39 pixels.
    QCOMPARE(desc->geometry(), QRect(3, tabs->geometry().bottom() + 1 + 1, tabs->width(), 39));
    QCOMPARE(name->pos(), QPoint(0, 0));
    // Its height counts from where it stood before: right from the second layout on, once shown.
    if (shown)
        QCOMPARE(description->geometry(), QRect(0, name->height(), desc->width(), desc->height() - name->height()));
    QCOMPARE(scroll->geometry(), QRect(box->width() - 12, 0, 12, box->height()));
    QCOMPARE(list.PropListItems()->Width(), toTwips(box->width()));
}

void TstPropList::tooSmallSkipsFailingSteps()
{
    ShownList shown;
    PropList &list = shown.list;
    auto *tabs = list.findChild<QTabWidget *>(QStringLiteral("TabStrip"));
    const QRect tabsBefore = tabs->geometry();
    const QRect boxBefore = shown.box->geometry();
    // Two pixels are 30 twips, so the widths of the object box and the strip would come to 30 - 90
    // = -60, and place() skips both steps.
    list.resize(2, 2);
    QCoreApplication::processEvents();
    // The tab strip would need a negative height; it and all that follows it stay.
    QCOMPARE(tabs->geometry(), tabsBefore);
    QCOMPARE(shown.box->geometry(), boxBefore);
    QVERIFY(list.AddProperty(QStringLiteral("名称"), QStringLiteral("值")));
    // A row added now takes its width from the row area as it stands, which is the geometry kept
    // from before.
    QCOMPARE(list.PropListItems()->Item(1)->Width(), toTwips(boxBefore.width()));
}

void TstPropList::rowsStackFromTheTop_data()
{
    QTest::addColumn<QStringList>("names");
    QTest::newRow("one row") << QStringList{QStringLiteral("单价")};
    QTest::newRow("three rows") << QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")};
    // The carriage return and line feed together must count as a single break, giving two lines
    // and not three.
    QTest::newRow("two-line name is taller") << QStringList{QStringLiteral("上\r\n下"), QStringLiteral("x")};
    QTest::newRow("empty name keeps one line") << QStringList{QString(), QStringLiteral("after empty")};
}

void TstPropList::rowsStackFromTheTop()
{
    QFETCH(QStringList, names);
    // The list stays hidden: rows draw on the box's image, not on the screen, so their heights are
    // settled without showing anything.
    PropList list;
    PictureBox *box = tabBoxOf(list);
    for (const QString &name : names)
        QVERIFY(list.AddProperty(name, 1));
    const CPropListItems &items = *list.PropListItems();
    QCOMPARE(items.Count(), names.size());
    const int lineHeight = box->TextHeight(QStringLiteral("x"));
    int top = 0;
    for (int i = 1; i <= items.Count(); ++i) {
        const CPropListItemPtr item = items.Item(i);
        QCOMPARE(item->Top(), top);
        QCOMPARE(item->Width(), box->ScaleWidth());
        // Counting line feeds is enough for these names, as their only break is a carriage return
        // with a line feed: one feed makes two lines, and an empty name has none and so counts as
        // one line.
        const qsizetype lines = names.at(i - 1).count(QLatin1Char('\n')) + 1;
        QCOMPARE(item->Height(), box->TextHeight(names.at(i - 1)) + 15);
        // Both sides are truth values: a row is taller than a one-line row exactly when its name
        // has more than one line.
        QCOMPARE(item->Height() > lineHeight + 15, lines > 1);
        top += item->Height();
    }
}

void TstPropList::newRowDefaults()
{
    CPropListItem item;
    QCOMPARE(item.Height(), 720);
    QCOMPARE(item.Width(), 0);
    QCOMPARE(item.Top(), 0);
    QVERIFY(item.AutoSize());
    QCOMPARE(item.ForeColor(), QGuiApplication::palette().color(QPalette::Text));
    QCOMPARE(item.BackColor(), QGuiApplication::palette().color(QPalette::Base));

    PictureBox box;
    box.resize(200, 100);
    item.setTargetPicBox(&box);
    // With auto size off, drawing leaves the default height of 720 alone. Switching it back on
    // changes nothing by itself, because the height is worked out only while the row draws, so it
    // takes the Paint call below to apply it.
    item.setAutoSize(false);
    item.QuickSet(QStringLiteral("名称"), QStringLiteral("值"));
    QCOMPARE(item.Height(), 720);
    item.setAutoSize(true);
    QCOMPARE(item.Height(), 720);
    item.Paint();
    QCOMPARE(item.Height(), box.TextHeight(QStringLiteral("名称")) + 15);
}

void TstPropList::rowTopsStayWithin32Bits()
{
    PropList list;
    QFont huge = list.font();
    // The huge font makes the limit reachable in a reasonable number of rows. If a line is about
    // 5000 pixels high, a row takes about 75000 twips, and 2147483647 / 75000 gives some 28600
    // rows, well below the loop's cap of 100000.
    huge.setPixelSize(5000);
    tabBoxOf(list)->setFont(huge);
    int added = 0;
    while (added < 100000 && list.AddProperty(QString(), QVariant()))
        ++added;
    QVERIFY(added > 0 && added < 100000);
    const CPropListItems &items = *list.PropListItems();
    QCOMPARE(items.Count(), added);
    const CPropListItem &last = *items.Item(added);
    // The last row ends within the range, while one more row of the same height would not.
    // Together the two checks show that rows are refused neither too late nor too early. The sums
    // are made in 64 bits so that they cannot wrap around.
    QVERIFY(qint64(last.Top()) + last.Height() <= std::numeric_limits<int>::max());
    QVERIFY(qint64(last.Top()) + 2 * qint64(last.Height()) > std::numeric_limits<int>::max());
    QVERIFY(!list.AddProperty(QStringLiteral("再加"), 1));
    QCOMPARE(items.Count(), added);
}

void TstPropList::drawsOnlyForChangesThatRedraw_data()
{
    QTest::addColumn<std::function<void(CPropListItem &)>>("change");
    QTest::addColumn<bool>("draws");
    using Change = std::function<void(CPropListItem &)>;
    QTest::newRow("name") << Change([](CPropListItem &i) { i.setName(QStringLiteral("新名")); }) << true;
    QTest::newRow("Value") << Change([](CPropListItem &i) { i.setValue(99); }) << true;
    QTest::newRow("QuickSet") << Change([](CPropListItem &i) { i.QuickSet(QStringLiteral("甲"), 1); }) << true;
    // Ten pixels narrower. The value itself hardly matters, as setWidth draws on every call, even
    // when the width stays the same.
    QTest::newRow("Width") << Change([](CPropListItem &i) { i.setWidth(i.Width() - 150); }) << true;
    QTest::newRow("Paint") << Change([](CPropListItem &i) { i.Paint(); }) << true;
    // The setters from here to the end of the table only store their value; it takes effect when
    // something else makes the row draw.
    QTest::newRow("ForeColor") << Change([](CPropListItem &i) { i.setForeColor(Qt::red); }) << false;
    QTest::newRow("BackColor") << Change([](CPropListItem &i) { i.setBackColor(Qt::yellow); }) << false;
    QTest::newRow("Height") << Change([](CPropListItem &i) { i.setHeight(900); }) << false;
    QTest::newRow("Top") << Change([](CPropListItem &i) { i.setTop(300); }) << false;
    QTest::newRow("AutoSize") << Change([](CPropListItem &i) { i.setAutoSize(false); }) << false;
}

void TstPropList::drawsOnlyForChangesThatRedraw()
{
    QFETCH(std::function<void(CPropListItem &)>, change);
    QFETCH(bool, draws);
    PictureBox box;
    box.setBackColor(Qt::white);
    box.resize(200, 100);
    // A repaint still pending would clear the canvas inside canvasOf and wipe out what the change
    // drew, so the box is shown and exposed before the row is set up.
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));

    CPropListItem item;
    item.setTargetPicBox(&box);
    item.setWidth(box.ScaleWidth());
    item.QuickSet(QStringLiteral("名称"), QStringLiteral("值"));
    // Setting up the row has drawn it already. Clearing the canvas to plain white means that a
    // pixel of another colour found afterwards can come only from the change under test.
    box.Cls();
    change(item);
    QCOMPARE(anyPixel(canvasOf(&box), box.rect(), [](QColor c) { return c != Qt::white; }), draws);
}

void TstPropList::rowWithoutBoxKeepsItsState()
{
    CPropListItem item;
    item.setForeColor(Qt::blue);
    // Without a box DrawItem returns before it reaches the auto size and the reset of the fore
    // colour, so the row keeps its height of 720 and stays blue while name and width are still
    // stored.
    item.QuickSet(QStringLiteral("名称"), 1);
    item.setWidth(3000);
    QCOMPARE(item.name(), QStringLiteral("名称"));
    QCOMPARE(item.Height(), 720);
    QCOMPARE(item.ForeColor(), QColor(Qt::blue));

    // This collection has no owning control, so its Paint returns at once and the row never
    // receives the width of 1500.
    CPropListItems loose;
    loose.setWidth(1500);
    QVERIFY(loose.Add(std::make_shared<CPropListItem>()));
    loose.Paint();
    QCOMPARE(loose.Item(1)->Width(), 0);
}

void TstPropList::rowDrawing()
{
    ShownList shown;
    PropList &list = shown.list;
    list.AddProperty(QStringLiteral("名称"), QStringLiteral("螺丝"));
    list.AddProperty(QStringLiteral("数量"), 3);
    const QColor background = shown.box->BackColor();
    const QImage image = canvasOf(shown.box);
    const int w = image.width();
    const CPropListItem &first = *list.PropListItems()->Item(1);
    const CPropListItem &second = *list.PropListItems()->Item(2);
    const int h1 = twips(first.Height());
    const int divider = dividerX(first);
    // The pixel checks below hold trivially for an empty area, so the row is first shown to have a
    // real height.
    QVERIFY(h1 > 5);
    QCOMPARE(twips(second.Top()), h1);

    // Left edge and column divider down the row, bottom line across the whole box, scroll bar included.
    QVERIFY(allPixels(image, QRect(0, 0, 1, h1), kGridLine));
    QVERIFY(allPixels(image, QRect(divider, 0, 1, h1), kGridLine));
    // The grid's bottom line is drawn 15 twips above the row's end, which puts it on the row's
    // last pixel line, end - 1.
    const int end = twips(second.Top() + second.Height());
    QVERIFY(allPixels(image, QRect(0, end - 1, w, 1), kGridLine));
    // No top line: the first row's top is background between its texts.
    QCOMPARE(image.pixelColor(divider - 4, 0), background);
    QCOMPARE(image.pixelColor(w - 2, 0), background);
    // Name left of the divider, value right of it, in both rows.
    for (const CPropListItem *row : {&first, &second}) {
        const QRect area = rowArea(*row).adjusted(0, 0, 0, -1);
        // The areas start one pixel after the left edge and after the divider, so that each covers
        // a single column and text from one cannot pass for text in the other.
        QVERIFY(hasInk(image, QRect(1, area.top(), divider - 1, area.height()), background));
        QVERIFY(hasInk(image, QRect(divider + 1, area.top(), w - divider - 1, area.height()), background));
    }
    // Nothing is drawn below the last row.
    QVERIFY(allPixels(image, QRect(0, end, w, image.height() - end), background));

    // On screen the scroll bar lies over the rows.
    const QImage screen = list.grab().toImage();
    // The grabbed picture includes child widgets and is in the list's coordinates, so the box's
    // position is added. The scroll bar is 12 pixels wide, which puts w - 6 in its middle, while w
    // / 3 lies well to its left.
    const QPoint at = shown.box->pos();
    QVERIFY(screen.pixelColor(at + QPoint(w - 6, end - 1)) != kGridLine);
    QCOMPARE(screen.pixelColor(at + QPoint(w / 3, end - 1)), kGridLine);
}

void TstPropList::editRedrawsInPlace_data()
{
    QTest::addColumn<QString>("nameBefore");
    QTest::addColumn<QVariant>("valueBefore");
    QTest::addColumn<std::function<void(CPropListItem &)>>("edit");
    QTest::addColumn<QString>("nameAfter");
    QTest::addColumn<QVariant>("valueAfter");
    using Edit = std::function<void(CPropListItem &)>;
    QTest::newRow("shorter name") << QStringLiteral("很长的名字很长") << QVariant(5)
                                  << Edit([](CPropListItem &i) { i.setName(QStringLiteral("短")); })
                                  << QStringLiteral("短") << QVariant(5);
    QTest::newRow("shorter value") << QStringLiteral("数量") << QVariant(QStringLiteral("一二三四五六"))
                                   << Edit([](CPropListItem &i) { i.setValue(QStringLiteral("七")); })
                                   << QStringLiteral("数量") << QVariant(QStringLiteral("七"));
    // The name loses a line, so the new row is shorter than its old drawing. The part below can
    // disappear only because the row erases by the height it last drew with, not by its new one.
    QTest::newRow("two lines to one") << QStringLiteral("上\n下") << QVariant(1.5)
                                      << Edit([](CPropListItem &i) { i.QuickSet(QStringLiteral("单"), 2); })
                                      << QStringLiteral("单") << QVariant(2);
}

void TstPropList::editRedrawsInPlace()
{
    QFETCH(QString, nameBefore);
    QFETCH(QVariant, valueBefore);
    QFETCH(std::function<void(CPropListItem &)>, edit);
    QFETCH(QString, nameAfter);
    QFETCH(QVariant, valueAfter);

    ShownList edited;
    edited.list.AddProperty(nameBefore, valueBefore);
    CPropListItem &row = *edited.list.PropListItems()->Item(1);
    edit(row);
    // Both lists have the same designed size and a single row at top 0, so their images can be
    // compared pixel by pixel.
    ShownList fresh;
    fresh.list.AddProperty(nameAfter, valueAfter);

    const CPropListItem &reference = *fresh.list.PropListItems()->Item(1);
    QCOMPARE(row.Height(), reference.Height());
    // The whole box, not just the row: an edit leaves nothing of the old texts or height behind.
    QCOMPARE(canvasOf(edited.box), canvasOf(fresh.box));
}

void TstPropList::foreColorUsedOnceThenBlack()
{
    ShownList shown;
    shown.list.AddProperty(QStringLiteral("颜色"), QStringLiteral("红"));
    CPropListItem &row = *shown.list.PropListItems()->Item(1);
    // The area stays valid through the test, since the row's height depends on its name and only
    // the value changes.
    const QRect area = rowArea(row);

    row.setForeColor(Qt::red);
    // Setting the colour does not draw, so the row still shows its former one. The next setValue
    // draws in red and then sets the row's colour to black, which is what the later repaint uses.
    QVERIFY(!anyPixel(canvasOf(shown.box), area, isReddish));
    row.setValue(QStringLiteral("红色"));
    QVERIFY(anyPixel(canvasOf(shown.box), area, isReddish));
    QCOMPARE(row.ForeColor(), QColor(Qt::black));
    shown.box->Refresh();
    QVERIFY(!anyPixel(canvasOf(shown.box), area, isReddish));
}

void TstPropList::repaintDrawsRowsAtStoredPlaces()
{
    ShownList shown;
    PropList &list = shown.list;
    for (const char16_t *name : {u"甲", u"乙", u"丙"})
        list.AddProperty(QString::fromUtf16(name), QStringLiteral("值"));
    CPropListItems &items = *list.PropListItems();
    const QColor background = shown.box->BackColor();
    const QRect secondBefore = rowArea(*items.Item(2));
    const QRect thirdArea = rowArea(*items.Item(3));
    // Taken before the third row is removed. The control keeps its own running top for new rows,
    // and neither setTop nor Remove touches it.
    const int nextTop = items.Item(3)->Top() + items.Item(3)->Height();

    items.Item(2)->setTop(2400); // stored only
    QVERIFY(items.Remove(3));    // the row stays drawn until the box repaints
    QImage image = canvasOf(shown.box);
    QVERIFY(hasInk(image, secondBefore, background));
    // The new top of 2400 twips is pixel 160. Nothing may be drawn there yet, because the row has
    // only stored it.
    QVERIFY(allPixels(image, QRect(0, 160, image.width(), secondBefore.height()), background));
    QVERIFY(hasInk(image, thirdArea, background));

    // Refresh just marks the repaint as pending; the canvasOf call after it runs the repaint. The
    // canvas is cleared and the two rows left in the collection are drawn, the second at its new
    // top, so its old place and the removed row's place become empty.
    shown.box->Refresh();
    image = canvasOf(shown.box);
    QVERIFY(hasInk(image, rowArea(*items.Item(1)), background));
    QVERIFY(allPixels(image, secondBefore, background));
    QVERIFY(allPixels(image, thirdArea, background));
    QVERIFY(hasInk(image, rowArea(*items.Item(2)), background));
    QCOMPARE(rowArea(*items.Item(2)).top(), 160);

    // Rows never move up: the next row goes below the removed one.
    list.AddProperty(QStringLiteral("丁"), QStringLiteral("值"));
    QCOMPARE(items.Item(3)->Top(), nextTop);
}

void TstPropList::resizeRedrawsAcrossNewWidth()
{
    ShownList shown;
    shown.list.AddProperty(QStringLiteral("名称"), QStringLiteral("值"));
    const CPropListItem &row = *shown.list.PropListItems()->Item(1);
    const int narrow = shown.box->width();
    shown.list.resize(shown.list.width() + 120, shown.list.height());
    // The image has to be taken before the row's width is checked. Resizing gives the new width to
    // the collection only, and the row receives it in the pending Paint that rendering carries
    // out.
    const QImage image = canvasOf(shown.box);
    QCOMPARE(image.width(), narrow + 120);
    QCOMPARE(row.Width(), shown.box->ScaleWidth());
    QVERIFY(allPixels(image, QRect(0, twips(row.Height()) - 1, image.width(), 1), kGridLine));
    QVERIFY(allPixels(image, QRect(dividerX(row), 0, 1, twips(row.Height())), kGridLine));
}

void TstPropList::valueText_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("text");
    // An invalid QVariant matches none of the special cases and goes through toString(), which
    // gives an empty text for it.
    QTest::newRow("empty") << QVariant() << QString();
    QTest::newRow("text") << QVariant(QStringLiteral("螺丝 M3")) << QStringLiteral("螺丝 M3");
    QTest::newRow("whole number") << QVariant(42) << QStringLiteral("42");
    QTest::newRow("decimal") << QVariant(12.5) << QStringLiteral("12.5");
    // In doubles 0.1 + 0.2 is 0.30000000000000004, so this row fails if all the digits reach the
    // text.
    QTest::newRow("no binary noise") << QVariant(0.1 + 0.2) << QStringLiteral("0.3");
    QTest::newRow("true") << QVariant(true) << QStringLiteral("True");
    QTest::newRow("false") << QVariant(false) << QStringLiteral("False");
    QTest::newRow("date") << QVariant(QDate(2024, 3, 1)) << QStringLiteral("2024-03-01");
}

void TstPropList::valueText()
{
    QFETCH(QVariant, value);
    QFETCH(QString, text);
    QCOMPARE(propValueText(value), text);
}

void TstPropList::removeAllLeavesRows()
{
    ShownList shown;
    shown.list.AddProperty(QStringLiteral("名称"), QStringLiteral("值"));
    shown.list.AddProperty(QStringLiteral("数量"), 2);
    const QImage before = canvasOf(shown.box);
    MsgBoxScript script;
    script.answer(MsgBoxResult::Ok);
    shown.list.RemoveAll();
    QCOMPARE(script.boxes().size(), 1);
    const MsgBoxRecord &box = script.boxes().first();
    QCOMPARE(box.text, QStringLiteral("propList.RemoveAll() not implimented"));
    QCOMPARE(box.title, QStringLiteral("Tradivo"));
    QCOMPARE(box.buttons, MsgBoxButtons::Ok);
    QCOMPARE(box.icon, MsgBoxIcon::None);
    QCOMPARE(namesOf(*shown.list.PropListItems()), (QStringList{QStringLiteral("名称"), QStringLiteral("数量")}));
    QCOMPARE(canvasOf(shown.box), before);
}

void TstPropList::lookupByPositionOrKey_data()
{
    QTest::addColumn<QVariant>("indexKey");
    QTest::addColumn<QString>("found"); // empty: no row
    QTest::newRow("first position") << QVariant(1) << QStringLiteral("甲");
    QTest::newRow("last position") << QVariant(3) << QStringLiteral("丙");
    QTest::newRow("position as a decimal") << QVariant(2.0) << QStringLiteral("乙");
    // Rounding to the even neighbour turns 2.5 into position 2, the same row that 2.0 finds.
    // Rounding halves up would give the third row.
    QTest::newRow("half rounds to even") << QVariant(2.5) << QStringLiteral("乙");
    QTest::newRow("position 0") << QVariant(0) << QString();
    QTest::newRow("past the end") << QVariant(4) << QString();
    QTest::newRow("negative") << QVariant(-1) << QString();
    QTest::newRow("key") << QVariant(QStringLiteral("first")) << QStringLiteral("甲");
    QTest::newRow("key in other case") << QVariant(QStringLiteral("THIRD")) << QStringLiteral("丙");
    // A text is looked up as a key and never read as a number, so "1" does not find the first row.
    QTest::newRow("digits are a key") << QVariant(QStringLiteral("1")) << QString();
    // The second row is stored without a key, and an empty search text must not find it.
    QTest::newRow("empty key") << QVariant(QString()) << QString();
    QTest::newRow("unknown key") << QVariant(QStringLiteral("second")) << QString();
    // A bool could be converted to the number 1, but its type is not among those accepted as a
    // position.
    QTest::newRow("true is no position") << QVariant(true) << QString();
    QTest::newRow("nothing") << QVariant() << QString();
}

void TstPropList::lookupByPositionOrKey()
{
    QFETCH(QVariant, indexKey);
    QFETCH(QString, found);
    CPropListItems items;
    items.Add(namedItem(QStringLiteral("甲")), QStringLiteral("first"));
    // Added without a key between two keyed rows, so it can be reached by its position alone.
    items.Add(namedItem(QStringLiteral("乙")));
    items.Add(namedItem(QStringLiteral("丙")), QStringLiteral("Third"));
    const CPropListItemPtr item = items.Item(indexKey);
    QCOMPARE(item ? item->name() : QString(), found);
    // Item has not changed the collection, so Remove gets the same argument against the same rows
    // and has to agree with it: it succeeds exactly when a row was found, and the count drops from
    // 3 to 2 only then.
    const bool removed = items.Remove(indexKey);
    QCOMPARE(removed, !found.isEmpty());
    QCOMPARE(items.Count(), removed ? 2 : 3);
    QVERIFY(!namesOf(items).contains(found) || found.isEmpty());
}

void TstPropList::addAndRemove()
{
    CPropListItems items;
    const CPropListItemPtr a = namedItem(QStringLiteral("甲"));
    QVERIFY(items.Add(a, QStringLiteral("key")) == a);
    // The key differs from the stored one only in letter case, so it counts as taken. The null row
    // is refused as well, and neither attempt leaves an entry behind.
    QVERIFY(!items.Add(namedItem(QStringLiteral("重")), QStringLiteral("KEY")));
    QVERIFY(!items.Add(nullptr));
    QCOMPARE(items.Count(), 1);
    QVERIFY(items.Add(a)); // the same row may stand twice, without a key
    QVERIFY(items.Add(namedItem(QStringLiteral("乙")), QStringLiteral("b")));
    QCOMPARE(namesOf(items), (QStringList{QStringLiteral("甲"), QStringLiteral("甲"), QStringLiteral("乙")}));

    // Removal takes out one entry, not the row wherever it occurs, so the same row's second entry,
    // which has no key, stays.
    QVERIFY(items.Remove(QStringLiteral("Key")));
    QVERIFY(!items.Remove(QStringLiteral("key")));
    QVERIFY(items.Item(1) == a);                                                // the keyless copy moved up
    QVERIFY(items.Add(namedItem(QStringLiteral("丙")), QStringLiteral("key"))); // the key is free again
    // Position 1 is now the keyless copy. Before this call the names run 甲, 乙, 丙, and afterwards 乙
    // has moved to position 1 but is still found by its key.
    QVERIFY(items.Remove(1));
    QCOMPARE(namesOf(items), (QStringList{QStringLiteral("乙"), QStringLiteral("丙")}));
    QCOMPARE(items.Item(QStringLiteral("b"))->name(), QStringLiteral("乙"));
    // With two rows left, position 3 is past the end, so nothing is removed and the count stays at
    // 2.
    QVERIFY(!items.Remove(3));
    QCOMPARE(items.Count(), 2);

    // A removed row lives on for whoever still holds it.
    QCOMPARE(a->name(), QStringLiteral("甲"));
}

void TstPropList::keysChangeNothing()
{
    ShownList shown;
    PropList &list = shown.list;
    list.AddProperty(QStringLiteral("名称"), QStringLiteral("值"));
    list.AddProperty(QStringLiteral("数量"), 2);
    // Taken before the keys are sent, so that the comparison at the end covers the drawing as well
    // as the stored rows.
    const QImage before = canvasOf(shown.box);
    auto *cbo = list.findChild<QComboBox *>(QStringLiteral("cboObject"));
    auto *tabs = list.findChild<QTabWidget *>(QStringLiteral("TabStrip"));
    auto *scroll = shown.box->findChild<QScrollBar *>(QStringLiteral("VScroll"));
    scroll->setRange(0, 10);

    QTest::keyClicks(cbo, QStringLiteral("abc"));
    QTest::keyClick(cbo, Qt::Key_Return);
    QTest::keyClick(tabs->tabBar(), Qt::Key_Right);
    QTest::keyClick(scroll, Qt::Key_PageDown);
    QTest::keyClick(shown.box, Qt::Key_Delete);
    // Lets posted events and repaints run first, so a delayed reaction to the keys would show in
    // the checks below.
    QCoreApplication::processEvents();

    QCOMPARE(tabs->currentIndex(), 1); // the keys did arrive
    QVERIFY(scroll->value() > 0);
    const CPropListItems &items = *list.PropListItems();
    QCOMPARE(namesOf(items), (QStringList{QStringLiteral("名称"), QStringLiteral("数量")}));
    QCOMPARE(items.Item(1)->Top(), 0);
    QCOMPARE(canvasOf(shown.box), before);
}

// The test class with Q_OBJECT is declared in a source file, so the code moc generates for it has
// to be included at the end of that same file.
QTEST_MAIN(TstPropList)
#include "tst_proplist.moc"
