/*
 * Renders buttons into images and compares single pixels with the expected colours. The button
 * helper gives each edge colour and the background a distinct, easily recognised value, shot turns
 * the widget into an image, and colourBounds finds where a colour appears. Most tests work on a
 * form that is not shown; those that need real hovering show it and wait until it is exposed. init
 * builds a fresh form for each test and moves the cursor away, because the look of some styles
 * depends on where it is.
 */
#include <QPainter>
#include <QPicture>
#include <QTest>

#include <memory>

#include "navbutton/navorelbutton.h"
#include "navtest.h"

using namespace Navorel;

class TstDrawing : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void separators_data();
    void separators();
    void grips_data();
    void grips();
    void dropDownArrow_data();
    void dropDownArrow();
    void toolbarButtonEdges();
    void coolButtonHasNoEdgeAwayFromTheCursor();
    void standardButtonFocusFrame();
    void picturePositions_data();
    void picturePositions();
    void pickerButtonPressedOffset();
    void disabledPictureIsEmbossed();
    void disabledCaptionIsGrey();
    void captionIsCentredInTheTextArea();
    void upDownButtonPressedUnderTheCursor();
    void flatGreyShowsTheSilhouette();
    void metafilePictureIsSkipped();
    void pictureChoice_data();
    void pictureChoice();
    void pressedDropDownPartDoesNotShiftThePicture();

private:
    NavorelButton *button(int w, int h);
    QRgb palette(OleColor c) const;

    // Parent of the buttons a test creates, so resetting it deletes them too.
    std::unique_ptr<QWidget> m_form;
};

namespace {

// OleColor keeps red in the lowest byte, so 0x0000FF is red and 0xFF0000 is blue. The QRgb
// constants below name the same colours in Qt's order, as they are read back from an image.
constexpr OleColor kBack = 0xC8C8C8;
constexpr OleColor kRed = 0x0000FF;
constexpr OleColor kBlue = 0xFF0000;
constexpr OleColor kGreen = 0x00FF00;
const QRgb back = qRgb(200, 200, 200);
const QRgb red = qRgb(255, 0, 0);
const QRgb blue = qRgb(0, 0, 255);
const QRgb green = qRgb(0, 255, 0);
const QRgb yellow = qRgb(255, 255, 0);
const QRgb black = qRgb(0, 0, 0);

QImage shot(NavorelButton *b)
{
    // grab() paints the widget even while its form is hidden. Converting to RGB32 makes each pixel
    // opaque, so it can be compared directly with a qRgb value.
    return b->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// Green with a yellow top-left pixel, so that its position can be read off the button.
StdPicture marked(int w, int h)
{
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(green);
    img.setPixel(0, 0, yellow);
    return StdPicture(QPixmap::fromImage(img));
}

QRect colourBounds(const QImage &img, QRgb color)
{
    // Starts as a null rectangle, which a union ignores, so the result stays null when the colour
    // does not occur. The match is exact: blended pixels at the rim of a glyph are not counted.
    QRect r;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (img.pixel(x, y) == color)
                r |= QRect(x, y, 1, 1);
    return r;
}

} // namespace

void TstDrawing::init()
{
    m_form = std::make_unique<QWidget>();
    m_form->resize(300, 100);
    QCursor::setPos(QPoint(-500, -500));
}

void TstDrawing::cleanup()
{
    m_form.reset();
}

NavorelButton *TstDrawing::button(int w, int h)
{
    // The form owns the button, so callers must not delete it. Red marks the highlight, blue the
    // light shadow and green the dark shadow, which lets a single pixel tell which part of an edge
    // was drawn there.
    auto *b = new NavorelButton(m_form.get());
    b->setGeometry(10, 10, w, h);
    b->setBackColor(kBack);
    b->setColorHighlight(kRed);
    b->setColorLightShadow(kBlue);
    b->setColorDarkShadow(kGreen);
    return b;
}

QRgb TstDrawing::palette(OleColor c) const
{
    // System colours resolve against the form's palette, so the expected values follow the theme
    // the tests run under instead of being fixed numbers.
    return translateOleColor(c, m_form->palette()).rgb();
}

void TstDrawing::separators_data()
{
    QTest::addColumn<int>("style");
    QTest::addColumn<QSize>("size");
    // First column or row of the two-pixel line. The expected values equal the size across the
    // line halved in whole numbers, less one: 10 and 11 both give 4, and 7 gives 2.
    QTest::addColumn<int>("line");
    QTest::newRow("Seperator 10 wide") << 2 << QSize(10, 20) << 4;
    QTest::newRow("Seperator 11 wide") << 2 << QSize(11, 20) << 4;
    QTest::newRow("SeperatorH 10 high") << 3 << QSize(20, 10) << 4;
    QTest::newRow("SeperatorH 7 high") << 3 << QSize(20, 7) << 2;
}

void TstDrawing::separators()
{
    QFETCH(int, style);
    QFETCH(QSize, size);
    QFETCH(int, line);
    NavorelButton *b = button(size.width(), size.height());
    b->setStyle(static_cast<NavorelButton::vbuStyle>(style));
    b->setCaption(QStringLiteral("never shown"));
    const QImage img = shot(b);
    const bool vertical = style == 2;
    const int length = vertical ? size.height() : size.width();
    for (int i = 0; i < length; ++i) {
        // Swaps the coordinates for the horizontal style, so one set of checks serves both
        // directions. The background on either side proves that the line is exactly two pixels
        // thick and that the caption leaves no trace next to it.
        const auto at = [&](int across) { return vertical ? img.pixel(across, i) : img.pixel(i, across); };
        QCOMPARE(at(line), blue);
        QCOMPARE(at(line + 1), red);
        QCOMPARE(at(line - 1), back);
        QCOMPARE(at(line + 2), back);
    }
}

void TstDrawing::grips_data()
{
    QTest::addColumn<int>("style");
    QTest::newRow("Toolbar Handle") << 4;
    QTest::newRow("Toolbar HandleH") << 5;
}

void TstDrawing::grips()
{
    QFETCH(int, style);
    const bool vertical = style == 4;
    const int across = 20; // the grips at 6..8 and 10..12
    const int length = 12;
    NavorelButton *b = vertical ? button(across, length) : button(length, across);
    b->setStyle(static_cast<NavorelButton::vbuStyle>(style));
    const QImage img = shot(b);
    const QRgb grip = palette(0x8000000F);
    // at(column of the grip, position along it)
    const auto at = [&](int a, int i) { return vertical ? img.pixel(a, i) : img.pixel(i, a); };
    // Each grip is a raised bar three pixels across: a highlight cap at the start, a shadow cap at
    // the end, and highlight, face and shadow side by side between them. The caps are tested apart
    // because they span all three columns.
    for (int a : {6, 10}) {
        for (int k = 0; k < 3; ++k)
            QCOMPARE(at(a + k, 0), red);
        for (int i = 1; i < length - 1; ++i) {
            QCOMPARE(at(a, i), red);
            QCOMPARE(at(a + 1, i), grip);
            QCOMPARE(at(a + 2, i), blue);
        }
        for (int k = 0; k < 3; ++k)
            QCOMPARE(at(a + k, length - 1), blue);
    }
    // Columns 5, 9 and 13 border the two grips, so background there fixes their width and the gap
    // of one pixel between them.
    for (int i = 0; i < length; ++i) {
        QCOMPARE(at(5, i), back);
        QCOMPARE(at(9, i), back);
        QCOMPARE(at(13, i), back);
    }
}

void TstDrawing::dropDownArrow_data()
{
    QTest::addColumn<int>("height");
    QTest::addColumn<int>("row");
    QTest::addColumn<bool>("enabled");
    QTest::newRow("21 high: 10.5 rounds to 10") << 21 << 10 << true;
    QTest::newRow("23 high: 11.5 rounds to 12") << 23 << 12 << true;
    QTest::newRow("20 high") << 20 << 10 << true;
    QTest::newRow("disabled, still black") << 21 << 10 << false;
}

void TstDrawing::dropDownArrow()
{
    QFETCH(int, height);
    QFETCH(int, row);
    QFETCH(bool, enabled);
    NavorelButton *b = button(50, height);
    b->setStyle(NavorelButton::ToolbarButton);
    b->setDropDown(true);
    // A fore colour other than black shows that the arrow does not take its colour from the
    // caption.
    b->setForeColor(kGreen);
    b->setEnabled(enabled);
    const QImage img = shot(b);
    // The arrow narrows from five pixels to three to one. With x0 = 41 its rows cover 42..46,
    // 43..45 and 44, and the bounds check also rules out black anywhere else on the button.
    const int x0 = 41;
    QCOMPARE(colourBounds(img, black), QRect(QPoint(x0 + 1, row), QPoint(x0 + 5, row + 2)));
    for (int x = x0 + 1; x <= x0 + 5; ++x)
        QCOMPARE(img.pixel(x, row), black);
    for (int x = x0 + 2; x <= x0 + 4; ++x)
        QCOMPARE(img.pixel(x, row + 1), black);
    QCOMPARE(img.pixel(x0 + 1, row + 1), back);
    QCOMPARE(img.pixel(x0 + 5, row + 1), back);
    QCOMPARE(img.pixel(x0 + 3, row + 2), black);
    QCOMPARE(img.pixel(x0 + 2, row + 2), back);
}

void TstDrawing::toolbarButtonEdges()
{
    NavorelButton *b = button(50, 21);
    b->setStyle(NavorelButton::ToolbarButton);
    b->setDropDown(true);
    const QImage img = shot(b);
    // The main part, 40 wide: a thin raised edge.
    QCOMPARE(img.pixel(0, 0), red);
    // The right column and the bottom row own the shared corners: the highlight stops at x = 38
    // and y = 19, and the pixels at (39, 0) and (0, 20) are already shadow.
    QCOMPARE(img.pixel(38, 0), red);
    QCOMPARE(img.pixel(0, 19), red);
    QCOMPARE(img.pixel(39, 0), blue);
    QCOMPARE(img.pixel(0, 20), blue);
    QCOMPARE(img.pixel(1, 1), back);
    // The drop-down part from x = 40: a two-pixel raised edge.
    QCOMPARE(img.pixel(40, 0), red);
    QCOMPARE(img.pixel(40, 19), red);
    QCOMPARE(img.pixel(48, 1), blue);
    QCOMPARE(img.pixel(41, 19), blue);
    // The outer line at the right and bottom is the dark shadow and the line inside it the light
    // shadow, hence green at x = 49 and blue at x = 48.
    QCOMPARE(img.pixel(49, 0), green);
    QCOMPARE(img.pixel(40, 20), green);
}

void TstDrawing::coolButtonHasNoEdgeAwayFromTheCursor()
{
    NavorelButton *b = button(50, 21);
    // The style stays at its default here, and init has moved the cursor off the button, so
    // neither part may show an edge.
    b->setDropDown(true);
    const QImage img = shot(b);
    QCOMPARE(img.pixel(0, 0), back);
    QCOMPARE(img.pixel(40, 0), back);
    QCOMPARE(img.pixel(49, 20), back);
    QCOMPARE(img.pixel(42, 10), black); // the arrow is drawn all the same
}

void TstDrawing::standardButtonFocusFrame()
{
    NavorelButton *b = button(75, 23);
    b->setStyle(NavorelButton::StandardButton);
    b->setCaption(QStringLiteral("OK"));
    QImage img = shot(b);
    QCOMPARE(img.pixel(0, 0), red);
    QCOMPARE(img.pixel(74, 22), green);
    // The form is not shown, so the button cannot gain real focus; the focus events are sent to it
    // directly.
    QFocusEvent in(QEvent::FocusIn);
    QApplication::sendEvent(b, &in);
    img = shot(b);
    const QRgb frame = palette(0x80000015);
    QCOMPARE(img.pixel(0, 0), frame);
    QCOMPARE(img.pixel(74, 22), frame);
    QCOMPARE(img.pixel(1, 1), red); // the edge inset by one pixel
    // With the frame on the outermost pixels, the edge spans 1..73 by 1..21, so this point lies on
    // its bottom row.
    QCOMPARE(img.pixel(72, 21), green);
    QFocusEvent out(QEvent::FocusOut);
    QApplication::sendEvent(b, &out);
    QCOMPARE(shot(b).pixel(0, 0), red);
}

void TstDrawing::picturePositions_data()
{
    QTest::addColumn<int>("align");
    QTest::addColumn<bool>("withCaption");
    QTest::addColumn<QPoint>("at");
    // 75 x 23: text area (3, 3) 69 x 15; a 10 x 8 picture.
    QTest::newRow("picture only") << 2 << false << QPoint(32, 8);
    QTest::newRow("vbPicLeft") << 0 << true << QPoint(3, 8);
    // The right position is 3 + 69 - 10 = 62 and the bottom one 3 + 15 - 8 = 10, so the picture
    // touches the border of the text area.
    QTest::newRow("vbPicRight") << 1 << true << QPoint(62, 8);
    QTest::newRow("vbPicTop") << 2 << true << QPoint(34, 3);
    QTest::newRow("vbPicBottom") << 3 << true << QPoint(34, 10);
    QTest::newRow("out of range") << 9 << true << QPoint(0, 0);
}

void TstDrawing::picturePositions()
{
    QFETCH(int, align);
    QFETCH(bool, withCaption);
    QFETCH(QPoint, at);
    NavorelButton *b = button(75, 23);
    b->setPicture(marked(10, 8));
    b->setPictureAlign(static_cast<NavorelButton::envbuPictureAlign>(align));
    b->setForeColor(kBlue);
    if (withCaption)
        b->setCaption(QStringLiteral("Ab"));
    const QImage img = shot(b);
    QCOMPARE(colourBounds(img, yellow), QRect(at, QSize(1, 1)));
    // The last green pixel lies 9 to the right of and 7 below the marker, which proves that the
    // whole 10 x 8 picture was drawn unscaled.
    QCOMPARE(colourBounds(img, green).bottomRight(), at + QPoint(9, 7));
    const QRect caption = colourBounds(img, blue);
    // An unknown alignment leaves the picture at the origin and draws no caption at all.
    if (align == 9) {
        QVERIFY(caption.isNull());
    } else if (withCaption) {
        QVERIFY(!caption.isNull());
        QVERIFY(!caption.intersects(QRect(at, QSize(10, 8))));
    }
}

void TstDrawing::pickerButtonPressedOffset()
{
    NavorelButton *b = button(19, 21);
    b->setPictureAlign(NavorelButton::vbPicBottom);
    // As wide as the button and two pixels less high, the picture starts at y = (21 - 19) / 2 = 1.
    // Pressing moves it by one pixel both ways, from (0, 1) to (1, 2), and releasing moves it
    // back.
    b->setPicture(marked(19, 19));
    QImage img = shot(b);
    QCOMPARE(colourBounds(img, yellow), QRect(0, 1, 1, 1));
    QCOMPARE(img.pixel(0, 0), back);
    QTest::mousePress(b, Qt::LeftButton, {}, QPoint(5, 5));
    img = shot(b);
    QCOMPARE(colourBounds(img, yellow), QRect(1, 2, 1, 1));
    QCOMPARE(img.pixel(0, 0), blue); // thin sunken edge
    QCOMPARE(img.pixel(0, 20), red);
    QTest::mouseRelease(b, Qt::LeftButton, {}, QPoint(5, 5));
    QCOMPARE(colourBounds(shot(b), yellow), QRect(0, 1, 1, 1));
}

void TstDrawing::disabledPictureIsEmbossed()
{
    QImage pic(10, 10, QImage::Format_RGB32);
    pic.fill(qRgb(255, 255, 255));
    for (int y = 4; y < 6; ++y)
        for (int x = 4; x < 6; ++x)
            pic.setPixel(x, y, black);
    NavorelButton *b = button(30, 30);
    b->setMaskColor(0xFFFFFF);
    b->setPicture(StdPicture(QPixmap::fromImage(pic)));
    b->setEnabled(false);
    // Picture at (10, 10), so its dark square covers (14, 14)..(15, 15).
    const QImage img = shot(b);
    const QRgb shadow = palette(0x80000010);
    const QRgb highlight = palette(0x80000014);
    // The square appears twice: in the highlight colour one pixel further right and down, and in
    // the shadow colour over it. At (15, 15) both copies overlap and the shadow wins, while (16,
    // 15) and (16, 16) belong to the highlight copy alone.
    QCOMPARE(img.pixel(14, 14), shadow);
    QCOMPARE(img.pixel(15, 15), shadow);
    QCOMPARE(img.pixel(16, 16), highlight);
    QCOMPARE(img.pixel(16, 15), highlight);
    QCOMPARE(img.pixel(13, 13), back);
    QCOMPARE(img.pixel(10, 10), back); // the mask colour shows the button
}

void TstDrawing::disabledCaptionIsGrey()
{
    NavorelButton *b = button(75, 23);
    b->setForeColor(kRed);
    b->setCaption(QStringLiteral("Save"));
    b->setEnabled(false);
    const QRgb grey = palette(0x80000011);
    QImage img = shot(b);
    QVERIFY(colourBounds(img, red).isNull());
    QVERIFY(!colourBounds(img, grey).isNull());
    // Disabling changes the drawing but not the property, so the caption gets its own colour back
    // once the button is enabled again.
    QCOMPARE(b->ForeColor(), kRed);
    b->setEnabled(true);
    img = shot(b);
    QVERIFY(!colourBounds(img, red).isNull());
}

void TstDrawing::captionIsCentredInTheTextArea()
{
    NavorelButton *b = button(75, 23);
    b->setForeColor(kRed);
    b->setCaption(QStringLiteral("Go"));
    const QRect text = colourBounds(shot(b), red);
    QVERIFY(!text.isNull());
    QVERIFY(QRect(3, 3, 69, 15).contains(text));
    // Column 71 is the last of the text area, 3 + 69 - 1, so this compares the free space left and
    // right of the text. Two pixels of difference are allowed, as the glyphs' own margins depend
    // on the font.
    QVERIFY(qAbs((text.left() - 3) - (71 - text.right())) <= 2);
}

void TstDrawing::upDownButtonPressedUnderTheCursor()
{
    NavorelButton *b = button(30, 20);
    b->setStyle(NavorelButton::UpDownButton);
    b->setValue(true);
    QImage img = shot(b);
    QCOMPARE(img.pixel(0, 0), blue);
    QCOMPARE(img.pixel(29, 19), red);
    // Down but not under the cursor, the button has a sunken edge and a plain background; the
    // pattern checked below must wait for the hover.
    QCOMPARE(img.pixel(5, 5), back);
    m_form->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_form.get()));
    QTest::mouseMove(b, QPoint(10, 10));
    const QRgb face = palette(0x8000000F);
    const QRgb light = palette(0x80000014);
    // Retries while events are processed, since the hover state may arrive after the move call
    // returns.
    QTRY_COMPARE(shot(b).pixel(1, 1), face);
    img = shot(b);
    QCOMPARE(img.pixel(0, 0), blue);
    // Inside the edge the two colours alternate like a chessboard. Where x + y is even, as at (1,
    // 1) and (28, 18), the face colour is expected; where it is odd, as at (2, 1) and (27, 18),
    // the light one.
    QCOMPARE(img.pixel(1, 1), face);
    QCOMPARE(img.pixel(2, 1), light);
    QCOMPARE(img.pixel(28, 18), face);
    QCOMPARE(img.pixel(27, 18), light);
}

void TstDrawing::flatGreyShowsTheSilhouette()
{
    QImage pic(10, 10, QImage::Format_RGB32);
    pic.fill(qRgb(255, 0, 255));
    // The picture starts at (10, 10), so this lone pixel lands on (15, 15) and must turn into the
    // shadow colour. Its magenta surroundings must let the button show through, although no mask
    // colour is set here.
    pic.setPixel(5, 5, qRgb(0, 128, 0));
    NavorelButton *b = button(30, 30);
    b->setPicture(StdPicture(QPixmap::fromImage(pic)));
    b->setShowFlatGrey(true);
    const QImage img = shot(b);
    QCOMPARE(img.pixel(15, 15), palette(0x80000010));
    QCOMPARE(img.pixel(10, 10), back);
}

void TstDrawing::metafilePictureIsSkipped()
{
    QPicture metafile;
    QPainter p(&metafile);
    p.fillRect(QRect(0, 0, 8, 8), Qt::yellow);
    // The painter must finish before the recording is complete and can be handed over.
    p.end();
    NavorelButton *b = button(30, 30);
    b->setPicture(StdPicture(metafile));
    QCOMPARE(b->Picture().type(), StdPicture::Metafile);
    QVERIFY(colourBounds(shot(b), yellow).isNull());
}

void TstDrawing::pictureChoice_data()
{
    QTest::addColumn<int>("style");
    QTest::addColumn<bool>("hover");
    QTest::addColumn<bool>("held");
    // The colour names the picture expected: red for the normal one, green for the down one, blue
    // for the flat one. The last two rows expect a toolbar button to keep the normal picture even
    // when the others are set.
    QTest::addColumn<QRgb>("shown");
    QTest::newRow("away: flat picture") << 0 << false << false << blue;
    QTest::newRow("under the cursor: picture") << 0 << true << false << red;
    QTest::newRow("held under the cursor: down picture") << 0 << true << true << green;
    QTest::newRow("held away: flat picture") << 0 << false << true << blue;
    QTest::newRow("toolbar button away: picture") << 1 << false << false << red;
    QTest::newRow("toolbar button held: picture") << 1 << true << true << red;
}

void TstDrawing::pictureChoice()
{
    QFETCH(int, style);
    QFETCH(bool, hover);
    QFETCH(bool, held);
    QFETCH(QRgb, shown);
    NavorelButton *b = button(30, 30);
    b->setStyle(static_cast<NavorelButton::vbuStyle>(style));
    QImage img(8, 8, QImage::Format_RGB32);
    img.fill(red);
    b->setPicture(StdPicture(QPixmap::fromImage(img)));
    img.fill(green);
    b->setDownPicture(StdPicture(QPixmap::fromImage(img)));
    img.fill(blue);
    b->setFlatPicture(StdPicture(QPixmap::fromImage(img)));
    m_form->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_form.get()));
    if (hover)
        QTest::mouseMove(b, QPoint(2, 2));
    // A press without the preceding move leaves the cursor where init put it, which makes the
    // held-away case.
    if (held)
        QTest::mousePress(b, Qt::LeftButton, {}, QPoint(2, 2));
    // The picture, 8 x 8, sits near the middle; the press may shift it by one.
    QTRY_COMPARE(shot(b).pixel(15, 15), shown);
}

void TstDrawing::pressedDropDownPartDoesNotShiftThePicture()
{
    NavorelButton *b = button(50, 21);
    b->setDropDown(true);
    b->setPicture(marked(10, 8));
    const QPoint at = colourBounds(shot(b), yellow).topLeft();
    // x = 45 lies in the drop-down part, which starts at 40. The comparison with the position
    // before the press shows that only a press on the main part may move the picture.
    QTest::mousePress(b, Qt::LeftButton, {}, QPoint(45, 5));
    const QImage img = shot(b);
    QCOMPARE(colourBounds(img, yellow).topLeft(), at);
    QCOMPARE(img.pixel(0, 0), red);   // the main part raised
    QCOMPARE(img.pixel(40, 0), blue); // the drop-down part sunken
    QCOMPARE(img.pixel(49, 0), red);
}

// A static initialiser puts a factory for this class into the shared list; the object itself is
// made when the factory is called. The moc output is included because the Q_OBJECT class is
// declared in a .cpp file.
NAVOREL_TEST(TstDrawing)
#include "tst_drawing.moc"
