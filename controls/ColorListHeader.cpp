#include "controls/ColorListHeader.h"

#include "res/SharedUiResources.h"

#include <QPainter>

#include <algorithm>

CColorListHeader::CColorListHeader(QWidget* parent) : QHeaderView(Qt::Horizontal, parent)
{
    setSectionResizeMode(QHeaderView::Fixed);
}

void CColorListHeader::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const
{
    painter->setFont(LanguageFont(font()));
    QHeaderView::paintSection(painter, rect, logicalIndex);
}

// The heading measured in its own font, made higher where the shared font is the taller.
QSize CColorListHeader::sectionSizeFromContents(int logicalIndex) const
{
    QSize size = QHeaderView::sectionSizeFromContents(logicalIndex);
    const int extra = QFontMetrics(LanguageFont(font())).height() - fontMetrics().height();
    size.rheight() += std::max(0, extra);
    return size;
}
