// Drawing with the colours and edges of the desktop's controls, for the controls and the dialogs
// round them.
#pragma once

#include "platform/win/gdi.h"
#include "platform/win/user.h"

namespace platform::look {

constexpr COLORREF kFace = RGB(192, 192, 192);
constexpr COLORREF kShadow = RGB(128, 128, 128);
constexpr COLORREF kHighlight = RGB(255, 255, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kWindow = RGB(255, 255, 255);
constexpr COLORREF kSelection = RGB(0, 0, 128);
constexpr COLORREF kGrayText = RGB(128, 128, 128);

void fill(HDC dc, const RECT& r, COLORREF c);
void frame(HDC dc, const RECT& r, COLORREF c);  // a one-pixel outline
// Two-pixel edges: raised (white above and left, grey and black below and right) or pressed.
void raised(HDC dc, const RECT& r, bool pressed);
void sunken(HDC dc, const RECT& r);
void outerSunken(HDC dc, const RECT& r);  // the sunken edge's outer ring alone
void innerSunken(HDC dc, const RECT& r);  // and its inner one
void focusRect(HDC dc, const RECT& r);  // dotted
// Text in the font, transparent over what is there; DT_ formats.
void text(HDC dc, HFONT font, const char* s, int n, RECT r, UINT format, COLORREF c);
void arrow(HDC dc, const RECT& r, bool left, bool enabled);  // a filled triangle in r
void icon(HDC dc, int x, int y, HICON icon);                  // 32 by 32 pixels
constexpr int kIconSize = 32;

}  // namespace platform::look
