// The effect table file: blocks of
//     sfx = NAME
//     file = path\below\the\sounds\directory.wav
//     end
// Keys are exact and case-sensitive; any other key is damage, told by CheckTable.
#include <new>

#include "audio/AudioConfig.h"
#include "audio/SoundHost.h"
#include "audio/SoundManager.h"
#include "core/DataFileReader.h"
#include "core/File.h"
#include "core/MemFile.h"
#include "core/Parser.h"
#include "core/QuorvanUtils.h"
#include "core/SafeFormat.h"

bool CSoundManager::PostConstruct() {
    return ReadSfxFromFile(m_pGame->GetModuleDirectory() + CommonString("Data\\sfx.txt"));
}

bool CSoundManager::ReadSfxFromFile(CommonString path) {
    if (!m_pGame) return false;
    CMemoryFile* file = m_pGame->CreateMemoryFileObject();
    if (!file) return false;
    if (!file->Open(m_pGame, path.GetData(), FileMode::Read)) {
        delete file;
        return false;
    }
    const bool ok = ReadSfxFromFile(static_cast<IFile*>(file));
    file->Close();
    delete file;
    return ok;
}

template <class Source>
bool CSoundManager::ReadSfxLines(Source& source) {
    m_openBlock = nullptr;
    m_cutBlock = CommonString();
    m_strayKey = CommonString();
    m_strayLine = 0;
    // The effects of an earlier read stay in the table: a second read adds to them.
    m_names = CTwinCheck(audio_config::kEffectSlots);
    for (int i = 0; i < m_table.count; ++i) (void)m_names.Add(m_table.data[i]->name, m_table.data[i]->line);
    CDataFileReader reader("Data\\sfx.txt");
    const bool read =
        reader.ReadLines(source, [this, &reader](const CommonStringRS<50>& line) { return ReadSfxLine(line, reader); });
    m_readFault = reader.Fault();
    if (!read) return false;
    // The end of the input closes a block left open; CheckTable tells it.
    if (m_openBlock != nullptr) m_cutBlock = m_openBlock->name;
    m_openBlock = nullptr;
    return true;
}

bool CSoundManager::ReadSfxFromFile(IFile* file) {
    if (!file) return false;
    return ReadSfxLines(file);
}

bool CSoundManager::ReadSfxFromInput(TParseInput& input) { return ReadSfxLines(input); }

bool CSoundManager::ReadSfxLine(const CommonStringRS<50>& line, CDataFileReader& reader) {
    const int lineNumber = reader.Line();
    if (line.IsEqual("end")) {
        m_openBlock = nullptr;
        return true;
    }
    CommonStringRS<50> key, value;
    Parser::ReadPropertyFromString(line, key, value);
    if (key.Length() == 0) return true;  // not a property line
    // A key the table does not know (a misspelt "file" or "sfx") would leave an effect without
    // its file or lose it: the first is told by CheckTable.
    const bool known = m_openBlock != nullptr ? key.IsEqual("file") : key.IsEqual("sfx");
    if (!known && m_strayLine == 0) {
        m_strayLine = lineNumber;
        m_strayKey = CommonString(key.GetData());
    }
    if (!m_openBlock) {
        if (!key.IsEqual("sfx")) return true;
        const CommonString name(Parser::ExtractName(value).GetData());
        // Past the effect slots the block's lines are read past: the table is refused already.
        if (m_names.AddRecord(reader, key, value, "effect", name, "effects") == CTwinCheck::EAdd::TooMany) return true;
        m_keys.Open();
        m_openBlock = AddSoundFX(name);
        if (m_openBlock != nullptr) m_openBlock->line = lineNumber;
        return m_openBlock != nullptr;
    }
    if (m_keys.Take(reader, key, value) && key.IsEqual("file")) m_openBlock->file = CommonString(Parser::ExtractName(value).GetData());
    return true;
}

bool CSoundManager::CheckTable(CommonString& failure) const {
    constexpr const char* kMember = "Data\\sfx.txt";
    if (m_table.count < 1) {
        failure = SafeFormat(
            "%s is damaged: no effect (\"sfx = NAME\" up to \"end\"): the file is empty or not a sound table",
            {kMember});
        return false;
    }
    if (m_cutBlock.Length() > 0) {
        failure =
            SafeFormat("%s is damaged: the file ends inside the block of the effect %s (no \"end\"): it is cut short",
                       {kMember, m_cutBlock});
        return false;
    }
    // A name or a key given twice, or an effect past the slots.
    if (m_readFault.Length() > 0) {
        failure = m_readFault;
        return false;
    }
    for (int i = 0; i < m_table.count; ++i) {
        const SoundFXData* entry = m_table.data[i];
        if (entry->name.Length() > 0 && entry->file.Length() > 0) continue;
        failure = SafeFormat("%s is damaged: the effect %s (entry %d) has %s",
                             {kMember, entry->name, i + 1, entry->name.Length() > 0 ? "no file" : "no name"});
        return false;
    }
    if (m_strayLine > 0) {
        failure =
            SafeFormat("%s is damaged: line %d: \"%s\" is no key of the table (sfx = NAME, file = FILE, end)",
                       {kMember, m_strayLine, CommonString(CDataFileReader::Shown(m_strayKey.GetDataConst()).c_str())});
        return false;
    }
    return true;
}

SoundFXData* CSoundManager::AddSoundFX(CommonString name) {
    auto* entry = new (std::nothrow) SoundFXData;
    if (!entry) return nullptr;
    entry->name = name;
    entry->nameHash = name.Length() > 0 ? GetHashCode(name.GetData()) : 0;
    if (!m_table.Add(entry)) {
        delete entry;
        return nullptr;
    }
    return entry;
}
