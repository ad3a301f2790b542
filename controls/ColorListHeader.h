#pragma once
// The heading of the cell-colouring report list (CColorListCtrl): the plain heading of a report
// list with its texts in the shared font of the interface language, as high as that font needs;
// column widths are fixed.

#include <QHeaderView>

class CColorListHeader : public QHeaderView
{
public:
    explicit CColorListHeader(QWidget* parent);

protected:
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;
    QSize sectionSizeFromContents(int logicalIndex) const override;
};
