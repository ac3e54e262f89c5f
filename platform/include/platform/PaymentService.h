// The payment-service stand-in. A purchase or existing-purchases request is recorded and
// answered a configurable number of presented frames later with the configured outcome
// (accepted, cancelled or failed; see platform/Settings.h and the "pay" script line). A purchase
// of a product the stand-in does not sell is answered with a payment-service error.
//
// Like a store, it takes the money for an accepted purchase and notes it in its book (the file
// settings.payStorePath, outside the save folder; memory only when that is empty) under a purchase
// id, until the game finishes it (paymentservice_finish_purchase) once what it bought is on the
// game's disk; a purchase the book cannot note (its SKU no product id by platform/ProductId.h, or
// the book's file not written) is refused instead (no money taken). Every purchase
// not finished is answered again whenever the program asks for the payment events, in this run or
// a later one, with the mark the game last gave it (paymentservice_mark_delivery): the game's own
// word on where it delivered the purchase, by which it knows a purchase it already delivered.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/Control.h"

struct bps_event_t;

enum : int { PAYMENTSERVICE_SUCCESS = 0, PAYMENTSERVICE_FAILURE = -1 };

// Event codes of the payment domain.
enum : unsigned int {
    PURCHASE_RESPONSE = 0,
    GET_EXISTING_PURCHASES_RESPONSE = 1,
};

// Response codes carried by an answer.
enum : int { SUCCESS_RESPONSE = 0, FAILURE_RESPONSE = 1 };

// Error ids of a failed answer.
enum : int {
    PAYMENTSERVICE_ERROR_USER_CANCELLED = 1,
    PAYMENTSERVICE_ERROR_SYSTEM_BUSY = 2,
    PAYMENTSERVICE_ERROR_PAYMENT_SERVICE = 3,
    PAYMENTSERVICE_ERROR_NETWORK = 4,
    PAYMENTSERVICE_ERROR_ALREADY_PURCHASED = 5,
};

// Item states in an existing-purchases answer.
enum : int {
    PAYMENTSERVICE_ITEM_STATE_OWNED = 0,
    PAYMENTSERVICE_ITEM_STATE_SUBSCRIBED = 1,
    PAYMENTSERVICE_ITEM_STATE_CANCELLED = 2,
    PAYMENTSERVICE_ITEM_STATE_REFUNDED = 3,
    PAYMENTSERVICE_ITEM_STATE_RENEWED = 4,
};

int paymentservice_request_events(int flags);
int paymentservice_get_domain();
// localMode true: the service's local test mode. Recorded only.
int paymentservice_set_connection_mode(bool localMode);

// Fails (PAYMENTSERVICE_FAILURE, no answer planned) on an empty SKU or a null window group.
int paymentservice_purchase_request(const char* digitalGoodId, const char* digitalGoodSku, const char* digitalGoodName,
                                    const char* metadata, const char* appName, const char* appIcon, const char* groupId,
                                    unsigned int* requestId);
int paymentservice_get_existing_purchases_request(bool allowRefresh, const char* groupId, unsigned int* requestId);

int paymentservice_event_get_response_code(bps_event_t* event);
int paymentservice_event_get_error_id(bps_event_t* event);
// Null when the answer has no error text.
const char* paymentservice_event_get_error_text(bps_event_t* event);
int paymentservice_event_get_number_purchases(bps_event_t* event);
// Null when index is out of range.
const char* paymentservice_event_get_digital_good_sku(bps_event_t* event, int index);
// -1 when index is out of range.
int paymentservice_event_get_item_state(bps_event_t* event, int index);
// An accepted purchase's id in the service (null when index is out of range or it has none), and
// the mark the game gave it (null when none).
const char* paymentservice_event_get_purchase_id(bps_event_t* event, int index);
const char* paymentservice_event_get_delivery_mark(bps_event_t* event, int index);
// Notes the game's mark (a word without white space, not "-") on a purchase not finished: fails
// for a purchase the book does not hold or a mark it cannot read back (errno EINVAL), or when the book cannot be written
// (errno the cause: that of the call on the book's file that failed, ENOMEM when there was no
// memory for it); the mark before then stays.
int paymentservice_mark_delivery(const char* purchaseId, const char* mark);
// The purchase is delivered: it leaves the book and is never answered again. Fails for a purchase
// the book does not hold, or when the book cannot be written (it then stays).
int paymentservice_finish_purchase(const char* purchaseId);

namespace platform {

// The stand-in's book as its file holds it: the purchases of its lines, in order. `refused` gets the
// number (from 1) of every line that is not one of the book's; the first may name the book.
// FormatPaymentBook writes the text ParsePaymentBook reads back whole (for ids, SKUs and marks of
// one word each).
std::vector<TPurchaseRecord> ParsePaymentBook(std::string_view text, std::vector<int>& refused);
std::string FormatPaymentBook(const std::vector<TPurchaseRecord>& book);

// The products the stand-in sells, by SKU (a device's store knows them; the program declares
// its catalogue when it reads it). Empty, as after a reset: every SKU sells.
void SetPaymentProducts(std::vector<std::string> skus);

}  // namespace platform
