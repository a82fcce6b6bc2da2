#pragma once

#include <QDateTime>
#include <QList>
#include <QPageLayout>
#include <QString>

#include "platform/workbook/workbook.h"

class QPagedPaintDevice;
class QWidget;

// One piece of an expanded header or footer section, in one font.
struct HeaderFooterRun {
    QString text;
    QString fontName;    // empty: the default font
    double fontSize = 0; // points; 0: the default size
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool doubleUnderline = false;
    bool strikeOut = false;
    bool superscript = false;
    bool subscript = false;
    bool operator==(const HeaderFooterRun &) const = default;
};

struct HeaderFooterContext {
    int page = 1;
    int pageCount = 1;
    QDateTime printed;
    QString sheetName;
    QString fileName;
};

// Expands the spreadsheet's codes of one header or footer section for one page: &P (also &P+n), &N, &D
// (yyyy-MM-dd), &T, &A, &F, && and the font codes &B &I &U &E &S &X &Y &nn &"font,style".
QList<HeaderFooterRun> expandHeaderFooter(const QString &codes, const HeaderFooterContext &context);

// Prints a sheet as the spreadsheet application would: the used area at 100 %, cut into pages down
// then across, on the sheet's paper and orientation, inside its margins, with its header and footer and
// the rows to repeat at the top of each page. Needs a QGuiApplication for its fonts; texts fall back to
// "Noto Sans CJK SC" so that Chinese prints everywhere.
class WorkbookPreview {
public:
    explicit WorkbookPreview(const Sheet &sheet);

    // The time that &D and &T print; the current time unless set.
    void setPrintTime(const QDateTime &time) { m_printTime = time; }
    // The file name that &F prints.
    void setFileName(const QString &name) { m_fileName = name; }

    // Paper and orientation of the sheet's page set-up, A4 where it names none, without margins: the
    // sheet's margins are laid out by the preview itself.
    QPageLayout pageLayout() const;
    // Pages on the sheet's paper; 0 when the sheet holds nothing to print.
    int pageCount() const;
    // Draws every page on the device, on the paper the device is set to; false when there is nothing to
    // print or the device cannot be painted on.
    bool print(QPagedPaintDevice *device) const;
    // Writes the pages to a PDF file; false with the reason in *error when nothing can be printed or the
    // file cannot be written.
    bool savePdf(const QString &path, QString *error = nullptr) const;
    // Shows the pages in a modal QPrintPreviewDialog, from which the operator prints; returns its result.
    int exec(QWidget *parent = nullptr, const QString &title = QString()) const;

private:
    struct Layout;
    Layout layout(const QSizeF &paperPoints) const;

    Sheet m_sheet;
    QDateTime m_printTime;
    QString m_fileName;
};
