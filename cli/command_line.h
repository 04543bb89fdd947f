// The one shape of every sub-command's arguments: options written "--name VALUE" or
// "--name=VALUE", flags written "--name", "-h"/"--help" anywhere, and operands ("-" alone is an
// operand: standard input). Mistakes are reported one way: "quorvane-cli: COMMAND: message",
// the command's usage, exit code 2.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quorvane::cli {

using Args = std::vector<std::string>;

struct OptionSpec {
  enum class Kind { flag, value, repeated_value };
  std::string_view name;  // with its dashes: "--days"
  Kind kind = Kind::flag;
};

struct CommandSpec {
  std::string_view name;   // "run"
  std::string_view usage;  // the whole --help text
  std::vector<OptionSpec> options;
  std::size_t min_operands = 0;
  std::size_t max_operands = 0;
  std::string_view operand_name;  // "FILE|URL", for messages
};

class ParsedCommand {
 public:
  bool help = false;
  std::vector<std::string> operands;

  bool flag(std::string_view name) const;
  // The last value given for the option, if any.
  std::optional<std::string> value(std::string_view name) const;
  // Every value given for a repeated option, in order.
  std::vector<std::string> values(std::string_view name) const;

 private:
  friend std::optional<ParsedCommand> parse_command(const CommandSpec&, const Args&, std::string&);
  std::map<std::string, std::vector<std::string>, std::less<>> given_;
};

// Nothing, with the message in `error`, for an unknown option, a missing value, a value given
// to a flag, or too few or too many operands. With help asked for, operands are not checked.
std::optional<ParsedCommand> parse_command(const CommandSpec& shape, const Args& args,
                                           std::string& error);

// Prints "quorvane-cli: {command}: {message}" and the command's usage to standard error;
// returns 2.
int usage_error(const CommandSpec& shape, const std::string& message);

// Prints the usage to standard output; returns 0.
int print_usage(const CommandSpec& shape);

// Parses, and answers --help and mistakes itself: the parsed command when the caller should go
// on, else the exit code to return.
struct CommandStart {
  std::optional<ParsedCommand> command;
  int exit_code = 0;
};
CommandStart start_command(const CommandSpec& shape, const Args& args);

}  // namespace quorvane::cli
