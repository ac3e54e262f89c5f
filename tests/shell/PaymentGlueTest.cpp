// Payment answers to InAppPurchaseFinished calls, and the requests of the purchase manager.
#include "shell/PaymentGlue.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <string>

#include "ShellFixture.h"
#include "platform/Navigator.h"
#include "platform/PaymentService.h"
#include "shell/Program.h"
#include "testsupport/SaveFaults.h"

namespace {

using TFinished = std::vector<std::pair<std::string, int>>;

// Every test starts with the event service running and payment events already asked for, so an
// answer pushed by Deliver is found on the queue and reaches handlePaymentEvent.
class PaymentGlueTest : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        ASSERT_EQ(bps_initialize(), BPS_SUCCESS);
        ASSERT_EQ(paymentservice_request_events(0), PAYMENTSERVICE_SUCCESS);
    }

    // The payment service, answering at once and keeping its book of purchases in `book`, asked for
    // one purchase of coins_5, which it then holds as P1.
    void AskOnePurchaseKeptIn(const std::string& book) {
        // Zero frames of delay means the purchase is answered and noted in the book without any
        // frames being run.
        platform::TPlatformSettings s = Settings(320, 480);
        s.payDelayFrames = 0;
        s.payStorePath = book;
        platform::UseSettings(s);
        // The event service and the payment events are asked for again once the new settings are
        // in use, as SetUp did under the fixture's settings.
        ASSERT_EQ(bps_initialize(), BPS_SUCCESS);
        ASSERT_EQ(paymentservice_request_events(0), PAYMENTSERVICE_SUCCESS);
        // The id the request is given is only an out value here; the tests that use this helper
        // refer to the purchase by the service's id instead.
        unsigned int request = 0;
        ASSERT_EQ(
            paymentservice_purchase_request(nullptr, "coins_5", nullptr, nullptr, nullptr, nullptr, "g", &request),
            PAYMENTSERVICE_SUCCESS);
    }

    // Delivers one answer to the handler through the real queue.
    static void Deliver(const platform::TPaymentAnswer& answer) {
        // The answer goes through the platform queue rather than straight to the handler, so the
        // event's wrapping and unwrapping are tested too.
        platform::PushPaymentAnswer(answer);
        bps_event_t* ev = nullptr;
        // A zero timeout takes only what is already queued; the assertions fail the caller when
        // the pushed answer did not come back as an event.
        ASSERT_EQ(bps_get_event(&ev, 0), BPS_SUCCESS);
        ASSERT_NE(ev, nullptr);
        // An ASSERT in this helper returns from the helper only, so a caller's later expectations
        // still run after a failed delivery.
        handlePaymentEvent(ev);
    }

    static platform::TPaymentAnswer Answer(unsigned code, int response, int errorId,
                                           std::vector<platform::TPurchaseRecord> items, const char* text = nullptr) {
        // The answer's fields are code, response, error id, whether text is present, the text and
        // the purchases. A null text gives no text mark and an empty string; for example Answer(c,
        // r, 3, {}) has no text, while Answer(c, r, 3, {}, "x") has the text "x".
        return {code, response, errorId, text != nullptr, text ? text : "", std::move(items)};
    }
};

// Each row maps one error id to two results. Id 1 gives 1 on both. Ids 2 to 4 give 2 for a
// purchase but 3 for a restore. Id 5 gives 0 on both. Every other id shown, including 0, negatives
// and large values, gives 2 on both.
TEST_F(PaymentGlueTest, ErrorIdTranslations) {
    // {error id, purchase answer, existing-purchases answer}
    const int table[][3] = {{1, 1, 1}, {2, 2, 3}, {3, 2, 3},  {4, 2, 3},   {5, 0, 0},
                            {0, 2, 2}, {6, 2, 2}, {-1, 2, 2}, {1000, 2, 2}};
    for (const auto& row : table) {
        SCOPED_TRACE(row[0]);
        EXPECT_EQ(TranslatePurchaseErrorId(row[0]), row[1]);
        EXPECT_EQ(TranslateExistingPurchasesErrorId(row[0]), row[2]);
    }
}

// One delivered answer, and the exact list of (sku, result) pairs the game must have recorded for
// it. An empty list means the answer was dropped.
struct TAnswerCase {
    const char* why;
    platform::TPaymentAnswer answer;
    TFinished finished;
};

TEST_F(PaymentGlueTest, EachAnswerReachesTheGameAsItsResult) {
    using platform::TPurchaseRecord;
    // In the restore rows, the pair with sku "-" is the restore's own closing result. It is 6 when
    // at least one item was granted, 4 for an empty list and 5 when no listed item is sold. Item
    // states 0, 1 and 4 are granted, each with result 0; states 2 and 3 are skipped. Purchase
    // answers grant only skus the shop has, and any other code or response records nothing.
    const TAnswerCase cases[] = {
        {"purchase success grants the item",
         Answer(PURCHASE_RESPONSE, SUCCESS_RESPONSE, 0, {{"coins_5", 0}}),
         {{"coins_5", 0}}},
        {"cancelled by the user", Answer(PURCHASE_RESPONSE, FAILURE_RESPONSE, 1, {{"coins_5", 0}}), {{"coins_5", 1}}},
        {"already purchased is granted",
         Answer(PURCHASE_RESPONSE, FAILURE_RESPONSE, 5, {{"coins_1", 0}}),
         {{"coins_1", 0}}},
        {"service error", Answer(PURCHASE_RESPONSE, FAILURE_RESPONSE, 3, {{"coins_1", 0}}), {{"coins_1", 2}}},
        {"unknown error id", Answer(PURCHASE_RESPONSE, FAILURE_RESPONSE, 42, {{"coins_1", 0}}), {{"coins_1", 2}}},
        {"sku no shop item has", Answer(PURCHASE_RESPONSE, SUCCESS_RESPONSE, 0, {{"gems_9", 0}}), {}},
        {"empty sku matches nothing", Answer(PURCHASE_RESPONSE, SUCCESS_RESPONSE, 0, {{"", 0}}), {}},
        {"no sku at all", Answer(PURCHASE_RESPONSE, SUCCESS_RESPONSE, 0, {}), {}},
        {"other response", Answer(PURCHASE_RESPONSE, 7, 0, {{"coins_1", 0}}), {}},
        {"other code", Answer(9, SUCCESS_RESPONSE, 0, {{"coins_1", 0}}), {}},
        {"restore grants owned items in list order, then completes",
         Answer(GET_EXISTING_PURCHASES_RESPONSE, SUCCESS_RESPONSE, 0,
                {{"boost_40", 4}, {"coins_1", 0}, {"coins_5", 1}}),
         {{"boost_40", 0}, {"coins_1", 0}, {"coins_5", 0}, {"-", 6}}},
        {"restore skips cancelled and refunded items",
         Answer(GET_EXISTING_PURCHASES_RESPONSE, SUCCESS_RESPONSE, 0,
                {{"coins_1", 2}, {"coins_5", 3}, {"boost_40", 0}}),
         {{"boost_40", 0}, {"-", 6}}},
        {"restore of an empty list", Answer(GET_EXISTING_PURCHASES_RESPONSE, SUCCESS_RESPONSE, 0, {}), {{"-", 4}}},
        {"restore with only unsold items",
         Answer(GET_EXISTING_PURCHASES_RESPONSE, SUCCESS_RESPONSE, 0, {{"gems_9", 0}}),
         {{"-", 5}}},
        {"restore cancelled", Answer(GET_EXISTING_PURCHASES_RESPONSE, FAILURE_RESPONSE, 1, {}), {{"-", 1}}},
        {"restore answered with error 5", Answer(GET_EXISTING_PURCHASES_RESPONSE, FAILURE_RESPONSE, 5, {}), {{"-", 0}}},
        {"restore with other response", Answer(GET_EXISTING_PURCHASES_RESPONSE, 3, 0, {{"coins_1", 0}}), {}},
    };
    // A single game object takes every case in turn; the cases do not depend on one another
    // because each one compares only what it newly recorded.
    g_pGame = CreateGameObject();
    for (const TAnswerCase& c : cases) {
        SCOPED_TRACE(c.why);
        // Results accumulate in g_record, so clearing it keeps each case's comparison to its own
        // delivery.
        g_record.purchases.clear();
        ::testing::internal::CaptureStderr();
        Deliver(c.answer);
        ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(g_record.purchases, c.finished);
    }
}

// Like TAnswerCase, but it also sets up the game object. The expected strings carry the purchase
// id and mark that a paid purchase reaches the game with.
struct TPaidCase {
    const char* why;
    bool recordsPaid;  // the game object takes paid purchases itself
    platform::TPaymentAnswer answer;
    TFinished finished;
};

// A purchase the service took money for comes with its id: the game gets it paid, with the id and
// the mark of the answer's first purchase; without an id, or when it was not paid, the game gets
// the outcome as any other. A game object that does not take paid purchases gets a success.
TEST_F(PaymentGlueTest, APaidPurchaseReachesTheGameWithItsIdAndMark) {
    // A paid result reads "paid <sku> <id> <mark>", and an empty mark shows as "-". Only the
    // answer's first purchase counts: in the two-item row only P2 and "ab" appear. A sku the shop
    // lacks gives "not sold ..." with result 0 when there is an id and the outcome is a grant
    // (success or error 5), and nothing otherwise.
    const TPaidCase cases[] = {
        {"paid, no mark yet",
         true,
         Answer(PURCHASE_RESPONSE, SUCCESS_RESPONSE, 0, {{"coins_5", 0, "P1", ""}}),
         {{"paid coins_5 P1 -", 0}}},
        {"paid, with its mark, the first of two",
         true,
         Answer(PURCHASE_RESPONSE, SUCCESS_RESPONSE, 0, {{"coins_5", 0, "P2", "ab"}, {"coins_1", 0, "P3", "cd"}}),
         {{"paid coins_5 P2 ab", 0}}},
        {"already purchased, with an id",
         true,
         Answer(PURCHASE_RESPONSE, FAILURE_RESPONSE, 5, {{"coins_1", 0, "P4", "ef"}}),
         {{"paid coins_1 P4 ef", 0}}},
        {"cancelled, with an id",
         true,
         Answer(PURCHASE_RESPONSE, FAILURE_RESPONSE, 1, {{"coins_5", 0, "P5", ""}}),
         {{"coins_5", 1}}},
        {"refused, with an id",
         true,
         Answer(PURCHASE_RESPONSE, FAILURE_RESPONSE, 3, {{"coins_5", 0, "P6", ""}}),
         {{"coins_5", 2}}},
        {"paid without an id",
         true,
         Answer(PURCHASE_RESPONSE, SUCCESS_RESPONSE, 0, {{"coins_5", 0}}),
         {{"coins_5", 0}}},
        // Paid, of a product the shop no longer has: told as such, whatever the game does with
        // purchases it has.
        {"paid, for nothing the shop has",
         true,
         Answer(PURCHASE_RESPONSE, SUCCESS_RESPONSE, 0, {{"gems_9", 0, "P7", ""}}),
         {{"not sold gems_9 P7 -", 0}}},
        {"paid, for nothing the shop has, with its mark, to a game object that does not take paid ones",
         false,
         Answer(PURCHASE_RESPONSE, SUCCESS_RESPONSE, 0, {{"gems_9", 0, "P9", "ij"}, {"coins_5", 0, "P10", ""}}),
         {{"not sold gems_9 P9 ij", 0}}},
        {"already purchased, for nothing the shop has",
         true,
         Answer(PURCHASE_RESPONSE, FAILURE_RESPONSE, 5, {{"gems_9", 0, "P11", ""}}),
         {{"not sold gems_9 P11 -", 0}}},
        {"cancelled, for nothing the shop has", true,
         Answer(PURCHASE_RESPONSE, FAILURE_RESPONSE, 1, {{"gems_9", 0, "P12", ""}}), {}},
        {"unpaid (no id), for nothing the shop has", true,
         Answer(PURCHASE_RESPONSE, SUCCESS_RESPONSE, 0, {{"gems_9", 0}}), {}},
        {"paid, to a game object that does not take it",
         false,
         Answer(PURCHASE_RESPONSE, SUCCESS_RESPONSE, 0, {{"coins_5", 0, "P8", "gh"}}),
         {{"coins_5", 0}}},
    };
    for (const TPaidCase& c : cases) {
        SCOPED_TRACE(c.why);
        // recordsPaid is set before the object is made, so each case deletes the previous object
        // and builds a new one. The first delete may see a null pointer, which is harmless.
        delete g_pGame;
        g_testGame.recordsPaid = c.recordsPaid;
        g_pGame = CreateGameObject();
        g_record.purchases.clear();
        ::testing::internal::CaptureStderr();
        Deliver(c.answer);
        (void)::testing::internal::GetCapturedStderr();
        // The cancelled and refused rows show that an id alone does not make a purchase paid: the
        // outcome still decides.
        EXPECT_EQ(g_record.purchases, c.finished);
    }
}

TEST_F(PaymentGlueTest, RestoreNeverGrantsAConsumableAgain) {
    // The consumable skus are set before the game object is made, so the object sees them.
    g_testGame.consumableSkus = {"coins_1", "coins_5"};
    g_pGame = CreateGameObject();
    // The restore skips consumable coins_1 and grants boost_40, so the closing result is still 6.
    Deliver(Answer(GET_EXISTING_PURCHASES_RESPONSE, SUCCESS_RESPONSE, 0, {{"coins_1", 0}, {"boost_40", 0}}));
    EXPECT_EQ(g_record.purchases, (TFinished{{"boost_40", 0}, {"-", 6}}));

    g_record.purchases.clear();
    // coins_5 in state 4 would be granted if it were not consumable. With both items skipped, the
    // restore ends as one with only unsold items, with result 5.
    Deliver(Answer(GET_EXISTING_PURCHASES_RESPONSE, SUCCESS_RESPONSE, 0, {{"coins_1", 0}, {"coins_5", 4}}));
    EXPECT_EQ(g_record.purchases, (TFinished{{"-", 5}})) << "only consumables owned: nothing is missing";

    g_record.purchases.clear();
    Deliver(Answer(PURCHASE_RESPONSE, SUCCESS_RESPONSE, 0, {{"coins_5", 0}}));
    EXPECT_EQ(g_record.purchases, (TFinished{{"coins_5", 0}})) << "a purchase grants a consumable as always";
}

TEST_F(PaymentGlueTest, RestoreFailureReportsTheCodeAndShowsTheServiceText) {
    g_pGame = CreateGameObject();
    ::testing::internal::CaptureStderr();
    // The service's text comes with error 3 on a restore, which gives result 3 (see
    // ErrorIdTranslations).
    Deliver(Answer(GET_EXISTING_PURCHASES_RESPONSE, FAILURE_RESPONSE, 3, {}, "Server busy"));
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(g_record.purchases, (TFinished{{"-", 3}}));
    // The printed line has two spaces before "Text:", and the same words become the alert's
    // message.
    EXPECT_NE(err.find("Payment System error: ID: 3  Text: Server busy\n"), std::string::npos) << err;
    const std::vector<std::string> log = platform::TakeCallLog();
    const int shown = Find(log, "dialog_set_alert_message_text Payment System error: ID: 3  Text: Server busy");
    EXPECT_GE(shown, 0);
    // The search starts at the message-setting call, so the dialog must be shown after its text is
    // set.
    EXPECT_GE(Find(log, "dialog_show", shown), 0);

    g_record.purchases.clear();
    ::testing::internal::CaptureStderr();
    // Without text the reason reads "N/A". Error 2 on a restore also gives result 3.
    Deliver(Answer(GET_EXISTING_PURCHASES_RESPONSE, FAILURE_RESPONSE, 2, {}));
    EXPECT_NE(::testing::internal::GetCapturedStderr().find("ID: 2  Text: N/A"), std::string::npos);
    EXPECT_EQ(g_record.purchases, (TFinished{{"-", 3}}));
}

// A purchase the service refuses: the game shows its banner (no reason in it), so the service's
// reason goes to stderr, as a restore's does, and no alert is shown. A cancel and an item
// already bought are no errors and print nothing.
TEST_F(PaymentGlueTest, APurchaseFailurePrintsTheServicesReason) {
    // The result follows TranslatePurchaseErrorId: the unknown id 7 and id 3 both give 2, a cancel
    // gives 1 and "already purchased" gives 0. The printed text is compared in full, so nothing
    // else may reach stderr.
    const struct {
        int errorId;
        const char* text;  // null: the answer has none
        int result;
        const char* printed;
    } cases[] = {
        {7, "Card declined", 2, "Payment System error: ID: 7  Text: Card declined\n"},
        {3, nullptr, 2, "Payment System error: ID: 3  Text: N/A\n"},
        {1, "Purchase cancelled by the user", 1, ""},
        {5, "Already purchased", 0, ""},
    };
    // A single game object hears every case; the call log is emptied before each delivery, so the
    // dialog check sees only that case's calls.
    g_pGame = CreateGameObject();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.errorId);
        g_record.purchases.clear();
        (void)platform::TakeCallLog();
        ::testing::internal::CaptureStderr();
        Deliver(Answer(PURCHASE_RESPONSE, FAILURE_RESPONSE, c.errorId, {{"coins_5", 0}}, c.text));
        EXPECT_EQ(::testing::internal::GetCapturedStderr(), c.printed);
        EXPECT_EQ(g_record.purchases, (TFinished{{"coins_5", c.result}}));
        EXPECT_EQ(Find(platform::TakeCallLog(), "dialog_show"), -1) << "no alert over the banner";
    }
}

TEST_F(PaymentGlueTest, AnswersAreDroppedWithoutGameOrPurchaseManager) {
    // With no game object the answer is dropped without a crash, and nothing is recorded.
    Deliver(Answer(PURCHASE_RESPONSE, SUCCESS_RESPONSE, 0, {{"coins_1", 0}}));  // no game object
    // Cleared before the object is made, so the new object has no purchase manager. Neither a
    // purchase nor a restore failure reaches it, and no alert is shown.
    g_testGame.hasPurchaseManager = false;
    g_pGame = CreateGameObject();
    Deliver(Answer(PURCHASE_RESPONSE, SUCCESS_RESPONSE, 0, {{"coins_1", 0}}));
    Deliver(Answer(GET_EXISTING_PURCHASES_RESPONSE, FAILURE_RESPONSE, 3, {}, "x"));
    EXPECT_TRUE(g_record.purchases.empty());
    EXPECT_EQ(Find(platform::TakeCallLog(), "dialog_show"), -1);
}

// Only the first call, which sees requested false, asks for payment events and sets connection
// mode 0 before its request. Later calls send just their request, all in the group main_app_group.
TEST_F(PaymentGlueTest, FirstRequestAsksForEventsOnceThenOnlyRequests) {
    bool requested = false;
    // The log is emptied so that it holds only this test's calls.
    platform::TakeCallLog();
    EXPECT_TRUE(PaymentTryToPurchase(requested, "coins_5"));
    EXPECT_TRUE(requested);
    EXPECT_TRUE(PaymentTryToRestorePurchases(requested));
    EXPECT_TRUE(PaymentTryToPurchase(requested, "boost_40"));
    const std::vector<std::string> log = platform::TakeCallLog();
    const std::vector<std::string> expected = {
        "paymentservice_request_events 0",
        "paymentservice_set_connection_mode 0",
        "paymentservice_purchase_request coins_5 main_app_group",
        "paymentservice_get_existing_purchases_request 1 main_app_group",
        "paymentservice_purchase_request boost_40 main_app_group",
    };
    EXPECT_EQ(log, expected);
}

// At a start the game asks for the purchases not finished: the payment events, asked for once,
// bring them. While they cannot be had it hears false, and asks again the next time.
TEST_F(PaymentGlueTest, UnfinishedPurchasesAreAskedForWithThePaymentEventsOnce) {
    bool requested = false;
    (void)platform::TakeCallLog();
    // Only the next request for events fails. The first ask returns false and leaves requested
    // false, so the second ask tries again and succeeds; the third sends nothing.
    platform::FailNextCall("paymentservice_request_events");
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(PaymentAskForUnfinishedPurchases(requested));
    (void)::testing::internal::GetCapturedStderr();
    EXPECT_FALSE(requested);
    EXPECT_TRUE(PaymentAskForUnfinishedPurchases(requested));
    EXPECT_TRUE(requested);
    EXPECT_TRUE(PaymentAskForUnfinishedPurchases(requested)) << "asked for already";
    const std::vector<std::string> log = platform::TakeCallLog();
    // Two asks for events appear: the failed one and the successful one, with none from the third
    // call.
    EXPECT_EQ(std::count(log.begin(), log.end(), "paymentservice_request_events 0"), 2) << "the failed ask, then one";
}

TEST_F(PaymentGlueTest, FailedEventRequestSendsNothingAndIsTriedAgainNextTime) {
    bool requested = false;
    // Because the ask for events fails, PaymentTryToPurchase sends no purchase request and returns
    // false. The message is the only line on stderr.
    platform::FailNextCall("paymentservice_request_events");
    platform::TakeCallLog();
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(PaymentTryToPurchase(requested, "coins_5")) << "no request went out";
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "paymentservice_request_events failed\n");
    EXPECT_FALSE(requested);
    EXPECT_EQ(Find(platform::TakeCallLog(), "paymentservice_purchase_request"), -1);
    // Since requested is still false, the restore asks for events again, and this time it goes on
    // to send its request.
    EXPECT_TRUE(PaymentTryToRestorePurchases(requested));
    EXPECT_TRUE(requested);
    EXPECT_GE(Find(platform::TakeCallLog(), "paymentservice_get_existing_purchases_request"), 0);
}

TEST_F(PaymentGlueTest, RefusedRequestsArePrinted) {
    // With requested already true no events are asked for, so only the refusals themselves reach
    // stderr.
    bool requested = true;
    ::testing::internal::CaptureStderr();
    // An empty sku is refused at once; the reason is printed in the same order as the calls.
    EXPECT_FALSE(PaymentTryToPurchase(requested, ""));
    platform::FailNextCall("paymentservice_get_existing_purchases_request");
    EXPECT_FALSE(PaymentTryToRestorePurchases(requested));
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "Error: RequestPurchase failed.\nError: GetExistingPurchases failed.\n");
}

// Each case marks one purchase with delivery data "00ff" and checks both the save result and what
// stderr says.
struct TMarkCase {
    const char* why;
    const char* purchaseId;
    const char* plannedFailure;  // a call of the service to fail, or null
    int renameError;             // the book's rename fails with it (0: it succeeds)
    ESaveOutcome outcome;
    const char* because;  // the end of the save's why, after the purchase's words
    const char* reason;   // the system's words for the cause, on stderr
};

// A mark the payment service could not note is a failed save of its cause, as the game tells any
// save's: a lack of memory is told as that, a full disk as a full disk, never all as a failing
// disk. stderr has the service's reason.
TEST_F(PaymentGlueTest, AMarkTheServiceCannotNoteIsAFailedSaveOfItsCause) {
    // The rename error decides the outcome. ENOSPC gives kDiskFull, EACCES gives kDenied, ENOMEM
    // gives kNoMemory and EIO gives kFailed, as do an unknown purchase and a failing service call.
    // Only the no-memory case ends its why with " (no memory)" instead of ": " and the system's
    // words.
    const TMarkCase cases[] = {
        {"noted", "P1", nullptr, 0, ESaveOutcome::kSaved, nullptr, nullptr},
        {"a purchase the service does not hold", "P7", nullptr, 0, ESaveOutcome::kFailed, ": Invalid argument",
         "Invalid argument"},
        {"the service failing", "P1", "paymentservice_mark_delivery", 0, ESaveOutcome::kFailed, ": Input/output error",
         "Input/output error"},
        {"the disk full", "P1", nullptr, ENOSPC, ESaveOutcome::kDiskFull, ": No space left on device",
         "No space left on device"},
        {"the folder not writable", "P1", nullptr, EACCES, ESaveOutcome::kDenied, ": Permission denied",
         "Permission denied"},
        {"the disk failing", "P1", nullptr, EIO, ESaveOutcome::kFailed, ": Input/output error", "Input/output error"},
        {"no memory", "P1", nullptr, ENOMEM, ESaveOutcome::kNoMemory, " (no memory)", "Cannot allocate memory"},
    };
    // The process id in the name keeps concurrent test processes from sharing a book.
    const std::string book =
        (std::filesystem::temp_directory_path() / ("cobble_mark_glue_" + std::to_string(::getpid()))).string();
    for (const TMarkCase& c : cases) {
        SCOPED_TRACE(c.why);
        // Each case starts without a book, so after AskOnePurchaseKeptIn the book holds P1 alone
        // and P7 is unknown.
        std::filesystem::remove(book);
        ::testing::internal::CaptureStderr();
        // The helper's ASSERTs return only from the helper; this stops the case as well.
        ASSERT_NO_FATAL_FAILURE(AskOnePurchaseKeptIn(book));
        if (c.plannedFailure != nullptr) platform::FailNextCall(c.plannedFailure);
        // The book is written to book + ".tmp" and then renamed over the book; here that rename
        // fails with the case's errno.
        if (c.renameError != 0) FailRenamesFrom(book + ".tmp", c.renameError, 1);
        const TSaveError marked = PaymentMarkDelivery(c.purchaseId, "00ff");
        // Faults are cleared right after the call, before any expectation, so they cannot reach
        // the next case's book.
        ClearRenameFaults();
        const std::string told = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(marked.outcome, c.outcome);
        // A mark that was noted has an empty why and prints no payment error, so the message
        // checks are skipped.
        if (c.because == nullptr) {
            EXPECT_EQ(marked.why, "");
            EXPECT_EQ(told.find("Payment System error"), std::string::npos) << told;
            continue;
        }
        // For example, for P1 with a full disk the why reads "the payment service could not note
        // where purchase P1 is delivered: No space left on device".
        EXPECT_EQ(marked.why, std::string("the payment service could not note where purchase ") + c.purchaseId +
                                  " is delivered" + c.because);
        EXPECT_NE(told.find(std::string("Payment System error: the purchase ") + c.purchaseId +
                            " could not be marked: " + c.reason + "\n"),
                  std::string::npos)
            << told;
    }
    std::filesystem::remove(book);
}

// A purchase finished leaves the service's book; one the service does not hold cannot be, and
// stderr says so.
TEST_F(PaymentGlueTest, FinishingAPurchaseEmptiesTheBookAndAnUnknownOneIsTold) {
    // The process id keeps this book apart from those of other test processes and from the marking
    // test's book.
    const std::string book =
        (std::filesystem::temp_directory_path() / ("cobble_finish_glue_" + std::to_string(::getpid()))).string();
    std::filesystem::remove(book);
    ::testing::internal::CaptureStderr();
    ASSERT_NO_FATAL_FAILURE(AskOnePurchaseKeptIn(book));
    ASSERT_TRUE(std::filesystem::exists(book));
    (void)::testing::internal::GetCapturedStderr();
    ::testing::internal::CaptureStderr();
    // P2 is unknown, so finishing it fails and leaves the book with P1 still in it.
    EXPECT_FALSE(PaymentFinishPurchase("P2"));
    EXPECT_TRUE(std::filesystem::exists(book));
    EXPECT_TRUE(PaymentFinishPurchase("P1"));
    // Finishing the only purchase in the book removes the book file.
    EXPECT_FALSE(std::filesystem::exists(book)) << "the book is empty";
    const std::string told = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(told.find("Payment System error: the purchase P2 could not be finished\n"), std::string::npos) << told;
    // A purchase finished without error prints nothing about itself.
    EXPECT_EQ(told.find("Payment System error: the purchase P1"), std::string::npos) << told;
}

TEST_F(PaymentGlueTest, PurchaseInARunningProgramIsAnsweredFramesLater) {
    platform::TPlatformSettings s = Settings(320, 480);
    // The answer is due three presented frames after the request; the Cancel outcome makes the
    // game record result 1.
    s.payDelayFrames = 3;
    s.pay = {platform::PayOutcome::Cancel, 0, ""};
    platform::UseSettings(s);
    // Statics let the captureless lambda reach these values; each is reset explicitly because a
    // static keeps its value between runs.
    static bool requested;
    requested = false;
    static int answeredAtCycle;
    answeredAtCycle = 0;
    g_testGame.onCycle = [](CTestGame&, int cycle) {
        if (cycle == 1) {
            EXPECT_TRUE(PaymentTryToPurchase(requested, "coins_1"));
        }
        // Records the first cycle at which any purchase result is seen.
        if (!g_record.purchases.empty() && answeredAtCycle == 0) answeredAtCycle = cycle;
        // The exit at cycle 10 ends the run well after the expected answer, so a late answer still
        // shows up as the wrong cycle.
        if (cycle == 10) platform::PushNavigatorEvent(NAVIGATOR_EXIT);
    };
    EXPECT_EQ(RunProgram(), 0);
    // Exactly one answer arrives for the single request.
    EXPECT_EQ(g_record.purchases, (TFinished{{"coins_1", 1}}));
    // Requested during cycle 1 (frame 0 not yet presented): due after 3 presented frames, so
    // handled in the drain before cycle 4.
    EXPECT_EQ(answeredAtCycle, 4);
}

}  // namespace
