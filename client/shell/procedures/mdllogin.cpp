/*
 * Helpers for amount boxes, product prices and name codes, which pass the parsing, the SQL and the
 * letter lookup to other units and keep no state of their own. The price lookups read
 * PubVar.ConnString at the moment of the call, so it must be filled before them.
 */
#include "client/shell/procedures/mdllogin.h"

#include "client/shell/procedures/chztosm.h"
#include "client/shell/procedures/pubvar.h"
#include "client/shell/procedures/shared_procedures_store.h"
#include "platform/text/format.h"
#include "platform/ui/msgbox.h"

#include <QLineEdit>

namespace shell {

void FormatAmountBox(QLineEdit *box)
{
    if (!box)
        return;
    // The text is rebuilt from the parsed value, so 1234.5 becomes 1,234.50.
    if (const std::optional<double> value = strictNumber(box->text())) {
        box->setText(Format(*value, QStringLiteral("#,##0.00")));
        return;
    }
    MsgBox(QStringLiteral("请输入数字"), MsgBoxButtons::Ok, MsgBoxIcon::Information, QStringLiteral("提示"));
    box->setText(QStringLiteral("0.00"));
}

double GetPrdSalePrice(const QString &prdCode)
{
    return productPrice(PubVar.ConnString, prdCode, PrdPrice::Sale);
}

double GetPrdPurPrice(const QString &prdCode)
{
    return productPrice(PubVar.ConnString, prdCode, PrdPrice::Purchase);
}

QString GetFZCode(const QString &text)
{
    return GetFZCode(text, cHztoSM::defaultLibPath());
}

QString GetFZCode(const QString &text, const QString &libFile)
{
    // Loaded on every call, so a table put in place while the program runs is picked up.
    cHztoSM converter([](const QString &message, const QString &title) {
        MsgBox(message, MsgBoxButtons::Ok, MsgBoxIcon::Exclamation, title);
    });
    // The table has to be loaded before the conversion that uses it; a message from the converter
    // goes through the callback above.
    converter.LoadLibFile(libFile);
    return converter.HZtoSMEx(text);
}

} // namespace shell
