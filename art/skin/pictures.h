#pragma once
// The two skin pictures: the main skin (the screen and, in the areas the program paints over,
// the hidden pictures) and the dialog skin.
#include "art/skin/canvas.h"

namespace skinart {

// The visible screen of the main skin.
void DrawMainScreen(Canvas& c);
// Pieces shared by the screen and the hidden pictures: a command-grid style button face, the
// faces of the middle column, the path bar in either look, the exchange button in either look.
void DrawGridButton(Canvas& c, Rect r, const char* label);
void DrawColumnButton(Canvas& c, Rect r, const char* label, bool pressed);
void DrawCloneButton(Canvas& c, Rect r, bool toRight, bool pressed);
void DrawChangeDrive(Canvas& c, Rect r, bool pressed);
void DrawPathBar(Canvas& c, int x, int y, bool active);
void DrawSwapButton(Canvas& c, Rect r, bool leftActive, bool pressed);
void DrawRefresh(Canvas& c, Rect r, bool pressed);
void DrawCloseBox(Canvas& c, Rect r, bool pressed);
void DrawAboutButton(Canvas& c, Rect r, bool pressed);
void DrawJumpButton(Canvas& c, Rect r, bool toTop, bool pressed);

// The hidden pictures of the main skin, each at its atlas rectangle.
void DrawMainHidden(Canvas& c);
// The glyph sheet alone (paper 21, ink 255), used by the hidden pictures and the checks.
void DrawGlyphSheet(Canvas& c);

// Dialog pieces shared by both pictures.
void DrawDialogFrame(Canvas& c, Rect r);
void DrawDialogButton(Canvas& c, Rect r, const char* label, bool pressed);
void DrawCheckBox(Canvas& c, int x, int y);
void DrawArrowButton(Canvas& c, Rect r, bool up, bool pressed);
// The viewer's page (three arrows) and first/last page (four arrows and a bar) buttons.
void DrawMultiArrowButton(Canvas& c, Rect r, int count, bool up, bool pressed);
// A check box's mark: the black box with a cross, or with a check mark.
void DrawTick(Canvas& c, int x, int y, bool check);

// The dialog skin.
void DrawDialogSkin(Canvas& c);

}  // namespace skinart
