#pragma once
// The text of a label (a static control of a business window, in its designer and at run
// time) laid out as the platform the designs come from lays it out: wrapped at words
// (between any two Chinese characters), each line one line height below the one before.
// The Chinese faces the designs name (宋体, 黑体, 楷体, 仿宋 and their kin) have one-em
// cells there; the faces standing in for them here are drawn taller, so a label sized
// for three lines would show two.

#include <QFont>
#include <QRect>
#include <QString>
#include <vector>

class QPainter;

// The distance between two lines of `font`: the em of a face whose cells are one em on
// the designs' platform, else the font's own height.
int LabelLineHeight(const QFont& font);
// The lines of `text` in `font` at `width` pixels: its own line breaks kept, each
// paragraph wrapped; one empty line for an empty text.
std::vector<QString> WrapLabelText(const QString& text, const QFont& font, int width);
// The height the lines of `text` take at `width`.
int LabelTextHeight(const QString& text, const QFont& font, int width);
// Draws the lines of `text` from the top left of `rect` in the painter's pen, clipped to
// `rect`.
void DrawLabelText(QPainter* painter, const QRect& rect, const QString& text, const QFont& font);
