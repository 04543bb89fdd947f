#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/crawl/candidate_queue.h"
#include "engine/crawl/column_queue.h"

namespace quorvane {
namespace {

using ::testing::ElementsAre;

std::vector<std::string> drain(CandidateQueue& queue) {
  std::vector<std::string> out;
  while (std::optional<Candidate> next = queue.take()) out.push_back(next->address);
  return out;
}

Candidate dated(std::string address, std::string date, std::string title = "",
                ListDate kind = ListDate::shown) {
  return {std::move(address), std::move(title), std::move(date), kind, "list", 0};
}

TEST(CandidateQueue, NewestFirstThenUndatedListsFromTheirTop) {
  CandidateQueue queue("2025-06-01");
  queue.offer(dated("b", "2025-06-10"));
  queue.offer({"u2", "", "", ListDate::none, "list", 2});
  queue.offer(dated("a", "2025-06-20"));
  queue.offer({"u1", "", "", ListDate::none, "list", 1});
  queue.offer(dated("c", "2025-06-15", "", ListDate::guessed));
  EXPECT_THAT(drain(queue), ElementsAre("a", "c", "b", "u1", "u2"));
}

TEST(CandidateQueue, AnEntryThatItsListShowsAsOldIsNeverOpened) {
  CandidateQueue queue("2025-06-01");
  EXPECT_EQ(queue.offer(dated("old", "2025-05-31")), CandidateQueue::Offer::old);
  EXPECT_EQ(queue.offer(dated("addressed", "2025-05-01", "", ListDate::address)),
            CandidateQueue::Offer::old);
  // A date only the title suggests proves nothing.
  EXPECT_EQ(queue.offer(dated("titled", "2025-05-01", "", ListDate::guessed)),
            CandidateQueue::Offer::added);
  EXPECT_EQ(queue.offer(dated("first day", "2025-06-01")), CandidateQueue::Offer::added);
  EXPECT_EQ(queue.skipped_old(), 2u);
  EXPECT_THAT(drain(queue), ElementsAre("first day", "titled"));
}

TEST(CandidateQueue, OneArticleInTwoColumnsIsOpenedOnce) {
  CandidateQueue queue("2025-06-01");
  EXPECT_EQ(queue.offer(dated("/xw/1.htm", "2025-06-10", "运动会 开幕")),
            CandidateQueue::Offer::added);
  EXPECT_EQ(queue.offer(dated("/xw/1.htm", "2025-06-10", "运动会开幕")),
            CandidateQueue::Offer::known);
  EXPECT_EQ(queue.offer(dated("/tz/1.htm", "2025-06-10", "运动会开幕")),
            CandidateQueue::Offer::known);
  EXPECT_EQ(queue.offer(dated("/tz/2.htm", "2025-06-11", "运动会开幕")),
            CandidateQueue::Offer::added);
}

// An entry that the home page showed without a date (a picture, a ticker) and a column's list
// shows dated: the list's date decides, before the cut-off or after it.
TEST(CandidateQueue, AListThatDatesAnEntryWaitingUndatedTellsItsAge) {
  CandidateQueue queue("2025-06-01");
  for (const char* address : {"/old.htm", "/new.htm", "/opened.htm"}) {
    queue.offer({address, "", "", ListDate::none, "http://s.cn/#pictures", 0});
  }
  queue.offer(dated("/dated.htm", "2025-06-05"));
  ASSERT_EQ(queue.take()->address, "/dated.htm");
  EXPECT_EQ(queue.offer(dated("/old.htm", "2025-05-20", "旧闻")), CandidateQueue::Offer::old);
  EXPECT_EQ(queue.offer(dated("/new.htm", "2025-06-12", "新闻")), CandidateQueue::Offer::known);
  EXPECT_EQ(queue.skipped_old(), 1u);
  const std::optional<Candidate> next = queue.take();
  ASSERT_TRUE(next);
  EXPECT_EQ(next->address, "/new.htm");
  EXPECT_EQ(next->date, "2025-06-12");
  EXPECT_THAT(drain(queue), ElementsAre("/opened.htm"));
}

TEST(CandidateQueue, TwoOldUndatedEntriesInARowCloseTheirList) {
  CandidateQueue queue("2025-06-01");
  for (size_t i = 1; i <= 4; ++i) {
    queue.offer({"u" + std::to_string(i), "", "", ListDate::none, "list", i});
  }
  queue.offer({"other", "", "", ListDate::none, "another list", 9});
  for (const char* expected : {"u1", "u2"}) {
    const std::optional<Candidate> next = queue.take();
    ASSERT_TRUE(next);
    EXPECT_EQ(next->address, expected);
    queue.opened(*next, true);
  }
  EXPECT_THAT(drain(queue), ElementsAre("other"));
  EXPECT_EQ(queue.skipped_old(), 2u);
}

// A page of undated lists whose first three lists all start with old entries is not kept up:
// the rest of its undated entries are left; an undated recent entry of the page keeps it open,
// and another page's lists are not its.
TEST(CandidateQueue, APageWhoseListsAllStartOldIsLeft) {
  for (const bool one_recent : {false, true}) {
    CandidateQueue queue("2025-06-01");
    for (int list = 0; list < 4; ++list) {
      for (size_t at = 0; at < 2; ++at) {
        queue.offer({"d" + std::to_string(list) + std::to_string(at), "", "", ListDate::none,
                     "http://s.cn/dept.htm#" + std::to_string(list), at});
      }
    }
    queue.offer({"other", "", "", ListDate::none, "http://s.cn/other.htm#0", 5});
    // The lists' tops come first, the page's own order kept.
    for (const char* top : {"d00", "d10", "d20"}) {
      const std::optional<Candidate> next = queue.take();
      ASSERT_TRUE(next);
      EXPECT_EQ(next->address, top);
      queue.opened(*next, !(one_recent && next->address == "d10"));
    }
    if (one_recent) {
      EXPECT_THAT(drain(queue), ElementsAre("d30", "d01", "d11", "d21", "d31", "other"));
    } else {
      EXPECT_THAT(drain(queue), ElementsAre("other"));
      EXPECT_EQ(queue.skipped_old(), 5u);
    }
  }
}

TEST(CandidateQueue, AListWhoseLinksFailThreeTimesInARowIsLeft) {
  CandidateQueue queue("2025-06-01");
  for (int i = 1; i <= 8; ++i) {
    queue.offer(dated("gone" + std::to_string(i), "2025-06-" + std::to_string(20 - i)));
  }
  queue.offer({"elsewhere", "", "2025-06-02", ListDate::shown, "another list", 0});
  // A page that answers in between starts the count again.
  for (bool fails : {true, true, false, true, true, true}) {
    const std::optional<Candidate> next = queue.take();
    ASSERT_TRUE(next);
    if (fails) {
      queue.failed(*next);
    } else {
      queue.opened(*next, false);
    }
  }
  EXPECT_THAT(drain(queue), ElementsAre("elsewhere"));
}

TEST(CandidateQueue, MonthAndDayAreReadAgainAsTheSitesYearIsLearnt) {
  CandidateQueue queue("2020-12-25");
  queue.set_year_anchor("2026-12-16");  // nothing learnt yet: today
  queue.offer(dated("dec30", "2025-12-30", "", ListDate::inferred));
  queue.offer(dated("dec20", "2025-12-20", "", ListDate::inferred));
  queue.set_year_anchor("2020-12-31");  // the site's lists show 2020
  const std::optional<Candidate> next = queue.take();
  ASSERT_TRUE(next);
  EXPECT_EQ(next->date, "2020-12-30");
  EXPECT_FALSE(queue.take());  // 2020-12-20 is before the cut-off
  EXPECT_EQ(queue.skipped_old(), 1u);
}

TEST(CandidateQueue, TakingOneOutOfTurn) {
  CandidateQueue queue("2025-06-01");
  queue.offer(dated("a", "2025-06-20"));
  queue.offer(dated("b", "2025-06-10"));
  ASSERT_TRUE(queue.take_address("b"));
  EXPECT_FALSE(queue.take_address("b"));
  EXPECT_THAT(drain(queue), ElementsAre("a"));
}

ColumnLead lead(std::string address, int value, LeadBasis basis = LeadBasis::other,
                bool from_dates = false) {
  ColumnLead out;
  out.address = std::move(address);
  out.value = value;
  out.basis = basis;
  out.from_dates = from_dates;
  return out;
}

std::vector<std::string> drain(ColumnQueue& queue) {
  std::vector<std::string> out;
  while (std::optional<ColumnLead> next = queue.take()) out.push_back(next->address);
  return out;
}

TEST(ColumnQueue, DatesStandOverNamesEitherWay) {
  ColumnQueue queue;
  queue.offer(lead("http://s.cn/tz.htm", 65, LeadBasis::name));
  queue.offer(lead("http://s.cn/tz.htm", 0, LeadBasis::dates, true));  // its block showed all
  queue.offer(lead("http://s.cn/xw.htm", 20));
  queue.offer(lead("http://s.cn/xw.htm", 103, LeadBasis::dates, true));
  queue.offer(lead("http://s.cn/xw.htm", 65, LeadBasis::name));  // a name cannot lower it
  EXPECT_THAT(drain(queue), ElementsAre("http://s.cn/xw.htm"));
}

TEST(ColumnQueue, APageIsReadOnceWhateverItsAddressSpelling) {
  ColumnQueue queue;
  queue.mark_read("http://s.cn/xyzx/index.html");
  queue.offer(lead("https://s.cn/xyzx/", 50));
  queue.offer(lead("http://s.cn/xyzx/index.htm", 50));
  queue.offer(lead("http://s.cn/xyzx/tz.htm", 40));
  EXPECT_THAT(drain(queue), ElementsAre("http://s.cn/xyzx/tz.htm"));
  EXPECT_TRUE(queue.was_read("https://s.cn/xyzx/"));
}

TEST(ColumnQueue, AListReadToTheCutOffCoversTheColumnsUnderIt) {
  ColumnQueue queue;
  queue.offer(lead("http://s.cn/xwgg/tzgg.htm", 60, LeadBasis::name));
  queue.offer(lead("http://s.cn/jyjx/jx.htm", 40));
  queue.cover("/xwgg/");
  queue.offer(lead("http://s.cn/xwgg/xxyw/sx.htm", 90, LeadBasis::dates, true));
  EXPECT_THAT(drain(queue), ElementsAre("http://s.cn/jyjx/jx.htm"));
}

TEST(ColumnQueue, AfterAColumnChosenByItsNameTheNextTurnGoesToAnother) {
  ColumnQueue queue;
  queue.offer(lead("http://s.cn/a.htm", 65, LeadBasis::name));
  queue.offer(lead("http://s.cn/b.htm", 60, LeadBasis::name));
  queue.offer(lead("http://s.cn/c.htm", 35, LeadBasis::unit));
  queue.offer(lead("http://s.cn/d.htm", 10));
  EXPECT_THAT(drain(queue), ElementsAre("http://s.cn/a.htm", "http://s.cn/c.htm",
                                        "http://s.cn/b.htm", "http://s.cn/d.htm"));
}

TEST(ColumnQueue, TwoTurnsTakenFromNamesInVainGiveNamesTheirTurnsBack) {
  // Names a, b, c, d; units u1 .. u3 that turn out empty, then one that gives entries.
  ColumnQueue queue;
  for (const char* named : {"a", "b", "c", "d", "e"}) {
    queue.offer(lead(std::string("http://s.cn/") + named + ".htm", 65, LeadBasis::name));
  }
  for (const char* unit : {"u1", "u2", "u3"}) {
    queue.offer(lead(std::string("http://s.cn/") + unit + ".htm", 40, LeadBasis::unit));
  }
  std::vector<std::string> order;
  const auto take_and_learn = [&](bool productive) {
    const std::optional<ColumnLead> next = queue.take();
    ASSERT_TRUE(next);
    order.push_back(next->address);
    queue.learn(*next, productive);
  };
  for (int turn = 0; turn < 6; ++turn) take_and_learn(false);
  EXPECT_THAT(order, ElementsAre("http://s.cn/a.htm", "http://s.cn/u1.htm", "http://s.cn/b.htm",
                                 "http://s.cn/u2.htm", "http://s.cn/c.htm", "http://s.cn/d.htm"));
}

TEST(ColumnQueue, SiblingsAddressedAlikeRiseWithWhatOneGave) {
  ColumnQueue queue;
  queue.offer(lead("http://s.cn/index7.html", 20));
  queue.offer(lead("http://s.cn/about/x.html", 25));
  ColumnLead read = lead("http://s.cn/index6.html", 20);
  queue.learn(read, true);
  EXPECT_EQ(queue.take()->address, "http://s.cn/index7.html");
}

TEST(ColumnQueue, AMenuItemWhoseSubColumnsWereAllReadHasNothingNew) {
  ColumnQueue queue;
  ColumnLead news = lead("http://s.cn/xyzx/index.html", 65, LeadBasis::name);
  news.sub_columns = {"http://s.cn/xyzx/xyxw/index.html", "http://s.cn/xyzx/tzgg/index.html"};
  ColumnLead moral = lead("http://s.cn/dyyd/index.html", 43, LeadBasis::parent);
  moral.sub_columns = {"http://s.cn/dyyd/zhxy/index.html", "http://s.cn/dyyd/jtzx/index.html"};
  queue.offer(news);
  queue.offer(moral);
  queue.mark_read("http://s.cn/xyzx/xyxw/");  // however it was spelt, fetched or not
  queue.mark_read("http://s.cn/xyzx/tzgg/index.html");
  queue.mark_read("http://s.cn/dyyd/zhxy/index.html");
  EXPECT_THAT(drain(queue), ElementsAre("http://s.cn/dyyd/index.html"));

  // The item offered again by a page that shows it without its sub-menu, with more promise
  // (团支部 read as a unit's name): the sub-menu the home page showed still counts.
  ColumnQueue again;
  ColumnLead league = lead("http://s.cn/qtgz/tzb/index.html", 43, LeadBasis::parent);
  league.sub_columns = {"http://s.cn/qtgz/tzb/dsfx/index.html"};
  again.offer(league);
  again.offer(lead("http://s.cn/qtgz/tzb/index.html", 60, LeadBasis::unit));
  again.offer(lead("http://s.cn/other/index.html", 20, LeadBasis::other));
  again.mark_read("http://s.cn/qtgz/tzb/dsfx/");
  EXPECT_THAT(drain(again), ElementsAre("http://s.cn/other/index.html"));
}

TEST(ColumnQueue, AColumnReadForItsDatesLiftsItsSiblingsOneStepAtMost) {
  // Two columns read because their blocks showed recent entries, both productive: siblings
  // addressed alike rise a little, not over a department's own home page.
  ColumnQueue queue;
  queue.offer(lead("http://s.cn/html/897/index.html", 43, LeadBasis::parent));
  queue.offer(lead("http://s.cn/index1.html", 62, LeadBasis::portal));
  for (const char* read : {"http://s.cn/html/917/index.html", "http://s.cn/html/918/index.html"}) {
    queue.learn(lead(read, 104, LeadBasis::dates, true), true);
  }
  EXPECT_THAT(drain(queue),
              ElementsAre("http://s.cn/index1.html", "http://s.cn/html/897/index.html"));
  // Read on a guess, the same two lift the sibling more.
  ColumnQueue guessed;
  guessed.offer(lead("http://s.cn/html/897/index.html", 43, LeadBasis::parent));
  guessed.offer(lead("http://s.cn/index1.html", 62, LeadBasis::portal));
  for (const char* read : {"http://s.cn/html/917/index.html", "http://s.cn/html/918/index.html"}) {
    guessed.learn(lead(read, 50, LeadBasis::unit), true);
  }
  EXPECT_EQ(guessed.take()->address, "http://s.cn/html/897/index.html");
}

TEST(ColumnQueue, MenuItemsThatForwardToASubColumnLoseTheirPromise) {
  // An item over a sub-menu promises a page gathering its sub-columns' lists; once one item
  // only sent the visitor on to its first sub-column, the site's other items promise no more
  // than a plain column.
  ColumnQueue queue;
  ColumnLead teachers = lead("http://s.cn/jsdw/index.html", 43, LeadBasis::parent);
  teachers.sub_columns = {"http://s.cn/jsdw/tyfc/index.html"};
  queue.offer(teachers);
  queue.offer(lead("http://s.cn/tsjy/tyjy/index.html", 30));
  ColumnLead moral = lead("http://s.cn/dyyd/index.html", 43, LeadBasis::parent);
  moral.sub_columns = {"http://s.cn/dyyd/jtzx/index.html", "http://s.cn/dyyd/zhxy/index.html"};
  // Landing on the item's own page (however spelt) or on a page not under it teaches nothing.
  queue.learn_landing(moral, "https://s.cn/dyyd/");
  queue.learn_landing(moral, "http://s.cn/xyzx/index.html");
  ColumnQueue learnt = queue;
  EXPECT_EQ(queue.take()->address, "http://s.cn/jsdw/index.html");
  learnt.learn_landing(moral, "http://s.cn/dyyd/jtzx/");
  EXPECT_THAT(drain(learnt),
              ElementsAre("http://s.cn/tsjy/tyjy/index.html", "http://s.cn/jsdw/index.html"));
}

}  // namespace
}  // namespace quorvane
