#include "core/lookup/musicbrainz/MbService.h"

#include "core/net/FakeHttpClient.h"
#include "support/QtPrinters.h"
#include "support/WaitUntil.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

using namespace cantorix;
using test::FakeHttpClient;
using test::waitUntil;

namespace {

// A client on a fake transport and a limiter of its own, with everything it says recorded.
struct Harness {
    std::unique_ptr<FakeHttpClient::State> state = std::make_unique<FakeHttpClient::State>(); // outlives the client
    FakeHttpClient::State* http = state.get();
    TMbRateLimiter limiter{5};
    TMbClient client{std::make_unique<FakeHttpClient>(http)};
    QStringList log;
    QList<TMbClient::TResult> results;

    Harness()
    {
        client.setRateLimiter(&limiter);
        QObject::connect(&client, &TMbClient::logLine, [this](const QString& l) { log << l; });
    }

    void get(const QString& url = "http://mb.test/ws/2/discid/x?fmt=json", bool paced = true)
    {
        client.get(url, paced, 1000, [this](const TMbClient::TResult& r) { results << r; });
    }
    // Waits for request number `n` (1-based) to be sent, then answers it.
    bool answer(int n, int status, const QByteArray& body, const THttpHeaders& headers = {})
    {
        return waitUntil([&] { return http->sent.size() >= n && http->pendingResponse; }) &&
               FakeHttpClient::respond(http, status, body, headers);
    }
};

} // namespace

TEST(MusicBrainzService, TheUserAgentNamesTheProgramAndAContact)
{
    EXPECT_EQ(MbUserAgent("me@example.org"), "Cantorix/" CANTORIX_VERSION " ( me@example.org )");
    EXPECT_EQ(MbUserAgent(""), "Cantorix/" CANTORIX_VERSION " ( cantorix@users.noreply.github.com )");
    EXPECT_EQ(MbUserAgent(" a(b)\r\nX-Evil: 1 "), "Cantorix/" CANTORIX_VERSION " ( abX-Evil: 1 )");

    Harness h;
    TMusicBrainzConfig config;
    config.Contact = "me@example.org";
    config.Proxy.Address = "proxy.local";
    h.client.setConfig(config);
    h.get();
    ASSERT_TRUE(h.answer(1, 200, "{}"));
    const THttpRequest& sent = h.http->sent[0];
    EXPECT_EQ(sent.Headers, (THttpHeaders{{"User-Agent", "Cantorix/" CANTORIX_VERSION " ( me@example.org )"},
                                          {"Accept", "application/json"}}));
    EXPECT_EQ(sent.Proxy.Address, "proxy.local");
    ASSERT_EQ(h.results.size(), 1);
    EXPECT_EQ(h.results[0].kind, TMbClient::TResult::Kind::Answered);
}

TEST(MusicBrainzService, AServerSettingBecomesABaseAddress)
{
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {
        {"musicbrainz.org", "https://musicbrainz.org"},
        {" https://musicbrainz.org/ ", "https://musicbrainz.org"},
        {"http://127.0.0.1:5000", "http://127.0.0.1:5000"},
        {"https://mirror.example/mb/", "https://mirror.example/mb"},
        {"ftp://musicbrainz.org", ""},
        {"https://musicbrainz.org/?x=1", ""},
        {"https://user:secret@musicbrainz.org", ""},
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(MbServerBase(c.in), c.out) << c.in;
}

TEST(MusicBrainzService, ThePaceAllowsOneRequestPerIntervalAndA503HoldsEveryoneOff)
{
    TMbRateLimiter limiter(60000); // long enough that no stall of the test can reach it
    EXPECT_EQ(limiter.take(), 0);
    const qint64 wait = limiter.take();
    EXPECT_GT(wait, 59000);
    EXPECT_LE(wait, 60000);
    limiter.holdOff(120000);
    EXPECT_GT(limiter.take(), 119000);

    TMbRateLimiter other(60000);
    EXPECT_EQ(other.take(), 0);
    other.sent(); // the interval counts again from the send
    EXPECT_GT(other.take(), 59000);
}

TEST(MusicBrainzService, A503IsAskedAgainAFewTimesThenEndsWithTheServicesReason)
{
    const QByteArray busy = R"({"error":"Your requests are exceeding the allowable rate limit."})";
    struct Case {
        const char* name;
        QList<QPair<int, QByteArray>> answers; // status, body, in order
        THttpHeaders headers;                  // of every 503
        TMbClient::TResult::Kind kind;
        int status;
        QString reason;
        int busyLines;
    } cases[] = {
        {"two 503 then 200", {{503, busy}, {503, busy}, {200, "{}"}}, {}, TMbClient::TResult::Kind::Answered, 200, "200", 2},
        {"Retry-After of 0 s", {{503, busy}, {200, "{}"}}, {{"Retry-After", "0"}}, TMbClient::TResult::Kind::Answered, 200, "200", 1},
        {"a Retry-After date past", {{503, busy}, {404, R"({"error":"Not Found"})"}},
         {{"Retry-After", "Wed, 21 Oct 2015 07:28:00 GMT"}}, TMbClient::TResult::Kind::Answered, 404, "404", 1},
        {"503 four times", {{503, busy}, {503, busy}, {503, busy}, {503, busy}}, {}, TMbClient::TResult::Kind::Failed, 503,
         "Your requests are exceeding the allowable rate limit.", 3},
        {"503 without the service's words", {{503, "<html/>"}, {503, ""}, {503, ""}, {503, ""}}, {},
         TMbClient::TResult::Kind::Failed, 503, "503", 3},
        // A wait longer than the request's time-out is not waited: the service's line ends it at once.
        {"Retry-After beyond the time-out", {{503, busy}}, {{"Retry-After", "3600"}}, TMbClient::TResult::Kind::Failed,
         503, "Your requests are exceeding the allowable rate limit.", 0},
    };
    for (const Case& c : cases) {
        Harness h;
        h.get();
        for (int i = 0; i < c.answers.size(); ++i)
            ASSERT_TRUE(h.answer(i + 1, c.answers[i].first, c.answers[i].second, c.headers)) << c.name << " answer " << i;
        ASSERT_TRUE(waitUntil([&] { return !h.results.isEmpty(); })) << c.name;
        EXPECT_EQ(h.http->sent.size(), c.answers.size()) << c.name;
        EXPECT_EQ(h.results.size(), 1) << c.name;
        EXPECT_EQ(h.results[0].kind, c.kind) << c.name;
        EXPECT_EQ(h.results[0].Status, c.status) << c.name;
        EXPECT_TRUE(h.results[0].Reason.startsWith(c.reason)) << c.name << ": " << h.results[0].Reason.toStdString();
        EXPECT_EQ(h.log.size(), c.busyLines) << c.name;
        for (const THttpRequest& r : std::as_const(h.http->sent)) EXPECT_EQ(r.Url, h.http->sent[0].Url) << c.name;
    }
}

TEST(MusicBrainzService, NoAnswerInTimeARefusedRequestAndAnAbortEachEndAsTheySay)
{
    {
        Harness h;
        TMusicBrainzConfig config;
        config.TimeoutSeconds = 1;
        h.client.setConfig(config);
        h.get();
        ASSERT_TRUE(waitUntil([&] { return !h.results.isEmpty(); }, 5000));
        EXPECT_EQ(h.results[0].kind, TMbClient::TResult::Kind::TimedOut);
        EXPECT_EQ(h.results[0].Reason, "No answer within 1 seconds");
        EXPECT_FALSE(h.http->pendingResponse); // the request was dropped
    }
    {
        Harness h;
        h.http->refuseWith = "Network support not available: gone";
        h.get();
        EXPECT_TRUE(h.results.isEmpty()); // never from inside get()
        ASSERT_TRUE(waitUntil([&] { return !h.results.isEmpty(); }));
        EXPECT_EQ(h.results[0].kind, TMbClient::TResult::Kind::Failed);
        EXPECT_EQ(h.results[0].Reason, "Network support not available: gone");
    }
    {
        Harness h;
        h.get();
        ASSERT_TRUE(waitUntil([&] { return bool(h.http->pendingResponse); }));
        h.client.abort();
        EXPECT_FALSE(FakeHttpClient::respond(h.http, 200, "{}"));
        QCoreApplication::processEvents();
        EXPECT_TRUE(h.results.isEmpty());
        EXPECT_FALSE(h.client.busy());
    }
}

TEST(MusicBrainzService, TwoClientsOnOneLimiterTakeTurns)
{
    auto a = std::make_unique<FakeHttpClient::State>(), b = std::make_unique<FakeHttpClient::State>();
    TMbRateLimiter limiter(300), slow(60000);
    TMbClient first(std::make_unique<FakeHttpClient>(a.get())), second(std::make_unique<FakeHttpClient>(b.get()));
    first.setRateLimiter(&limiter);
    second.setRateLimiter(&limiter);
    QList<qint64> sentAt;
    QElapsedTimer clock;
    clock.start();
    QObject::connect(&first, &TMbClient::requestSent, [&] { sentAt << clock.elapsed(); });
    QObject::connect(&second, &TMbClient::requestSent, [&] { sentAt << clock.elapsed(); });
    first.get("http://mb.test/ws/2/a", true, 100, [](const TMbClient::TResult&) {});
    second.get("http://mb.test/ws/2/b", true, 100, [](const TMbClient::TResult&) {});
    ASSERT_TRUE(waitUntil([&] { return sentAt.size() == 2; }));
    EXPECT_GE(sentAt[1] - sentAt[0], 300);

    // With the next turn a minute away, the cover archive is still asked at once: it is not paced.
    first.setRateLimiter(&slow);
    second.setRateLimiter(&slow);
    QStringList sent;
    QObject::connect(&first, &TMbClient::requestSent, [&](const QString& url) { sent << url; });
    QObject::connect(&second, &TMbClient::requestSent, [&](const QString& url) { sent << url; });
    first.get("http://mb.test/ws/2/c", true, 100, [](const TMbClient::TResult&) {});
    ASSERT_TRUE(waitUntil([&] { return sent.size() == 1; }));
    second.get("http://mb.test/ws/2/d", true, 100, [](const TMbClient::TResult&) {});
    first.get("http://covers.test/release/x/front-500", false, 100, [](const TMbClient::TResult&) {});
    ASSERT_TRUE(waitUntil([&] { return sent.size() == 2; }));
    EXPECT_EQ(sent, (QStringList{"http://mb.test/ws/2/c", "http://covers.test/release/x/front-500"}));
}
