#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <optional>

#include "platform/text/format.h" // storedText, which the forms of the documents use

namespace purchase {

// A contract header as the form saves it; every value already parsed.
struct ContractHeader {
    int iyear = 0;
    int iperiod = 0;
    qint64 numid = 0;
    QString purCode;
    QString vencherId;
    QString tUserName; // the operator who saves
    QString pctime;    // yyyy-MM-dd
    QString venderseller;
    QString buyseller;
    double runfee = 0;
    double sub = 0;
    QString remark;
    double rate = 0; // percent
};

struct ContractLine {
    QString prdCode;
    double price = 0;
    double num = 0;
    double sub = 0;
    double runfee = 0;
};

enum class SaveContract { Saved, DuplicateNumber };

// Header and lines in one transaction, the header's id taken from the insert itself. A number
// already used in the year and period (void contracts included) is refused, also when another
// workstation saves it between the check and the insert. Throws DbError when the database fails;
// nothing of the contract is then stored.
SaveContract savePurchaseContract(const QString &connString, const ContractHeader &header,
                                  const QList<ContractLine> &lines, qint64 *newId = nullptr);

enum class VoidContract { Voided, NamedByReceipt };

// Sets flag 'N' on the contract of that number in the year and period, unless a stock-in receipt of
// any period, valid or void, names purCode. A number that is not stored changes nothing and still
// answers Voided. Throws DbError.
VoidContract voidPurchaseContract(const QString &connString, int year, int period, qint64 numid,
                                  const QString &purCode);

// A stored contract as the form shows it: texts as the database returns them, NULL as empty.
struct LoadedContractLine {
    QString prdCode;
    QString prdName;
    QString guige;
    QString unit;
    QString price;
    QString num;
    QString sub;
    QString runfee;
};

struct LoadedContract {
    qint64 id = 0;
    QString pctime;
    QString purCode;
    QString tUserName;
    QString vencherId;
    QString vencherName;
    QString buyseller;
    QString venderseller;
    QString sub;
    QString runfee;
    QString remark;
    QString rate;
    QString flag;
    QList<LoadedContractLine> lines;
};

// The contract of that number in the year and period; nothing when there is none. Throws DbError.
std::optional<LoadedContract> loadContractByNumber(const QString &connString, int year, int period, qint64 numid);
// The first contract of any period with that code. Throws DbError.
std::optional<LoadedContract> loadContractByCode(const QString &connString, const QString &purCode);

} // namespace purchase
