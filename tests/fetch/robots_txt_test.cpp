#include "engine/fetch/robots_txt.h"

#include <gtest/gtest.h>

namespace quorvane {
namespace {

constexpr std::string_view TOKEN = "Quorvane";

struct PathCase {
  std::string robots;
  std::string path;
  std::optional<std::string> kept_out_by;  // nothing: the path may be fetched
};

TEST(RobotsRules, DecidesPathsAsCrawlersDo) {
  const PathCase cases[] = {
      // No group, no rule.
      {"", "/news/1.htm", std::nullopt},
      {"Disallow: /news/", "/news/1.htm", std::nullopt},  // a rule before any group
      // The "*" group; prefixes.
      {"User-agent: *\nDisallow: /news/", "/news/1.htm", "Disallow: /news/"},
      {"User-agent: *\nDisallow: /news/", "/notice/1.htm", std::nullopt},
      {"User-agent: *\nDisallow: /", "/", "Disallow: /"},
      {"User-agent: *\nDisallow:", "/news/1.htm", std::nullopt},  // empty Disallow allows all
      // Our own group wins over "*", whatever its case; other crawlers' groups do not apply.
      {"User-agent: *\nDisallow: /\n\nUser-agent: quorvane\nDisallow: /admin/", "/news/1.htm",
       std::nullopt},
      {"User-agent: *\nDisallow: /\n\nUser-agent: QUORVANE\nDisallow: /admin/", "/admin/x",
       "Disallow: /admin/"},
      {"User-agent: Baiduspider\nDisallow: /", "/news/1.htm", std::nullopt},
      // Several agents on one group, and two groups of the same name merged.
      {"User-agent: Googlebot\nUser-agent: *\nDisallow: /a/\n\nUser-agent: *\nDisallow: /b/",
       "/b/1", "Disallow: /b/"},
      // The longest match decides; Allow wins a tie.
      {"User-agent: *\nDisallow: /news/\nAllow: /news/public/", "/news/public/1.htm", std::nullopt},
      {"User-agent: *\nAllow: /news/\nDisallow: /news/private/", "/news/private/1.htm",
       "Disallow: /news/private/"},
      {"User-agent: *\nDisallow: /news\nAllow: /news", "/news/1.htm", std::nullopt},
      // Wildcards and the end anchor.
      {"User-agent: *\nDisallow: /*.php", "/list/index.php?id=3", "Disallow: /*.php"},
      {"User-agent: *\nDisallow: /*.php$", "/list/index.php?id=3", std::nullopt},
      {"User-agent: *\nDisallow: /*.php$", "/list/index.php", "Disallow: /*.php$"},
      {"User-agent: *\nDisallow: /*?", "/list.htm?page=2", "Disallow: /*?"},
      {"User-agent: *\nDisallow: /a*b*c", "/a-x-b-y-c.htm", "Disallow: /a*b*c"},
      {"User-agent: *\nDisallow: /a*b*c", "/a-x-c.htm", std::nullopt},
      // Comments, spacing, field case and line ends.
      {"# site rules\r\nuser-AGENT : *  # all\r\nDISALLOW:  /tmp/ # temp\r\n", "/tmp/x",
       "Disallow: /tmp/"},
      // A pattern written in Chinese matches the encoded address.
      {"User-agent: *\nDisallow: /新闻/", "/新闻/1.htm", "Disallow: /%E6%96%B0%E9%97%BB/"},
      {"User-agent: *\nDisallow: /新闻/", "/%E6%96%B0%E9%97%BB/1.htm",
       "Disallow: /%E6%96%B0%E9%97%BB/"},
  };
  for (const PathCase& c : cases) {
    EXPECT_EQ(RobotsRules::parse(c.robots, TOKEN).keeping_out(c.path), c.kept_out_by)
        << c.robots << " | " << c.path;
  }
}

TEST(RobotsRules, ReadsTheCrawlDelayOfTheChosenGroup) {
  const std::pair<std::string, std::optional<double>> cases[] = {
      {"User-agent: *\nCrawl-delay: 5", 5.0},
      {"User-agent: *\nCrawl-delay: 0.5", 0.5},
      {"User-agent: *\nCrawl-delay: soon", std::nullopt},
      {"User-agent: Baiduspider\nCrawl-delay: 10\n\nUser-agent: *\nDisallow: /x", std::nullopt},
      {"User-agent: *\nCrawl-delay: 10\n\nUser-agent: Quorvane\nCrawl-delay: 2", 2.0},
      {"Crawl-delay: 7", std::nullopt},
  };
  for (const auto& [robots, delay] : cases) {
    EXPECT_EQ(RobotsRules::parse(robots, TOKEN).crawl_delay(), delay) << robots;
  }
}

TEST(RobotsPathOf, TakesPathAndQueryWithoutTheFragment) {
  EXPECT_EQ(robots_path_of("https://a.edu.cn"), "/");
  EXPECT_EQ(robots_path_of("https://a.edu.cn:8080/x/y.htm?id=1#top"), "/x/y.htm?id=1");
  EXPECT_EQ(robots_path_of("http://a.edu.cn?x=1"), "/?x=1");
}

}  // namespace
}  // namespace quorvane
