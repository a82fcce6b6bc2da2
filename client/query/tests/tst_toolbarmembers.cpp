/*
 * Holds the toolbar's member table to a hand-written copy of what it must contain, then tries that
 * table against a real account-set schema. The copy and the program's table are paired by
 * position, so the first test checks that their sizes agree before it compares them row by row.
 * The other tests leave the copy aside: each opens its own account set and walks or looks up the
 * program's members, checking field types, a query plan and the running of the list statements. No
 * test leaves state behind for another.
 */
#include <QTest>

#include "client/query/search_store.h"
#include "client/query/toolbarmember.h"
#include "schema/testing/testaccountset.h"

using namespace query;

namespace {

// Every member of the frame as the system names it: caption, kind (R record editor, D document,
// V voucher, B report, L ledger, K typed-key form, S special), dispatch by caption or key, whether
// the list keeps to the current period, the list's SELECT, its headings and, where they differ, the
// headings the list shows before its first find. Texts keep their blanks: they size the columns.
struct ExpectedMember {
    // Also names the test row, so a failure is reported under this text. It identifies a member
    // where the caption cannot: 付款单 is the caption of both FrmFuKuan and FrmSaleAcc.
    const char *form;
    const char *caption;
    char kind;
    char dispatch; // 'c' caption, 'k' key
    bool period;
    // Empty for a member without a list statement, as in the ledger rows and FrmSaleAcc; headings
    // is then empty too.
    const char *select;
    const char *headings;
    // Null means the list starts with the same text as headings, so only the rows that differ,
    // such as FrmPrdLeaveReport, spell it out.
    const char *loadHeadings = nullptr;
};

// Row order is part of the expectation: row i is compared with toolbarMembers().at(i), so a new
// member goes at the same position in both tables. Texts are compared character for character,
// doubled and trailing blanks included. Headings need not match the SELECT's columns in number:
// Frm_库存物品余额表 selects five columns under seven headings.
const ExpectedMember kMembers[] = {
    {"FrmPrd", "产品管理", 'R', 'c', false,
     "SELECT  PrdCode,FZCode,PrdName,guige,unit,unitiont,AvaDate,LCount,UCount,ClassName from B_PrdFile",
     "产品编码|辅助码|产品名称|规格|单位|件装|有效期|下限|上限|类别  "},
    {"Frmcstm", "客户管理", 'R', 'c', false,
     "SELECT  CstmID,SXName,Addr,GHLXR,TELNAME,MOBILE,ProviceName,CityName  from B_CstmDetail",
     "客户编码|客户名称|地址|联系人|电话|手机|省份|城市 "},
    {"FrmVendMGT", "供应商管理", 'R', 'c', false,
     "SELECT  VencherID,SXName,Addr,GHLXR,TELNAME,MOBILE,ProviceName,CityName  from B_VercherDetail",
     "供应商编码|供应商名称|地址|联系人|电话|手机|省份|城市 "},
    {"FrmPurOrder", "采购合同", 'D', 'c', true,
     "SELECT numid,VencherName,PurCode,TUserName,PrdCode,PrdName,guige,unit,Num,Price,sub,runfee  from VW_Pur_Detail",
     "单据号|供应商名称|合同号|制单人|产品代码|产品名称|规格|单位|数量|价格|金额|运费  "},
    {"FrminvOrder", "入库单", 'D', 'c', true,
     "SELECT InvName,numid,invID,InvClass,VencherName,PurCode,TUserName,PrdCode,PrdName,guige,unit,QTY,checkflag  "
     "from VW_In_InDetail",
     "库房|单据号|入库单号|入库方式 |供应商名称|合同号|制单人|产品代码|产品名称|规格|单位|数量|是否记账 "},
    {"FrmOutInv", "出库单", 'D', 'c', true,
     "SELECT InvName,numid,invID,outClass,cstmname,saleCode,TUserName,PrdCode,PrdName,guige,unit,QTY,checkflag  "
     "from VW_Prd_OutInv",
     "库房|单据号|出库单号|出库方式|客户名称|订单号|制单人|产品代码|产品名称|规格|单位|数量|是否记账"},
    {"FrmSaleOrder", "销售订单", 'D', 'c', true,
     "SELECT numid,CstmName,Orderid,SellerName,CheckFlag,PrdCode,PrdName,guige,unit,qty,notaxPrice,discount,Ssub  "
     "from VW_Sale_OrderDetail",
     "单据号|客户名称|销售单号|销售员|记账标示|产品代码|产品名称|规格|单位|数量|价格 |折扣 |金额 "},
    {"FrmFuKuan", "付款单", 'V', 'c', true,
     "SELECT numid,fkCode,VencherName,checkFlag,checkman,Sub,pctime  from vw_pur_fukuan_detail ",
     "单据号|结算单编码|供应商名称|单据状态|记账人|付款金额|付款日期 "},
    {"FrmAccPurInvoice", "采购结算", 'V', 'c', true,
     "SELECT numid,PayCode,VencherName,checkFlag,checkman,Sub,pctime  from vw_pur_acc_detail ",
     "单据号|结算单编码|供应商名称|单据状态|记账人|结算金额|结算日期 "},
    {"Frmhuikuan", "销售回款", 'V', 'c', true,
     "SELECT numid,PayCode,cstmname,checkFlag,CheckMan,HuikSub,pctime  from HuiKuanDetailsearch ",
     "单据号|单据编码|客户名称|结算状态|记账人|回款金额|单据日期 "},
    {"FrmAccSaleOrder", "销售结算", 'V', 'c', true,
     "SELECT numid,accCode,CstmName,Invoicecode,checkFlag,checkman,Sub,pctime  from vw_sale_acc_detail ",
     "单据号|结算单编码|客户名称|发票编码|结算状态|结算人|结算金额|结算日期 "},
    {"FrmSaleAcc", "付款单", 'V', 'c', true, "", ""},
    {"FrmPrdLeaveReport", "应付货物余额报表", 'B', 'c', false,
     "SELECT VencherName,PrdCode,PrdName,guige,unit,Qty  from vw_prd_leave_detail ",
     "供应商名称|产品代码|产品名称|规格|单位|数量  ",
     "供应商名称     |产品代码       |产品名称      |规格        |单位 | 应付数量 "},
    {"FrmCstmRemsub", "客户预收余额表", 'B', 'c', false, "SELECT CSTMID,CSTMNAME,Sub  from VW_CstmHuiKRemSub ",
     "客户编码  |客户名称          | 预收余额          "},
    {"Frm_应付货物余额", "本期应付期货余额", 'B', 'c', false,
     "SELECT VencherName,PrdCode,PrdName,guige,unit,Qty  from vw_prd_leave_detail ",
     "供应商名称|产品代码|产品名称|规格|单位|数量  "},
    {"Frm_应付账款余额", "本期应付账款余额", 'B', 'c', false,
     "SELECT VendorID,VencherName,PurInvoiceIDTrue,PurInvoiceDate,RemSUB  from rep_vendor_sub ",
     "供应商编码|供应商名称|发票编码|发票日期  |金额  "},
    {"Frm_预付余额报表", "本期预付账款余额", 'B', 'c', false,
     "SELECT VencherID,VencherName,SUB  from rep_vendor_remsub ", "供应商编码|供应商名称|金额  "},
    {"Frm_销售货物余额", "本期应收期货余额", 'B', 'c', false,
     "SELECT cstmid,cstmname,prdcode,prdname,guige,unit,qty  from rep_cstm_remprd ",
     "客户编码     |客户名称     |产品编码|产品名称|规格|单位  |数量    "},
    {"Frm_应收账款余额", "本期应收账款余额", 'B', 'c', false,
     "SELECT cstmid,cstmName,InvoiceCode,pctime,Remsub  from rep_cstm_sub ",
     "客户编码     |客户名称       |发票编码|发票日期   |余额    "},
    {"Frm_预收账款余额", "本期预收账款余额", 'B', 'c', false, "SELECT cstmid,cstmName,sub  from rep_cstm_remsub ",
     "客户编码     |客户名称         |余额    "},
    {"Frm_库存物品余额表", "库存物品余额表", 'B', 'c', false,
     "SELECT prdcode,prdname,guige,unit,qty  from rep_inv_status_search ",
     "产品编码|产品名称|规格|单位  |数量   |单价 |金额   "},
    {"Frm_销售帐龄分析", "销售帐龄分析", 'B', 'c', false, "SELECT cstmid,cstmname,pctime,remsub  from Rem_Cstm_ZL ",
     "客户编码|客户名称|开票日期|金额  |帐龄  "},
    {"Frm_本期销售利润分析", "本期销售利润分析", 'B', 'c', true,
     "SELECT cstmid,cstmname,prdcode,prdname,guige,unit,qty,sub,f_jiae  from Rep_Prdinvoicesub ",
     "客户编码     |客户名称     |产品编码|产品名称|规格|单位  |数量   "
     "|销售金额|销售价额|成本价|成本金额|利润额|利润率 "},
    {"Frm_销售区域分析", "销售区域分析", 'B', 'c', false, "SELECT ProviceName,SUB  from VW_Sale_For_Priovnce ",
     "省份     |销售额    "},
    {"Frm_本期应付期货明细账", "本期应付期货明细账", 'L', 'c', false, "", ""},
    {"Frm_本月应付账款明细账", "本期应付账款明细账", 'L', 'c', false, "", ""},
    {"Frm_本月预付账款明细账", "本期预付账款明细账", 'L', 'c', false, "", ""},
    {"Frm_本期冲回发票明细", "本期冲回发票明细", 'L', 'c', false, "", ""},
    {"Frm_本月应收期货明细账", "本期应收期货明细账", 'L', 'c', false, "", ""},
    {"Frm_本月应收账款明细账", "本期应收账款明细账", 'L', 'c', false, "", ""},
    {"Frm_本月预收明细表", "本期预收账款明细账", 'L', 'c', false, "", ""},
    {"Frm_本期库存明细表", "本期库存明细表", 'L', 'c', false, "", ""},
    {"Frm_库存日报表", "库存日报表", 'L', 'c', false, "", ""},
    {"Frm_月产品总账报表", "月产品总账报表", 'L', 'c', false, "", ""},
    {"Frm_PrdPd", "[库房盘点]", 'K', 'k', true,
     "SELECT prdPdfileid, Pddate,deptcode,Resp, prdcode,prdname,guige,unit,zhangmqty, CurQty,yingkqty,remarks FROM "
     "prdpdsearch ",
     "盘点单号  |盘点日期  |库房编码|责任人  |产品编码 |产品名称         |规格          | 单位|账面数量 |盘点数 "
     "|盈亏数 "
     "|备注"},
    {"Frm_PrdYi", "产品移库管理", 'K', 'k', false,
     "SELECT fileid, outdept,indept,man,pctime, Prdcode,PrdName,guige,unit,qty from Inv_YK_Search",
     "单据号|移出库房|移入库房|制单人|单据日期|产品编码|产品名称|规格|单位|数量"},
    {"FrmPurInvoice", "采购发票管理", 'K', 'k', true,
     "SELECT Vouchid,PurInvoiceDate, PurInvoiceIDTrue,VencherName ,Acctoken,fptotal,prdcode,prdname,guige,unit,fpQty,"
     "TotalSub,EMP,ADUEMP,ID  FROM Purinvoice_Search ",
     "凭证号|开票日期|发票号 | 供货商 |记账标示|发票金额 |物料代码 |名称   |规格  |单位|数量  |金额 |登记人 "
     "|审核人|发票ID"},
    {"月末暂估入帐", "暂估入帐", 'K', 'k', true,
     "SELECT vencherid,VencherName,prdcode,PrdName,guige,unit,qty,price,sub FROM pur_zg_search ",
     "供应商编码|供应商名称|产品代码|产品名称 | 规格    | 单位 | 暂估数量 |暂估价格 |暂估金额  "},
    {"frm_销售发票", "销售发票管理", 'S', 'k', true,
     "SELECT numid,CstmName,InvoiceCode,SellerName,CheckFlag,PrdCode,PrdName,guige,unit,qty,Price,sub  from "
     "vw_invoiceFile",
     "单据号|客户名称|发票号|销售员|记账标示|产品代码|产品名称|规格|单位|数量|价格 |金额 "},
    {"Frmgj", "钩稽入库", 'S', 'c', false,
     "SELECT ID,Gj_date, PurInvoiceIDTrue, CheckInID,VencherID,VencherName,M_code,Prdname,guige, unit,GjQty,"
     "NoTaxPrice,  Taxsub,Totalsub, Yzfee fROM Gj_Fin_Search ",
     "钩稽单|钩稽日期|发票号 |入库单 |供应商编码|供货商 |物料代码 |名称   |规格  |单位|钩稽数量  |不含税价|  税额 | "
     "价税合计 |分摊杂费  "},
    {"Frm_发票登记", "发票登记", 'S', 'c', false,
     " select 版别代码,版别名称,发票代码,发票组,发票类别,份数,状态,领用人,领用时间,起始号,终止号,登记人,备注 from "
     "发票登记查询  ",
     "版别代码|版别名称|发票代码|发票组|发票类别|份数|状态|领用人|领用时间|起始号|终止号|登记人|备注",
     "版别代码|版别名称|发票代码|发票组|发票类别|份数|状态|领用人|领用时间|起始号|终止号|备注"},
};

// Turns the program's enum into the letter used in kMembers, so the two can be compared directly.
// A kind without a case falls through to '?', which no row uses, and so fails the comparison
// instead of passing as another kind.
char kindLetter(MemberKind kind)
{
    switch (kind) {
    case MemberKind::RecordEditor:
        return 'R';
    case MemberKind::Document:
        return 'D';
    case MemberKind::Voucher:
        return 'V';
    case MemberKind::Report:
        return 'B';
    case MemberKind::Ledger:
        return 'L';
    case MemberKind::TypedKey:
        return 'K';
    case MemberKind::Special:
        return 'S';
    }
    return '?';
}

// The declared type of a view's or table's column, upper-cased; empty when the schema does not have
// the view yet or, in SQLite, when the column is computed and so carries no type.
QString declaredType(const TestAccountSet &set, const QString &view, const QString &column)
{
    // Both statements take the view first and the column second, so one list of bound values
    // serves either backend. Names are compared in lower case because PostgreSQL folds unquoted
    // identifiers, while the member table writes them in mixed case. The current_schema()
    // condition keeps a view of the same name in another schema from answering.
    const QString sql =
        set.backend() == Backend::SQLite
            ? QStringLiteral("SELECT type FROM pragma_table_info(?) WHERE lower(name) = lower(?)")
            : QStringLiteral("SELECT data_type FROM information_schema.columns WHERE table_schema = current_schema() "
                             "AND lower(table_name) = lower(?) AND lower(column_name) = lower(?)");
    // Upper case is needed by isNumberType, whose search is case-sensitive: PostgreSQL reports
    // "integer", which would not match "INT" as it stands.
    return set.scalar(sql, {view, column}).toString().toUpper();
}

// Looks for a fragment anywhere in an upper-cased type, so lengths and longer spellings need no
// entries of their own: "BIGINT" matches by INT, "DOUBLE PRECISION" by DOUB and "DECIMAL(18,2)" by
// DECIMAL, while "VARCHAR(20)" matches nothing. An empty type also gives false, so a caller must
// sort out unknown columns first.
bool isNumberType(const QString &type)
{
    for (const char *word : {"INT", "REAL", "DOUB", "FLOA", "NUMERIC", "DECIMAL"})
        if (type.contains(QLatin1String(word)))
            return true;
    return false;
}

} // namespace

// Qt Test runs the private slots in the order declared. The slot ending in _data is not a test
// itself: it is called before the slot of the same name and supplies its rows.
class TstToolbarMembers : public QObject {
    Q_OBJECT
private slots:
    void everyMemberKeepsItsCaptionKindPeriodAndList_data();
    void everyMemberKeepsItsCaptionKindPeriodAndList();
    void numberFieldsAreTheSchemasNumberColumns();
    void purchaseInvoiceListReadsItsOrderUnsorted();
    void everyListRunsAsItsFormBuildsIt();
};

void TstToolbarMembers::everyMemberKeepsItsCaptionKindPeriodAndList_data()
{
    // The name and type given here must match the QFETCH in the test, which finds the column by
    // them.
    QTest::addColumn<int>("index");
    // A failed comparison returns at once, before any row is added, so no index can run past the
    // end of the shorter table.
    QCOMPARE(toolbarMembers().size(), int(std::size(kMembers)));
    for (int i = 0; i < int(std::size(kMembers)); ++i)
        QTest::newRow(kMembers[i].form) << i;
}

// Runs once per row. Each QCOMPARE returns on failure, so only the first difference of a member is
// shown, but the remaining members are still checked.
void TstToolbarMembers::everyMemberKeepsItsCaptionKindPeriodAndList()
{
    QFETCH(int, index);
    const ExpectedMember &d = kMembers[index];
    const ToolbarMember &m = toolbarMembers().at(index);
    // Comparing the form first proves that the two rows belong together; a member out of order
    // fails here instead of as a puzzling difference in caption or SELECT.
    QCOMPARE(m.form, QString::fromUtf8(d.form));
    QCOMPARE(m.caption, QString::fromUtf8(d.caption));
    QCOMPARE(kindLetter(m.kind), d.kind);
    // Anything other than ByKey counts as dispatch by caption.
    QCOMPARE(m.dispatch == Dispatch::ByKey ? 'k' : 'c', d.dispatch);
    QCOMPARE(m.periodFilter, d.period);
    QCOMPARE(m.select, QString::fromUtf8(d.select));
    QCOMPARE(m.headings, QString::fromUtf8(d.headings));
    // Both sides fall back to the ordinary headings when no separate text is given. For FrmPrd
    // this compares the headings again; for Frm_发票登记 it compares the shorter text that lacks 登记人.
    QCOMPARE(m.loadHeadings.isEmpty() ? m.headings : m.loadHeadings,
             QString::fromUtf8(d.loadHeadings ? d.loadHeadings : d.headings));
}

void TstToolbarMembers::numberFieldsAreTheSchemasNumberColumns()
{
    // A field declared text over a number column would compare "10" below "9"; one declared a number
    // over a text column would fail on PostgreSQL. Views of subsystems not built yet are skipped.
    const TestAccountSet set;
    // Counts the fields really compared, because a schema in which no column was found would
    // otherwise skip them all and pass.
    int checked = 0;
    for (const ToolbarMember &m : toolbarMembers()) {
        for (const SearchField &f : m.searchFields) {
            // A field name is split at its first dot: "V.C" asks for column C of V. A name without
            // a dot gives an empty column name.
            const QString type =
                declaredType(set, f.name.section(QLatin1Char('.'), 0, 0), f.name.section(QLatin1Char('.'), 1));
            // An empty type says nothing about the column, and isNumberType would take it for
            // text. Columns computed in a view are therefore compared only on PostgreSQL, which
            // reports a type for them.
            if (type.isEmpty())
                continue;
            ++checked;
            // Comparing the two truth values catches both mistakes: a number field over a text
            // column and a text field over a number column.
            QVERIFY2((f.type == SearchValueType::Number) == isNumberType(type),
                     qPrintable(m.form + QLatin1Char(' ') + f.name + QLatin1Char(' ') + type));
        }
    }
    QVERIFY(checked >= 20); // the master files, contracts and receipts at least
}

// The purchase invoice list gives a period's invoices by number and each one's lines in the order
// entered: SQLite reads them in that order by its indexes, sorting nothing, so the first screenful
// comes at once and a long period is not sorted invoice by invoice.
void TstToolbarMembers::purchaseInvoiceListReadsItsOrderUnsorted()
{
    const TestAccountSet set;
    if (set.backend() != Backend::SQLite)
        QSKIP("PostgreSQL plans by the rows it holds");
    const ToolbarMember &m = toolbarMember(QStringLiteral("FrmPurInvoice"));
    // Without an order there would be nothing to sort, and the plan check below would pass without
    // proving anything.
    QVERIFY(!m.listOrder.isEmpty());
    // Built with the member's own period setting and order, but without the backend argument that
    // the next test passes for lists, so the plan is that of the plain statement.
    const BoundSql sql = listQuerySql(m.select, SearchCondition::all(), m.periodFilter, 2026, 3, {}, m.listOrder);
    const QString plan = set.queryPlan(sql.text, sql.values);
    // SQLite writes "USE TEMP B-TREE" in its plan when it has to sort rows itself, so the absence
    // of these words shows that the order comes from the indexes.
    QVERIFY2(!plan.contains(QLatin1String("TEMP B-TREE")), qPrintable(plan));
    // The plan must also name PurInvoiceDetail_lines, which ties this test to that name in the
    // schema.
    QVERIFY2(plan.contains(QLatin1String("PurInvoiceDetail_lines")), qPrintable(plan));
}

// Every list's statement runs as the form builds it: a list that shows its rows while it fills planned
// for its first rows, which its SELECT must leave room for at its end; a report as it stands.
void TstToolbarMembers::everyListRunsAsItsFormBuildsIt()
{
    const TestAccountSet set;
    int lists = 0;
    for (const ToolbarMember &m : toolbarMembers()) {
        // Ledgers and FrmSaleAcc have no statement to run.
        if (m.select.isEmpty())
            continue;
        // Left empty for a report, so its statement is built without planning for first rows; any
        // other kind gets the backend in use.
        std::optional<Backend> firstRowsOn;
        if (m.kind != MemberKind::Report) {
            firstRowsOn = set.backend();
            ++lists;
        }
        const BoundSql sql =
            listQuerySql(m.select, SearchCondition::all(), m.periodFilter, 2026, 3, {}, m.listOrder, firstRowsOn);
        try {
            // Reading to the last row matters: a database may report some errors only while rows
            // are fetched, not when the statement is opened.
            ListQueryReader list(set.connString(), sql);
            while (list.next()) {
            }
        } catch (const DbError &e) {
            // Adds the form's name, which the database error would not tell. QFAIL also ends the
            // test, so members after the failing one are not tried in that run.
            QFAIL(qPrintable(m.form + QStringLiteral(": ") + e.description()));
        }
    }
    // Guards against a loop that skipped nearly everything. The expected table has 18 members that
    // are not reports and have a SELECT, so the limit leaves room for a few to go.
    QVERIFY(lists >= 10);
}

// Supplies a main function with a QCoreApplication, so the tests need no display. The moc output
// is included after it because the Q_OBJECT class is declared in this source and not in a header.
QTEST_GUILESS_MAIN(TstToolbarMembers)
#include "tst_toolbarmembers.moc"
