#pragma once

#include <QString>

namespace shell {

// The shared state of one run: filled at login, read by every client form. A new login
// overwrites the fields it reaches; nothing clears it.
struct PubVarState {
    qint16 CurYear = 0;
    qint16 CurPeriod = 0;
    QString ConnString;
    QString BusinessDate; // yyyy-MM-dd
    QString PeriodFromDate;
    QString PeriodToDate;
    QString OperatorName;
    QString LoginAccount;
    QString SystemName;
    double SaleTaxRate = 0;
    double PurTaxRate = 0;

    // Exchanges between forms.
    QString ReportMenuCaption;
    QString QueryVendorCode;
    QString QueryProductCode;
    QString QueryCustomerCode;
    QString SGOwer;
    QString SGAddr;
    QString SGPriovice;
    QString SGCity;
    QString SGPostCode;
    QString SGTel;
};

extern PubVarState PubVar;

} // namespace shell
