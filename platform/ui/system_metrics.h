#pragma once
// GetSystemMetrics: the sizes of standard window parts that painting and layout code
// asks for, taken from the application's style so they match the widgets shown.

constexpr int SM_CXSCREEN = 0;
constexpr int SM_CYSCREEN = 1;
constexpr int SM_CXVSCROLL = 2;
constexpr int SM_CYHSCROLL = 3;
constexpr int SM_CXBORDER = 5;
constexpr int SM_CYBORDER = 6;
constexpr int SM_CYVSCROLL = 20;
constexpr int SM_CXHSCROLL = 21;
constexpr int SM_CXDOUBLECLK = 36;
constexpr int SM_CYDOUBLECLK = 37;
constexpr int SM_CXEDGE = 45;
constexpr int SM_CYEDGE = 46;

// The metric of `index`; 0 for an index not listed above. Needs a QApplication for the
// style-dependent sizes (scroll bars), else gives the platform's classic values.
int GetSystemMetrics(int index);
