// The farm manager's readers: the yard table and the per-yard object files.
#include <cstdint>
#include <new>

#include "app/GameBase.h"
#include "core/Parser.h"
#include "game/farm/FarmManager.h"
#include "game/progress/DataFile.h"

namespace {

using Text = CommonStringRS<50>;

// Generous bounds from what the game can use: a yard sells a few dozen objects at prices of a
// few hundred coins; a star needs at least one point and at most what such prices add up to;
// offsets and shapes stay within a few screens of the object.
constexpr int kMaxFarmPrice = 1000000;
constexpr int kMaxStarPoints = 1000000;
constexpr int kMaxYardObjectDefs = 1000;
constexpr int kMaxYards = 64;
constexpr int kMostStars = 3;
constexpr int kMaxPixels = 4096;
constexpr int kMaxShapeNumbers = 20;
// The points of one object's effect shape, over all its lines: the emitter walks the shape's
// segments for every particle it places (up to 64 a frame). Ten lines of the most a line gives;
// the game's own shapes have at most 3 points.
constexpr int kMaxShapePoints = 10 * kMaxShapeNumbers / 2;
constexpr int kMinScale = kFixed16One / 16;            // 1/16 in 16.16
constexpr int kMaxScale = 16 * kFixed16One;            // 16 times
constexpr int kMaxWindSpeed = kFixed16One;             // a whole sway a frame, either way (16.16)
constexpr int kMaxShadowOffset = 2 * kFixedOne;        // twice the image height, either way (24.8)
constexpr int kMaxParticlesPerFrame = 64 * kFixedOne;  // 24.8
constexpr int kMaxAnimSpeed = 100 * kFixedOne;         // frames per 33 game frames (24.8)
constexpr int kFullTurnDegrees = 360;

constexpr const char* kMemberYards = "Data\\yards.txt";

// The words of a definition's `flag` and `spot` keys.
constexpr const char* kFlagWords[] = {"movable", "ground", "norotate"};
constexpr const char* kSpotNames[] = {"eat", "drink", "heat", "smile", "music", "question", "picture", "jumping"};

CommonString Unquoted(const Text& value) { return CommonString(Parser::ExtractName(value).GetData()); }

// The name a block left open at the end of a file is told by: its id, or "?" without one.
CommonString OpenBlockName(const CommonString& id) { return id.Length() > 0 ? id : CommonString("?"); }

// A yard's object file as its messages name it.
CommonString ObjectFileMember(const YardDef* yard) {
    return yard != nullptr && yard->file.Length() > 0 ? CommonString("Data\\") + yard->file
                                                      : CommonString("the object file");
}

// The keys of an object's block that add to a list, each line another flag or point.
constexpr const char* kObjectListKeys[] = {"flag", "spot_point", "effects_shape", "effects_shape_seg"};

// The block keywords of an object file, in category order.
constexpr const char* kCategoryKeywords[kFarmCategoryCount] = {"bird", "plant", "comfort", "decor"};

int CategoryOfKeyword(const Text& key) {
    for (int i = 0; i < kFarmCategoryCount; ++i)
        if (key.IsEqual(kCategoryKeywords[i])) return i;
    return -1;
}

// The shape points of an effects_shape or effects_shape_seg value: pairs of whole pixels, 2 to
// 20 numbers. True when points were appended; a value of any other count is refused.
bool AppendShapePoints(CDataFileReader& reader, FarmObjectDef& def, const Text& key, const Text& value) {
    Text parts[kMaxShapeNumbers + 1];
    int count = 0;
    Parser::GetSubStringsArrayVar(value, kMaxShapeNumbers + 1, parts, count);
    if (count < 2 || count > kMaxShapeNumbers || count % 2 != 0)
        return reader.Refuse(key, value, "%d numbers where pairs of 2 to %d are expected", count, kMaxShapeNumbers);
    if (def.effectShape.count + count / 2 > kMaxShapePoints)
        return reader.Refuse(key, value, "more than the %d shape points an object may have", kMaxShapePoints);
    int numbers[kMaxShapeNumbers];
    for (int i = 0; i < count; ++i)
        if (!reader.ReadIntPart(key, value, parts[i], -kMaxPixels, kMaxPixels, numbers[i])) return false;
    for (int i = 0; i + 1 < count; i += 2) {
        TVector2D_16 point;
        point.x = numbers[i] * kFixed16One;
        point.y = numbers[i + 1] * kFixed16One;
        if (!def.effectShape.Add(point)) return false;
    }
    return true;
}

// A value of two whole pixels as a 24.8 point.
bool ReadPoint(CDataFileReader& reader, const Text& key, const Text& value, TVector2D& point) {
    int xy[2];
    if (!reader.ReadInts(key, value, 2, -kMaxPixels, kMaxPixels, xy)) return false;
    point.x = xy[0] * kFixedOne;
    point.y = xy[1] * kFixedOne;
    return true;
}

void ReadColour(CDataFileReader& reader, const Text& key, const Text& value, std::uint8_t* rgb) {
    int parts[3];
    if (!reader.ReadInts(key, value, 3, 0, 255, parts)) return;
    for (int i = 0; i < 3; ++i) rgb[i] = static_cast<std::uint8_t>(parts[i]);
}

// The yard id and star count of a show_after or unlock_after value; a missing count reads 0.
void ReadYardCondition(CDataFileReader& reader, const Text& key, const Text& value, CommonString& id, int& stars) {
    Text parts[3];
    int count = 0;
    Parser::GetSubStringsArrayVar(value, 3, parts, count);
    if (count > 2) {
        reader.Refuse(key, value, "a yard and a number of stars are expected");
        return;
    }
    int read = 0;
    if (count == 2 && !reader.ReadIntPart(key, value, parts[1], 0, kMostStars, read)) return;
    id = Unquoted(parts[0]);
    stars = read;
}

// A switch of the definition (0 or 1).
void ReadSwitch(CDataFileReader& reader, const Text& key, const Text& value, int& target) {
    bool on = false;
    if (reader.ReadSwitch(key, value, on)) target = on ? 1 : 0;
}

bool ReadDefinitionKey(CDataFileReader& reader, FarmObjectDef& def, const Text& key, const Text& value) {
    struct TTextKey {
        const char* key;
        CommonString FarmObjectDef::*field;
    };
    static constexpr TTextKey kTextKeys[] = {
        {"name", &FarmObjectDef::name},      {"desc", &FarmObjectDef::desc},
        {"name_id", &FarmObjectDef::nameId}, {"desc_id", &FarmObjectDef::descId},
        {"sprite", &FarmObjectDef::sprite},  {"icon_sprite", &FarmObjectDef::iconSprite},
        {"image", &FarmObjectDef::image},    {"effects_name", &FarmObjectDef::effectName},
    };
    for (const TTextKey& entry : kTextKeys) {
        if (key.IsEqual(entry.key)) {
            def.*entry.field = Unquoted(value);
            return true;
        }
    }
    int word = 0;
    if (key.IsEqual("price")) {
        reader.ReadInt(key, value, 0, kMaxFarmPrice, def.price);
    } else if (key.IsEqual("default")) {
        def.flags |= kFarmFlagDefault;
    } else if (key.IsEqual("flag")) {
        if (reader.ReadWord(key, value, kFlagWords, word)) {
            if (word == 0) def.flags |= kFarmFlagMovable;
            if (word == 1) def.flags |= kFarmFlagGround;
            if (word == 2) def.canRotate = false;
        }
    } else if (key.IsEqual("spot")) {
        const Text name = Parser::ExtractName(value);
        if (reader.ReadWordPart(key, value, name, kSpotNames, word)) def.spot = CommonString(name.GetData());
    } else if (key.IsEqual("face_offset")) {
        reader.ReadInts(key, value, 2, -kMaxPixels, kMaxPixels, def.faceOffset);
    } else if (key.IsEqual("scale")) {
        reader.ReadFixed(key, value, 16, kMinScale, kMaxScale, def.scale);
    } else if (key.IsEqual("drag_bottom_offset")) {
        reader.ReadInt(key, value, kNoDragBottomOffset, kMaxPixels, def.dragBottomOffset);
    } else if (key.IsEqual("effects_shape")) {
        AppendShapePoints(reader, def, key, value);
    } else if (key.IsEqual("effects_shape_seg")) {
        if (AppendShapePoints(reader, def, key, value)) def.effectShapeIsPoints = true;
    } else if (key.IsEqual("effects_center")) {
        ReadPoint(reader, key, value, def.effectCenter);
    } else if (key.IsEqual("effects_shape_closed")) {
        reader.ReadSwitch(key, value, def.effectShapeClosed);
    } else if (key.IsEqual("effects_particles_per_frame")) {
        reader.ReadFixed(key, value, 8, 0, kMaxParticlesPerFrame, def.particlesPerFrame);
    } else if (key.IsEqual("spot_point")) {
        TVector2D point;
        if (ReadPoint(reader, key, value, point)) return def.spotPoints.Add(point) != 0;
    } else if (key.IsEqual("spot_look")) {
        ReadPoint(reader, key, value, def.spotLook);
    } else if (key.IsEqual("moves_on_wind")) {
        ReadSwitch(reader, key, value, def.movesOnWind);
    } else if (key.IsEqual("obj_is_baloon")) {
        ReadSwitch(reader, key, value, def.isBalloon);
    } else if (key.IsEqual("obj_is_jumper")) {
        ReadSwitch(reader, key, value, def.isJumper);
    } else if (key.IsEqual("moves_on_wind_counter")) {
        reader.ReadFixed(key, value, 16, -kMaxWindSpeed, kMaxWindSpeed, def.windSpeed);
    } else if (key.IsEqual("shadow_offset")) {
        reader.ReadFixed(key, value, 8, -kMaxShadowOffset, kMaxShadowOffset, def.shadowOffset);
    } else if (key.IsEqual("obj_shadow_angle")) {
        reader.ReadInt(key, value, -kFullTurnDegrees, kFullTurnDegrees, def.shadowAngle);
    } else if (key.IsEqual("obj_shadow_angle_horz_shift")) {
        reader.ReadInt(key, value, -kMaxPixels, kMaxPixels, def.shadowHorzShift);
    } else if (key.IsEqual("anim_speed")) {
        int speed = 0;
        if (reader.ReadFixed(key, value, 8, 0, kMaxAnimSpeed, speed))
            def.animSpeed = static_cast<float>(speed) / static_cast<float>(kFixedOne);
    }
    return true;
}

}  // namespace

int SpotTypeFromName(const CommonString& name) {
    for (int i = 0; i < static_cast<int>(sizeof kSpotNames / sizeof kSpotNames[0]); ++i)
        if (name.IsEqual(kSpotNames[i])) return i + 1;
    return 0;
}

bool CFarmManager::PostConstruct() {
    if (m_pGame == nullptr) return false;
    if (!ReadYardsDefFromFile(m_pGame->GetModuleDirectory() + CommonString(kMemberYards))) return false;
    for (int i = 0; i < m_Yards.count; ++i)
        if (!ReadObjectDefsFromFile(m_Yards[i])) return false;
    return true;
}

bool CFarmManager::CheckTables(CommonString& failure, int yardCount, const TDataNameTest& hasSpriteSet,
                               const TDataNameTest& hasPakMember) const {
    if (yardCount > 0 && m_Yards.count != yardCount)
        return RefuseDataFile(failure, kMemberYards, "%d yards, where the game shows exactly %d", m_Yards.count,
                              yardCount);
    for (int i = 0; i < m_Yards.count; ++i) {
        const YardDef* yard = m_Yards.data[i];
        const char* id = yard->id.GetDataConst() != nullptr ? yard->id.GetDataConst() : "";
        const struct {
            const char* key;
            const CommonString& yard;
        } conditions[] = {{"show_after", yard->showAfter}, {"unlock_after", yard->unlockAfter}};
        for (const auto& condition : conditions) {
            const CommonString& named = condition.yard;
            if (named.Length() < 1 || named.IsEqual(kUnlockAfterAllPrevious)) continue;
            bool known = false;
            for (int j = 0; j < m_Yards.count && !known; ++j) known = j != i && m_Yards.data[j]->id == named;
            if (!known)
                return RefuseDataFile(failure, kMemberYards,
                                      "the yard %s names the yard %s (%s), which the table does "
                                      "not have",
                                      id, named.GetDataConst(), condition.key);
        }
        const CommonString member = ObjectFileMember(yard);
        int objects = 0;
        for (const auto& category : yard->objects) objects += category.count;
        // A yard without objects is a black yard with an empty shop (thousands, which take minutes
        // to open, are refused while the file is read).
        if (objects < 1)
            return RefuseDataFile(failure, member.GetDataConst(),
                                  "%d objects for the yard %s, where 1 to %d are expected", objects, id,
                                  kMaxYardObjectDefs);
        bool background = false;
        for (const auto& category : yard->objects) {
            for (int d = 0; d < category.count; ++d) {
                const FarmObjectDef& def = *category.data[d];
                const bool forSale = (def.flags & kFarmFlagDefault) == 0;
                background = background || (def.id.IsEqual(kYardBackgroundObject) && !forSale);
                // The yard lets the player move and sell only movable objects; a fixed one bought
                // would stand at its position taken as screen pixels, for ever.
                if (forSale && (def.flags & kFarmFlagMovable) == 0)
                    return RefuseDataFile(failure, member.GetDataConst(),
                                          "the object %s (line %d) is for sale but not movable (\"flag = movable\"): "
                                          "once bought it could be neither moved nor sold",
                                          def.id.GetDataConst() != nullptr ? def.id.GetDataConst() : "", def.line);
                if (!CheckReferences(failure, member, def, hasSpriteSet, hasPakMember)) return false;
            }
        }
        if (!background)
            return RefuseDataFile(failure, member.GetDataConst(),
                                  "no default object %s, the background of the yard %s (\"decor = %s\" with "
                                  "\"default = 1\")",
                                  kYardBackgroundObject, id, kYardBackgroundObject);
    }
    return true;
}

bool CFarmManager::CheckReferences(CommonString& failure, const CommonString& member, const FarmObjectDef& def,
                                   const TDataNameTest& hasSpriteSet, const TDataNameTest& hasPakMember) {
    const char* id = def.id.GetDataConst() != nullptr ? def.id.GetDataConst() : "";
    const struct {
        const char* key;
        const CommonString& set;
    } sets[] = {{"sprite", def.sprite}, {"icon_sprite", def.iconSprite}};
    for (const auto& set : sets)
        if (hasSpriteSet && set.set.Length() > 0 && !hasSpriteSet(set.set.GetDataConst()))
            return RefuseDataFile(failure, member.GetDataConst(),
                                  "the object %s shows the sprite set %s (%s), which no sprite table defines", id,
                                  set.set.GetDataConst(), set.key);
    if (!hasPakMember || def.effectName.Length() < 1) return true;
    const CommonString effect = CommonString("Effects\\") + def.effectName + CommonString(".pfd");
    if (!hasPakMember(effect.GetDataConst()))
        return RefuseDataFile(failure, member.GetDataConst(),
                              "the object %s has the effect %s (effects_name), which the pak does not hold", id,
                              effect.GetDataConst());
    return true;
}

bool CFarmManager::ReadYardsDefFromFile(CommonString path) {
    m_ReadFailure = CommonString();
    const bool opened = ReadPakDataFile(m_pGame, path, [this](IFile* file) { return ReadYardsDefFromFile(file); });
    if (!opened && m_ReadFailure.Length() < 1)
        m_ReadFailure = CommonString(kMemberYards) + CommonString(": cannot be opened or read in the paks");
    return opened && !RefuseDamage(kMemberYards, "yard");
}

bool CFarmManager::ReadObjectDefsFromFile(YardDef* yard) {
    if (yard == nullptr || m_pGame == nullptr) return false;
    m_ReadFailure = CommonString();
    // Without a file the path would be the data folder itself: tell the key that is missing.
    if (yard->file.Length() < 1) {
        return RefuseDataFile(m_ReadFailure, kMemberYards, "the yard %s names no object file (file)",
                              OpenBlockName(yard->id).GetDataConst());
    }
    m_pYardBeingRead = yard;
    const CommonString path = m_pGame->GetModuleDirectory() + CommonString("Data\\") + yard->file;
    const bool opened = ReadPakDataFile(m_pGame, path, [this](IFile* file) { return ReadObjectDefsFromFile(file); });
    m_pYardBeingRead = nullptr;
    const CommonString member = ObjectFileMember(yard);
    if (!opened && m_ReadFailure.Length() < 1)
        m_ReadFailure = member + CommonString(", the object file Data\\yards.txt names for the yard ") + yard->id +
                        CommonString(", cannot be opened or read in the paks");
    return opened && !RefuseDamage(member.GetDataConst(), "object");
}

bool CFarmManager::RefuseDamage(const char* member, const char* what) {
    // A file cut short first: a value it cut in two is refused as well.
    if (m_OpenAtEnd.Length() > 0) {
        (void)RefuseDataFile(m_ReadFailure, member,
                             "the file ends inside the block of the %s %s (no \"end\"): it is cut short", what,
                             m_OpenAtEnd.GetDataConst());
    } else if (m_Reader.Failed()) {
        m_ReadFailure = m_Reader.Fault();
    } else {
        return false;
    }
    m_OpenAtEnd = CommonString();
    return true;
}

template <class Source>
bool CFarmManager::ReadYardLines(Source& source) {
    m_pYardBeingRead = nullptr;
    m_Reader.Start(kMemberYards);
    m_Keys = CRecordKeys();
    // The yards of an earlier read stay in the table: a second read adds to them.
    m_RecordNames = CTwinCheck(kMaxYards);
    for (int i = 0; i < m_Yards.count; ++i) (void)m_RecordNames.Add(m_Yards.data[i]->id, m_Yards.data[i]->line);
    const bool ok = m_Reader.ReadLines(source, [this](const Text& line) { return ReadYardLine(line); });
    m_OpenAtEnd = ok && m_pYardBeingRead != nullptr ? OpenBlockName(m_pYardBeingRead->id) : CommonString();
    m_pYardBeingRead = nullptr;
    return ok;
}

bool CFarmManager::ReadYardsDefFromFile(IFile* file) { return file != nullptr && ReadYardLines(file); }
bool CFarmManager::ReadYardsDefFromInput(TParseInput& input) { return ReadYardLines(input); }

bool CFarmManager::ReadYardLine(const Text& line) {
    if (line.IsEqual("end")) {
        m_pYardBeingRead = nullptr;
        return true;
    }
    Text key, value;
    Parser::ReadPropertyFromString(line, key, value);
    if (key.Length() == 0) return true;
    if (m_pYardBeingRead == nullptr) {
        if (!key.IsEqual("yard")) return true;
        const CommonString id = Unquoted(value);
        // Look-ups take the last yard of a name: a twin would hide the first without a word. Past
        // the bound the block's lines are read past without a yard: the table is refused already.
        if (m_RecordNames.AddRecord(m_Reader, key, value, "yard", id, "yards") == CTwinCheck::EAdd::TooMany)
            return true;
        m_Keys.Open();
        auto* yard = new (std::nothrow) YardDef;
        if (yard == nullptr) return false;
        if (!m_Yards.Add(yard)) {
            delete yard;
            return false;
        }
        yard->id = id;
        yard->line = m_Reader.Line();
        m_pYardBeingRead = yard;
        return true;
    }
    YardDef& yard = *m_pYardBeingRead;
    if (!m_Keys.Take(m_Reader, key, value)) return true;
    if (key.IsEqual("name")) {
        yard.name = Unquoted(value);
    } else if (key.IsEqual("file")) {
        yard.file = Unquoted(value);
    } else if (key.IsEqual("show_after")) {
        ReadYardCondition(m_Reader, key, value, yard.showAfter, yard.showStars);
    } else if (key.IsEqual("unlock_after")) {
        ReadYardCondition(m_Reader, key, value, yard.unlockAfter, yard.unlockStars);
    } else if (key.IsEqual("sky_color_top")) {
        ReadColour(m_Reader, key, value, yard.skyTop);
    } else if (key.IsEqual("sky_color_bottom")) {
        ReadColour(m_Reader, key, value, yard.skyBottom);
    } else if (key.IsEqual("icon")) {
        yard.icon = Unquoted(value);
    } else {
        static constexpr const char* kStarKeys[kMostStars] = {"coins_star1", "coins_star2", "coins_star3"};
        for (int star = 0; star < kMostStars; ++star)
            if (key.IsEqual(kStarKeys[star]))
                m_Reader.ReadInts(key, value, kFarmCategoryCount, 1, kMaxStarPoints, yard.starThresholds[star]);
    }
    return true;
}

template <class Source>
bool CFarmManager::ReadObjectLines(Source& source) {
    m_pDefBeingRead = nullptr;
    m_Reader.Start(ObjectFileMember(m_pYardBeingRead).GetDataConst());
    m_Keys = CRecordKeys(kObjectListKeys);
    // Objects are found by their id over every category of the yard: one id names one object.
    m_RecordNames = CTwinCheck(kMaxYardObjectDefs);
    if (m_pYardBeingRead != nullptr)
        for (const auto& list : m_pYardBeingRead->objects)
            for (int i = 0; i < list.count; ++i) (void)m_RecordNames.Add(list.data[i]->id, list.data[i]->line);
    const bool ok = m_Reader.ReadLines(source, [this](const Text& line) { return ReadObjectLine(line); });
    m_OpenAtEnd = ok && m_pDefBeingRead != nullptr ? OpenBlockName(m_pDefBeingRead->id) : CommonString();
    m_pDefBeingRead = nullptr;
    return ok;
}

bool CFarmManager::ReadObjectDefsFromFile(IFile* file) { return file != nullptr && ReadObjectLines(file); }
bool CFarmManager::ReadObjectDefsFromInput(TParseInput& input) { return ReadObjectLines(input); }

bool CFarmManager::ReadObjectLine(const Text& line) {
    if (line.IsEqual("end")) {
        m_pDefBeingRead = nullptr;
        return true;
    }
    Text key, value;
    Parser::ReadPropertyFromString(line, key, value);
    if (key.Length() == 0) return true;
    if (m_pDefBeingRead != nullptr)
        return !m_Keys.Take(m_Reader, key, value) || ReadDefinitionKey(m_Reader, *m_pDefBeingRead, key, value);
    // Outside a block only the category keywords count; "object" opens nothing, so its lines
    // are skipped like any other line outside a block.
    const int category = CategoryOfKeyword(key);
    if (category < 0 || m_pYardBeingRead == nullptr) return true;
    const CommonString id = Unquoted(value);
    // Past the bound the block's lines are read past without an object: the file is refused already.
    if (m_RecordNames.AddRecord(m_Reader, key, value, "object", id, "objects") == CTwinCheck::EAdd::TooMany)
        return true;
    m_Keys.Open();
    auto* def = new (std::nothrow) FarmObjectDef;
    if (def == nullptr) return false;
    def->category = category;
    def->id = id;
    def->line = m_Reader.Line();
    if (!m_pYardBeingRead->objects[category].Add(def)) {
        delete def;
        return false;
    }
    m_pDefBeingRead = def;
    return true;
}
