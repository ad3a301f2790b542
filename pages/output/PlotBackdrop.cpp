#include "pages/output/PlotBackdrop.h"

#include <QBrush>
#include <QPainter>
#include <QPen>
#include <QPolygon>

#include <utility>

void CPlotBackdrop::Follow(Inputs inputs, const DrawFn& draw)
{
    if (!m_imgPlain.isNull() && inputs == m_inputs)
        return;
    m_inputs = std::move(inputs);
    const QRect& plot = m_inputs.m_rcPlot;
    for (const bool shaded : {false, true}) {
        QImage& picture = shaded ? m_imgShaded : m_imgPlain;
        picture = QImage(plot.size(), QImage::Format_RGB32);
        QPainter dc(&picture);
        dc.translate(-plot.topLeft());
        draw(dc, shaded);
    }
}

void CPlotBackdrop::Clear()
{
    m_imgPlain = QImage();
    m_imgShaded = QImage();
}

// A textured pen and brush cover the very pixels a plain colour covers; with the texture laid on
// the picture pixel for pixel, the covered pixels are the shaded picture's.
QImage CPlotBackdrop::Compose(const QPolygon& outline) const
{
    QImage plot = m_imgPlain;
    if (outline.isEmpty())
        return plot;
    QPainter dc(&plot);
    const QBrush shaded(m_imgShaded);
    dc.setPen(QPen(shaded, 1));
    dc.setBrush(shaded);
    dc.drawPolygon(outline.translated(-m_inputs.m_rcPlot.topLeft()));
    return plot;
}
