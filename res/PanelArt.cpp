#include "res/PanelArt.h"

#include "platform/ui/CaptionText.h"
#include "res/ResourceIds.h"
#include "res/SkinArt.h"
#include "res/SkinStore.h"

#include <QPainter>

namespace {

// The bypass button sits under a band's slider: small, with a short word in it.
const QSize BypassSize(30, 18);

// A bypassed band is shown in amber, a warning that it no longer shapes the sound.
const QColor BypassLit{0xE0, 0x9A, 0x2E};

} // namespace

void CPanelArt::DefineAll(CSkinStore& store)
{
    struct Face { UINT m_nId; bool m_bBypassed; bool m_bHot; };
    const Face faces[] = {{IDB_BYPASS_OFF, false, false}, {IDB_BYPASS_OFF_HOT, false, true},
                          {IDB_BYPASS_ON, true, false}, {IDB_BYPASS_ON_HOT, true, true}};
    for (const Face& face : faces)
        store.Define(face.m_nId, {BypassSize, false, [face](QPainter& dc, const QRect& rect, bool) {
                                      DrawBypass(dc, rect, face.m_bBypassed, face.m_bHot);
                                  }});
}

void CPanelArt::DrawBypass(QPainter& dc, const QRect& rect, bool bypassed, bool hot)
{
    const QColor face = bypassed ? BypassLit.darker(hot ? 100 : 125) : (hot ? SkinPalette::FaceHot : SkinPalette::Face);
    const QColor edge = hot ? SkinPalette::Accent : SkinPalette::Edge;
    CSkinArt::DrawPanel(dc, rect, face, edge);
    QFont font("Arial");
    font.setPixelSize(11);
    font.setBold(true);
    dc.setFont(font);
    dc.setPen(bypassed ? QColor(0x1A, 0x14, 0x0A) : (hot ? SkinPalette::Text : SkinPalette::TextDim));
    WriteCaption(dc, rect, Qt::AlignCenter, QStringLiteral("BY"));
}
