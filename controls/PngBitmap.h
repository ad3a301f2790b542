#pragma once
// One decoded picture, with its alpha channel where it has transparent pixels, empty until
// something is put in it.

#include <QImage>

class CPngBitmap
{
public:
    virtual ~CPngBitmap();

    // The picture, and whether there is one.
    const QImage& GetImage() const;
    bool IsEmpty() const;
    void Empty();

protected:
    QImage m_image;
};
