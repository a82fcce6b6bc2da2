/*
 * Checks the step from an invoice to its printed page in two halves: layOutSheet turns a sheet and
 * the panel settings into texts with points in centimetres, and InvoiceSheetPainter draws those
 * texts on a paint device. The layout tests compare the returned items directly, without painting.
 * The painting tests use a device that records what reaches its paint engine, a PDF that is read
 * back, and on request an image. Sample sheets and panels come from shared builders, and a test
 * changes just the values it is about, so a change to a builder moves the expected numbers of
 * several tests.
 */
#include "client/salesinvoice/invoice_print_layout.h"
#include "client/salesinvoice/invoice_sheet_painter.h"
#include "client/salesinvoice/tests/sales_invoice_fixture.h"

#include <QFontMetricsF>
#include <QPaintEngine>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <QTextItem>
#include <QtTest>

using namespace salesinvoice;

namespace {

// Dots per inch of the recording device. The painting test turns centimetres into dots with the
// same value, so one centimetre is 1200 / 2.54, about 472.4 dots.
constexpr int kDpi = 1200;

// A paint device that keeps the texts drawn on it, with their baseline points and sizes.
class RecordingDevice : public QPaintDevice {
public:
    struct Text {
        int page = 0;
        // In device dots, on the line the letters stand on, so it lies one ascent below the top
        // left point that a layout item carries.
        QPointF baseline;
        QString text;
        double pointSize = 0;
        QString family;
    };

    // The engine gets a pointer to a device still under construction. It only stores the pointer,
    // which is why this works before m_page and m_texts exist.
    RecordingDevice() : m_engine(this) {}
    // QPaintDevice asks for the engine through a const method but wants a pointer it can change,
    // hence the cast.
    QPaintEngine *paintEngine() const override { return const_cast<Engine *>(&m_engine); }
    // Given to the painter as its page callback. Texts drawn afterwards carry the next page
    // number, and true tells the painter that the page is there.
    bool newPage()
    {
        ++m_page;
        return true;
    }
    // The texts of a page. A text the painter draws with fallback fonts arrives in runs, the first
    // at the text's point.
    QList<Text> texts(int page) const
    {
        QList<Text> onPage;
        for (const Text &t : m_texts)
            if (t.page == page)
                onPage.append(t);
        return onPage;
    }
    // Pages count from 0 and the first one needs no newPage(), so a device nothing was drawn on
    // also reports 1.
    int pages() const { return m_page + 1; }

protected:
    // Describes an A4 page. The dots must agree with the millimetres and kDpi: 210 / 25.4 * 1200
    // gives 9921 and 297 / 25.4 * 1200 gives 14031.
    int metric(PaintDeviceMetric m) const override
    {
        switch (m) {
        case PdmWidth:
            return 9921;
        case PdmHeight:
            return 14031;
        case PdmWidthMM:
            return 210;
        case PdmHeightMM:
            return 297;
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY:
            return kDpi;
        case PdmDepth:
            return 32;
        case PdmNumColors:
            return INT_MAX;
        case PdmDevicePixelRatio:
            return 1;
        case PdmDevicePixelRatioScaled:
            // Qt reads this as a fixed-point number, so a ratio of 1 is the scale factor itself.
            return int(devicePixelRatioFScale());
        default:
            return 0;
        }
    }

private:
    // Claims all features, so QPainter hands texts over instead of emulating what an engine lacks.
    // As a nested class it may write to the device's private list.
    class Engine : public QPaintEngine {
    public:
        explicit Engine(RecordingDevice *device) : QPaintEngine(AllFeatures), m_device(device) {}
        bool begin(QPaintDevice *) override { return true; }
        bool end() override { return true; }
        // Nothing of the painter's state is kept. The recorded points are the ones handed to
        // drawTextItem.
        void updateState(const QPaintEngineState &) override {}
        void drawPixmap(const QRectF &, const QPixmap &, const QRectF &) override {}
        void drawTextItem(const QPointF &p, const QTextItem &ti) override
        {
            // The page is taken at the moment of drawing, so the painter has to call newPage()
            // before the first text of a new sheet.
            m_device->m_texts.append({m_device->m_page, p, ti.text(), ti.font().pointSizeF(), ti.font().family()});
        }
        Type type() const override { return User; }

    private:
        RecordingDevice *m_device;
    };

    Engine m_engine;
    int m_page = 0;
    QList<Text> m_texts;
};

// Each line is 3 at 12.5, which makes 37.5, and the total follows the number of lines. The buyer's
// bank and account stay blank, so they add no items unless a test fills them.
InvoiceSheet sampleSheet(int lines = 2)
{
    InvoiceSheet s;
    s.date = QDate(2024, 3, 5);
    s.buyer = QStringLiteral("杭州百货公司");
    s.clerk = QStringLiteral("张三");
    s.salesperson = QStringLiteral("赵六");
    for (int i = 0; i < lines; ++i)
        s.lines.append(
            {QStringLiteral("品%1").arg(i + 1), QStringLiteral("M6"), QStringLiteral("盒"), 3.0, 12.5, 37.5});
    s.total = 37.5 * lines;
    return s;
}

// The offsets are texts because layOutSheet parses what was typed into the boxes. Both notes have
// texts, but whether they print depends on flags that the tests set themselves.
SheetPanel samplePanel(const QString &left = QStringLiteral("2.0"), const QString &top = QStringLiteral("-0.5"))
{
    SheetPanel p;
    p.left = left;
    p.top = top;
    p.fontSize = QStringLiteral("9");
    p.seller = QStringLiteral("本公司");
    p.ownBank = QStringLiteral("工商银行");
    p.ownAccount = QStringLiteral("111");
    p.note1 = QStringLiteral("折扣一");
    p.note2 = QStringLiteral("折扣二");
    return p;
}

// Gives the first item with that text, or null. Texts such as 37.5 occur once per line, so only
// the first line's can be found this way. The pointer leads into the layout and dies with it.
const PrintItem *itemOf(const SheetLayout &layout, const QString &text)
{
    for (const PrintItem &item : layout.items)
        if (item.text == text)
            return &item;
    return nullptr;
}

// Position in printing order, which decides what lies on top where two texts overlap. Also the
// first match, or -1.
qsizetype indexOf(const SheetLayout &layout, const QString &text)
{
    for (qsizetype i = 0; i < layout.items.size(); ++i)
        if (layout.items[i].text == text)
            return i;
    return -1;
}

QStringList textsOf(const SheetLayout &layout)
{
    QStringList texts;
    for (const PrintItem &item : layout.items)
        texts << item.text;
    return texts;
}

} // namespace

// QtTest runs the slots in the order declared here and feeds a slot from the one of the same name
// ending in _data.
class TstInvoicePrintLayout : public QObject {
    Q_OBJECT
private slots:
    void digitToCapital_data();
    void digitToCapital();
    void capitalDigits_data();
    void capitalDigits();
    void geometry_data();
    void geometry();
    void descriptions_data();
    void descriptions();
    void printingOrder();
    void fifthLineStopsTheSheet();
    void blankCopyPrintsZeroes();

    void paintsTextTopLeftAtItsPoint();
    void onePagePerSheetOnAPdf();
    void sheetPictureWhenAsked();
};

void TstInvoicePrintLayout::digitToCapital_data()
{
    QTest::addColumn<int>("digit");
    QTest::addColumn<QString>("capital");
    const QString capitals = QStringLiteral("零壹贰叁肆伍陆柒捌玖");
    for (int d = 0; d <= 9; ++d)
        QTest::newRow(qPrintable(QString::number(d))) << d << QString(capitals.at(d));
    // Outside 0 to 9 there is no capital, and an empty text is expected.
    QTest::newRow("negative") << -1 << QString();
    QTest::newRow("ten") << 10 << QString();
}

void TstInvoicePrintLayout::digitToCapital()
{
    QFETCH(int, digit);
    QFETCH(QString, capital);
    QCOMPARE(DigitToCapital(digit), capital);
}

void TstInvoicePrintLayout::capitalDigits_data()
{
    QTest::addColumn<double>("total");
    QTest::addColumn<QString>("boxes");
    QTest::addColumn<QString>("figures");
    QTest::newRow("1234.56") << 1234.56 << QStringLiteral("零零壹贰叁肆伍陆") << QStringLiteral("1234.56");
    QTest::newRow("1999.99") << 1999.99 << QStringLiteral("零零壹玖玖玖玖玖") << QStringLiteral("1999.99");
    // There are eight boxes, six for whole units and two for cents. The leading 1 of 1234567.89
    // has no box and is dropped, while the figures keep it.
    QTest::newRow("millions dropped") << 1234567.89 << QStringLiteral("贰叁肆伍陆柒捌玖")
                                      << QStringLiteral("1234567.89");
    QTest::newRow("zero") << 0.0 << QStringLiteral("零零零零零零零零") << QStringLiteral("0.00");
    // The boxes show the digits without the sign, which appears in the figures alone.
    QTest::newRow("negative") << -12.30 << QStringLiteral("零零零零壹贰叁零") << QStringLiteral("-12.30");
    // As a double, 0.29 * 100 comes out slightly below 29, so cutting off the fraction would print
    // 28 cents. The row requires rounding.
    QTest::newRow("cents held short") << 0.29 << QStringLiteral("零零零零零零贰玖") << QStringLiteral("0.29");
    QTest::newRow("hundred thousands") << 999999.99 << QStringLiteral("玖玖玖玖玖玖玖玖")
                                       << QStringLiteral("999999.99");
}

void TstInvoicePrintLayout::capitalDigits()
{
    QFETCH(double, total);
    QFETCH(QString, boxes);
    QFETCH(QString, figures);
    QCOMPARE(salesinvoice::capitalDigits(total).join(QString()), boxes);
    QCOMPARE(totalFigures(total), figures);
    // The boxes and the figures go to their points in that order, after the lines.
    InvoiceSheet sheet = sampleSheet(0);
    sheet.total = total;
    const SheetLayout layout = layOutSheet(sheet, samplePanel(QStringLiteral("0"), QStringLiteral("0")));
    // The last eleven items are eight boxes, the figures, the clerk and the salesperson. Taking
    // nine from the eleventh last leaves the two names out. This relies on both names being filled
    // in the sample.
    const QList<PrintItem> tail = layout.items.mid(layout.items.size() - 11, 9);
    const double xs[] = {5.0, 6.5, 7.8, 9.2, 10.5, 12.0, 13.3, 14.5, 17.0};
    for (int i = 0; i < 9; ++i) {
        QCOMPARE(tail[i].x, xs[i]);
        QCOMPARE(tail[i].y, 10.5);
        QCOMPARE(tail[i].text, i < 8 ? QString(boxes.at(i)) : figures);
    }
}

void TstInvoicePrintLayout::geometry_data()
{
    QTest::addColumn<QString>("left");
    QTest::addColumn<QString>("top");
    QTest::addColumn<double>("yearX");
    QTest::addColumn<double>("yearY");
    QTest::addColumn<double>("nameX");
    QTest::addColumn<double>("nameY");
    // With both offsets 0 the year stands at 16.5, 2.0 and the first product at 2.2, 6.6. The left
    // offset is subtracted and the top one added: 16.5 - 2.0 = 14.5 and 2.0 + -0.5 = 1.5.
    QTest::newRow("defaults") << QStringLiteral("2.0") << QStringLiteral("-0.5") << 14.5 << 1.5 << 0.2 << 6.1;
    // A left offset that is not wholly a number counts as 1.5, not as its leading 3: 16.5 - 1.5 =
    // 15.0.
    QTest::newRow("left with letters") << QStringLiteral("3x") << QStringLiteral("0") << 15.0 << 2.0 << 0.7 << 6.6;
    // The top offset follows another rule: without a leading number it counts as 0, and in the
    // next row 0.5cm counts as 0.5.
    QTest::newRow("top without number") << QStringLiteral("1") << QStringLiteral("abc") << 15.5 << 2.0 << 1.2 << 6.6;
    QTest::newRow("top with letters") << QStringLiteral("1") << QStringLiteral("0.5cm") << 15.5 << 2.5 << 1.2 << 7.1;
    // Blanks around the left offset do no harm. A large offset may push a text past the left edge:
    // 2.2 - 2.5 = -0.3.
    QTest::newRow("left with blanks") << QStringLiteral(" 2.5 ") << QStringLiteral("1") << 14.0 << 3.0 << -0.3 << 7.6;
}

void TstInvoicePrintLayout::geometry()
{
    QFETCH(QString, left);
    QFETCH(QString, top);
    const SheetLayout layout = layOutSheet(sampleSheet(), samplePanel(left, top));
    const PrintItem *year = itemOf(layout, QStringLiteral("2024"));
    const PrintItem *name = itemOf(layout, QStringLiteral("品1"));
    QVERIFY(year && name);
    QTEST(year->x, "yearX");
    QTEST(year->y, "yearY");
    QFETCH(double, nameX);
    QFETCH(double, nameY);
    // In binary fractions 2.2 - 2.0 is not exactly 0.2, so the product's point is compared within
    // a tiny distance.
    QVERIFY2(qAbs(name->x - nameX) < 1e-9, qPrintable(QString::number(name->x)));
    QVERIFY2(qAbs(name->y - nameY) < 1e-9, qPrintable(QString::number(name->y)));
    QCOMPARE(layout.fontSize, 9.0);
}

void TstInvoicePrintLayout::descriptions_data()
{
    QTest::addColumn<bool>("first");
    QTest::addColumn<bool>("second");
    QTest::addColumn<int>("lines");
    QTest::newRow("neither") << false << false << 3;
    QTest::newRow("first over line 3's price") << true << false << 3;
    QTest::newRow("second") << false << true << 1;
    // The notes have fixed places of their own and print even on a sheet without lines.
    QTest::newRow("both") << true << true << 0;
}

void TstInvoicePrintLayout::descriptions()
{
    QFETCH(bool, first);
    QFETCH(bool, second);
    QFETCH(int, lines);
    SheetPanel panel = samplePanel(QStringLiteral("0"), QStringLiteral("0"));
    panel.printNote1 = first;
    panel.printNote2 = second;
    const SheetLayout layout = layOutSheet(sampleSheet(lines), panel);
    const PrintItem *note1 = itemOf(layout, QStringLiteral("折扣一"));
    const PrintItem *note2 = itemOf(layout, QStringLiteral("折扣二"));
    QCOMPARE(note1 != nullptr, first);
    QCOMPARE(note2 != nullptr, second);
    if (note1) {
        // 12.2 is the price column. Lines start at 6.6 and are 0.9 apart, so 8.4 is the third
        // line's row and 9.3, for the second note, the fourth's.
        QCOMPARE(note1->x, 12.2);
        QCOMPARE(note1->y, 8.4);
        // Printed after the lines, so it lies over the third line's price.
        QVERIFY(indexOf(layout, QStringLiteral("折扣一")) > indexOf(layout, QStringLiteral("37.5")));
    }
    if (note2) {
        QCOMPARE(note2->x, 12.2);
        QCOMPARE(note2->y, 9.3);
    }
}

void TstInvoicePrintLayout::printingOrder()
{
    InvoiceSheet sheet = sampleSheet(1);
    // Filled here because blank texts make no items. With them, the header takes all of its nine
    // places.
    sheet.buyerAccount = QStringLiteral("B-NO");
    sheet.buyerBank = QStringLiteral("B-BANK");
    SheetPanel panel = samplePanel(QStringLiteral("0"), QStringLiteral("0"));
    panel.printNote1 = true;
    const SheetLayout layout = layOutSheet(sheet, panel);
    QCOMPARE(
        textsOf(layout),
        (QStringList{
            QStringLiteral("2024"),     QStringLiteral("03"),   QStringLiteral("05"),   QStringLiteral("杭州百货公司"),
            QStringLiteral("本公司"),   QStringLiteral("B-NO"), QStringLiteral("111"),  QStringLiteral("B-BANK"),
            QStringLiteral("工商银行"), QStringLiteral("品1"),  QStringLiteral("M6"),   QStringLiteral("盒"),
            QStringLiteral("3"),        QStringLiteral("12.5"), QStringLiteral("37.5"), QStringLiteral("折扣一"),
            QStringLiteral("零"),       QStringLiteral("零"),   QStringLiteral("零"),   QStringLiteral("零"),
            QStringLiteral("叁"),       QStringLiteral("柒"),   QStringLiteral("伍"),   QStringLiteral("零"),
            QStringLiteral("37.50"),    QStringLiteral("张三"), QStringLiteral("赵六")}));
    // The nine header items, then the six fields of the first line. Buyer and own company share
    // the rows 2.8, 3.8 and 4.8, at x 5.0 and 14.5.
    const QList<QPair<double, double>> points = {{16.5, 2.0}, {18.4, 2.0}, {19.5, 2.0}, {5.0, 2.8},  {14.5, 2.8},
                                                 {5.0, 3.8},  {14.5, 3.8}, {5.0, 4.8},  {14.5, 4.8}, {2.2, 6.6},
                                                 {5.7, 6.6},  {8.1, 6.6},  {10.0, 6.6}, {12.2, 6.6}, {14.2, 6.6}};
    for (int i = 0; i < points.size(); ++i) {
        QCOMPARE(layout.items[i].x, points[i].first);
        QCOMPARE(layout.items[i].y, points[i].second);
    }
    QCOMPARE(layout.items.last().x, 11.0);
    QCOMPARE(layout.items.last().y, 11.6);
    QCOMPARE(layout.items[layout.items.size() - 2].x, 4.5);
    QVERIFY(!layout.tooManyLines);
}

void TstInvoicePrintLayout::fifthLineStopsTheSheet()
{
    const SheetLayout four = layOutSheet(sampleSheet(4), samplePanel());
    QVERIFY(!four.tooManyLines);
    QVERIFY(itemOf(four, QStringLiteral("品4")));
    // Three steps of 0.9 below the first line at 6.6, moved by the top offset of -0.5.
    QCOMPARE(itemOf(four, QStringLiteral("品4"))->y, 9.3 - 0.5);

    const SheetLayout five = layOutSheet(sampleSheet(5), samplePanel());
    QVERIFY(five.tooManyLines);
    // Header and four lines, nothing after them: no fifth line, no amount in words, no clerk.
    QCOMPARE(five.items.size(), 7 + 4 * 6); // the buyer's bank and account are blank
    QCOMPARE(five.items.last().text, QStringLiteral("37.5"));
    QVERIFY(!itemOf(five, QStringLiteral("品5")));
    QVERIFY(!itemOf(five, QStringLiteral("张三")));
}

void TstInvoicePrintLayout::blankCopyPrintsZeroes()
{
    // A copy without lines has no header row and a total of 0.
    const SheetLayout layout = layOutSheet(InvoiceSheet(), samplePanel());
    // The invalid date and the blank buyer, clerk and salesperson leave no items, while the own
    // company, the eight boxes and the figures still print.
    QCOMPARE(textsOf(layout),
             (QStringList{QStringLiteral("本公司"), QStringLiteral("111"), QStringLiteral("工商银行")} +
              QStringList(8, QStringLiteral("零")) + QStringList{QStringLiteral("0.00")}));
    // A line value the database left NULL is not printed.
    InvoiceSheet sheet = sampleSheet(1);
    sheet.lines[0].price.reset();
    const SheetLayout withNull = layOutSheet(sheet, samplePanel());
    QVERIFY(itemOf(withNull, QStringLiteral("3")));
    QVERIFY(!itemOf(withNull, QStringLiteral("12.5")));
}

void TstInvoicePrintLayout::paintsTextTopLeftAtItsPoint()
{
    RecordingDevice device;
    {
        // The inner block ends the painter's life before the recorded texts are read.
        InvoiceSheetPainter printer(&device, [&device] { return device.newPage(); });
        SheetLayout layout;
        layout.fontSize = 12;
        layout.items = {{14.5, 1.5, QStringLiteral("2024")}, {0.2, 6.1, QStringLiteral("杭州百货公司")}};
        QVERIFY(printer.printSheet(layout));
        layout.fontSize = 0; // refused: the printer keeps its size
        layout.items = {{1.0, 2.0, QStringLiteral("next")}};
        QVERIFY(printer.printSheet(layout));
        // The callback ran once for two sheets: the first sheet uses the page the device starts
        // with.
        QCOMPARE(printer.pages(), 2);
    }
    QCOMPARE(device.pages(), 2);

    QFont font;
    font.setPointSizeF(12);
    // Measured against the device, since the ascent in dots depends on its resolution.
    const double ascent = QFontMetricsF(font, &device).ascent();
    const QList<RecordingDevice::Text> first = device.texts(0);
    // At least two, not exactly two: the Chinese text may arrive in several runs. For the same
    // reason only its first character is checked below.
    QVERIFY(first.size() >= 2);
    const double dotsPerCm = kDpi / 2.54;
    QCOMPARE(first[0].text, QStringLiteral("2024"));
    QVERIFY(qAbs(first[0].baseline.x() - 14.5 * dotsPerCm) < 0.5);
    QVERIFY(qAbs(first[0].baseline.y() - (1.5 * dotsPerCm + ascent)) < 0.5);
    QCOMPARE(first[0].pointSize, 12.0);
    QCOMPARE(first[0].family, QFont().family());
    QVERIFY(first[1].text.startsWith(QStringLiteral("杭")));
    QVERIFY(qAbs(first[1].baseline.x() - 0.2 * dotsPerCm) < 0.5);
    QVERIFY(qAbs(first[1].baseline.y() - (6.1 * dotsPerCm + ascent)) < 0.5);
    const QList<RecordingDevice::Text> second = device.texts(1);
    QCOMPARE(second.size(), 1);
    QCOMPARE(second[0].text, QStringLiteral("next"));
    // With a size of 0 the sheet is drawn in the default font's size, not in the 12 points of the
    // sheet before.
    QCOMPARE(second[0].pointSize, QFont().pointSizeF());
}

void TstInvoicePrintLayout::onePagePerSheetOnAPdf()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("sheets.pdf"));
    {
        // Declared before the painter, so it is destroyed after it. The block closes both before
        // the file is read.
        const std::unique_ptr<InvoicePrintTarget> target = InvoicePrintTarget::open(path);
        QVERIFY(target);
        InvoiceSheetPainter printer(target->device());
        for (int i = 0; i < 3; ++i)
            QVERIFY(printer.printSheet(layOutSheet(sampleSheet(i + 1), samplePanel())));
    }
    QCOMPARE(SalesInvoiceFixture::pdfPages(path), 3);
    QFile pdf(path);
    QVERIFY(pdf.open(QIODevice::ReadOnly));
    QVERIFY(pdf.readAll().contains("/MediaBox [0 0 595")); // A4

    // A run that prints nothing writes nothing.
    const QString empty = dir.filePath(QStringLiteral("empty.pdf"));
    {
        const std::unique_ptr<InvoicePrintTarget> target = InvoicePrintTarget::open(empty);
        InvoiceSheetPainter printer(target->device());
    }
    // pdfPages gives -1 here, where a file with a page would give its count.
    QCOMPARE(SalesInvoiceFixture::pdfPages(empty), -1);
}

// A picture of a filled sheet, for a look at the layout, into the folder TRADIVO_SCREENSHOTS names.
void TstInvoicePrintLayout::sheetPictureWhenAsked()
{
    const QString folder = qEnvironmentVariable("TRADIVO_SCREENSHOTS");
    if (folder.isEmpty())
        QSKIP("TRADIVO_SCREENSHOTS is not set");
    QImage sheet(1240, 1754, QImage::Format_RGB32); // A4 at 150 dpi
    sheet.setDotsPerMeterX(5906);
    sheet.setDotsPerMeterY(5906);
    sheet.fill(Qt::white);
    SheetPanel panel = samplePanel();
    panel.printNote1 = true;
    {
        // One sheet needs no second page, so a callback that refuses is enough for an image.
        InvoiceSheetPainter printer(&sheet, [] { return false; });
        QVERIFY(printer.printSheet(layOutSheet(sampleSheet(3), panel)));
    }
    QVERIFY(sheet.save(QDir(folder).filePath(QStringLiteral("invoice-sheet.png"))));
}

QTEST_MAIN(TstInvoicePrintLayout)
#include "tst_invoice_print_layout.moc"
