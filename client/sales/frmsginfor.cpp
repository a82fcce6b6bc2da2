/*
 * Collects the consignee and address texts for an order and hands them over through the shared
 * shipping exchange. Construction builds the controls, connects the signals and then loads:
 * provinces from the database, earlier texts from the exchange, the number from the sales order
 * form. Choosing a province refills the city list, so the province has to be set before the city.
 * OK stores the texts and removes the form, while cancel empties boxes and exchange and leaves the
 * form open.
 */
#include "client/sales/frmsginfor.h"

#include "client/masterdata/party_store.h"
#include "client/sales/sales_order_store.h"
#include "client/sales/shipping_exchange.h"
#include "client/shell/procedures/pubvar.h"
#include "platform/db/db.h"
#include "platform/ui/formregistry.h"
#include "platform/ui/msgbox.h"
#include "platform/ui/twips.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

using shell::PubVar;

namespace sales {

namespace {

const QString kCaption = QStringLiteral("发货信息");
// Both the object name and the key under which Command1_Click looks for this form in the registry.
const QString kFormName = QStringLiteral("FrmSGInfor");

} // namespace

FrmSGInfor::FrmSGInfor(QWidget *parent) : QWidget(parent)
{
    setObjectName(kFormName);
    setWindowTitle(kCaption);
    createControls();
    // Connected before Form_Load, which relies on this signal to fill the cities when it restores
    // a province.
    connect(Priovice, &QComboBox::currentIndexChanged, this, &FrmSGInfor::Priovice_Click);
    connect(Command1, &QPushButton::clicked, this, &FrmSGInfor::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, &FrmSGInfor::Command2_Click);
    Form_Load();
}

void FrmSGInfor::createControls()
{
    Picture1 = new QWidget(this);
    Picture1->setObjectName(QStringLiteral("Picture1"));
    auto lineBox = [this](const QString &name) {
        auto *box = new QLineEdit(Picture1);
        box->setObjectName(name);
        return box;
    };
    TxtID = lineBox(QStringLiteral("TxtID"));
    TxtID->setReadOnly(true);
    Ower = lineBox(QStringLiteral("Ower"));
    Addr = new QPlainTextEdit(Picture1);
    Addr->setObjectName(QStringLiteral("Addr"));
    Priovice = new QComboBox(Picture1);
    Priovice->setObjectName(QStringLiteral("Priovice"));
    City = new QComboBox(Picture1);
    City->setObjectName(QStringLiteral("City"));
    PostCode = lineBox(QStringLiteral("PostCode"));
    Tel = lineBox(QStringLiteral("Tel"));

    const int labelLeft = 240;
    const int boxLeft = 1320;
    const int boxWidth = 3600;
    int top = 240;
    // Stacks the rows in call order, in twips, with 120 between them: the first input sits at 240,
    // the second at 240 + 300 + 120 = 660. After the seven rows top is 3780, from which the
    // buttons and the window height follow.
    auto place = [&](QWidget *input, const QString &caption, int height) {
        placeTwips(new QLabel(caption, Picture1), labelLeft, top, 1020, 300);
        input->setGeometry(twips(boxLeft), twips(top), twips(boxWidth), twips(height));
        top += height + 120;
    };
    place(TxtID, QStringLiteral("订单ID"), 300);
    place(Ower, QStringLiteral("货主名称"), 300);
    place(Addr, QStringLiteral("送货地址"), 900);
    place(Priovice, QStringLiteral("省份"), 300);
    place(City, QStringLiteral("城市"), 300);
    place(PostCode, QStringLiteral("邮政编码"), 300);
    place(Tel, QStringLiteral("电话"), 300);

    Command1 = placeTwips(new QPushButton(QStringLiteral("确定"), Picture1), QStringLiteral("Command1"), 1320,
                          top + 120, 1200, 360);
    Command2 = placeTwips(new QPushButton(QStringLiteral("取消"), Picture1), QStringLiteral("Command2"), 3720,
                          top + 120, 1200, 360);
    const QSize size(twips(boxLeft + boxWidth + 360), twips(top + 720));
    Picture1->setGeometry(0, 0, size.width(), size.height());
    setFixedSize(size);
}

void FrmSGInfor::tell(const QString &text)
{
    MsgBox(text, MsgBoxButtons::Ok, MsgBoxIcon::Information, kCaption);
}

void FrmSGInfor::Form_Load()
{
    try {
        // The first item added to an empty combo box becomes current; unblocked, that would query
        // the cities of a province nobody chose.
        const QSignalBlocker blocker(Priovice);
        for (const masterdata::LookupEntry &p : masterdata::provinceEntries(PubVar.ConnString))
            Priovice->addItem(p.name, p.id);
        Priovice->setCurrentIndex(-1);
    } catch (const DbError &e) {
        tell(e.description());
    }
    const ShippingInfo shipping = shippingExchange();
    // The consignee decides whether earlier texts are restored; without one the other fields are
    // not shown either.
    if (!shipping.ower.isEmpty()) {
        Ower->setText(shipping.ower);
        Addr->setPlainText(shipping.addr);
        // A province or city that names no entry leaves its list without a selection.
        Priovice->setCurrentIndex(Priovice->findText(shipping.priovice, Qt::MatchExactly));
        // Works because the province set just before has already run Priovice_Click, which filled
        // this list.
        City->setCurrentIndex(City->findText(shipping.city, Qt::MatchExactly));
        PostCode->setText(shipping.postCode);
        Tel->setText(shipping.tel);
    }
    if (const QWidget *order = FormRegistry::instance().existing(QStringLiteral("FrmSaleOrder")))
        if (const auto *number = order->findChild<QLineEdit *>(QStringLiteral("TxtID")))
            TxtID->setText(number->text());
}

void FrmSGInfor::Priovice_Click(int index)
{
    // A cleared province leaves the city entries in place.
    if (index < 0)
        return;
    // Emptied before the query, so that after a database error no cities of the previous province
    // remain.
    City->clear();
    try {
        for (const masterdata::LookupEntry &c :
             masterdata::cityEntries(PubVar.ConnString, Priovice->itemData(index).toInt()))
            City->addItem(c.name, c.id);
    } catch (const DbError &e) {
        tell(e.description());
    }
    City->setCurrentIndex(-1);
}

void FrmSGInfor::Command1_Click()
{
    // The values are matched by position and are all strings, so a swapped pair would still
    // compile. Empty boxes are stored as they are.
    setShippingExchange({Ower->text(), Addr->toPlainText(), Priovice->currentText(), City->currentText(),
                         PostCode->text(), Tel->text()});
    tell(QStringLiteral("信息保存!"));
    FormRegistry &registry = FormRegistry::instance();
    // A form held by the registry must be removed through it. Otherwise deleteLater puts the
    // deletion off until the click of its own child button has been handled.
    if (registry.existing(kFormName) == this) {
        registry.unload(kFormName);
    } else {
        close();
        deleteLater();
    }
}

void FrmSGInfor::Command2_Click()
{
    Ower->clear();
    Addr->clear();
    PostCode->clear();
    Tel->clear();
    // Priovice_Click ignores the resulting -1, so the city selection needs its own reset.
    Priovice->setCurrentIndex(-1);
    City->setCurrentIndex(-1);
    clearShippingExchange();
}

} // namespace sales
