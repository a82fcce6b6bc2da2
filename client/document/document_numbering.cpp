/*
 * Numbers the documents of a year and period from the rows stored in each document kind's table.
 * Both queries take the table name from a fixed switch, since SQL cannot bind a table name as a
 * parameter, and bind the year, period and number. Each query opens its own Db on the connection
 * string; formatting a code and reading a typed number need no database.
 */
#include "client/document/document_numbering.h"

#include "platform/db/db.h"

namespace document {

QString numberedTable(NumberedDocument document)
{
    switch (document) {
    case NumberedDocument::PurchaseContract:
        return QStringLiteral("Proc_OrderFile");
    case NumberedDocument::StockInReceipt:
        return QStringLiteral("Inv_InFile");
    case NumberedDocument::SalesOrder:
        return QStringLiteral("Sale_SaleOrderFile");
    case NumberedDocument::SalesInvoice:
        return QStringLiteral("InvoiceFile");
    case NumberedDocument::StockOut:
        return QStringLiteral("Inv_OutFile");
    case NumberedDocument::VendorPayment:
        return QStringLiteral("Pur_Fukuan_detail");
    case NumberedDocument::CustomerReceipt:
        return QStringLiteral("HuiKuanDetail");
    case NumberedDocument::PurchaseSettlement:
        return QStringLiteral("pur_acc_detail");
    case NumberedDocument::SalesSettlement:
        return QStringLiteral("Sale_Accdetail");
    }
    // Reached only by a value outside the enumerators, which falls back on the contract's table.
    return QStringLiteral("Proc_OrderFile");
}

qint64 nextDocumentNumber(const QString &connString, NumberedDocument document, int year, int period)
{
    Db conn(connString);
    const QVariant max = conn.scalar(QStringLiteral("SELECT max(numid) FROM ") + numberedTable(document) +
                                         QStringLiteral(" WHERE iyear = ? AND iperiod = ?"),
                                     {year, period});
    // max() over no rows gives NULL, so an empty period starts at 1; a largest numid of 41 gives
    // 42. Gaps below the largest number are not filled.
    return max.isNull() ? 1 : intValue(max) + 1;
}

bool documentNumberTaken(const QString &connString, NumberedDocument document, int year, int period, qint64 numid)
{
    Db conn(connString);
    return !conn.scalar(QStringLiteral("SELECT 1 FROM ") + numberedTable(document) +
                            QStringLiteral(" WHERE iyear = ? AND iperiod = ? AND numid = ? LIMIT 1"),
                        {year, period, numid})
                .isNull();
}

QString documentCode(const QString &letter, int year, int period, qint64 numid)
{
    // The widths are minimums: period 3 becomes "03" and number 37 becomes "0037", while a longer
    // number is not cut.
    return letter + QString::number(year).right(2) + QStringLiteral("%1").arg(period, 2, 10, QLatin1Char('0')) +
           QStringLiteral("%1").arg(numid, 4, 10, QLatin1Char('0'));
}

std::optional<qint64> readDocumentNumber(const QString &text)
{
    bool ok = false;
    const qint64 n = text.trimmed().toLongLong(&ok);
    // toLongLong fails on trailing text and on overflow, so "12abc", an empty text and "0" all
    // give nullopt, while " 12 " gives 12.
    if (!ok || n < 1)
        return std::nullopt;
    return n;
}

} // namespace document
