/*
 * Runs the product file: a card of input boxes above a grid of products. A click in the grid or a
 * row chosen in MsgFind leads to loadRecord, which fills the card; choosing a class clears the
 * card and proposes the next code. Save collects the boxes into a ProductRecord, passes insert and
 * update to the base form as callbacks and reloads the grid. Filling boxes from code raises the
 * same change signals as typing, so the order of assignments matters.
 */
#include "client/masterdata/frmprd.h"

#include <QComboBox>
#include <QEvent>
#include <QFocusEvent>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStandardItemModel>
#include <QTableView>

#include "client/masterdata/masterdata_forms.h"
#include "client/masterdata/product_store.h"
#include "client/query/searchexchange.h"
#include "client/shell/procedures/mdllogin.h"
#include "client/shell/procedures/pubvar.h"
#include "platform/db/db.h"
#include "platform/ui/clerkfocus.h"
#include "platform/ui/flexgrid.h"
#include "platform/text/format.h"
#include "platform/ui/twips.h"

#include <stdexcept>

using shell::PubVar;

namespace masterdata {

namespace {

constexpr int kRowTop = 300;
constexpr int kRowStep = 420;
constexpr int kLeftLabel = 120;
constexpr int kLeftBox = 1260;
constexpr int kRightLabel = 4440;
constexpr int kRightBox = 5580;
constexpr int kBoxWidth = 2800;

// Tops are in twips: row 0 is at 300, row 5 at 2400, and row 6, used by the remark, at 2820.
int rowTop(int row)
{
    return kRowTop + row * kRowStep;
}

// A number box at save: its whole text must be a number, never text taken into SQL.
double numberOf(const QLineEdit *box)
{
    const std::optional<double> n = strictNumber(box->text());
    // The exception leaves Save before saveRecord is reached, so a card with an unreadable number
    // writes nothing.
    if (!n)
        throw std::runtime_error("not a number");
    return *n;
}

// A price box at save: empty is 0, anything else is read as a number box is.
double priceOf(const QLineEdit *box)
{
    return box->text().trimmed().isEmpty() ? 0 : numberOf(box);
}

} // namespace

FrmPrd::FrmPrd(QWidget *parent) : MasterFileForm(QStringLiteral("FrmPrd"), parent)
{
    createControls();
    connectSignals();
    Form_Load();
}

void FrmPrd::createControls()
{
    const int formWidth = 9480;
    // The frame comes to 2820 + 900 + 120 = 3840, which puts the grid at 4020 and makes the whole
    // form 7740 twips high.
    const int frameHeight = rowTop(6) + 900 + 120;
    const int gridTop = 60 + frameHeight + 120;
    const int gridHeight = 3000;
    Picture1->setGeometry(0, twips(540), twips(formWidth), twips(gridTop + gridHeight + 180));

    Frame1 = placeTwips(new QGroupBox(Picture1), QStringLiteral("Frame1"), 120, 60, formWidth - 240, frameHeight);

    struct Row {
        const char *leftLabel;
        const char *rightLabel;
    };
    // The labels are paired by row, left and right. The boxes further down are placed by row
    // number separately, so moving a field means changing both places.
    const Row rows[] = {{"产品类别", "产品编码"}, {"辅助码", "产品名称"},   {"产品规格", "产品单位"},
                        {"件装数量", "有效期"},   {"库存下限", "库存上限"}, {"采购价格", "销售价格"}};
    for (int r = 0; r < 6; ++r) {
        addLabel(Frame1, QString::fromUtf8(rows[r].leftLabel), kLeftLabel, rowTop(r));
        addLabel(Frame1, QString::fromUtf8(rows[r].rightLabel), kRightLabel, rowTop(r));
        // The left star of row 0 is left out here because it is created below as Label19, which
        // also reacts to clicks.
        if (r > 0)
            addStar(Frame1, kLeftBox + kBoxWidth + 30, rowTop(r));
        addStar(Frame1, kRightBox + kBoxWidth + 30, rowTop(r));
    }
    addLabel(Frame1, QStringLiteral("备注"), kLeftLabel, rowTop(6));

    ClassName = new QComboBox(Frame1);
    ClassName->setObjectName(QStringLiteral("ClassName"));
    ClassName->setEditable(false);
    ClassName->setGeometry(twips(kLeftBox), twips(rowTop(0)), twips(kBoxWidth), twips(300));
    Label19 = addStar(Frame1, kLeftBox + kBoxWidth + 30, rowTop(0));
    Label19->setObjectName(QStringLiteral("Label19"));
    Label19->setCursor(Qt::PointingHandCursor);

    PrdCode = addBox(Frame1, QStringLiteral("PrdCode"), kRightBox, rowTop(0), kBoxWidth);
    FZCode = addBox(Frame1, QStringLiteral("FZCode"), kLeftBox, rowTop(1), kBoxWidth);
    PrdName = addBox(Frame1, QStringLiteral("PrdName"), kRightBox, rowTop(1), kBoxWidth);
    guige = addBox(Frame1, QStringLiteral("guige"), kLeftBox, rowTop(2), kBoxWidth);
    unit = addBox(Frame1, QStringLiteral("unit"), kRightBox, rowTop(2), kBoxWidth);
    unitiont = addBox(Frame1, QStringLiteral("unitiont"), kLeftBox, rowTop(3), kBoxWidth);
    AvaDate = addBox(Frame1, QStringLiteral("AvaDate"), kRightBox, rowTop(3), kBoxWidth);
    LCount = addBox(Frame1, QStringLiteral("LCount"), kLeftBox, rowTop(4), kBoxWidth);
    UCount = addBox(Frame1, QStringLiteral("UCount"), kRightBox, rowTop(4), kBoxWidth);
    TxtcgPrice = addBox(Frame1, QStringLiteral("TxtcgPrice"), kLeftBox, rowTop(5), kBoxWidth);
    TxtxsPrice = addBox(Frame1, QStringLiteral("TxtxsPrice"), kRightBox, rowTop(5), kBoxWidth);
    remark =
        addMemo(Frame1, QStringLiteral("remark"), kLeftBox, rowTop(6), kRightBox + kBoxWidth - kLeftBox, 800, true);

    Frame2 = placeTwips(new QGroupBox(Picture1), QStringLiteral("Frame2"), 120, gridTop, formWidth - 240, gridHeight);
    DataGrid1 =
        placeTwips(new QTableView(Frame2), QStringLiteral("DataGrid1"), 120, 240, formWidth - 480, gridHeight - 360);
    // The grid only picks a product; changes are made on the card and written by Save.
    DataGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DataGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DataGrid1->verticalHeader()->setDefaultSectionSize(twips(285));
    Adodc1 = new QStandardItemModel(this);
    Adodc1->setObjectName(QStringLiteral("Adodc1"));
    DataGrid1->setModel(Adodc1);

    setFixedSize(twips(formWidth), twips(540 + gridTop + gridHeight + 180));
}

void FrmPrd::connectSignals()
{
    // activated is raised by the user's choice and not by setCurrentIndex, which is why loadRecord
    // calls ClassName_Click itself.
    connect(ClassName, &QComboBox::activated, this, [this] { ClassName_Click(); });
    // textChanged is also raised by setText and clear, so loading or clearing the card runs
    // PrdName_Change too.
    connect(PrdName, &QLineEdit::textChanged, this, &FrmPrd::PrdName_Change);
    for (QLineEdit *box : {unitiont, AvaDate, LCount, UCount})
        box->installEventFilter(this);
    // A QLabel has no clicked signal, so its mouse release is caught in eventFilter.
    Label19->installEventFilter(this);
    connect(DataGrid1, &QTableView::clicked, this, &FrmPrd::DataGrid1_Click);
}

void FrmPrd::Form_Load()
{
    query::SearchWhere.clear();
    refreshGrid();
    LoadProvince();
}

void FrmPrd::refreshGrid()
{
    ProductGridRows grid;
    // A failed read returns before the model is cleared, so the grid keeps the rows it had.
    if (!reportFailure([&] { grid = productGridRows(PubVar.ConnString); }))
        return;
    Adodc1->clear();
    // clear() removes the headings along with the rows, so they are set again on each refresh.
    Adodc1->setHorizontalHeaderLabels(grid.headings);
    for (const QStringList &row : grid.rows) {
        QList<QStandardItem *> items;
        for (const QString &text : row)
            items << new QStandardItem(text);
        // The model takes ownership of the items here and deletes them when it is cleared.
        Adodc1->appendRow(items);
    }
}

void FrmPrd::LoadProvince()
{
    QStringList entries;
    if (reportFailure([&] { entries = productClassEntries(PubVar.ConnString); }))
        ClassName->addItems(entries);
    // Filling an empty combo box selects its first entry. Setting -1 undoes that, so the user has
    // to choose a class before Save accepts the card.
    ClassName->setCurrentIndex(-1);
}

void FrmPrd::ClassName_Click()
{
    // Clearing has to come first, since it also empties PrdCode, where Getcode then puts the
    // proposed code.
    clearface();
    Getcode();
}

void FrmPrd::Getcode()
{
    // The first four characters of the class entry are the code prefix: an entry "ABCDxyz" gives
    // "ABCD". With no class chosen the text is empty and no code is proposed.
    const QString prefix = ClassName->currentText().left(4);
    if (prefix.isEmpty())
        return;
    std::optional<QString> code;
    // While a record is loading, a database error or a full class passes without a message,
    // because loadRecord replaces the proposal with the stored code anyway.
    if (m_loading) {
        try {
            code = nextProductCode(PubVar.ConnString, prefix);
        } catch (const DbError &) {
            return;
        }
    } else if (!reportFailure([&] { code = nextProductCode(PubVar.ConnString, prefix); })) {
        return;
    }
    if (!code) {
        if (!m_loading)
            info(QStringLiteral("该类别编码已满，不能再增加！"));
        return;
    }
    PrdCode->setText(*code);
}

void FrmPrd::PrdName_Change()
{
    // Each change of the name overwrites FZCode, even one typed by hand, so a differing code has
    // to be entered after the name.
    FZCode->setText(shell::GetFZCode(PrdName->text()));
}

void FrmPrd::normaliseNumber(QLineEdit *box)
{
    // The text is replaced by the number read from it, so that numberOf, which accepts only a
    // whole number text, can read the box at save.
    box->setText(plainNumber(leadingNumber(box->text())));
}

bool FrmPrd::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusOut) {
        // The two price boxes are not in this list, so their text stays as typed until priceOf
        // reads it. The focus event itself still goes on to the base form.
        for (QLineEdit *box : {unitiont, AvaDate, LCount, UCount})
            if (watched == box && isClerkFocusOut(static_cast<QFocusEvent *>(event), box))
                normaliseNumber(box);
    } else if (watched == Label19 && event->type() == QEvent::MouseButtonRelease) {
        Label19_Click();
        return true;
    }
    return MasterFileForm::eventFilter(watched, event);
}

void FrmPrd::Label19_Click()
{
    // The class editor is a module of its own: the shortcut asks its right as the menu does.
    showMasterDataForm(QStringLiteral("FrmPrdClass"));
}

void FrmPrd::DataGrid1_Click(const QModelIndex &index)
{
    if (!index.isValid())
        return;
    loadRecord(Adodc1->item(index.row(), 0)->text().trimmed());
}

void FrmPrd::clearface()
{
    // The class is left alone, because ClassName_Click calls this right after the user has chosen
    // one.
    for (QLineEdit *box :
         {PrdCode, PrdName, FZCode, guige, unit, unitiont, AvaDate, LCount, UCount, TxtcgPrice, TxtxsPrice})
        box->clear();
    remark->clear();
}

void FrmPrd::loadvendinfor()
{
    const QString code = MsgFind->TextMatrix(MsgFind->Row(), 0);
    // An empty code means there is no product to load, and the card stays as it is.
    if (!code.isEmpty())
        loadRecord(code);
}

void FrmPrd::loadRecord(const QString &code)
{
    std::optional<ProductRecord> found;
    // A failed read leaves the card untouched, while a code that is not found clears it.
    if (!reportFailure([&] { found = findProduct(PubVar.ConnString, code); }))
        return;
    if (!found) {
        clearface();
        return;
    }
    // Choosing the stored class clears the boxes and proposes a code on the way; the assignments
    // after it put the stored product back.
    // A stored class the list no longer holds selects nothing, so the save refuses the product
    // instead of rewriting its class with whatever was chosen before.
    const int classIndex = ClassName->findText(found->ClassName);
    ClassName->setCurrentIndex(classIndex);
    if (classIndex >= 0) {
        // The flag must be set around this call only; left on, it would silence Getcode for the
        // user's own choices as well.
        m_loading = true;
        ClassName_Click();
        m_loading = false;
    }
    PrdCode->setText(found->PrdCode);
    // The name has to be set before FZCode: setting it runs PrdName_Change, which fills in a
    // computed code that the stored one then replaces.
    PrdName->setText(found->PrdName);
    FZCode->setText(found->FZCode);
    guige->setText(found->guige);
    unit->setText(found->unit);
    unitiont->setText(plainNumber(found->unitiont));
    AvaDate->setText(plainNumber(found->AvaDate));
    LCount->setText(plainNumber(found->LCount));
    UCount->setText(plainNumber(found->UCount));
    remark->setPlainText(found->remark);
    TxtxsPrice->setText(plainNumber(found->xsPrice));
    TxtcgPrice->setText(plainNumber(found->cgPrice));
}

void FrmPrd::Save()
{
    const QString classText = ClassName->currentText();
    // The prices are not checked here, since priceOf takes an empty box as 0. The class is
    // checked, so a product whose stored class is missing from the list cannot be saved until one
    // is chosen.
    if (!requireFilled({PrdCode->text().trimmed(), PrdName->text(), FZCode->text(), guige->text(), unit->text(),
                        unitiont->text(), AvaDate->text(), LCount->text(), UCount->text(), classText}))
        return;
    ProductRecord p;
    // The code is trimmed once here, and the existence check and both callbacks use this same
    // value.
    p.PrdCode = PrdCode->text().trimmed();
    p.PrdName = PrdName->text();
    p.FZCode = FZCode->text();
    p.guige = guige->text();
    p.unit = unit->text();
    p.unitiont = numberOf(unitiont);
    p.AvaDate = numberOf(AvaDate);
    p.LCount = numberOf(LCount);
    p.UCount = numberOf(UCount);
    p.ClassName = classText;
    p.remark = remark->toPlainText();
    p.cgPrice = priceOf(TxtcgPrice);
    p.xsPrice = priceOf(TxtxsPrice);

    const QString conn = PubVar.ConnString;
    // Existence is looked up before saveRecord starts; the two callbacks hold references to p and
    // conn, which live until Save returns.
    saveRecord(
        productExists(conn, p.PrdCode), QStringLiteral("该产品已经存在是否更新该信息!"),
        [&] { insertProduct(conn, p); }, [&] { return updateProduct(conn, p); });
    refreshGrid();
}

void FrmPrd::del()
{
    // The code is copied before deleteRecord asks its question, so the callback uses the text the
    // box held when deleting began.
    const QString code = PrdCode->text();
    deleteRecord(QStringLiteral("您确信删除该信息！"), QStringLiteral("该产品信息已经存在帐务不能删除！"),
                 [&] { return deleteProduct(PubVar.ConnString, code); });
}

} // namespace masterdata
