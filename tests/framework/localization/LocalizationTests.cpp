/*
 * These tests drive LocalizationManager, the two localized text components and FormatComposite.
 * The fixture writes JSON string files into a temporary data folder, points a world's resources at
 * it and sets the device language before it asks for the manager. From there a test loads files by
 * path, reads strings by id and changes the language, which refills the table and then reaches
 * enabled labels through OnChangeLanguageType. The world, its manager and the log are made anew
 * for each fixture test, so loaded paths and listeners don't carry over. The formatting tests at
 * the end call FormatComposite directly and need no world.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/device/Device.h"
#include "engine/scene/World.h"
#include "engine/ui/Label.h"
#include "engine/ui/TextMeshLabel.h"
#include "framework/localization/CompositeFormat.h"
#include "framework/localization/LocalizationManager.h"
#include "framework/localization/LocalizationText.h"
#include "tests/common/TempDir.h"

namespace {

using namespace Tallwick::Localization;
using eng::LogLevel;

// The entries are uneven on purpose: id 2 is given as text, id 3 has no Korean text, and id 1
// comes twice. Tests below rely on each of these, so tidying the data would break them.
constexpr const char* kMenu = R"({"StringList": [
  {"String_id": 1, "kr": "시작", "jp": "スタート", "en": "Start"},
  {"String_id": "2", "kr": "{0}단계 {1}별", "jp": "ステージ{0} 星{1}", "en": "Stage {0}, {1} stars"},
  {"String_id": 3, "kr": "", "jp": "設定", "en": "Settings"},
  {"String_id": 1, "kr": "중복", "jp": "重複", "en": "Twice"}
]})";
// The id "ten" can't be read as a number, so its texts end up under id 0.
constexpr const char* kShop = R"({"StringList": [
  {"String_id": 10, "kr": "상점", "jp": "ショップ", "en": "Shop"},
  {"String_id": "ten", "kr": "글자", "jp": "文字", "en": "Letters"}
]})";

// A world on a simulated phone whose language the test sets, with string files in a data
// folder of its own.
class LocalizationFixture : public ::testing::Test {
 protected:
  // The folder has to exist before the first Write, because an ofstream doesn't create
  // directories.
  void SetUp() override {
    std::filesystem::create_directories(dir.Path() / "Resources/Strings");
    Write("Strings/menu", kMenu);
    Write("Strings/shop", kShop);
    eng::Resources::Of(world).SetDataDir(dir.Path());
  }

  // The name is the one LoadStringAsset takes: relative to Resources and without the extension.
  // The stream is a temporary that closes at the end of the statement, so the file is complete
  // before a load reads it. Writing the same name again replaces the file.
  void Write(const std::string& name, const std::string& text) {
    std::ofstream(dir.Path() / "Resources" / (name + ".json")) << text;
  }
  // The device language is set first because the manager already reports a language before
  // anything is loaded. Device codes differ from the manager's own: "ko" becomes "kr" and "ja"
  // becomes "jp".
  LocalizationManager& Manager(const char* deviceLanguage) {
    eng::Device::Of(world).SetLanguageCode(deviceLanguage);
    return *LocalizationManager::Instance();
  }

  // Members are destroyed in reverse order, so the world goes first, while the log capture and the
  // folder still exist.
  wftest::TempDir dir;
  eng::LogCapture log;
  eng::World world;
};

TEST_F(LocalizationFixture, TheDeviceLanguageIsRequestedAtOnceAndDeterminedByTheFirstLoad) {
  LocalizationManager& m = Manager("ko");
  EXPECT_EQ(m.Language(), "kr");
  // Until a file has loaded, max stands for a language not yet determined, although Language()
  // already answers "kr".
  EXPECT_EQ(m.CurrentLanguageType(), LanguageType::max);
  EXPECT_FALSE(m.Init());
  m.LoadStringAsset("Strings/menu");
  EXPECT_TRUE(m.Init());
  EXPECT_EQ(m.CurrentLanguageType(), LanguageType::kr);
  EXPECT_EQ(m.GetString(1), "시작");
  EXPECT_TRUE(log.Contains(LogLevel::Info, "Start Load localization json = Strings/menu"));
  EXPECT_TRUE(log.Contains(LogLevel::Info, "Finish Load localization json = Strings/menu"));
}

TEST_F(LocalizationFixture, TheTableKeepsTheFirstTextOfAnIdAndShowsGaps) {
  LocalizationManager& m = Manager("ko");
  m.LoadStringAsset("Strings/menu");
  m.LoadStringAsset("Strings/shop");
  EXPECT_EQ(m.GetString(1), "시작");
  // The error comes from the fourth menu entry, which repeats id 1; its text is dropped and the
  // load goes on.
  EXPECT_TRUE(log.Contains(LogLevel::Error, "1 is Already Used."));
  EXPECT_EQ(m.GetString(2), "{0}단계 {1}별");  // an id given as text
  EXPECT_EQ(m.GetString(3), "3 is empty");     // no Korean text
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "Strings/menu: string 3 has no \"kr\" text"));
  EXPECT_EQ(m.GetString(0), "글자");            // an id that is not a number counts as 0
  EXPECT_EQ(m.GetString(99), "99 is empty");   // never loaded
}

TEST_F(LocalizationFixture, APathIsReadOnceAndAMissingOrBrokenFileMayBeTriedAgain) {
  LocalizationManager& m = Manager("en");
  m.LoadStringAsset("Strings/menu");
  // Clearing the log lets the next check prove that a repeated path and an empty path both return
  // without a word.
  log.Clear();
  m.LoadStringAsset("Strings/menu");
  m.LoadStringAsset("");
  EXPECT_TRUE(log.Lines().empty());

  m.LoadStringAsset("Strings/later");
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "Load failed localization json = Strings/later"));
  Write("Strings/broken", R"({"StringList": [)");
  m.LoadStringAsset("Strings/broken");
  EXPECT_TRUE(log.Contains(LogLevel::Error, "Load failed localization json = Strings/broken: not JSON"));
  // The brackets balance, so nesting depth is the only thing wrong with this file. It gets a
  // message of its own, apart from the "not JSON" of the cut-off file above.
  Write("Strings/deep", R"({"StringList": )" + std::string(66000, '[') + std::string(66000, ']') + "}");
  m.LoadStringAsset("Strings/deep");
  EXPECT_TRUE(log.Contains(LogLevel::Error, "Load failed localization json = Strings/deep: arrays or objects nested"));
  Write("Strings/nolist", R"({"Strings": []})");
  m.LoadStringAsset("Strings/nolist");
  EXPECT_TRUE(log.Contains(LogLevel::Error, "Strings/nolist: no \"StringList\" array"));
  // Only a path that loaded is recorded. That is what lets the failed ones be tried again, and the
  // failures leave the strings already in the table alone.
  EXPECT_EQ(m.LoadAssetPaths(), std::vector<std::string>{"Strings/menu"});
  EXPECT_EQ(m.GetString(1), "Start");

  // The path that was missing above now has a file, and the same call succeeds.
  Write("Strings/later", kShop);
  m.LoadStringAsset("Strings/later");
  EXPECT_EQ(m.GetString(10), "Shop");
  EXPECT_EQ(m.LoadAssetPaths(), (std::vector<std::string>{"Strings/menu", "Strings/later"}));
}

TEST_F(LocalizationFixture, ChangingTheLanguageRefillsTheTableFromEveryFileAndTellsOnce) {
  LocalizationManager& m = Manager("ko");
  m.LoadStringAsset("Strings/menu");
  m.LoadStringAsset("Strings/shop");
  std::vector<LanguageType> told;
  // The listener holds a reference to `told`, which is declared after the fixture's world exists
  // and is only written while this test changes languages.
  m.OnChangeLanguageType.AddListener(ChangeLanguageTypeEvent::Listener::From([&](LanguageType t) { told.push_back(t); }));

  m.SetLanguage("kr");  // already current: nothing happens
  EXPECT_TRUE(told.empty());
  EXPECT_EQ(m.GetString(10), "상점");

  m.SetLanguage("jp");
  EXPECT_EQ(told, std::vector<LanguageType>{LanguageType::jp});
  EXPECT_EQ(m.GetString(1), "スタート");
  EXPECT_EQ(m.GetString(3), "設定");
  EXPECT_EQ(m.GetString(10), "ショップ");
  // Refilling reads both files again without adding their paths a second time.
  EXPECT_EQ(m.LoadAssetPaths().size(), 2u);

  m.SetLanguage("fr");  // anything else is English
  EXPECT_EQ(m.Language(), "en");
  EXPECT_EQ(m.CurrentLanguageType(), LanguageType::en);
  EXPECT_EQ(m.GetString(1), "Start");
  // One call for "jp" and one for the fallback to English. The request for the current language
  // added none.
  EXPECT_EQ(told.size(), 2u);
}

// A label on an object of its own with a localized text component; fonts for the languages.
// The first load keeps the earlier file's text of a shared id; a language change reads the files
// again from the most recently loaded one, so from then on the later file's text is kept.
TEST_F(LocalizationFixture, AfterALanguageChangeTheLaterFileOfASharedIdWins) {
  // Id 7 is in both files and id 8 only in this one, so id 8 shows that the earlier file is still
  // read after a change even though it loses the shared id.
  Write("Strings/first", R"({"StringList": [{"String_id": 7, "kr": "첫째", "jp": "一番目", "en": "first"},)"
                         R"( {"String_id": 8, "kr": "처음만", "jp": "最初だけ", "en": "first only"}]})");
  Write("Strings/second", R"({"StringList": [{"String_id": 7, "kr": "둘째", "jp": "二番目", "en": "second"}]})");
  LocalizationManager& m = Manager("ko");
  m.LoadStringAsset("Strings/first");
  m.LoadStringAsset("Strings/second");
  EXPECT_EQ(m.GetString(7), "첫째");
  // The last change returns to Korean, the language of the first load, and id 7 now gives "둘째"
  // where it gave "첫째" before.
  const struct {
    const char* language;
    const char* shared;
    const char* alone;
  } changes[] = {{"jp", "二番目", "最初だけ"}, {"en", "second", "first only"}, {"kr", "둘째", "처음만"}};
  for (const auto& c : changes) {
    SCOPED_TRACE(c.language);
    log.Clear();
    m.SetLanguage(c.language);
    EXPECT_EQ(m.GetString(7), c.shared);
    EXPECT_EQ(m.GetString(8), c.alone);
    // The log was cleared for this round, so the clash is reported anew at each change.
    EXPECT_TRUE(log.Contains(LogLevel::Error, "7 is Already Used."));
  }
  // The list keeps the order of the first loads, whichever order a refill reads the files in.
  EXPECT_EQ(m.LoadAssetPaths(), (std::vector<std::string>{"Strings/first", "Strings/second"}));
}

struct LocalizedLabel {
  eng::Label* label;
  LocalizationText* text;
};

// Made inactive and set up before it is activated (when `active`), as a scene places it.
LocalizedLabel MakeLabel(eng::World& world, int id, bool active = true) {
  eng::Object* o = world.CreateObject("label");
  o->SetActive(false);
  auto* label = o->AddComponent<eng::Label>();
  auto* text = o->AddComponent<LocalizationText>();
  text->StringNumber = id;
  // Activating makes the text look up StringNumber and fill the label, so the id has to be set by
  // now. With `active` false the caller can still set parameters or fonts before doing this
  // itself.
  o->SetActive(active);
  return {label, text};
}

TEST_F(LocalizationFixture, AnEnabledTextShowsItsStringAndFollowsLanguageChanges) {
  LocalizationManager& m = Manager("ko");
  m.LoadStringAsset("Strings/menu");
  const LocalizedLabel start = MakeLabel(world, 1);
  EXPECT_EQ(start.label->text, "시작");
  m.SetLanguage("en");
  EXPECT_EQ(start.label->text, "Start");

  // Disabled, it stays as it was; enabled again, it catches up.
  start.text->GetObject().SetActive(false);
  m.SetLanguage("jp");
  EXPECT_EQ(start.label->text, "Start");
  start.text->GetObject().SetActive(true);
  EXPECT_EQ(start.label->text, "スタート");

  // Without automatic localization it keeps its text until refreshed by hand.
  start.text->SetAutoLocalization(false);
  m.SetLanguage("kr");
  EXPECT_EQ(start.label->text, "スタート");
  // A refresh by hand uses the manager's current language even while automatic localization is
  // off.
  start.text->RefreshText();
  EXPECT_EQ(start.label->text, "시작");
  start.text->SetAutoLocalization(true);
  m.SetLanguage("en");
  EXPECT_EQ(start.label->text, "Start");
  // Still one listener after the object was disabled and enabled and automatic localization was
  // switched off and on, so no registration was left behind or doubled.
  EXPECT_EQ(m.OnChangeLanguageType.ListenerCount(), 1u);

  // A destroyed text is no longer told.
  world.Destroy(&start.text->GetObject());
  // Destroy takes effect within a frame, so the count is read after a step.
  world.Step();
  EXPECT_EQ(m.OnChangeLanguageType.ListenerCount(), 0u);
  m.SetLanguage("jp");
}

TEST_F(LocalizationFixture, ATextWithParametersFormatsItsString) {
  LocalizationManager& m = Manager("en");
  m.LoadStringAsset("Strings/menu");
  const LocalizedLabel stage = MakeLabel(world, 2, false);
  stage.text->_stringParamLength = 2;
  // Two slots exist, so indexes 0 and 1 can be set. Index 5 is refused by the setter and read back
  // as an empty string.
  stage.text->_stringParam = {"", ""};
  EXPECT_TRUE(stage.text->SetStringParam(0, "3"));
  EXPECT_TRUE(stage.text->SetStringParam(1, "5"));
  EXPECT_FALSE(stage.text->SetStringParam(5, "x"));
  EXPECT_EQ(stage.text->GetStringParam(5), "");
  EXPECT_EQ(stage.text->GetStringParam(1), "5");
  stage.text->GetObject().SetActive(true);
  EXPECT_EQ(stage.label->text, "Stage 3, 5 stars");
  // The parameters stay with the component, so the new language's format is filled with the same 3
  // and 5.
  m.SetLanguage("jp");
  EXPECT_EQ(stage.label->text, "ステージ3 星5");
}

TEST_F(LocalizationFixture, EachLanguageHasItsFontAndTheRestTheLabelsOwn) {
  LocalizationManager& m = Manager("ja");
  m.LoadStringAsset("Strings/menu");
  const eng::FontPtr own = eng::Font::FromFile("/fonts/Own.ttf");
  const eng::FontPtr japanese = eng::Font::FromFile("/fonts/Japanese.ttf");
  const LocalizedLabel start = MakeLabel(world, 1, false);
  start.label->font = own;
  // Only the Japanese slot is filled; the other languages have to fall back.
  start.text->_fonts[static_cast<int>(LanguageType::jp)] = japanese;
  start.text->GetObject().SetActive(true);
  EXPECT_EQ(start.label->font, japanese);
  m.SetLanguage("kr");
  // The label was showing the Japanese font, so its own font must have been remembered before it
  // was replaced.
  EXPECT_EQ(start.label->font, own);
  m.SetLanguage("en");
  EXPECT_EQ(start.label->font, own);
  // With no language determined yet, the fallback is the label's own font too.
  EXPECT_EQ(FontForLanguage(start.text->_fonts, own, LanguageType::max), own);
}

TEST_F(LocalizationFixture, ASceneLabelIsLocalizedToo) {
  LocalizationManager& m = Manager("ko");
  m.LoadStringAsset("Strings/shop");
  eng::Object* o = world.CreateObject("sign");
  o->SetActive(false);
  auto* label = o->AddComponent<eng::TextMeshLabel>();
  o->AddComponent<TMP_LocalizationText>()->StringNumber = 10;
  o->SetActive(true);
  EXPECT_EQ(label->text, "상점");
  m.SetLanguage("en");
  EXPECT_EQ(label->text, "Shop");
}

// A string file can ask for far more text than it holds; what a format makes stops at the cap,
// on a whole character, and the warning names the string.
TEST(FormatCompositeLimit, TheFormattedTextStopsAtTheCapWithAWarningNamingTheString) {
  // Each placeholder asks for a million characters, so about 3,300 bytes of format ask for 300
  // million.
  std::string wide;
  for (int i = 0; i < 300; ++i) wide += "{0,1000000}";
  // "{0}" becomes the single byte "3", and the letters bring the text to one byte under the cap.
  // The last character takes three bytes in UTF-8, so it is dropped whole and the size stays at
  // the cap minus one.
  const std::string korean = "{0}" + std::string(kMaxFormattedBytes, 'a').substr(0, kMaxFormattedBytes - 2) + "한";
  const struct {
    const char* name;
    std::string format;
    std::size_t size;  // of the text made
    bool bCut;
  } cases[] = {
      {"padding far past the cap", wide, kMaxFormattedBytes, true},
      {"a character that does not fit whole is left out", korean, kMaxFormattedBytes - 1, true},
      {"a text of exactly the cap", "{0}" + std::string(kMaxFormattedBytes - 1, 'a'), kMaxFormattedBytes, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A capture for each case keeps one case's warning from satisfying the next.
    eng::LogCapture log;
    const std::string text = FormatComposite(c.format, {"3"}, "string 7");
    EXPECT_EQ(text.size(), c.size);
    EXPECT_EQ(log.Contains(eng::LogLevel::Warning, "string 7: the formatted text is cut"), c.bCut);
  }
}

struct FormatCase {
  const char* format;
  const char* text;
};

class FormatCompositeCases : public ::testing::TestWithParam<FormatCase> {};

// Each format gets the same two arguments, so only indexes 0 and 1 are valid.
TEST_P(FormatCompositeCases, ReplacesNumberedPlaceholders) {
  EXPECT_EQ(FormatComposite(GetParam().format, {"3", "five"}), GetParam().text);
}

// A positive width pads on the left and a negative one on the right: "{0,3}" gives "  3" and
// "{1,-6}" gives "five  ". Doubled braces give a literal brace, and the "N2" after the colon
// leaves the text "3" unchanged.
INSTANTIATE_TEST_SUITE_P(
    Formats, FormatCompositeCases,
    ::testing::Values(FormatCase{"{0} of {1}", "3 of five"}, FormatCase{"{1}{0}{1}", "five3five"},
                      FormatCase{"{{0}} is {0}", "{0} is 3"}, FormatCase{"[{0,3}] [{1,-6}]", "[  3] [five  ]"},
                      FormatCase{"{0:N2}", "3"}, FormatCase{"no placeholders", "no placeholders"},
                      // Formats that do not read come back as they are.
                      FormatCase{"{2} past the arguments", "{2} past the arguments"},
                      FormatCase{"unclosed {0", "unclosed {0"}, FormatCase{"lone } brace", "lone } brace"},
                      FormatCase{"{x}", "{x}"}));

}  // namespace
