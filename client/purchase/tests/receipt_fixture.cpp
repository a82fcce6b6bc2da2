/*
 * Fills the tables of a test account set with the rows the receipt tests start from, and reads
 * single values back for their checks. Basic data, contracts and balances go in as plain SQL,
 * while a receipt takes the path of the program itself: receiptHeader() supplies a complete header
 * and addReceipt() hands it to saveReceipt(). The functions keep no state of their own; what ties
 * them together are the codes and ids the caller passes on, such as the warehouse id from
 * addNoteBasics() that stock() later asks for.
 */
#include "receipt_fixture.h"

#include "client/document/document_numbering.h"
#include "platform/db/db.h"
#include "schema/testing/testaccountset.h"

#include <QTest>

using namespace purchase;

namespace receiptfixture {

qint64 addWarehouse(const TestAccountSet &set, const QString &code, const QString &name)
{
    Db db(set.connString());
    QSqlQuery q = db.query();
    prepareOrThrow(q, QStringLiteral("INSERT INTO B_Deptment (deptcode, deptname) VALUES (?, ?) RETURNING id"));
    bindValues(q, {code, name});
    return insertReturningId(q);
}

qint64 addNoteBasics(const TestAccountSet &set)
{
    // Warehouses already in the account set would add entries to the form's list, so the table is
    // emptied first and 01 and 02 are the only ones left.
    set.exec(QStringLiteral("DELETE FROM B_Deptment"));
    const qint64 main = addWarehouse(set, QStringLiteral("01"), QStringLiteral("总库"));
    addWarehouse(set, QStringLiteral("02"), QStringLiteral("分库"));
    addProduct(set, QStringLiteral("P1"), QStringLiteral("螺丝"), QStringLiteral("M6"), QStringLiteral("盒"));
    addProduct(set, QStringLiteral("P2"), QStringLiteral("垫片"), QStringLiteral("8mm"), QStringLiteral("袋"));
    return main;
}

void addProduct(const TestAccountSet &set, const QString &code, const QString &name, const QVariant &guige,
                const QVariant &unit)
{
    // An invalid QVariant means "not given" and takes a default, so product P7 would get the size
    // G-P7 and the unit 件. A null QVariant that has a type is still valid and is stored as NULL,
    // which is how a test makes a product without a size.
    set.exec(QStringLiteral("INSERT INTO B_PrdFile (PrdCode, PrdName, guige, unit) VALUES (?, ?, ?, ?)"),
             {code, name, guige.isValid() ? guige : QVariant(QStringLiteral("G-") + code),
              unit.isValid() ? unit : QVariant(QStringLiteral("件"))});
}

void addVendor(const TestAccountSet &set, const QString &code, const QString &name)
{
    set.exec(QStringLiteral("INSERT INTO B_VercherDetail (VencherID, VencherName) VALUES (?, ?)"), {code, name});
}

qint64 addContract(const TestAccountSet &set, const QString &purCode, const QString &vencherId,
                   const QList<ContractLineRow> &lines, const QString &flag, int numid)
{
    Db db(set.connString());
    // Zero asks for the next number, counted over all periods; on an empty table COALESCE turns
    // the missing maximum into 0 and the contract gets 1.
    if (numid == 0)
        numid = int(intValue(db.scalar(QStringLiteral("SELECT COALESCE(max(numid), 0) + 1 FROM Proc_OrderFile"))));
    QSqlQuery q = db.query();
    prepareOrThrow(q, QStringLiteral("INSERT INTO Proc_OrderFile (iyear, iperiod, numid, PurCode, VencherID, pctime, "
                                     "rate, flag) VALUES (?, ?, ?, ?, ?, ?, ?, ?) RETURNING id"));
    bindValues(q, {2026, 3, numid, purCode, vencherId, QStringLiteral("2026-03-02"), 17.0, flag});
    // The lines refer to the header through Fileid, so the header's id has to be known before the
    // first line is inserted.
    const qint64 id = insertReturningId(q);
    for (const ContractLineRow &line : lines)
        db.exec(QStringLiteral("INSERT INTO Proc_OrderDetail (Fileid, PrdCode, Price, Num, sub, runfee, invFlag) "
                               "VALUES (?, ?, 10, ?, 0, 0, ?)"),
                {id, line.prdCode, line.num, line.invFlag});
    return id;
}

ReceiptHeader receiptHeader(qint64 numid, const QString &purCode, const QString &vencherId)
{
    ReceiptHeader h;
    h.iyear = 2026;
    h.iperiod = 3;
    h.numid = numid;
    // Number 1 gives the code D26030001. A test that changes the period or the number afterwards
    // has to set the code again itself.
    h.invId = document::documentCode(QStringLiteral("D"), 2026, 3, numid);
    h.purCode = purCode;
    h.vencherId = vencherId;
    h.tUserName = QStringLiteral("张三");
    h.pctime = QStringLiteral("2026-03-05");
    h.rkMan = QStringLiteral("李四");
    h.invClass = QStringLiteral("采购入库");
    // The code-name text of the first warehouse from addNoteBasics(); the form finds its warehouse
    // entry by this text.
    h.invName = QStringLiteral("01-总库");
    return h;
}

qint64 addReceipt(const TestAccountSet &set, const ReceiptHeader &header, const QList<ReceiptLine> &lines)
{
    qint64 id = 0;
    // A taken number is a mistake in the test's own setup, so the whole program stops here instead
    // of going on without the receipt.
    if (saveReceipt(set.connString(), header, lines, &id) != SaveReceipt::Saved)
        qFatal("the fixture's receipt number is taken");
    return id;
}

QVariant stock(const TestAccountSet &set, qint64 warehouseId, const QString &prdCode)
{
    return set.scalar(QStringLiteral("SELECT Qty FROM Inv_Status_QTY WHERE Invid = ? AND PrdCode = ?"),
                      {warehouseId, prdCode});
}

QVariant goods(const TestAccountSet &set, const QString &vencherId, const QString &prdCode)
{
    return set.scalar(QStringLiteral("SELECT qty FROM Prd_For_PurInvioce_Detail WHERE VencherID = ? AND prdcode = ?"),
                      {vencherId, prdCode});
}

void setStock(const TestAccountSet &set, qint64 warehouseId, const QString &prdCode, const QVariant &qty)
{
    // A plain INSERT and no update, meant for a warehouse and product that have no balance row
    // yet.
    set.exec(QStringLiteral("INSERT INTO Inv_Status_QTY (Invid, PrdCode, Qty) VALUES (?, ?, ?)"),
             {warehouseId, prdCode, qty});
}

void setGoods(const TestAccountSet &set, const QString &vencherId, const QString &prdCode, const QVariant &qty,
              const QString &invoicetoken)
{
    set.exec(QStringLiteral("INSERT INTO Prd_For_PurInvioce_Detail (VencherID, prdcode, qty, invoicetoken) "
                            "VALUES (?, ?, ?, ?)"),
             {vencherId, prdCode, qty, invoicetoken});
}

QString contractLineFlag(const TestAccountSet &set, const QString &purCode, const QString &prdCode)
{
    // Expects the product on one line of the contract only; with two such lines the query would
    // not say whose flag is returned.
    return textValue(set.scalar(QStringLiteral("SELECT d.invFlag FROM Proc_OrderDetail d JOIN Proc_OrderFile f "
                                               "ON f.id = d.Fileid WHERE f.PurCode = ? AND d.PrdCode = ?"),
                                {purCode, prdCode}));
}

QString checkFlag(const TestAccountSet &set, qint64 receiptId)
{
    return textValue(set.scalar(QStringLiteral("SELECT CheckFlag FROM Inv_InFile WHERE id = ?"), {receiptId}));
}

} // namespace receiptfixture
