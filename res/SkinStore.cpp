#include "res/SkinStore.h"

#include "model/GlobalsUi.h"
#include "res/SkinArt.h"

#include <QPainter>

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
    m_drawn.clear();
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
    // A picture without text is drawn once and serves both languages.
    const Key key{id, recipe->second.m_bBilingual && chinese};
    QImage& image = m_drawn[key];
    if (image.isNull()) {
        image = QImage(recipe->second.m_size, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter dc(&image);
        dc.setRenderHint(QPainter::Antialiasing);
        recipe->second.m_draw(dc, image.rect(), key.second);
    }
    return image;
}

QSize CSkinStore::Size(UINT id)
{
    return Image(id).size();
}
