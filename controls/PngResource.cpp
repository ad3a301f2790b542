#include "controls/PngResource.h"

#include "res/SkinStore.h"

BOOL CPngResource::Load(UINT nID)
{
    Empty();
    const QImage image = CSkinStore::Instance().Image(nID);
    if (image.isNull() || image.width() == 0 || image.height() == 0)
        return FALSE;
    // An opaque picture is kept as the skin holds it, shared rather than copied.
    m_image = image.hasAlphaChannel() ? image.convertToFormat(QImage::Format_ARGB32_Premultiplied) : image;
    return TRUE;
}
