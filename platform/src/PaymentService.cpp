// The payment-service stand-in: every request is answered a few presented frames later, with
// the outcome planned by a "pay next" script line or, failing that, the settings. Like a store, it
// keeps a book of the purchases it took money for until the game finishes them, across runs.
#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <new>
#include <sstream>
#include <string>

#include "PlatformState.h"
#include "platform/PaymentService.h"
#include "platform/ProductId.h"

using platform::ConsumePlannedFailure;
using platform::LogCall;
using platform::State;

namespace {

platform::TPayAnswerPlan TakePlan() {
    platform::TPlatformState& s = State();
    if (s.nextPayPlans.empty()) return s.settings.pay;
    platform::TPayAnswerPlan plan = std::move(s.nextPayPlans.front());
    s.nextPayPlans.pop_front();
    return plan;
}

// Fills the outcome fields; the purchases list is the caller's.
void ApplyPlan(const platform::TPayAnswerPlan& plan, bps_event_t& ev) {
    switch (plan.outcome) {
        case platform::PayOutcome::Accept:
            ev.response = SUCCESS_RESPONSE;
            return;
        case platform::PayOutcome::Cancel:
            ev.response = FAILURE_RESPONSE;
            ev.errorId = PAYMENTSERVICE_ERROR_USER_CANCELLED;
            ev.hasErrorText = true;
            ev.errorText = "Purchase cancelled by the user";
            return;
        case platform::PayOutcome::Fail:
            ev.response = FAILURE_RESPONSE;
            ev.errorId = plan.errorId;
            ev.hasErrorText = !plan.errorText.empty();
            ev.errorText = plan.errorText;
            return;
    }
}

unsigned int PlanAnswer(std::unique_ptr<bps_event_t> ev) {
    platform::TPlatformState& s = State();
    s.pending.push_back({s.presented + s.settings.payDelayFrames, std::move(ev)});
    return ++s.lastRequestId;
}

std::vector<platform::TPurchaseRecord>& Book() {
    platform::TPlatformState& s = State();
    if (s.bookRead) return s.book;
    s.bookRead = true;
    const std::string path = platform::PayStorePath(s.settings);
    if (path.empty()) return s.book;
    std::ifstream in(path, std::ios::binary);
    if (!in) return s.book;  // no book yet: nothing waits
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<int> refused;
    s.book = platform::ParsePaymentBook(text, refused);
    for (const int line : refused)
        std::fprintf(stderr, "payment: %s:%d: not a line of the stand-in's book; left out\n", path.c_str(), line);
    return s.book;
}

// Writes the book whole through a temporary file renamed into place (no file when it is empty);
// false, told with why and with errno the cause, when it cannot be.
bool WriteBook() {
    const std::vector<platform::TPurchaseRecord>& book = Book();
    const std::string path = platform::PayStorePath(State().settings);
    if (path.empty()) return true;
    if (book.empty()) {
        if (std::remove(path.c_str()) == 0 || errno == ENOENT) return true;
        // Only the last purchase's finish empties the book, and its caller needs no errno.
        std::fprintf(stderr, "payment: the book %s could not be emptied: %s\n", path.c_str(), std::strerror(errno));
        return false;
    }
    const std::string temp = path + ".tmp";
    const std::string text = platform::FormatPaymentBook(book);
    std::FILE* out = std::fopen(temp.c_str(), "w");
    bool kept = out != nullptr && std::fwrite(text.data(), 1, text.size(), out) == text.size();
    int error = errno;  // the open's or the write's
    // A text shorter than the stream's buffer meets a full disk only as it is flushed, at the close.
    if (out != nullptr && std::fclose(out) != 0 && kept) {
        kept = false;
        error = errno;
    }
    if (kept && std::rename(temp.c_str(), path.c_str()) == 0) return true;
    if (kept) error = errno;
    std::fprintf(stderr, "payment: the book %s could not be written: %s\n", path.c_str(), std::strerror(error));
    (void)std::remove(temp.c_str());
    errno = error;
    return false;
}

// WriteBook, where running out of memory for the book's text is one more cause (ENOMEM) it could
// not be written for: the book on the disk is then as it was.
bool KeepBook() {
    try {
        return WriteBook();
    } catch (const std::bad_alloc&) {
        std::fputs("payment: the book could not be written: no memory for it\n", stderr);
        errno = ENOMEM;
        return false;
    }
}

platform::TPurchaseRecord* FindInBook(const char* purchaseId) {
    if (purchaseId == nullptr) return nullptr;
    for (platform::TPurchaseRecord& entry : Book())
        if (entry.purchaseId == purchaseId) return &entry;
    return nullptr;
}

// An id no purchase in the book has: one past the highest.
std::string NewPurchaseId() {
    unsigned long highest = 0;
    for (const platform::TPurchaseRecord& entry : Book())
        if (entry.purchaseId.size() > 1 && entry.purchaseId[0] == 'P')
            highest = std::max(highest, std::strtoul(entry.purchaseId.c_str() + 1, nullptr, 10));
    return "P" + std::to_string(highest + 1);
}

// An accepted answer's purchase, its id and the book's word on it, or a failure when the book
// cannot keep it: a store that cannot note a purchase takes no money for it.
void TakeTheMoney(bps_event_t& ev, const char* sku) {
    const auto refuse = [&ev, sku] {
        ev.response = FAILURE_RESPONSE;
        ev.errorId = PAYMENTSERVICE_ERROR_PAYMENT_SERVICE;
        ev.hasErrorText = true;
        ev.errorText = "The store could not note the purchase";
        ev.purchases.push_back({sku, PAYMENTSERVICE_ITEM_STATE_OWNED});
    };
    // The book splits its lines at blanks: a SKU that is not one product id would be read back as
    // another product, or as no line of the book.
    const std::string fault = platform::ProductIdFault(sku);
    if (!fault.empty()) {
        std::fprintf(stderr, "payment: the book cannot note a purchase of \"%s\": the product id %s\n", sku,
                     fault.c_str());
        refuse();
        return;
    }
    platform::TPurchaseRecord entry{sku, PAYMENTSERVICE_ITEM_STATE_OWNED, NewPurchaseId(), std::string()};
    Book().push_back(entry);
    if (!KeepBook()) {
        Book().pop_back();
        refuse();
        return;
    }
    std::fprintf(stderr, "payment: purchase %s of %s paid; the store keeps it until the game finishes it\n",
                 entry.purchaseId.c_str(), sku);
    ev.purchases.push_back(entry);
}

// A mark the book reads back as written: one word (its reader splits at any white space), and not
// "-", which its line gives for no mark.
bool IsBookMark(const char* mark) {
    if (mark == nullptr || *mark == '\0' || std::strcmp(mark, "-") == 0) return false;
    for (const char* c = mark; *c != '\0'; ++c)
        if (std::isspace(static_cast<unsigned char>(*c))) return false;
    return true;
}

bool Sells(const char* sku) {
    const std::vector<std::string>& products = State().paymentProducts;
    return products.empty() || std::find(products.begin(), products.end(), sku) != products.end();
}

bps_event_t* PaymentAnswer(bps_event_t* event) {
    return (event && event->domain == platform::kPaymentDomain) ? event : nullptr;
}

}  // namespace

int paymentservice_request_events(int flags) {
    LogCall("paymentservice_request_events " + std::to_string(flags));
    if (ConsumePlannedFailure("paymentservice_request_events")) return PAYMENTSERVICE_FAILURE;
    State().paymentEvents = true;
    // As a store does, every purchase paid for and not finished by the game is handed to it
    // again: its answer comes anew.
    for (const platform::TPurchaseRecord& entry : Book()) {
        std::fprintf(stderr, "payment: purchase %s of %s is not finished; the store hands it to the game again\n",
                     entry.purchaseId.c_str(), entry.sku.c_str());
        auto ev = std::make_unique<bps_event_t>();
        ev->domain = platform::kPaymentDomain;
        ev->code = PURCHASE_RESPONSE;
        ev->response = SUCCESS_RESPONSE;
        ev->purchases.push_back(entry);
        (void)PlanAnswer(std::move(ev));
    }
    return PAYMENTSERVICE_SUCCESS;
}

int paymentservice_get_domain() { return platform::kPaymentDomain; }

int paymentservice_set_connection_mode(bool localMode) {
    LogCall(std::string("paymentservice_set_connection_mode ") + (localMode ? "1" : "0"));
    return PAYMENTSERVICE_SUCCESS;
}

int paymentservice_purchase_request(const char*, const char* digitalGoodSku, const char*, const char*, const char*,
                                    const char*, const char* groupId, unsigned int* requestId) {
    LogCall(std::string("paymentservice_purchase_request ") + (digitalGoodSku ? digitalGoodSku : "(null)") + " " +
            (groupId ? groupId : "(null)"));
    if (!digitalGoodSku || !*digitalGoodSku || !groupId || !requestId ||
        ConsumePlannedFailure("paymentservice_purchase_request"))
        return PAYMENTSERVICE_FAILURE;
    auto ev = std::make_unique<bps_event_t>();
    ev->domain = platform::kPaymentDomain;
    ev->code = PURCHASE_RESPONSE;
    if (Sells(digitalGoodSku)) {
        ApplyPlan(TakePlan(), *ev);
    } else {
        ev->response = FAILURE_RESPONSE;
        ev->errorId = PAYMENTSERVICE_ERROR_PAYMENT_SERVICE;
        ev->hasErrorText = true;
        ev->errorText = std::string("No such digital good: ") + digitalGoodSku;
    }
    if (ev->response == SUCCESS_RESPONSE)
        TakeTheMoney(*ev, digitalGoodSku);
    else
        ev->purchases.push_back({digitalGoodSku, PAYMENTSERVICE_ITEM_STATE_OWNED});
    *requestId = PlanAnswer(std::move(ev));
    return PAYMENTSERVICE_SUCCESS;
}

int paymentservice_get_existing_purchases_request(bool allowRefresh, const char* groupId, unsigned int* requestId) {
    LogCall(std::string("paymentservice_get_existing_purchases_request ") + (allowRefresh ? "1" : "0") + " " +
            (groupId ? groupId : "(null)"));
    if (!groupId || !requestId || ConsumePlannedFailure("paymentservice_get_existing_purchases_request"))
        return PAYMENTSERVICE_FAILURE;
    auto ev = std::make_unique<bps_event_t>();
    ev->domain = platform::kPaymentDomain;
    ev->code = GET_EXISTING_PURCHASES_RESPONSE;
    ApplyPlan(TakePlan(), *ev);
    if (ev->response == SUCCESS_RESPONSE) {
        for (const std::string& sku : State().settings.ownedSkus)
            ev->purchases.push_back({sku, PAYMENTSERVICE_ITEM_STATE_OWNED});
    }
    *requestId = PlanAnswer(std::move(ev));
    return PAYMENTSERVICE_SUCCESS;
}

int paymentservice_event_get_response_code(bps_event_t* event) {
    bps_event_t* ev = PaymentAnswer(event);
    return ev ? ev->response : -1;
}

int paymentservice_event_get_error_id(bps_event_t* event) {
    bps_event_t* ev = PaymentAnswer(event);
    return ev ? ev->errorId : -1;
}

const char* paymentservice_event_get_error_text(bps_event_t* event) {
    bps_event_t* ev = PaymentAnswer(event);
    return (ev && ev->hasErrorText) ? ev->errorText.c_str() : nullptr;
}

int paymentservice_event_get_number_purchases(bps_event_t* event) {
    bps_event_t* ev = PaymentAnswer(event);
    return ev ? static_cast<int>(ev->purchases.size()) : -1;
}

const char* paymentservice_event_get_digital_good_sku(bps_event_t* event, int index) {
    bps_event_t* ev = PaymentAnswer(event);
    if (!ev || index < 0 || index >= static_cast<int>(ev->purchases.size())) return nullptr;
    return ev->purchases[static_cast<std::size_t>(index)].sku.c_str();
}

const char* paymentservice_event_get_purchase_id(bps_event_t* event, int index) {
    bps_event_t* ev = PaymentAnswer(event);
    if (!ev || index < 0 || index >= static_cast<int>(ev->purchases.size())) return nullptr;
    const std::string& id = ev->purchases[static_cast<std::size_t>(index)].purchaseId;
    return id.empty() ? nullptr : id.c_str();
}

const char* paymentservice_event_get_delivery_mark(bps_event_t* event, int index) {
    bps_event_t* ev = PaymentAnswer(event);
    if (!ev || index < 0 || index >= static_cast<int>(ev->purchases.size())) return nullptr;
    const std::string& mark = ev->purchases[static_cast<std::size_t>(index)].mark;
    return mark.empty() ? nullptr : mark.c_str();
}

int paymentservice_mark_delivery(const char* purchaseId, const char* mark) try {
    LogCall(std::string("paymentservice_mark_delivery ") + (purchaseId ? purchaseId : "(null)") + " " +
            (mark ? mark : "(null)"));
    platform::TPurchaseRecord* entry = FindInBook(purchaseId);
    if (entry == nullptr || !IsBookMark(mark)) {
        errno = EINVAL;
        return PAYMENTSERVICE_FAILURE;
    }
    // A planned failure (errno EIO) stands for the service's storage failing under it.
    if (ConsumePlannedFailure("paymentservice_mark_delivery")) return PAYMENTSERVICE_FAILURE;
    std::string before = entry->mark;
    entry->mark = mark;
    if (KeepBook()) return PAYMENTSERVICE_SUCCESS;
    entry->mark.swap(before);  // leaves errno as KeepBook set it
    return PAYMENTSERVICE_FAILURE;
} catch (const std::bad_alloc&) {
    // Nothing was changed: the copies are made before the mark is.
    errno = ENOMEM;
    return PAYMENTSERVICE_FAILURE;
}

int paymentservice_finish_purchase(const char* purchaseId) {
    LogCall(std::string("paymentservice_finish_purchase ") + (purchaseId ? purchaseId : "(null)"));
    platform::TPurchaseRecord* entry = FindInBook(purchaseId);
    if (entry == nullptr || ConsumePlannedFailure("paymentservice_finish_purchase")) return PAYMENTSERVICE_FAILURE;
    std::vector<platform::TPurchaseRecord>& book = Book();
    const platform::TPurchaseRecord kept = *entry;
    book.erase(book.begin() + (entry - book.data()));
    if (!KeepBook()) {
        book.push_back(kept);
        return PAYMENTSERVICE_FAILURE;
    }
    std::fprintf(stderr, "payment: purchase %s of %s finished\n", kept.purchaseId.c_str(), kept.sku.c_str());
    return PAYMENTSERVICE_SUCCESS;
}

int paymentservice_event_get_item_state(bps_event_t* event, int index) {
    bps_event_t* ev = PaymentAnswer(event);
    if (!ev || index < 0 || index >= static_cast<int>(ev->purchases.size())) return -1;
    return ev->purchases[static_cast<std::size_t>(index)].itemState;
}

void platform::SetPaymentProducts(std::vector<std::string> skus) {
    State().paymentProducts = std::move(skus);
}

namespace platform {

namespace {
// The book's file: a first line naming it, then one line per purchase not finished:
// "purchase <id> <sku> <mark, or - for none>".
constexpr std::string_view kBookHeading = "cobblebrooks payment stand-in book 1";
}  // namespace

std::vector<TPurchaseRecord> ParsePaymentBook(std::string_view text, std::vector<int>& refused) {
    std::vector<TPurchaseRecord> book;
    int number = 0;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        const std::string_view line = text.substr(0, end);
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        ++number;
        if (number == 1 && line == kBookHeading) continue;
        std::istringstream words{std::string(line)};
        std::string word, id, sku, mark, rest;
        if (number > 1 && words >> word >> id >> sku >> mark && word == "purchase" && !(words >> rest)) {
            book.emplace_back(sku, PAYMENTSERVICE_ITEM_STATE_OWNED, id, mark == "-" ? std::string() : mark);
            continue;
        }
        refused.push_back(number);
    }
    return book;
}

std::string FormatPaymentBook(const std::vector<TPurchaseRecord>& book) {
    std::string text(kBookHeading);
    text += '\n';
    for (const TPurchaseRecord& entry : book)
        text += "purchase " + entry.purchaseId + " " + entry.sku + " " + (entry.mark.empty() ? "-" : entry.mark) + "\n";
    return text;
}

}  // namespace platform
