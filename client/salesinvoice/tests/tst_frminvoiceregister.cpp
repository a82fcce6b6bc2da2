/*
 * Drives the invoice register form with key presses, clicks and prepared message box answers, and
 * compares three results: the form's grids and buttons, the boxes shown, and the rows in the
 * account set. Cases fill the entry grid directly or register groups through the store function,
 * then act through the toolbar, the menu or a cell. Answers have to be queued in the driver before
 * the action that raises a box, and takeBoxes() afterwards tells which boxes came. A case gets a
 * new account set, driver and form from init(), so no stored row carries over to the next one.
 */
#include "client/document/floatingcelleditor.h"
#include "client/document/lookuppanel.h"
#include "client/query/searchexchange.h"
#include "client/salesinvoice/frminvoiceregister.h"
#include "client/salesinvoice/invoice_register_store.h"
#include "client/salesinvoice/tests/sales_invoice_fixture.h"
#include "client/salesinvoice/tests/sales_invoice_login.h"
#include "platform/ui/flexgrid.h"
#include "platform/ui/testing/formdriver.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QtTest>

#include <memory>

using namespace salesinvoice;

namespace {

using Row = QStringList;

// Builds one grid row of eight cells in column order: edition code, edition name, group, type,
// copies, start, end, remark. Copies, start and end stay text, so leading zeros, blanks and
// letters reach the form just as a clerk could have typed them.
Row group(const QString &name, const QString &start, const QString &end, const QString &copies = QStringLiteral("3"))
{
    return {QStringLiteral("01"),
            QStringLiteral("默认版别"),
            name,
            QStringLiteral("普通发票"),
            copies,
            start,
            end,
            QString()};
}

// Stands for the unused row at the end of the entry grid. It has eight cells, as many as group()
// returns, so that fill() overwrites the full width of a row.
const Row kEmpty(8, QString());
const QString kSaved = QStringLiteral("保存成功！");

} // namespace

// Qt Test runs the private slots in order. A slot ending in _data supplies the rows for the slot
// of the same name, which then runs once per row with init() and cleanup() around each run.
class TstFrmInvoiceRegister : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void loadsEmpty();
    void saves_data();
    void saves();
    void menu_data();
    void menu();
    void changedAtAnotherDeskMeanwhile();
    void emptyLastRowAddressesNothing();
    void listKeepsItsOwnCondition();
    void cancelledQueryShowsTheOldList();
    void escAndPickers();
    void deleteKey_data();
    void deleteKey();
    void copiesWarning();
    void noEditionAtLoad();

private:
    void fill(const QList<Row> &rows);
    QStringList gridGroups() const;
    void registerGroup(const QString &name, const QString &start, const QString &end);
    void listAll();
    void select(const QString &number);
    QAction *menuEntry(const QString &caption) const;
    // Reads state and remark of one number as a single text such as "登记|首批", so that one
    // comparison covers both. The group is fixed in the query: a case that uses this must register
    // its numbers under "G1".
    QString state(const QString &number) const
    {
        return m_set
            ->scalar(QStringLiteral("SELECT 状态 || '|' || 备注 FROM 发票领用 WHERE 发票组 = 'G1' AND 发票代码 = ?"),
                     {number})
            .toString();
    }
    void pressOn(int row, int column, Qt::Key key);

    std::unique_ptr<TestAccountSet> m_set;
    std::unique_ptr<FormDriver> m_driver;
    // Owned by the running case. It is a plain pointer so that noEditionAtLoad() can delete it and
    // build a second form in the middle of a case.
    FrmInvoiceRegister *m_form = nullptr;
};

// The order matters. The set must exist before logIn() can publish its connection text, and the
// driver must stand before the form, because the form can already raise a box while it is being
// constructed, as noEditionAtLoad() shows.
void TstFrmInvoiceRegister::init()
{
    m_set = std::make_unique<TestAccountSet>();
    SalesInvoiceFixture::logIn(*m_set);
    m_driver = std::make_unique<FormDriver>();
    m_form = new FrmInvoiceRegister;
    m_form->show();
    // Focus, key presses and the isVisible() checks depend on a window that is really on screen.
    QVERIFY(QTest::qWaitForWindowExposed(m_form));
}

// Tears down in the reverse order of init(), so the form goes while the driver and the account set
// still exist. Deleting a null form is harmless, which covers a case that ended before its form
// was built.
void TstFrmInvoiceRegister::cleanup()
{
    delete m_form;
    m_form = nullptr;
    m_driver.reset();
    m_set.reset();
}

// Replaces the content of the entry grid. It is first cut down to the header and then grown to the
// header plus the given rows, so four entries make five grid rows. The texts go straight into the
// cells, past the floating editor and its checks.
void TstFrmInvoiceRegister::fill(const QList<Row> &rows)
{
    FlexGrid *grid = m_form->fg2;
    grid->setRows(1);
    grid->setRows(int(rows.size()) + 1);
    for (int r = 0; r < rows.size(); ++r)
        for (int c = 0; c < rows[r].size(); ++c)
            grid->setTextMatrix(r + 1, c, rows[r][c]);
}

// Returns column 2 of the rows below the header, untrimmed and with the empty last row included.
// After a save, this is what the form has left for the clerk.
QStringList TstFrmInvoiceRegister::gridGroups() const
{
    QStringList groups;
    for (int r = 1; r < m_form->fg2->Rows(); ++r)
        groups << m_form->fg2->TextMatrix(r, 2);
    return groups;
}

// Goes through the store function instead of the form, so the entry grid stays untouched. QCOMPARE
// returns from this helper only: after a failed registration the calling case still runs on,
// though it counts as failed.
void TstFrmInvoiceRegister::registerGroup(const QString &name, const QString &start, const QString &end)
{
    const Row g = group(name, start, end);
    // The last member, the remark, is left empty, which is why an untouched number later reads
    // "登记|" with nothing behind the bar.
    QCOMPARE(registerInvoiceGroup(m_set->connString(), InvoiceGroupEntry{g[0], g[1], g[2], g[3], g[4], g[5], g[6], {}},
                                  QStringLiteral("张三"), QStringLiteral("2024-03-15")),
             RegisterGroupResult::Registered);
}

// The whole register, as the list runs before the clerk's first condition.
void TstFrmInvoiceRegister::listAll()
{
    m_form->ShowList();
    QVERIFY(m_form->listShown());
}

// Makes the row of a number current, since the menu entries act on the current row. The first
// match in column 2 is taken, so the list should hold the number once; with two groups listed, "1"
// would stand there twice.
void TstFrmInvoiceRegister::select(const QString &number)
{
    for (int r = 1; r < m_form->MsgFind->Rows(); ++r)
        if (m_form->MsgFind->TextMatrix(r, 2) == number) {
            m_driver->clickCell(m_form->MsgFind, r, 2);
            QCOMPARE(m_form->MsgFind->Row(), r);
            return;
        }
    QFAIL(qPrintable(QStringLiteral("no listed number ") + number));
}

// Finds an entry in the drop-down menu of the tool "Modi" by its exact caption. Null means that no
// entry has that caption; callers trigger the result directly, so the caption passed must match
// the form's.
QAction *TstFrmInvoiceRegister::menuEntry(const QString &caption) const
{
    for (QAction *a : m_form->actionByKey(QStringLiteral("Modi"))->menu()->actions())
        if (a->text() == caption)
            return a;
    return nullptr;
}

// Moves to a cell by code and sends one key to the grid itself, not to an editor or list that may
// lie over it. What the key then opens depends on the column and on whether the row has an
// edition.
void TstFrmInvoiceRegister::pressOn(int row, int column, Qt::Key key)
{
    FlexGrid *grid = m_form->fg2;
    grid->setFocus();
    grid->setRow(row);
    grid->setCol(column);
    QTest::keyClick(grid, key);
}

// A fresh form has the header and one empty row to type into. The list has not been run yet, so
// the tools that work on its current row are off, and loading must not have raised a box.
void TstFrmInvoiceRegister::loadsEmpty()
{
    QCOMPARE(m_form->objectName(), QStringLiteral("Frm_发票登记"));
    QCOMPARE(m_form->windowTitle(), QStringLiteral("发票登记"));
    QCOMPARE(m_form->fg2->Rows(), 2);
    QCOMPARE(m_form->fg2->TextMatrix(0, 7), QStringLiteral("备注"));
    QCOMPARE(m_form->FpDetai->Rows(), 3);
    QCOMPARE(m_form->FpDetai->TextMatrix(1, 1), QStringLiteral("默认版别"));
    QCOMPARE(m_form->MsgFind->Cols(), 12);
    QVERIFY(!m_form->listShown());
    QVERIFY(!m_form->actionByKey(QStringLiteral("kill"))->isEnabled());
    QVERIFY(!m_form->actionByKey(QStringLiteral("Modi"))->isEnabled());
    QCOMPARE(m_form->Combo1->count(), 2);
    QVERIFY(m_driver->takeBoxes().isEmpty());
}

// Each row gives the grid content, the groups stored afterwards, the boxes in their order and the
// groups left in the grid. Two kinds of trouble differ: text that is too wide or a range that is
// too large stops the save before anything is written, whereas an incomplete row stops it on the
// spot, with the groups above already stored.
void TstFrmInvoiceRegister::saves_data()
{
    QTest::addColumn<QList<Row>>("rows");
    // The groups stored with their row counts, "A:3"; "T" was registered before.
    QTest::addColumn<QStringList>("written");
    QTest::addColumn<QStringList>("boxes");
    // Column 2 after the save, with the blanks of a name kept as typed.
    QTest::addColumn<QStringList>("left");

    // A grid without any group still reports success. "T:2" is the group that saves() registers
    // beforehand with the numbers 1 and 2.
    QTest::newRow("only the empty row") << QList<Row>{kEmpty} << QStringList{QStringLiteral("T:2")}
                                        << QStringList{kSaved} << QStringList{QString()};
    // A single blank counts as no copies, which makes B incomplete. The save writes A, ends at B
    // without a complaint and leaves C in the grid too, although C is complete.
    Row noCopies = group(QStringLiteral("B"), QStringLiteral("1"), QStringLiteral("3"), QStringLiteral(" "));
    QTest::newRow("incomplete middle row")
        << QList<Row>{group(QStringLiteral("A"), QStringLiteral("1"), QStringLiteral("3")), noCopies,
                      group(QStringLiteral("C"), QStringLiteral("1"), QStringLiteral("3")), kEmpty}
        << QStringList{QStringLiteral("A:3"), QStringLiteral("T:2")} << QStringList{kSaved}
        << QStringList{QStringLiteral("B"), QStringLiteral("C"), QString()};
    // A taken name is reported and passed over; the save goes on with C. The name is compared
    // without its blanks, so " T " collides with "T", yet the row stays in the grid as typed. C
    // runs from "01" to "12" and so stores 12 numbers.
    QTest::newRow("taken group between two new ones")
        << QList<Row>{group(QStringLiteral("A"), QStringLiteral("1"), QStringLiteral("3")),
                      group(QStringLiteral(" T "), QStringLiteral("5"), QStringLiteral("9")),
                      group(QStringLiteral("C"), QStringLiteral("01"), QStringLiteral("12")), kEmpty}
        << QStringList{QStringLiteral("A:3"), QStringLiteral("C:12"), QStringLiteral("T:2")}
        << QStringList{QStringLiteral("改组发票已经添加！T"), kSaved} << QStringList{QStringLiteral(" T "), QString()};
    // A is stored and gone from the grid before the text "abc" fails as a number at B. B and C
    // remain, and the error box takes the place of the success box.
    QTest::newRow("copies no number in the second group")
        << QList<Row>{group(QStringLiteral("A"), QStringLiteral("1"), QStringLiteral("3")),
                      group(QStringLiteral("B"), QStringLiteral("1"), QStringLiteral("3"), QStringLiteral("abc")),
                      group(QStringLiteral("C"), QStringLiteral("1"), QStringLiteral("3")), kEmpty}
        << QStringList{QStringLiteral("A:3"), QStringLiteral("T:2")} << QStringList{QStringLiteral("类型不匹配")}
        << QStringList{QStringLiteral("B"), QStringLiteral("C"), QString()};
    // Nothing of the grid is written, not even the groups above the oversized one.
    QTest::newRow("group of 100,001 numbers")
        << QList<Row>{group(QStringLiteral("A"), QStringLiteral("1"), QStringLiteral("3")),
                      group(QStringLiteral(" B "), QStringLiteral("000001"), QStringLiteral("100001")),
                      group(QStringLiteral("C"), QStringLiteral("1"), QStringLiteral("3")), kEmpty}
        << QStringList{QStringLiteral("T:2")} << QStringList{QStringLiteral("每组发票不能超过100000张！B")}
        << QStringList{QStringLiteral("A"), QStringLiteral(" B "), QStringLiteral("C"), QString()};
    // So also for a text wider than the register holds.
    QTest::newRow("start of 40 digits in the second group")
        << QList<Row>{group(QStringLiteral("A"), QStringLiteral("1"), QStringLiteral("3")),
                      group(QStringLiteral("B"), QString(39, QLatin1Char('0')) + QLatin1Char('1'), QStringLiteral("3")),
                      kEmpty}
        << QStringList{QStringLiteral("T:2")} << QStringList{QStringLiteral("发票组、起始号和终止号不能超过20个字符！")}
        << QStringList{QStringLiteral("A"), QStringLiteral("B"), QString()};
    // Cell 7 is the remark, here one character over the limit of 200. The check comes ahead of all
    // writing, so A is not stored either and keeps its row.
    Row longRemark = group(QStringLiteral("B"), QStringLiteral("1"), QStringLiteral("3"));
    longRemark[7] = QString(201, QLatin1Char('x'));
    QTest::newRow("remark of 201 characters")
        << QList<Row>{group(QStringLiteral("A"), QStringLiteral("1"), QStringLiteral("3")), longRemark, kEmpty}
        << QStringList{QStringLiteral("T:2")} << QStringList{QStringLiteral("备注不能超过200个字符！")}
        << QStringList{QStringLiteral("A"), QStringLiteral("B"), QString()};
    // Cell 1 is the edition name, here one character over the limit of 50. As with the remark, the
    // whole save is refused and A stays in the grid.
    Row longEditionName = group(QStringLiteral("B"), QStringLiteral("1"), QStringLiteral("3"));
    longEditionName[1] = QString(51, QChar(0x7248));
    QTest::newRow("edition name of 51 characters")
        << QList<Row>{group(QStringLiteral("A"), QStringLiteral("1"), QStringLiteral("3")), longEditionName, kEmpty}
        << QStringList{QStringLiteral("T:2")} << QStringList{QStringLiteral("版别名称不能超过50个字符！")}
        << QStringList{QStringLiteral("A"), QStringLiteral("B"), QString()};
    // No number lies between 9 and 3, so A remains in the grid without a box of its own, while C
    // below it is stored. The input has no empty last row, yet one is expected after the save.
    QTest::newRow("end below start") << QList<Row>{group(QStringLiteral("A"), QStringLiteral("9"), QStringLiteral("3")),
                                                   group(QStringLiteral("C"), QStringLiteral("1"), QStringLiteral("3"))}
                                     << QStringList{QStringLiteral("C:3"), QStringLiteral("T:2")} << QStringList{kSaved}
                                     << QStringList{QStringLiteral("A"), QString()};
}

// Registers "T" first so that the data can collide with it, then saves through the toolbar and
// compares boxes, stored counts and remaining rows.
void TstFrmInvoiceRegister::saves()
{
    QFETCH(QList<Row>, rows);
    QFETCH(QStringList, written);
    QFETCH(QStringList, boxes);
    QFETCH(QStringList, left);
    registerGroup(QStringLiteral("T"), QStringLiteral("1"), QStringLiteral("2"));
    fill(rows);
    // Two answers are enough, since no data row expects more than two boxes.
    m_driver->answer({MsgBoxResult::Ok, MsgBoxResult::Ok});
    m_driver->clickTool(m_form, QStringLiteral("存盘"));
    QCOMPARE(m_driver->takeBoxes(), boxes);
    QStringList stored;
    // The groups are counted in this fixed order, so the expected list must follow it as well: A,
    // B, C, T. A group without rows is left out and does not appear as "B:0".
    for (const QString &g : {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("T")}) {
        const int n = m_set->scalar(QStringLiteral("SELECT count(*) FROM 发票领用 WHERE 发票组 = ?"), {g}).toInt();
        if (n > 0)
            stored << g + QLatin1Char(':') + QString::number(n);
    }
    QCOMPARE(stored, written);
    QCOMPARE(gridGroups(), left);
}

// Crosses the four menu entries with the five states, which makes 20 rows, and adds one cancelled
// run per entry. The expected texts have the form that state() returns, state and remark with a
// bar between them.
void TstFrmInvoiceRegister::menu_data()
{
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("before");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QStringList>("boxes");
    QTest::addColumn<QString>("after");
    QTest::addColumn<QString>("other"); // number 2 of the group, registered

    const QStringList states = {QStringLiteral("登记"), QStringLiteral("领用"), QStringLiteral("挂失"),
                                QStringLiteral("作废"), QStringLiteral("已开")};
    // menu() gives both numbers the remark "首批". Finding it again behind the old state means that
    // the entry changed nothing.
    const QString kept = QStringLiteral("|首批");
    const QString reg = QStringLiteral("登记|首批");
    // A change of state replaces the remark with its own marker, surrounding blanks included, so
    // "首批" is gone afterwards.
    const QString issued = QStringLiteral("领用|  领用 ");
    for (const QString &s : states) {
        // Loss and voiding are open to registered and issued numbers. The other three states get
        // the refusal at once, without being asked first.
        const bool open = s == QStringLiteral("登记") || s == QStringLiteral("领用");
        for (const auto &[entry, marker] : {std::pair{QStringLiteral("挂失"), QStringLiteral("挂失|  挂失 ")},
                                            std::pair{QStringLiteral("作废"), QStringLiteral("作废|  作废 ")}}) {
            // "挂失" on "登记" gives the question "你是否确认挂失该发票？", and on "已开" the refusal "你不能挂失该张发票！".
            const QStringList boxes =
                open ? QStringList{QStringLiteral("你是否确认") + entry + QStringLiteral("该发票？")}
                     : QStringList{QStringLiteral("你不能") + entry + QStringLiteral("该张发票！")};
            QTest::addRow("%s on %s", qPrintable(entry), qPrintable(s))
                << entry << s << true << boxes << (open ? marker : s + kept) << reg;
        }
        // Issuing works on the whole group but changes registered numbers alone, and it changes
        // nothing if the current number is already issued. With number 1 on "登记" both numbers
        // become issued; on "作废" number 1 stays and number 2 is issued; on "领用" number 2 stays
        // registered. The question is asked in all three situations.
        const bool issues = s != QStringLiteral("领用");
        QTest::addRow("领用 on %s", qPrintable(s))
            << QStringLiteral("领用") << s << true << QStringList{QStringLiteral("你是否确认领用该组发票？")}
            << (s == QStringLiteral("登记") ? issued : s + kept) << (issues ? issued : reg);
        // Reopening asks first and checks afterwards, so a registered number gets the question and
        // then the refusal. From the other four states the number ends as "领用" with a new remark,
        // and number 2 is not touched.
        QStringList reopen{QStringLiteral("你是否确认重开该发票？")};
        if (s == QStringLiteral("登记"))
            reopen << QStringLiteral("不能对该发票重开!");
        QTest::addRow("重开 on %s", qPrintable(s)) << QStringLiteral("重开") << s << true << reopen
                                                   << (s == QStringLiteral("登记") ? s + kept : issued) << reg;
    }
    // The cancelled runs start from states in which the entry would have taken effect, so an
    // unchanged text is due to the cancel and not to a refusal.
    QTest::newRow("挂失 cancelled") << QStringLiteral("挂失") << QStringLiteral("领用") << false
                                    << QStringList{QStringLiteral("你是否确认挂失该发票？")}
                                    << QStringLiteral("领用|首批") << reg;
    QTest::newRow("作废 cancelled") << QStringLiteral("作废") << QStringLiteral("登记") << false
                                    << QStringList{QStringLiteral("你是否确认作废该发票？")} << reg << reg;
    QTest::newRow("领用 cancelled") << QStringLiteral("领用") << QStringLiteral("登记") << false
                                    << QStringList{QStringLiteral("你是否确认领用该组发票？")} << reg << reg;
    QTest::newRow("重开 cancelled") << QStringLiteral("重开") << QStringLiteral("已开") << false
                                    << QStringList{QStringLiteral("你是否确认重开该发票？")}
                                    << QStringLiteral("已开|首批") << reg;
}

// Puts number 1 into the state under test and triggers the entry on it. Number 2 stays registered
// beforehand and shows whether the entry reached beyond the current row.
void TstFrmInvoiceRegister::menu()
{
    QFETCH(QString, entry);
    QFETCH(QString, before);
    QFETCH(bool, ok);
    QFETCH(QStringList, boxes);
    QFETCH(QString, after);
    QFETCH(QString, other);
    registerGroup(QStringLiteral("G1"), QStringLiteral("1"), QStringLiteral("2"));
    // Must be stored before listAll(), because the listed state decides whether "挂失" and "作废" ask
    // their question or refuse at once.
    m_set->exec(QStringLiteral("UPDATE 发票领用 SET 状态 = ?, 备注 = '首批' WHERE 发票代码 = '1'"), {before});
    m_set->exec(QStringLiteral("UPDATE 发票领用 SET 备注 = '首批' WHERE 发票代码 = '2'"));
    listAll();
    select(QStringLiteral("1"));
    // The second answer is used when a registered number is reopened, where the refusal follows
    // the confirmed question.
    m_driver->answer({ok ? MsgBoxResult::Ok : MsgBoxResult::Cancel, MsgBoxResult::Ok});
    menuEntry(entry)->trigger();
    QCOMPARE(m_driver->takeBoxes(), boxes);
    QCOMPARE(state(QStringLiteral("1")), after);
    QCOMPARE(state(QStringLiteral("2")), other);
    // The list shows what is stored now.
    QCOMPARE(m_form->MsgFind->TextMatrix(1, 6), after.section(QLatin1Char('|'), 0, 0));
    // Takes everything behind the first bar, so the blanks around a marker are compared too.
    QCOMPARE(m_form->MsgFind->TextMatrix(1, 12), after.section(QLatin1Char('|'), 1));
}

// The list is a snapshot that can be out of date. The question is asked by the listed state, but
// the stored state has to decide, so a confirmed entry is still refused and the list then shows
// what is really stored.
void TstFrmInvoiceRegister::changedAtAnotherDeskMeanwhile()
{
    registerGroup(QStringLiteral("G1"), QStringLiteral("1"), QStringLiteral("2"));
    listAll();
    for (const auto &[entry, refusal] : {std::pair{QStringLiteral("挂失"), QStringLiteral("你不能挂失该张发票！")},
                                         std::pair{QStringLiteral("作废"), QStringLiteral("你不能作废该张发票！")}}) {
        select(QStringLiteral("1"));
        // The list still shows "登记"; an invoice used the number since.
        m_set->exec(QStringLiteral("UPDATE 发票领用 SET 状态 = '已开' WHERE 发票代码 = '1'"));
        m_driver->answer({MsgBoxResult::Ok, MsgBoxResult::Ok});
        menuEntry(entry)->trigger();
        QCOMPARE(m_driver->takeBoxes(),
                 (QStringList{QStringLiteral("你是否确认") + entry + QStringLiteral("该发票？"), refusal}));
        QCOMPARE(state(QStringLiteral("1")), QStringLiteral("已开|"));
        QCOMPARE(m_form->MsgFind->TextMatrix(1, 6), QStringLiteral("已开"));
        // Puts the number back and lists again, so that the second entry also starts from a row
        // showing "登记".
        m_set->exec(QStringLiteral("UPDATE 发票领用 SET 状态 = '登记' WHERE 发票代码 = '1'"));
        listAll();
    }
    // Listed as "领用"; another desk deleted the group and registered it again since.
    m_set->exec(QStringLiteral("UPDATE 发票领用 SET 状态 = '领用' WHERE 发票代码 = '2'"));
    listAll();
    select(QStringLiteral("2"));
    m_set->exec(QStringLiteral("UPDATE 发票领用 SET 状态 = '登记' WHERE 发票代码 = '2'"));
    // The listed "领用" would allow reopening; the refusal can come only from the stored "登记".
    m_driver->answer({MsgBoxResult::Ok, MsgBoxResult::Ok});
    menuEntry(QStringLiteral("重开"))->trigger();
    QCOMPARE(m_driver->takeBoxes(),
             (QStringList{QStringLiteral("你是否确认重开该发票？"), QStringLiteral("不能对该发票重开!")}));
    QCOMPARE(state(QStringLiteral("2")), QStringLiteral("登记|"));
    QCOMPARE(m_form->MsgFind->TextMatrix(2, 6), QStringLiteral("登记"));
}

// The list ends in an empty row: header, two numbers and that row make four, so the last index is
// 3. Entries used there show their boxes as usual but must not change a stored number.
void TstFrmInvoiceRegister::emptyLastRowAddressesNothing()
{
    registerGroup(QStringLiteral("G1"), QStringLiteral("1"), QStringLiteral("2"));
    listAll();
    const int last = m_form->MsgFind->Rows() - 1;
    QCOMPARE(last, 3);
    FormDriver &d = *m_driver;
    d.clickCell(m_form->MsgFind, last, 2);
    // Five boxes are expected: a refusal for "挂失", a question for "领用", a question and a refusal
    // for "重开", and a question for "删除".
    d.answer({MsgBoxResult::Ok, MsgBoxResult::Ok, MsgBoxResult::Ok, MsgBoxResult::Ok, MsgBoxResult::Ok});
    menuEntry(QStringLiteral("挂失"))->trigger();
    menuEntry(QStringLiteral("领用"))->trigger();
    // A confirmed entry may list anew and move the current row, so the empty row is clicked again
    // before the next step.
    d.clickCell(m_form->MsgFind, last, 2);
    menuEntry(QStringLiteral("重开"))->trigger();
    d.clickCell(m_form->MsgFind, last, 2);
    d.clickTool(m_form, QStringLiteral("删除"));
    QCOMPARE(d.takeBoxes(),
             (QStringList{QStringLiteral("你不能挂失该张发票！"), QStringLiteral("你是否确认领用该组发票？"),
                          QStringLiteral("你是否确认重开该发票？"), QStringLiteral("不能对该发票重开!"),
                          QStringLiteral("你是否确认删除改组发票？")}));
    QCOMPARE(state(QStringLiteral("1")), QStringLiteral("登记|"));
    QCOMPARE(state(QStringLiteral("2")), QStringLiteral("登记|"));
}

// Two groups give the condition something to leave out. The three numbers of G2 make five rows
// with the header and the empty last row; the whole register would make seven.
void TstFrmInvoiceRegister::listKeepsItsOwnCondition()
{
    registerGroup(QStringLiteral("G1"), QStringLiteral("1"), QStringLiteral("2"));
    registerGroup(QStringLiteral("G2"), QStringLiteral("1"), QStringLiteral("3"));
    FormDriver &d = *m_driver;
    d.queryWithOneCondition(m_form, QStringLiteral("发票组"), QStringLiteral("="), QStringLiteral("G2"));
    QCOMPARE(m_form->MsgFind->Rows(), 5);
    QVERIFY(m_form->actionByKey(QStringLiteral("kill"))->isEnabled());
    QVERIFY(m_form->actionByKey(QStringLiteral("Modi"))->isEnabled());
    QCOMPARE(m_form->actionByKey(QStringLiteral("stop"))->text(), QStringLiteral("返回"));

    // Another form lists something else through the shared exchange meanwhile.
    query::SearchCondition other;
    other.append(query::SearchClause{query::SearchJoin::And,
                                     QStringLiteral("发票登记查询.发票组"),
                                     query::SearchFieldKind::Plain,
                                     query::SearchRelation::Equal,
                                     QStringLiteral("nothing"),
                                     {},
                                     query::SearchValueType::Text});
    // Overwrites the condition that forms share. If the form read it again to refresh its list
    // instead of keeping its own, the list would come back empty.
    query::SearchWhere = other;
    select(QStringLiteral("2"));
    d.answer({MsgBoxResult::Ok});
    menuEntry(QStringLiteral("挂失"))->trigger();
    QCOMPARE(d.takeBoxes(), QStringList{QStringLiteral("你是否确认挂失该发票？")});
    // Five rows again after "挂失" show that the refresh used the condition of the original query.
    QCOMPARE(m_form->MsgFind->Rows(), 5);
    QCOMPARE(m_form->MsgFind->TextMatrix(2, 3), QStringLiteral("G2"));
    QCOMPARE(m_form->MsgFind->TextMatrix(2, 6), QStringLiteral("挂失"));

    // "删除" takes the current row's group and lists again with the same condition: nothing is left.
    d.answer({MsgBoxResult::Ok});
    d.clickTool(m_form, QStringLiteral("删除"));
    QCOMPARE(d.takeBoxes(), QStringList{QStringLiteral("你是否确认删除改组发票？")});
    QCOMPARE(m_set->scalar(QStringLiteral("SELECT count(*) FROM 发票领用 WHERE 发票组 = 'G2'")).toInt(), 0);
    // G1 also has numbers 1 and 2, so its two remaining rows show that the deletion goes by group
    // and not by number.
    QCOMPARE(m_set->scalar(QStringLiteral("SELECT count(*) FROM 发票领用 WHERE 发票组 = 'G1'")).toInt(), 2);
    QCOMPARE(m_form->MsgFind->Rows(), 2);

    // "返回" leaves the list and turns the list's buttons off.
    d.clickTool(m_form, QStringLiteral("返回"));
    QVERIFY(!m_form->listShown());
    QVERIFY(!m_form->actionByKey(QStringLiteral("kill"))->isEnabled());
    QCOMPARE(m_form->actionByKey(QStringLiteral("stop"))->text(), QStringLiteral("退出"));
}

// The register is emptied behind the form's back, so the four rows at the end can only be the old
// list. A query run in spite of the cancel would leave no "G1" to show.
void TstFrmInvoiceRegister::cancelledQueryShowsTheOldList()
{
    registerGroup(QStringLiteral("G1"), QStringLiteral("1"), QStringLiteral("2"));
    listAll();
    // Hidden on purpose, so that the later check proves that the cancelled query brings the list
    // back into view.
    m_form->MsgFind->hide();
    m_set->exec(QStringLiteral("DELETE FROM 发票领用"));
    FormDriver &d = *m_driver;
    // The dialog is modal and holds up the tool click until it closes, so the click that ends it
    // has to be arranged in advance.
    d.whenModal([&d](QWidget *dialog) { d.click(d.control<QPushButton>(dialog, QStringLiteral("Command4"))); });
    d.clickTool(m_form, QStringLiteral("查询"));
    QVERIFY(m_form->listShown());
    QCOMPARE(m_form->MsgFind->Rows(), 4);
    QCOMPARE(m_form->MsgFind->TextMatrix(1, 3), QStringLiteral("G1"));
    QVERIFY(m_form->actionByKey(QStringLiteral("Modi"))->isEnabled());
}

// The steps build on one another: the edition picked for row 1 is what lets later keys open the
// type list and the editor in that row.
void TstFrmInvoiceRegister::escAndPickers()
{
    FrmInvoiceRegister *f = m_form;
    // Esc opens nothing, even in column 0, where other keys bring up the edition picker.
    pressOn(1, 0, Qt::Key_Escape);
    QVERIFY(!f->Picture2->isVisible());
    // Without an edition only columns 0 and 1 answer a key, with the picker.
    pressOn(1, 2, Qt::Key_A);
    QVERIFY(!f->Picture2->isVisible());
    QVERIFY(!f->Text3->isVisible());
    pressOn(1, 1, Qt::Key_A);
    QVERIFY(f->Picture2->isVisible());
    // One click on the edition fills both code and name, although the key was pressed in the name
    // column, and the grid grows from two rows to three.
    m_driver->clickCell(f->FpDetai, 1, 0);
    QVERIFY(!f->Picture2->isVisible());
    QCOMPARE(f->fg2->TextMatrix(1, 0), QStringLiteral("01"));
    QCOMPARE(f->fg2->TextMatrix(1, 1), QStringLiteral("默认版别"));
    QCOMPARE(f->fg2->Rows(), 3);

    // Column 3 opens the type list, never the editor.
    pressOn(1, 3, Qt::Key_A);
    QVERIFY(f->Combo1->isVisible());
    QVERIFY(!f->Text3->isVisible());
    m_driver->choose(f->Combo1, QStringLiteral("专用发票"));
    QCOMPARE(f->fg2->TextMatrix(1, 3), QStringLiteral("专用发票"));
    QVERIFY(!f->Combo1->isVisible());

    // With an edition, column 0 opens the editor with the cell's text; the key is not typed.
    pressOn(1, 0, Qt::Key_A);
    QVERIFY(f->Text3->isVisible());
    QCOMPARE(f->Text3->text(), QStringLiteral("01"));
    // The typed "2" lands behind "01" and gives "012". A selected text would have been replaced by
    // it, so the editor must open with nothing selected.
    QTest::keyClicks(f->Text3, QStringLiteral("2"));
    QTest::keyClick(f->Text3, Qt::Key_Return);
    QVERIFY(!f->Text3->isVisible());
    QCOMPARE(f->fg2->TextMatrix(1, 0), QStringLiteral("012"));
    // Return writes the edit and stays on the cell instead of moving on.
    QCOMPARE(f->fg2->Row(), 1);
    QCOMPARE(f->fg2->Col(), 0);

    // Leaving a cell writes the edit; picking into a row below an empty row adds none.
    pressOn(1, 2, Qt::Key_Return);
    QTest::keyClicks(f->Text3, QStringLiteral("G9"));
    m_driver->clickCell(f->fg2, 1, 4);
    QCOMPARE(f->fg2->TextMatrix(1, 2), QStringLiteral("G9"));
    QVERIFY(!f->Text3->isVisible());
    // Grows the grid by code to leave row 2 empty above row 3, the one that is picked into next.
    f->fg2->setRows(4);
    pressOn(3, 0, Qt::Key_A);
    m_driver->clickCell(f->FpDetai, 1, 1);
    QCOMPARE(f->fg2->TextMatrix(3, 1), QStringLiteral("默认版别"));
    QCOMPARE(f->fg2->Rows(), 4);
    // A double click opens the pickers only.
    m_driver->doubleClickCell(f->fg2, 1, 5);
    QVERIFY(!f->Text3->isVisible());
    QVERIFY(m_driver->takeBoxes().isEmpty());
}

// Delete goes by the current cell: on an empty one nothing happens, on a filled one the whole row
// is removed.
void TstFrmInvoiceRegister::deleteKey_data()
{
    // Counts the header: 3 stands for header, A and the empty row, and 4 adds B.
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("column");
    QTest::addColumn<QStringList>("left");
    QTest::newRow("empty cell") << 3 << 7 << QStringList{QStringLiteral("A"), QString()};
    QTest::newRow("one group") << 3 << 2 << QStringList{QString()};
    QTest::newRow("two groups") << 4 << 2 << QStringList{QStringLiteral("B"), QString()};
}

void TstFrmInvoiceRegister::deleteKey()
{
    QFETCH(int, rows);
    QFETCH(int, column);
    QFETCH(QStringList, left);
    QList<Row> groups{group(QStringLiteral("A"), QStringLiteral("1"), QStringLiteral("3"))};
    // The row count from the data is not set on the grid; it merely decides whether B is put in.
    if (rows == 4)
        groups << group(QStringLiteral("B"), QStringLiteral("1"), QStringLiteral("3"));
    groups << kEmpty;
    fill(groups);
    pressOn(1, column, Qt::Key_Delete);
    QCOMPARE(gridGroups(), left);
}

// Start 1 with 5 copies calls for the end 5. The typed 6 makes six numbers and so brings the
// warning.
void TstFrmInvoiceRegister::copiesWarning()
{
    FrmInvoiceRegister *f = m_form;
    fill({group(QStringLiteral("A"), QStringLiteral("1"), QString(), QStringLiteral("5")), kEmpty});
    pressOn(1, 6, Qt::Key_Return);
    QTest::keyClicks(f->Text3, QStringLiteral("6"));
    m_driver->answer({MsgBoxResult::Ok});
    // Return was not pressed: clicking another cell commits the text, and this alone must run the
    // count check.
    m_driver->clickCell(f->fg2, 1, 7);
    QCOMPARE(m_driver->takeBoxes(), QStringList{QStringLiteral("份数不符，请重新输入！")});
    // The cell has already taken the 6, while the editor stands open again and empty for another
    // try.
    QCOMPARE(f->fg2->TextMatrix(1, 6), QStringLiteral("6"));
    QVERIFY(f->Text3->isVisible());
    QCOMPARE(f->Text3->text(), QString());

    // A matching end says nothing; the count only warns, and the group saves as typed.
    f->Text3->hide();
    pressOn(1, 6, Qt::Key_Return);
    f->Text3->setText(QStringLiteral("5"));
    QTest::keyClick(f->Text3, Qt::Key_Return);
    QVERIFY(m_driver->takeBoxes().isEmpty());
    // Written past the editor and its check, so the mismatch reaches the save.
    f->fg2->setTextMatrix(1, 6, QStringLiteral("6"));
    m_driver->answer({MsgBoxResult::Ok});
    m_driver->clickTool(f, QStringLiteral("存盘"));
    // The range 1 to 6 decides how many numbers are stored, while the 5 is stored as typed: six
    // rows with 份数 5.
    QCOMPARE(m_set->scalar(QStringLiteral("SELECT count(*) FROM 发票领用 WHERE 份数 = 5")).toInt(), 6);
}

// Editions are read while a form is being built, so the form from init() has to go, and a second
// one is built after the table has been emptied. The box comes from the constructor, which is why
// its answer is queued first and no show() is needed.
void TstFrmInvoiceRegister::noEditionAtLoad()
{
    delete m_form;
    // Cleared at once, so that cleanup() does not delete the old form again if the case ends
    // before the new one exists.
    m_form = nullptr;
    m_set->exec(QStringLiteral("DELETE FROM 发票版别"));
    m_driver->answer({MsgBoxResult::Ok});
    m_form = new FrmInvoiceRegister;
    QCOMPARE(m_driver->takeBoxes(), QStringList{QStringLiteral("没有初始化发票版别信息！")});
    QVERIFY(m_form->FpDetai->Rows() <= 2);
}

// Supplies main() with an application object. The moc output is included below because the
// Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TstFrmInvoiceRegister)
#include "tst_frminvoiceregister.moc"
