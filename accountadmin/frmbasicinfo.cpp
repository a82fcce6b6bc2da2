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
    SSTab1 = new QTabWidget(this);
    SSTab1->setObjectName(QStringLiteral("SSTab1"));
    SSTab1->setGeometry(twips(120), twips(120), twips(6120), twips(4260));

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
    for (const auto &f : fields) {
        auto *label = new QLabel(QString::fromUtf8(f.label), company);
        label->setGeometry(twips(240), twips(top + 30), twips(1320), twips(255));
        auto *box = new QLineEdit(company);
        box->setObjectName(QString::fromLatin1(f.name));
        box->setGeometry(twips(1560), twips(top), twips(f.width), twips(315));
        *f.box = box;
        top += 480;
    }
    SSTab1->addTab(company, QStringLiteral("单位信息"));

    auto *accounting = new QWidget;
    auto *yearLabel = new QLabel(QStringLiteral("年度"), accounting);
    yearLabel->setGeometry(twips(240), twips(390), twips(1200), twips(255));
    Combo1 = new QComboBox(accounting);
    Combo1->setObjectName(QStringLiteral("Combo1"));
    Combo1->setEditable(true);
    Combo1->addItems({QStringLiteral("2006"), QStringLiteral("2007"), QStringLiteral("2008")});
    Combo1->setGeometry(twips(1560), twips(360), twips(1500), twips(315));
    Option1 = new QRadioButton(QStringLiteral("月末结算方式"), accounting);
    Option1->setObjectName(QStringLiteral("Option1"));
    Option1->setGeometry(twips(240), twips(1080), twips(2400), twips(315));
    Option2 = new QRadioButton(QStringLiteral("月指定日期"), accounting);
    Option2->setObjectName(QStringLiteral("Option2"));
    Option2->setGeometry(twips(240), twips(1560), twips(1800), twips(315));
    TxtAccDate = new QLineEdit(accounting);
    TxtAccDate->setObjectName(QStringLiteral("TxtAccDate"));
    TxtAccDate->setGeometry(twips(2160), twips(1560), twips(900), twips(315));
    SSTab1->addTab(accounting, QStringLiteral("会计信息"));

    Command1 = new QPushButton(QStringLiteral("确认"), this);
    Command1->setObjectName(QStringLiteral("Command1"));
    Command1->setGeometry(twips(3480), twips(4560), twips(1215), twips(375));
    Command2 = new QPushButton(QStringLiteral("取消"), this);
    Command2->setObjectName(QStringLiteral("Command2"));
    Command2->setGeometry(twips(4920), twips(4560), twips(1215), twips(375));
}

void FrmBasicInfo::connectSignals()
{
    connect(Command1, &QPushButton::clicked, this, &FrmBasicInfo::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, &QDialog::reject);
    connect(this, &QDialog::finished, this, &QObject::deleteLater);
}

void FrmBasicInfo::Form_Load()
{
    Combo1->setCurrentIndex(-1);
    Combo1->setEditText({});
    Option2->setChecked(true);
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
    const std::optional<QList<PeriodDates>> periods =
        periodsFor(Combo1->currentText(), Option2->isChecked() ? PeriodMode::EndOnDay : PeriodMode::CalendarMonths,
                   TxtAccDate->text());
    bool missing = false;
    for (const QLineEdit *box : {TxtCompany, TxtAddr, Txtpost, TxtTel, TxtMobile})
        missing = missing || box->text().trimmed().isEmpty();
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
    company.saleTax = *sale;
    company.purTax = *pur;
    try {
        saveCompanyInfo(AccountConnString, company, Combo1->currentText().trimmed().toInt(), *periods);
    } catch (const DbError &e) {
        informIn(this, e.description());
        return;
    }
    informIn(this, QStringLiteral("创建成功!"));
}

} // namespace accountadmin
