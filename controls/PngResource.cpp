#include "controls/PngResource.h"

#include "model/GlobalsUi.h"
#include "res/SkinStore.h"

BOOL CPngResource::Load(UINT nID)
{
    return Load(nID, UiChinese != 0);
}

BOOL CPngResource::Load(UINT nID, bool bChinese)
{
    Empty();
    const QImage image = CSkinStore::Instance().Image(nID, bChinese);
    if (image.isNull() || image.width() == 0 || image.height() == 0)
        return FALSE;
    // An opaque picture is kept as the skin holds it, shared rather than copied.
    m_image = image.hasAlphaChannel() ? image.convertToFormat(QImage::Format_ARGB32_Premultiplied) : image;
    return TRUE;
}
