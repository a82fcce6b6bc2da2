#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace salesinvoice {

// Where each value of an invoice lands on the pre-printed form: points in centimetres from the
// sheet's top-left corner, moved by the left and top values set for the printer at hand.

// One line of a print copy; a value the database left NULL prints nothing.
struct SheetLine {
    QString name;
    QString guige;
    QString unit;
    std::optional<double> qty;
    std::optional<double> price;
    std::optional<double> amount;
};

// One print copy as the printing reads it. Without a header row (no lines, or the customer or the
// salesperson not found) every header item stays blank.
struct InvoiceSheet {
    QDate date;
    QString buyer;
    QString buyerAccount;
    QString buyerBank;
    QString clerk;
    QString salesperson;
    QList<SheetLine> lines;
    double total = 0; // rounded to cents
};

// The print panel's values for a run.
struct SheetPanel {
    QString left;            // Text7
    QString top;             // Text8
    QString fontSize;        // Text9
    QString seller;          // the own company's name
    QString ownBank;         // Combo2
    QString ownAccount;      // Combo3
    bool printNote1 = false; // Check1
    QString note1;           // TxtDoc1
    bool printNote2 = false; // Check2
    QString note2;           // TxtDoc
};

struct PrintItem {
    double x = 0; // cm
    double y = 0; // cm
    QString text;
};

struct SheetLayout {
    QList<PrintItem> items;    // in printing order; empty texts left out
    double fontSize = 0;       // points; 0 or less keeps the printer's size
    bool tooManyLines = false; // a fifth line stopped the sheet after the fourth
};

constexpr int kSheetMaxLines = 4;

// "零" to "玖" for 0 to 9, else an empty text.
QString DigitToCapital(int digit);
// The eight boxes of the amount in words: hundred-thousands down to hundredths of the total's
// absolute value; the millions and above are not printed.
QStringList capitalDigits(double total);
// The total in figures, as the form prints it.
QString totalFigures(double total);
// The left value as the sheet applies it: the whole text as a number, else 1.5.
double sheetLeft(const QString &text);

SheetLayout layOutSheet(const InvoiceSheet &sheet, const SheetPanel &panel);

} // namespace salesinvoice
