/*
 * Checks the colour arithmetic and the pixel results of PaintEffects. The painting tests build
 * small images in memory, paint into a destination of a known ground colour and compare single
 * pixels, so both the painted area and the untouched surroundings are covered. Colours passed to
 * PaintEffects are OleColor values with red in the low byte, whereas image pixels are QRgb with
 * red above green and blue. Failures are reported through NavorelError, whose number the tests
 * compare.
 */
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPicture>
#include <QTest>

#include "navbutton/navorelerror.h"
#include "navbutton/painteffects.h"
#include "navbutton/stdpicture.h"
#include "navtest.h"

using namespace Navorel;

// A slot ending in _data supplies the rows for the test of the same name, which Qt Test then runs
// once per row.
class TstPaintEffects : public QObject {
    Q_OBJECT
private slots:
    void colourAmounts_data();
    void colourAmounts();
    void averageColors_data();
    void averageColors();
    void averageOfNegativeAmountsIsAnInvalidArgument();
    void transparentCopyLeavesOutTheMaskColour();
    void transparentCopyOfOnlyMaskColourChangesNothing();
    void disabledEmbossesDarkPixels();
    void disabledKeepsABlackHighlight();
    void cornerVariantTakesTheTopLeftPixel();
    void cornerVariantDrawsAnIconNormally();
    void pictureMethodsRefuseMissingOrForeignPictures_data();
    void pictureMethodsRefuseMissingOrForeignPictures();
    void greyScaleWithoutPictureDrawsNothing();
    void greyScaleCornerDrawsTheShapeInButtonShadow();
};

namespace {

// The byte order is blue, green, red from high to low, so 0x0000FF is red here although the same
// digits would mean blue in a QRgb.
constexpr OleColor kWhite = 0xFFFFFF;
constexpr OleColor kRed = 0x0000FF;
constexpr OleColor kBlue = 0xFF0000;
constexpr OleColor kMagenta = 0xFF00FF;

// Format_RGB32 has no transparency and reads back as opaque, so pixels can be compared directly
// with qRgb() values.
QImage filled(int w, int h, QRgb color)
{
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(color);
    return img;
}

// A white 6 x 6 image with a black 2 x 2 square at (2, 2).
QImage blackSquareOnWhite()
{
    QImage img = filled(6, 6, qRgb(255, 255, 255));
    for (int y = 2; y < 4; ++y)
        for (int x = 2; x < 4; ++x)
            img.setPixel(x, y, qRgb(0, 0, 0));
    return img;
}

} // namespace

// The amounts are remainders of 256 after dividing by 1, 256 and 65536. For -2147483633 the
// quotients are -2147483633, -8388607 and -32767, which leave -241, -255 and -255.
void TstPaintEffects::colourAmounts_data()
{
    QTest::addColumn<qint32>("color");
    QTest::addColumn<qint32>("red");
    QTest::addColumn<qint32>("green");
    QTest::addColumn<qint32>("blue");
    QTest::newRow("&H123456") << 0x123456 << 0x56 << 0x34 << 0x12;
    QTest::newRow("white") << 0xFFFFFF << 255 << 255 << 255;
    QTest::newRow("black") << 0 << 0 << 0 << 0;
    // System colours are split as signed numbers: the remainders take the dividend's sign.
    QTest::newRow("button face code") << qint32(-2147483633) << -241 << -255 << -255;
    // Division truncates toward zero: -1 leaves -1 for red, but -1 / 256 is already 0, so green
    // and blue are 0.
    QTest::newRow("minus one") << -1 << -1 << 0 << 0;
}

void TstPaintEffects::colourAmounts()
{
    QFETCH(qint32, color);
    QFETCH(qint32, red);
    QFETCH(qint32, green);
    QFETCH(qint32, blue);
    QCOMPARE(PaintEffects::GetRedAmount(color), red);
    QCOMPARE(PaintEffects::GetGreenAmount(color), green);
    QCOMPARE(PaintEffects::GetBlueAmount(color), blue);
}

void TstPaintEffects::averageColors_data()
{
    QTest::addColumn<qint32>("first");
    QTest::addColumn<qint32>("second");
    QTest::addColumn<qint32>("average");
    // Each channel is averaged on its own: red (255 + 0) / 2 and blue (0 + 255) / 2 both give 127,
    // or 0x7F, and green stays 0.
    QTest::newRow("red and blue") << 0x0000FF << 0xFF0000 << 0x7F007F;
    // (1 + 2) / 2 truncates to 1 in each channel.
    QTest::newRow("halves truncate") << 0x010101 << 0x020202 << 0x010101;
    QTest::newRow("same colour") << 0x123456 << 0x123456 << 0x123456;
    QTest::newRow("white and black") << 0xFFFFFF << 0 << 0x7F7F7F;
}

void TstPaintEffects::averageColors()
{
    QFETCH(qint32, first);
    QFETCH(qint32, second);
    QFETCH(qint32, average);
    QCOMPARE(PaintEffects::AverageColors(first, second), average);
}

void TstPaintEffects::averageOfNegativeAmountsIsAnInvalidArgument()
{
    try {
        // These bits are -2147483633 as a signed number, whose amounts are all negative, so
        // averaging them with black must raise error 5 instead of returning a colour.
        PaintEffects::AverageColors(qint32(0x8000000F), 0);
        QFAIL("a negative colour amount was accepted");
    } catch (const NavorelError &e) {
        QCOMPARE(e.number(), 5);
    }
}

void TstPaintEffects::transparentCopyLeavesOutTheMaskColour()
{
    QImage src = filled(4, 4, qRgb(0, 128, 0));
    src.setPixel(1, 1, qRgb(255, 0, 255));
    QImage dst = filled(8, 8, qRgb(10, 20, 30));
    // The source lands at (2, 3), so its magenta pixel (1, 1) falls on (3, 4), and the last
    // painted pixel is (2 + 3, 3 + 3) = (5, 6).
    PaintEffects().PaintTransparentDC(dst, 2, 3, 4, 4, src, 0, 0, kMagenta);
    QCOMPARE(dst.pixel(2, 3), qRgb(0, 128, 0));
    QCOMPARE(dst.pixel(3, 4), qRgb(10, 20, 30)); // the magenta pixel shows the destination
    QCOMPARE(dst.pixel(5, 6), qRgb(0, 128, 0));
    QCOMPARE(dst.pixel(6, 7), qRgb(10, 20, 30)); // outside the rectangle
    QCOMPARE(dst.pixel(1, 3), qRgb(10, 20, 30));

    // A mask colour found nowhere in the source copies the source rectangle unchanged.
    QImage plain = filled(8, 8, qRgb(10, 20, 30));
    // The source has no blue pixel, so even its magenta one must be copied this time.
    PaintEffects().PaintTransparentDC(plain, 0, 0, 4, 4, src, 0, 0, kBlue);
    QCOMPARE(plain.copy(0, 0, 4, 4), src);
}

void TstPaintEffects::transparentCopyOfOnlyMaskColourChangesNothing()
{
    const QImage src = filled(4, 4, qRgb(255, 0, 0));
    QImage dst = filled(6, 6, qRgb(1, 2, 3));
    const QImage before = dst;
    // The source is entirely mask colour, so comparing the whole image also catches stray writes
    // outside the rectangle.
    PaintEffects().PaintTransparentDC(dst, 1, 1, 4, 4, src, 0, 0, kRed);
    QCOMPARE(dst, before);
}

void TstPaintEffects::disabledEmbossesDarkPixels()
{
    QImage dst = filled(8, 8, qRgb(200, 200, 200));
    // Painting at (1, 1) moves the black square from (2, 2) to (3, 3). White serves as both mask
    // and highlight colour. The highlight copy covers (4, 4) to (5, 5) and overlaps the shadow
    // copy at (4, 4), where the shadow must win, so it has to end up on top.
    PaintEffects().PaintDisabledDC(dst, 1, 1, 6, 6, blackSquareOnWhite(), 0, 0, kWhite, kWhite, 0x808080);
    const QRgb shadow = qRgb(128, 128, 128);
    const QRgb highlight = qRgb(255, 255, 255);
    const QRgb ground = qRgb(200, 200, 200);
    // The square at (3, 3)..(4, 4) in the shadow colour, its highlight one pixel right and down.
    QCOMPARE(dst.pixel(3, 3), shadow);
    QCOMPARE(dst.pixel(4, 4), shadow);
    QCOMPARE(dst.pixel(5, 4), highlight);
    QCOMPARE(dst.pixel(4, 5), highlight);
    QCOMPARE(dst.pixel(5, 5), highlight);
    QCOMPARE(dst.pixel(2, 3), ground);
    QCOMPARE(dst.pixel(3, 2), ground);
    QCOMPARE(dst.pixel(6, 6), ground);
    QCOMPARE(dst.pixel(0, 0), ground);
}

void TstPaintEffects::disabledKeepsABlackHighlight()
{
    QImage dst = filled(8, 8, qRgb(200, 200, 200));
    // Black is a legitimate highlight colour and must not be mistaken for an unset value or for
    // transparency. A red shadow keeps the two copies distinguishable.
    PaintEffects().PaintDisabledDC(dst, 1, 1, 6, 6, blackSquareOnWhite(), 0, 0, kWhite, 0x000000, kRed);
    QCOMPARE(dst.pixel(3, 3), qRgb(255, 0, 0));
    QCOMPARE(dst.pixel(5, 5), qRgb(0, 0, 0));
    QCOMPARE(dst.pixel(5, 4), qRgb(0, 0, 0));
}

void TstPaintEffects::cornerVariantTakesTheTopLeftPixel()
{
    QImage src = filled(4, 4, qRgb(255, 0, 255));
    src.setPixel(2, 2, qRgb(0, 0, 255));
    QImage dst = filled(4, 4, qRgb(9, 9, 9));
    // No mask colour is passed: the magenta at (0, 0) of the source becomes the mask, which leaves
    // just the blue pixel at (2, 2) to draw.
    PaintEffects().PaintTransCornerStdPic(dst, 0, 0, 4, 4, StdPicture(QPixmap::fromImage(src)), 0, 0);
    QCOMPARE(dst.pixel(0, 0), qRgb(9, 9, 9));
    QCOMPARE(dst.pixel(3, 1), qRgb(9, 9, 9));
    QCOMPARE(dst.pixel(2, 2), qRgb(0, 0, 255));
}

void TstPaintEffects::cornerVariantDrawsAnIconNormally()
{
    QPixmap face(4, 4);
    face.fill(QColor(255, 0, 255));
    QImage dst = filled(4, 4, qRgb(9, 9, 9));
    // With an icon the corner pixel is not taken as a mask. If it were, this face of a single
    // colour would vanish and the destination would keep its ground colour.
    PaintEffects().PaintTransCornerStdPic(dst, 0, 0, 4, 4, StdPicture(QIcon(face)), 0, 0);
    QCOMPARE(dst.pixel(0, 0), qRgb(255, 0, 255));
    QCOMPARE(dst.pixel(3, 3), qRgb(255, 0, 255));
}

void TstPaintEffects::pictureMethodsRefuseMissingOrForeignPictures_data()
{
    QTest::addColumn<StdPicture>("picture");
    QPicture metafile;
    QPainter p(&metafile);
    p.drawLine(0, 0, 5, 5);
    // The recording must be ended before the picture is copied into the row, or its drawing
    // commands may be incomplete.
    p.end();
    QTest::newRow("none") << StdPicture();
    QTest::newRow("metafile") << StdPicture(metafile);
}

void TstPaintEffects::pictureMethodsRefuseMissingOrForeignPictures()
{
    QFETCH(StdPicture, picture);
    QImage dst = filled(4, 4, qRgb(9, 9, 9));
    const PaintEffects effects;
    // Gives true only for a NavorelError with number 481; returning normally or raising another
    // number gives false. The parameter is auto because every lambda passed in has a type of its
    // own.
    const auto raises481 = [&](auto paint) {
        try {
            paint();
        } catch (const NavorelError &e) {
            return e.number() == 481;
        }
        return false;
    };
    QVERIFY(raises481([&] { effects.PaintTransparentStdPic(dst, 0, 0, 4, 4, picture, 0, 0, kWhite); }));
    QVERIFY(raises481([&] { effects.PaintDisabledStdPic(dst, 0, 0, 4, 4, picture, 0, 0, kWhite); }));
    QVERIFY(raises481([&] { effects.PaintNormalStdPic(dst, 0, 0, 4, 4, picture, 0, 0); }));
    QVERIFY(raises481([&] { effects.PaintGreyScaleCornerStdPic(dst, 0, 0, 4, 4, picture, 0, 0); }));
    QVERIFY(raises481([&] { effects.PaintTransCornerStdPic(dst, 0, 0, 4, 4, picture, 0, 0); }));
}

void TstPaintEffects::greyScaleWithoutPictureDrawsNothing()
{
    QImage dst = filled(4, 4, qRgb(9, 9, 9));
    const QImage before = dst;
    // Unlike PaintGreyScaleCornerStdPic, which raises 481 for a missing picture, this method
    // returns quietly and leaves the destination alone.
    PaintEffects().PaintGreyScaleStdPic(dst, 0, 0, 4, 4, StdPicture(), 0, 0);
    QCOMPARE(dst, before);
}

void TstPaintEffects::greyScaleCornerDrawsTheShapeInButtonShadow()
{
    QImage src = filled(4, 4, qRgb(255, 0, 255));
    src.setPixel(1, 2, qRgb(0, 200, 0));
    QImage dst = filled(4, 4, qRgb(9, 9, 9));
    PaintEffects().PaintGreyScaleCornerStdPic(dst, 0, 0, 4, 4, StdPicture(QPixmap::fromImage(src)), 0, 0);
    // The green of the source pixel is replaced by the button shadow colour. That colour depends
    // on the palette in use, so the expected value is looked up instead of being written as a
    // constant.
    QCOMPARE(dst.pixel(1, 2), translateOleColor(SysColor::ButtonShadow, QGuiApplication::palette()).rgb());
    QCOMPARE(dst.pixel(0, 0), qRgb(9, 9, 9));
    QCOMPARE(dst.pixel(2, 2), qRgb(9, 9, 9));
}

NAVOREL_TEST(TstPaintEffects)
#include "tst_painteffects.moc"
