// The phone message: its body from the template, what the log may say of
// the address, and a sender that never holds up its caller.
#include "app/notice.h"

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <vector>

namespace vxmr::app {
namespace {

TEST(Notice, EscapesEveryFieldForAJsonString) {
  struct Case {
    std::string_view in;
    const char* want;
  } cases[] = {
      {"任务3 矿6", "任务3 矿6"},
      {"say \"hi\"", "say \\\"hi\\\""},
      {"C:\\vxmr\\shots", "C:\\\\vxmr\\\\shots"},
      {"a\nb\r\tc", "a\\nb\\r\\tc"},
      {std::string_view("\x01\x1f\x7f", 3), "\\u0001\\u001f\\u007f"},
      {std::string_view("a\0b", 3), "a\\u0000b"},
      {"</script>", "</script>"},
      // Bytes that are no UTF-8 would make the body no JSON at all.
      {"\xff", "\\ufffd"},
      {"\xe4\xbb", "\\ufffd\\ufffd"},                   // a cut-off character
      {"\xc0\xaf", "\\ufffd\\ufffd"},                   // an overlong '/'
      {"\xed\xa0\x80", "\\ufffd\\ufffd\\ufffd"},        // a surrogate
      {"\xf0\x9f\x98\x80", "\xf0\x9f\x98\x80"},         // beyond the first plane, kept
  };
  for (const Case& c : cases) EXPECT_EQ(json_escaped(c.in), c.want) << c.in;
}

TEST(Notice, TheBodyIsTheTemplateWithItsPlaceholdersFilled) {
  const NoticeFields f{"运行结束：定时停止", "day: quests \"3\"", "vxmr-shots/20261217-031000-no-way-in.png"};
  EXPECT_EQ(notice_body(kDefaultNoticeTemplate, f),
            R"({"title":"运行结束：定时停止","text":"day: quests \"3\"","picture":"vxmr-shots/20261217-031000-no-way-in.png"})");
  // Placeholders anywhere, more than once; other braces and unknown names stay.
  EXPECT_EQ(notice_body("t={title}&t2={title}&x={other}{", f), "t=运行结束：定时停止&t2=运行结束：定时停止&x={other}{");
  EXPECT_EQ(notice_body("{picture}", NoticeFields{}), "");
}

TEST(Notice, TheLogNeverSeesATokenOrPassword) {
  struct Case {
    const char* address;
    const char* logged;
  } cases[] = {
      {"https://push.example.test/send?token=s3cret", "https://push.example.test/…"},
      {"https://push.example.test/s3cret/send", "https://push.example.test/…"},
      {"https://user:s3cret@push.example.test:8443/x", "https://push.example.test:8443/…"},
      {"http://127.0.0.1:8123", "http://127.0.0.1:8123"},
      {"HTTPS://Push.Example.test?key=s3cret", "HTTPS://Push.Example.test/…"},
      {"https://push.example.test#s3cret", "https://push.example.test/…"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(address_for_log(c.address), c.logged);
    EXPECT_EQ(address_for_log(c.address).find("s3cret"), std::string::npos);
  }
  EXPECT_EQ(address_problem("https://push.example.test/send?token=1"), "");
  EXPECT_EQ(address_problem("http://127.0.0.1:8123/"), "");
  for (const char* bad : {"", "push.example.test/send", "ftp://h/", "https://", "https:///x", "https://h/a b", "https://h/\r\n"}) {
    EXPECT_NE(address_problem(bad), "") << bad;
  }
}

TEST(Notice, ReadsTheStatusOfAResponse) {
  EXPECT_EQ(http_status("HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n"), 200);
  EXPECT_EQ(http_status("HTTP/1.0 404 Not Found\r\n"), 404);
  EXPECT_EQ(http_status(""), 0);
  EXPECT_EQ(http_status("HTTP/1.1 2x0 OK"), 0);
  EXPECT_EQ(http_status("garbage"), 0);
}

// A server the test holds: every POST waits until the test lets it answer.
struct HeldServer {
  std::mutex mu;
  std::condition_variable cv;
  bool answer = false;
  std::string error = "no answer within 10 s";
  std::vector<std::string> bodies;

  std::string post(const std::string& body) {
    std::unique_lock lock(mu);
    bodies.push_back(body);
    cv.notify_all();
    cv.wait(lock, [&] { return answer; });
    return error;
  }
  void wait_for_posts(size_t n) {
    std::unique_lock lock(mu);
    cv.wait(lock, [&] { return bodies.size() >= n; });
  }
  void let_answer(std::string with) {
    std::lock_guard lock(mu);
    answer = true;
    error = std::move(with);
    cv.notify_all();
  }
};

TEST(NoticeSender, NeverWaitsForTheServerAndLogsAFailureOnce) {
  HeldServer server;
  std::mutex log_mu;
  std::vector<std::string> lines;
  {
    NoticeSender sender([&](const std::string& b) { return server.post(b); },
                        [&](const std::string& l) {
                          std::lock_guard lock(log_mu);
                          lines.push_back(l);
                        },
                        "https://push.example.test/…");
    // The server holds the first message: sending more returns at once.
    sender.send("one");
    server.wait_for_posts(1);
    sender.send("two");
    sender.send("three");
    EXPECT_FALSE(sender.wait_idle(std::chrono::milliseconds(0)));
    server.let_answer("no answer within 10 s");
    ASSERT_TRUE(sender.wait_idle(std::chrono::seconds(30)));
    // Every message was tried, the failure logged once.
    EXPECT_EQ(server.bodies, (std::vector<std::string>{"one", "two", "three"}));
    {
      std::lock_guard lock(log_mu);
      ASSERT_EQ(lines.size(), 1u);
      EXPECT_EQ(lines[0].find("notice: not sent to https://push.example.test/…: no answer within 10 s"), 0u);
    }
    // The server comes back: said once, and the next failure is told again.
    server.let_answer("");
    sender.send("four");
    ASSERT_TRUE(sender.wait_idle(std::chrono::seconds(30)));
    server.let_answer("the server answered 500");
    sender.send("five");
    ASSERT_TRUE(sender.wait_idle(std::chrono::seconds(30)));
  }
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_NE(lines[1].find("again"), std::string::npos);
  EXPECT_NE(lines[2].find("500"), std::string::npos);
}

TEST(NoticeSender, AQueueBehindAHungServerKeepsItsNewestMessages) {
  HeldServer server;
  std::atomic<int> gave_way{0};
  {
    NoticeSender sender([&](const std::string& b) { return server.post(b); },
                        [&](const std::string& l) {
                          if (l.find("gave way") != std::string::npos) ++gave_way;
                        },
                        "http://127.0.0.1:1");
    sender.send("held");
    server.wait_for_posts(1);
    for (size_t i = 0; i < NoticeSender::kQueueBound + 3; ++i) sender.send("m" + std::to_string(i));
    server.let_answer("");
    ASSERT_TRUE(sender.wait_idle(std::chrono::seconds(30)));
  }
  EXPECT_EQ(gave_way.load(), 1);
  ASSERT_EQ(server.bodies.size(), 1 + NoticeSender::kQueueBound);
  EXPECT_EQ(server.bodies[1], "m3");
  EXPECT_EQ(server.bodies.back(), "m" + std::to_string(NoticeSender::kQueueBound + 2));
}

}  // namespace
}  // namespace vxmr::app
