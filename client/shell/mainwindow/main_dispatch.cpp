/*
 * Turns a menu or shortcut caption into the action it stands for. Three small builders fill the
 * rows, buildTable lists them, and the table is built once and then only read. A lookup trims the
 * clicked caption, scans the rows from the top and hands back a copy of the first match. Nothing
 * is opened or checked here: the row only carries the form name, the right and the window kind for
 * the caller to act on.
 */
#include "client/shell/mainwindow/main_dispatch.h"

namespace shell {

namespace {

using Kind = FormRegistry::Kind;

// Builds a row that opens a form. The command must be set here because a fresh entry defaults to
// Nothing. Right and form are separate names and may differ: "用户管理" asks for the right "用户维护", and
// an empty right means no check.
MainDispatchEntry form(const char *caption, const char *right, const char *formName, Kind window = Kind::MdiChild)
{
    MainDispatchEntry e;
    e.caption = QString::fromUtf8(caption);
    e.command = MainCommand::ShowForm;
    e.right = QString::fromUtf8(right);
    e.form = QString::fromUtf8(formName);
    e.window = window;
    return e;
}

// Builds a row for a query dialog that several captions share. The dialog name doubles as the
// right, so "本期冲回发票" and "本期应付账款明细账" both need "Frm_采购查询". Only the flag set here makes the
// caption count, since the form name alone cannot tell these ledgers apart.
MainDispatchEntry ledger(const char *caption, const char *dialog)
{
    MainDispatchEntry e = form(caption, dialog, dialog, Kind::Modal);
    e.setsReportMenuCaption = true;
    return e;
}

// Builds a row that opens no form, so right and form stay empty. The arrange code keeps -1 unless
// the command is Arrange.
MainDispatchEntry command(const char *caption, MainCommand c, int arrangeCode = -1)
{
    MainDispatchEntry e;
    e.caption = QString::fromUtf8(caption);
    e.command = c;
    e.arrangeCode = arrangeCode;
    return e;
}

// Captions must be written without outer blanks, as the lookup trims only the clicked text. If a
// caption were listed twice, the lower row would never be reached.
QList<MainDispatchEntry> buildTable()
{
    return {
        command("退出系统", MainCommand::Exit),
        command("注销系统", MainCommand::LogOff),
        form("公司信息", "FrmCompany", "FrmCompany"),
        form("系统关于", "", "frmAbout", Kind::Window),
        form("库房设置", "Frm_库房设置", "Frm_库房设置"),
        form("业务员信息", "", "FrmSeller"),
        form("付款方式", "", "FrmFuKuanClass"),
        form("发运方式", "", "FrmSendType"),
        form("回款方式", "", "FrmPayType"),
        form("修改密码", "FrmFixPwd", "FrmFixPwd"),
        form("供货商管理", "FrmVendMGT", "FrmVendMGT"),
        form("产品信息", "FrmPrd", "FrmPrd"),
        form("产品类别", "FrmPrdClass", "FrmPrdClass"),
        form("采购类别", "", "FrmSubOrderType"),
        form("发运类型", "", "FrmSendType"),
        form("采购合同", "FrmPurOrder", "FrmPurOrder"),
        form("入库单", "FrminvOrder", "FrminvOrder"),
        form("出库单", "FrmOutInv", "FrmOutInv"),
        form("库房盘点", "Frm_PrdPd", "Frm_PrdPd"),
        command("库房月结", MainCommand::Nothing),
        command("库房保管帐", MainCommand::Nothing),
        form("发票录入", "FrmPurInvoice", "FrmPurInvoice"),
        form("发票配货", "Frmgj", "Frmgj"),
        form("采购结算", "FrmAccPurInvoice", "FrmAccPurInvoice"),
        form("会计期设置", "Frm_会计期设置", "Frm_会计期设置"),
        form("暂估入账", "月末暂估入帐", "月末暂估入帐"),
        form("客户信息", "", "Frmcstm"),
        form("销售订单", "FrmSaleOrder", "FrmSaleOrder"),
        form("销售开票", "frm_销售发票", "frm_销售发票"),
        form("发票登记", "Frm_发票登记", "Frm_发票登记"),
        form("销售结算", "FrmAccSaleOrder", "FrmAccSaleOrder"),
        // The labels and codes do not match, and the codes are what the operators know.
        command("层叠", MainCommand::Arrange, 1),
        command("平铺", MainCommand::Arrange, 2),
        command("排列图标", MainCommand::Arrange, 0),
        command("垂直", MainCommand::Arrange, 3),
        command("粘贴", MainCommand::EditPaste),
        command("复制", MainCommand::EditCopy),
        command("剪贴", MainCommand::EditCut),
        form("月末结账", "Frm月末处理", "Frm月末处理", Kind::Modal),
        form("采购付款", "FrmFuKuan", "FrmFuKuan"),
        form("销售回款", "Frmhuikuan", "Frmhuikuan"),
        ledger("本期应付期货明细账", "Frm_采购查询"),
        ledger("本期应付账款明细账", "Frm_采购查询"),
        ledger("本期预付账款明细账", "Frm_采购查询"),
        ledger("本期冲回发票", "Frm_采购查询"),
        ledger("本期应收期货明细账", "Frm_销售查询"),
        ledger("本期应收账款明细账", "Frm_销售查询"),
        ledger("本期预收账款明细账", "Frm_销售查询"),
        ledger("本月库存明细账", "Frm_库存查询"),
        ledger("库存日报表", "Frm_库存查询"),
        ledger("月产品总账报表", "Frm_库存查询"),
        form("库存初始化", "Frm_库存初始化", "Frm_库存初始化"),
        // Guarded by their own rights: the password right must not let a clerk grant himself every module.
        form("权限管理", "权限管理", "权限管理"),
        form("用户管理", "用户维护", "用户维护"),
        form("部门设置", "", "其他部门维护"),
        form("本期预收账款余额", "", "Frm_预收账款余额"),
        form("本期应收账款余额", "", "Frm_应收账款余额"),
        form("本期应付期货余额", "", "Frm_应付货物余额"),
        form("本期应付账款余额", "", "Frm_应付账款余额"),
        form("本期预付账款余额", "", "Frm_预付余额报表"),
        form("本期应收期货余额", "", "Frm_销售货物余额"),
        form("库存物品余额表", "", "Frm_库存物品余额表"),
        form("销售帐龄分析", "", "Frm_销售帐龄分析"),
        form("本期销售利润分析", "", "Frm_本期销售利润分析"),
        form("移库管理", "Frm_PrdYi", "Frm_PrdYi"),
        command("报警控制", MainCommand::AlarmSwitch),
        command("系统帮助", MainCommand::Help),
        form("销售区域分析", "", "Frm_销售区域分析"),
    };
}

} // namespace

// The table is built on the first call and lives until the program ends, so the returned reference
// stays valid.
const QList<MainDispatchEntry> &mainDispatchTable()
{
    static const QList<MainDispatchEntry> table = buildTable();
    return table;
}

// " 入库单 " finds the row of "入库单"; inner blanks still count. A row such as "库房月结" is found and
// carries Nothing, which differs from the empty result for an unknown caption.
std::optional<MainDispatchEntry> findMainDispatch(const QString &caption)
{
    const QString key = caption.trimmed();
    for (const MainDispatchEntry &e : mainDispatchTable()) {
        if (e.caption == key)
            return e;
    }
    return std::nullopt;
}

} // namespace shell
