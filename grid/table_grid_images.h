#pragma once
// The images of the table grids' cells (the image list of bitmap 228 that the table view,
// the sub-grid view and the grid bars give their grids). The program carries no bitmaps:
// the images are drawn here, 16 x 16 with a transparent background where the bitmap's
// white was its mask.

#include <QImage>
#include <vector>

// Image 0: the padlock a locked column's heading shows. Drawn once; the caller gets a
// shared copy.
std::vector<QImage> TableGridImages();
