#pragma once

#include "client/salesinvoice/invoice_print_layout.h"

#include <QPainter>
#include <QString>

#include <functional>
#include <memory>

class QPagedPaintDevice;
class QPaintDevice;

namespace salesinvoice {

// Paints invoice sheets onto a device, one page each. The painter starts with the first sheet, so
// a run that prints nothing sends no page. Items are placed with their text's top-left corner at
// the item's point; only the point size of the default font is set.
class InvoiceSheetPainter {
public:
    explicit InvoiceSheetPainter(QPagedPaintDevice *device);
    // A device whose pages are turned by the function given; it answers false when it cannot.
    InvoiceSheetPainter(QPaintDevice *device, std::function<bool()> newPage);
    ~InvoiceSheetPainter();
    Q_DISABLE_COPY(InvoiceSheetPainter)

    // Starts the next page; false when the device cannot start or turn it.
    bool startPage();
    void setFontSize(double points);
    void PrintAt(double x, double y, const QString &text);
    // A page with the sheet's items; false when the page could not be started.
    bool printSheet(const SheetLayout &layout);
    // Ends the document; the pages printed so far go out.
    void finish();
    int pages() const { return m_pages; }

private:
    QPaintDevice *m_device = nullptr;
    std::function<bool()> m_newPage;
    QPainter m_painter;
    int m_pages = 0;
};

// The sheet's target for a run: the system's default printer, or a PDF file (A4, no margins) when
// a path is given. Nothing when there is no default printer.
class InvoicePrintTarget {
public:
    static std::unique_ptr<InvoicePrintTarget> open(const QString &pdfPath);
    virtual ~InvoicePrintTarget() = default;
    virtual QPagedPaintDevice *device() = 0;
};

} // namespace salesinvoice
