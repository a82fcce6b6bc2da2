#include "client/query/proplist/cproplistitem.h"

#include <QDate>
#include <QGuiApplication>
#include <QPalette>

#include "client/query/proplist/picturebox.h"
#include "platform/text/format.h"

namespace query {

CPropListItem::CPropListItem()
    : m_lineColor(192, 192, 192), m_foreColor(QGuiApplication::palette().color(QPalette::Text)),
      m_backColor(QGuiApplication::palette().color(QPalette::Base))
{
}

PictureBox *CPropListItem::targetPicBox() const
{
    return m_targetPicBox;
}

void CPropListItem::setTargetPicBox(PictureBox *box)
{
    m_targetPicBox = box;
}

void CPropListItem::setName(const QString &sVal)
{
    m_name = sVal;
    DrawItem();
}

void CPropListItem::setValue(const QVariant &varVal)
{
    m_value = varVal;
    DrawItem();
}

void CPropListItem::QuickSet(const QString &name, const QVariant &val)
{
    m_name = name;
    m_value = val;
    DrawItem();
}

void CPropListItem::Paint()
{
    DrawItem();
}

void CPropListItem::setWidth(int width)
{
    m_width = width;
    DrawItem();
}

void CPropListItem::DrawItem()
{
    PictureBox *box = m_targetPicBox;
    if (!box)
        return; // a row that belongs to no box has nowhere to draw and keeps its height
    box->setForeColor(m_foreColor);
    const int textHeight = box->TextHeight(m_name);
    // Rows draw over the box's earlier drawing; clear this row's last drawing first so an edited
    // text or a shorter row leaves nothing of the old one behind.
    if (m_drawn && m_drawn->clearCount == box->clearCount())
        box->Erase(0, m_drawn->top, m_drawn->width + 15, m_drawn->top + m_drawn->height);
    box->Print(15, m_top, m_name);
    box->Print(m_width / 2.0 + 15, m_top, propValueText(m_value));
    if (m_autoSize)
        m_height = textHeight + 15;
    DrawGridLines(box);
    m_drawn = Drawn{box->clearCount(), double(m_top), double(m_width), double(m_height)};
    // Every later drawing of the row is black until its colour is set again.
    m_foreColor = QColor(Qt::black);
}

// No top line: the bottom line of the row above serves.
void CPropListItem::DrawGridLines(PictureBox *box)
{
    const double top = m_top;
    const double bottom = top + m_height;
    const double width = m_width;
    box->Line(0, top, 0, bottom, m_lineColor);
    box->Line(0, bottom - 15, width, bottom - 15, m_lineColor);
    box->Line(width, bottom, width, top, m_lineColor);
    box->Line(width / 2, top, width / 2, bottom, m_lineColor);
}

QString propValueText(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case QMetaType::Double:
    case QMetaType::Float:
        return plainNumber(value.toDouble());
    case QMetaType::QDate:
        return dateText(value.toDate());
    default:
        return value.toString();
    }
}

} // namespace query
