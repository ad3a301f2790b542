/*
 * Keeps the plot's backdrop as two pictures and builds each drag step from them. Follow redraws
 * both pictures only when the inputs differ or after Clear. Compose first copies back into the
 * caller's buffer the plain pixels the last step covered, then takes the shaded pixels inside the
 * outline through a mask. The caller draws the curve and labels over the result and reports their
 * rectangles to MarkOverlay, so the next RestorePlain covers them. Follow must therefore precede
 * Compose, and MarkOverlay must follow Compose within each step.
 */
#include "pages/output/PlotBackdrop.h"

#include <QPainter>
#include <QPen>
#include <QPolygon>

#include <algorithm>
#include <cstring>
#include <utility>

namespace {

// Columns in one band of the marks of what a step drew over the plain picture.
constexpr int StaleBandColumns = 64;

} // namespace

void CPlotBackdrop::Follow(Inputs inputs, const DrawFn& draw)
{
    // After Clear the plain picture is null, so the pictures are redrawn even for equal inputs.
    if (!m_imgPlain.isNull() && inputs == m_inputs)
        return;
    m_inputs = std::move(inputs);
    const QRect& plot = m_inputs.m_rcPlot;
    for (const bool shaded : {false, true}) {
        QImage& picture = shaded ? m_imgShaded : m_imgPlain;
        picture = QImage(plot.size(), QImage::Format_RGB32);
        QPainter dc(&picture);
        // Drawing happens in the plot's coordinates; with the plot at (40, 10), a point drawn at
        // (40, 10) lands on the picture's pixel (0, 0).
        dc.translate(-plot.topLeft());
        draw(dc, shaded);
    }
    // New pictures make whatever the caller's buffer holds stale, so the next restore copies all
    // of it.
    m_bAllStale = true;
}

void CPlotBackdrop::Clear()
{
    m_imgPlain = QImage();
    m_imgShaded = QImage();
}

void CPlotBackdrop::Compose(QImage& plot, const QPolygon& outline)
{
    // The restore comes before the early return, so an empty outline still leaves the plain
    // picture in plot.
    RestorePlain(plot);
    const QPolygon shade = outline.translated(-m_inputs.m_rcPlot.topLeft());
    // A pixel of room on every side for the pen.
    const QRect box = shade.boundingRect().adjusted(-1, -1, 1, 1).intersected(plot.rect());
    if (outline.isEmpty() || box.isEmpty())
        return;
    MarkOverlay(box.translated(m_inputs.m_rcPlot.topLeft()));
    QImage mask(box.size(), QImage::Format_RGB32);
    // The mask is black with a white polygon drawn by the same one-pixel pen and brush, so it
    // marks exactly the pixels the shade covers.
    mask.fill(0);
    QPainter dc(&mask);
    dc.setPen(QPen(Qt::white, 1));
    dc.setBrush(Qt::white);
    dc.drawPolygon(shade.translated(-box.topLeft()));
    dc.end();
    CopyShaded(plot, mask, box.topLeft());
}

void CPlotBackdrop::MarkOverlay(const QRect& rect)
{
    const QRect r = rect.translated(-m_inputs.m_rcPlot.topLeft()).intersected(m_imgPlain.rect());
    // Once everything is stale, marks add nothing, because the next restore copies the whole
    // picture anyway.
    if (m_bAllStale || r.isEmpty())
        return;
    // Columns 60 to 130 reach bands 0 to 2 (60 / 64 = 0, 130 / 64 = 2).
    for (int band = r.left() / StaleBandColumns; band <= r.right() / StaleBandColumns; ++band) {
        auto& [top, bottom] = m_stale[size_t(band)];
        top = std::min(top, r.top());
        bottom = std::max(bottom, r.bottom());
    }
}

void CPlotBackdrop::RestorePlain(QImage& plot)
{
    const QSize size = m_imgPlain.size();
    // A buffer of another size or format is replaced and copied whole.
    if (plot.size() != size || plot.format() != m_imgPlain.format()) {
        plot = QImage(size, m_imgPlain.format());
        m_bAllStale = true;
    }
    // The band count rounds up: a width of 300 gives 5 bands, the last of them 44 columns wide.
    const int bands = (size.width() + StaleBandColumns - 1) / StaleBandColumns;
    if (m_bAllStale)
        m_stale.assign(size_t(bands), {0, size.height() - 1});
    for (int band = 0; band < bands; ++band) {
        const int left = band * StaleBandColumns;
        // RGB32 takes 4 bytes per pixel.
        const size_t bytes = size_t(std::min(StaleBandColumns, size.width() - left)) * 4;
        for (int y = m_stale[size_t(band)].first; y <= m_stale[size_t(band)].second; ++y)
            std::memcpy(plot.scanLine(y) + left * 4, m_imgPlain.constScanLine(y) + left * 4, bytes);
    }
    // Every band is reset to first past last (height, −1), so an unmarked band copies no row.
    m_stale.assign(size_t(bands), {size.height(), -1});
    m_bAllStale = false;
}

void CPlotBackdrop::CopyShaded(QImage& plot, const QImage& mask, QPoint at) const
{
    const int width = mask.width();
    const int height = mask.height();
    for (int y = 0; y < height; ++y) {
        const auto* marked = reinterpret_cast<const quint32*>(mask.constScanLine(y));
        const auto* shaded = reinterpret_cast<const quint32*>(m_imgShaded.constScanLine(at.y() + y)) + at.x();
        auto* out = reinterpret_cast<quint32*>(plot.scanLine(at.y() + y)) + at.x();
        for (int x = 0; x < width; ++x)
            out[x] = (marked[x] & 0xFFFFFF) != 0 ? shaded[x] : out[x];
    }
}
