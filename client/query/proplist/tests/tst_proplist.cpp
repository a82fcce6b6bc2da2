#include "client/query/proplist/cproplistitem.h"
#include "client/query/proplist/picturebox.h"

#include <QDate>
#include <QTest>

#include <functional>

namespace {

// What the box itself shows, without the children on top of it.
QImage canvasOf(QWidget *box)
{
    QImage image(box->size(), QImage::Format_RGB32);
    image.fill(Qt::magenta);
    box->render(&image, QPoint(), QRegion(), QWidget::DrawWindowBackground);
    return image;
}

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

} // namespace

class TstPropList : public QObject {
    Q_OBJECT
private slots:
    void newRowDefaults();
    void drawsOnlyWhenDocumented_data();
    void drawsOnlyWhenDocumented();
    void valueText_data();
    void valueText();
};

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
    item.setAutoSize(false);
    item.QuickSet(QStringLiteral("名称"), QStringLiteral("值"));
    QCOMPARE(item.Height(), 720);
    item.setAutoSize(true);
    QCOMPARE(item.Height(), 720);
    item.Paint();
    QCOMPARE(item.Height(), box.TextHeight(QStringLiteral("名称")) + 15);
}

void TstPropList::drawsOnlyWhenDocumented_data()
{
    QTest::addColumn<std::function<void(CPropListItem &)>>("change");
    QTest::addColumn<bool>("draws");
    using Change = std::function<void(CPropListItem &)>;
    QTest::newRow("name") << Change([](CPropListItem &i) { i.setName(QStringLiteral("新名")); }) << true;
    QTest::newRow("Value") << Change([](CPropListItem &i) { i.setValue(99); }) << true;
    QTest::newRow("QuickSet") << Change([](CPropListItem &i) { i.QuickSet(QStringLiteral("甲"), 1); }) << true;
    QTest::newRow("Width") << Change([](CPropListItem &i) { i.setWidth(i.Width() - 150); }) << true;
    QTest::newRow("Paint") << Change([](CPropListItem &i) { i.Paint(); }) << true;
    QTest::newRow("ForeColor") << Change([](CPropListItem &i) { i.setForeColor(Qt::red); }) << false;
    QTest::newRow("BackColor") << Change([](CPropListItem &i) { i.setBackColor(Qt::yellow); }) << false;
    QTest::newRow("Height") << Change([](CPropListItem &i) { i.setHeight(900); }) << false;
    QTest::newRow("Top") << Change([](CPropListItem &i) { i.setTop(300); }) << false;
    QTest::newRow("AutoSize") << Change([](CPropListItem &i) { i.setAutoSize(false); }) << false;
}

void TstPropList::drawsOnlyWhenDocumented()
{
    QFETCH(std::function<void(CPropListItem &)>, change);
    QFETCH(bool, draws);
    PictureBox box;
    box.setBackColor(Qt::white);
    box.resize(200, 100);
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));

    CPropListItem item;
    item.setTargetPicBox(&box);
    item.setWidth(box.ScaleWidth());
    item.QuickSet(QStringLiteral("名称"), QStringLiteral("值"));
    box.Cls();
    change(item);
    QCOMPARE(anyPixel(canvasOf(&box), box.rect(), [](QColor c) { return c != Qt::white; }), draws);
}

void TstPropList::valueText_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("text");
    QTest::newRow("empty") << QVariant() << QString();
    QTest::newRow("text") << QVariant(QStringLiteral("螺丝 M3")) << QStringLiteral("螺丝 M3");
    QTest::newRow("whole number") << QVariant(42) << QStringLiteral("42");
    QTest::newRow("decimal") << QVariant(12.5) << QStringLiteral("12.5");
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

QTEST_MAIN(TstPropList)
#include "tst_proplist.moc"
