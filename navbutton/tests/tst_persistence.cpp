/*
 * Checks how NavorelButton keeps its properties: their declared order, their starting values, and
 * what travels through a PropertyBag. WriteProperties leaves out values equal to their stored
 * default, and ReadProperties fills in the default for each missing entry, so the two must agree
 * on those defaults. Loading bypasses the side effects of the setters, namely the group rule and
 * propertyChanged, yet still derives the access key from the caption. Buttons that must act as a
 * group are given the same parent form.
 */
#include <QMetaProperty>
#include <QSignalSpy>
#include <QTest>

#include "navbutton/navorelbutton.h"
#include "navbutton/propertybag.h"
#include "navtest.h"

using namespace Navorel;

class TstPersistence : public QObject {
    Q_OBJECT
private slots:
    void propertiesInInterfaceOrder();
    void newControlValues();
    void newControlWritesOnlyMaskColor();
    void clientPickerBagLoadsEverythingElseAsDefault();
    void bagWithoutMaskColorGivesLightGrey();
    void roundTripInBagOrder();
    void valueBackAtItsDefaultIsNotWritten();
    void loadingRunsNoGroupRuleAndSendsNoNotification();
    void loadingTakesTheAccessKey();
    void accessKeyFromCaption_data();
    void accessKeyFromCaption();
    void edgeColourSetToItsValueStillNotifies();
    void valueOnAnotherStyleChangesOnlyTheButton();
    void groupNamesCompareCaseSensitively();
};

namespace {

// The same 32 bits read as a signed number are -2147483633, the form in which the bag tests store
// and read this colour.
constexpr OleColor kButtonFace = 0x8000000F;

QPixmap solid(int w, int h, Qt::GlobalColor color)
{
    QPixmap pm(w, h);
    pm.fill(color);
    return pm;
}

} // namespace

void TstPersistence::propertiesInInterfaceOrder()
{
    // Starting at propertyOffset() skips the properties inherited from the base classes, leaving
    // NavorelButton's own in declaration order.
    const QMetaObject &mo = NavorelButton::staticMetaObject;
    QStringList names;
    for (int i = mo.propertyOffset(); i < mo.propertyCount(); ++i)
        names.append(QString::fromLatin1(mo.property(i).name()));
    // This order differs from the one used in the bag: here ColorLightShadow comes before
    // ColorDarkShadow and DownPicture comes late, while roundTripInBagOrder expects the reverse
    // pair and DownPicture right after Picture.
    QCOMPARE(names, QStringList({"BackColor",
                                 "ForeColor",
                                 "Enabled",
                                 "Font",
                                 "Picture",
                                 "PictureAlign",
                                 "Caption",
                                 "MaskColor",
                                 "Style",
                                 "DropDown",
                                 "ColorLightShadow",
                                 "ColorDarkShadow",
                                 "ColorHighlight",
                                 "DownPicture",
                                 "FlatPicture",
                                 "ShowFlatGrey",
                                 "ButtonGroup",
                                 "ButtonGroupDefault",
                                 "ButtonGroupDefault2",
                                 "Value"}));
}

void TstPersistence::newControlValues()
{
    NavorelButton b;
    QCOMPARE(b.BackColor(), kButtonFace);
    QCOMPARE(b.ForeColor(), OleColor(0x80000012));
    QVERIFY(b.Enabled());
    QCOMPARE(b.Style(), NavorelButton::CoolButton);
    QVERIFY(!b.DropDown());
    QCOMPARE(b.MaskColor(), kButtonFace);
    QVERIFY(b.Picture().isNull());
    QCOMPARE(b.PictureAlign(), NavorelButton::vbPicTop);
    QVERIFY(b.Caption().isEmpty());
    QVERIFY(!b.Value());
    QVERIFY(!b.ButtonGroupDefault());
    QVERIFY(!b.ButtonGroupDefault2());
    QVERIFY(b.ButtonGroup().isEmpty());
    QCOMPARE(b.ColorLightShadow(), OleColor(0x80000010));
    QCOMPARE(b.ColorDarkShadow(), OleColor(0x80000015));
    QCOMPARE(b.ColorHighlight(), OleColor(0x80000014));
    QVERIFY(b.DownPicture().isNull());
    QVERIFY(b.FlatPicture().isNull());
    QVERIFY(!b.ShowFlatGrey());
    QCOMPARE(NavorelButton::styleName(NavorelButton::SeperatorH), QStringLiteral("SeperatorH"));
    QCOMPARE(NavorelButton::styleName(NavorelButton::UpDownButton), QStringLiteral("Up-Down Button"));
}

void TstPersistence::newControlWritesOnlyMaskColor()
{
    QWidget form;
    NavorelButton b(&form);
    PropertyBag bag;
    b.WriteProperties(bag);
    // MaskColor appears although nobody set it. A new control starts with 0x8000000F, but a bag
    // without the entry loads as 0xC0C0C0, so leaving it out would change the colour on the next
    // load.
    QCOMPARE(bag.names(), QStringList({"MaskColor"}));
    QCOMPARE(bag.ReadProperty(QStringLiteral("MaskColor")).toInt(), -2147483633);

    NavorelButton loaded(&form);
    loaded.ReadProperties(bag);
    QCOMPARE(loaded.MaskColor(), kButtonFace);
    PropertyBag again;
    loaded.WriteProperties(again);
    // Writing the loaded button again must give the same single entry, which shows that loading
    // and saving agree on the other defaults.
    QCOMPARE(again.names(), QStringList({"MaskColor"}));
}

void TstPersistence::clientPickerBagLoadsEverythingElseAsDefault()
{
    PropertyBag bag;
    bag.WriteProperty(QStringLiteral("PictureAlign"), 3);
    bag.WriteProperty(QStringLiteral("MaskColor"), -2147483633);
    QWidget form;
    NavorelButton b(&form);
    // Caption and style are given other values first, so the checks below prove that loading
    // resets missing entries instead of leaving the old state.
    b.setCaption(QStringLiteral("old"));
    b.setStyle(NavorelButton::ToolbarButton);
    b.ReadProperties(bag);
    QCOMPARE(b.PictureAlign(), NavorelButton::vbPicBottom);
    QCOMPARE(b.MaskColor(), kButtonFace);
    QCOMPARE(b.Style(), NavorelButton::CoolButton);
    QVERIFY(b.Caption().isEmpty());
    QCOMPARE(b.BackColor(), kButtonFace);
    // Without a Font entry the button ends up with the font of its parent form.
    QCOMPARE(b.font(), form.font());
    QVERIFY(b.Enabled());
}

void TstPersistence::bagWithoutMaskColorGivesLightGrey()
{
    NavorelButton b;
    // An empty bag gives the loading default, which is not the value a newly made control has.
    b.ReadProperties(PropertyBag());
    QCOMPARE(b.MaskColor(), OleColor(0xC0C0C0));
}

void TstPersistence::roundTripInBagOrder()
{
    QWidget form;
    NavorelButton b(&form);
    const StdPicture picture(solid(4, 3, Qt::red));
    const StdPicture down(solid(5, 5, Qt::green));
    const StdPicture flat(solid(6, 2, Qt::blue));
    QFont font = form.font();
    // A size different from the form's makes the font count as changed, so it is written.
    font.setPointSize(font.pointSize() + 3);
    // From here on each property gets a value other than its default; one left at its default
    // would be missing from the bag and from the expected list of names.
    b.setBackColor(0x123456);
    b.setForeColor(0x80000008);
    b.setEnabled(false);
    b.setFont(font);
    b.setPicture(picture);
    b.setDownPicture(down);
    b.setFlatPicture(flat);
    b.setPictureAlign(NavorelButton::vbPicLeft);
    b.setCaption(QStringLiteral("保存(&S)"));
    // One above the loading default of 0xC0C0C0, so the entry is needed to restore it.
    b.setMaskColor(0xC0C0C0 + 1);
    b.setStyle(NavorelButton::UpDownButton);
    b.setDropDown(true);
    // Three different numbers reveal a mix-up between the dark, light and highlight colours, which
    // would go unnoticed if they were equal.
    b.setColorDarkShadow(1);
    b.setColorLightShadow(2);
    b.setColorHighlight(3);
    b.setShowFlatGrey(true);
    b.setButtonGroup(QStringLiteral("tools"));
    b.setButtonGroupDefault(true);
    b.setButtonGroupDefault2(true);
    b.setValue(true);

    PropertyBag bag;
    b.WriteProperties(bag);
    QCOMPARE(bag.names(), QStringList({"BackColor",
                                       "ForeColor",
                                       "Enabled",
                                       "Font",
                                       "Picture",
                                       "DownPicture",
                                       "FlatPicture",
                                       "PictureAlign",
                                       "Caption",
                                       "MaskColor",
                                       "Style",
                                       "DropDown",
                                       "ColorDarkShadow",
                                       "ColorLightShadow",
                                       "ColorHighlight",
                                       "ShowFlatGrey",
                                       "ButtonGroup",
                                       "ButtonGroupDefault",
                                       "ButtonGroupDefault2",
                                       "Value"}));

    NavorelButton loaded(&form);
    loaded.ReadProperties(bag);
    const QMetaObject &mo = NavorelButton::staticMetaObject;
    // Reading through the meta-object compares the whole set of declared properties, including
    // ones added later, and p.name() tells which one failed.
    for (int i = mo.propertyOffset(); i < mo.propertyCount(); ++i) {
        const QMetaProperty p = mo.property(i);
        QVERIFY2(p.read(&loaded) == p.read(&b), p.name());
    }
    // The access key is not in the bag; it is worked out from the loaded caption, with the capital
    // S turned into lower case.
    QCOMPARE(loaded.AccessKeys(), QStringLiteral("s"));
}

void TstPersistence::valueBackAtItsDefaultIsNotWritten()
{
    NavorelButton b;
    b.setStyle(NavorelButton::StandardButton);
    b.setCaption(QStringLiteral("x"));
    b.setStyle(NavorelButton::CoolButton);
    b.setCaption(QString());
    PropertyBag bag;
    // The bag already holds an old caption. Writing a caption that is back at its default must
    // remove that entry, otherwise the next load would bring "stale" back.
    bag.WriteProperty(QStringLiteral("Caption"), QStringLiteral("stale"), QString());
    b.WriteProperties(bag);
    QCOMPARE(bag.names(), QStringList({"MaskColor"}));
}

void TstPersistence::loadingRunsNoGroupRuleAndSendsNoNotification()
{
    PropertyBag on;
    on.WriteProperty(QStringLiteral("Style"), 7);
    on.WriteProperty(QStringLiteral("ButtonGroup"), QStringLiteral("g"));
    on.WriteProperty(QStringLiteral("Value"), true);
    QWidget form;
    NavorelButton a(&form);
    NavorelButton b(&form);
    // The spy is attached before the load, so a notification sent during ReadProperties would be
    // counted.
    QSignalSpy changes(&b, &NavorelButton::propertyChanged);
    a.ReadProperties(on);
    b.ReadProperties(on);
    // Both buttons of group "g" stay on, because loading stores the values as they are. Switching
    // one off here would make the result depend on the order in which the buttons of a form are
    // loaded.
    QVERIFY(a.Value());
    QVERIFY(b.Value());
    QCOMPARE(changes.count(), 0);
}

void TstPersistence::loadingTakesTheAccessKey()
{
    PropertyBag bag;
    // The caption reaches the button through the bag alone, so the key cannot come from
    // setCaption.
    bag.WriteProperty(QStringLiteral("Caption"), QStringLiteral("&Open"));
    NavorelButton b;
    b.ReadProperties(bag);
    QCOMPARE(b.AccessKeys(), QStringLiteral("o"));
}

void TstPersistence::accessKeyFromCaption_data()
{
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("key");
    // Each caption is set after "&k", so "k" means the earlier key was kept.
    QTest::newRow("capital after the first &") << QStringLiteral("&Save") << QStringLiteral("s");
    QTest::newRow("inside the caption") << QStringLiteral("Sa&ve") << QStringLiteral("v");
    QTest::newRow("only the first & counts") << QStringLiteral("&Open &Close") << QStringLiteral("o");
    // The doubled & ends the search: the later &C is not considered and the earlier key stays.
    QTest::newRow("doubled first & keeps the key") << QStringLiteral("A&&B &C") << QStringLiteral("k");
    // An & with nothing after it clears the key, unlike a caption without an &, which keeps it.
    QTest::newRow("only & is last") << QStringLiteral("End&") << QStringLiteral("");
    QTest::newRow("no & keeps the key") << QStringLiteral("Plain") << QStringLiteral("k");
    QTest::newRow("digit") << QStringLiteral("&1 row") << QStringLiteral("1");
    QTest::newRow("chinese caption") << QStringLiteral("退出(&X)") << QStringLiteral("x");
}

void TstPersistence::accessKeyFromCaption()
{
    QFETCH(QString, caption);
    QFETCH(QString, key);
    NavorelButton b;
    // Gives the button a known earlier key, so that a kept key can be told apart from a cleared
    // one.
    b.setCaption(QStringLiteral("&k"));
    b.setCaption(caption);
    QCOMPARE(b.AccessKeys(), key);
}

void TstPersistence::edgeColourSetToItsValueStillNotifies()
{
    NavorelButton b;
    QSignalSpy changes(&b, &NavorelButton::propertyChanged);
    // Assigning the current value still counts as a change and sends one notification that carries
    // the property name. An early return for equal values would break this.
    b.setColorHighlight(b.ColorHighlight());
    QCOMPARE(changes.count(), 1);
    QCOMPARE(changes.at(0).at(0).toString(), QStringLiteral("ColorHighlight"));
}

void TstPersistence::valueOnAnotherStyleChangesOnlyTheButton()
{
    QWidget form;
    NavorelButton toggle(&form);
    toggle.setStyle(NavorelButton::UpDownButton);
    toggle.setButtonGroup(QStringLiteral("g"));
    toggle.setValue(true);
    NavorelButton plain(&form);
    // This button keeps the style of a new control, CoolButton. Sharing the group name is
    // therefore not enough: turning it on leaves the UpDownButton of the group on as well.
    plain.setButtonGroup(QStringLiteral("g"));
    plain.setValue(true);
    QVERIFY(plain.Value());
    QVERIFY(toggle.Value());
}

void TstPersistence::groupNamesCompareCaseSensitively()
{
    QWidget form;
    NavorelButton a(&form);
    a.setStyle(NavorelButton::UpDownButton);
    a.setButtonGroup(QStringLiteral("G"));
    a.setValue(true);
    NavorelButton b(&form);
    b.setStyle(NavorelButton::UpDownButton);
    b.setButtonGroup(QStringLiteral("g"));
    b.setValue(true);
    QVERIFY(a.Value()); // "g" and "G" are two groups
    // Moving a button that is on into a group applies the rule at once: b keeps its value and a,
    // which was on in "G", is switched off.
    b.setButtonGroup(QStringLiteral("G"));
    QVERIFY(!a.Value());
    QVERIFY(b.Value());
}

NAVOREL_TEST(TstPersistence)
#include "tst_persistence.moc"
