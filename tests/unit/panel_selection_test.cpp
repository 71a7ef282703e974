// Selection: masks, the line editor, click and drag, the buttons and the summary.
#include "panels/selection.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "base/field_refusal.h"
#include "panels/display.h"
#include "panels/line_edit.h"
#include "panels/mask.h"
#include "platform/machine/key_codes.h"
#include "platform/machine/keyboard.h"
#include "tests/unit/panel_fixture.h"

namespace {

using paneltest::PanelFixture;

TEST(MaskMatch, Examples) {
  struct Case {
    const char* mask;
    const char* name;
    bool fits;
  } cases[] = {
      // The plain forms: a star alone, a star with a dot, a star at either end.
      {"*", "readme", true},        {"*.*", "readme", false},    {"*.*", "a.b", true},
      {"read*", "README.TXT", true}, {"*me", "readme", true},     {"*.txt", "notes.TXT", true},
      {"*ea*", "readme", true},     {"readme", "README", true},  {"*.t", "a.txt", false},
      // Every form with the star anywhere: text after a star must follow.
      {"a*b", "axxb", true},        {"a*b", "axxc", false},      {"a*b", "ab", true},
      {"a*b*", "axbyy", true},      {"a*b*", "ab", true},        {"a*b*", "ba", false},
      {"*a*b", "xaxb", true},       {"*a*b", "xab1", false},     {"**", "", true},
      {"*e*", "readme.txt", true},  {"*e*", "b.eee", false},
      // Extensions: at most three characters, blanks at the end of a name dropped.
      {"*.TXT", "NOTES.TXT   ", true}, {"*.t*", "a.txt", true}, {"*", "a.b", true},
      {"*.", "readme", false},      {"?", "a", false},           {"?", "?", true},
      {"readme.txt", "readme.txt2", true},  // the name's extension is cut to three
  };
  for (const Case& c : cases) {
    EXPECT_EQ(mask::MaskMatch(c.mask, c.name), c.fits) << c.mask << " " << c.name;
  }
}

TEST(MaskForms, BeginsEndsContains) {
  EXPECT_TRUE(mask::BeginsWith("readme", "rea"));
  EXPECT_FALSE(mask::BeginsWith("re", "rea"));
  EXPECT_TRUE(mask::EndsWith("readme", "me"));
  EXPECT_FALSE(mask::EndsWith("e", "me"));
  EXPECT_TRUE(mask::Contains("readme", "adm"));
  EXPECT_TRUE(mask::Contains("readme", ""));
  EXPECT_FALSE(mask::Contains("readme", "x"));
}

std::string Typed(const char* keys) {
  lineedit::Line line;
  lineedit::Start(line);
  for (const char* k = keys; *k != '\0'; ++k) {
    (void)lineedit::EditKey(line, *k == '<' ? 8 : static_cast<unsigned char>(*k));
  }
  EXPECT_EQ(static_cast<size_t>(line.length), std::string(line.text).size());
  return line.text;
}

TEST(EditKey, EightDotThreeLimits) {
  EXPECT_EQ(Typed("readme.txt2"), "README.TXT");
  EXPECT_EQ(Typed("abcdefghi"), "ABCDEFGH");
  EXPECT_EQ(Typed("abcdefgh.txt"), "ABCDEFGH.TXT");
  EXPECT_EQ(Typed("a.b.c"), "A.BC");               // one dot only
  EXPECT_EQ(Typed("a.<.b"), "A.B");                // backspace over the dot frees it
  EXPECT_EQ(Typed("ab.<cdefghij"), "ABCDEFGH");    // and the limit is eight again
  EXPECT_EQ(Typed("a b/c\t"), "ABC");              // blank, slash and controls are refused
  EXPECT_EQ(Typed("*?[~!)"), "*?[~!)");
  EXPECT_EQ(Typed("<<<a"), "A");                   // backspace on nothing
  // The code page's letters, upper case as DOS makes it: a umlaut as A umlaut, a grave without
  // its accent, the sharp s as it is.
  EXPECT_EQ(Typed("\x84rger\x85\xE1"), "\x8ERGERA\xE1");
  lineedit::Line line;
  lineedit::Start(line);
  EXPECT_EQ(lineedit::EditKey(line, 13), lineedit::kEnter);
  EXPECT_EQ(lineedit::EditKey(line, 27), lineedit::kEscape);
  EXPECT_EQ(line.length, 0);
}

// A value the dialog put in the field comes marked: the first character typed replaces it, even
// when it fills the field; Backspace and the cursor keys (0 here) keep it for editing; a
// character the field does not take (a blank, a slash) changes nothing.
TEST(EditKey, AMarkedValueIsReplacedByTyping) {
  const struct {
    const char* keys;  // '<' stands for Backspace, '^' for a cursor key
    const char* text;
  } cases[] = {{"backup.zip", "BACKUP.ZIP"}, {".arj", ".ARJ"}, {"<<<arj", "LETTERS1.ARJ"},
               {"^x", "LETTERS1.ZIP"},         {"^<<<", "LETTERS1."}, {" /x", "X"}};
  for (const auto& c : cases) {
    lineedit::Line line;
    lineedit::StartMarked(line, "LETTERS1.ZIP");
    EXPECT_EQ(line.marked, 1);
    for (const char* k = c.keys; *k != '\0'; ++k) {
      (void)lineedit::EditKey(line, *k == '<' ? 8 : *k == '^' ? 0 : static_cast<unsigned char>(*k));
    }
    EXPECT_STREQ(line.text, c.text) << c.keys;
    EXPECT_EQ(line.marked, 0) << c.keys;
  }
  lineedit::Line line;
  lineedit::StartMarked(line, "");
  EXPECT_EQ(line.marked, 0);
}

class SelectionTest : public PanelFixture {};

TEST_F(SelectionTest, CursorKeysTypeNothing) {
  lineedit::Line line;
  lineedit::Start(line);
  kbd::HostPush(0x4800);  // keypad Up: 0, then scan code 48h ('H')
  kbd::HostPush(0x48E0);  // cursor block Up
  kbd::HostPush('a');
  for (int i = 0; i < 3; ++i) EXPECT_EQ(lineedit::EditLine(line), lineedit::kContinue);
  EXPECT_STREQ(line.text, "A");
  EXPECT_EQ(Cells(303, 169, 1), "A");
}

// A character code page 437 lacks is not lost unseen: the status line says why it was refused,
// and the typing goes on.
TEST_F(SelectionTest, ACharacterTheCodePageLacksIsRefusedInSight) {
  lineedit::Line line;
  lineedit::Start(line);
  kbd::HostPush('a');
  kbd::HostPush(keycodes::kRefusedCharacter);
  kbd::HostPush('b');
  for (int i = 0; i < 3; ++i) EXPECT_EQ(lineedit::EditLine(line), lineedit::kContinue);
  EXPECT_STREQ(line.text, "AB");
  EXPECT_EQ(Cells(303, 169, 2), "AB");
  EXPECT_EQ(Status().substr(0, std::strlen(fieldrefusal::kMessage)), fieldrefusal::kMessage);
}

TEST_F(SelectionTest, AClickTogglesTheRowUnderThePointer) {
  Fill(1, {{'C', ".", 0}, {'C', "..", 0}, {'F', "a", 10}, {'F', "b", 20}});
  Now(50, 52 + 12 * 2 + 3, 1);
  At(2, 50, 52 + 12 * 2 + 3, 0);
  selection::PanelClick(1);
  EXPECT_EQ(Kind(1, 2), 'f');
  EXPECT_EQ(Kind(1, 3), 'F');
  EXPECT_EQ(Cells(207, 357, 3), "1/0");
  EXPECT_EQ(Cells(207, 370, 2), "10");
  // ".." never becomes selected.
  for (int i = 0; i < 40; ++i) selection::TickDoubleClick();
  Now(50, 52 + 12 + 3, 1);
  At(4, 50, 52 + 12 + 3, 0);
  selection::PanelClick(1);
  EXPECT_EQ(Kind(1, 1), 'C');
}

TEST_F(SelectionTest, DraggingBelowTheListScrollsAndSelectsTheTwentySixth) {
  FillFiles(1, 26);
  Now(50, 53, 1);
  At(2, 50, 400, 1);
  At(10, 50, 400, 0);
  selection::PanelClick(1);
  for (int i = 0; i < 26; ++i) EXPECT_EQ(Kind(1, i), 'f') << i;
  EXPECT_EQ(panel::Edit(1).top, 1);
  EXPECT_EQ(Cells(207, 357, 4), "26/0");
  EXPECT_EQ(Cells(4, 52 + 12 * 24, 12), "f25");
}

TEST_F(SelectionTest, TheFirstRowDecidesAndMovingBackUndoesNothing) {
  FillFiles(1, 10);
  panel::Get(1).entries[4].text[0] = 'f';
  panel::Get(1).entries[6].text[0] = 'f';
  // From a selected row: every row passed becomes unselected.
  Now(50, 52 + 12 * 4 + 1, 1);
  At(2, 50, 52 + 12 * 8 + 1, 1);
  At(4, 50, 52 + 12 * 5 + 1, 1);
  At(6, 50, 52 + 12 * 5 + 1, 0);
  selection::PanelClick(1);
  for (int i = 0; i < 10; ++i) EXPECT_EQ(Kind(1, i), 'F') << i;
  // From the blank area below the listing upward: rows passed become selected.
  for (int i = 0; i < 40; ++i) selection::TickDoubleClick();
  Now(50, 52 + 12 * 20, 1);
  At(2, 50, 52 + 12 * 7 + 1, 1);
  At(4, 50, 52 + 12 * 7 + 1, 0);
  selection::PanelClick(1);
  for (int i = 0; i < 10; ++i) EXPECT_EQ(Kind(1, i), i >= 7 ? 'f' : 'F') << i;
}

TEST_F(SelectionTest, ADoubleClickOnAFileLeavesItsSelectionAsItWas) {
  FillFiles(1, 5);
  const int y = 52 + 12 * 3 + 5;
  Now(50, y, 1);
  At(2, 50, y, 0);
  selection::PanelClick(1);
  EXPECT_EQ(Kind(1, 3), 'f');
  EXPECT_GT(selection::DoubleClickCountdown(), 0);
  Now(50, y, 1);
  At(4, 50, y, 0);
  selection::PanelClick(1);
  EXPECT_EQ(Kind(1, 3), 'F');
  EXPECT_EQ(selection::DoubleClickCountdown(), 0);
}

TEST_F(SelectionTest, TheLowestPixelsOfTheListAreRowTwentyFour) {
  for (int y : {352, 353, 354}) EXPECT_EQ(selection::RowAt(y), 24) << y;
  EXPECT_EQ(selection::RowAt(40), 0);
  EXPECT_EQ(selection::RowAt(63), 0);
  EXPECT_EQ(selection::RowAt(64), 1);
}

TEST_F(SelectionTest, InvertAndTheSummary) {
  Fill(1, {{'C', ".", 0}, {'C', "..", 0}, {'D', "SUB", 0}, {'F', "a", 100}, {'F', "b", 200},
           {'F', "c", 7}});
  panel::Panel& p = panel::Edit(1);
  p.entries[5].text[0] = 'f';
  selection::InvertSelection(1);
  EXPECT_EQ(Kind(1, 0), 'C');
  EXPECT_EQ(Kind(1, 1), 'C');
  EXPECT_EQ(Kind(1, 2), 'd');
  EXPECT_EQ(Kind(1, 5), 'F');
  EXPECT_EQ(Cells(207, 357, 3), "2/1");
  EXPECT_EQ(Cells(207, 370, 3), "300");
  // A directory total written into its row counts, exactly.
  panel::SetRowSize(1, 2, 5000000000LL);
  display::DrawSelectionSummary(1);
  EXPECT_EQ(Cells(207, 370, 10), "5000000300");
  EXPECT_EQ(std::string(p.entries[2].text + 28), "  5.00 GB");
  selection::SelectNone(1);
  EXPECT_EQ(Cells(207, 357, 3), "0/0");
  selection::SelectAll(1);
  EXPECT_EQ(Cells(207, 357, 3), "3/1");
}

TEST_F(SelectionTest, InvertLeavesSevenOfTen) {
  FillFiles(2, 10);
  for (int i : {1, 4, 8}) panel::Get(2).entries[i].text[0] = 'f';
  selection::InvertSelection(2);
  int selected = 0;
  for (int i = 0; i < 10; ++i) selected += Kind(2, i) == 'f';
  EXPECT_EQ(selected, 7);
  EXPECT_EQ(Cells(542, 357, 3), "7/0");
}

TEST_F(SelectionTest, AMaskSelectsWhatFitsAndUnselectsNothing) {
  Fill(1, {{'C', ".", 0}, {'C', "..", 0}, {'D', "DOCS", 0}, {'F', "a.txt", 1}, {'F', "b.doc", 2},
           {'F', "c.txt", 4}});
  panel::Get(1).entries[4].text[0] = 'f';
  selection::MarkByMask(1, "*.TXT");
  EXPECT_EQ(Kind(1, 3), 'f');
  EXPECT_EQ(Kind(1, 4), 'f');
  EXPECT_EQ(Kind(1, 5), 'f');
  EXPECT_EQ(Kind(1, 2), 'D');
  selection::MarkByMask(1, "*");
  EXPECT_EQ(Kind(1, 2), 'd');
  EXPECT_EQ(Kind(1, 1), 'C');
}

TEST_F(SelectionTest, ThePatternDialogTypedAndAccepted) {
  Fill(1, {{'F', "a.txt", 1}, {'F', "b.doc", 2}, {'F', "c.txt", 4}});
  const uint8_t before = Pixel(420, 180);
  for (const char* k = "*.txt"; *k != '\0'; ++k) Key(1, static_cast<uint16_t>(*k));
  Key(3, 0x1C0D);  // Enter
  selection::SelectByMask();
  EXPECT_EQ(Kind(1, 0), 'f');
  EXPECT_EQ(Kind(1, 1), 'F');
  EXPECT_EQ(Kind(1, 2), 'f');
  EXPECT_EQ(Pixel(420, 180), before);  // the dialog is gone
  EXPECT_EQ(Cells(207, 370, 1), "5");
}

TEST_F(SelectionTest, ThePatternDialogCancelledByEscOrTheRightButton) {
  Fill(1, {{'F', "a.txt", 1}});
  Key(1, 'a');
  Key(2, 0x011B);  // Esc
  selection::SelectByMask();
  EXPECT_EQ(Kind(1, 0), 'F');
  Key(paneltest::CurrentScript().frame + 1, '*');
  At(paneltest::CurrentScript().frame + 3, 500, 400, 2);
  At(paneltest::CurrentScript().frame + 5, 500, 400, 0);
  selection::SelectByMask();
  EXPECT_EQ(Kind(1, 0), 'F');
}

}  // namespace
