/*
 * Draws a fixed-size, non-movable horizontal header whose sections are painted by hand. Each
 * section gets a vertical colour gradient that falls from a base RGB by a set step per pixel row.
 * The heading text and an alignment code for each column are kept in lists that AppendHeading
 * fills in column order. The strip to the right of the last section gets the same gradient.
 */
#include "controls/HeaderCtrlCl.h"

#include "platform/ui/ColorRef.h"
#include "res/SharedUiResources.h"

#include <QPainter>

#include <algorithm>

CHeaderCtrlCl::CHeaderCtrlCl(QWidget* parent) : QHeaderView(Qt::Horizontal, parent)
{
    setSectionResizeMode(QHeaderView::Fixed);
    setSectionsMovable(false);
    setStretchLastSection(false);
}

void CHeaderCtrlCl::AppendHeading(const std::string& text, char alignCode)
{
    m_texts.push_back(text);
    m_align.push_back(alignCode);
}

std::string CHeaderCtrlCl::GetText(int nCol) const
{
    return nCol >= 0 && size_t(nCol) < m_texts.size() ? m_texts[size_t(nCol)] : std::string();
}

char CHeaderCtrlCl::GetAlignCode(int nCol) const
{
    // Unknown columns get '1', which paintSection centres; their text is empty.
    return nCol >= 0 && size_t(nCol) < m_align.size() ? m_align[size_t(nCol)] : '1';
}

void CHeaderCtrlCl::SetBkColor(int r, int g, int b, int step)
{
    m_R = r;
    m_G = g;
    m_B = b;
    m_nGradient = step;
    // The viewport is repainted so the new colours show at once.
    viewport()->update();
}

void CHeaderCtrlCl::SetHeightScale(float scale)
{
    m_fHeight = scale;
    // updateGeometry makes the layout ask sizeHint again with the new scale.
    updateGeometry();
}

void CHeaderCtrlCl::SetFontHW(int nHeight, int nWidth)
{
    m_nFontHeight = nHeight;
    m_nFontWidth = nWidth;
}

QColor CHeaderCtrlCl::BandColor(int n) const
{
    // With step 2 at row 10 each channel drops by 20, so (200,200,255) becomes (180,180,235); no
    // channel goes below 0.
    const int fall = n * m_nGradient;
    return QColor(std::max(0, m_R - fall), std::max(0, m_G - fall), std::max(0, m_B - fall));
}

QSize CHeaderCtrlCl::sizeHint() const
{
    QSize size = QHeaderView::sizeHint();
    // A 20-pixel height with scale 1.5 becomes 30.
    size.setHeight(int(float(size.height()) * m_fHeight));
    return size;
}

void CHeaderCtrlCl::PaintGradient(QPainter& painter, const QRect& rect) const
{
    for (int y = rect.top(); y <= rect.bottom(); ++y) {
        painter.setPen(BandColor(y - rect.top()));
        // Each line starts one pixel right of the left edge, so the section's first column is left
        // unpainted.
        painter.drawLine(rect.left() + 1, y, rect.right(), y);
    }
}

void CHeaderCtrlCl::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const
{
    painter->save();
    PaintGradient(*painter, rect);
    painter->setPen(ColorFromRef(m_crText));
    painter->setFont(LanguageFont(font()));
    QRect text = rect;
    int align = Qt::AlignHCenter;
    switch (GetAlignCode(logicalIndex)) {
    // '0' left-aligns and '2' right-aligns, each with a 3-pixel inset; any other code centres the
    // text.
    case '0': align = Qt::AlignLeft; text.adjust(3, 0, 0, 0); break;
    case '2': align = Qt::AlignRight; text.adjust(0, 0, -3, 0); break;
    default: break;
    }
    painter->drawText(text, align | Qt::AlignVCenter, QString::fromStdString(GetText(logicalIndex)));
    painter->restore();
}

void CHeaderCtrlCl::paintEvent(QPaintEvent* e)
{
    QHeaderView::paintEvent(e);
    // The bar right of the last heading gets the same gradient.
    const int last = count() - 1;
    // With no sections, right is 0 and the whole viewport gets the gradient.
    const int right = last >= 0 ? sectionViewportPosition(last) + sectionSize(last) : 0;
    if (right < viewport()->width()) {
        QPainter painter(viewport());
        PaintGradient(painter, QRect(right, 0, viewport()->width() - right, viewport()->height()));
    }
}
