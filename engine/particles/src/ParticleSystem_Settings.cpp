// Effect files and the set-up of a particle system from them.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "Fixed16.h"
#include "core/DataFileReader.h"
#include "core/File.h"
#include "core/MemFile.h"
#include "core/Parser.h"
#include "core/TwinCheck.h"
#include "particles/ParticleSystem.h"
#include "particles/ParticleSystemShape.h"
#include "particles/ParticlesConfig.h"
#include "sprites/SpriteHost.h"
#include "sprites/SpriteSet.h"

using namespace particles;

namespace {

using Info = CQuorvanParticleSystemInfo2;

using TText = CommonStringRS<50>;

// Decides how ReadKeyValue decodes a value and where ApplyEffectKey stores it. Flag, Int and
// MaxParticles go through ReadInt; IntShift16 goes through ReadInt and then a shift left by 16;
// F16 and AnimateSpeed go through ReadFixed; Sprites skips the typed reads entirely.
enum class EKeyKind {
    Flag,          // 0 or 1
    Int,           // a whole number
    IntShift16,    // a whole number stored as 16.16
    F16,           // a decimal as 16.16
    AnimateSpeed,  // a decimal as 16.16, stored three-fold
    Sprites,       // text
    // Stored in m_nMaxParticles, not in the record, so Init from a record keeps the count the
    // system already has.
    MaxParticles,  // a field of the system
};

// One key of an effect file, the field it sets and the values it takes (whole numbers, or for
// the decimals in whole units, both ends included).
struct TEffectKey {
    const char* name;
    EKeyKind kind;
    // Set only by B(). ApplyEffectKey writes through it when it is non-null, else through
    // intField; both are null for Sprites and MaxParticles, which are handled before either field
    // is touched.
    std::uint8_t Info::*byteField;
    std::int32_t Info::*intField;
    // For F16 and AnimateSpeed the bounds are whole units, shifted to 16.16 when read: Spread's
    // 0..360 admits 0..23592960.
    int low;
    int high;
};

// Keys built here get a one-byte field and the range 0..1, so the cast to uint8_t on store keeps
// the value.
constexpr TEffectKey B(const char* name, std::uint8_t Info::*f) { return {name, EKeyKind::Flag, f, nullptr, 0, 1}; }
// Also used with kFlag for the two flags held in int32 fields, giving them the same 0..1 range on
// a wider field.
constexpr TEffectKey K(const char* name, EKeyKind kind, std::int32_t Info::*f, int low, int high) {
    return {name, kind, nullptr, f, low, high};
}

constexpr EKeyKind kFlag = EKeyKind::Flag;
constexpr EKeyKind kInt = EKeyKind::Int;
constexpr EKeyKind kInt16 = EKeyKind::IntShift16;
constexpr EKeyKind kF16 = EKeyKind::F16;

// The ranges hold every effect the game ships with room to spare, and keep the simulation's 16.16
// sums far from overflow: seconds up to an hour, sizes up to 16 times a sprite, speeds and
// accelerations up to 2000 pixels a second, angles up to a turn each way.
constexpr int kMaxSeconds = 3600;
// Shifted left by 16 these stay within int32: 2000 becomes 131072000 and 3600 becomes 235929600,
// well under 2147483647.
constexpr int kMaxSize = 16;
constexpr int kMaxSpeed = 2000;
constexpr int kMaxAngle = 360;

// Searched linearly by exact name, and the first match wins. A name absent here is refused, so a
// new setting needs an entry with its kind, field and range.
const TEffectKey kEffectKeys[] = {
    B("AdditiveBlend", &Info::m_AdditiveBlend),
    B("FastDraw", &Info::m_FastDraw),
    K("EmissionSpeed", kInt, &Info::m_EmissionSpeed, 0, kParticleMaxParticlesLimit),
    // A negative lifetime makes the system endless.
    K("SystemLifetime", kF16, &Info::m_SystemLifetime, -1, kMaxSeconds),
    K("ParticleLifeMin", kF16, &Info::m_ParticleLifeMin, 0, kMaxSeconds),
    K("ParticleLifeMax", kF16, &Info::m_ParticleLifeMax, 0, kMaxSeconds),
    K("Direction", kF16, &Info::m_Direction, -kMaxAngle, kMaxAngle),
    K("Spread", kF16, &Info::m_Spread, 0, kMaxAngle),
    K("DirectionIsRelative", kFlag, &Info::m_DirectionIsRelative, 0, 1),
    K("ParticleSpeedMin", kF16, &Info::m_ParticleSpeedMin, -kMaxSpeed, kMaxSpeed),
    K("ParticleSpeedMax", kF16, &Info::m_ParticleSpeedMax, -kMaxSpeed, kMaxSpeed),
    K("ParticleGravityMin", kF16, &Info::m_ParticleGravityMin, -kMaxSpeed, kMaxSpeed),
    K("ParticleGravityMax", kF16, &Info::m_ParticleGravityMax, -kMaxSpeed, kMaxSpeed),
    K("ParticleRadialAccMin", kF16, &Info::m_ParticleRadialAccMin, -kMaxSpeed, kMaxSpeed),
    K("ParticleRadialAccMax", kF16, &Info::m_ParticleRadialAccMax, -kMaxSpeed, kMaxSpeed),
    K("ParticleTangAccMin", kF16, &Info::m_ParticleTangAccMin, -kMaxSpeed, kMaxSpeed),
    K("ParticleTangAccMax", kF16, &Info::m_ParticleTangAccMax, -kMaxSpeed, kMaxSpeed),
    K("ParticleSizeStart", kF16, &Info::m_ParticleSizeStart, 0, kMaxSize),
    K("ParticleSizeEnd", kF16, &Info::m_ParticleSizeEnd, 0, kMaxSize),
    K("ParticleSizeVar", kF16, &Info::m_ParticleSizeVar, 0, kMaxSize),
    K("ParticleSpinStart", kF16, &Info::m_ParticleSpinStart, -kMaxAngle, kMaxAngle),
    K("ParticleSpinEnd", kF16, &Info::m_ParticleSpinEnd, -kMaxAngle, kMaxAngle),
    K("ParticleSpinVar", kF16, &Info::m_ParticleSpinVar, 0, kMaxAngle),
    K("ColorStart_A", kInt16, &Info::m_ColorStart_A, 0, 255),
    K("ColorStart_R", kInt16, &Info::m_ColorStart_R, 0, 255),
    K("ColorStart_G", kInt16, &Info::m_ColorStart_G, 0, 255),
    K("ColorStart_B", kInt16, &Info::m_ColorStart_B, 0, 255),
    K("ColorEnd_A", kInt16, &Info::m_ColorEnd_A, 0, 255),
    K("ColorEnd_R", kInt16, &Info::m_ColorEnd_R, 0, 255),
    K("ColorEnd_G", kInt16, &Info::m_ColorEnd_G, 0, 255),
    K("ColorEnd_B", kInt16, &Info::m_ColorEnd_B, 0, 255),
    K("ParticleColorVar", kF16, &Info::m_ParticleColorVar, 0, 1),
    K("ParticleAlphaVar", kF16, &Info::m_ParticleAlphaVar, 0, 1),
    {"ParticleSprites", EKeyKind::Sprites, nullptr, nullptr, 0, 0},
    K("ParticleNumSprites", kInt, &Info::m_ParticleNumSprites, 1, 256),
    K("ParticleNumSpritesPerRow", kInt, &Info::m_ParticleNumSpritesPerRow, 1, 256),
    B("GridEffect", &Info::m_GridEffect),
    B("AnimateEffect", &Info::m_AnimateEffect),
    B("AnimateLooped", &Info::m_AnimateLooped),
    B("AnimateRandom", &Info::m_AnimateRandom),
    K("AnimateSpeed", EKeyKind::AnimateSpeed, &Info::m_AnimateSpeed, 0, 1000),
    K("DirectionalParticles", kFlag, &Info::m_DirectionalParticles, 0, 1),
    K("ColorMiddle_A", kInt16, &Info::m_ColorMiddle_A, 0, 255),
    K("ColorMiddleAge", kF16, &Info::m_ColorMiddleAge, 0, 1),
    K("RandomPos", kInt, &Info::m_RandomPos, 0, 4096),
    {"MaxParticles", EKeyKind::MaxParticles, nullptr, nullptr, 1, kParticleMaxParticlesLimit},
};

// The key's value through the reader's typed reads: true with `out` set, or false with the fault
// kept in the reader.
bool ReadKeyValue(CDataFileReader& reader, const TEffectKey& key, const TText& name, const TText& value,
                  std::int32_t& out) {
    int read = 0;
    switch (key.kind) {
        case EKeyKind::F16:
        case EKeyKind::AnimateSpeed:
            // ReadFixed gets the bounds in 16.16, so a decimal key is checked in the units it is
            // stored in.
            if (!reader.ReadFixed(name, value, 16, Shl16(key.low), Shl16(key.high), read)) return false;
            // AnimateSpeed is stored three-fold. A file value of 2 reads as 131072 and is stored
            // as 393216; 1000, the top of its range, stores 196608000.
            out = key.kind == EKeyKind::AnimateSpeed ? IMul(read, 3) : read;
            return true;
        case EKeyKind::IntShift16:
            // The whole number goes into the integer part: ColorStart_A = 128 stores 8388608.
            if (!reader.ReadInt(name, value, key.low, key.high, read)) return false;
            out = Shl16(read);
            return true;
        // Covers Flag, Int and MaxParticles; Sprites never reaches this function.
        default:
            if (!reader.ReadInt(name, value, key.low, key.high, read)) return false;
            out = read;
            return true;
    }
}

}  // namespace

// Only records the name. InitFromFile opens it under the module directory, and the readers of Init
// and SetEffectProperty name their faults after it.
int CQuorvanParticleSystem2::DefineFile(const char* file) {
    m_FileName = CommonString(file);
    return 1;
}

bool CQuorvanParticleSystem2::ApplyEffectKey(CDataFileReader& reader, const TText& name, const TText& value) {
    for (const TEffectKey& key : kEffectKeys) {
        // Names compare exactly. When a read fails nothing is stored, so a refused value leaves
        // the previous setting in place.
        if (!name.IsEqual(key.name)) continue;
        if (key.kind == EKeyKind::Sprites) {
            const TText unquoted = Parser::ExtractName(value);
            // The value is unquoted first; one that unquotes to nothing is refused rather than
            // leaving the effect without a strip name.
            if (unquoted.Length() == 0) return reader.Refuse(name, value, "an effect needs the name of its sprites");
            m_Info.m_ParticleSprites = CommonString(unquoted.GetData());
            return true;
        }
        std::int32_t read = 0;
        if (!ReadKeyValue(reader, key, name, value, read)) return false;
        // MaxParticles does not resize anything here; the buffer follows at OnSettingsChanged.
        if (key.kind == EKeyKind::MaxParticles)
            m_nMaxParticles = read;
        else if (key.byteField != nullptr)
            m_Info.*key.byteField = static_cast<std::uint8_t>(read);
        else
            m_Info.*key.intField = read;
        return true;
    }
    // Reached only when no entry matched the name.
    return reader.Refuse(name, value, "\"%s\" is no effect key", CDataFileReader::Shown(name.GetData()).c_str());
}

bool CQuorvanParticleSystem2::SetEffectProperty(const char* name, const char* value) {
    // Null text is refused before a reader is made. The reader is local and its fault is dropped,
    // so this leaves SettingsFault() as it was. It also checks for no repeated keys, so a key may
    // be set any number of times.
    if (name == nullptr || value == nullptr) return false;
    CDataFileReader reader(m_FileName.GetDataConst());
    return ApplyEffectKey(reader, TText(name), TText(value));
}

bool CQuorvanParticleSystem2::ReadEffectLines(CDataFileReader& reader, TParseInput* input, IFile* file) {
    // The file is one record: a key given twice would lose one of its two values without a word.
    CRecordKeys keys;
    // Called by the reader once per line; a false return stops the read at that line.
    const auto line = [this, &reader, &keys](const TText& text) {
        TText name;
        TText value;
        if (Parser::ReadPropertyFromString(text, name, value) == 0 || name.Length() == 0)
            return reader.Refuse(text, TText(), "the line is no \"key = value\"");
        // Take runs first, so a repeated key is refused before its second value is applied.
        return keys.Take(reader, name, value) && ApplyEffectKey(reader, name, value);
    };
    // An in-memory input wins when both are given.
    return input != nullptr ? reader.ReadLines(*input, line) : reader.ReadLines(file, line);
}

bool CQuorvanParticleSystem2::TakeSettingsFault(const CDataFileReader& reader) {
    // Copied even when empty, which clears the fault of an earlier read.
    m_SettingsFault = reader.Fault();
    return !reader.Failed();
}

bool CQuorvanParticleSystem2::ReadEffectSettings(const char* bytes, int size, const char* name) {
    // A null buffer, or a size of zero or less, reads as empty input.
    const std::size_t length = bytes != nullptr && size > 0 ? static_cast<std::size_t>(size) : 0;
    TParseInput input = ParseInputOf({bytes, length}, name);
    CDataFileReader reader(name);
    (void)ReadEffectLines(reader, &input, nullptr);
    return TakeSettingsFault(reader);
}

int CQuorvanParticleSystem2::Init(IFile* file, CSpriteSet* spriteSet, FIXED_FLOAT_16 fps) {
    if (fps != 0) {
        SetFPS(fps);
    }
    // Reset before reading so that a file without the key does not keep grid mode from an earlier
    // set-up; every other setting the file leaves out keeps its value.
    m_Info.m_GridEffect = 0;
    // Cleared so that a successful Init reports no fault left from an earlier one.
    m_SettingsFault = CommonString();
    bool settled = true;
    if (file != nullptr) {
        CDataFileReader reader(m_FileName.GetDataConst());
        const bool read = ReadEffectLines(reader, nullptr, file);
        // Closed straight after reading, whether or not the read succeeded.
        file->Close();
        settled = TakeSettingsFault(reader);
        // A read that stopped without any key being refused still fails, with a message of its
        // own.
        if (settled && !read) {
            m_SettingsFault = m_FileName + CommonString(": cannot be read");
            settled = false;
        }
    }
    // A given set passes to the system whatever the settings: the caller has handed it over.
    if (spriteSet != nullptr && spriteSet != m_Info.m_pSpriteSet) {
        // The current set is released before the given one takes its place; no reference is taken
        // on the given set.
        GiveUpSprites();
        m_Info.m_pSpriteSet = spriteSet;
    }
    // A settings fault returns before the sprites or the buffer change, keeping the values read up
    // to the fault.
    if (!settled) {
        return 0;
    }
    // Sprites are remade from ParticleSprites only when the caller gave none.
    if (spriteSet == nullptr && OnSpritesChanged() == 0) {
        return 0;
    }
    return OnSettingsChanged();
}

int CQuorvanParticleSystem2::Init(const CQuorvanParticleSystemInfo2* info, FIXED_FLOAT_16 fps) {
    if (info == nullptr) {
        return 0;
    }
    if (fps != 0) {
        SetFPS(fps);
    }
    // Released while m_Info still holds the old set and storage, which the copy below overwrites.
    GiveUpSprites();
    // An owned shape is deleted unless the incoming record names the same one, which would
    // otherwise point at freed memory after the copy.
    if (!m_Info.m_bShapeIsExternal && m_Info.m_pEmitShape != info->m_pEmitShape) {
        delete m_Info.m_pEmitShape;
    }
    // Also copies the storage, the emit function and the shape ownership flag; m_nMaxParticles is
    // not part of the record and keeps its value.
    m_Info = *info;
    if (m_Info.m_pSpriteSet == nullptr) {
        if (OnSpritesChanged() == 0) {
            return 0;
        }
    } else if (m_Info.m_pSpriteSet->AddReference() == 0) {
        // The set stays its owner's: we hold no reference to give back.
        m_Info.m_pSpriteSet = nullptr;
        return 0;
    }
    return OnSettingsChanged();
}

int CQuorvanParticleSystem2::InitFromFile() {
    // Needs the host for both the memory file and the module directory.
    if (m_pGame == nullptr || m_FileName.Length() == 0) {
        return 0;
    }
    CMemoryFile* file = m_pGame->CreateMemoryFileObject();
    if (file == nullptr) {
        return 0;
    }
    const CommonString path = m_pGame->GetModuleDirectory() + m_FileName;
    if (file->Open(m_pGame, path.GetDataConst(), FileMode::Read) == 0) {
        std::fprintf(stderr, "particles: %s: cannot open\n", path.GetDataConst());
        delete file;
        return 0;
    }
    // A frame rate of 0 keeps the current one.
    const int result = Init(file, nullptr, 0);
    // Init has already closed the file; only the object is freed here.
    delete file;
    // A settings fault is reported as it stands; any other failure came from the sprites or the
    // particle buffer.
    if (result == 0 && m_SettingsFault.Length() > 0) {
        std::fprintf(stderr, "particles: %s\n", m_SettingsFault.GetDataConst());
        return 0;
    }
    if (result == 0) {
        std::fprintf(
            stderr, "particles: %s: no sprites for \"%s\" (or no memory for %d particles)\n", path.GetDataConst(),
            m_Info.m_ParticleSprites.Length() > 0 ? m_Info.m_ParticleSprites.GetDataConst() : "", m_nMaxParticles);
        return 0;
    }
    // OnSettingsChanged gives an endless effect the endless age; a loaded effect is set back to
    // stopped so that it waits for Start.
    m_nSystemAge = kParticleAgeStopped;
    return 1;
}

void CQuorvanParticleSystem2::UseSpriteSetStorage(IQuorvanParticleSystemSharedSpriteStorage2* storage) {
    // The set is given up while the storage it came from is still in place.
    GiveUpSprites();
    m_Info.m_pSpriteStorage = storage;
}

CQuorvanParticle2* CQuorvanParticleSystem2::AllocateParticles(int count) {
    // calloc zeroes every record and pairs with the std::free in ResizeBuffer.
    return static_cast<CQuorvanParticle2*>(std::calloc(static_cast<std::size_t>(count), sizeof(CQuorvanParticle2)));
}

int CQuorvanParticleSystem2::ResizeBuffer(int capacity) {
    CQuorvanParticle2* block = nullptr;
    // A capacity of zero or less frees the buffer and leaves it null.
    if (capacity > 0) {
        block = AllocateParticles(capacity);
        if (block == nullptr) {
            return 0;
        }
        // Keeps the records that fit both buffers. Going from 300 to 200 copies 200; going from
        // 100 to 200 copies 100 and leaves the rest zeroed.
        const int keep = std::min(capacity, m_nBufferCapacity);
        if (keep > 0) {
            std::memcpy(block, m_pParticles, static_cast<std::size_t>(keep) * sizeof(CQuorvanParticle2));
        }
    }
    // Freed only after the new block is had, so a failed allocation keeps the old buffer and
    // count.
    std::free(m_pParticles);
    m_pParticles = block;
    m_nBufferCapacity = capacity;
    // Live particles come first, so clamping keeps the first ones: 50 live in a shrink to 20
    // leaves 20.
    m_nNumParticles = std::min(m_nNumParticles, capacity);
    return 1;
}

int CQuorvanParticleSystem2::OnSettingsChanged() {
    // Resizes only when MaxParticles differs from the buffer's capacity, so an unchanged count
    // keeps the live particles.
    if (m_nMaxParticles != m_nBufferCapacity && ResizeBuffer(m_nMaxParticles) == 0) {
        return 0;
    }
    // SystemLifetime -1 from a file is -65536, so the age becomes endless (-65536). A lifetime of
    // 0 or more leaves the system stopped (-131072) until Start.
    m_nSystemAge = m_Info.m_SystemLifetime < 0 ? kParticleAgeEndless : kParticleAgeStopped;
    return 1;
}

int CQuorvanParticleSystem2::OnSpritesChanged() {
    // Given up first, so each failure below leaves the system without a set.
    GiveUpSprites();
    const Info& s = m_Info;
    if (s.m_ParticleSprites.Length() == 0 || s.m_ParticleNumSprites <= 0 || s.m_ParticleNumSpritesPerRow <= 0) {
        return 0;
    }
    // The strip name serves as both the colour image and the alpha image.
    CommonString file = s.m_ParticleSprites;
    CommonString alphaFile = s.m_ParticleSprites;
    if (s.m_pSpriteStorage != nullptr) {
        CSpriteSet* set =
            s.m_pSpriteStorage->GetSpriteSet(file, alphaFile, s.m_ParticleNumSprites, s.m_ParticleNumSpritesPerRow);
        // The storage keeps its set; the system takes its own reference and holds nothing when
        // that fails.
        if (set == nullptr || set->AddReference() == 0) {
            return 0;
        }
        m_Info.m_pSpriteSet = set;
        return 1;
    }
    CSpriteSet* set = new (std::nothrow) CSpriteSet();
    if (set == nullptr) {
        return 0;
    }
    // Whether the set is kept rests on AddReference below.
    set->DefineSpriteSetSingle(m_pGame, file, alphaFile, s.m_ParticleNumSprites, s.m_ParticleNumSpritesPerRow);
    // A private set that cannot be referenced is deleted here, since nothing else holds it.
    if (set->AddReference() == 0) {
        delete set;
        return 0;
    }
    m_Info.m_pSpriteSet = set;
    return 1;
}
