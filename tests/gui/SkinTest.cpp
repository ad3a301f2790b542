/*
 * Tests the skin picture store: the step-button faces, registered pictures taking the place of
 * drawn ones, drawing per language and caching the result, drawing ahead on another thread, the
 * pixel format a picture is held in, and Draw matching a plain drawImage. CSkinStore is a single
 * process-wide instance, so changes made by one test stay visible to the tests after it. The
 * fixture's TearDown forgets the two ids the tests replace and restores UiChinese, which tests set
 * to pick the language. The link cursor's shape and hot spot are checked last.
 */
#include "model/GlobalsUi.h"
#include "platform/ui/CaptionText.h"
#include "res/LinkCursor.h"
#include "res/ResourceIds.h"
#include "res/SkinStore.h"

#include <QPainter>

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

namespace {

// An id the tests Define and Register at will; TearDown forgets it, so each test starts without a
// recipe or registered picture for it.
constexpr UINT TestOnlyId = 60001;

// Mean brightness of a region, 0..255.
double Brightness(const QImage& image, const QRect& region)
{
    // QRect's right and bottom are inclusive, hence the <= bounds; an empty rectangle leaves count
    // at 0 and the result is 0.
    double sum = 0;
    int count = 0;
    for (int y = region.top(); y <= region.bottom(); ++y)
        for (int x = region.left(); x <= region.right(); ++x, ++count)
            sum += qGray(image.pixel(x, y));
    return count ? sum / count : 0;
}

// Mean absolute grey-level difference per pixel of a; b is read at each of a's coordinates, so it
// must be at least a's size, and a must not be empty.
double Difference(const QImage& a, const QImage& b)
{
    double sum = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            sum += std::abs(qGray(a.pixel(x, y)) - qGray(b.pixel(x, y)));
    return sum / (a.width() * a.height());
}

class Skin : public ::testing::Test
{
protected:
    // Forgets the registered or redefined pictures so the drawn versions come back for the next
    // test, then restores the language saved at construction.
    void TearDown() override
    {
        CSkinStore::Instance().Forget(IDB_STEP_ACTIVE);
        CSkinStore::Instance().Forget(TestOnlyId);
        UiChinese = m_savedChinese;
    }
    // Initialised when the fixture is constructed, before the test body changes UiChinese.
    int m_savedChinese = UiChinese;
};

} // namespace

TEST_F(Skin, StepButtonImagesHaveTheFieldSizeAndDistinctStates)
{
    CSkinStore& store = CSkinStore::Instance();
    // The order fixes the indices used below: 0 inactive, 1 down hot, 2 active, 3 up hot.
    const std::vector<UINT> ids{IDB_STEP_INACTIVE, IDB_STEP_DOWN_HOT, IDB_STEP_ACTIVE, IDB_STEP_UP_HOT};
    std::vector<QImage> faces;
    for (UINT id : ids) {
        faces.push_back(store.Image(id));
        EXPECT_EQ(faces.back().size(), QSize(110, 24)) << id;
    }
    for (size_t a = 0; a < faces.size(); ++a)
        for (size_t b = a + 1; b < faces.size(); ++b)
            EXPECT_GT(Difference(faces[a], faces[b]), 1.0) << ids[a] << " and " << ids[b] << " look alike";

    // The hot zone of each hot state is the one lit: the left fifth for down, the right for up.
    const int zone = int(110 / 5.5);
    // zone is int(20.0) = 20, so left covers x 2..18 and right x 91..107, both over rows 3..20,
    // each a little inside its zone.
    const QRect left(2, 3, zone - 3, 18), right(110 - zone + 1, 3, zone - 3, 18);
    const QImage& active = faces[2];
    // Each hot face must differ from the active face inside its own zone and match it exactly
    // inside the other zone.
    EXPECT_NE(Brightness(faces[1], left), Brightness(active, left));
    EXPECT_EQ(Brightness(faces[1], right), Brightness(active, right));
    EXPECT_NE(Brightness(faces[3], right), Brightness(active, right));
    EXPECT_EQ(Brightness(faces[3], left), Brightness(active, left));
    EXPECT_LT(Brightness(faces[0], QRect(0, 0, 110, 24)), Brightness(active, QRect(0, 0, 110, 24)))
        << "the inactive face is the calmer one";
}

TEST_F(Skin, SkinIsDarkAndOpaqueWhereItDraws)
{
    const QImage face = CSkinStore::Instance().Image(IDB_STEP_ACTIVE);
    // Mean grey under 80 in the middle of the face, and a fully opaque pixel at (55,12).
    EXPECT_LT(Brightness(face, QRect(30, 4, 50, 16)), 80.0);
    EXPECT_EQ(qAlpha(face.pixel(55, 12)), 255);
}

TEST_F(Skin, RegisteredImageTakesThePlaceOfTheDrawnOneUntilForgotten)
{
    CSkinStore& store = CSkinStore::Instance();
    const QImage drawn = store.Image(IDB_STEP_ACTIVE);
    QImage plain(7, 5, QImage::Format_ARGB32);
    plain.fill(Qt::red);
    // A registered 7x5 picture replaces the drawn one, both in Image and in Size, until Forget
    // brings back the picture drawn before.
    store.Register(IDB_STEP_ACTIVE, plain);
    EXPECT_EQ(store.Image(IDB_STEP_ACTIVE), plain);
    EXPECT_EQ(store.Size(IDB_STEP_ACTIVE), QSize(7, 5));
    store.Forget(IDB_STEP_ACTIVE);
    EXPECT_EQ(store.Image(IDB_STEP_ACTIVE), drawn);
}

TEST_F(Skin, ImagesWithTextFollowTheLanguageAndOthersServeBoth)
{
    CSkinStore& store = CSkinStore::Instance();
    int draws = 0;
    // The true flag marks a picture with text: it is drawn once per language, and the painter is
    // told which language through its last argument.
    store.Define(TestOnlyId, {QSize(4, 4), true, [&draws](QPainter& dc, const QRect& r, bool chinese) {
                                  ++draws;
                                  dc.fillRect(r, chinese ? Qt::red : Qt::blue);
                              }});
    UiChinese = 1;
    EXPECT_EQ(store.Image(TestOnlyId).pixelColor(1, 1), QColor(Qt::red));
    UiChinese = 0;
    EXPECT_EQ(store.Image(TestOnlyId).pixelColor(1, 1), QColor(Qt::blue));
    // A third request in the same language takes the held picture, so draws stays at 2.
    store.Image(TestOnlyId);
    EXPECT_EQ(draws, 2) << "each language is drawn once, at first use";

    // With the flag false one picture serves both languages, and the painter's language argument
    // is ignored.
    store.Define(TestOnlyId, {QSize(4, 4), false, [&draws](QPainter& dc, const QRect& r, bool) {
                                  ++draws;
                                  dc.fillRect(r, Qt::green);
                              }});
    // Image's second argument names the language outright; redefining the id drops the pictures
    // held for the old recipe.
    EXPECT_EQ(store.Image(TestOnlyId, true).pixelColor(0, 0), QColor(Qt::green)) << "a new recipe replaces the old";
    EXPECT_EQ(store.Image(TestOnlyId, false), store.Image(TestOnlyId, true));
    // One more draw served both languages: 2 from before plus 1.
    EXPECT_EQ(draws, 3);
}

// A picture drawn ahead is drawn once, on a thread of its own, in the language of the moment, and
// handed out as the picture of its id from then on.
TEST_F(Skin, PictureDrawnAheadIsDrawnOnceElsewhereInTheLanguageOfTheMoment)
{
    CSkinStore& store = CSkinStore::Instance();
    // Atomic because the painter is expected to run on a thread other than the test's.
    std::atomic<int> draws{0};
    std::mutex threadsLock;
    std::set<std::thread::id> threads;
    store.Define(TestOnlyId, {QSize(4, 4), true, [&](QPainter& dc, const QRect& r, bool chinese) {
                                  ++draws;
                                  const std::lock_guard<std::mutex> lock(threadsLock);
                                  threads.insert(std::this_thread::get_id());
                                  dc.fillRect(r, chinese ? Qt::red : Qt::blue);
                              }});
    UiChinese = 1;
    // With UiChinese at 1, drawing ahead makes only the Chinese picture, and it is held as soon as
    // DrawAhead returns.
    store.DrawAhead({TestOnlyId});
    EXPECT_TRUE(store.IsDrawn(TestOnlyId, true));
    EXPECT_FALSE(store.IsDrawn(TestOnlyId, false)) << "the other language waits for its first use";
    EXPECT_EQ(store.Image(TestOnlyId).pixelColor(1, 1), QColor(Qt::red));
    // A second DrawAhead and an Image call find the picture held, so the painter runs no more.
    store.DrawAhead({TestOnlyId});
    store.Image(TestOnlyId);
    EXPECT_EQ(draws, 1) << "a picture held is not drawn again";
    // The lock guards threads against a painter call still writing to it.
    const std::lock_guard<std::mutex> lock(threadsLock);
    EXPECT_EQ(threads.count(std::this_thread::get_id()), 0u) << "drawn on a thread of its own";
}

// The thread's fonts and painter give the very pixels the user-interface thread gives.
TEST_F(Skin, BackgroundsDrawnAheadAreThePicturesDrawnAtFirstUse)
{
    CSkinStore& store = CSkinStore::Instance();
    for (const bool chinese : {true, false}) {
        SCOPED_TRACE(chinese ? "Chinese" : "English");
        UiChinese = chinese;
        const UINT form = chinese ? IDB_FORM_BACK_CHINESE : IDB_FORM_BACK_ENGLISH;
        const UINT page = chinese ? IDB_PAGE_BACK_ZH : IDB_PAGE_BACK_EN;
        // ForgetDrawn drops every held picture, so these two Image calls draw on the test's
        // thread.
        store.ForgetDrawn();
        const QImage formAtUse = store.Image(form);
        const QImage pageAtUse = store.Image(page);
        // Dropped again so DrawAhead has to draw rather than find the pictures held.
        store.ForgetDrawn();
        store.DrawAhead({form, page});
        EXPECT_EQ(store.Image(form), formAtUse);
        EXPECT_EQ(store.Image(page), pageAtUse);
    }
}

// A caption watcher learns of every caption on its own thread: while one is set, the pictures
// are drawn at first use.
TEST_F(Skin, NothingIsDrawnAheadWhileCaptionsAreWatched)
{
    CSkinStore& store = CSkinStore::Instance();
    std::mutex threadsLock;
    std::set<std::thread::id> threads;
    // The watcher records each thread that reports a caption; the lock is needed because reports
    // may come from more than one thread.
    SetCaptionWatcher([&](const CaptionPlacement&) {
        const std::lock_guard<std::mutex> lock(threadsLock);
        threads.insert(std::this_thread::get_id());
    });
    store.ForgetDrawn();
    UiChinese = 0;
    store.DrawAhead({IDB_FORM_BACK_ENGLISH});
    store.Image(IDB_FORM_BACK_ENGLISH);
    SetCaptionWatcher(nullptr);
    const std::lock_guard<std::mutex> lock(threadsLock);
    // Only the test's thread may have reported, so with a watcher set nothing was drawn on another
    // thread.
    EXPECT_EQ(threads, std::set<std::thread::id>{std::this_thread::get_id()});
}

TEST_F(Skin, UnknownIdGivesNoImage)
{
    EXPECT_TRUE(CSkinStore::Instance().Image(59999).isNull());
    EXPECT_FALSE(CSkinStore::Instance().IsDefined(59999));
}

// A control told its picture before the language is known asks its size: that draws nothing, so
// the other language's picture (and its font) is never made.
TEST_F(Skin, SizeIsKnownWithoutDrawing)
{
    CSkinStore& store = CSkinStore::Instance();
    int draws = 0;
    store.Define(TestOnlyId, {QSize(9, 5), true, [&draws](QPainter& dc, const QRect& r, bool) {
                                  ++draws;
                                  dc.fillRect(r, Qt::red);
                              }});
    for (const int chinese : {1, 0}) {
        UiChinese = chinese;
        // Size gives the defined size for either language without drawing, and neither language's
        // picture becomes held.
        EXPECT_EQ(store.Size(TestOnlyId), QSize(9, 5));
        EXPECT_FALSE(store.IsDrawn(TestOnlyId, chinese != 0));
    }
    EXPECT_EQ(draws, 0);
    // An unknown id gives an empty size; a registered picture's size replaces the recipe's.
    EXPECT_TRUE(store.Size(59999).isEmpty());
    store.Register(TestOnlyId, QImage(3, 2, QImage::Format_ARGB32));
    EXPECT_EQ(store.Size(TestOnlyId), QSize(3, 2)) << "a registered picture stands in for the drawn one";
}

// The store holds an opaque picture once, in the format an opaque window or plot buffer takes as
// it is (so drawing it there makes no converted copy), and keeps the alpha of one that needs it;
// the pixels stay those that were drawn.
struct HeldFormatCase
{
    // Used as the suffix of each test's name.
    const char* name;
    // Alpha of the fill colour: 255 opaque, 128 translucent.
    int alpha;
    // The format Image is expected to hand back.
    QImage::Format held;
    QSize size;
    // When set, the bottom-right pixel is made fully transparent after the rest is painted.
    bool clearLastPixel = false;
};

// A picture the size of the form is one Qt would convert in pieces on several threads; a single
// clear pixel, the last one read, keeps the alpha too.
const HeldFormatCase HeldFormatCases[] = {
    {"Opaque", 255, QImage::Format_RGB32, {16, 10}},
    {"Translucent", 128, QImage::Format_ARGB32_Premultiplied, {16, 10}},
    {"LargeOpaque", 255, QImage::Format_RGB32, {1224, 728}},
    {"LargeTranslucent", 128, QImage::Format_ARGB32_Premultiplied, {1224, 728}},
    {"OpaqueButTheLastPixel", 255, QImage::Format_ARGB32_Premultiplied, {1224, 728}, true},
};

// Parameterised over HeldFormatCases; it inherits Skin's TearDown, so TestOnlyId is forgotten
// after each case.
class SkinHeldFormat : public Skin, public ::testing::WithParamInterface<HeldFormatCase>
{
};

TEST_P(SkinHeldFormat, OpaquePicturesAreHeldWithoutAlpha)
{
    const HeldFormatCase& c = GetParam();
    CSkinStore& store = CSkinStore::Instance();
    // One painting routine feeds both the store's recipe and the reference image, so the expected
    // pixels come from the same drawing steps.
    const auto paint = [&c](QPainter& dc, const QRect& r) {
        dc.fillRect(r, QColor(200, 40, 10, c.alpha));
        dc.drawEllipse(QRectF(r).adjusted(1.5, 1.5, -1.5, -1.5));
        if (c.clearLastPixel) {
            // Source composition makes the transparent fill replace the pixel; the default mode
            // would blend transparency over it and change nothing.
            dc.setCompositionMode(QPainter::CompositionMode_Source);
            dc.fillRect(QRect(r.bottomRight(), QSize(1, 1)), Qt::transparent);
        }
    };
    store.Define(TestOnlyId, {c.size, false, [&paint](QPainter& dc, const QRect& r, bool) { paint(dc, r); }});
    QImage expected(c.size, QImage::Format_ARGB32_Premultiplied);
    expected.fill(Qt::transparent);
    {
        QPainter dc(&expected);
        // The comparison below requires the store's picture to match this antialiased drawing
        // pixel for pixel.
        dc.setRenderHint(QPainter::Antialiasing);
        paint(dc, expected.rect());
    }
    const QImage held = store.Image(TestOnlyId);
    EXPECT_EQ(held.format(), c.held);
    // Comparing after conversion to premultiplied ARGB checks the pixel values apart from the
    // format they are held in.
    EXPECT_EQ(held.convertToFormat(QImage::Format_ARGB32_Premultiplied), expected);
    // The canvas is 4 pixels larger and drawn at (2,2), so the 2-pixel border shows whether Draw
    // touches anything outside the picture.
    QImage canvas(c.size + QSize(4, 4), QImage::Format_RGB32);
    canvas.fill(QColor(20, 90, 160));
    QImage reference = canvas.copy();
    {
        QPainter dc(&canvas);
        store.Draw(dc, QPoint(2, 2), TestOnlyId);
        QPainter ref(&reference);
        ref.drawImage(QPoint(2, 2), expected);
    }
    EXPECT_EQ(canvas, reference);
}

// Each case's name becomes the test name's suffix.
INSTANTIATE_TEST_SUITE_P(Cases, SkinHeldFormat, ::testing::ValuesIn(HeldFormatCases),
                         [](const ::testing::TestParamInfo<HeldFormatCase>& info) { return info.param.name; });

// Draw copies an opaque picture and blends one with transparent pixels, in either case giving
// what drawing the picture gives, on an image of the picture's format and of another.
struct SkinDrawCase
{
    const char* name;
    // Format of the image drawn onto.
    QImage::Format target;
    // Alpha of every pixel of the picture: 255 opaque, 128 translucent.
    int alpha;
};

const SkinDrawCase SkinDrawCases[] = {
    {"OpaqueOnRgb32", QImage::Format_RGB32, 255},
    {"OpaqueOnPremultiplied", QImage::Format_ARGB32_Premultiplied, 255},
    {"TranslucentOnRgb32", QImage::Format_RGB32, 128},
    {"TranslucentOnPremultiplied", QImage::Format_ARGB32_Premultiplied, 128},
};

class SkinDraw : public Skin, public ::testing::WithParamInterface<SkinDrawCase>
{
};

TEST_P(SkinDraw, GivesThePixelsOfDrawingThePicture)
{
    const SkinDrawCase& c = GetParam();
    QImage picture(12, 8, QImage::Format_ARGB32_Premultiplied);
    picture.fill(QColor(200, 40, 10, c.alpha));
    // One pixel of another colour at (3,3) makes an offset or flipped copy fail the comparison.
    picture.setPixelColor(3, 3, QColor(10, 200, 40, c.alpha));
    CSkinStore::Instance().Register(TestOnlyId, picture);
    // The background is filled before copying, so both images start identical and differ only by
    // what is drawn.
    QImage drawn(30, 20, c.target);
    drawn.fill(QColor(20, 90, 160));
    QImage expected = drawn.copy();
    {
        QPainter dc(&drawn);
        // Draw at (5,4) must give exactly what drawImage gives at the same point.
        CSkinStore::Instance().Draw(dc, QPoint(5, 4), TestOnlyId);
        QPainter reference(&expected);
        reference.drawImage(QPoint(5, 4), picture);
    }
    EXPECT_EQ(drawn, expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, SkinDraw, ::testing::ValuesIn(SkinDrawCases),
                         [](const ::testing::TestParamInfo<SkinDrawCase>& info) { return info.param.name; });

TEST(LinkCursor, PointingHandWithItsHotSpotAtTheFingertip)
{
    const QImage hand = LinkCursorImage();
    EXPECT_EQ(hand.size(), QSize(32, 32));
    const QCursor& cursor = LoadLinkCursor();
    // The hot spot at (5,0) is expected at the fingertip, which the opaque pixel at (6,1)
    // confirms.
    EXPECT_EQ(cursor.hotSpot(), QPoint(5, 0));
    EXPECT_EQ(cursor.pixmap().size(), QSize(32, 32));
    EXPECT_GT(qAlpha(hand.pixel(6, 1)), 128) << "the fingertip is at the hot spot";
    EXPECT_EQ(qAlpha(hand.pixel(30, 1)), 0) << "around the hand it is transparent";
    EXPECT_EQ(qAlpha(hand.pixel(1, 31)), 0);
    EXPECT_GT(qAlpha(hand.pixel(12, 22)), 200) << "the palm is solid";
    // Two calls return the same object, so every control shares one cursor.
    EXPECT_EQ(&LoadLinkCursor(), &cursor) << "one cursor for every control";
}
