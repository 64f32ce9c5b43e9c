#pragma once

#include <QImage>

#include <vector>

// Every kind of picture a project's painted layer may hold, as ImageReference::Write hands it to the PNG
// encoder (QImage::Format_ARGB32, straight colours): real photographs in colour and in grey, a grey scan
// of text, masked line art, a smooth picture under a soft mask and a smooth gradient.
struct PictureKind {
    const char* name;
    QImage picture;
};
std::vector<PictureKind> PictureKinds();

// Colours that change slowly under a soft round mask, as a painted, cut-out picture has; seed shifts them.
QImage SmoothMaskedPicture(int width, int height, int seed);
