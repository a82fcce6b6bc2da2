/*
 * Tests the opening-stock form's import while an outside reader program is still running. The
 * setup seeds an old stock row and points XlsReader at a shell script that sleeps a second before
 * printing its records, so a test can look at the form mid-import. One test lets the import
 * finish, the other deletes the form halfway, and the stock table then tells which rows survived.
 */
#include "client/periodclose/frmstockinit.h"
#include "client/shell/procedures/pubvar.h"
#include "platform/ui/testing/msgboxscript.h"
#include "platform/workbook/xls_reader.h"
#include "schema/testing/testaccountset.h"

#include <QApplication>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <cstring>
#include <memory>

using shell::PubVar;

using namespace periodclose;

namespace {

// A stand-in .xls reader that takes a second, then writes rows 2 to 4 of a quantity workbook as the
// reader program would: each a warehouse, a product and a quantity.
QByteArray slowReader()
{
    QByteArray records;
    auto u32 = [&](quint32 v) {
        for (int i = 0; i < 4; ++i)
            records += char(v >> (8 * i));
    };
    // Numbers go out lowest byte first: a cell is 'C', a 4-byte row, a 2-byte column, then 'N' and
    // the 8 bytes of the double.
    auto number = [&](quint32 row, quint16 col, double value) {
        records += 'C';
        u32(row);
        records += char(col);
        records += char(col >> 8);
        records += 'N';
        quint64 bits = 0;
        std::memcpy(&bits, &value, sizeof bits);
        for (int i = 0; i < 8; ++i)
            records += char(bits >> (8 * i));
    };
    for (quint32 row = 1; row <= 3; ++row) {
        number(row, 0, row);
        records += 'C';
        u32(row);
        // The length is given because the second byte is NUL and would end a plain C string.
        records += QByteArray("\x01\x00", 2);
        records += 'T';
        // The text length of 2 fits "P" and one digit, so the row numbers must stay below 10.
        u32(2);
        records += "P" + QByteArray::number(row);
        number(row, 2, 10.0 * row);
    }
    records += 'E';
    // Octal escapes carry NUL bytes and quotes through the shell unharmed: 'C' is 67 and becomes
    // \103.
    QByteArray script = "#!/bin/sh\nsleep 1\nprintf '";
    for (const char c : records)
        script += '\\' + QByteArray::number(uchar(c), 8).rightJustified(3, '0');
    return script + "'\n";
}

} // namespace

class TstFrmStockInit : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void importRunsWhileTheWindowGoesOn();
    void unloadingMidImportRollsBack();

private:
    QString stockCodes();

    std::unique_ptr<TestAccountSet> m_set;
    std::unique_ptr<MsgBoxScript> m_boxes;
    QTemporaryDir m_dir;
    QString m_workbook;
};

void TstFrmStockInit::init()
{
    m_set = std::make_unique<TestAccountSet>();
    m_boxes = std::make_unique<MsgBoxScript>();
    PubVar.ConnString = m_set->connString();
    // Invid 9 lies outside the workbook's 1 to 3, so 'OLD' vanishes when the import clears the
    // table, not by being overwritten.
    m_set->exec(QStringLiteral("INSERT INTO Inv_Status_QTY (Invid, PrdCode, Qty) VALUES (9, 'OLD', 1)"));
    // The stand-in reads nothing: the workbook only has to be there.
    m_workbook = m_dir.filePath(QStringLiteral("stock.xls"));
    QFile workbook(m_workbook);
    QVERIFY(workbook.open(QIODevice::WriteOnly));
    workbook.close();
    QFile reader(m_dir.filePath(QStringLiteral("slow-reader")));
    QVERIFY(reader.open(QIODevice::WriteOnly));
    reader.write(slowReader());
    reader.close();
    QVERIFY(reader.setPermissions(reader.permissions() | QFileDevice::ExeOwner));
    XlsReader::setProgram(reader.fileName());
}

void TstFrmStockInit::cleanup()
{
    // The reader program is set for the whole process and would outlast this test's script.
    XlsReader::setProgram({});
    m_boxes.reset();
    m_set.reset();
}

QString TstFrmStockInit::stockCodes()
{
    // Asking by Invid from 1 to 9 fixes the order of the codes and skips the gaps.
    QStringList codes;
    for (int invid = 1; invid <= 9; ++invid) {
        const QVariant code =
            m_set->scalar(QStringLiteral("SELECT PrdCode FROM Inv_Status_QTY WHERE Invid = ?"), {invid});
        if (code.isValid())
            codes << code.toString();
    }
    return codes.join(u',');
}

void TstFrmStockInit::importRunsWhileTheWindowGoesOn()
{
    FrmStockInit form;
    form.show();
    // Queued now, because the closing message appears from the event loop during the wait below.
    m_boxes->answer(MsgBoxResult::Ok);
    form.importFile(OpeningTable::Quantities, m_workbook);
    QVERIFY(form.importing());
    QVERIFY(!form.Command2->isEnabled());
    QVERIFY(!form.Command4->isEnabled());
    QCOMPARE(form.windowTitle(), QStringLiteral("正在导入文件请稍等...."));

    // The window's own events go on while the reader takes its time, and the form stays open.
    bool tickedWhileImporting = false;
    // 10 ms falls well inside the reader's one-second sleep.
    QTimer::singleShot(10, &form, [&] { tickedWhileImporting = form.importing(); });
    QTRY_VERIFY(tickedWhileImporting);
    QVERIFY(!form.close());
    QVERIFY(form.isVisible());

    QTRY_VERIFY_WITH_TIMEOUT(!form.importing(), 30000);
    QCOMPARE(m_boxes->texts(), QStringList{QStringLiteral("共导入3条记录。")});
    // The box carries the progress title of the last row; the form gets its own title back
    // afterwards.
    QCOMPARE(m_boxes->boxes().last().title, QStringLiteral("正在引入第3条记录。"));
    QCOMPARE(form.windowTitle(), QStringLiteral("系统设定"));
    QVERIFY(form.ProgressBar1->isHidden());
    QVERIFY(form.Command2->isEnabled());
    QVERIFY(form.Command4->isEnabled());
    QVERIFY(!QApplication::overrideCursor());
    QCOMPARE(stockCodes(), QStringLiteral("P1,P2,P3"));
    QVERIFY(form.close());
}

void TstFrmStockInit::unloadingMidImportRollsBack()
{
    auto *form = new FrmStockInit;
    form->show();
    form->importFile(OpeningTable::Quantities, m_workbook);
    QVERIFY(form->importing());
    // The program ending or the clerk logging off unloads the form: the import stops, nothing is written.
    delete form;
    QCOMPARE(m_boxes->texts(), QStringList());
    QVERIFY(!QApplication::overrideCursor());
    // 'OLD' alone remains: neither new rows nor a cleared table outlive the form.
    QCOMPARE(stockCodes(), QStringLiteral("OLD"));
}

QTEST_MAIN(TstFrmStockInit)
#include "tst_frmstockinit.moc"
