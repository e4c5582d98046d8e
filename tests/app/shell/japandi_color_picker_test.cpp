/*
 * Drives a shown colour picker with key clicks and mouse events and compares what it reports with
 * what it displays. The fixture's callback gathers the reported colours in one list, which the
 * tests read beside the current colour, the hex field and the selected swatch, since these have to
 * agree after a choice. The hue bar's arithmetic is checked against a Python script that gets the
 * same positions and colours as JSON. Tests that build several pickers or send several taps empty
 * the shared list in between.
 */
#include "../../support/python_runner.h"
#include "localisation/localisation.h"
#include "shell/widgets/color_swatch.h"
#include "shell/widgets/hue_bar.h"
#include "shell/widgets/japandi_color_picker.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace fw = quorvantis::framework;
using quorvantis::shell::ColorSwatch;
using quorvantis::shell::HueBar;
using quorvantis::shell::JapandiColorPicker;
using quorvantis::testing::PythonRunner;

namespace {
namespace QV_UNIT_ID {

// Turns colours into text so that a failed comparison prints readable hex digits; alpha is lost on
// the way, which is why the tests check it separately.
QStringList hexTexts(const std::vector<QColor>& colours) {
    QStringList texts;
    for (const QColor& colour : colours) {
        texts << JapandiColorPicker::colorToHexText(colour);
    }
    return texts;
}

// Joins the hex texts of the selected swatches instead of stopping at the first. Two selected at
// once would give twelve digits and fail the comparison with a single colour, and none gives an
// empty string.
QString selectedSwatch(const JapandiColorPicker& picker) {
    QString selected;
    for (const ColorSwatch* swatch : picker.swatches()) {
        if (swatch->isSelected()) {
            selected += JapandiColorPicker::colorToHexText(swatch->colour());
        }
    }
    return selected;
}

// The picker's callback holds a pointer to this fixture, so a picker must not outlive it; the
// tests keep theirs in local variables, which go first.
class JapandiColorPickerTest : public ::testing::Test {
protected:
    std::unique_ptr<JapandiColorPicker> makePicker(const QColor& initial, int width = 280) {
        auto picker = std::make_unique<JapandiColorPicker>(
            localisation, initial, [this](const QColor& colour) { reported.push_back(colour); });
        // The width is fixed before the picker is shown, and the events are then processed, so
        // that the layout has settled when a test reads swatch positions or the bar's width.
        picker->setFixedWidth(width);
        picker->show();
        QCoreApplication::processEvents();
        return picker;
    }

    // Must stay declared before localisation, whose initialiser asks this folder for the settings
    // path; members are built in the order of declaration.
    QTemporaryDir settings;
    fw::Localisation localisation = [this] {
        fw::Localisation made(QStringLiteral(QV_SOURCE_DIR "/assets/translations"),
                              settings.filePath(fw::Localisation::settingsFileName));
        made.initialise();
        return made;
    }();
    // Grows by one entry for each call of the callback, in order, so its size also shows a choice
    // reported twice.
    std::vector<QColor> reported;
};

TEST_F(JapandiColorPickerTest, HexTextIsSixUpperCaseDigitsWithoutAlpha) {
    EXPECT_EQ(JapandiColorPicker::colorToHexText(QColor(0x55, 0x7A, 0x61)), "557A61");
    // Red is zero and the other two are below 16, so this covers the padding: 0, 0x0A and 0x0B
    // give 000A0B, and the alpha of zero leaves no trace.
    EXPECT_EQ(JapandiColorPicker::colorToHexText(QColor::fromRgba(0x00000A0B)), "000A0B");
    EXPECT_EQ(JapandiColorPicker::colorToHexText(QColor::fromRgba(0x80FFFFFF)), "FFFFFF");
    EXPECT_EQ(hexTexts({JapandiColorPicker::palette.begin(), JapandiColorPicker::palette.end()}),
              QStringList({"557A61", "D4AF37", "7A8B80", "D0D0CA", "1A1A1A", "C27D56", "597487"}));
    for (const QColor& colour : JapandiColorPicker::palette) {
        EXPECT_EQ(colour.alpha(), 255);
    }
}

// Keys arrive one at a time, so the text passes through one to five digits before the sixth; an
// empty expected list means that no step on the way reported anything either. Refused text stays
// in the field as typed, while the colour and the selected swatch remain those from before.
TEST_F(JapandiColorPickerTest, TypedTextChoosesAColourOnlyWhenItIsSixHexDigits) {
    struct Case {
        const char* name;
        QColor initial;
        QString typed;
        QStringList reported;
        QString current;
        QString field;
        QString swatch;
    } cases[] = {
        {"six lower-case digits", QColor(0x55, 0x7A, 0x61), "1a2b3c", {"1A2B3C"}, "1A2B3C", "1a2b3c", ""},
        {"a # and five digits", QColor(0x55, 0x7A, 0x61), "#1a2b3", {}, "557A61", "#1a2b3", "557A61"},
        {"a # then six digits keeps six characters",
         QColor(0x55, 0x7A, 0x61),
         "#1a2b3c",
         {},
         "557A61",
         "#1a2b3",
         "557A61"},
        {"five digits", QColor(0x55, 0x7A, 0x61), "1a2b3", {}, "557A61", "1a2b3", "557A61"},
        {"a letter that is not hexadecimal",
         QColor(0x55, 0x7A, 0x61),
         "1a2b3g",
         {},
         "557A61",
         "1a2b3g",
         "557A61"},
        {"a space before five digits", QColor(0x55, 0x7A, 0x61), " 1a2b3", {}, "557A61", " 1a2b3", "557A61"},
        {"a sign", QColor(0x55, 0x7A, 0x61), "+1a2b3", {}, "557A61", "+1a2b3", "557A61"},
        {"a palette colour in lower case",
         QColor(0x12, 0x34, 0x56),
         "d4af37",
         {"D4AF37"},
         "D4AF37",
         "d4af37",
         "D4AF37"},
        {"a colour off the palette from the start", QColor(0x12, 0x34, 0x56), "", {}, "123456", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Emptied before the picker is built, so a report made during construction would count
        // against the row as well.
        reported.clear();
        auto picker = makePicker(c.initial);
        EXPECT_EQ(picker->hexField()->text(), JapandiColorPicker::colorToHexText(c.initial));
        // Typing starts from an empty field because it holds six characters at most: the seventh
        // key of "#1a2b3c" is dropped. The last row types nothing and so shows that clearing alone
        // neither reports nor changes the colour.
        picker->hexField()->clear();
        QTest::keyClicks(picker->hexField(), c.typed);
        EXPECT_EQ(hexTexts(reported), c.reported);
        EXPECT_EQ(JapandiColorPicker::colorToHexText(picker->currentColor()), c.current);
        EXPECT_EQ(picker->currentColor().alpha(), 255);
        EXPECT_EQ(picker->hexField()->text(), c.field);
        EXPECT_EQ(selectedSwatch(*picker), c.swatch);
    }
}

TEST_F(JapandiColorPickerTest, TappingASwatchShowsItsHexSelectsItAndReportsItOnce) {
    auto picker = makePicker(QColor(0x12, 0x34, 0x56));
    EXPECT_EQ(selectedSwatch(*picker), "");
    // Swatches are found by object name, which ends in the colour's upper-case hex text; the start
    // colour is off the palette, so no swatch is selected before the click.
    auto* gold = picker->findChild<ColorSwatch*>("japandiSwatchD4AF37");
    ASSERT_NE(gold, nullptr);
    QTest::mouseClick(gold, Qt::LeftButton);
    EXPECT_EQ(hexTexts(reported), QStringList{"D4AF37"});
    EXPECT_EQ(picker->hexField()->text(), "D4AF37");
    EXPECT_EQ(selectedSwatch(*picker), "D4AF37");
}

TEST_F(JapandiColorPickerTest, SwatchesWrapIntoRowsTenPixelsApart) {
    // Five circles of 32 with four gaps of 10, and the glow's room at both ends: 208 px.
    for (const auto& [width, perRow] : {std::pair{208, 5}, std::pair{207, 4}}) {
        // Five circles and their gaps take 5 * 32 + 4 * 10 = 200 px, and the two ends take the
        // other 8. At 207 px the fifth no longer fits and starts the second row.
        SCOPED_TRACE(width);
        auto picker = makePicker(QColor(0x55, 0x7A, 0x61), width);
        const auto& swatches = picker->swatches();
        const QRect first = swatches[0]->geometry();
        EXPECT_EQ(swatches[1]->geometry().left() - first.left(), ColorSwatch::diameter + 10);
        EXPECT_EQ(swatches[std::size_t(perRow) - 1]->geometry().top(), first.top());
        // Index perRow is the first swatch of the second row, so the picker needs at least six
        // swatches for the wider case.
        const QRect nextRow = swatches[std::size_t(perRow)]->geometry();
        EXPECT_EQ(nextRow.top() - first.top(), ColorSwatch::diameter + 10);
        EXPECT_EQ(nextRow.left(), first.left());
    }
}

// The bar's colours and the thumb against Python's colorsys.
constexpr const char* kColorsys = R"(
import colorsys, json, sys
cases = json.load(sys.stdin)
w = cases["width"]
def thumb(rgb):
    h = colorsys.rgb_to_hsv(*[c / 255 for c in rgb])[0] * 360
    return min(max(h / 360 * w - 9, 0), w - 18)
taps = []
for x in cases["taps"]:
    t = min(max(x / w, 0.0), 1.0)
    rgb = [round(c * 255) for c in colorsys.hsv_to_rgb(t, 0.65, 0.75)]
    taps.append({"rgb": rgb, "thumb": thumb(rgb)})
print(json.dumps({"taps": taps, "thumbs": [thumb(rgb) for rgb in cases["thumbs"]]}))
)";

TEST_F(JapandiColorPickerTest, TheHueBarGivesMutedTonesAndPlacesItsThumbAsColorsysSays) {
    const auto python = PythonRunner::find({QStringLiteral("colorsys")});
    if (!python) {
        GTEST_SKIP() << "python3 is not available";
    }
    auto picker = makePicker(QColor(0x55, 0x7A, 0x61));
    HueBar* bar = picker->hueBar();
    const int w = bar->width();
    ASSERT_EQ(w, 280) << "as wide as the picker";
    // Positions before 0 and past the width check that x is clamped to the bar. The full width has
    // to stay last, because the check after the loop reads the thumb where that tap left it.
    const double taps[] = {0, w / 4.0, w / 2.0, w + 40.0, -15, double(w)};
    // Grey has no hue and counts as 0, which puts the thumb at the left edge. (255, 0, 8) has a
    // hue of about 358, so its thumb would start near 269.5 and is held at 280 - 18 = 262.
    const QColor thumbs[] = {QColor(255, 0, 0),        QColor(0, 0, 255),        QColor(0x80, 0x80, 0x80),
                             QColor(0x55, 0x7A, 0x61), QColor(0xC2, 0x7D, 0x56), QColor(255, 0, 8),
                             QColor(255, 255, 0)};
    QJsonArray tapCases;
    for (const double x : taps) {
        tapCases.append(x);
    }
    QJsonArray thumbCases;
    for (const QColor& colour : thumbs) {
        thumbCases.append(QJsonArray{colour.red(), colour.green(), colour.blue()});
    }
    const auto result = python->run(
        kColorsys, {},
        QJsonDocument(QJsonObject{{"width", w}, {"taps", tapCases}, {"thumbs", thumbCases}}).toJson());
    // Has to stop the test here: output that is not JSON would parse to an empty object, whose
    // missing numbers read as 0.
    ASSERT_EQ(result.exitCode, 0) << result.err.toStdString();
    const QJsonObject expected = QJsonDocument::fromJson(result.out).object();

    for (int i = 0; i < int(std::size(taps)); ++i) {
        SCOPED_TRACE(taps[i]);
        reported.clear();
        const QPointF at(taps[i], bar->height() / 2.0);
        QMouseEvent press(QEvent::MouseButtonPress, at, bar->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        QCoreApplication::sendEvent(bar, &press);
        QMouseEvent release(QEvent::MouseButtonRelease, at, bar->mapToGlobal(at), Qt::LeftButton,
                            Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(bar, &release);
        // A press and its release together make one report. The assertion also guards the reads of
        // reported[0] below.
        ASSERT_EQ(reported.size(), 1u);
        const QJsonObject tap = expected["taps"][i].toObject();
        const QJsonArray rgb = tap["rgb"].toArray();
        EXPECT_EQ(reported[0], QColor(rgb[0].toInt(), rgb[1].toInt(), rgb[2].toInt()));
        EXPECT_EQ(picker->currentColor(), reported[0]);
        EXPECT_EQ(picker->hexField()->text(), JapandiColorPicker::colorToHexText(reported[0]));
        // Worked out from the rounded colour, not from x. A tap at 70 of 280 gives (129, 191, 67),
        // whose hue is 90, so the thumb starts at 70 - 9 = 61.
        const double expectedThumb = tap["thumb"].toDouble();
        EXPECT_NEAR(bar->thumbLeft(), expectedThumb, 0.01);
    }
    EXPECT_EQ(bar->thumbLeft(), 0) << "hue 360 is red again: the thumb is back at the left edge";

    for (int i = 0; i < int(std::size(thumbs)); ++i) {
        SCOPED_TRACE(JapandiColorPicker::colorToHexText(thumbs[i]).toStdString());
        EXPECT_NEAR(HueBar::thumbLeft(thumbs[i], w), expected["thumbs"][i].toDouble(), 0.01);
    }
    EXPECT_FALSE(HueBar::colourAt(10, 0).has_value()) << "a bar without width picks nothing";
}

// Sends a press and two moves without a release, so the three expected reports come while the
// button is still held.
TEST_F(JapandiColorPickerTest, ADragAcrossTheBarReportsEveryPosition) {
    auto picker = makePicker(QColor(0x55, 0x7A, 0x61));
    HueBar* bar = picker->hueBar();
    const double y = bar->height() / 2.0;
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(0, y), bar->mapToGlobal(QPointF(0, y)),
                      Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(bar, &press);
    for (const double x : {70.0, 140.0}) {
        // In a move event the button that caused it is NoButton; the held left button appears in
        // the set of pressed buttons, which is what marks this as a drag.
        QMouseEvent move(QEvent::MouseMove, QPointF(x, y), bar->mapToGlobal(QPointF(x, y)), Qt::NoButton,
                         Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(bar, &move);
    }
    // The 280 is makePicker's default width and has to change with it. Comparing whole lists
    // checks the order of the reports as well as their number.
    EXPECT_EQ(hexTexts(reported),
              hexTexts({*HueBar::colourAt(0, 280), *HueBar::colourAt(70, 280), *HueBar::colourAt(140, 280)}));
}

} // namespace QV_UNIT_ID
} // namespace
