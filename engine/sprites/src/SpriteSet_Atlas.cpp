// CSpriteSet: the atlas data file, a text list of named rectangles of the set's image.
#include <cstddef>
#include <memory>
#include <new>
#include <string>

#include "SpriteImages.h"
#include "core/DataFileReader.h"
#include "core/MemFile.h"
#include "core/Parser.h"
#include "core/TwinCheck.h"
#include "render/ImageDecode.h"
#include "sprites/SpriteHost.h"
#include "sprites/SpriteSet.h"

namespace {

// The lines of one item, in the file's order.
constexpr const char* kItemFields[] = {"name", "x", "y", "width", "height"};
constexpr int kItemLines = 5;

}  // namespace

int CSpriteSet::ReadTextureAtlasItems(CommonString& fault) {
    // Cleared first, so the early returns below (no atlas data, no memory file, no frame 0, no
    // openable file) leave it empty; only the byte reader fills it.
    fault = CommonString();
    // A set with no atlas data to read counts as success: 1 with no items.
    if (!m_bHasAtlasData || m_AtlasDataFile.Length() == 0 || m_pGame == nullptr) {
        return 1;
    }
    const CommonString path = m_pGame->GetImagesDirectory() + m_AtlasDataFile;
    std::unique_ptr<CMemoryFile> file(m_pGame->CreateMemoryFileObject());
    if (file == nullptr) {
        return 0;
    }
    bool items2x = false;
    if (m_pGame->RenderSwitches().m_bDoubleResolution) {
        // Frame 0 is the set's picture; whether it is the 2x one decides which data file's
        // coordinates match its texels.
        IDibBitmap* image = GetFrame(0);
        if (image == nullptr) {
            return 0;
        }
        if (sprites_detail::Is2xImage(image)) {
            const CommonString twin = m_pGame->GetImagePathFor2XImage(path);
            if (twin.Length() == 0 || file->Open(m_pGame, twin.GetDataConst(), FileMode::Read) == 0) {
                return 0;
            }
            items2x = true;
        } else if (file->Open(m_pGame, path.GetDataConst(), FileMode::Read) == 0) {
            return 0;
        }
    } else if (file->Open(m_pGame, path.GetDataConst(), FileMode::Read) == 0) {
        // At 1x, a missing plain file falls back to the 2x twin, whose numbers are then halved.
        const CommonString twin = m_pGame->GetImagePathFor2XImage(path);
        if (twin.Length() == 0 || file->Open(m_pGame, twin.GetDataConst(), FileMode::Read) == 0) {
            return 0;
        }
        items2x = true;
    }
    const int size = file->GetSize();
    const char* bytes = static_cast<const char*>(file->GetBuffer());
    // A null or empty buffer becomes an empty view, which the reader refuses as having no count
    // line.
    const std::span<const char> view = bytes != nullptr && size > 0
                                           ? std::span<const char>(bytes, static_cast<std::size_t>(size))
                                           : std::span<const char>();
    // The rectangles are cut from the set's own picture: each must lie inside it.
    int width = 0, height = 0;
    sprites_detail::StoredSize(GetFrame(0), width, height);
    // Halving is only needed when 2x items meet a 1x picture; at double resolution a 2x file goes
    // with a 2x picture as it is.
    return ReadTextureAtlasItemsFromBytes(view, path.GetDataConst(),
                                          items2x && !m_pGame->RenderSwitches().m_bDoubleResolution, width, height,
                                          &fault);
}

// The bytes are a count line, then five lines per item in kItemFields order. It returns 1 with the
// items stored, or 0 with the list emptied and fault set.
int CSpriteSet::ReadTextureAtlasItemsFromBytes(std::span<const char> bytes, const char* name, bool halve,
                                               int imageWidth, int imageHeight, CommonString* fault) {
    using Text = CDataFileReader::TText;
    // A set loaded again reads its atlas again; the earlier items would only pile up.
    m_AtlasItems.RemoveAll();
    m_AtlasItems.growBy = 50;
    // Items of the 2x picture read for the 1x one count its pixels twice.
    const int scale = halve ? 2 : 1;
    // Limits are in the file's own pixels. For a 256-wide 1x picture read from a 2x file, the
    // width limit is 512; a size of 0 or less falls back to kMaxImageSide.
    const int sides[2] = {(imageWidth > 0 ? imageWidth : kMaxImageSide) * scale,
                          (imageHeight > 0 ? imageHeight : kMaxImageSide) * scale};
    CDataFileReader reader(name);
    // A look-up finds the first item of a name: a second would never be cut.
    CTwinCheck names;
    int count = -1;  // the first line's, once read
    int field = 0;   // the line of the item being read
    int numbers[kItemLines - 1] = {};
    CommonString itemName;
    bool noMemory = false;
    TParseInput input = ParseInputOf(bytes, name);
    (void)reader.ReadLines(input, [&](const Text& line) {
        // A count of 0 is accepted, but then any further line is refused as more than the count.
        if (count < 0) return reader.ReadInt(Text("count"), line, 0, kSpriteSetMaxFrames, count);
        const Text key(kItemFields[field]);
        if (field == 0) {
            if (m_AtlasItems.count == count)
                return reader.Refuse(key, line, "more lines than the %d items the first line counts", count);
            itemName = CommonString(line.GetData());
            // Any result but New stops the reading, so a repeated name fails the whole file.
            if (names.AddRecord(reader, key, line, "item", itemName, "items") != CTwinCheck::EAdd::New) return false;
            field = 1;
            return true;
        }
        // x and y from the picture's corner, width and height of at least a pixel, all inside it.
        const int axis = (field - 1) % 2;
        int& number = numbers[field - 1];
        if (field <= 2) {
            if (!reader.ReadInt(key, line, 0, sides[axis] - 1, number)) return false;
        } else {
            if (!reader.ReadInt(key, line, 1, sides[axis], number)) return false;
            const int start = numbers[axis];
            // Written as a subtraction so no sum is formed. With a limit of 512 and x 500, a width
            // of 20 exceeds 12 and is refused.
            if (number > sides[axis] - start)
                return reader.Refuse(key, line, "the item %s runs from %d to %d, past the %d pixels of the picture",
                                     CDataFileReader::Shown(itemName.GetDataConst()).c_str(), start,
                                     start + number, sides[axis]);
        }
        // The height line completes an item; field returns to 0 for the next name.
        if (++field < kItemLines) return true;
        field = 0;
        auto* item = new (std::nothrow) CSpriteSetTextureAtlasItem();
        if (item == nullptr) {
            noMemory = true;
            return false;
        }
        item->m_Name = itemName;
        item->m_uNameHash = CalculateSpriteSetNameHashCode(item->m_Name.GetDataConst());
        // Halving truncates: a 2x x of 101 becomes 50.
        item->m_x = numbers[0] / scale;
        item->m_y = numbers[1] / scale;
        item->m_Width = numbers[2] / scale;
        item->m_Height = numbers[3] / scale;
        // On a failed Add the list does not hold the item, so it is deleted here.
        if (m_AtlasItems.Add(item) == 0) {
            delete item;
            noMemory = true;
            return false;
        }
        return true;
    });
    std::string refused = reader.Fault().Length() > 0 ? reader.Fault().GetDataConst() : "";
    // The end checks run only when nothing was reported yet. On a memory failure, fault gets just
    // the reader's own text.
    if (refused.empty() && !noMemory && count < 0)
        refused = std::string(name) + ": no item count on its first line: the file is empty or no atlas";
    // A file ending partway through counts as cut short. With count 3, two items and the third's
    // name, this reports item 3 of the 3.
    if (refused.empty() && !noMemory && (field != 0 || m_AtlasItems.count < count))
        refused = std::string(name) + ": the file ends inside item " + std::to_string(m_AtlasItems.count + 1) +
                  " of the " + std::to_string(count) + " its first line counts: it is cut short";
    if (refused.empty() && !noMemory) return 1;
    // No partial list is kept on any failure.
    m_AtlasItems.RemoveAll();
    if (fault != nullptr) *fault = CommonString(refused.c_str());
    return 0;
}
