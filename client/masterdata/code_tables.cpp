/*
 * Describes the code tables as data: for each form name the table, its columns with captions and
 * types, the keys, the identity column and whether deleting is enabled. buildSetups assembles the
 * list through setup(), codeTableSetups keeps the one copy, and codeTableSetup searches it by form
 * name. A new table needs an entry here before a form can be built on its name.
 */
#include "client/masterdata/code_tables.h"

namespace masterdata {

namespace {

using T = CodeColumnType;

// Takes what differs from table to table. Settings that few forms need are not parameters; they
// keep their defaults unless changed on the returned value, as the accounting periods do.
CodeTableSetup setup(const QString &formName, const QString &caption, const QString &table,
                     const QList<CodeTableColumn> &columns, const QStringList &keys, const QString &identity,
                     bool deleteEnabled)
{
    CodeTableSetup s;
    s.formName = formName;
    s.caption = caption;
    s.def.table = table;
    s.def.columns = columns;
    s.def.keyColumns = keys;
    s.def.identity = identity;
    s.deleteEnabled = deleteEnabled;
    // A default for the frame caption, which an entry may replace after this call.
    s.frameCaption = QStringLiteral("用户管理");
    return s;
}

QList<CodeTableSetup> buildSetups()
{
    const QString id = QStringLiteral("id");
    const QStringList byId{id};
    QList<CodeTableSetup> setups;
    // The class code itself is the key and no identity column is named, so this table does not
    // depend on an id.
    setups << setup(QStringLiteral("FrmPrdClass"), QStringLiteral("类别管理"), QStringLiteral("B_PrdClass"),
                    {{QStringLiteral("ClassCode"), QStringLiteral("类别编码"), T::Code},
                     {QStringLiteral("ClassName"), QStringLiteral("类别名称"), T::Text}},
                    {QStringLiteral("ClassCode")}, {}, false);
    // The id is key and identity here without being listed among the columns. The other tables
    // keyed by id do the same, except the warehouses, which list it.
    setups << setup(QStringLiteral("FrmSendType"), QStringLiteral("发运类型"), QStringLiteral("B_SendClass"),
                    {{QStringLiteral("SendType"), QStringLiteral("发运类型"), T::Text}}, byId, id, false);
    setups << setup(QStringLiteral("FrmSubOrderType"), QStringLiteral("订单类型"), QStringLiteral("B_VendClass"),
                    {{QStringLiteral("VClassName"), QStringLiteral("订单类型"), T::Text}}, byId, id, false);
    setups << setup(QStringLiteral("FrmPayType"), QStringLiteral("回款方式"), QStringLiteral("B_Payclass"),
                    {{QStringLiteral("PayclassCode"), QStringLiteral("类别编码"), T::Code},
                     {QStringLiteral("PayClassName"), QStringLiteral("类别名称"), T::Text}},
                    byId, id, false);
    // The column names equal those of the entry before, so the table name is what keeps the two
    // sets of rows apart.
    setups << setup(QStringLiteral("FrmFuKuanClass"), QStringLiteral("付款类型"), QStringLiteral("B_FukuanClass"),
                    {{QStringLiteral("PayclassCode"), QStringLiteral("类别编码"), T::Code},
                     {QStringLiteral("PayClassName"), QStringLiteral("类别名称"), T::Text}},
                    byId, id, false);
    // The warehouse id is the one every stock row carries, so the database assigns it and nobody retypes it.
    setups << setup(QStringLiteral("Frm_库房设置"), QStringLiteral("库房设置"), QStringLiteral("B_Deptment"),
                    {{id, QStringLiteral("库房ID"), T::Integer, false},
                     {QStringLiteral("deptcode"), QStringLiteral("库房编码"), T::Code},
                     {QStringLiteral("deptname"), QStringLiteral("库房名称"), T::Text}},
                    byId, id, false);
    // Deleting is enabled from here on, while the entries above pass false.
    setups << setup(QStringLiteral("FrmSeller"), QStringLiteral("业务员管理"), QStringLiteral("B_SellerDetail"),
                    {{QStringLiteral("SellerCode"), QStringLiteral("业务员编码"), T::Code},
                     {QStringLiteral("SellerName"), QStringLiteral("业务员名称"), T::Text},
                     {QStringLiteral("TEL"), QStringLiteral("办公电话"), T::Text}},
                    byId, id, true);
    // The own company has no key: a row is found again by the values it was read with.
    setups << setup(QStringLiteral("FrmCompany"), QStringLiteral("公司基本信息"), QStringLiteral("B_CstmInfor"),
                    {{QStringLiteral("CstmName"), QStringLiteral("公司名称"), T::Text},
                     {QStringLiteral("addr"), QStringLiteral("地址"), T::Text},
                     {QStringLiteral("postcode"), QStringLiteral("邮编"), T::Text},
                     {QStringLiteral("Tel"), QStringLiteral("电话"), T::Text},
                     {QStringLiteral("mobile"), QStringLiteral("手机"), T::Text},
                     {QStringLiteral("saletax"), QStringLiteral("营业税"), T::Double},
                     {QStringLiteral("PurTax"), QStringLiteral("合同采购税率"), T::Double}},
                    {}, {}, true);
    setups << setup(QStringLiteral("Frm_套打公司信息设置"), QStringLiteral("套打公司信息设置"),
                    QStringLiteral("ComBanksSet"),
                    {{QStringLiteral("BankName"), QStringLiteral("银行"), T::Text},
                     {QStringLiteral("BankNo"), QStringLiteral("账号"), T::Text}},
                    byId, id, true);
    // Held in a variable because more fields are set before it joins the list. Neither key column
    // is enough alone: periods 3 and 4 of 2024 share the same iyear, and period 3 comes back in
    // 2025.
    CodeTableSetup periods =
        setup(QStringLiteral("Frm_会计期设置"), QStringLiteral("会计期设置"), QStringLiteral("AccDateSet"),
              {{QStringLiteral("iyear"), QStringLiteral("年度"), T::Integer},
               {QStringLiteral("Iperiod"), QStringLiteral("期"), T::Integer},
               {QStringLiteral("FromDate"), QStringLiteral("开始日期"), T::Date},
               {QStringLiteral("ToDate"), QStringLiteral("截至日期"), T::Date}},
              {QStringLiteral("iyear"), QStringLiteral("Iperiod")}, {}, true);
    periods.frameCaption = QStringLiteral("用户设置");
    periods.gridWidth = 6555;
    periods.gridHeight = 3720;
    periods.note = QStringLiteral("* 该设置只有在重新注册系统后生效。");
    periods.clearsSearchExchange = true;
    // Appended only now, since the list takes a copy and later changes to the variable would not
    // reach it.
    setups << periods;
    return setups;
}

} // namespace

const QList<CodeTableSetup> &codeTableSetups()
{
    // Built on the first call and never changed afterwards, so references to the list and pointers
    // to its entries stay valid until the program ends.
    static const QList<CodeTableSetup> setups = buildSetups();
    return setups;
}

const CodeTableSetup *codeTableSetup(const QString &formName)
{
    // The name must match in full, including case. The loop runs over the lasting list, not a
    // copy, which is why the address of an entry can be returned.
    for (const CodeTableSetup &s : codeTableSetups())
        if (s.formName == formName)
            return &s;
    return nullptr;
}

} // namespace masterdata
