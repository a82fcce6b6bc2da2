/*
 * Edits the company data of one account set and creates the accounting periods of a year. The
 * constructor already loads the row through AccountConnString, so that string must point to the
 * wanted set before the dialog is created. Command1_Click turns all the input into values first,
 * and only when every part is valid passes them to saveCompanyInfo in one call.
 */
#include "accountadmin/frmbasicinfo.h"

#include "accountadmin/admin_dialogs.h"
#include "accountadmin/company_store.h"
#include "accountadmin/local_store.h"
#include "platform/db/db.h"
#include "platform/ui/twips.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>

#include <cmath>

namespace accountadmin {

namespace {

std::optional<double> number(const QString &text)
{
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    return ok && std::isfinite(value) ? std::optional<double>(value) : std::nullopt;
}

QString rateText(bool has, double rate)
{
    // Fifteen digits bring back a typed rate without binary noise: 0.17 shows as 0.17, where 17
    // digits would show 0.17000000000000001.
    return has ? QString::number(rate, 'g', 15) : QString();
}

} // namespace

FrmBasicInfo::FrmBasicInfo(QWidget *parent) : QDialog(parent, adminDialogFlags())
{
    setObjectName(QStringLiteral("Frm_基本信息"));
    setWindowTitle(QStringLiteral("基本信息"));
    setFixedSize(twips(6360), twips(5160));
    createControls();
    connectSignals();
    Form_Load();
}

void FrmBasicInfo::createControls()
{
    SSTab1 = placeTwips(new QTabWidget(this), QStringLiteral("SSTab1"), 120, 120, 6120, 4260);

    // Created without a parent: addTab hands the page to the tab widget, which then deletes it.
    auto *company = new QWidget;
    const struct {
        const char *label;
        const char *name;
        QLineEdit **box;
        int width;
    } fields[] = {{"公司名称", "TxtCompany", &TxtCompany, 4200},
                  {"地址", "TxtAddr", &TxtAddr, 4200},
                  {"邮编", "Txtpost", &Txtpost, 1800},
                  {"电话", "TxtTel", &TxtTel, 2400},
                  {"手机", "TxtMobile", &TxtMobile, 2400},
                  {"销售税", "TxtSale", &TxtSale, 1200},
                  {"采购合同税率", "TxtPurTax", &TxtPurTax, 1200}};
    int top = 240;
    // Each pass places one label and box, stores the box in its member and moves 480 twips down.
    // The seventh box starts at 240 + 6 * 480 = 3120 and ends at 3435, within the tab's height of
    // 4260; more rows must be checked against that.
    for (const auto &f : fields) {
        placeTwips(new QLabel(QString::fromUtf8(f.label), company), 240, top + 30, 1320, 255);
        auto *box = placeTwips(new QLineEdit(company), QString::fromLatin1(f.name), 1560, top, f.width, 315);
        *f.box = box;
        top += 480;
    }
    SSTab1->addTab(company, QStringLiteral("单位信息"));

    auto *accounting = new QWidget;
    placeTwips(new QLabel(QStringLiteral("年度"), accounting), 240, 390, 1200, 255);
    Combo1 = new QComboBox(accounting);
    Combo1->setObjectName(QStringLiteral("Combo1"));
    // Editable, so the listed years are only suggestions and another one can be typed.
    Combo1->setEditable(true);
    Combo1->addItems({QStringLiteral("2006"), QStringLiteral("2007"), QStringLiteral("2008")});
    Combo1->setGeometry(twips(1560), twips(360), twips(1500), twips(315));
    // Both radio buttons have the same parent, which makes them exclusive. That is why
    // Command1_Click can ask Option2 alone.
    Option1 = placeTwips(new QRadioButton(QStringLiteral("月末结算方式"), accounting), QStringLiteral("Option1"), 240,
                         1080, 2400, 315);
    Option2 = placeTwips(new QRadioButton(QStringLiteral("月指定日期"), accounting), QStringLiteral("Option2"), 240,
                         1560, 1800, 315);
    TxtAccDate = placeTwips(new QLineEdit(accounting), QStringLiteral("TxtAccDate"), 2160, 1560, 900, 315);
    SSTab1->addTab(accounting, QStringLiteral("会计信息"));

    Command1 =
        placeTwips(new QPushButton(QStringLiteral("确认"), this), QStringLiteral("Command1"), 3480, 4560, 1215, 375);
    Command2 =
        placeTwips(new QPushButton(QStringLiteral("取消"), this), QStringLiteral("Command2"), 4920, 4560, 1215, 375);
}

void FrmBasicInfo::connectSignals()
{
    connect(Command1, &QPushButton::clicked, this, &FrmBasicInfo::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, &QDialog::reject);
    connect(this, &QDialog::finished, this, &QObject::deleteLater);
}

void FrmBasicInfo::Form_Load()
{
    // The year starts blank, and periodsFor refuses a blank year, so nothing can be saved until
    // one is entered.
    Combo1->setCurrentIndex(-1);
    Combo1->setEditText({});
    Option2->setChecked(true);
    // The period defaults are set before the company row is read, so they stand even when the read
    // fails or there is no row.
    TxtAccDate->setText(QStringLiteral("25"));
    std::optional<CompanyInfo> company;
    try {
        company = loadCompanyInfo(AccountConnString);
    } catch (const DbError &e) {
        informIn(this, e.description());
        return;
    }
    if (!company)
        return;
    TxtCompany->setText(company->name);
    TxtAddr->setText(company->addr);
    Txtpost->setText(company->postcode);
    TxtTel->setText(company->tel);
    TxtMobile->setText(company->mobile);
    TxtSale->setText(rateText(company->hasSaleTax, company->saleTax));
    TxtPurTax->setText(rateText(company->hasPurTax, company->purTax));
}

void FrmBasicInfo::Command1_Click()
{
    const std::optional<double> sale = number(TxtSale->text());
    const std::optional<double> pur = number(TxtPurTax->text());
    // Takes the year as typed, since periodsFor trims and checks it. The result also tells whether
    // year and day were usable, so they need no test of their own.
    const std::optional<QList<PeriodDates>> periods =
        periodsFor(Combo1->currentText(), Option2->isChecked() ? PeriodMode::EndOnDay : PeriodMode::CalendarMonths,
                   TxtAccDate->text());
    bool missing = false;
    for (const QLineEdit *box : {TxtCompany, TxtAddr, Txtpost, TxtTel, TxtMobile})
        missing = missing || box->text().trimmed().isEmpty();
    // One message covers every kind of bad input, and nothing has been written at this point.
    if (missing || !sale || !pur || !periods) {
        informIn(this, QStringLiteral("信息不全或者格式不正确！"));
        return;
    }
    CompanyInfo company;
    company.name = TxtCompany->text();
    company.addr = TxtAddr->text();
    company.postcode = Txtpost->text();
    company.tel = TxtTel->text();
    company.mobile = TxtMobile->text();
    // The two has flags stay false here: saveCompanyInfo does not read them, and both rates are
    // known to be present.
    company.saleTax = *sale;
    company.purTax = *pur;
    try {
        // The conversion cannot fail, because periodsFor accepted this same trimmed text as four
        // digits.
        saveCompanyInfo(AccountConnString, company, Combo1->currentText().trimmed().toInt(), *periods);
    } catch (const DbError &e) {
        informIn(this, e.description());
        return;
    }
    // The dialog stays open, so another year can be entered and confirmed: that replaces the
    // company row again but leaves the periods just saved.
    informIn(this, QStringLiteral("创建成功!"));
}

} // namespace accountadmin
