// The catalogue: "Data\addcoins.txt" and its look-ups.
#include "game/progress/InAppPurchaseManager.h"

#include <climits>
#include <new>
#include <string>

#include "app/GameBase.h"
#include "core/Parser.h"
#include "game/progress/DataFile.h"
#include "game/progress/ProgressHost.h"
#include "platform/ProductId.h"

namespace {

constexpr const char* kUpgradePointsEntry = "inapp_upgrade_points";

constexpr const char* kMember = "Data\\addcoins.txt";
// Generous bounds from the content's own needs: five products of up to 5,000 coins.
constexpr int kMaxDefs = 64;
constexpr int kMaxCoins = 1000000;

CommonString Text(const CommonStringRS<50>& value) { return CommonString(Parser::ExtractName(value).GetData()); }

}  // namespace

CInAppPurchaseManager::CInAppPurchaseManager(CGameBase* game)
    : m_pGame(game), m_pHost(ProgressHostOf(game)), m_Names(kMaxDefs) {}

CInAppPurchaseManager::~CInAppPurchaseManager() { Destroy_OS_Specific(); }

int CInAppPurchaseManager::PostConstruct() {
    if (m_pGame == nullptr) return 0;
    if (!ReadInAppPurchaseDefsFromFile(m_pGame->GetModuleDirectory() + CommonString("Data\\addcoins.txt"))) return 0;
    return PostConstruct_OS_Specific() ? 1 : 0;
}

int CInAppPurchaseManager::ReadInAppPurchaseDefsFromFile(CommonString path) {
    const auto read = [this](IFile* file) { return ReadInAppPurchaseDefsFromFile(file) != 0; };
    return ReadPakDataFile(m_pGame, path, read) ? 1 : 0;
}

int CInAppPurchaseManager::ReadInAppPurchaseDefsFromFile(IFile* file) {
    return file != nullptr ? ReadDefLines(file) : 0;
}

int CInAppPurchaseManager::ReadInAppPurchaseDefsFromInput(TParseInput& input) { return ReadDefLines(input); }

template <class Source>
int CInAppPurchaseManager::ReadDefLines(Source& source) {
    m_pReadingDef = nullptr;
    m_Reader.Start(kMember);
    // Entries of an earlier read stay in the catalogue: a second read adds to them.
    m_Names.Clear();
    m_Skus.Clear();
    for (int i = 0; i < m_Defs.count; ++i) {
        (void)m_Names.Add(m_Defs.data[i]->entryName, m_Defs.data[i]->line);
        (void)m_Skus.Add(m_Defs.data[i]->blackberry_id, m_Defs.data[i]->skuLine);
    }
    const int ok =
        m_Reader.ReadLines(source, [this](const CommonStringRS<50>& line) { return ReadDefLine(line) != 0; }) ? 1 : 0;
    // An entry still open at the end: the file was cut short (CheckTable tells it).
    m_OpenAtEnd = ok && m_pReadingDef != nullptr
                      ? (m_pReadingDef->entryName.Length() > 0 ? m_pReadingDef->entryName : CommonString("?"))
                      : CommonString();
    m_pReadingDef = nullptr;
    return ok;
}

int CInAppPurchaseManager::ReadDefLine(const CommonStringRS<50>& line) {
    if (line.IsEqual("end")) {
        m_pReadingDef = nullptr;
        return 1;
    }
    CommonStringRS<50> key, value;
    Parser::ReadPropertyFromString(line, key, value);
    if (key.Length() == 0) return 1;
    if (m_pReadingDef != nullptr) {
        if (m_Keys.Take(m_Reader, key, value)) ReadDefProperty(key, value);
        return 1;
    }
    if (!key.IsEqual("purchase")) return 1;
    // A second record of one name would leave which one the shop sells to the order of the file.
    const CommonString name = Text(value);
    // Past the bound its lines are read past without a record: the table is refused already.
    if (m_Names.AddRecord(m_Reader, key, value, "purchase", name, "purchase records") == CTwinCheck::EAdd::TooMany)
        return 1;
    m_Keys.Open();
    auto* def = new (std::nothrow) InAppPurchaseDef();
    if (def == nullptr) return 0;
    def->entryName = name;
    def->line = m_Reader.Line();
    if (!m_Defs.Add(def)) {
        delete def;
        return 0;
    }
    if (def->entryName.IsEqual(kUpgradePointsEntry)) m_pUpgradePointsDef = def;
    m_pReadingDef = def;
    return 1;
}

void CInAppPurchaseManager::ReadDefProperty(const CommonStringRS<50>& key, const CommonStringRS<50>& value) {
    InAppPurchaseDef& def = *m_pReadingDef;
    struct TTextKey {
        const char* key;
        CommonString InAppPurchaseDef::*field;
    };
    static constexpr TTextKey kTextKeys[] = {
        {"name", &InAppPurchaseDef::name},
        {"desc", &InAppPurchaseDef::desc},
        {"desc2", &InAppPurchaseDef::desc2},
        {"price", &InAppPurchaseDef::price},
        {"sprite_id", &InAppPurchaseDef::sprite_id},
        {"buttonText_id", &InAppPurchaseDef::buttonText_id},
        {"apple_id", &InAppPurchaseDef::apple_id},
        {"android_id", &InAppPurchaseDef::android_id},
        {"blackberry_id", &InAppPurchaseDef::blackberry_id},
    };
    for (const TTextKey& text : kTextKeys) {
        if (key.IsEqual(text.key)) {
            def.*text.field = Text(value);
            break;
        }
    }
    // A purchase's answer names the product by this id, read back from the payment service's book:
    // an id the book cannot hold would come back as another product or as none, and two entries of
    // one id would leave which one a purchase credits to the order of the file. An empty id is
    // CheckTable's to tell.
    if (key.IsEqual("blackberry_id")) {
        def.skuLine = m_Reader.Line();
        const std::string fault = def.blackberry_id.Length() > 0
                                      ? platform::ProductIdFault(def.blackberry_id.GetDataConst())
                                      : std::string();
        if (!fault.empty())
            (void)m_Reader.Refuse(key, value, "the product id \"%s\" of the purchase %s %s",
                                  CDataFileReader::Shown(def.blackberry_id.GetDataConst(), 80).c_str(),
                                  def.entryName.GetDataConst(), fault.c_str());
        else if (m_Skus.Add(def.blackberry_id, def.skuLine) == CTwinCheck::EAdd::Twin)
            (void)m_Reader.Refuse(key, value, "%s",
                                  DescribeTwin("product id", def.blackberry_id.GetDataConst(), m_Skus.FirstPlace(),
                                               def.skuLine)
                                      .c_str());
    }
    if (key.IsEqual("coins")) {
        m_Reader.ReadInt(key, value, 0, kMaxCoins, def.coins);
    } else if (key.IsEqual("hide_from_list")) {
        // Once set it stays set.
        int hide = 0;
        if (m_Reader.ReadInt(key, value, INT_MIN, INT_MAX, hide) && hide > 0) def.hide_from_list = true;
    }
}

bool CInAppPurchaseManager::CheckTable(CommonString& failure, const TDataNameTest& hasSpriteSet,
                                       const TDataNameTest& hasText) const {
    // A file cut short first: a value it cut in two is refused as well.
    if (m_OpenAtEnd.Length() > 0)
        return RefuseDataFile(failure, kMember,
                              "the file ends inside the record of the purchase %s (no \"end\"): it is cut short",
                              m_OpenAtEnd.GetDataConst());
    if (m_Reader.Failed()) {
        failure = m_Reader.Fault();
        return false;
    }
    if (m_Defs.count < 1)
        return RefuseDataFile(failure, kMember, "no purchase record (\"purchase = name\" to \"end\")");
    for (int i = 0; i < m_Defs.count; ++i) {
        const InAppPurchaseDef& def = *m_Defs.data[i];
        if (def.entryName.Length() < 1)
            return RefuseDataFile(failure, kMember, "purchase record %d has no name", i + 1);
        const char* name = def.entryName.GetDataConst();
        if (def.blackberry_id.Length() < 1)
            return RefuseDataFile(failure, kMember, "the purchase %s has no product id (blackberry_id)", name);
        if (!def.hide_from_list && (def.name.Length() < 1 || def.price.Length() < 1))
            return RefuseDataFile(failure, kMember, "the listed purchase %s has no title (name) or no price", name);
        // The shop lists every entry not hidden as a coin pack: one of no coins would take the
        // player's money and credit nothing.
        if (!def.hide_from_list && def.coins < 1)
            return RefuseDataFile(failure, kMember,
                                  "the listed purchase %s gives no coins (coins): buying it would credit nothing",
                                  name);
        if (hasSpriteSet && def.sprite_id.Length() > 0 && !hasSpriteSet(def.sprite_id.GetDataConst()))
            return RefuseDataFile(failure, kMember,
                                  "the purchase %s shows the sprite set %s (sprite_id), which no "
                                  "sprite table defines",
                                  name, def.sprite_id.GetDataConst());
        if (!hasText) continue;
        const struct {
            const char* key;
            const CommonString& id;
        } texts[] = {
            {"name", def.name}, {"desc", def.desc}, {"desc2", def.desc2}, {"buttonText_id", def.buttonText_id}};
        for (const auto& text : texts)
            if (text.id.Length() > 0 && !hasText(text.id.GetDataConst()))
                return RefuseDataFile(failure, kMember,
                                      "the purchase %s names the text %s (%s), which Lang\\texts.csv "
                                      "does not have",
                                      name, text.id.GetDataConst(), text.key);
    }
    if (m_pUpgradePointsDef == nullptr)
        return RefuseDataFile(failure, kMember, "no purchase %s, which the boosts screen sells", kUpgradePointsEntry);
    return true;
}

InAppPurchaseDef* CInAppPurchaseManager::GetInAppPurchaseDef(const char* entryName) const {
    if (entryName == nullptr) return nullptr;
    for (int i = m_Defs.count - 1; i >= 0; --i)
        if (m_Defs.data[i]->entryName == entryName) return m_Defs.data[i];
    return nullptr;
}

InAppPurchaseDef* CInAppPurchaseManager::FindAppDefBasedOnId(const char* sku) const {
    if (sku == nullptr || sku[0] == '\0') return nullptr;
    for (int i = 0; i < m_Defs.count; ++i)
        if (m_Defs.data[i]->blackberry_id.IsEqual(sku)) return m_Defs.data[i];
    return nullptr;
}

bool CInAppPurchaseManager::IsConsumable(const InAppPurchaseDef* def) const {
    return def != nullptr && (def->coins > 0 || def == m_pUpgradePointsDef);
}
