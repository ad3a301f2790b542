/*
 * The picture is one QImage, and a null image means empty.
 */
#include "controls/PngBitmap.h"

CPngBitmap::~CPngBitmap() = default;

const QImage& CPngBitmap::GetImage() const
{
    return m_image;
}

bool CPngBitmap::IsEmpty() const
{
    return m_image.isNull();
}

void CPngBitmap::Empty()
{
    m_image = QImage();
}
