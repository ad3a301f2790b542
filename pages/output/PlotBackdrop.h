#pragma once
// What a drag of one band leaves alone on the output view's plot, kept as two pictures: the plot
// as it lies under the selected band's shade (fill, frame, watermark, grid and the other outputs'
// curves), and the same plot with the shade over all of it. A drag step copies the first, takes
// the band's shade from the second and draws only the edited curve and the labels over them: the
// very pixels of a full redraw, without stroking the other curves again. The step reuses the
// plot's own buffer, copies back only what the step before drew over, and marks the shade in a
// small mask, so it neither allocates a picture nor hands a textured fill to the raster engine's
// worker threads.

#include <QImage>
#include <QRect>

#include <cstdint>
#include <functional>
#include <utility>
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
        // Each visible other output's colour and its bands' response stamps, in drawing order.
        std::vector<unsigned> m_nColours;
        std::vector<std::uint64_t> m_nStamps;

        bool operator==(const Inputs& other) const = default;
    };

    // Draws one picture in the plot's coordinates; shaded: under the shade, else as it lies.
    using DrawFn = std::function<void(QPainter& dc, bool shaded)>;

    // Draws both pictures again unless they already show these inputs.
    void Follow(Inputs inputs, const DrawFn& draw);
    // Forgets the pictures, so that the next Follow draws them.
    void Clear();

    // Makes plot the picture of a drag step: the plain picture with the outline's pixels from the
    // shaded one, filled as a one-pixel pen and a brush fill them. Of the plain picture only what
    // the last step marked is copied again. The outline is in the plot's coordinates.
    void Compose(QImage& plot, const QPolygon& outline);
    // Marks a rectangle (in the plot's coordinates) that the step draws over the composition.
    void MarkOverlay(const QRect& rect);
    // The caller drew the plot picture some other way: the next step copies all of it again.
    void ForgetComposition() { m_bAllStale = true; }

private:
    // Copies the plain picture's marked parts, or all of it, into plot and clears the marks.
    void RestorePlain(QImage& plot);
    // Takes the shaded picture's pixels where the mask, laid at its place, is marked.
    void CopyShaded(QImage& plot, const QImage& mask, QPoint at) const;

    Inputs m_inputs;
    QImage m_imgPlain;
    QImage m_imgShaded;
    // What the last step drew over the plain picture: in each band of columns the first and
    // last row it reached (first past last where it drew nothing), or all of it.
    std::vector<std::pair<int, int>> m_stale;
    bool m_bAllStale = true;
};
