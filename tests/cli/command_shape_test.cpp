// Every sub-command has the same shape: --help answers with its usage, a mistake is reported as
// "quorvane-cli: COMMAND: message" followed by that usage, and exits 2.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "command_runner.h"

namespace quorvane::testing {
namespace {

using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::StartsWith;

class SubcommandTest : public ::testing::TestWithParam<std::string> {};

TEST_P(SubcommandTest, HelpPrintsTheUsageAndSucceeds) {
  for (const char* help : {"--help", "-h"}) {
    const CommandResult result = run_cli({GetParam(), help});
    EXPECT_EQ(result.exit_code, 0) << help << result.err;
    EXPECT_THAT(result.out, StartsWith("usage: quorvane-cli " + GetParam()));
    EXPECT_THAT(result.err, IsEmpty());
  }
}

TEST_P(SubcommandTest, UnknownOptionIsReportedWithTheCommandsUsage) {
  const CommandResult result = run_cli({GetParam(), "--no-such-option", "x"});
  EXPECT_EQ(result.exit_code, 2);
  EXPECT_THAT(result.out, IsEmpty());
  EXPECT_THAT(result.err,
              StartsWith("quorvane-cli: " + GetParam() + ": unknown option --no-such-option\n"));
  EXPECT_THAT(result.err, HasSubstr("usage: quorvane-cli " + GetParam()));
}

INSTANTIATE_TEST_SUITE_P(Commands, SubcommandTest,
                         ::testing::Values("entries", "export", "fetch", "history", "inspect",
                                           "run", "score"));

TEST(CommandLine, VersionIsTheWindowTitlesVersion) {
  const CommandResult result = run_cli({"--version"});
  EXPECT_EQ(result.exit_code, 0);
  EXPECT_EQ(result.out, "quorvane-cli " QUORVANE_VERSION "\n");
}

TEST(CommandLine, ValuesMayFollowAnEqualsSignAndFlagsTakeNone) {
  // --days=ten is read as the value "ten"; --rows=yes gives a value to a flag.
  const CommandResult days = run_cli({"run", "--days=ten"}, "学校\n");
  EXPECT_EQ(days.exit_code, 2);
  EXPECT_THAT(days.err, StartsWith("quorvane-cli: run: --days needs a whole number, got \"ten\""));
  const CommandResult rows = run_cli({"run", "--rows=yes"}, "学校\n");
  EXPECT_EQ(rows.exit_code, 2);
  EXPECT_THAT(rows.err, StartsWith("quorvane-cli: run: --rows takes no value"));
}

}  // namespace
}  // namespace quorvane::testing
