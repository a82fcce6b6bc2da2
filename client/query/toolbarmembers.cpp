/*
 * Builds the table of fixed settings that ToolbarForm runs on, one entry per form. The first
 * request for the table runs buildMembers(), which hands one list to a function per family of
 * forms. Each entry starts from member(), which sets the defaults of its kind, is then adjusted
 * field by field and copied into the list. Entries that named no buttons get the standard six at
 * the end. After that the table is constant for the rest of the run, and toolbarMember() finds an
 * entry by its exact form name.
 */
#include "client/query/toolbarmember.h"

#include <QtGlobal>

#include "client/query/toolbar_list_store.h"

namespace query {

// These strings are constructed with the program's other globals, and the default initializers of
// ToolbarMember copy kTrapText and kEmptyConditionText. A ToolbarMember created by a global in
// another source file could therefore copy a string that is not constructed yet; create members
// only once the globals are ready.
const QString kTrapText = QStringLiteral("未名错误请检查单据是否完整或者数据库连接是否正常！");
const QString kTrapTextBang = QStringLiteral("未名错误请检查单据是否完整或者数据库连接是否正常!");
const QString kEmptyConditionText = QStringLiteral("无查询条件不能正确查询数据!");

namespace {

using F = SearchField;
constexpr SearchValueType kNumber = SearchValueType::Number; // ids, quantities, amounts; codes stay text

// Makes a plain button with an empty menu. A drop-down button is made the same way and its menu is
// filled in by the caller, as specialForms() does for "修改".
ToolbarButton button(const char *caption, const char *key, const char *picture = nullptr)
{
    // Captions, keys and form names come in as narrow literals and are read as UTF-8, so the
    // compiler must keep narrow literals in UTF-8. With another execution character set the
    // Chinese names would be garbled and would no longer match the names passed to
    // toolbarMember().
    const QString k = QString::fromUtf8(key);
    // A missing picture and an empty one differ. button("存盘", "add") passes nullptr and gets the
    // picture "add", its key; button("记账", "Check", "") gets an empty picture; button("导出",
    // "Export", "graph") gets "graph".
    return ToolbarButton{QString::fromUtf8(caption), k, picture ? QString::fromUtf8(picture) : k, {}};
}

// The starting point of every entry in the table. What it sets by kind is a default that the
// caller may overwrite afterwards, as the purchase contract does with the pick event. Dispatch,
// guards and merged columns do not follow from the kind: a form that needs them states them
// itself.
ToolbarMember member(const char *form, const char *caption, MemberKind kind, bool periodFilter)
{
    ToolbarMember m;
    m.form = QString::fromUtf8(form);
    m.caption = QString::fromUtf8(caption);
    m.kind = kind;
    m.periodFilter = periodFilter;
    // The SELECT is looked up by the form name, so the name must be set before this line, and a
    // form renamed in this table must be renamed in the list store too.
    m.select = toolbarListSelect(m.form);
    // These three kinds open a listed row by double click. The others keep PickEvent::None, so a
    // typed-key or special form whose rows can be picked has to set the event itself.
    if (kind == MemberKind::RecordEditor || kind == MemberKind::Document || kind == MemberKind::Voucher) {
        m.pick = PickEvent::DoubleClick;
    }
    // A new member lists "print" as the button to turn on when its list is shown. For a report the
    // list is the main view and a ledger builds its own, so for these two kinds that entry is
    // dropped.
    if (kind == MemberKind::Report || kind == MemberKind::Ledger)
        m.listEnables.clear();
    return m;
}

// The master files. They carry no period filter, so their lists are not narrowed to the current
// year and period, and they have no period guards on saving or deleting. Appending copies the
// entry, here and in the other groups: a setting changed after "list <<" would not reach the
// table.
void recordEditors(QList<ToolbarMember> &list)
{
    ToolbarMember prd = member("FrmPrd", "产品管理", MemberKind::RecordEditor, false);
    prd.searchFields = {F{QStringLiteral("B_PrdFile.prdcode"), QStringLiteral("产品编码")},
                        F{QStringLiteral("B_PrdFile.FZCode"), QStringLiteral("辅助码")},
                        F{QStringLiteral("B_PrdFile.PrdName"), QStringLiteral("产品名称")},
                        F{QStringLiteral("B_PrdFile.ClassName"), QStringLiteral("产品类别")}};
    // Columns are counted from 0 in the order of these headings. pickColumn stays 0, so the key
    // handed to loadPickedRow() comes from the column "产品编码"; putting a column in front of it
    // would need a new pickColumn.
    prd.headings = QStringLiteral("产品编码|辅助码|产品名称|规格|单位|件装|有效期|下限|上限|类别  ");
    prd.deleteNeedsDetailView = true;
    // A list closes with an empty row. With this set, a pick on that row also leaves the list, and
    // the user is back in the editor.
    prd.pickEmptyRowHidesList = true;
    list << prd;

    ToolbarMember cstm = member("Frmcstm", "客户管理", MemberKind::RecordEditor, false);
    cstm.searchFields = {F{QStringLiteral("B_CstmDetail.CstmID"), QStringLiteral("客户编码")},
                         F{QStringLiteral("B_CstmDetail.SXName"), QStringLiteral("客户名称")},
                         F{QStringLiteral("B_CstmDetail.GHLXR"), QStringLiteral("联系人")},
                         F{QStringLiteral("B_CstmDetail.EMail"), QStringLiteral("Email")},
                         F{QStringLiteral("B_CstmDetail.CityName"), QStringLiteral("城市")}};
    cstm.headings = QStringLiteral("客户编码|客户名称|地址|联系人|电话|手机|省份|城市 ");
    cstm.deleteNeedsDetailView = true;
    // As with the products, column 0 holds the code that a pick loads, here "客户编码", and a pick on
    // an empty row goes back to the editor.
    cstm.pickEmptyRowHidesList = true;
    list << cstm;

    ToolbarMember vend = member("FrmVendMGT", "供应商管理", MemberKind::RecordEditor, false);
    vend.searchFields = {F{QStringLiteral("B_VercherDetail.VencherID"), QStringLiteral("供应商编码")},
                         F{QStringLiteral("B_VercherDetail.SXName"), QStringLiteral("供应商名称")},
                         F{QStringLiteral("B_VercherDetail.GHLXR"), QStringLiteral("联系人")},
                         F{QStringLiteral("B_VercherDetail.EMail"), QStringLiteral("Email")},
                         F{QStringLiteral("B_VercherDetail.CityName"), QStringLiteral("城市")}};
    vend.headings = QStringLiteral("供应商编码|供应商名称|地址|联系人|电话|手机|省份|城市 ");
    vend.deleteNeedsDetailView = true;
    vend.pickEmptyRowHidesList = true;
    list << vend;
}

// The purchasing, stock and sales documents. They list the current year and period and save only
// in the detail view. They do not set deleteNeedsDetailView, so the frame's view check does not
// apply to "删除"; a form's own conditions for deleting belong in its deleteAllowed().
void documents(QList<ToolbarMember> &list)
{
    ToolbarMember order = member("FrmPurOrder", "采购合同", MemberKind::Document, true);
    order.searchFields = {F{QStringLiteral("VW_Pur_Detail.VencherID"), QStringLiteral("供应商编码")},
                          F{QStringLiteral("VW_Pur_Detail.VencherName"), QStringLiteral("供应商名称")},
                          F{QStringLiteral("VW_Pur_Detail.prdcode"), QStringLiteral("产品编码")},
                          F{QStringLiteral("VW_Pur_Detail.numid"), QStringLiteral("单据ID"), kNumber},
                          F{QStringLiteral("VW_Pur_Detail.PurCode"), QStringLiteral("合同编码")}};
    order.headings =
        QStringLiteral("单据号|供应商名称|合同号|制单人|产品代码|产品名称|规格|单位|数量|价格|金额|运费  ");
    order.saveNeedsDetailView = true;
    order.trapText = kTrapTextBang;
    order.pick = PickEvent::None; // a contract is loaded by its number; its list ignores a double click
    list << order;

    ToolbarMember in = member("FrminvOrder", "入库单", MemberKind::Document, true);
    in.searchFields = {F{QStringLiteral("VW_In_InDetail.VencherID"), QStringLiteral("供应商编码")},
                       F{QStringLiteral("VW_In_InDetail.VencherName"), QStringLiteral("供应商名称")},
                       F{QStringLiteral("VW_In_InDetail.prdcode"), QStringLiteral("产品编码")},
                       F{QStringLiteral("VW_In_InDetail.numid"), QStringLiteral("单据ID"), kNumber},
                       F{QStringLiteral("VW_In_InDetail.PurCode"), QStringLiteral("合同编码")},
                       F{QStringLiteral("VW_In_InDetail.invid"), QStringLiteral("入库单号")},
                       F{QStringLiteral("VW_In_InDetail.InvClass"), QStringLiteral("入库类别")},
                       F{QStringLiteral("VW_In_InDetail.InvName"), QStringLiteral("库房名称")},
                       F{QStringLiteral("VW_In_InDetail.CheckFlag"), QStringLiteral("记账状态")},
                       F{QStringLiteral("VW_In_InDetail.PCTIME"), QStringLiteral("制单日期")}};
    in.headings = QStringLiteral(
        "库房|单据号|入库单号|入库方式 |供应商名称|合同号|制单人|产品代码|产品名称|规格|单位|数量|是否记账 ");
    // A receipt touches both the stock and the purchase period, so both are guarded. The same pair
    // is repeated for deleting below; the two lists are independent, and a change to one does not
    // carry over to the other.
    in.saveGuards = {PeriodGuard::Stock, PeriodGuard::Purchase};
    in.saveNeedsDetailView = true;
    in.deleteGuards = {PeriodGuard::Stock, PeriodGuard::Purchase};
    // Column 0 of this list is the warehouse "库房" and column 1 is "单据号", so the default of 0 would
    // hand the warehouse name to loadPickedRow() instead of the document number.
    in.pickColumn = 1;
    list << in;

    ToolbarMember out = member("FrmOutInv", "出库单", MemberKind::Document, true);
    out.searchFields = {F{QStringLiteral("VW_Prd_OutInv.CSTMID"), QStringLiteral("客户编码")},
                        F{QStringLiteral("VW_Prd_OutInv.CSTMNAME"), QStringLiteral("客户名称")},
                        F{QStringLiteral("VW_Prd_OutInv.prdcode"), QStringLiteral("产品编码")},
                        F{QStringLiteral("VW_Prd_OutInv.numid"), QStringLiteral("单据ID"), kNumber},
                        F{QStringLiteral("VW_Prd_OutInv.SALECode"), QStringLiteral("订单编码")},
                        F{QStringLiteral("VW_Prd_OutInv.invname"), QStringLiteral("库房编码")},
                        F{QStringLiteral("VW_Prd_OutInv.OUTClass"), QStringLiteral("出库类别")},
                        F{QStringLiteral("VW_Prd_OutInv.InvName"), QStringLiteral("库房名称")},
                        F{QStringLiteral("VW_Prd_OutInv.CheckFlag"), QStringLiteral("记账状态")},
                        F{QStringLiteral("VW_Prd_OutInv.PCTIME"), QStringLiteral("制单日期")}};
    out.headings = QStringLiteral(
        "库房|单据号|出库单号|出库方式|客户名称|订单号|制单人|产品代码|产品名称|规格|单位|数量|是否记账");
    // An issue is guarded by the stock period alone, while the receipt above also asks for the
    // purchase period.
    out.saveGuards = {PeriodGuard::Stock};
    out.saveNeedsDetailView = true;
    out.deleteGuards = {PeriodGuard::Stock};
    // As in the receipt list, "库房" comes first and the document number stands in column 1.
    out.pickColumn = 1;
    list << out;

    ToolbarMember sale = member("FrmSaleOrder", "销售订单", MemberKind::Document, true);
    // The standard six with "记账" put in third place. Positions count from 1, so from there on they
    // shift by one against the standard toolbar: "查询" is 4 here and 3 there. Code that uses
    // actionByIndex() must count in this list. The empty picture is deliberate input to button(),
    // which would otherwise take "Check" as the picture.
    sale.buttons = {button("存盘", "add"),  button("删除", "kill"),  button("记账", "Check", ""),
                    button("查询", "find"), button("打印", "print"), button("导出", "Export", "graph"),
                    button("退出", "stop")};
    sale.searchFields = {F{QStringLiteral("VW_Sale_OrderDetail.CSTMID"), QStringLiteral("客户编码")},
                         F{QStringLiteral("VW_Sale_OrderDetail.CSTMNAME"), QStringLiteral("客户名称")},
                         F{QStringLiteral("VW_Sale_OrderDetail.prdcode"), QStringLiteral("产品编码")},
                         F{QStringLiteral("VW_Sale_OrderDetail.numid"), QStringLiteral("单据ID"), kNumber},
                         F{QStringLiteral("VW_Sale_OrderDetail.SaleCode"), QStringLiteral("合同编码")},
                         F{QStringLiteral("VW_Sale_OrderDetail.d_date"), QStringLiteral("订购日期")},
                         F{QStringLiteral("VW_Sale_OrderDetail.s_date"), QStringLiteral("发货日期")},
                         F{QStringLiteral("VW_Sale_OrderDetail.SellerName"), QStringLiteral("销售员")}};
    sale.headings =
        QStringLiteral("单据号|客户名称|销售单号|销售员|记账标示|产品代码|产品名称|规格|单位|数量|价格 |折扣 |金额 ");
    // A sales order is guarded by the stock period as well as the sales period, for saving and for
    // deleting.
    sale.saveGuards = {PeriodGuard::Stock, PeriodGuard::Sale};
    sale.saveNeedsDetailView = true;
    sale.deleteGuards = {PeriodGuard::Stock, PeriodGuard::Sale};
    // Replaces the double click that member() gave to every document: here a single click on a row
    // picks it. The number comes from column 0, "单据号".
    sale.pick = PickEvent::Click;
    list << sale;
}

// The payment and settlement vouchers. They share the period filter and the rule that saving needs
// the detail view, and differ in their guards, in whether a question comes before the save and in
// the trap message. Their lists begin with "单据号", so the default pickColumn of 0 fits.
void vouchers(QList<ToolbarMember> &list)
{
    ToolbarMember pay = member("FrmFuKuan", "付款单", MemberKind::Voucher, true);
    pay.searchFields = {F{QStringLiteral("vw_pur_fukuan_detail.VencherID"), QStringLiteral("供应商编码")},
                        F{QStringLiteral("vw_pur_fukuan_detail.VencherName"), QStringLiteral("供应商名称")},
                        F{QStringLiteral("vw_pur_fukuan_detail.numid"), QStringLiteral("单据ID"), kNumber},
                        F{QStringLiteral("vw_pur_fukuan_detail.checkFlag"), QStringLiteral("结算状态")},
                        F{QStringLiteral("vw_pur_fukuan_detail.fkCode"), QStringLiteral("单椐号")},
                        F{QStringLiteral("vw_pur_fukuan_detail.PCTIME"), QStringLiteral("单据日期")}};
    pay.headings = QStringLiteral("单据号|结算单编码|供应商名称|单据状态|记账人|付款金额|付款日期 ");
    pay.saveGuards = {PeriodGuard::Purchase};
    pay.saveNeedsDetailView = true;
    // Asked before the save, with Cancel as the way out. Of the vouchers, the payment and the
    // purchase settlement have such a question; the receipt of payment and the sales settlement
    // save without one.
    pay.saveQuestion = QStringLiteral("您确信保存该单据!");
    pay.deleteGuards = {PeriodGuard::Purchase};
    list << pay;

    ToolbarMember purAcc = member("FrmAccPurInvoice", "采购结算", MemberKind::Voucher, true);
    purAcc.searchFields = {F{QStringLiteral("vw_pur_acc_detail.VencherID"), QStringLiteral("供应商编码")},
                           F{QStringLiteral("vw_pur_acc_detail.VencherName"), QStringLiteral("供应商名称")},
                           F{QStringLiteral("vw_pur_acc_detail.numid"), QStringLiteral("单据ID"), kNumber},
                           F{QStringLiteral("vw_pur_acc_detail.PurInvoiceIDTrue"), QStringLiteral("发票号")},
                           F{QStringLiteral("vw_pur_acc_detail.checkFlag"), QStringLiteral("结算状态")},
                           F{QStringLiteral("vw_pur_acc_detail.PayCode"), QStringLiteral("单椐编码")},
                           F{QStringLiteral("vw_pur_acc_detail.PCTIME"), QStringLiteral("单据日期")}};
    purAcc.headings = QStringLiteral("单据号|结算单编码|供应商名称|单据状态|记账人|结算金额|结算日期 ");
    purAcc.saveGuards = {PeriodGuard::Purchase};
    purAcc.saveNeedsDetailView = true;
    purAcc.saveQuestion = QStringLiteral("您确信保存该单据!");
    purAcc.deleteGuards = {PeriodGuard::Purchase};
    // Replaces the common trap message for this form, so any failure trapped during a toolbar
    // click shows this text, whatever its cause.
    purAcc.trapText = QStringLiteral("网络正忙...");
    list << purAcc;

    ToolbarMember receipt = member("Frmhuikuan", "销售回款", MemberKind::Voucher, true);
    receipt.searchFields = {F{QStringLiteral("HuiKuanDetailsearch.cstmid"), QStringLiteral("客户编码")},
                            F{QStringLiteral("HuiKuanDetailsearch.cstmname"), QStringLiteral("客户名称")},
                            F{QStringLiteral("HuiKuanDetailsearch.numid"), QStringLiteral("单据ID"), kNumber},
                            F{QStringLiteral("HuiKuanDetailsearch.Paycode"), QStringLiteral("单据编码")},
                            F{QStringLiteral("HuiKuanDetailsearch.checkFlag"), QStringLiteral("结算状态")},
                            F{QStringLiteral("HuiKuanDetailsearch.PCTIME"), QStringLiteral("单据日期")}};
    receipt.headings = QStringLiteral("单据号|单据编码|客户名称|结算状态|记账人|回款金额|单据日期 ");
    // The receipt of payment asks for the stock period besides the sales period, while the sales
    // settlement below asks for the sales period alone.
    receipt.saveGuards = {PeriodGuard::Stock, PeriodGuard::Sale};
    receipt.saveNeedsDetailView = true;
    receipt.deleteGuards = {PeriodGuard::Stock, PeriodGuard::Sale};
    list << receipt;

    ToolbarMember saleAcc = member("FrmAccSaleOrder", "销售结算", MemberKind::Voucher, true);
    saleAcc.searchFields = {F{QStringLiteral("vw_sale_acc_detail.cstmid"), QStringLiteral("客户编码")},
                            F{QStringLiteral("vw_sale_acc_detail.cstmname"), QStringLiteral("客户名称")},
                            F{QStringLiteral("vw_sale_acc_detail.numid"), QStringLiteral("单据ID"), kNumber},
                            F{QStringLiteral("vw_sale_acc_detail.InvoiceCode"), QStringLiteral("发票编码")},
                            F{QStringLiteral("vw_sale_acc_detail.checkFlag"), QStringLiteral("结算状态")},
                            F{QStringLiteral("vw_sale_acc_detail.AccCode"), QStringLiteral("结算单编码")},
                            F{QStringLiteral("vw_sale_acc_detail.PCTIME"), QStringLiteral("结算日期")}};
    saleAcc.headings = QStringLiteral("单据号|结算单编码|客户名称|发票编码|结算状态|结算人|结算金额|结算日期 ");
    saleAcc.saveGuards = {PeriodGuard::Sale};
    saleAcc.saveNeedsDetailView = true;
    saleAcc.deleteGuards = {PeriodGuard::Sale};
    list << saleAcc;

    // A fifth voucher of the same template that no menu opens; it lists nothing of its own.
    ToolbarMember unused = member("FrmSaleAcc", "付款单", MemberKind::Voucher, true);
    unused.saveGuards = {PeriodGuard::Sale};
    unused.saveNeedsDetailView = true;
    unused.deleteGuards = {PeriodGuard::Sale};
    list << unused;
}

// Makes a report in one call, since reports differ mostly in headings, search fields and totals.
// With totals left out, labelColumn stays -1, isEmpty() is true and no totals row is described.
// The period filter is off unless asked for; the profit analysis is the one report that turns it
// on.
ToolbarMember report(const char *form, const char *caption, const QString &headings, const QList<SearchField> &fields,
                     ListTotals totals = {}, bool periodFilter = false)
{
    ToolbarMember m = member(form, caption, MemberKind::Report, periodFilter);
    m.headings = headings;
    m.searchFields = fields;
    m.totals = totals;
    return m;
}

// The balances and analyses. The column numbers in ListTotals count from 0 in the headings of the
// same call, so adding, removing or moving a heading means renumbering the totals with it. Nothing
// here checks that the two agree.
void reports(QList<ToolbarMember> &list)
{
    // The number format of the totals that are amounts of money: a sum of 1234.5 is written as
    // "1,234.50". Reports that pass an empty format have their sums written plain.
    const QString money = QStringLiteral("#,##0.00");
    ToolbarMember leave =
        report("FrmPrdLeaveReport", "应付货物余额报表", QStringLiteral("供应商名称|产品代码|产品名称|规格|单位|数量  "),
               {F{QStringLiteral("vw_prd_leave_detail.VencherName"), QStringLiteral("供应商名称")},
                F{QStringLiteral("vw_prd_leave_detail.prdcode"), QStringLiteral("产品编码")},
                F{QStringLiteral("vw_prd_leave_detail.InvID"), QStringLiteral("入库单号")},
                F{QStringLiteral("vw_prd_leave_detail.PurCode"), QStringLiteral("合同编码")}});
    // Shown from loading until the first list run, which puts the plain headings above in place.
    // Both have six columns, so column numbers mean the same before and after; the texts differ in
    // padding and in the name of the last column.
    leave.loadHeadings = QStringLiteral("供应商名称     |产品代码       |产品名称      |规格        |单位 | 应付数量 ");
    list << leave;

    list << report("FrmCstmRemsub", "客户预收余额表",
                   QStringLiteral("客户编码  |客户名称          | 预收余额          "),
                   {F{QStringLiteral("VW_CstmHuiKRemSub.CSTMNAME"), QStringLiteral("客户名称")},
                    F{QStringLiteral("VW_CstmHuiKRemSub.CSTMID"), QStringLiteral("客户编码")},
                    F{QStringLiteral("VW_CstmHuiKRemSub.Sub"), QStringLiteral("金额"), kNumber}});

    // ListTotals{4, {5}, {}} puts "合计:" under "单位", column 4, and the sum of "数量" in column 5.
    // Rows with quantities 3 and 5 give a totals row with 8 there, written without a number
    // format.
    list << report("Frm_应付货物余额", "本期应付期货余额",
                   QStringLiteral("供应商名称|产品代码|产品名称|规格|单位|数量  "),
                   {F{QStringLiteral("vw_prd_leave_detail.VencherName"), QStringLiteral("供应商名称")},
                    F{QStringLiteral("vw_prd_leave_detail.Vencherid"), QStringLiteral("供应商编码")},
                    F{QStringLiteral("vw_prd_leave_detail.prdcode"), QStringLiteral("产品编码")},
                    F{QStringLiteral("vw_prd_leave_detail.prdname"), QStringLiteral("产品名称")},
                    F{QStringLiteral("vw_prd_leave_detail.qty"), QStringLiteral("余额"), kNumber}},
                   ListTotals{4, {5}, {}});
    // With five columns the label stands under the invoice date, column 3, and the amount in
    // column 4 is summed.
    list << report("Frm_应付账款余额", "本期应付账款余额",
                   QStringLiteral("供应商编码|供应商名称|发票编码|发票日期  |金额  "),
                   {F{QStringLiteral("rep_vendor_sub.VencherName"), QStringLiteral("供应商名称")},
                    F{QStringLiteral("rep_vendor_sub.Vencherid"), QStringLiteral("供应商编码")},
                    F{QStringLiteral("rep_vendor_sub.RemSUB"), QStringLiteral("余额"), kNumber}},
                   ListTotals{3, {4}, {}});
    list << report("Frm_预付余额报表", "本期预付账款余额", QStringLiteral("供应商编码|供应商名称|金额  "),
                   {F{QStringLiteral("rep_vendor_remsub.VencherName"), QStringLiteral("供应商名称")},
                    F{QStringLiteral("rep_vendor_remsub.VencherID"), QStringLiteral("供应商编码")},
                    F{QStringLiteral("rep_vendor_remsub.SUB"), QStringLiteral("余额"), kNumber}},
                   ListTotals{1, {2}, {}});
    // This report passes no totals, so listEndsWithTotals() is false for it and its list has no
    // "合计:" row above the closing empty row.
    list << report("Frm_销售货物余额", "本期应收期货余额",
                   QStringLiteral("客户编码     |客户名称     |产品编码|产品名称|规格|单位  |数量    "),
                   {F{QStringLiteral("rep_cstm_remprd.cstmname"), QStringLiteral("客户名称")},
                    F{QStringLiteral("rep_cstm_remprd.cstmid"), QStringLiteral("客户编码")},
                    F{QStringLiteral("rep_cstm_remprd.prdcode"), QStringLiteral("产品编码")},
                    F{QStringLiteral("rep_cstm_remprd.prdname"), QStringLiteral("产品名称")},
                    F{QStringLiteral("rep_cstm_remprd.qty"), QStringLiteral("数量"), kNumber}});
    list << report("Frm_应收账款余额", "本期应收账款余额",
                   QStringLiteral("客户编码     |客户名称       |发票编码|发票日期   |余额    "),
                   {F{QStringLiteral("rep_cstm_sub.cstmname"), QStringLiteral("客户名称")},
                    F{QStringLiteral("rep_cstm_sub.cstmid"), QStringLiteral("客户编码")},
                    F{QStringLiteral("rep_cstm_sub.RemSUB"), QStringLiteral("余额"), kNumber}},
                   ListTotals{3, {4}, {}});
    list << report("Frm_预收账款余额", "本期预收账款余额", QStringLiteral("客户编码     |客户名称         |余额    "),
                   {F{QStringLiteral("rep_cstm_remsub.cstmname"), QStringLiteral("客户名称")},
                    F{QStringLiteral("rep_cstm_remsub.cstmid"), QStringLiteral("客户编码")},
                    F{QStringLiteral("rep_cstm_remsub.sub"), QStringLiteral("余额"), kNumber}},
                   ListTotals{1, {2}, {}});
    // Only the amount in column 6 is summed, with the label under the unit price in column 5.
    // Quantities in column 4 have no sum, as the rows may count different units.
    list << report("Frm_库存物品余额表", "库存物品余额表",
                   QStringLiteral("产品编码|产品名称|规格|单位  |数量   |单价 |金额   "),
                   {F{QStringLiteral("rep_inv_status_search.prdcode"), QStringLiteral("产品编码")},
                    F{QStringLiteral("rep_inv_status_search.prdname"), QStringLiteral("产品名称")},
                    F{QStringLiteral("rep_inv_status_search.qty"), QStringLiteral("数量"), kNumber}},
                   ListTotals{5, {6}, money});
    ToolbarMember ageing =
        report("Frm_销售帐龄分析", "销售帐龄分析", QStringLiteral("客户编码|客户名称|开票日期|金额  |帐龄  "),
               {F{QStringLiteral("Rem_Cstm_ZL.cstmname"), QStringLiteral("客户名称")},
                F{QStringLiteral("Rem_Cstm_ZL.cstmid"), QStringLiteral("客户编码")},
                F{QStringLiteral("Rem_Cstm_ZL.remsub"), QStringLiteral("余额"), kNumber}},
               ListTotals{2, {3}, money});
    // An empty trap text makes a failure show the error's own description in place of the common
    // message.
    ageing.trapText.clear();
    list << ageing;
    // The rate column of the totals is the form's own.
    list << report(
        "Frm_本期销售利润分析", "本期销售利润分析",
        QStringLiteral("客户编码     |客户名称     |产品编码|产品名称|规格|单位  |数量   |销售金额|销售价额|成本价|"
                       "成本金额|利润额|利润率 "),
        {F{QStringLiteral("Rep_Prdinvoicesub.cstmname"), QStringLiteral("客户名称")},
         F{QStringLiteral("Rep_Prdinvoicesub.cstmid"), QStringLiteral("客户编码")},
         F{QStringLiteral("Rep_Prdinvoicesub.prdcode"), QStringLiteral("产品编码")},
         F{QStringLiteral("Rep_Prdinvoicesub.prdname"), QStringLiteral("产品名称")},
         F{QStringLiteral("Rep_Prdinvoicesub.sub"), QStringLiteral("余额"), kNumber}},
        ListTotals{1, {10, 11, 7, 8}, money}, true);
    // The label takes column 0, the province, since the list has two columns and the other one
    // holds the sum.
    list << report("Frm_销售区域分析", "销售区域分析", QStringLiteral("省份     |销售额    "),
                   {F{QStringLiteral("VW_Sale_For_Priovnce.ProviceName"), QStringLiteral("省份")}},
                   ListTotals{0, {1}, money});

    // The views give their rows in no order of their own; these keep them the same on both backends
    // where the clerk's sort leaves it open.
    const QList<std::pair<const char *, const char *>> lastKeys = {
        {"Frm_预收账款余额", "cstmid"},
        {"Frm_库存物品余额表", "prdcode"},
        {"Frm_销售帐龄分析", "cstmid, pctime, invoiceid"},
        {"Frm_本期销售利润分析", "lineid"},
        {"Frm_销售区域分析", "ProviceName"},
    };
    // Sets the last sort key by form name. This has to run after the reports are in the list,
    // because it changes the copies stored there. A name that matches no entry is passed over
    // without a message, so a form renamed above must be renamed in lastKeys too or it loses its
    // fixed order.
    for (ToolbarMember &m : list)
        for (const auto &[form, key] : lastKeys)
            if (m.form == QString::fromUtf8(form))
                m.listOrder = QString::fromUtf8(key);
}

// The ledgers differ in name, caption and query dialog alone, so they come from one small table.
// They have no search fields or headings here, as each form builds its own list. ListTotals stays
// empty as well, yet listEndsWithTotals() is true for them by their kind, because they write a
// "合计:" row themselves.
void ledgers(QList<ToolbarMember> &list)
{
    struct Ledger {
        const char *form;
        const char *caption;
        const char *dialog;
    };
    // Form name and caption are separate and often differ: the form "Frm_本月应付账款明细账" has the
    // caption "本期应付账款明细账". Lookups go by the form name, so the caption can be reworded freely
    // while the name must match the one the form passes.
    for (const Ledger &l : {Ledger{"Frm_本期应付期货明细账", "本期应付期货明细账", "Frm_采购查询"},
                            Ledger{"Frm_本月应付账款明细账", "本期应付账款明细账", "Frm_采购查询"},
                            Ledger{"Frm_本月预付账款明细账", "本期预付账款明细账", "Frm_采购查询"},
                            Ledger{"Frm_本期冲回发票明细", "本期冲回发票明细", "Frm_采购查询"},
                            Ledger{"Frm_本月应收期货明细账", "本期应收期货明细账", "Frm_销售查询"},
                            Ledger{"Frm_本月应收账款明细账", "本期应收账款明细账", "Frm_销售查询"},
                            Ledger{"Frm_本月预收明细表", "本期预收账款明细账", "Frm_销售查询"},
                            Ledger{"Frm_本期库存明细表", "本期库存明细表", "Frm_库存查询"},
                            Ledger{"Frm_库存日报表", "库存日报表", "Frm_库存查询"},
                            Ledger{"Frm_月产品总账报表", "月产品总账报表", "Frm_库存查询"}}) {
        ToolbarMember m = member(l.form, l.caption, MemberKind::Ledger, false);
        // "查询" on a ledger brings back this dialog instead of asking for a search condition. The
        // purchase, sales and stock ledgers each share the dialog of their area.
        m.ledgerQueryDialog = QString::fromUtf8(l.dialog);
        m.deleteKeyTooltip = false;
        // An empty text means the list runs without a condition, where the default would refuse
        // with a message.
        m.emptyConditionText.clear();
        list << m;
    }
}

// The forms whose clicks are told apart by button key. The kind does not bring that about by
// itself: member() leaves the dispatch at ByCaption, so each entry sets ByKey. Each also trims its
// list values and merges its leading columns.
void typedKeyForms(QList<ToolbarMember> &list)
{
    ToolbarMember pd = member("Frm_PrdPd", "[库房盘点]", MemberKind::TypedKey, true);
    pd.dispatch = Dispatch::ByKey;
    pd.searchFields = {F{QStringLiteral("PrdPdsearch.Pddate"), QStringLiteral("盘点日期")},
                       F{QStringLiteral("PrdPdsearch.Resp"), QStringLiteral("责任人")},
                       F{QStringLiteral("PrdPdsearch.deptcode"), QStringLiteral("库房编码")},
                       F{QStringLiteral("PrdPdsearch.PrdCode"), QStringLiteral("产品编码")},
                       F{QStringLiteral("PrdPdsearch.Prdname"), QStringLiteral("产品名称")},
                       F{QStringLiteral("PrdPdsearch.CurQty"), QStringLiteral("数量"), kNumber}};
    pd.headings = QStringLiteral(
        "盘点单号  |盘点日期  |库房编码|责任人  |产品编码 |产品名称         |规格          | 单位|账面数量 "
        "|盘点数 |盈亏数 |备注");
    pd.emptyConditionText = QStringLiteral("无查询条件不能搜索相关信息！");
    // Trimming also matters for the merging set next: cells that differ only in trailing blanks
    // become equal and can merge.
    pd.trimValues = true;
    // A count, not a column number: 7 merges columns 0 to 6, from "盘点单号" to "规格". "单位" and the
    // quantities after it stay separate, so equal quantities on neighbouring rows remain visible
    // as two values.
    pd.mergeColumns = 7;
    // These three lists hold button keys, and their spelling must match the toolbar's, case
    // included: "print" but "Export". Saving is turned off when the list is shown, while printing
    // and exporting go on with the list and off again when it is left.
    pd.listDisables = {QStringLiteral("add")};
    pd.listEnables = {QStringLiteral("print"), QStringLiteral("Export")};
    pd.returnDisables = {QStringLiteral("print"), QStringLiteral("Export")};
    pd.trapText.clear();
    pd.saveGuards = {PeriodGuard::Stock};
    // F5 to F8 save, find, print and unload. F5 goes through the same period guards as "存盘", so
    // the stock guard set above covers the key too.
    pd.functionKeys = true;
    pd.deleteKeyTooltip = false;
    list << pd;

    // Unlike the other typed-key forms, transfers are listed without the period filter, so a
    // search reaches across periods.
    ToolbarMember yi = member("Frm_PrdYi", "产品移库管理", MemberKind::TypedKey, false);
    yi.dispatch = Dispatch::ByKey;
    yi.searchFields = {F{QStringLiteral("Inv_YK_Search.fileid"), QStringLiteral("移库单号")},
                       F{QStringLiteral("Inv_YK_Search.pctime"), QStringLiteral("移库日期")},
                       F{QStringLiteral("Inv_YK_Search.outdept"), QStringLiteral("移出库房编号")},
                       F{QStringLiteral("Inv_YK_Search.indept"), QStringLiteral("移入库房编号")},
                       F{QStringLiteral("Inv_YK_Search.Prdcode"), QStringLiteral("产品编码")},
                       F{QStringLiteral("Inv_YK_Search.PrdName"), QStringLiteral("产品名称")},
                       F{QStringLiteral("Inv_YK_Search.qty"), QStringLiteral("数量"), kNumber}};
    yi.headings = QStringLiteral("单据号|移出库房|移入库房|制单人|单据日期|产品编码|产品名称|规格|单位|数量");
    yi.emptyConditionText = QStringLiteral("没有查询条件无法生成相关信息！");
    yi.trimValues = true;
    // Merges columns 0 to 6, which here end at "产品名称"; "规格", "单位" and "数量" are left as they are.
    yi.mergeColumns = 7;
    yi.listDisables = {QStringLiteral("add")};
    yi.listEnables = {QStringLiteral("print"), QStringLiteral("Export")};
    yi.returnDisables = {QStringLiteral("print"), QStringLiteral("Export")};
    yi.trapText.clear();
    yi.functionKeys = true;
    list << yi;

    ToolbarMember inv = member("FrmPurInvoice", "采购发票管理", MemberKind::TypedKey, true);
    inv.dispatch = Dispatch::ByKey;
    // Eight buttons, with "凭证合成" and "记账" added to the standard ones. The key "aduit" is an
    // identifier and is spelled the same way in listDisables and returnDisables below; changing it
    // in one place would cut the link to the others.
    inv.buttons = {button("存盘", "add"),
                   button("凭证合成", "VouMerge"),
                   button("删除", "kill"),
                   button("记账", "aduit"),
                   button("查询", "find"),
                   button("打印", "print"),
                   button("导出", "Export", "graph"),
                   button("退出", "stop")};
    inv.searchFields = {F{QStringLiteral("Purinvoice_Search.PurInvoiceIDTrue"), QStringLiteral("发票号")},
                        F{QStringLiteral("Purinvoice_Search.Vouchid"), QStringLiteral("凭证号"), kNumber},
                        F{QStringLiteral("Purinvoice_Search.EMP"), QStringLiteral("开票人")},
                        F{QStringLiteral("Purinvoice_Search.PurInvoiceDate"), QStringLiteral("单据日期")},
                        F{QStringLiteral("Purinvoice_Search.VencherName"), QStringLiteral("供应商")},
                        F{QStringLiteral("Purinvoice_Search.prdname"), QStringLiteral("产品名称")},
                        F{QStringLiteral("Purinvoice_Search.prdCode"), QStringLiteral("产品编码")},
                        F{QStringLiteral("Purinvoice_Search.Acctoken"), QStringLiteral("记账标示")},
                        F{QStringLiteral("Purinvoice_Search.Fin_Gj_Token"), QStringLiteral("钩稽状态")},
                        F{QStringLiteral("Purinvoice_Search.FPType"), QStringLiteral("发票类型")}};
    inv.headings =
        QStringLiteral("凭证号|开票日期|发票号 | 供货商 |记账标示|发票金额 |物料代码 |名称   |规格  |单位|数量  |金额 "
                       "|登记人 |审核人|发票ID");
    // Invoices by their number in the period (the order they were entered: a number is the period's
    // highest plus one), each one's lines in the order entered. The period's index gives the numbers in
    // order, so the first screenful comes without sorting the whole period.
    inv.listOrder = QStringLiteral("NUMID, DetailID");
    inv.trapText = kTrapTextBang;
    // When no condition is given, the list is hidden as well, so the user does not stay in front
    // of an empty one.
    inv.hideListOnEmptyCondition = true;
    inv.trimValues = true;
    inv.mergeColumns = 11;
    inv.listDisables = {QStringLiteral("add"), QStringLiteral("kill"), QStringLiteral("aduit")};
    inv.listEnables = {QStringLiteral("print"), QStringLiteral("Export")};
    // "kill" and "aduit" are turned off both when the list is shown and when it is left, and
    // listEnables does not name them. This table never turns them on again, so that is left to the
    // form's own steps.
    inv.returnDisables = {QStringLiteral("kill"), QStringLiteral("aduit")};
    inv.saveGuards = {PeriodGuard::Purchase};
    // While the list is hidden, print and export take the grid that detailGrid() returns. The base
    // class returns nullptr there, so a form with this setting has to override it.
    inv.detailGridFallback = true;
    // member() gives typed-key forms no pick event, so without this line a double click on an
    // invoice would do nothing.
    inv.pick = PickEvent::DoubleClick;
    // Takes the key from the last column, which is "发票ID" in these headings. The column must stay
    // last: a heading added behind it would become the key.
    inv.pickColumn = -1;
    // The frame leaves the list in place when a row is picked, so hiding it, where wanted, is up
    // to the form's loadPickedRow().
    inv.pickHidesList = false;
    list << inv;

    ToolbarMember zg = member("月末暂估入帐", "暂估入帐", MemberKind::TypedKey, true);
    zg.dispatch = Dispatch::ByKey;
    zg.buttons = {button("存盘", "add"),  button("暂估", "zg"),    button("删除", "kill"),
                  button("查询", "find"), button("打印", "print"), button("导出", "Export", "graph"),
                  button("退出", "stop")};
    zg.searchFields = {F{QStringLiteral("pur_zg_search.ZgFile"), QStringLiteral("暂估单号")},
                       F{QStringLiteral("pur_zg_search.pctime"), QStringLiteral("单据日期")},
                       F{QStringLiteral("pur_zg_search.VencherName"), QStringLiteral("供应商名称")},
                       F{QStringLiteral("pur_zg_search.prdcode"), QStringLiteral("产品编码")},
                       F{QStringLiteral("pur_zg_search.PrdName"), QStringLiteral("产品名称")}};
    zg.headings =
        QStringLiteral("供应商编码|供应商名称|产品代码|产品名称 | 规格    | 单位 | 暂估数量 |暂估价格 |暂估金额  ");
    zg.emptyConditionText = QStringLiteral("没有条件不能生成相关查询！");
    zg.trimValues = true;
    // Merges columns 0 to 4, from the supplier code to "规格"; the unit, quantity, price and amount
    // stay unmerged.
    zg.mergeColumns = 5;
    zg.listDisables = {QStringLiteral("add")};
    // Drops the default "print", so showing this list turns on no button. With the detail grid as
    // a fallback, printing is not tied to the list being shown.
    zg.listEnables.clear();
    zg.saveGuards = {PeriodGuard::Stock, PeriodGuard::Purchase};
    zg.detailGridFallback = true;
    // Exporting first asks HasRight for this name. This is the one entry with such a check; for
    // the others the text is empty.
    zg.exportRight = QStringLiteral("Lumerac.clsServer");
    zg.functionKeys = true;
    zg.deleteKeyTooltip = false;
    list << zg;
}

// The forms that fit none of the families. member() gives this kind nothing beyond the common
// defaults, so dispatch, close key, pick event and titles are stated here wherever they differ.
void specialForms(QList<ToolbarMember> &list)
{
    ToolbarMember inv = member("frm_销售发票", "销售发票管理", MemberKind::Special, true);
    // Two buttons carry the caption "记账", with the keys "Check" and "AddAcc", so a caption could
    // not tell them apart. The keys "Check" and "check" in turn differ in case alone, which means
    // they must be compared with case.
    inv.dispatch = Dispatch::ByKey;
    // The close button of this toolbar has the key "exit" in place of the usual "stop". The two
    // must agree, since this is how the frame knows the close button.
    inv.closeKey = QStringLiteral("exit");
    inv.buttons = {button("存盘", "add"),   button("删除", "kill"),     button("修改", "Mod"),
                   button("查询", "find"),  button("打印", "print"),    button("导出", "Export", "graph"),
                   button("记账", "Check"), button("套打", "printers"), button("作废", "err"),
                   button("复核", "check"), button("记账", "AddAcc"),   button("退出", "exit")};
    inv.searchFields = {F{QStringLiteral("vw_invoiceFile.Invoicecode"), QStringLiteral("发票代码")},
                        F{QStringLiteral("vw_invoiceFile.pctime"), QStringLiteral("单据日期")},
                        F{QStringLiteral("vw_invoiceFile.cstmname"), QStringLiteral("客户名称")},
                        F{QStringLiteral("vw_invoiceFile.sellername"), QStringLiteral("业务员")},
                        F{QStringLiteral("vw_invoiceFile.prdname"), QStringLiteral("产品名称")},
                        F{QStringLiteral("vw_invoiceFile.prdcode"), QStringLiteral("产品编码")},
                        F{QStringLiteral("vw_invoiceFile.fpPrice"), QStringLiteral("单价"), kNumber},
                        F{QStringLiteral("vw_invoiceFile.fpsub"), QStringLiteral("发票价额"), kNumber},
                        F{QStringLiteral("vw_invoiceFile.cstmid"), QStringLiteral("客户编码")},
                        F{QStringLiteral("vw_invoiceFile.sellercode"), QStringLiteral("业务员编码")},
                        F{QStringLiteral("vw_invoiceFile.numid"), QStringLiteral("发票ID"), kNumber}};
    inv.headings =
        QStringLiteral("单据号|客户名称|发票号|销售员|记账标示|产品代码|产品名称|规格|单位|数量|价格 |金额 ");
    inv.printTitle = QStringLiteral("开票明细");
    inv.exportTitle = QStringLiteral("开票明细表");
    // Export works from the shown list alone here, so there is no grid to fall back on while the
    // list is hidden.
    inv.exportOnlyInList = true;
    inv.pick = PickEvent::DoubleClick;
    list << inv;

    ToolbarMember gj = member("Frmgj", "钩稽入库", MemberKind::Special, false);
    // Four buttons have an empty key and, through button(), an empty picture as well. They can be
    // reached by caption or position but not by key, which is why this form keeps the default
    // ByCaption dispatch. There is no "删除" button.
    gj.buttons = {
        button("存盘", "add"), button("查询", "find"), button("打印", "print"), button("导出", "Export", "graph"),
        button("设置", ""),    button("合并", ""),     button("生成", ""),      button("取值", ""),
        button("退出", "stop")};
    gj.searchFields = {F{QStringLiteral("Gj_Fin_Search.Gj_Id"), QStringLiteral("钩稽单号"), kNumber},
                       F{QStringLiteral("Gj_Fin_Search.Gj_date"), QStringLiteral("单据日期")},
                       F{QStringLiteral("Gj_Fin_Search.PurInvoiceID"), QStringLiteral("发票单据"), kNumber},
                       F{QStringLiteral("Gj_Fin_Search.CheckInID"), QStringLiteral("出库单据")},
                       F{QStringLiteral("Gj_Fin_Search.M_Code"), QStringLiteral("物料编码")},
                       F{QStringLiteral("Gj_Fin_Search.PureToken"), QStringLiteral("毛料/净料")},
                       F{QStringLiteral("Gj_Fin_Search.VendorID"), QStringLiteral("供应商编码")},
                       F{QStringLiteral("Gj_Fin_Search.BuyerID"), QStringLiteral("采购员代码")},
                       F{QStringLiteral("Gj_Fin_Search.VencherName"), QStringLiteral("供应商名称")},
                       F{QStringLiteral("Gj_Fin_Search.Buyername"), QStringLiteral("采购员名称")}};
    gj.headings =
        QStringLiteral("钩稽单|钩稽日期|发票号 |入库单 |供应商编码|供货商 |物料代码 |名称   |规格  |单位|钩稽数量  |"
                       "不含税价|  税额 | 价税合计 |分摊杂费  ");
    gj.trapText.clear();
    gj.hideListOnEmptyCondition = true;
    gj.trimValues = true;
    // Merges columns 0 to 10, up to and including "钩稽数量"; the amounts from "不含税价" onwards are kept
    // apart.
    gj.mergeColumns = 11;
    gj.listDisables = {QStringLiteral("add")};
    gj.listEnables.clear();
    gj.detailGridFallback = true;
    list << gj;

    ToolbarMember reg = member("Frm_发票登记", "发票登记", MemberKind::Special, false);
    ToolbarButton modify = button("修改", "Modi");
    // A drop-down button: its own key is "Modi", and each menu entry is a button with its own key.
    // The entry "重开" has no key and can be told by its caption alone.
    modify.menu = {button("挂失", "gs"), button("作废", "zf"), button("领用", "ly"), button("重开", "")};
    reg.buttons = {button("存盘", "add"),  button("删除", "kill"),  modify,
                   button("查询", "find"), button("打印", "print"), button("导出", "Export", "graph"),
                   button("退出", "stop")};
    reg.searchFields = {F{QStringLiteral("发票登记查询.版别代码"), QStringLiteral("版别代码")},
                        F{QStringLiteral("发票登记查询.发票类别"), QStringLiteral("发票类别")},
                        F{QStringLiteral("发票登记查询.发票组"), QStringLiteral("发票组")},
                        F{QStringLiteral("发票登记查询.状态"), QStringLiteral("状态")},
                        F{QStringLiteral("发票登记查询.领用人"), QStringLiteral("领用人")},
                        F{QStringLiteral("发票登记查询.领用时间"), QStringLiteral("领用时间")},
                        F{QStringLiteral("发票登记查询.登记时间"), QStringLiteral("登记时间")},
                        F{QStringLiteral("发票登记查询.发票代码"), QStringLiteral("发票代码")}};
    // The headings at load have 12 columns and those of a list run have 13, because "登记人" is
    // inserted before "备注". Column 11 is thus "备注" before the first list and "登记人" after it, so
    // code that uses a fixed number there must know which headings are set.
    reg.loadHeadings =
        QStringLiteral("版别代码|版别名称|发票代码|发票组|发票类别|份数|状态|领用人|领用时间|起始号|终止号|备注");
    reg.headings = QStringLiteral(
        "版别代码|版别名称|发票代码|发票组|发票类别|份数|状态|领用人|领用时间|起始号|终止号|登记人|备注");
    // With no message set, a search without a condition is allowed and lists the registered
    // invoices without one.
    reg.emptyConditionText.clear();
    // "查询" leaves the old rows in place until a new list runs, so cancelling the dialog keeps what
    // the user was looking at.
    reg.findEmptiesList = false;
    // Numbers of one group in number order: the widths of a group's numbers may differ ("999", "1000").
    reg.listOrder = QStringLiteral("发票组, length(发票代码), 发票代码");
    reg.deleteQuestion = QStringLiteral("你是否确认删除改组发票？");
    reg.deleteQuestionTitle = QStringLiteral("发票管理");
    reg.printTitle = QStringLiteral("发票登记明细表");
    reg.exportTitle = QStringLiteral("发票登记明细表");
    // Replaces the default "print": deleting and modifying are turned on when the list is shown
    // and, by the next line, off when it is left.
    reg.listEnables = {QStringLiteral("kill"), QStringLiteral("Modi")};
    reg.returnDisables = {QStringLiteral("kill"), QStringLiteral("Modi")};
    reg.deleteKeyTooltip = false;
    list << reg;
}

// Calls the groups in a fixed order, which becomes the order of toolbarMembers(). A new group must
// be added before the loop below, or its entries without buttons would keep an empty toolbar.
QList<ToolbarMember> buildMembers()
{
    QList<ToolbarMember> list;
    recordEditors(list);
    documents(list);
    vouchers(list);
    reports(list);
    ledgers(list);
    typedKeyForms(list);
    specialForms(list);
    // An empty list stands for the standard toolbar, so the groups need not repeat it. A form
    // meant to have no buttons at all cannot be expressed this way.
    for (ToolbarMember &m : list)
        if (m.buttons.isEmpty())
            m.buttons = standardToolbarButtons();
    return list;
}

} // namespace

// The order counts, because forms also address buttons by position from 1: "存盘" is 1 and "退出" is
// 6. Putting a button in between would shift the positions in every form that uses the standard
// toolbar.
QList<ToolbarButton> standardToolbarButtons()
{
    return {button("存盘", "add"),
            button("删除", "kill"),
            button("查询", "find"),
            button("打印", "print"),
            button("导出", "Export", "graph"),
            button("退出", "stop")};
}

const QList<ToolbarMember> &toolbarMembers()
{
    // Built on the first call and once only; the language makes this initialization safe when
    // threads call at the same time. Building late also lets the message strings above be
    // constructed first, as long as no global initializer in another file asks for the table. The
    // reference stays valid until the program ends.
    static const QList<ToolbarMember> members = buildMembers();
    return members;
}

const ToolbarMember &toolbarMember(const QString &form)
{
    // The comparison is exact, case included, so "Frmcstm" is found and "FrmCstm" is not. If two
    // entries had the same form name, the first would win and the second could never be reached.
    // The returned reference points into the static table, so callers may keep it.
    for (const ToolbarMember &m : toolbarMembers())
        if (m.form == form)
            return m;
    // qFatal() does not return, which is why no value follows it. A misspelled form name thus
    // shows up as soon as the form asks for its member, instead of running on with default
    // settings.
    qFatal("no toolbar member %s", qPrintable(form));
}

} // namespace query
