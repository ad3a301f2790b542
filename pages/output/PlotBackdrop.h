#pragma once
// What a drag of one band leaves alone on the output view's plot, kept as two pictures: the plot
// as it lies under the selected band's shade (fill, frame, watermark, grid and the other outputs'
// curves), and the same plot with the shade over all of it. A drag step copies the first, fills
// the band's shade from the second and draws only the edited curve and the labels over them: the
// very pixels of a full redraw, without stroking the other curves again.

#include <QImage>
#include <QRect>

#include <functional>
#include <vector>

class QPainter;
class QPolygon;

class CPlotBackdrop
{
public:
    // Everything the pictures depend on besides the plot's fixed parts; equal inputs, equal pictures.
    struct Inputs
    {
        QRect m_rcPlot;
        qint64 m_nWatermarkKey = 0;
        std::vector<double> m_dCurves; // each visible other output's points, x and y, in drawing order
        std::vector<unsigned> m_nColours;

        bool operator==(const Inputs& other) const = default;
    };

    // Draws one picture in the plot's coordinates; shaded: under the shade, else as it lies.
    using DrawFn = std::function<void(QPainter& dc, bool shaded)>;

    // Draws both pictures again unless they already show these inputs.
    void Follow(Inputs inputs, const DrawFn& draw);
    // Forgets the pictures, so that the next Follow draws them.
    void Clear();

    // The plot of a drag step: the plain picture with the outline's pixels from the shaded one,
    // filled as a one-pixel pen and a brush fill them. The outline is in the plot's coordinates.
    QImage Compose(const QPolygon& outline) const;

private:
    Inputs m_inputs;
    QImage m_imgPlain;
    QImage m_imgShaded;
};
