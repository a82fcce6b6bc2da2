#pragma once

#include "client/masterdata/masterfileform.h"
#include "client/masterdata/party_store.h"

class QComboBox;

namespace masterdata {

// The card shared by the customer and vendor files: province and city lists that propose the next
// PartyCode, the name with its mnemonic, the address and contacts and four free texts.
class PartyFileForm : public MasterFileForm {
    Q_OBJECT
public:
    // What tells the two cards apart.
    struct Card {
        PartyKind kind = PartyKind::Customer;
        QString form;
        QString keyBox;
        QString nameBox;
        QString remarkBox;
        QString codeLabel;
        QString nameLabel;
        QString addrLabel;
        int width = 0;
        int height = 0;
        int memoHeight = 0;
        bool memoScrollBars = false;
        bool addrStar = false; // else the mnemonic has the star
    };

    void LoadProvince();
    void Loadcity(int provinceId);
    void Getcode(int provinceId, int cityId);
    void clearface() override;
    // Shows the card of that code; a code no row has empties the card from the name down.
    virtual void loadvendinfor(const QString &code);

    QComboBox *Combo1 = nullptr; // provinces, the id as item data
    QComboBox *Combo2 = nullptr; // the chosen province's cities
    QLineEdit *TxtFZCode = nullptr;
    QLineEdit *Addr = nullptr;
    QLineEdit *GHLXR = nullptr;
    QLineEdit *CWLXR = nullptr;
    QLineEdit *COMLXR = nullptr;
    QLineEdit *TelName = nullptr;
    QLineEdit *Mobile = nullptr;
    QLineEdit *PostCode = nullptr;
    QLineEdit *EMail = nullptr;
    QLineEdit *url = nullptr;
    QPlainTextEdit *PrdDetail = nullptr;
    QPlainTextEdit *GMP = nullptr;
    QPlainTextEdit *ComDetail = nullptr;

protected:
    PartyFileForm(const Card &card, QWidget *parent);

    QLineEdit *keyBox() const override { return m_key; }
    void loadRecord(const QString &code) override { loadvendinfor(code); }
    PartyKind kind() const { return m_card.kind; }
    // The card's values as the save writes them.
    PartyRecord readCard() const;
    void saveCard();
    void deleteCard(const QString &question, const QString &refusal);

    QLineEdit *m_key = nullptr;
    QLineEdit *m_name = nullptr;
    QPlainTextEdit *m_remark = nullptr;

private:
    void createControls();
    void connectSignals();
    void Combo1_Click();
    void Combo2_Click();
    void name_Change();
    // Selects the entry of that text, or none when the list has no such entry; false then.
    bool selectEntry(QComboBox *combo, const QString &text, void (PartyFileForm::*click)());

    const Card m_card;
    bool m_loading = false;       // the loader's city choice proposes a code without messages
    bool m_placeUnlisted = false; // the loaded card's stored province or city is in no list
};

} // namespace masterdata
