#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "PlatformFixture.h"
#include "platform/Control.h"
#include "platform/Dialog.h"
#include "platform/EglSurface.h"
#include "platform/InputScript.h"
#include "platform/Navigator.h"
#include "platform/PaymentService.h"
#include "platform/Screen.h"
#include "testsupport/RefusedAllocation.h"

namespace platform {
namespace {

class EventQueueTest : public PlatformTest {
protected:
    void Start(const TPlatformSettings& s) {
        UseSettings(s);
        ASSERT_EQ(bps_initialize(), BPS_SUCCESS);
        ASSERT_EQ(navigator_request_events(0), NAVIGATOR_SUCCESS);
        ASSERT_EQ(paymentservice_request_events(0), PAYMENTSERVICE_SUCCESS);
        ASSERT_EQ(dialog_request_events(0), DIALOG_SUCCESS);
    }
    void Start() { Start(Headless()); }
    // Settings whose payment service keeps its book in a folder emptied for the case, paying at once.
    static TPlatformSettings WithEmptyBook(const std::string& folder) {
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        TPlatformSettings s = Headless();
        s.payDelayFrames = 0;
        s.payStorePath = folder + "/book";
        return s;
    }
};

TEST_F(EventQueueTest, GetEventFailsBeforeInitialiseAndOnANullOut) {
    bps_event_t* ev = nullptr;
    EXPECT_EQ(bps_get_event(&ev, 0), BPS_FAILURE);
    ASSERT_EQ(bps_initialize(), BPS_SUCCESS);
    EXPECT_EQ(bps_get_event(nullptr, 0), BPS_FAILURE);
    EXPECT_EQ(bps_get_event(&ev, 0), BPS_SUCCESS);
    EXPECT_EQ(ev, nullptr);
    // Headless nothing can arrive, so even an endless wait comes back empty.
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(bps_get_event(&ev, -1), BPS_SUCCESS);
    ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(ev, nullptr);
}

TEST_F(EventQueueTest, EventsOfDomainsNobodyAskedForAreDropped) {
    ASSERT_EQ(bps_initialize(), BPS_SUCCESS);
    PushTouch(SCREEN_EVENT_MTOUCH_TOUCH, 1, 2);  // no screen_request_events
    PushNavigatorEvent(NAVIGATOR_EXIT);          // no navigator_request_events
    EXPECT_EQ(QueuedEventCount(), 0);
    ASSERT_EQ(navigator_request_events(0), NAVIGATOR_SUCCESS);
    PushNavigatorEvent(NAVIGATOR_EXIT);
    bps_event_t* ev = Next();
    ASSERT_NE(ev, nullptr);
    EXPECT_EQ(bps_event_get_domain(ev), navigator_get_domain());
    EXPECT_EQ(bps_event_get_code(ev), NAVIGATOR_EXIT);
}

TEST_F(EventQueueTest, CopiesPutBackGoToTheHeadInTheirOrder) {
    Start();
    PushNavigatorEvent(NAVIGATOR_SWIPE_DOWN);
    PushNavigatorEvent(NAVIGATOR_WINDOW_STATE, NAVIGATOR_WINDOW_THUMBNAIL);
    PushNavigatorEvent(NAVIGATOR_EXIT);
    bps_event_t* kept[2] = {bps_event_copy(Next()), bps_event_copy(Next())};
    bps_requeue_events(kept, 2);
    std::vector<unsigned> codes;
    while (bps_event_t* ev = Next()) codes.push_back(bps_event_get_code(ev));
    EXPECT_EQ(codes, (std::vector<unsigned>{NAVIGATOR_SWIPE_DOWN, NAVIGATOR_WINDOW_STATE, NAVIGATOR_EXIT}));
    EXPECT_EQ(bps_event_copy(nullptr), nullptr);
}

// Ctrl-C, kill and the terminal closing each ask for the exit with its saves.
TEST_F(EventQueueTest, TerminationSignalBecomesOneNavigatorExit) {
    for (const int sig : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(sig);
        Start();
        std::raise(sig);
        bps_event_t* ev = Next();
        ASSERT_NE(ev, nullptr);
        EXPECT_EQ(bps_event_get_domain(ev), navigator_get_domain());
        EXPECT_EQ(bps_event_get_code(ev), NAVIGATOR_EXIT);
        EXPECT_EQ(Next(), nullptr);
    }
}

void TestsOwnHandler(int) {}

sighandler_t HandlerOf(int sig) {
    struct sigaction now {};
    ::sigaction(sig, nullptr, &now);
    return now.sa_handler;
}

// The platform takes the termination signals while its event queue runs; a reset (each test
// starts with one) gives them back to whoever had them before, with a queue running or not.
// SIGQUIT is never taken: it stays the user's way to a core dump.
TEST_F(EventQueueTest, AResetGivesTheTerminationSignalsBack) {
    constexpr int kTaken[] = {SIGINT, SIGTERM, SIGHUP};
    struct sigaction mine {};
    mine.sa_handler = TestsOwnHandler;
    sigemptyset(&mine.sa_mask);
    struct sigaction old[4]{};
    for (int i = 0; i < 3; ++i) ::sigaction(kTaken[i], &mine, &old[i]);
    ::sigaction(SIGQUIT, &mine, &old[3]);
    Start();
    for (const int sig : kTaken) EXPECT_NE(HandlerOf(sig), &TestsOwnHandler) << sig << ": taken while it runs";
    EXPECT_EQ(HandlerOf(SIGQUIT), &TestsOwnHandler) << "SIGQUIT is left alone";
    UseSettings(Headless());
    for (const int sig : kTaken) EXPECT_EQ(HandlerOf(sig), &TestsOwnHandler) << sig;
    UseSettings(Headless());  // no queue runs: nothing is given back twice
    for (const int sig : kTaken) EXPECT_EQ(HandlerOf(sig), &TestsOwnHandler) << sig;
    for (int i = 0; i < 3; ++i) ::sigaction(kTaken[i], &old[i], nullptr);
    ::sigaction(SIGQUIT, &old[3], nullptr);
}

// While the queue runs, each handler of a termination signal, and that of the alarm that bounds a
// second signal's wait, runs with all three termination signals held off: a second signal never
// lands inside the handler of the first, nor inside the alarm's as it ends the process.
TEST_F(EventQueueTest, TheHandlersHoldEveryTerminationSignalOffWhileTheyRun) {
    constexpr int kTaken[] = {SIGINT, SIGTERM, SIGHUP};
    Start();
    for (const int handled : {SIGINT, SIGTERM, SIGHUP, SIGALRM}) {
        struct sigaction now {};
        ASSERT_EQ(::sigaction(handled, nullptr, &now), 0);
        EXPECT_NE(now.sa_handler, SIG_DFL) << handled;
        for (const int held : kTaken) EXPECT_EQ(sigismember(&now.sa_mask, held), 1) << handled << " holds " << held;
    }
    UseSettings(Headless());
}

// A second termination signal that waits for the exit's saves waits at most 3 seconds, as the
// README tells the user: the alarm that ends the wait is set for that.
TEST_F(EventQueueTest, ASecondSignalWaitsThreeSecondsAtMost) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            Start();
            std::raise(SIGTERM);
            std::raise(SIGTERM);
            const unsigned left = ::alarm(0);
            std::fprintf(stderr, "the alarm was %u s away\n", left);
            std::_Exit(0);
        },
        ::testing::ExitedWithCode(0), "the alarm was 3 s away\n");
}

std::size_t Occurrences(const std::string& text, const std::string& part) {
    std::size_t n = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

// Whether a child's stderr holds these lines, each whole (with its newline), in this order, each
// as many times as listed, and no byte past the lines' text (a NUL, which a regex would stop at).
bool SaidOnceInOrder(const std::string& err, const std::vector<std::string>& lines) {
    if (err.find('\0') != std::string::npos) return false;
    std::size_t at = 0;
    for (const std::string& line : lines) {
        const std::size_t found = err.find(line, at);
        if (found == std::string::npos) return false;
        at = found + line.size();
        if (Occurrences(err, line) != static_cast<std::size_t>(std::count(lines.begin(), lines.end(), line)))
            return false;
    }
    return true;
}

class CSaid : public ::testing::MatcherInterface<const std::string&> {
public:
    explicit CSaid(std::vector<std::string> lines) : m_Lines(std::move(lines)) {}
    bool MatchAndExplain(const std::string& err, ::testing::MatchResultListener*) const override {
        return SaidOnceInOrder(err, m_Lines);
    }
    void DescribeTo(std::ostream* os) const override {
        *os << "holds, each once and in this order, and nothing past them:";
        for (const std::string& line : m_Lines) *os << " [" << line << "]";
    }

private:
    std::vector<std::string> m_Lines;
};

::testing::Matcher<const std::string&> Said(std::vector<std::string> lines) {
    return ::testing::MakeMatcher(new CSaid(std::move(lines)));
}

// The first signal asks for the shut-down with saves. A second one (a terminal closing sends two)
// never cuts the exit's saves: it ends the process, by its own signal, as soon as they are made,
// whether or not the first was handled yet; once they are made, a later one ends it at once.
TEST_F(EventQueueTest, ASecondTerminationSignalEndsTheProcessOnceTheExitsSavesAreMade) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const int pairs[][2] = {{SIGTERM, SIGINT}, {SIGHUP, SIGTERM}};
    for (const auto& [first, second] : pairs)
        for (const bool firstHandled : {false, true}) {
            SCOPED_TRACE(std::to_string(first) + " then " + std::to_string(second) +
                         (firstHandled ? ", the first handled" : ""));
            EXPECT_EXIT(
                {
                    Start();
                    std::raise(first);
                    if (firstHandled) (void)Next();
                    std::raise(second);
                    std::raise(second);  // a third waits as the second does, and is not told again
                    // Still running: the saves are written here.
                    std::fputs("saves written\n", stderr);
                    ExitSavesMade();
                    std::_Exit(0);  // reached only when the second signal was swallowed
                },
                ::testing::KilledBySignal(second),
                Said({"platform: second termination signal; ending as soon as the exit's saves are written\n",
                      "saves written\n",
                      "platform: the exit's saves are written; ending on the second termination signal\n"}));
        }
    EXPECT_EXIT(
        {
            Start();
            std::raise(SIGTERM);
            (void)Next();
            ExitSavesMade();
            std::fputs("after the saves\n", stderr);
            std::raise(SIGHUP);
            std::_Exit(0);
        },
        ::testing::KilledBySignal(SIGHUP),
        Said({"after the saves\n", "platform: second termination signal; ending at once\n"}));
    // What the exit could not save, tried once more as the game ends, is waited for as the exit's
    // saves were.
    EXPECT_EXIT(
        {
            Start();
            std::raise(SIGTERM);
            (void)Next();
            ExitSavesMade();
            ExitSavesUnderWay();
            std::raise(SIGHUP);
            std::fputs("saves tried again\n", stderr);
            ExitSavesMade();
            std::_Exit(0);
        },
        ::testing::KilledBySignal(SIGHUP),
        Said({"platform: second termination signal; ending as soon as the exit's saves are written\n",
              "saves tried again\n",
              "platform: the exit's saves are written; ending on the second termination signal\n"}));
}

// A shut-down whose saves hang is still ended by the second signal, a few seconds after it.
TEST_F(EventQueueTest, ASecondTerminationSignalEndsAHangingExitAfterItsWait) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            Start();
            std::raise(SIGTERM);
            std::raise(SIGINT);
            // The saves never end; the wait is bounded.
            for (unsigned i = 0; i < 4 * kSecondSignalWaitSeconds; ++i) ::sleep(1);
            std::_Exit(0);
        },
        ::testing::KilledBySignal(SIGINT),
        Said({"platform: second termination signal; ending as soon as the exit's saves are written\n",
              "platform: the exit's saves took longer than the wait; ending at once\n"}));
}

// Each start of the queue begins afresh: saves made, a second signal's wait and its signal do not
// carry over to the next start, and a reset cancels a wait under way (its alarm would end the
// process once the queue's handlers are gone).
TEST_F(EventQueueTest, AStartForgetsTheLastOnesExitAndAResetCancelsItsWait) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            Start();
            std::raise(SIGTERM);
            ExitSavesMade();
            Start();
            std::raise(SIGTERM);
            std::raise(SIGINT);  // waits: the saves of this start are not made
            UseSettings(Headless());
            ::sleep(kSecondSignalWaitSeconds + 1);
            Start();
            std::raise(SIGTERM);
            ExitSavesMade();  // one signal: nothing ends
            std::fputs("one signal, saves made\n", stderr);
            Start();
            std::raise(SIGTERM);
            std::raise(SIGINT);
            std::fputs("saves written\n", stderr);
            ExitSavesMade();
            std::_Exit(0);
        },
        ::testing::KilledBySignal(SIGINT),
        Said({"platform: second termination signal; ending as soon as the exit's saves are written\n",
              "one signal, saves made\n",
              "platform: second termination signal; ending as soon as the exit's saves are written\n",
              "saves written\n",
              "platform: the exit's saves are written; ending on the second termination signal\n"}));
}

// An alarm that is not a second signal's wait (the program's own, or one sent from outside) ends
// nothing, before a termination signal or after the first.
TEST_F(EventQueueTest, AnAlarmWithNoSecondSignalEndsNothing) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (const bool afterFirst : {false, true}) {
        SCOPED_TRACE(afterFirst ? "after the first signal" : "before any");
        EXPECT_EXIT(
            {
                Start();
                if (afterFirst) std::raise(SIGTERM);
                std::raise(SIGALRM);
                std::fputs("still running\n", stderr);
                std::_Exit(7);
            },
            ::testing::ExitedWithCode(7), "still running");
    }
}

TEST_F(EventQueueTest, ScriptLinesArriveWhenTheirFrameIsReached) {
    const std::string path = std::string(COBBLE_BINARY_DIR) + "/event_queue_test.script";
    FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fputs("0 nav swipe\n2 nav window invisible\n2 nav orientation 90\n", f);
    std::fclose(f);
    TPlatformSettings s = Headless();
    s.scriptPath = path;
    Start(s);
    std::remove(path.c_str());

    bps_event_t* ev = Next();
    ASSERT_NE(ev, nullptr);
    EXPECT_EQ(bps_event_get_code(ev), NAVIGATOR_SWIPE_DOWN);
    EXPECT_EQ(Next(), nullptr);
    FramePresenting();
    EXPECT_EQ(Next(), nullptr) << "frame 2 lines must wait for the second frame";
    FramePresenting();
    ev = Next();
    ASSERT_NE(ev, nullptr);
    EXPECT_EQ(bps_event_get_code(ev), NAVIGATOR_WINDOW_STATE);
    EXPECT_EQ(navigator_event_get_window_state(ev), NAVIGATOR_WINDOW_INVISIBLE);
    ev = Next();
    ASSERT_NE(ev, nullptr);
    EXPECT_EQ(bps_event_get_code(ev), NAVIGATOR_ORIENTATION_CHECK);
    EXPECT_EQ(navigator_event_get_orientation_angle(ev), 90);
}

TEST_F(EventQueueTest, BadScriptFailsInitialiseWithItsLine) {
    const std::string path = std::string(COBBLE_BINARY_DIR) + "/event_queue_bad.script";
    FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fputs("0 nav exit\n1 nav fly\n", f);
    std::fclose(f);
    TPlatformSettings s = Headless();
    s.scriptPath = path;
    UseSettings(s);
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(bps_initialize(), BPS_FAILURE);
    const std::string err = ::testing::internal::GetCapturedStderr();
    std::remove(path.c_str());
    EXPECT_NE(err.find(path + ":2:"), std::string::npos) << err;
}

TEST_F(EventQueueTest, FrameLimitQueuesTheExitAfterThatManyFrames) {
    TPlatformSettings s = Headless();
    s.frameLimit = 3;
    Start(s);
    FramePresenting();
    FramePresenting();
    EXPECT_EQ(Next(), nullptr);
    FramePresenting();
    EXPECT_EQ(PresentedFrameCount(), 3);
    bps_event_t* ev = Next();
    ASSERT_NE(ev, nullptr);
    EXPECT_EQ(bps_event_get_code(ev), NAVIGATOR_EXIT);
}

TEST_F(EventQueueTest, AcceptedOrientationCheckIsFollowedByTheTurn) {
    Start();
    PushNavigatorEvent(NAVIGATOR_ORIENTATION_CHECK, 180);
    PushNavigatorEvent(NAVIGATOR_ORIENTATION_CHECK, 90);
    bps_event_t* refused = Next();
    EXPECT_EQ(navigator_orientation_check_response(refused, false), NAVIGATOR_SUCCESS);
    bps_event_t* accepted = Next();
    EXPECT_EQ(navigator_orientation_check_response(accepted, true), NAVIGATOR_SUCCESS);
    bps_event_t* turn = Next();
    ASSERT_NE(turn, nullptr);
    EXPECT_EQ(bps_event_get_code(turn), NAVIGATOR_ORIENTATION);
    EXPECT_EQ(navigator_event_get_orientation_angle(turn), 90);
    EXPECT_EQ(navigator_done_orientation(turn), NAVIGATOR_SUCCESS);
    EXPECT_EQ(Next(), nullptr);
    EXPECT_EQ(TakeCallLog().back(), "navigator_done_orientation 90");
}

TEST_F(EventQueueTest, DialogClosesAtOnceAfterPrintingItsText) {
    Start();
    dialog_instance_t d = nullptr;
    ASSERT_EQ(dialog_create_alert(&d), DIALOG_SUCCESS);
    ASSERT_EQ(dialog_set_alert_message_text(d, "Hello there"), DIALOG_SUCCESS);
    ASSERT_EQ(dialog_add_button(d, "OK", true, nullptr, true), DIALOG_SUCCESS);
    ::testing::internal::CaptureStderr();
    ASSERT_EQ(dialog_show(d), DIALOG_SUCCESS);
    EXPECT_NE(::testing::internal::GetCapturedStderr().find("Hello there"), std::string::npos);
    bps_event_t* ev = Next();
    ASSERT_NE(ev, nullptr);
    EXPECT_EQ(bps_event_get_domain(ev), dialog_get_domain());
    EXPECT_EQ(dialog_event_get_dialog_instance(ev), d);
    EXPECT_EQ(dialog_destroy(d), DIALOG_SUCCESS);
    EXPECT_EQ(dialog_destroy(d), DIALOG_FAILURE);
    EXPECT_EQ(dialog_set_alert_message_text(d, "gone"), DIALOG_FAILURE);
}

TEST_F(EventQueueTest, PlannedFailureHitsOnlyTheNextCallOfThatName) {
    Start();
    FailNextCall("dialog_create_alert");
    dialog_instance_t d = nullptr;
    EXPECT_EQ(dialog_create_alert(&d), DIALOG_FAILURE);
    EXPECT_EQ(dialog_create_alert(&d), DIALOG_SUCCESS);
}

// The payment stand-in: what each outcome answers, and when.
struct TPayCase {
    const char* why;
    TPayAnswerPlan plan;
    int response, errorId;
    const char* errorText;  // null: no text
};

TEST_F(EventQueueTest, PurchaseIsAnsweredAfterTheDelayWithThePlannedOutcome) {
    const TPayCase cases[] = {
        {"accept", {PayOutcome::Accept, 0, ""}, SUCCESS_RESPONSE, 0, nullptr},
        {"cancel",
         {PayOutcome::Cancel, 0, ""},
         FAILURE_RESPONSE,
         PAYMENTSERVICE_ERROR_USER_CANCELLED,
         "Purchase cancelled by the user"},
        {"fail with text", {PayOutcome::Fail, 4, "No network"}, FAILURE_RESPONSE, 4, "No network"},
        {"fail without text", {PayOutcome::Fail, 7, ""}, FAILURE_RESPONSE, 7, nullptr},
    };
    for (const TPayCase& c : cases) {
        SCOPED_TRACE(c.why);
        TPlatformSettings s = Headless();
        s.pay = c.plan;
        s.payDelayFrames = 2;
        Start(s);
        unsigned int id = 0;
        ASSERT_EQ(paymentservice_purchase_request(nullptr, "coins_500", nullptr, nullptr, nullptr, nullptr,
                                                  "main_app_group", &id),
                  PAYMENTSERVICE_SUCCESS);
        EXPECT_GT(id, 0u);
        FramePresenting();
        EXPECT_EQ(Next(), nullptr);
        FramePresenting();
        bps_event_t* ev = Next();
        ASSERT_NE(ev, nullptr);
        EXPECT_EQ(bps_event_get_domain(ev), paymentservice_get_domain());
        EXPECT_EQ(bps_event_get_code(ev), PURCHASE_RESPONSE);
        EXPECT_EQ(paymentservice_event_get_response_code(ev), c.response);
        EXPECT_STREQ(paymentservice_event_get_digital_good_sku(ev, 0), "coins_500");
        if (c.response == FAILURE_RESPONSE) {
            EXPECT_EQ(paymentservice_event_get_error_id(ev), c.errorId);
        }
        if (c.errorText) {
            EXPECT_STREQ(paymentservice_event_get_error_text(ev), c.errorText);
        } else {
            EXPECT_EQ(paymentservice_event_get_error_text(ev), nullptr);
        }
        EXPECT_EQ(paymentservice_event_get_digital_good_sku(ev, 1), nullptr);
        EXPECT_EQ(paymentservice_event_get_item_state(ev, -1), -1);
    }
}

TEST_F(EventQueueTest, PayNextOverridesTheSettingsForOneRequestOnly) {
    TPlatformSettings s = Headless();
    s.payDelayFrames = 0;
    Start(s);
    TScriptLine plan;
    plan.action = ScriptAction::PayNext;
    plan.value = static_cast<int>(PayOutcome::Fail);
    plan.errorId = 3;
    plan.text = "busy";
    ApplyScriptLine(plan);
    unsigned int id = 0;
    ASSERT_EQ(paymentservice_purchase_request(nullptr, "a", nullptr, nullptr, nullptr, nullptr, "g", &id),
              PAYMENTSERVICE_SUCCESS);
    ASSERT_EQ(paymentservice_purchase_request(nullptr, "b", nullptr, nullptr, nullptr, nullptr, "g", &id),
              PAYMENTSERVICE_SUCCESS);
    bps_event_t* first = Next();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(paymentservice_event_get_response_code(first), FAILURE_RESPONSE);
    EXPECT_EQ(paymentservice_event_get_error_id(first), 3);
    EXPECT_STREQ(paymentservice_event_get_error_text(first), "busy");
    bps_event_t* second = Next();
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(paymentservice_event_get_response_code(second), SUCCESS_RESPONSE);
    EXPECT_STREQ(paymentservice_event_get_digital_good_sku(second, 0), "b");
}

TEST_F(EventQueueTest, OnlyTheDeclaredProductsSellOnceACatalogueIsDeclared) {
    TPlatformSettings s = Headless();
    s.payDelayFrames = 0;
    Start(s);
    SetPaymentProducts({"coins_150", "boost_40"});
    struct TSale {
        const char* sku;
        int response;
    } sales[] = {{"coins_150", SUCCESS_RESPONSE}, {"coins_999", FAILURE_RESPONSE}, {"boost_40", SUCCESS_RESPONSE}};
    unsigned int id = 0;
    for (const TSale& sale : sales) {
        ASSERT_EQ(paymentservice_purchase_request(nullptr, sale.sku, nullptr, nullptr, nullptr, nullptr, "g", &id),
                  PAYMENTSERVICE_SUCCESS)
            << "the request goes out: the service answers it";
        bps_event_t* ev = Next();
        ASSERT_NE(ev, nullptr) << sale.sku;
        EXPECT_EQ(paymentservice_event_get_response_code(ev), sale.response) << sale.sku;
        EXPECT_STREQ(paymentservice_event_get_digital_good_sku(ev, 0), sale.sku);
        if (sale.response == FAILURE_RESPONSE) {
            EXPECT_EQ(paymentservice_event_get_error_id(ev), PAYMENTSERVICE_ERROR_PAYMENT_SERVICE);
            EXPECT_STREQ(paymentservice_event_get_error_text(ev), "No such digital good: coins_999");
        }
    }
    // A fresh start forgets the catalogue: everything sells until one is declared again.
    Start(s);
    ASSERT_EQ(paymentservice_purchase_request(nullptr, "coins_999", nullptr, nullptr, nullptr, nullptr, "g", &id),
              PAYMENTSERVICE_SUCCESS);
    bps_event_t* ev = Next();
    ASSERT_NE(ev, nullptr);
    EXPECT_EQ(paymentservice_event_get_response_code(ev), SUCCESS_RESPONSE);
}

// The lines of a file.
std::vector<std::string> LinesOf(const std::string& path) {
    std::vector<std::string> lines;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// An accepted purchase: its id and mark as the answer gives them ("" for none).
std::pair<std::string, std::string> Paid(bps_event_t* ev) {
    const char* id = ev != nullptr ? paymentservice_event_get_purchase_id(ev, 0) : nullptr;
    const char* mark = ev != nullptr ? paymentservice_event_get_delivery_mark(ev, 0) : nullptr;
    return {id != nullptr ? id : "", mark != nullptr ? mark : ""};
}

// As a store does, the stand-in keeps every purchase it took money for in its book until the game
// finishes it, and hands each again, with the mark the game gave it, whenever the payment events
// are asked for, in a later start too; a finished one is gone for good, and an empty book leaves no
// file.
TEST_F(EventQueueTest, PaidPurchasesStayInTheBookUntilFinishedAndComeAgainAtEveryStart) {
    const std::string book = std::string(COBBLE_BINARY_DIR) + "/event_queue_test.payments";
    std::remove(book.c_str());
    TPlatformSettings s = Headless();
    s.payDelayFrames = 0;
    s.payStorePath = book;
    Start(s);
    unsigned int request = 0;
    ::testing::internal::CaptureStderr();
    for (const char* sku : {"coins_150", "boost_40"})
        ASSERT_EQ(paymentservice_purchase_request(nullptr, sku, nullptr, nullptr, nullptr, nullptr, "g", &request),
                  PAYMENTSERVICE_SUCCESS);
    EXPECT_EQ(Paid(Next()), (std::pair<std::string, std::string>{"P1", ""}));
    EXPECT_EQ(Paid(Next()), (std::pair<std::string, std::string>{"P2", ""}));
    EXPECT_EQ(LinesOf(book), (std::vector<std::string>{"cobblebrooks payment stand-in book 1",
                                                       "purchase P1 coins_150 -", "purchase P2 boost_40 -"}));
    EXPECT_EQ(paymentservice_mark_delivery("P1", "00ff"), PAYMENTSERVICE_SUCCESS);
    EXPECT_EQ(paymentservice_mark_delivery("P9", "00ff"), PAYMENTSERVICE_FAILURE) << "not in the book";
    EXPECT_EQ(paymentservice_mark_delivery("P2", "a b"), PAYMENTSERVICE_FAILURE) << "a mark is one word";
    // The next start: both come again, the first with its mark.
    Start(s);
    bps_event_t* again = Next();
    EXPECT_STREQ(paymentservice_event_get_digital_good_sku(again, 0), "coins_150");
    EXPECT_EQ(paymentservice_event_get_response_code(again), SUCCESS_RESPONSE);
    EXPECT_EQ(Paid(again), (std::pair<std::string, std::string>{"P1", "00ff"}));
    EXPECT_EQ(Paid(Next()), (std::pair<std::string, std::string>{"P2", ""}));
    EXPECT_EQ(Next(), nullptr);
    EXPECT_EQ(paymentservice_finish_purchase("P1"), PAYMENTSERVICE_SUCCESS);
    EXPECT_EQ(paymentservice_finish_purchase("P1"), PAYMENTSERVICE_FAILURE) << "finished once";
    Start(s);
    EXPECT_EQ(Paid(Next()), (std::pair<std::string, std::string>{"P2", ""}));
    EXPECT_EQ(Next(), nullptr);
    // A new purchase takes an id no purchase in the book has.
    ASSERT_EQ(paymentservice_purchase_request(nullptr, "coins_1", nullptr, nullptr, nullptr, nullptr, "g", &request),
              PAYMENTSERVICE_SUCCESS);
    EXPECT_EQ(Paid(Next()).first, "P3");
    EXPECT_EQ(paymentservice_finish_purchase("P2"), PAYMENTSERVICE_SUCCESS);
    EXPECT_EQ(paymentservice_finish_purchase("P3"), PAYMENTSERVICE_SUCCESS);
    const std::string told = ::testing::internal::GetCapturedStderr();
    EXPECT_FALSE(std::filesystem::exists(book)) << "an empty book is no file";
    Start(s);
    EXPECT_EQ(Next(), nullptr);
    EXPECT_NE(told.find("payment: purchase P1 of coins_150 is not finished; the store hands it to the game again"),
              std::string::npos)
        << told;
    EXPECT_NE(told.find("payment: purchase P2 of boost_40 paid; the store keeps it until the game finishes it\n"),
              std::string::npos)
        << told;
}

// A purchase the book cannot note is refused, so no money is taken for it; a line of the book that
// is not one of its own is told with the file and line, and left out.
TEST_F(EventQueueTest, APurchaseTheBookCannotNoteIsRefused) {
    const std::string folder = std::string(COBBLE_BINARY_DIR) + "/event_queue_test_book";
    std::filesystem::remove_all(folder);
    TPlatformSettings s = Headless();
    s.payDelayFrames = 0;
    s.payStorePath = folder + "/missing/book";
    Start(s);
    unsigned int request = 0;
    ::testing::internal::CaptureStderr();
    ASSERT_EQ(paymentservice_purchase_request(nullptr, "coins_150", nullptr, nullptr, nullptr, nullptr, "g", &request),
              PAYMENTSERVICE_SUCCESS);
    bps_event_t* ev = Next();
    std::string told = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(paymentservice_event_get_response_code(ev), FAILURE_RESPONSE);
    EXPECT_EQ(paymentservice_event_get_error_id(ev), PAYMENTSERVICE_ERROR_PAYMENT_SERVICE);
    EXPECT_STREQ(paymentservice_event_get_error_text(ev), "The store could not note the purchase");
    ASSERT_EQ(paymentservice_event_get_number_purchases(ev), 1);
    EXPECT_STREQ(paymentservice_event_get_digital_good_sku(ev, 0), "coins_150");
    EXPECT_EQ(paymentservice_event_get_purchase_id(ev, 0), nullptr);
    EXPECT_NE(told.find("payment: the book " + s.payStorePath + " could not be written: "), std::string::npos) << told;
    EXPECT_EQ(told.find(" paid; "), std::string::npos) << told;
    // The book can be written again: the refused purchase is not in it, nor handed again.
    std::filesystem::create_directories(folder + "/missing");
    ::testing::internal::CaptureStderr();
    ASSERT_EQ(paymentservice_request_events(0), PAYMENTSERVICE_SUCCESS);
    EXPECT_EQ(Next(), nullptr);
    ASSERT_EQ(paymentservice_purchase_request(nullptr, "coins_5", nullptr, nullptr, nullptr, nullptr, "g", &request),
              PAYMENTSERVICE_SUCCESS);
    EXPECT_EQ(Paid(Next()), (std::pair<std::string, std::string>{"P1", ""}));
    (void)::testing::internal::GetCapturedStderr();
    EXPECT_EQ(LinesOf(s.payStorePath),
              (std::vector<std::string>{"cobblebrooks payment stand-in book 1", "purchase P1 coins_5 -"}));
    s.payStorePath = folder + "/book";
    std::ofstream(s.payStorePath) << "cobblebrooks payment stand-in book 1\npurchase P4 coins_1 -\nP5 coins_2\n";
    ::testing::internal::CaptureStderr();
    Start(s);
    EXPECT_EQ(Paid(Next()), (std::pair<std::string, std::string>{"P4", ""}));
    EXPECT_EQ(Next(), nullptr);
    // Read once, at its first use: asked again, the same book, told of once.
    ASSERT_EQ(paymentservice_request_events(0), PAYMENTSERVICE_SUCCESS);
    EXPECT_EQ(Paid(Next()), (std::pair<std::string, std::string>{"P4", ""}));
    EXPECT_EQ(Next(), nullptr);
    told = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(Occurrences(told, "not a line of the stand-in's book"), 1u) << told;
    EXPECT_NE(told.find(s.payStorePath + ":3: not a line of the stand-in's book; left out"), std::string::npos) << told;
    std::filesystem::remove_all(folder);
}

// The book writes a purchase as one line split at blanks: it notes only a SKU that is a product
// id, so every purchase it notes reads back, at the next start, as the product it was paid for.
// Any other SKU is refused with no money taken, told with why, and the book stays as it was.
TEST_F(EventQueueTest, TheBookNotesOnlyAProductIdAndReadsItBackAsWritten) {
    const std::string folder = std::string(COBBLE_BINARY_DIR) + "/event_queue_test_product_ids";
    const TPlatformSettings s = WithEmptyBook(folder);
    Start(s);
    const char* const kept[] = {"cobblebrooks_coins_150", "Cobble.Brooks-Coins_500", "cobblebrooks_COINS_150"};
    const struct {
        const char* sku;
        const char* why;  // as stderr gives it after the SKU
    } refused[] = {
        {"cobblebrooks_coins_150 ", "has a blank at character 23"},
        {" cobblebrooks_coins_150", "has a blank at character 1"},
        {"cobblebrooks coins 500", "has a blank at character 13"},
        {"coins#150", "has the character '#' at character 6"},
        {"cobblebrooks_coins_150_cobblebrooks_coins_150_cobblebrooks_coins_", "is 65 characters long"},
    };
    unsigned int request = 0;
    ::testing::internal::CaptureStderr();
    for (const char* sku : kept) {
        ASSERT_EQ(paymentservice_purchase_request(nullptr, sku, nullptr, nullptr, nullptr, nullptr, "g", &request),
                  PAYMENTSERVICE_SUCCESS);
        EXPECT_EQ(paymentservice_event_get_response_code(Next()), SUCCESS_RESPONSE) << sku;
    }
    for (const auto& r : refused) {
        SCOPED_TRACE(r.sku);
        ASSERT_EQ(paymentservice_purchase_request(nullptr, r.sku, nullptr, nullptr, nullptr, nullptr, "g", &request),
                  PAYMENTSERVICE_SUCCESS);
        bps_event_t* ev = Next();
        EXPECT_EQ(paymentservice_event_get_response_code(ev), FAILURE_RESPONSE);
        EXPECT_EQ(paymentservice_event_get_error_id(ev), PAYMENTSERVICE_ERROR_PAYMENT_SERVICE);
        EXPECT_STREQ(paymentservice_event_get_digital_good_sku(ev, 0), r.sku);
        EXPECT_EQ(paymentservice_event_get_purchase_id(ev, 0), nullptr) << "no money taken";
    }
    const std::string told = ::testing::internal::GetCapturedStderr();
    for (const auto& r : refused)
        EXPECT_EQ(Occurrences(told, std::string("payment: the book cannot note a purchase of \"") + r.sku +
                                        "\": the product id " + r.why),
                  1u)
            << told;
    EXPECT_EQ(LinesOf(s.payStorePath),
              (std::vector<std::string>{"cobblebrooks payment stand-in book 1", "purchase P1 cobblebrooks_coins_150 -",
                                        "purchase P2 Cobble.Brooks-Coins_500 -",
                                        "purchase P3 cobblebrooks_COINS_150 -"}));
    // The next start hands each back as the product it was, the case of its letters kept.
    ::testing::internal::CaptureStderr();
    Start(s);
    for (const char* sku : kept) {
        bps_event_t* ev = Next();
        EXPECT_STREQ(paymentservice_event_get_digital_good_sku(ev, 0), sku);
        EXPECT_NE(paymentservice_event_get_purchase_id(ev, 0), nullptr) << sku;
    }
    EXPECT_EQ(Next(), nullptr);
    const std::string again = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(again.find("not a line of the stand-in's book"), std::string::npos) << again;
    std::filesystem::remove_all(folder);
}

// What stands in the way of the book's file as a mark is written.
enum class EBookPlace {
    kAsItIs,
    kFolderGone,       // the book's folder is removed
    kTempOnFullDisk,   // the temporary file is a link to /dev/full: every write there finds no room
    kTempIsAFolder,    // a folder, not empty, stands where the temporary file goes
    kBookIsAFolder,    // a folder, not empty, stands where the book goes
};

struct TMarkRefusal {
    const char* why;
    const char* purchaseId;
    const char* mark;
    const char* plannedFailure;      // a call of the service to fail, or null
    EBookPlace place;
    std::size_t refusedAllocation;   // the size of an allocation refused by throwing (0: none)
    int error;                       // errno after the refusal
    const char* told;                // what stderr says of it (null: nothing is looked for)
};

// A mark the book cannot take is refused with errno telling why, and the mark before stays, in the
// book on the disk and in the answers handed again; running out of memory anywhere in it is one
// more such cause, never an exception out of the service. Each call is in the call log.
TEST_F(EventQueueTest, AMarkTheBookCannotTakeIsRefusedWithItsCauseAndTheMarkBeforeStays) {
    const std::string folder = std::string(COBBLE_BINARY_DIR) + "/event_queue_test_marks";
    const std::string sixteen = "0123456789abcdef";  // past a short string's room: its copy allocates
    const std::string huge(20000, 'm');              // past the stream's buffer: written at once
    const TMarkRefusal cases[] = {
        {"a purchase the book does not hold", "P9", "bb", nullptr, EBookPlace::kAsItIs, 0, EINVAL, nullptr},
        {"no purchase id", nullptr, "bb", nullptr, EBookPlace::kAsItIs, 0, EINVAL, nullptr},
        {"a mark of two words", "P1", "b b", nullptr, EBookPlace::kAsItIs, 0, EINVAL, nullptr},
        {"a mark split by a tab", "P1", "b\tb", nullptr, EBookPlace::kAsItIs, 0, EINVAL, nullptr},
        {"a mark split by a line end", "P1", "b\nb", nullptr, EBookPlace::kAsItIs, 0, EINVAL, nullptr},
        {"a mark ending in a carriage return", "P1", "bb\r", nullptr, EBookPlace::kAsItIs, 0, EINVAL, nullptr},
        {"the book's word for no mark", "P1", "-", nullptr, EBookPlace::kAsItIs, 0, EINVAL, nullptr},
        {"an empty mark", "P1", "", nullptr, EBookPlace::kAsItIs, 0, EINVAL, nullptr},
        {"no mark", "P1", nullptr, nullptr, EBookPlace::kAsItIs, 0, EINVAL, nullptr},
        {"the service failing", "P1", "bb", "paymentservice_mark_delivery", EBookPlace::kAsItIs, 0, EIO, nullptr},
        {"the book's folder gone", "P1", "bb", nullptr, EBookPlace::kFolderGone, 0, ENOENT,
         "/book could not be written: No such file or directory\n"},
        {"no room for the book as it is closed", "P1", "bb", nullptr, EBookPlace::kTempOnFullDisk, 0, ENOSPC,
         "/book could not be written: No space left on device\n"},
        {"no room for the book as it is written", "P1", huge.c_str(), nullptr, EBookPlace::kTempOnFullDisk, 0, ENOSPC,
         "/book could not be written: No space left on device\n"},
        {"a folder where the temporary file goes", "P1", "bb", nullptr, EBookPlace::kTempIsAFolder, 0, EISDIR,
         "/book could not be written: Is a directory\n"},
        {"a folder where the book goes", "P1", "bb", nullptr, EBookPlace::kBookIsAFolder, 0, EISDIR,
         "/book could not be written: Is a directory\n"},
        // The book's text starts with its 36-byte heading: an allocation of 37 bytes.
        {"no memory for the book's text", "P1", "bb", nullptr, EBookPlace::kAsItIs, 37, ENOMEM,
         "payment: the book could not be written: no memory for it\n"},
        // A mark of 16 bytes outgrows the 15 of the short mark before: its room doubles to 30.
        {"no memory for the new mark", "P1", sixteen.c_str(), nullptr, EBookPlace::kAsItIs, 31, ENOMEM, nullptr},
    };
    for (const TMarkRefusal& c : cases) {
        SCOPED_TRACE(c.why);
        TPlatformSettings s = WithEmptyBook(folder);
        Start(s);
        unsigned int request = 0;
        ::testing::internal::CaptureStderr();
        ASSERT_EQ(paymentservice_purchase_request(nullptr, "coins_150", nullptr, nullptr, nullptr, nullptr, "g",
                                                  &request),
                  PAYMENTSERVICE_SUCCESS);
        ASSERT_EQ(Paid(Next()).first, "P1");
        ASSERT_EQ(paymentservice_mark_delivery("P1", "aa"), PAYMENTSERVICE_SUCCESS);
        if (c.plannedFailure != nullptr) FailNextCall(c.plannedFailure);
        switch (c.place) {
            case EBookPlace::kAsItIs:
                break;
            case EBookPlace::kFolderGone:
                std::filesystem::remove_all(folder);
                break;
            case EBookPlace::kTempOnFullDisk:
                std::filesystem::create_symlink("/dev/full", s.payStorePath + ".tmp");
                break;
            case EBookPlace::kTempIsAFolder:
                std::filesystem::create_directories(s.payStorePath + ".tmp/inside");
                break;
            case EBookPlace::kBookIsAFolder:
                std::filesystem::remove(s.payStorePath);
                std::filesystem::create_directories(s.payStorePath + "/inside");
                break;
        }
        (void)TakeCallLog();
        errno = 0;
        {
            const CRefusedAllocation refusal(c.refusedAllocation, CRefusedAllocation::EForm::kThrowing);
            EXPECT_EQ(paymentservice_mark_delivery(c.purchaseId, c.mark), PAYMENTSERVICE_FAILURE);
            EXPECT_EQ(errno, c.error) << std::strerror(errno);
            EXPECT_FALSE(refusal.Pending()) << "the allocation refused was not made";
        }
        const std::string told = ::testing::internal::GetCapturedStderr();
        if (c.told != nullptr) {
            EXPECT_NE(told.find(c.told), std::string::npos) << told;
        }
        EXPECT_EQ(TakeCallLog(), (std::vector<std::string>{std::string("paymentservice_mark_delivery ") +
                                                          (c.purchaseId ? c.purchaseId : "(null)") + " " +
                                                          (c.mark ? c.mark : "(null)")}));
        if (c.place == EBookPlace::kAsItIs || c.place == EBookPlace::kTempOnFullDisk ||
            c.place == EBookPlace::kTempIsAFolder) {
            EXPECT_EQ(LinesOf(s.payStorePath), (std::vector<std::string>{"cobblebrooks payment stand-in book 1",
                                                                         "purchase P1 coins_150 aa"}));
        }
        // Asked for the events again, the service hands the purchase with the mark it kept.
        ASSERT_EQ(paymentservice_request_events(0), PAYMENTSERVICE_SUCCESS);
        EXPECT_EQ(Paid(Next()), (std::pair<std::string, std::string>{"P1", "aa"}));
        EXPECT_EQ(Next(), nullptr);
    }
    std::filesystem::remove_all(folder);
}

// A purchase finished leaves the book, whichever place it has in it, and is told; one the book
// cannot leave out (its file cannot be written, or emptied) stays, handed again as before. The
// last one's finish leaves no file, also when the file went already.
TEST_F(EventQueueTest, AFinishedPurchaseLeavesTheBookAndOneTheBookCannotLoseStays) {
    const std::string folder = std::string(COBBLE_BINARY_DIR) + "/event_queue_test_finish";
    TPlatformSettings s = WithEmptyBook(folder);
    Start(s);
    unsigned int request = 0;
    ::testing::internal::CaptureStderr();
    for (const char* sku : {"coins_1", "coins_5", "boost_40"})
        ASSERT_EQ(paymentservice_purchase_request(nullptr, sku, nullptr, nullptr, nullptr, nullptr, "g", &request),
                  PAYMENTSERVICE_SUCCESS);
    while (Next() != nullptr) {}
    (void)TakeCallLog();
    // The middle one.
    EXPECT_EQ(paymentservice_finish_purchase("P2"), PAYMENTSERVICE_SUCCESS);
    EXPECT_EQ(LinesOf(s.payStorePath), (std::vector<std::string>{"cobblebrooks payment stand-in book 1",
                                                                 "purchase P1 coins_1 -", "purchase P3 boost_40 -"}));
    // The book cannot be written: the last one stays, in its place.
    std::filesystem::create_symlink("/dev/full", s.payStorePath + ".tmp");
    EXPECT_EQ(paymentservice_finish_purchase("P3"), PAYMENTSERVICE_FAILURE);
    std::filesystem::remove(s.payStorePath + ".tmp");
    EXPECT_EQ(paymentservice_finish_purchase("P1"), PAYMENTSERVICE_SUCCESS);
    EXPECT_EQ(LinesOf(s.payStorePath),
              (std::vector<std::string>{"cobblebrooks payment stand-in book 1", "purchase P3 boost_40 -"}));
    ASSERT_EQ(paymentservice_request_events(0), PAYMENTSERVICE_SUCCESS);
    bps_event_t* again = Next();
    EXPECT_STREQ(paymentservice_event_get_digital_good_sku(again, 0), "boost_40");
    EXPECT_EQ(Paid(again), (std::pair<std::string, std::string>{"P3", ""}));
    EXPECT_EQ(Next(), nullptr);
    // The last: the book's file cannot be emptied while a folder stands there; then it can.
    std::filesystem::remove(s.payStorePath);
    std::filesystem::create_directories(s.payStorePath + "/inside");
    EXPECT_EQ(paymentservice_finish_purchase("P3"), PAYMENTSERVICE_FAILURE);
    std::filesystem::remove_all(s.payStorePath);
    errno = EINVAL;  // the file is gone already: its removal's ENOENT is what counts
    EXPECT_EQ(paymentservice_finish_purchase("P3"), PAYMENTSERVICE_SUCCESS);
    EXPECT_FALSE(std::filesystem::exists(s.payStorePath));
    EXPECT_EQ(paymentservice_finish_purchase("P3"), PAYMENTSERVICE_FAILURE) << "finished once";
    EXPECT_EQ(paymentservice_finish_purchase(nullptr), PAYMENTSERVICE_FAILURE);
    const std::string told = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(TakeCallLog(),
              (std::vector<std::string>{"paymentservice_finish_purchase P2", "paymentservice_finish_purchase P3",
                                        "paymentservice_finish_purchase P1", "paymentservice_request_events 0",
                                        "paymentservice_finish_purchase P3", "paymentservice_finish_purchase P3",
                                        "paymentservice_finish_purchase P3", "paymentservice_finish_purchase (null)"}));
    EXPECT_TRUE(SaidOnceInOrder(told, {"payment: purchase P2 of coins_5 finished\n",
                            "payment: the book " + s.payStorePath + " could not be written: No space left on device\n",
                            "payment: purchase P1 of coins_1 finished\n",
                            "payment: the book " + s.payStorePath + " could not be emptied: Directory not empty\n",
                            "payment: purchase P3 of boost_40 finished\n"}))
        << told;
    std::filesystem::remove_all(folder);
}

// The book's text, read line by line: a first line naming the book, then one purchase a line;
// every other line is refused by its number. Written back, a book reads as it was.
TEST_F(EventQueueTest, TheBooksLinesAreReadEachByItsOwnRule) {
    struct TCase {
        const char* why;
        std::string text;
        std::vector<TPurchaseRecord> book;
        std::vector<int> refused;
    };
    const std::string heading = "cobblebrooks payment stand-in book 1\n";
    const TCase cases[] = {
        {"nothing", "", {}, {}},
        {"the heading alone", heading, {}, {}},
        {"purchases, with and without a mark",
         heading + "purchase P1 coins_1 -\npurchase P2 boost_40 00ff\n",
         {{"coins_1", 0, "P1", ""}, {"boost_40", 0, "P2", "00ff"}},
         {}},
        {"the last line without its newline", heading + "purchase P1 coins_1 -", {{"coins_1", 0, "P1", ""}}, {}},
        {"a first line that is not the heading", "purchase P1 coins_1 -\npurchase P2 coins_5 -\n",
         {{"coins_5", 0, "P2", ""}}, {1}},
        {"the heading again, later", heading + heading + "purchase P3 coins_1 ab\n", {{"coins_1", 0, "P3", "ab"}},
         {2}},
        {"a line of another word", heading + "bought P1 coins_1 -\n", {}, {2}},
        {"a word too few", heading + "purchase P1 coins_1\n", {}, {2}},
        {"a word too many", heading + "purchase P1 coins_1 - more\n", {}, {2}},
        {"an empty line between", heading + "\npurchase P2 coins_1 -\n", {{"coins_1", 0, "P2", ""}}, {2}},
        {"refused and kept, in turn",
         heading + "x\npurchase P1 a -\ny y\npurchase P2 b c\n",
         {{"a", 0, "P1", ""}, {"b", 0, "P2", "c"}},
         {2, 4}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.why);
        std::vector<int> refused;
        const std::vector<TPurchaseRecord> book = ParsePaymentBook(c.text, refused);
        ASSERT_EQ(book.size(), c.book.size());
        for (std::size_t i = 0; i < book.size(); ++i) {
            EXPECT_EQ(book[i].sku, c.book[i].sku);
            EXPECT_EQ(book[i].purchaseId, c.book[i].purchaseId);
            EXPECT_EQ(book[i].mark, c.book[i].mark);
            EXPECT_EQ(book[i].itemState, PAYMENTSERVICE_ITEM_STATE_OWNED);
        }
        EXPECT_EQ(refused, c.refused);
        std::vector<int> again;
        const std::vector<TPurchaseRecord> reread = ParsePaymentBook(FormatPaymentBook(book), again);
        EXPECT_TRUE(again.empty());
        ASSERT_EQ(reread.size(), book.size());
        for (std::size_t i = 0; i < book.size(); ++i) {
            EXPECT_EQ(reread[i].purchaseId, book[i].purchaseId);
            EXPECT_EQ(reread[i].mark, book[i].mark);
        }
    }
    EXPECT_EQ(FormatPaymentBook({{"coins_1", 0, "P1", ""}, {"boost_40", 0, "P12", "00ff"}}),
              heading + "purchase P1 coins_1 -\npurchase P12 boost_40 00ff\n");
}

// A new purchase takes the number one past the highest of the book's ids (P and a number); other
// ids in the book have no say.
TEST_F(EventQueueTest, ANewPurchaseTakesAnIdPastEveryIdInTheBook) {
    const std::string folder = std::string(COBBLE_BINARY_DIR) + "/event_queue_test_ids";
    struct TCase {
        const char* ids;  // the book's purchases' ids, one a line
        const char* next;
    };
    const TCase cases[] = {
        {"", "P1"}, {"P4", "P5"}, {"P10 P9", "P11"}, {"X30 P2", "P3"}, {"P Q7 P7", "P8"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.ids);
        TPlatformSettings s = WithEmptyBook(folder);
        {
            std::ofstream out(s.payStorePath);
            out << "cobblebrooks payment stand-in book 1\n";
            std::istringstream ids(c.ids);
            for (std::string id; ids >> id;) out << "purchase " << id << " coins_1 -\n";
        }
        ::testing::internal::CaptureStderr();
        Start(s);
        while (Next() != nullptr) {}
        unsigned int request = 0;
        ASSERT_EQ(paymentservice_purchase_request(nullptr, "coins_5", nullptr, nullptr, nullptr, nullptr, "g",
                                                  &request),
                  PAYMENTSERVICE_SUCCESS);
        EXPECT_EQ(Paid(Next()).first, c.next);
        (void)::testing::internal::GetCapturedStderr();
    }
    std::filesystem::remove_all(folder);
}

// An answer's purchase is looked up by its index: one outside the purchases, or an event that is
// no payment answer, has no id, mark, SKU or state.
TEST_F(EventQueueTest, AnAnswersPurchasesAreReadOnlyWithinThem) {
    TPlatformSettings s = Headless();
    s.payDelayFrames = 0;
    Start(s);
    unsigned int request = 0;
    ::testing::internal::CaptureStderr();
    ASSERT_EQ(paymentservice_purchase_request(nullptr, "coins_5", nullptr, nullptr, nullptr, nullptr, "g", &request),
              PAYMENTSERVICE_SUCCESS);
    bps_event_t* ev = Next();
    (void)::testing::internal::GetCapturedStderr();
    ASSERT_NE(ev, nullptr);
    ASSERT_EQ(paymentservice_event_get_number_purchases(ev), 1);
    EXPECT_STREQ(paymentservice_event_get_purchase_id(ev, 0), "P1");
    EXPECT_EQ(paymentservice_event_get_delivery_mark(ev, 0), nullptr) << "no mark yet";
    for (const int index : {-1, 1, 2}) {
        SCOPED_TRACE(index);
        EXPECT_EQ(paymentservice_event_get_purchase_id(ev, index), nullptr);
        EXPECT_EQ(paymentservice_event_get_delivery_mark(ev, index), nullptr);
        EXPECT_EQ(paymentservice_event_get_digital_good_sku(ev, index), nullptr);
        EXPECT_EQ(paymentservice_event_get_item_state(ev, index), -1);
    }
    EXPECT_EQ(paymentservice_event_get_purchase_id(nullptr, 0), nullptr);
    EXPECT_EQ(paymentservice_event_get_delivery_mark(nullptr, 0), nullptr);
    PushNavigatorEvent(NAVIGATOR_SWIPE_DOWN);
    bps_event_t* other = Next();
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(paymentservice_event_get_purchase_id(other, 0), nullptr);
    EXPECT_EQ(paymentservice_event_get_delivery_mark(other, 0), nullptr);
}

TEST_F(EventQueueTest, ExistingPurchasesListTheOwnedSkusInOrder) {
    TPlatformSettings s = Headless();
    s.payDelayFrames = 0;
    s.ownedSkus = {"coins_1", "boost_40"};
    Start(s);
    unsigned int id = 0;
    ASSERT_EQ(paymentservice_get_existing_purchases_request(true, "main_app_group", &id), PAYMENTSERVICE_SUCCESS);
    bps_event_t* ev = Next();
    ASSERT_NE(ev, nullptr);
    EXPECT_EQ(bps_event_get_code(ev), GET_EXISTING_PURCHASES_RESPONSE);
    EXPECT_EQ(paymentservice_event_get_response_code(ev), SUCCESS_RESPONSE);
    ASSERT_EQ(paymentservice_event_get_number_purchases(ev), 2);
    EXPECT_STREQ(paymentservice_event_get_digital_good_sku(ev, 0), "coins_1");
    EXPECT_STREQ(paymentservice_event_get_digital_good_sku(ev, 1), "boost_40");
    EXPECT_EQ(paymentservice_event_get_item_state(ev, 1), PAYMENTSERVICE_ITEM_STATE_OWNED);
}

TEST_F(EventQueueTest, RefusedRequestsAreNeverAnswered) {
    TPlatformSettings s = Headless();
    s.payDelayFrames = 0;
    Start(s);
    unsigned int id = 0;
    EXPECT_EQ(paymentservice_purchase_request(nullptr, "", nullptr, nullptr, nullptr, nullptr, "g", &id),
              PAYMENTSERVICE_FAILURE);
    EXPECT_EQ(paymentservice_purchase_request(nullptr, "a", nullptr, nullptr, nullptr, nullptr, nullptr, &id),
              PAYMENTSERVICE_FAILURE);
    EXPECT_EQ(paymentservice_get_existing_purchases_request(true, nullptr, &id), PAYMENTSERVICE_FAILURE);
    FailNextCall("paymentservice_purchase_request");
    EXPECT_EQ(paymentservice_purchase_request(nullptr, "a", nullptr, nullptr, nullptr, nullptr, "g", &id),
              PAYMENTSERVICE_FAILURE);
    FramePresenting();
    EXPECT_EQ(Next(), nullptr);
}

}  // namespace
}  // namespace platform
