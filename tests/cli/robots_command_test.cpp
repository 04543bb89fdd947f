// The command obeys a site's robots.txt unless told --ignore-robots: the site's start page kept
// out gives the source's placeholder saying why, and nothing of the site but robots.txt is asked.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "command_runner.h"
#include "loopback_server.h"

namespace quorvane::testing {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using ::testing::Not;

// Both runs share one server, whose request log keeps growing, so the checks after the second run
// still see the first run's request at the front.
TEST(RobotsCommand, ObeysRobotsTxtUnlessToldToIgnoreIt) {
  LoopbackServer server;
  server.add("127.0.0.1", "/robots.txt",
             FixturePage(200, "User-agent: *\nDisallow: /\n", "text/plain"));
  server.add(
      "127.0.0.1", "/",
      FixturePage(200, "<html><body><a href=\"/info/1.htm\">学校举行运动会</a></body></html>"));
  // The port is known only once the server has started, so the folder name and the input line are
  // built after this.
  const int port = server.start();
  const fs::path out = fs::path(::testing::TempDir()) / ("quorvane_robots_" + std::to_string(port));
  const std::string input = "测试学校 http://127.0.0.1:" + std::to_string(port) + "/\n";
  const std::vector<std::string> arguments = {"run", "--rows", "--no-journal", "--out",
                                              out.string()};

  const CommandResult obeying = run_cli(arguments, input);
  ASSERT_EQ(obeying.exit_code, 0) << obeying.err;
  EXPECT_THAT(obeying.out, HasSubstr("\"status\":\"网站 robots.txt 不允许访问入口页\""));
  EXPECT_THAT(obeying.err, HasSubstr("网站 robots.txt 不允许访问，不获取：127.0.0.1:" +
                                     std::to_string(port) + " | Disallow: /"));
  // The comparison is with the whole log, so a single request for the start page or the article
  // would fail it.
  EXPECT_EQ(server.requests(), std::vector<std::string>{"127.0.0.1/robots.txt"});

  std::vector<std::string> ignoring = arguments;
  ignoring.push_back("--ignore-robots");
  const CommandResult ignored = run_cli(ignoring, input);
  ASSERT_EQ(ignored.exit_code, 0) << ignored.err;
  EXPECT_THAT(ignored.out, Not(HasSubstr("robots.txt")));
  const std::vector<std::string> asked = server.requests();
  ASSERT_GE(asked.size(), 2u);
  // Entry 0 is the robots.txt request of the first run. Entry 1 is therefore the first request of
  // the second run, which goes straight to the start page.
  EXPECT_EQ(asked[1], "127.0.0.1/");
  // The one request counted is the first run's; with the flag, robots.txt is not even fetched.
  EXPECT_EQ(std::count(asked.begin(), asked.end(), "127.0.0.1/robots.txt"), 1);
  fs::remove_all(out);
}

}  // namespace
}  // namespace quorvane::testing
