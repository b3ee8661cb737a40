// Form1's decisions without any toolkit: the core driven through a fake of
// the toolkit operations, which records what the window was asked to do.
#include "Form1.h"
#include "FailureText.h"
#include "form1_expected.h"
#include "testname.h"

#include "kgm.h"
#include "utf.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <iterator>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace {

using ui::ControlId;

// The toolkit as a test sees it: texts by control name, and a log of every
// operation in the order the core asked for them.
class FakeView : public ui::FormView
{
public:
    std::map<std::string, std::u16string> texts;
    std::vector<std::string> log;
    std::u16string messageTitle, messageText;
    std::optional<std::string> focused;
    // Makes an operation on this control fail with this platform code.
    std::optional<std::pair<std::string, int>> broken;

    std::u16string readText(ControlId field) override
    {
        const std::string name = ui::row(field).name;
        // The layers rely on it: only a field is read, only a label written.
        EXPECT_EQ(ui::row(field).kind, ui::ControlKind::TextField) << name << " read";
        log.push_back("read " + name);
        failIfBroken(name, calc::CalcFailure::Operation::ReadText, field);
        return texts[name];
    }
    void setText(ControlId label, std::u16string_view text) override
    {
        const std::string name = ui::row(label).name;
        EXPECT_EQ(ui::row(label).kind, ui::ControlKind::Label) << name << " written";
        log.push_back("set " + name + " " + calc::utf::toUtf8(text));
        failIfBroken(name, calc::CalcFailure::Operation::SetText, label);
        texts[name] = text;
    }
    void showMessage(std::u16string_view title, std::u16string_view text) override
    {
        log.push_back("message");
        messageTitle = title;
        messageText = text;
    }
    void focusAndSelect(ControlId field) override
    {
        focused = ui::row(field).name;
        log.push_back("focus " + *focused);
    }
    void tellResult(std::u16string_view spoken) override
    {
        log.push_back("tell " + calc::utf::toUtf8(spoken));
    }

private:
    void failIfBroken(const std::string &name, calc::CalcFailure::Operation operation, ControlId id)
    {
        if (broken && broken->first == name)
            throw ui::controlAccessFailure(broken->second, id, operation);
    }
};

// The conversions read the user's notation; the tests run in the C locale
// (see CMakeLists.txt), and this says whether it took.
class Form1Core : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_EQ(calc::formatNumber(0.5f), u"0.5") << "the C notation did not take";
    }
    FakeView view;
};

TEST_F(Form1Core, readsTheVelocityThenTheWeightThenShowsTheEnergy)
{
    view.texts[expected::kVelocityField] = u"200";
    view.texts[expected::kWeightField] = u"0.5";
    ui::click(view);
    EXPECT_EQ(view.log,
              (std::vector<std::string>{"read gradi1", "read centimetri2",
                                        "set centimetri1 1.0193679", "tell 1.0193679 Kgm."}));
}

// A screen reader hears every result as it is shown, the same one again
// included, since the user asked for it; a failure tells nothing but its
// message.
TEST_F(Form1Core, everySuccessfulClickIsToldOnceWithTheUnit)
{
    view.texts[expected::kVelocityField] = u"200";
    view.texts[expected::kWeightField] = u"0.5";
    ui::click(view);
    ui::click(view);
    view.texts[expected::kWeightField] = u"";
    ui::click(view);
    std::vector<std::string> told;
    std::copy_if(view.log.begin(), view.log.end(), std::back_inserter(told),
                 [](const std::string &entry) { return entry.starts_with("tell "); });
    EXPECT_EQ(told, (std::vector<std::string>{"tell 1.0193679 Kgm.", "tell 1.0193679 Kgm."}));
    EXPECT_EQ(view.log.back(), "focus centimetri2");
}

TEST_F(Form1Core, aBadVelocityStopsBeforeTheWeightIsRead)
{
    view.texts[expected::kVelocityField] = u"abc";
    view.texts[expected::kWeightField] = u"0.5";
    ui::click(view);
    EXPECT_EQ(view.log, (std::vector<std::string>{"read gradi1", "message", "focus gradi1"}));
}

TEST_F(Form1Core, theCommandThrowsWhatTheClickReports)
{
    view.texts[expected::kVelocityField] = u"200";
    try {
        ui::calculate(view);
        FAIL() << "an empty weight field was read as a number";
    } catch (const calc::CalcFailure &failure) {
        EXPECT_EQ(failure.kind(), calc::CalcFailure::Kind::NotANumber);
        EXPECT_EQ(failure.field(), expected::kWeightField);
    }
    EXPECT_TRUE(view.messageText.empty()) << "the command itself shows nothing";
}

class Form1CoreFailure : public Form1Core, public ::testing::WithParamInterface<expected::Failure>
{};

// Every failure is shown titled with the window's caption, the display keeps
// its earlier result, and the field at fault (only it) then has the focus.
TEST_P(Form1CoreFailure, isShownAndFocusesTheFieldAtFault)
{
    const expected::Failure &f = GetParam();
    view.texts[expected::kResultDisplay] = u"earlier";
    view.texts[expected::kVelocityField] = f.velocity;
    view.texts[expected::kWeightField] = f.weight;
    ui::click(view);

    EXPECT_EQ(view.messageTitle, expected::kCaption);
    EXPECT_EQ(view.messageText,
              std::u16string(f.headline) + u"\n\n" + std::u16string(f.description));
    EXPECT_EQ(view.texts[expected::kResultDisplay], u"earlier");
    if (f.field)
        EXPECT_EQ(view.focused, f.field);
    else
        EXPECT_EQ(view.focused, std::nullopt);
    EXPECT_EQ(view.log.back(), f.field ? std::string("focus ") + f.field : "message")
        << "the focus moves only after the message is read";
}

std::vector<expected::Failure> failuresInC()
{
    std::vector<expected::Failure> rows;
    for (const expected::Failure &f : expected::kFailures)
        if (f.notation == expected::Notation::C)
            rows.push_back(f);
    return rows;
}

INSTANTIATE_TEST_SUITE_P(C, Form1CoreFailure, ::testing::ValuesIn(failuresInC()), ByTag());

// When the toolkit fails, the message says which control and operation, with
// the platform's code; a field that cannot be read is still the one focused.
TEST_F(Form1Core, aFieldThatCannotBeReadIsReportedAndFocused)
{
    view.texts[expected::kVelocityField] = u"200";
    view.broken = {expected::kWeightField, 5};
    ui::click(view);
    EXPECT_EQ(view.messageText,
              u"Errore interno: un controllo della finestra non \u00e8 accessibile.\n\n"
              u"PESO DEL PROIETTILE IN GRAMMI: impossibile leggere il testo del campo di "
              u"testo \u201ccentimetri2\u201d (codice 5).");
    EXPECT_EQ(view.focused, expected::kWeightField);
}

TEST_F(Form1Core, aDisplayThatCannotBeSetIsReportedWithoutMovingTheFocus)
{
    view.texts[expected::kVelocityField] = u"200";
    view.texts[expected::kWeightField] = u"0.5";
    view.broken = {expected::kResultDisplay, 1400};
    ui::click(view);
    EXPECT_EQ(view.messageText,
              u"Errore interno: un controllo della finestra non \u00e8 accessibile.\n\n"
              u"Impossibile impostare il testo dell'etichetta \u201ccentimetri1\u201d (codice "
              u"1400).");
    EXPECT_EQ(view.focused, std::nullopt);
}

ControlId idNamed(std::string_view name)
{
    for (const ui::ControlRow &c : ui::form1Description().controls)
        if (name == c.name)
            return c.id;
    ADD_FAILURE() << "no control is named " << name;
    return ControlId::Picture;
}

std::vector<std::string> names(const std::vector<ControlId> &ids)
{
    std::vector<std::string> out;
    for (ControlId id : ids)
        out.push_back(ui::row(id).name);
    return out;
}

template <std::size_t N>
std::vector<std::string> names(const std::array<const char *, N> &expected)
{
    return std::vector<std::string>(expected.begin(), expected.end());
}

TEST(Form1Order, tabGoesRoundTheButtonAndTheTwoFields)
{
    EXPECT_EQ(names(ui::tabOrder()), names(expected::kTabOrder));
    EXPECT_STREQ(ui::row(ui::firstFocus()).name, expected::kFirstFocus);
}

// A screen reader walks the window in reading order, not Tab order: created
// by tab index, the Qt window read CALCOLA first and the result never.
TEST(Form1Order, aReaderMeetsTheControlsAsTheWindowShowsThem)
{
    EXPECT_EQ(names(ui::readingOrder()), names(expected::kReadingOrder));
}

TEST(Form1Order, eachCaptionStandsJustBeforeWhatItNamesInTheDialogZOrder)
{
    EXPECT_EQ(names(ui::dialogZOrder()), names(expected::kDialogZOrder));
    for (const expected::Captioned &c : expected::kCaptions) {
        const auto &controls = ui::form1Description().controls;
        const auto it = std::find_if(controls.begin(), controls.end(), [&](const auto &row) {
            return std::string_view(row.name) == c.control;
        });
        ASSERT_NE(it, controls.end()) << c.control;
        ASSERT_TRUE(it->caption.has_value()) << c.control;
        EXPECT_EQ(ui::row(*it->caption).text, c.caption) << c.control;
    }
}

// One rounding at every DPI: to the nearest pixel, a half away from zero.
// Truncation and rounding agree on the table's multiples of 15 at 96 dpi,
// and nowhere else.
TEST(Form1Table, twipsGoToTheNearestPixelAtEveryDpi)
{
    struct Case
    {
        int twips, dpi, pixels;
    };
    const Case cases[] = {
        {1000, 96, 67},   {1455, 96, 97},   {7, 96, 0},  {8, 96, 1},       {1455, 144, 146},
        {5205, 120, 434}, {3240, 192, 432}, {0, 144, 0}, {-1000, 96, -67},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ui::twipsToPixels(c.twips, c.dpi), c.pixels) << c.twips << " twips at " << c.dpi;
}

// A label whose text needs more than its box grows downwards into its room
// and no further; one that needs less keeps its box.
TEST(Form1Table, aLabelGrowsDownwardsWithinItsRoom)
{
    for (const expected::Room &room : expected::kLabelRooms) {
        const ControlId id = idNamed(room.label);
        const expected::Control &box = expected::kControls[std::size_t(id)];
        EXPECT_EQ(ui::labelBottom(id, 0, 96), box.y + box.height) << room.label;
        EXPECT_EQ(ui::labelBottom(id, box.height + 1, 96), box.y + box.height + 1) << room.label;
        EXPECT_EQ(ui::labelBottom(id, 1000, 96), room.bottom) << room.label;
        EXPECT_EQ(ui::labelBottom(id, 1000, 192), 2 * room.bottom) << room.label << " at 192 dpi";
    }
}

// The table, at 96 dpi, is the window the layers are expected to show.
TEST(Form1Table, atNinetySixDpiIsTheExpectedWindow)
{
    const ui::Form &form = ui::form1Description();
    EXPECT_EQ(form.caption, expected::kCaption);
    EXPECT_EQ(ui::twipsToPixels(form.clientWidth), expected::kClientWidth);
    EXPECT_EQ(ui::twipsToPixels(form.clientHeight), expected::kClientHeight);
    ASSERT_EQ(form.controls.size(), expected::kControls.size());
    for (size_t i = 0; i < form.controls.size(); ++i) {
        const ui::ControlRow &c = form.controls[i];
        const expected::Control &e = expected::kControls[i];
        EXPECT_STREQ(c.name, e.name);
        EXPECT_EQ(int(c.kind), int(e.kind)) << e.name;
        EXPECT_EQ(ui::twipsToPixels(c.left), e.x) << e.name;
        EXPECT_EQ(ui::twipsToPixels(c.top), e.y) << e.name;
        EXPECT_EQ(ui::twipsToPixels(c.width), e.width) << e.name;
        EXPECT_EQ(ui::twipsToPixels(c.height), e.height) << e.name;
        EXPECT_EQ(c.text, e.text) << e.name;
    }
}

// The measure stands for a font in which the text is exactly as wide as the
// display's room inside its inset up to `fitsUpTo` points, and half a pixel
// wider above. The room is the display's scaled edges less the scaled inset:
// 129 - 2 * 3 pixels at 96 dpi, 161 - 2 * 4 at 120, 194 - 2 * 5 at 144.
struct FitCase
{
    const char *tag;
    int dpi;
    double room;
    double fitsUpTo;
    double points;
};

class Form1Fit : public ::testing::TestWithParam<FitCase>
{};

TEST_P(Form1Fit, isTheLargestQuarterPointThatFits)
{
    const FitCase &c = GetParam();
    std::vector<double> asked;
    const auto width = [&](auto, double pt) {
        asked.push_back(pt);
        return pt <= c.fitsUpTo ? c.room : c.room + 0.5;
    };
    const ui::ResultLayout layout =
        ui::resultLayout(u"-3.4028235E+38", c.dpi, width, [](double pt) { return pt; });
    EXPECT_DOUBLE_EQ(layout.points, c.points);
    ASSERT_FALSE(asked.empty());
    EXPECT_DOUBLE_EQ(asked.front(), 14.25) << "the table's size first";
    for (size_t i = 1; i < asked.size(); ++i)
        EXPECT_DOUBLE_EQ(asked[i - 1] - asked[i], 0.25) << "steps of a quarter point";
}

INSTANTIATE_TEST_SUITE_P(
    Steps, Form1Fit,
    ::testing::Values(FitCase{"fills_the_room_at_the_table_size", 96, 123, 14.25, 14.25},
                      FitCase{"never_above_the_table_size", 96, 123, 20.0, 14.25},
                      FitCase{"three_steps_down", 96, 123, 13.5, 13.5},
                      FitCase{"never_below_a_quarter_point", 96, 123, 0.0, 0.25},
                      FitCase{"the_room_at_120_dpi", 120, 153, 13.5, 13.5},
                      FitCase{"the_room_at_144_dpi", 144, 184, 13.5, 13.5}),
    ByTag());

// The inset is 3 pixels across and 1 down at 96 dpi, scaled as the table is.
// A line is twice its point size high here: at 12.25 pt a shrunk result
// starts 2 pixels lower than one at the table's 14.25 pt, sharing its centre.
TEST(Form1Fit, insetAndDropKeepTheCentreOfAFullSizedResult)
{
    struct Case
    {
        int dpi;
        double fitsUpTo;
        int left, top, right, bottom;
    };
    const Case cases[] = {
        {96, 14.25, 3, 1, 3, 1},  {96, 12.25, 3, 3, 3, 1},  {96, 0.25, 3, 15, 3, 1},
        {120, 14.25, 4, 1, 4, 1}, {144, 14.25, 5, 2, 5, 2}, {144, 12.25, 5, 4, 5, 2},
    };
    for (const Case &c : cases) {
        const auto width = [&](auto, double pt) { return pt <= c.fitsUpTo ? 0.0 : 1e9; };
        const ui::ResultLayout l =
            ui::resultLayout(u"1", c.dpi, width, [](double pt) { return 2 * pt; });
        EXPECT_EQ((std::array{l.left, l.top, l.right, l.bottom}),
                  (std::array{c.left, c.top, c.right, c.bottom}))
            << "at " << c.dpi << " dpi, fitting up to " << c.fitsUpTo << " pt";
    }
}

// The window grows with a desktop text larger than the table's 9 points,
// on top of the DPI, and never shrinks below the table for a smaller one.
TEST(Form1Table, aLargerDesktopTextScalesTheLayout)
{
    struct Case
    {
        int dpi;
        double points;
        int layoutDpi;
    };
    const Case cases[] = {
        {96, 9, 96},   {96, 8.25, 96}, {96, 6, 96},    {96, 12, 128},  {96, 15, 160},
        {144, 9, 144}, {144, 12, 192}, {120, 10, 133}, {96, 9.05, 97},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ui::layoutDpi(c.dpi, c.points), c.layoutDpi)
            << c.points << " pt at " << c.dpi << " dpi";
    // In whole pixels, a height the table's 9 pt rounds to scales nothing.
    const Case inPixels[] = {
        {96, 12, 96},   {96, 11, 96},   {96, 16, 128},  {96, 20, 160},
        {110, 14, 110}, {110, 15, 120}, {144, 18, 144}, {144, 24, 192},
    };
    for (const Case &c : inPixels)
        EXPECT_EQ(ui::layoutDpiForPixels(c.dpi, int(c.points)), c.layoutDpi)
            << c.points << " px at " << c.dpi << " dpi";
    const int scaled = ui::layoutDpi(96, 12);
    EXPECT_GE(ui::twipsToPixels(ui::form1Description().clientWidth, scaled),
              1.3 * expected::kClientWidth);
}

// Windows gives a DPI (96, 120, 144, 192, 288), Qt a device-pixel ratio. A
// DPI that does not divide evenly gives a scale a hair above a drawn one,
// which is that one; a scale a percent or more above it is not.
TEST(Form1Picture, isTheDrawnScaleAtOrAboveTheWindowsOwn)
{
    const std::pair<double, int> cases[] = {
        {96 / 96.0, 100},  {1.0, 100},        {120 / 96.0, 150}, {144 / 96.0, 150}, {1.75, 200},
        {192 / 96.0, 200}, {288 / 96.0, 200}, {0.5, 100},        {1.005, 100},      {1.5049, 150},
        {1.02, 150},       {1.03, 150},       {1.52, 200},       {1.55, 200},
    };
    for (const auto &[scale, percent] : cases)
        EXPECT_EQ(ui::pictureScale(scale), percent) << "at a scale of " << scale;
}

TEST(Form1Copy, onlyAShownResultCanBeCopied)
{
    EXPECT_FALSE(ui::canCopy(u""));
    EXPECT_TRUE(ui::canCopy(u"1,0193679"));
}

// Without a mouse the result can still be copied: the keyboard's menu keys
// open its menu wherever no field has one of its own.
TEST(Form1Copy, theKeyboardOpensTheResultsMenuWhereNoFieldHasTheFocus)
{
    EXPECT_EQ(ui::form1Description().copyItem, expected::kCopyItem);
    for (const expected::KeyboardMenu &k : expected::kKeyboardMenus)
        EXPECT_STREQ(ui::row(ui::keyboardMenuOwner(idNamed(k.focus))).name, k.menuOf)
            << "with the focus on " << k.focus;
    EXPECT_EQ(ui::keyboardMenuOwner(std::nullopt), ControlId::Result) << "with no focus";
}

TEST(Form1Copy, aMenuFromTheKeyboardHighlightsItsFirstEnabledItem)
{
    struct Case
    {
        std::vector<bool> enabled;
        std::optional<std::size_t> highlighted;
    };
    const Case cases[] = {
        {{true}, 0},              // Copia, with a result shown
        {{false}, std::nullopt},  // Copia, greyed: nothing to say Enter would do
        {{false, true, true}, 1}, // a field's menu, Annulla greyed
        {{false, false, false, true}, 3},
        {{}, std::nullopt},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ui::keyboardMenuHighlight(c.enabled), c.highlighted)
            << c.enabled.size() << " items";
}

} // namespace
