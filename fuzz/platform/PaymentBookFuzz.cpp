// The payment stand-in's book is a file beside the save folder that anyone may edit: any bytes
// must give the purchases of its whole lines and the numbers of the others, and what it gives
// must write back to a book that reads the same.
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "platform/PaymentService.h"

namespace {

bool OneWord(const std::string& word) {
    if (word.empty()) return false;
    for (const char c : word)
        if (std::isspace(static_cast<unsigned char>(c)) != 0) return false;
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::vector<int> refused;
    const std::vector<platform::TPurchaseRecord> book = platform::ParsePaymentBook(text, refused);
    for (std::size_t i = 1; i < refused.size(); ++i)
        if (refused[i - 1] >= refused[i]) std::abort();  // each line once, in order
    for (const platform::TPurchaseRecord& entry : book)
        if (!OneWord(entry.purchaseId) || !OneWord(entry.sku) || (!entry.mark.empty() && !OneWord(entry.mark)))
            std::abort();
    std::vector<int> again;
    const std::vector<platform::TPurchaseRecord> reread = platform::ParsePaymentBook(platform::FormatPaymentBook(book), again);
    if (!again.empty() || reread.size() != book.size()) std::abort();
    for (std::size_t i = 0; i < book.size(); ++i)
        if (reread[i].purchaseId != book[i].purchaseId || reread[i].sku != book[i].sku || reread[i].mark != book[i].mark)
            std::abort();
    return 0;
}
