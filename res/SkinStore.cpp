#include "res/SkinStore.h"

#include "model/GlobalsUi.h"
#include "platform/ui/CaptionText.h"
#include "res/SkinArt.h"

#include <QPaintEngine>
#include <QPainter>
#include <QRegion>

#include <vector>

namespace {

// The pixel format dc paints into; Invalid where it is not an image (a window's painter paints
// into the window system's off-screen image).
QImage::Format TargetFormat(const QPainter& dc)
{
    const QPaintEngine* engine = dc.paintEngine();
    const QPaintDevice* device = engine ? engine->paintDevice() : nullptr;
    if (device && device->devType() == QInternal::Image)
        return static_cast<const QImage*>(device)->format();
    return QImage::Format_Invalid;
}

// Reads the alpha of 32-bit pictures where it lies, and converts only pictures of other formats.
// Every picture drawn is read once, so a line is and-ed together in a loop without an exit, which
// the compiler vectorises; the alpha of the result is 255 only if every pixel's is.
bool IsOpaque(const QImage& image)
{
    if (!image.hasAlphaChannel())
        return true;
    const bool direct = image.format() == QImage::Format_ARGB32 || image.format() == QImage::Format_ARGB32_Premultiplied;
    const QImage argb = direct ? image : image.convertToFormat(QImage::Format_ARGB32);
    const int width = argb.width();
    const int height = argb.height();
    for (int y = 0; y < height; ++y) {
        const QRgb* line = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
        QRgb all = ~QRgb(0);
        for (int x = 0; x < width; ++x)
            all &= line[x];
        if (qAlpha(all) != 255)
            return false;
    }
    return true;
}

// A drawn picture without transparent pixels is held without its alpha channel: the same pixels,
// and the very image a window's or the plot's opaque buffer takes as it is, so that no second,
// converted copy of it is made to draw it. An opaque 32-bit pixel with alpha already has the
// bytes of one without (alpha 255, the colour unscaled), so such a picture only changes its
// format: a conversion would hand a large picture to a pool of threads started for it.
void HoldCompact(QImage& picture)
{
    if (!IsOpaque(picture))
        return;
    const QImage::Format format = picture.format();
    if (format == QImage::Format_ARGB32 || format == QImage::Format_ARGB32_Premultiplied)
        picture.reinterpretAsFormat(QImage::Format_RGB32);
    else
        picture.convertTo(QImage::Format_RGB32);
}

} // namespace

CSkinStore& CSkinStore::Instance()
{
    static CSkinStore store;
    return store;
}

CSkinStore::CSkinStore()
{
    CSkinArt::DefineAll(*this);
}

void CSkinStore::Define(UINT id, SkinRecipe recipe)
{
    FinishDrawingAhead();
    m_recipes[id] = std::move(recipe);
    m_drawn.erase({id, true});
    m_drawn.erase({id, false});
}

bool CSkinStore::IsDefined(UINT id) const
{
    return m_recipes.count(id) != 0;
}

void CSkinStore::Register(UINT id, const QImage& image)
{
    Register(id, image, image);
}

void CSkinStore::Register(UINT id, const QImage& chinese, const QImage& english)
{
    m_registered[{id, true}] = chinese;
    m_registered[{id, false}] = english;
}

void CSkinStore::Forget(UINT id)
{
    m_registered.erase({id, true});
    m_registered.erase({id, false});
}

void CSkinStore::ForgetDrawn()
{
    FinishDrawingAhead();
    m_drawn.clear();
}

bool CSkinStore::IsDrawn(UINT id, bool chinese) const
{
    if (!IsDefined(id))
        return false;
    const Key key = KeyOf(id, chinese);
    if (IsDrawingAhead(key))
        return true;
    const auto image = m_drawn.find(key);
    return image != m_drawn.end() && !image->second.isNull();
}

QImage CSkinStore::Image(UINT id)
{
    return Image(id, UiChinese != 0);
}

QImage CSkinStore::Image(UINT id, bool chinese)
{
    if (const auto it = m_registered.find({id, chinese}); it != m_registered.end())
        return it->second;
    const auto recipe = m_recipes.find(id);
    if (recipe == m_recipes.end())
        return QImage();
    const Key key = KeyOf(id, chinese);
    if (IsDrawingAhead(key))
        TakeDrawnAhead(key);
    QImage& image = m_drawn[key];
    if (image.isNull())
        Render(recipe->second, key.second, image);
    return image;
}

// Drawn in the image that holds it, so that the painter's surface is the picture for as long as
// the picture is held (a caption watcher tells pictures apart by the image they are drawn in).
void CSkinStore::Render(const SkinRecipe& recipe, bool chinese, QImage& image)
{
    image = QImage(recipe.m_size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter dc(&image);
    dc.setRenderHint(QPainter::Antialiasing);
    recipe.m_draw(dc, image.rect(), chinese);
    dc.end();
    HoldCompact(image);
}

// A picture without text is drawn once and serves both languages.
CSkinStore::Key CSkinStore::KeyOf(UINT id, bool chinese) const
{
    const auto recipe = m_recipes.find(id);
    return {id, recipe != m_recipes.end() && recipe->second.m_bBilingual && chinese};
}

bool CSkinStore::IsDrawingAhead(const Key& key) const
{
    return m_ahead.count(key) != 0;
}

void CSkinStore::TakeDrawnAhead(const Key& key)
{
    const auto it = m_ahead.find(key);
    m_drawn[key] = it->second.get();
    m_ahead.erase(it);
}

// The thread gets its own copies of the recipes, so nothing it reads is the store's. One drawing
// at a time: a second call first takes in the images of the one before.
void CSkinStore::DrawAhead(std::initializer_list<UINT> ids)
{
    FinishDrawingAhead();
    if (IsCaptionWatched())
        return;
    const bool chinese = UiChinese != 0;
    struct Work
    {
        Key m_key;
        SkinRecipe m_recipe;
        std::promise<QImage> m_done;
    };
    std::vector<Work> work;
    for (const UINT id : ids) {
        const auto recipe = m_recipes.find(id);
        const Key key = KeyOf(id, chinese);
        if (recipe == m_recipes.end() || m_registered.count({id, chinese}) || IsDrawn(id, chinese))
            continue;
        work.push_back({key, recipe->second, {}});
        m_ahead[key] = work.back().m_done.get_future();
    }
    if (work.empty())
        return;
    m_aheadThread = std::async(std::launch::async, [work = std::move(work)]() mutable {
        for (Work& w : work) {
            QImage image;
            Render(w.m_recipe, w.m_key.second, image);
            w.m_done.set_value(std::move(image));
        }
    });
}

void CSkinStore::FinishDrawingAhead()
{
    while (!m_ahead.empty())
        TakeDrawnAhead(m_ahead.begin()->first);
    if (m_aheadThread.valid())
        m_aheadThread.get();
}

// A recipe knows its picture's size, so asking it draws nothing: a control told its picture before
// the interface's language is set does not draw the other language's.
QSize CSkinStore::Size(UINT id)
{
    if (const auto it = m_registered.find({id, UiChinese != 0}); it != m_registered.end())
        return it->second.size();
    const auto recipe = m_recipes.find(id);
    return recipe == m_recipes.end() ? QSize() : recipe->second.m_size;
}

void CSkinStore::Draw(QPainter& dc, QPoint at, UINT id)
{
    Draw(dc, at, Image(id));
}

void CSkinStore::Draw(QPainter& dc, QPoint at, const QImage& picture)
{
    const QImage::Format format = TargetFormat(dc);
    const QImage& copy = format == QImage::Format_Invalid ? picture : CopyFor(picture, format);
    if (copy.isNull() || copy.format() != format) {
        dc.drawImage(at, picture);
        return;
    }
    // A copy needs a rectangular clip: under a window's paint region (which leaves out the child
    // windows) the picture goes in one copy per rectangle of the region.
    const QRegion region = dc.paintEngine()->systemClip();
    dc.save();
    dc.setCompositionMode(QPainter::CompositionMode_Source);
    if (dc.hasClipping() || region.rectCount() <= 1) {
        dc.drawImage(at, copy);
    } else {
        const QTransform toLogical = dc.deviceTransform().inverted();
        for (const QRect& rect : region) {
            dc.setClipRect(toLogical.mapRect(rect));
            dc.drawImage(at, copy);
        }
    }
    dc.restore();
}

// Few pictures are drawn this way (page backgrounds), so the copies are dropped all together
// once more than a handful have gathered (after pictures were drawn again for a new language).
const QImage& CSkinStore::CopyFor(const QImage& source, QImage::Format format)
{
    constexpr size_t MaxCopies = 32;
    const CopyKey key{source.cacheKey(), int(format)};
    if (const auto it = m_copies.find(key); it != m_copies.end())
        return it->second;
    if (m_copies.size() >= MaxCopies)
        m_copies.clear();
    return m_copies[key] = IsOpaque(source) ? source.convertToFormat(format) : QImage();
}
