#pragma once
// The skin: one image per resource id, drawn by the program's own painters at first use, in the
// current language (UiChinese) where the image carries text. Adding an image is one Define with
// its size and painter. A test can register a plain image for an id to see which one a control
// draws; registered images take the place of drawn ones until they are forgotten. A test that
// watches the painters at work forgets the drawn images first. A few large images can be drawn
// ahead on a thread of their own while start-up goes on (DrawAhead).

#include "platform/WinTypes.h"

#include <QImage>
#include <QPoint>
#include <QSize>

#include <functional>
#include <future>
#include <initializer_list>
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
    // Whether the image of an id in a language has been drawn and is held.
    bool IsDrawn(UINT id, bool chinese) const;

    // The image of an id in the current language, or in the one asked for; null for an unknown id.
    // A picture without transparent pixels is held without an alpha channel (Format_RGB32).
    QImage Image(UINT id);
    QImage Image(UINT id, bool chinese);
    // The size of an id's image, drawing nothing; empty for an unknown id.
    QSize Size(UINT id);

    // Starts drawing the images of ids in the current language on a thread of its own, in the
    // order given, those not drawn yet; asked for one of them, the store waits for that one.
    // While a caption watcher is set nothing is drawn ahead: the watcher sees every caption on
    // its own thread. FinishDrawingAhead waits for the drawing and takes the images in; whoever
    // asked for the drawing calls it before the application and its fonts can go.
    void DrawAhead(std::initializer_list<UINT> ids);
    void FinishDrawingAhead();

    // Draws the image of an id in the current language with its top-left corner at `at`. An image
    // without transparent pixels is copied rather than blended: converted once to the pixel format
    // dc paints into and drawn in Source mode, which for an opaque image gives the very pixels
    // blending gives, as one plain copy with no work handed to other threads.
    void Draw(QPainter& dc, QPoint at, UINT id);
    // The same for a picture of the caller's own (one of the store's, kept by the caller).
    void Draw(QPainter& dc, QPoint at, const QImage& picture);

private:
    CSkinStore();
    using Key = std::pair<UINT, bool>;

    // Makes the image and draws its recipe in it, on whichever thread asks.
    static void Render(const SkinRecipe& recipe, bool chinese, QImage& image);
    // The key an id's image is held under in a language.
    Key KeyOf(UINT id, bool chinese) const;
    // Whether the key is among the images being drawn ahead; waiting for one and taking it in.
    bool IsDrawingAhead(const Key& key) const;
    void TakeDrawnAhead(const Key& key);

    // The pictures Draw copies, by picture and pixel format; null for a picture with transparent
    // pixels, which is blended as it is.
    using CopyKey = std::pair<qint64, int>;
    const QImage& CopyFor(const QImage& source, QImage::Format format);

    // Recipes, images drawn so far and images registered by tests.
    std::map<UINT, SkinRecipe> m_recipes;
    std::map<Key, QImage> m_drawn;
    std::map<Key, QImage> m_registered;
    std::map<CopyKey, QImage> m_copies;
    // The images being drawn ahead, each handed over as it is done, and the thread drawing them.
    std::map<Key, std::future<QImage>> m_ahead;
    std::future<void> m_aheadThread;
};
