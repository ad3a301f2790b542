#pragma once
// The skin: one image per resource id, drawn by the program's own painters at first use, in the
// current language (UiChinese) where the image carries text. Adding an image is one Define with
// its size and painter. A test can register a plain image for an id to see which one a control
// draws; registered images take the place of drawn ones until they are forgotten. A test that
// watches the painters at work forgets the drawn images first.

#include "platform/WinTypes.h"

#include <QImage>
#include <QSize>

#include <functional>
#include <map>
#include <utility>

class QPainter;

// How one image is drawn: its size, whether it differs by language, and its painter.
struct SkinRecipe
{
    QSize m_size;
    bool m_bBilingual = false;
    std::function<void(QPainter& dc, const QRect& rect, bool chinese)> m_draw;
};

class CSkinStore
{
public:
    // The program's one store, holding the built-in images from the start.
    static CSkinStore& Instance();

    // Recipes.
    void Define(UINT id, SkinRecipe recipe);
    bool IsDefined(UINT id) const;

    // Images for tests.
    void Register(UINT id, const QImage& image);
    void Register(UINT id, const QImage& chinese, const QImage& english);
    void Forget(UINT id);
    // Drops every image drawn so far, so that each is drawn afresh at its next use.
    void ForgetDrawn();

    // The image of an id in the current language, or in the one asked for; null for an unknown id.
    QImage Image(UINT id);
    QImage Image(UINT id, bool chinese);
    QSize Size(UINT id);

private:
    CSkinStore();
    using Key = std::pair<UINT, bool>;

    // Recipes, images drawn so far and images registered by tests.
    std::map<UINT, SkinRecipe> m_recipes;
    std::map<Key, QImage> m_drawn;
    std::map<Key, QImage> m_registered;
};
