/*
 * Opens a printer or PDF target and paints laid-out sheets on it, turning centimetres into device
 * dots. printSheet starts a page, sets the font size and draws the items in order; the page count
 * tells startPage whether to begin the painter or turn the page. The device is borrowed and must
 * outlive the painter, whose destructor still ends the document. Call finish last: the count is
 * not reset, so the painter would not begin again.
 */
#include "client/salesinvoice/invoice_sheet_painter.h"

#include <QFontMetricsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPagedPaintDevice>
#include <QPdfWriter>
#include <QPrinter>
#include <QPrinterInfo>

namespace salesinvoice {

namespace {

constexpr double kCmPerInch = 2.54;

class PdfTarget : public InvoicePrintTarget {
public:
    explicit PdfTarget(const QString &path) : m_writer(path)
    {
        m_writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF()));
    }
    QPagedPaintDevice *device() override { return &m_writer; }

private:
    QPdfWriter m_writer;
};

class PrinterTarget : public InvoicePrintTarget {
public:
    explicit PrinterTarget(const QPrinterInfo &info) : m_printer(info, QPrinter::HighResolution) {}
    QPagedPaintDevice *device() override { return &m_printer; }

private:
    QPrinter m_printer;
};

} // namespace

InvoiceSheetPainter::InvoiceSheetPainter(QPagedPaintDevice *device)
    : InvoiceSheetPainter(device, [device] { return device->newPage(); })
{
}

InvoiceSheetPainter::InvoiceSheetPainter(QPaintDevice *device, std::function<bool()> newPage)
    : m_device(device), m_newPage(std::move(newPage))
{
}

InvoiceSheetPainter::~InvoiceSheetPainter()
{
    finish();
}

bool InvoiceSheetPainter::startPage()
{
    // begin already opens the first page, so newPage is called from the second one on.
    if (m_pages == 0) {
        if (!m_painter.begin(m_device))
            return false;
    } else if (!m_newPage()) {
        return false;
    }
    ++m_pages;
    // Drops the size set for the sheet before; otherwise a sheet whose size is 0 would inherit it.
    m_painter.setFont(QFont());
    return true;
}

void InvoiceSheetPainter::setFontSize(double points)
{
    // A size the printer cannot take leaves the size it has.
    if (points <= 0)
        return;
    QFont font = m_painter.font();
    font.setPointSizeF(points);
    m_painter.setFont(font);
}

void InvoiceSheetPainter::PrintAt(double x, double y, const QString &text)
{
    const double dotsX = m_device->logicalDpiX() / kCmPerInch;
    const double dotsY = m_device->logicalDpiY() / kCmPerInch;
    // Measured for the device, so that the ascent is in its dots. drawText takes the baseline, and
    // adding the ascent puts the text's top at y. At 300 dots per inch, an x of 2.54 cm becomes
    // 300.
    const QFontMetricsF metrics(m_painter.font(), m_device);
    m_painter.drawText(QPointF(x * dotsX, y * dotsY + metrics.ascent()), text);
}

bool InvoiceSheetPainter::printSheet(const SheetLayout &layout)
{
    if (!startPage())
        return false;
    setFontSize(layout.fontSize);
    for (const PrintItem &item : layout.items)
        PrintAt(item.x, item.y, item.text);
    return true;
}

void InvoiceSheetPainter::finish()
{
    if (m_painter.isActive())
        m_painter.end();
}

std::unique_ptr<InvoicePrintTarget> InvoicePrintTarget::open(const QString &pdfPath)
{
    if (!pdfPath.isEmpty())
        return std::make_unique<PdfTarget>(pdfPath);
    const QPrinterInfo info = QPrinterInfo::defaultPrinter();
    if (info.isNull())
        return nullptr;
    return std::make_unique<PrinterTarget>(info);
}

} // namespace salesinvoice
