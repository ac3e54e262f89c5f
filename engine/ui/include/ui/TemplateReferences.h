#pragma once
// The images a template's records name elsewhere in the content: each sprite set an
// image-bearing record draws from, and each image file it loads. The game checks at start-up
// that every named set is declared by a sprite table; the content checker checks the sets' frames
// and the files against the pak. Both walk the records through ForEachTemplateImage.

#include <functional>

#include "core/CommonString.h"

struct TTemplate;
class TWidget;

// One image a record names.
struct TTemplateImageRef {
    const TWidget* record = nullptr;
    // Which of the record's images, as its keys name it: "set" or "file" for a record's own image,
    // "checked set", "empty file", "full set" and so on for the images of a check box or a
    // progress bar, "tunerId", "fullId", "handleId" for a tuner, a tile key for a tiled frame.
    const char* part = "";
    bool isSet = false;       // a sprite-set name; otherwise an image path below the images folder
    CommonString name;        // the set or the path, as the template gives it; never empty
    int minFrames = 1;        // the frames the record draws from the set (a pressed button two)
};

// Calls visit for every image of every record of the template, in record order; images a record
// leaves empty are skipped.
void ForEachTemplateImage(const TTemplate& templ, const std::function<void(const TTemplateImageRef&)>& visit);
