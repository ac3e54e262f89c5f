#pragma once
// The images a template's records name elsewhere in the content: each sprite set an
// image-bearing record draws from, and each image file it loads. The game checks at start-up
// that every named set is declared by a sprite table with the frames the record draws; the content
// checker checks the sets' loads and looks and the files against the pak. Both walk the records
// through ForEachTemplateImage.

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
    // The frames the record draws from the set: without drawnFrames a frame it shows is drawn as
    // nothing; minFrames adds the look of a state the game can draw otherwise (a pressed button's
    // second frame: with one frame the button looks the same pressed).
    int drawnFrames = 1;
    int minFrames = 1;
};

// Calls visit for every image of every record of the template, in record order; images a record
// leaves empty are skipped.
void ForEachTemplateImage(const TTemplate& templ, const std::function<void(const TTemplateImageRef&)>& visit);
