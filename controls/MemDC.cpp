#include "controls/MemDC.h"

#include <QBackingStore>
#include <QPagedPaintDevice>
#include <QPaintEngine>
#include <QWidget>
#include <QPixmap>

namespace {

// Page devices (printers, PDF writers) take vector drawing; a bitmap in between would coarsen it.
bool IsPageDevice(const QPaintDevice* device)
{
    return dynamic_cast<const QPagedPaintDevice*>(device) != nullptr;
}

// Windows on the screen are painted into the window system's own off-screen image already. A
// window rendered elsewhere (into a picture of the caller's) is not: there the surface stays.
bool IsWindowOnScreen(const QPainter& dc)
{
    const QPaintDevice* device = dc.device();
    if (!device || device->devType() != QInternal::Widget)
        return false;
    QBackingStore* store = static_cast<const QWidget*>(device)->backingStore();
    const QPaintEngine* engine = dc.paintEngine();
    return store && engine && engine->paintDevice() == store->paintDevice();
}

// What the target covers when nothing narrower is asked for: its clipping box, else the device.
QRect DrawnArea(const QPainter& dc)
{
    if (dc.hasClipping())
        return dc.clipBoundingRect().toAlignedRect();
    const QPaintDevice* device = dc.device();
    const QRect whole = device ? QRect(0, 0, device->width(), device->height()) : QRect();
    return dc.transform().inverted().mapRect(whole);
}

} // namespace

CMemDC::CMemDC(QPainter& dc, const QRect* pRect, BOOL bCopyBackground)
    : m_target(dc), m_rect(pRect ? *pRect : DrawnArea(dc)),
      m_bMemDC(!IsPageDevice(dc.device()) && !IsWindowOnScreen(dc))
{
    if (IsWindowOnScreen(dc))
        HoldToArea(bCopyBackground);
    if (!m_bMemDC)
        return;
    m_rcDevice = dc.transform().mapRect(m_rect);
    m_bitmap = QImage(m_rcDevice.size().expandedTo(QSize(1, 1)), QImage::Format_ARGB32_Premultiplied);
    Fill(bCopyBackground);
    m_dc.begin(&m_bitmap);
    // The target's coordinates, pens and fonts hold on the surface too.
    m_dc.setTransform(dc.transform() * QTransform::fromTranslate(-m_rcDevice.x(), -m_rcDevice.y()));
    m_dc.setFont(dc.font());
    m_dc.setPen(dc.pen());
    m_dc.setBrush(dc.brush());
    m_dc.setBackground(dc.background());
    m_dc.setBackgroundMode(dc.backgroundMode());
    m_dc.setRenderHints(dc.renderHints());
}

CMemDC::~CMemDC()
{
    if (m_bHeld)
        m_target.restore();
    if (!m_bMemDC)
        return;
    m_dc.end();
    if (m_rcDevice.isEmpty())
        return;
    m_target.save();
    m_target.resetTransform();
    m_target.setCompositionMode(m_bOverlay ? QPainter::CompositionMode_SourceOver : QPainter::CompositionMode_Source);
    m_target.drawImage(m_rcDevice.topLeft(), m_bitmap);
    m_target.restore();
}

QPainter* CMemDC::operator->()
{
    return m_bMemDC ? &m_dc : &m_target;
}

QPainter& CMemDC::operator*()
{
    return *operator->();
}

QRect CMemDC::GetRect() const
{
    return m_rect;
}

BOOL CMemDC::IsMemDC() const
{
    return m_bMemDC;
}

// What the surface would have given on a window: nothing drawn outside the area, and the area
// starting in the background colour unless what the window shows is kept.
void CMemDC::HoldToArea(BOOL bCopyBackground)
{
    m_target.save();
    m_bHeld = TRUE;
    m_target.setClipRect(m_rect, m_target.hasClipping() ? Qt::IntersectClip : Qt::ReplaceClip);
    if (!bCopyBackground)
        m_target.fillRect(m_rect, m_target.background().color());
}

// The surface starts as the target's pixels where they can be read (images and pixmaps); a window
// cannot be read back, so the surface starts clear and is laid over what the window shows.
void CMemDC::Fill(BOOL bCopyBackground)
{
    if (!bCopyBackground) {
        m_bitmap.fill(m_target.background().color());
        return;
    }
    QPaintDevice* device = m_target.device();
    if (device && device->devType() == QInternal::Image) {
        m_bitmap = static_cast<QImage*>(device)->copy(m_rcDevice).convertToFormat(QImage::Format_ARGB32_Premultiplied);
    } else if (device && device->devType() == QInternal::Pixmap) {
        m_bitmap = static_cast<QPixmap*>(device)->copy(m_rcDevice).toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    } else {
        m_bitmap.fill(Qt::transparent);
        m_bOverlay = TRUE;
    }
}
