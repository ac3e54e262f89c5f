/*
 * Walks every widget record of a template and reports each image file or image set it names to one
 * callback, so a caller can gather or check the images a template needs. ForEachTemplateImage
 * picks the image fields by record kind and passes each to VisitImage, for a file or a set with
 * one chosen frame, or to VisitSet, for a set drawn frame by frame. Both helpers skip empty names.
 * VisitImage builds its part label in one scratch string that the next call overwrites, so a
 * callback must copy ref.part if it keeps it.
 */
#include "ui/TemplateReferences.h"

#include <algorithm>
#include <string>

#include "ui/Template.h"
#include "ui/TemplateRecords.h"

namespace {

// The own image of a record, or one of its named images ("checked", "empty", "full"); minFrames adds
// the frames of a look the record can do without.
void VisitImage(const TWidget* record, const char* part, const ImageDesc& image, int minFrames,
                const std::function<void(const TTemplateImageRef&)>& visit, std::string& scratch) {
    TTemplateImageRef ref;
    ref.record = record;
    if (image.useSet) {
        if (image.set.Length() == 0) return;
        ref.isSet = true;
        ref.name = image.set;
        // A frame index of 3 needs 4 frames, and -1 still counts as 1. For a button showing frame
        // 0, drawnFrames is 1 but minFrames is 2.
        ref.drawnFrames = std::max(1, image.frame + 1);
        ref.minFrames = std::max(minFrames, ref.drawnFrames);
    } else {
        if (image.file.Length() == 0) return;
        ref.name = image.file;
    }
    // With part "checked" and a set, the label is "checked set". With an empty part and a file, it
    // is "file".
    scratch = part[0] != '\0' ? std::string(part) + (ref.isSet ? " set" : " file") : (ref.isSet ? "set" : "file");
    ref.part = scratch.c_str();
    visit(ref);
}

// A set the record draws every frame of, up to minFrames.
void VisitSet(const TWidget* record, const char* part, const CommonString& set, int minFrames,
              const std::function<void(const TTemplateImageRef&)>& visit) {
    if (set.Length() == 0) return;
    visit(TTemplateImageRef{
        .record = record, .part = part, .isSet = true, .name = set, .drawnFrames = minFrames, .minFrames = minFrames});
}

}  // namespace

void ForEachTemplateImage(const TTemplate& templ, const std::function<void(const TTemplateImageRef&)>& visit) {
    std::string scratch;
    // Null slots are skipped, and kinds without a case report nothing.
    for (int w = 0; w < templ.widgets.count; ++w) {
        const TWidget* r = templ.widgets.data[w];
        if (r == nullptr) continue;
        switch (r->kind) {
            case kWidgetImage:
                VisitImage(r, "", static_cast<const TImage*>(r)->image, 1, visit, scratch);
                break;
            case kWidgetButton:
                // A game button shows frame 1 while it is pressed.
                VisitImage(r, "", static_cast<const TButton*>(r)->image, 2, visit, scratch);
                break;
            case kWidgetCheckBox:
                VisitImage(r, "", static_cast<const TCheckBox*>(r)->image, 1, visit, scratch);
                VisitImage(r, "checked", static_cast<const TCheckBox*>(r)->checkedImage, 1, visit, scratch);
                break;
            case kWidgetProgress:
                VisitImage(r, "empty", static_cast<const TProgress*>(r)->emptyImage, 1, visit, scratch);
                VisitImage(r, "full", static_cast<const TProgress*>(r)->fullImage, 1, visit, scratch);
                break;
            case kWidgetTuner: {
                const auto* t = static_cast<const TTuner*>(r);
                // The drawn frame count is also the least the set must hold: tunerFrame 4 means a
                // set of at least 5 frames.
                VisitSet(r, "tunerId", t->tunerId, t->tunerFrame + 1, visit);
                VisitSet(r, "fullId", t->fullId, t->fullFrame + 1, visit);
                VisitSet(r, "handleId", t->handleId, 1, visit);
                break;
            }
            case kWidgetTiledBG: {
                const auto* t = static_cast<const TTiledBG*>(r);
                // One set holding the nine tiles, or a set per tile.
                for (int i = 0; i < kTileCount; ++i)
                    VisitSet(r, g_TileKeys[i], t->tiles[i], t->single_set && i == kTileCenter ? 9 : 1, visit);
                break;
            }
            default:
                break;
        }
    }
}
