// The property keys of the widget records: every class offers a line to its base first and looks
// at its own keys only when the base did not take it. A key no class takes is ignored by the
// reader. Each number is read in the range ui/UIConfig.h declares for its key, and a word stands
// for a number only where its key declares it: any other value is refused (kept as the reader's
// fault, the field left as it was).
#include "TemplateText.h"
#include "core/LocManager2.h"
#include "ui/TemplateRecords.h"
#include "ui/UIConfig.h"

namespace {

using namespace ui_text;
using namespace ui_config;

// Hands the three channels of color to the shared colour reader.
bool ReadColor(CDataFileReader& values, const Text& key, const Text& value, TRgb& color) {
    return ui_text::ReadColor(values, key, value, color.r, color.g, color.b);
}

// The two texture-forcing words: the bare word, or the key with 1 (0 leaves the format as it was).
bool TextureWord(CDataFileReader& values, const Text& key, const Text& value, const char* word, bool& taken) {
    // The bare form is a line with no key whose value is the word. In the key form,
    // "force_8888_texture 1" forces the format. A 0 or a refused number still sets taken but
    // returns false, so the caller counts the line and leaves the format as it was.
    if (key.Length() == 0 && Is(value, word)) {
        taken = true;
        return true;
    }
    if (!Is(key, word)) return false;
    taken = true;
    int forced = 0;
    return values.ReadInt(key, value, 0, 1, forced) && forced == 1;
}

// An offset of a check box's caption, or the word that stands for none given.
constexpr TWordNumber kTextOffsetWords[] = {{"none", kNoTextOffset}};
// Both spellings stand for 1, the top of the 0 to 1 range textAlign is read in.
constexpr TWordNumber kTextAlignWords[] = {{"side", 1}, {"Side", 1}};
// Words for the 0 to 2 alignments: left, center and right across, and top, center and bottom down.
constexpr TWordNumber kAlignXNumbers[] = {{"left", 0}, {"center", 1}, {"right", 2}};
constexpr TWordNumber kAlignYNumbers[] = {{"top", 0}, {"center", 1}, {"bottom", 2}};

}  // namespace

// Returns 1 for each of its four keys even when the value is refused, so callers stop offering the
// line; 0 hands it on. The given flags are set only when the color or effect was actually read.
int TextDesc::SetProperty(Text& key, Text& value, CDataFileReader& values) {
    if (Is(key, "caption")) {
        // The same bound as a text of the text table: no screen shows more.
        const CommonString given = NameOf(value);
        // A caption longer than kLocMaxTextLength is refused, and the old caption is kept.
        if (static_cast<std::size_t>(given.Length()) <= kLocMaxTextLength)
            caption = given;
        else
            (void)values.Refuse(key, value, "a text of %d characters, more than the %zu a screen can show",
                                given.Length(), kLocMaxTextLength);
    } else if (Is(key, "style")) {
        style = NameOf(value);
    } else if (Is(key, "color")) {
        if (ReadColor(values, key, value, color)) givenFlags |= kTextColorGiven;
    } else if (Is(key, "effect")) {
        if (ReadEffect(values, key, value, effect)) givenFlags |= kTextEffectGiven;
    } else {
        return 0;
    }
    return 1;
}

// Takes a name and up to two frame numbers, each from 1 to kMaxFrames. "a 8" sets both counts to
// 8, and "a 8 4" gives 8 frames with 4 per row. "a" alone only lifts counts that are still 0 to 1.
// A bad number returns before anything changes.
void ImageDesc::SetFile(Text& key, Text& value, CDataFileReader& values) {
    Text parts[3];
    int count = 0;
    if (!SplitList(values, key, value, 1, 3, parts, count)) return;
    int frames[2] = {1, 1};
    for (int i = 1; i < count; ++i)
        if (!values.ReadIntPart(key, value, parts[i], 1, kMaxFrames, frames[i - 1])) return;
    if (frameCount == 0) frameCount = 1;
    if (framesPerRow == 0) framesPerRow = 1;
    file = NameOf(parts[0]);
    if (count == 2) {
        frameCount = framesPerRow = static_cast<short>(frames[0]);
    } else if (count == 3) {
        frameCount = static_cast<short>(frames[0]);
        framesPerRow = static_cast<short>(frames[1]);
    }
}

// Same form as SetFile, but frame counts already set by a file line or an earlier afile line are
// kept. On a fresh image "b 6" gives 6 frames with 6 per row, and "b 6 3" gives 6 and 3. After
// "file a 8 4", only afile changes.
void ImageDesc::SetAFile(Text& key, Text& value, CDataFileReader& values) {
    Text parts[3];
    int count = 0;
    if (!SplitList(values, key, value, 1, 3, parts, count)) return;
    int frames[2] = {0, 0};
    for (int i = 1; i < count; ++i)
        if (!values.ReadIntPart(key, value, parts[i], 1, kMaxFrames, frames[i - 1])) return;
    afile = NameOf(parts[0]);
    // Numbers already set (by a "file" line) are never changed here.
    if (count >= 2) {
        if (frameCount == 0) frameCount = static_cast<short>(frames[0]);
        if (count == 2 && framesPerRow == 0) framesPerRow = frameCount;
    }
    if (count == 3 && framesPerRow == 0) framesPerRow = static_cast<short>(frames[1]);
}

// The set name is stored unchecked and useSet is turned on.
void ImageDesc::SetSet(Text& value) {
    useSet = true;
    set = NameOf(value);
}

// force_4444_texture is tried only when the 8888 word did not take the line. "force_8888_texture
// 0" leaves taken set, skips the 4444 test and returns 1 with textureFormat unchanged.
int ImageDesc::SetProperty(Text& key, Text& value, CDataFileReader& values) {
    bool taken = false;
    if (Is(key, "file")) {
        SetFile(key, value, values);
    } else if (Is(key, "afile")) {
        SetAFile(key, value, values);
    } else if (Is(key, "set")) {
        SetSet(value);
    } else if (Is(key, "frame")) {
        (void)ReadField(values, key, value, value, 0, kMaxFrames - 1, frame);
    } else if (TextureWord(values, key, value, "force_8888_texture", taken)) {
        textureFormat = 1;
    } else if (!taken && TextureWord(values, key, value, "force_4444_texture", taken)) {
        textureFormat = 2;
    } else {
        return taken ? 1 : 0;
    }
    return 1;
}

// txtid is stored as given. size takes two numbers from 0 to kMaxScreenSide; a refused pair leaves
// width and height as they were, but the key still counts as taken.
int TWidget::SetProperty(Text& key, Text& value, CDataFileReader& values) {
    if (Is(key, "txtid")) {
        txtid = NameOf(value);
        return 1;
    }
    if (Is(key, "size")) {
        int size[2] = {};
        if (values.ReadInts(key, value, 2, 0, kMaxScreenSide, size)) {
            width = static_cast<short>(size[0]);
            height = static_cast<short>(size[1]);
        }
        return 1;
    }
    return 0;
}

// TWidget keys come first, then the image keys.
int TImage::SetProperty(Text& key, Text& value, CDataFileReader& values) {
    if (TWidget::SetProperty(key, value, values)) return 1;
    return image.SetProperty(key, value, values);
}

// Image keys come first, then text keys, then shoulder: "left" gives 1, "right" gives 2, and any
// other value gives 0 with no fault.
int TButton::SetProperty(Text& key, Text& value, CDataFileReader& values) {
    if (TImage::SetProperty(key, value, values)) return 1;
    if (text.SetProperty(key, value, values)) return 1;
    if (!Is(key, "shoulder")) return 0;
    shoulder = Is(value, "left") ? 1 : Is(value, "right") ? 2 : 0;
    return 1;
}

// textAlign takes 0, 1 or the side words. textOffset takes -kMaxScreenSide to kMaxScreenSide, or
// "none", which stores kNoTextOffset. The checked-image keys use the same file, afile and set
// reads as the base image.
int TCheckBox::SetProperty(Text& key, Text& value, CDataFileReader& values) {
    if (TButton::SetProperty(key, value, values)) return 1;
    int read = 0;
    if (Is(key, "textAlign")) {
        if (ReadNumberOrWord(values, key, value, value, 0, 1, kTextAlignWords, read))
            textAlign = static_cast<unsigned char>(read);
    } else if (Is(key, "textOffset")) {
        if (ReadNumberOrWord(values, key, value, value, -kMaxScreenSide, kMaxScreenSide, kTextOffsetWords, read))
            textOffset = static_cast<short>(read);
    } else if (Is(key, "file_checked")) {
        checkedImage.SetFile(key, value, values);
    } else if (Is(key, "afile_checked")) {
        checkedImage.SetAFile(key, value, values);
    } else if (Is(key, "set_checked")) {
        checkedImage.SetSet(value);
    } else {
        return 0;
    }
    return 1;
}

int TWText::SetProperty(Text& key, Text& value, CDataFileReader& values) {
    if (TWidget::SetProperty(key, value, values)) return 1;
    return text.SetProperty(key, value, values);
}

// mt_align takes 0 to 2 or left, center and right; row_add_dy takes -kMaxTextSpacing to
// kMaxTextSpacing. Each returns 1 even when its value is refused.
int TTextMulti::SetProperty(Text& key, Text& value, CDataFileReader& values) {
    if (TWText::SetProperty(key, value, values)) return 1;
    if (Is(key, "mt_align")) {
        (void)ReadNumberOrWord(values, key, value, value, 0, 2, kAlignXNumbers, mt_align);
        return 1;
    }
    if (Is(key, "row_add_dy")) {
        (void)values.ReadInt(key, value, -kMaxTextSpacing, kMaxTextSpacing, row_add_dy);
        return 1;
    }
    return 0;
}

// The extracted name picks the type: "1" or buildDate, "3" or shopLink, "4" or shopLink2. Any
// other value, "2" included, gives kInfoVersion without a fault.
int TTextInfo::SetProperty(Text& key, Text& value, CDataFileReader& values) {
    if (TWText::SetProperty(key, value, values)) return 1;
    if (!Is(key, "infoType")) return 0;
    const Text name = Parser::ExtractName(value);
    if (Is(name, "1") || Is(name, "buildDate"))
        infoType = kInfoBuildDate;
    else if (Is(name, "3") || Is(name, "shopLink"))
        infoType = kInfoShopLink;
    else if (Is(name, "4") || Is(name, "shopLink2"))
        infoType = kInfoShopLink2;
    else
        infoType = kInfoVersion;
    return 1;
}

// Each of the two images has its own file, afile, set and frame key, with frames read in 0 to
// kMaxFrames - 1.
int TProgress::SetProperty(Text& key, Text& value, CDataFileReader& values) {
    if (TWidget::SetProperty(key, value, values)) return 1;
    if (Is(key, "file_empty")) {
        emptyImage.SetFile(key, value, values);
    } else if (Is(key, "file_full")) {
        fullImage.SetFile(key, value, values);
    } else if (Is(key, "afile_empty")) {
        emptyImage.SetAFile(key, value, values);
    } else if (Is(key, "afile_full")) {
        fullImage.SetAFile(key, value, values);
    } else if (Is(key, "set_empty")) {
        emptyImage.SetSet(value);
    } else if (Is(key, "set_full")) {
        fullImage.SetSet(value);
    } else if (Is(key, "frame_empty")) {
        (void)ReadField(values, key, value, value, 0, kMaxFrames - 1, emptyImage.frame);
    } else if (Is(key, "frame_full")) {
        (void)ReadField(values, key, value, value, 0, kMaxFrames - 1, fullImage.frame);
    } else {
        return 0;
    }
    return 1;
}

int TTiledBG::SetProperty(Text& key, Text& value, CDataFileReader& values) {
    if (TWidget::SetProperty(key, value, values)) return 1;
    // The key is matched against g_TileKeys in place order, and its tile name is stored as given.
    for (int place = 0; place < kTileCount; ++place) {
        if (!Is(key, g_TileKeys[place])) continue;
        tiles[place] = NameOf(value);
        // Only the side columns count as border tiles; top, bottom and center do not.
        const bool middleColumn = place == kTileTop || place == kTileCenter || place == kTileBottom;
        if (!middleColumn) hasBorderTiles = true;
        return 1;
    }
    // single_set ignores its value and also counts as border tiles.
    if (Is(key, "single_set")) {
        hasBorderTiles = true;
        single_set = true;
        return 1;
    }
    // own_tiles takes two numbers from 0 to kMaxPanelTiles; only a good pair turns own_tiles on
    // and sets the repeats.
    if (Is(key, "own_tiles")) {
        int repeats[2] = {};
        if (values.ReadInts(key, value, 2, 0, kMaxPanelTiles, repeats)) {
            own_tiles = true;
            ownTilesX = static_cast<signed char>(repeats[0]);
            ownTilesY = static_cast<signed char>(repeats[1]);
        }
        return 1;
    }
    return 0;
}

// The value is tested before any key, so a line whose value is "vertical" sets vertical whatever
// its key, unless TWidget took the line. Frames are read in 0 to 255, and step and max in 1 to
// kMaxTunerValue.
int TTuner::SetProperty(Text& key, Text& value, CDataFileReader& values) {
    if (TWidget::SetProperty(key, value, values)) return 1;
    if (Is(value, "vertical")) {
        vertical = true;
    } else if (Is(key, "tunerId")) {
        tunerId = NameOf(value);
    } else if (Is(key, "tunerFrame")) {
        (void)ReadField(values, key, value, value, 0, 255, tunerFrame);
    } else if (Is(key, "fullId")) {
        fullId = NameOf(value);
    } else if (Is(key, "fullFrame")) {
        (void)ReadField(values, key, value, value, 0, 255, fullFrame);
    } else if (Is(key, "handleId")) {
        handleId = NameOf(value);
    } else if (Is(key, "step")) {
        (void)ReadField(values, key, value, value, 1, kMaxTunerValue, step);
    } else if (Is(key, "max")) {
        (void)ReadField(values, key, value, value, 1, kMaxTunerValue, max);
    } else if (Is(key, "offsetLeft")) {
        (void)ReadField(values, key, value, value, 0, kMaxScreenSide, offsetLeft);
    } else if (Is(key, "offsetRight")) {
        (void)ReadField(values, key, value, value, 0, kMaxScreenSide, offsetRight);
    } else {
        return 0;
    }
    return 1;
}

// Shared by TDialog and TRoot; with takesModal false, a "modal" line is not taken here. modal maps
// "children" and "position" to their modes and any other value to kModalDefault. hasColor is set
// only when the color was read.
int TDialog::SetDialogProperty(Text& key, Text& value, CDataFileReader& values, bool takesModal) {
    if (TWidget::SetProperty(key, value, values)) return 1;
    if (Is(key, "bgCenterTilesX")) {
        (void)ReadField(values, key, value, value, 0, kMaxPanelTiles, bgCenterTilesX);
    } else if (Is(key, "bgCenterTilesY")) {
        (void)ReadField(values, key, value, value, 0, kMaxPanelTiles, bgCenterTilesY);
    } else if (Is(key, "background")) {
        background = NameOf(value);
    } else if (Is(key, "color")) {
        if (ReadColor(values, key, value, color)) hasColor = true;
    } else if (Is(key, "size_method")) {
        (void)ReadField(values, key, value, value, 0, 1, size_method);
    } else if (takesModal && Is(key, "modal")) {
        modal = Is(value, "children") ? kModalChildren : Is(value, "position") ? kModalPosition : kModalDefault;
    } else {
        return 0;
    }
    return 1;
}

// Dialogs take the modal key.
int TDialog::SetProperty(Text& key, Text& value, CDataFileReader& values) {
    return SetDialogProperty(key, value, values, true);
}

// Dialog keys without modal come first, then the background alignments. alignBg is read across
// with left, center and right, and alignBgV down with top, center and bottom, both from 0 to 2.
int TRoot::SetProperty(Text& key, Text& value, CDataFileReader& values) {
    if (SetDialogProperty(key, value, values, false)) return 1;
    int read = 0;
    if (Is(key, "alignBg")) {
        if (ReadNumberOrWord(values, key, value, value, 0, 2, kAlignXNumbers, read))
            alignBg = static_cast<unsigned char>(read);
    } else if (Is(key, "alignBgV")) {
        if (ReadNumberOrWord(values, key, value, value, 0, 2, kAlignYNumbers, read))
            alignBgV = static_cast<unsigned char>(read);
    } else {
        return 0;
    }
    return 1;
}
