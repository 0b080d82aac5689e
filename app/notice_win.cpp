// A phone message's one POST, through the program's web client.
#include <windows.h>

#include <chrono>

#include "app/notice.h"
#include "app/schedule_win.h"
#include "web/http_client.h"

namespace vxmr::app {
namespace {

// A push service answers within a second or two; past this the server is
// taken to be away. The client's own deadline bounds the whole request,
// connection included.
constexpr std::chrono::milliseconds kNoticeDeadline{10'000};

}  // namespace

std::string post_notice(const std::string& address, const std::string& body) {
  web::HTTP类 client(web::HttpOptions{kNoticeDeadline});
  std::string headers = "Content-Type: application/json; charset=utf-8\r\n";
  std::string response;
  const auto began = std::chrono::steady_clock::now();
  client.send_request(address, "POST", "", headers, body, &response);
  if (response.empty()) {
    if (std::chrono::steady_clock::now() - began >= kNoticeDeadline) return "no answer within 10 s";
    return "the server could not be reached";
  }
  const int status = http_status(response);
  if (status >= 200 && status < 300) return {};
  return "the server answered " + (status ? std::to_string(status) : std::string("without a status"));
}

}  // namespace vxmr::app
