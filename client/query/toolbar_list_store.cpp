/*
 * Maps a form's name to the fixed SELECT text of its list, so the query text sits in one table and
 * not in the forms. A lookup touches no database: it hands back text, and the caller goes on from
 * there. ToolbarForm::runList gives a list's SELECT, the search condition, the period filter and
 * the order to listQuerySql as separate arguments, so the entries hold none of these. The result
 * then reaches the grid by field position, which ties each entry to the headings of its form.
 */
#include "client/query/toolbar_list_store.h"

#include <QHash>

namespace query {

// The name must match a key exactly, case included: the keys mix "Frm", "Frm_" and "frm_", so
// "Frm_销售发票" finds nothing where "frm_销售发票" does.
QString toolbarListSelect(const QString &form)
{
    // Built on the first call and only read after that. Field order matters: ToolbarForm::fillList
    // puts field i into column i, and picks, totals and merged columns go by column number too.
    // FrmCstmRemsub, for example, fills columns 0, 1 and 2; a grid with two columns makes fillList
    // throw, but only once the query returns a row, since an empty result leaves before that
    // check. A key entered twice would silently keep the later text. FrmPrdLeaveReport and
    // Frm_应付货物余额 carry the same SELECT as separate copies, so a change to one does not reach the
    // other.
    static const QHash<QString, QString> selects = {
        {QStringLiteral("FrmPrd"),
         QStringLiteral("SELECT  PrdCode,FZCode,PrdName,guige,unit,unitiont,AvaDate,LCount,UCount,ClassName from "
                        "B_PrdFile")},
        {QStringLiteral("Frmcstm"),
         QStringLiteral("SELECT  CstmID,SXName,Addr,GHLXR,TELNAME,MOBILE,ProviceName,CityName  from B_CstmDetail")},
        {QStringLiteral("FrmVendMGT"),
         QStringLiteral(
             "SELECT  VencherID,SXName,Addr,GHLXR,TELNAME,MOBILE,ProviceName,CityName  from B_VercherDetail")},
        {QStringLiteral("FrmPurOrder"),
         QStringLiteral("SELECT numid,VencherName,PurCode,TUserName,PrdCode,PrdName,guige,unit,Num,Price,sub,"
                        "runfee  from VW_Pur_Detail")},
        {QStringLiteral("FrminvOrder"),
         QStringLiteral("SELECT InvName,numid,invID,InvClass,VencherName,PurCode,TUserName,PrdCode,PrdName,guige,"
                        "unit,QTY,checkflag  from VW_In_InDetail")},
        {QStringLiteral("FrmOutInv"),
         QStringLiteral("SELECT InvName,numid,invID,outClass,cstmname,saleCode,TUserName,PrdCode,PrdName,guige,"
                        "unit,QTY,checkflag  from VW_Prd_OutInv")},
        {QStringLiteral("FrmSaleOrder"),
         QStringLiteral("SELECT numid,CstmName,Orderid,SellerName,CheckFlag,PrdCode,PrdName,guige,unit,qty,"
                        "notaxPrice,discount,Ssub  from VW_Sale_OrderDetail")},
        {QStringLiteral("FrmFuKuan"),
         QStringLiteral("SELECT numid,fkCode,VencherName,checkFlag,checkman,Sub,pctime  from vw_pur_fukuan_detail ")},
        {QStringLiteral("FrmAccPurInvoice"),
         QStringLiteral("SELECT numid,PayCode,VencherName,checkFlag,checkman,Sub,pctime  from vw_pur_acc_detail ")},
        {QStringLiteral("Frmhuikuan"),
         QStringLiteral("SELECT numid,PayCode,cstmname,checkFlag,CheckMan,HuikSub,pctime  from HuiKuanDetailsearch ")},
        {QStringLiteral("FrmAccSaleOrder"),
         QStringLiteral("SELECT numid,accCode,CstmName,Invoicecode,checkFlag,checkman,Sub,pctime  from "
                        "vw_sale_acc_detail ")},
        {QStringLiteral("FrmPrdLeaveReport"),
         QStringLiteral("SELECT VencherName,PrdCode,PrdName,guige,unit,Qty  from vw_prd_leave_detail ")},
        {QStringLiteral("FrmCstmRemsub"), QStringLiteral("SELECT CSTMID,CSTMNAME,Sub  from VW_CstmHuiKRemSub ")},
        {QStringLiteral("Frm_应付货物余额"),
         QStringLiteral("SELECT VencherName,PrdCode,PrdName,guige,unit,Qty  from vw_prd_leave_detail ")},
        {QStringLiteral("Frm_应付账款余额"),
         QStringLiteral("SELECT VendorID,VencherName,PurInvoiceIDTrue,PurInvoiceDate,RemSUB  from rep_vendor_sub ")},
        {QStringLiteral("Frm_预付余额报表"),
         QStringLiteral("SELECT VencherID,VencherName,SUB  from rep_vendor_remsub ")},
        {QStringLiteral("Frm_销售货物余额"),
         QStringLiteral("SELECT cstmid,cstmname,prdcode,prdname,guige,unit,qty  from rep_cstm_remprd ")},
        {QStringLiteral("Frm_应收账款余额"),
         QStringLiteral("SELECT cstmid,cstmName,InvoiceCode,pctime,Remsub  from rep_cstm_sub ")},
        {QStringLiteral("Frm_预收账款余额"), QStringLiteral("SELECT cstmid,cstmName,sub  from rep_cstm_remsub ")},
        {QStringLiteral("Frm_库存物品余额表"),
         QStringLiteral("SELECT prdcode,prdname,guige,unit,qty  from rep_inv_status_search ")},
        {QStringLiteral("Frm_销售帐龄分析"), QStringLiteral("SELECT cstmid,cstmname,pctime,remsub  from Rem_Cstm_ZL ")},
        {QStringLiteral("Frm_本期销售利润分析"),
         QStringLiteral("SELECT cstmid,cstmname,prdcode,prdname,guige,unit,qty,sub,f_jiae  from Rep_Prdinvoicesub ")},
        {QStringLiteral("Frm_销售区域分析"), QStringLiteral("SELECT ProviceName,SUB  from VW_Sale_For_Priovnce ")},
        {QStringLiteral("Frm_PrdPd"),
         QStringLiteral("SELECT prdPdfileid, Pddate,deptcode,Resp, prdcode,prdname,guige,unit,zhangmqty, CurQty,"
                        "yingkqty,remarks FROM prdpdsearch ")},
        {QStringLiteral("Frm_PrdYi"),
         QStringLiteral("SELECT fileid, outdept,indept,man,pctime, Prdcode,PrdName,guige,unit,qty from Inv_YK_Search")},
        {QStringLiteral("FrmPurInvoice"),
         QStringLiteral("SELECT Vouchid,PurInvoiceDate, PurInvoiceIDTrue,VencherName ,Acctoken,fptotal,prdcode,"
                        "prdname,guige,unit,fpQty,TotalSub,EMP,ADUEMP,ID  FROM Purinvoice_Search ")},
        {QStringLiteral("月末暂估入帐"),
         QStringLiteral("SELECT vencherid,VencherName,prdcode,PrdName,guige,unit,qty,price,sub FROM pur_zg_search ")},
        {QStringLiteral("frm_销售发票"),
         QStringLiteral("SELECT numid,CstmName,InvoiceCode,SellerName,CheckFlag,PrdCode,PrdName,guige,unit,qty,"
                        "Price,sub  from vw_invoiceFile")},
        {QStringLiteral("Frmgj"),
         QStringLiteral("SELECT ID,Gj_date, PurInvoiceIDTrue, CheckInID,VencherID,VencherName,M_code,Prdname,"
                        "guige, unit,GjQty,NoTaxPrice,  Taxsub,Totalsub, Yzfee fROM Gj_Fin_Search ")},
        {QStringLiteral("Frm_发票登记"),
         QStringLiteral(" select 版别代码,版别名称,发票代码,发票组,发票类别,份数,状态,领用人,领用时间,起始号,终止号,"
                        "登记人,备注 from 发票登记查询  ")},
    };
    // An unknown name gives a null QString, not an error, so the caller must test for empty before
    // it runs the text. Some texts end in a blank and others do not: whatever is appended has to
    // bring its own leading blank, or "B_CstmDetail" would run into the next word.
    return selects.value(form);
}

} // namespace query
