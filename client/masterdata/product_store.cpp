/*
 * Reads and writes the product rows of B_PrdFile, and lists the product classes. Each function
 * opens its own connection from connString and keeps no state between calls. Writes pass through
 * productValues, which checks the figures and fixes the order of the bound values, and take effect
 * at tx.commit(). That order, the column lists in the SQL and the indexes in readProduct have to
 * change together. Product codes are trimmed both when stored and when searched, so blanks around
 * a typed code make no difference.
 */
#include "client/masterdata/product_store.h"

#include "platform/db/db.h"
#include "platform/db/rows.h"
#include "platform/text/format.h"

#include <cmath>

namespace masterdata {

namespace {

// Reads by position: indexes 0 to 12 are the columns in the order of findProduct's SELECT.
ProductRecord readProduct(const QSqlQuery &q)
{
    ProductRecord p;
    p.PrdCode = textValue(q.value(0));
    p.PrdName = textValue(q.value(1));
    p.FZCode = textValue(q.value(2));
    p.guige = textValue(q.value(3));
    p.unit = textValue(q.value(4));
    p.unitiont = doubleValue(q.value(5));
    p.AvaDate = doubleValue(q.value(6));
    p.LCount = doubleValue(q.value(7));
    p.UCount = doubleValue(q.value(8));
    p.ClassName = textValue(q.value(9));
    p.remark = textValue(q.value(10));
    p.cgPrice = doubleValue(q.value(11));
    p.xsPrice = doubleValue(q.value(12));
    return p;
}

// Every figure of the product within the bound of a typed figure: the form reads them so, and a value
// beyond it (inf and NaN among them, which the backends store apart) is refused whatever calls.
QVariantList productValues(const ProductRecord &p)
{
    for (double figure : {p.unitiont, p.AvaDate, p.LCount, p.UCount, p.cgPrice, p.xsPrice})
        if (!(std::fabs(figure) <= kMaxTypedNumber))
            throw DbError(QStringLiteral("产品的数字超出允许范围，不能保存！"));
    // Thirteen values in the column order shared by the INSERT and the UPDATE. They are bound by
    // position, so a swapped pair would land in the wrong columns.
    return {p.PrdCode.trimmed(), p.PrdName, p.FZCode,  p.guige,  p.unit, p.unitiont, p.AvaDate, p.LCount, p.UCount,
            p.ClassName,         p.remark,  p.cgPrice, p.xsPrice};
}

} // namespace

// Class code A001 with the name 片剂 gives the entry "A001-片剂".
QStringList productClassEntries(const QString &connString)
{
    Db conn(connString);
    return db::rows(
        conn, QStringLiteral("SELECT DISTINCT ClassCode, ClassName FROM B_PrdClass ORDER BY ClassCode"), {},
        [](const QSqlQuery &q) { return textValue(q.value(0)) + QLatin1Char('-') + textValue(q.value(1)); });
}

// Expects the bare class code, not a whole list entry: the part after the dash has to be cut off
// by the caller, as only blanks are removed here.
std::optional<QString> nextProductCode(const QString &connString, const QString &classCode)
{
    Db conn(connString);
    return nextSerialCode(conn, QStringLiteral("B_PrdFile"), QStringLiteral("PrdCode"), classCode.trimmed());
}

bool productExists(const QString &connString, const QString &prdCode)
{
    Db conn(connString);
    // The query selects the constant 1, so a null result can only mean that no row matched.
    return !conn.scalar(QStringLiteral("SELECT 1 FROM B_PrdFile WHERE PrdCode = ?"), {prdCode.trimmed()}).isNull();
}

// productValues is evaluated before exec is entered, so a refused figure throws before the
// statement is sent and the commit is not reached.
void insertProduct(const QString &connString, const ProductRecord &product)
{
    Db conn(connString);
    Transaction tx(conn);
    conn.exec(
        QStringLiteral("INSERT INTO B_PrdFile (PrdCode, PrdName, FZCode, guige, unit, unitiont, AvaDate, LCount, "
                       "UCount, ClassName, remark, cgPrice, xsPrice) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
        productValues(product));
    tx.commit();
}

bool updateProduct(const QString &connString, const ProductRecord &product)
{
    Db conn(connString);
    Transaction tx(conn);
    const bool updated =
        db::changed(conn,
                    QStringLiteral("UPDATE B_PrdFile SET PrdCode = ?, PrdName = ?, FZCode = ?, guige = ?, unit = ?, "
                                   "unitiont = ?, AvaDate = ?, LCount = ?, UCount = ?, ClassName = ?, remark = ?, "
                                   "cgPrice = ?, xsPrice = ? WHERE PrdCode = ?"),
                    productValues(product) << product.PrdCode.trimmed());
    tx.commit();
    return updated;
}

// The result is empty when no row has the code. The SELECT lists its columns in the order
// readProduct takes them.
std::optional<ProductRecord> findProduct(const QString &connString, const QString &prdCode)
{
    Db conn(connString);
    return db::firstRow(conn,
                        QStringLiteral("SELECT PrdCode, PrdName, FZCode, guige, unit, unitiont, AvaDate, LCount, "
                                       "UCount, ClassName, remark, cgPrice, xsPrice FROM B_PrdFile WHERE PrdCode = ?"),
                        {prdCode.trimmed()}, readProduct);
}

DeleteOutcome deleteProduct(const QString &connString, const QString &prdCode)
{
    const QString code = prdCode.trimmed();
    Db conn(connString);
    // Guard and delete in one transaction, so no stock row arrives between them.
    Transaction tx(conn);
    // One row is enough to refuse. This return skips the commit, and nothing has been written by
    // then.
    if (!conn.scalar(QStringLiteral("SELECT 1 FROM Inv_Status_QTY WHERE prdcode = ? LIMIT 1"), {code}).isNull())
        return DeleteOutcome::InUse;
    conn.exec(QStringLiteral("DELETE FROM B_PrdFile WHERE PrdCode = ?"), {code});
    tx.commit();
    // Also returned when no row had the code, since the number of deleted rows is not looked at.
    return DeleteOutcome::Deleted;
}

ProductGridRows productGridRows(const QString &connString)
{
    ProductGridRows grid;
    // The five headings stand in the order of the cells appended below.
    grid.headings = {QStringLiteral("产品编码"), QStringLiteral("产品名称"), QStringLiteral("规格"),
                     QStringLiteral("单位"), QStringLiteral("有效期")};
    Db conn(connString);
    db::forEachRow(
        conn, QStringLiteral("SELECT PrdCode, PrdName, guige, unit, AvaDate FROM B_PrdFile ORDER BY PrdCode"), {},
        [&](const QSqlQuery &q) {
            const QVariant avaDate = q.value(4);
            // A null validity becomes an empty cell and is kept apart from a stored 0, which goes
            // through plainNumber.
            grid.rows.append({textValue(q.value(0)), textValue(q.value(1)), textValue(q.value(2)),
                              textValue(q.value(3)), avaDate.isNull() ? QString() : plainNumber(doubleValue(avaDate))});
        });
    return grid;
}

} // namespace masterdata
