/*
 * Checks the words after a sub-command against its CommandSpec and sorts them into options and
 * operands. start_command drives it: parse_command fills a ParsedCommand, and help or a mistake is
 * answered by printing, which leaves the caller only an exit code to return. The names stored in
 * given_ during parsing are what flag, value and values look up afterwards.
 */
#include "cli/command_line.h"

#include <cstdio>

namespace quorvane::cli {

namespace {

const OptionSpec* find_option(const CommandSpec& shape, std::string_view name) {
  for (const OptionSpec& option : shape.options) {
    if (option.name == name) return &option;
  }
  return nullptr;
}

// The test looks only at the first character, so "-5" as an operand is treated as an option and
// refused as unknown.
bool is_option_word(const std::string& arg) {
  return arg.size() > 1 && arg[0] == '-';
}

}  // namespace

bool ParsedCommand::flag(std::string_view name) const {
  return given_.find(name) != given_.end();
}

std::optional<std::string> ParsedCommand::value(std::string_view name) const {
  const auto found = given_.find(name);
  // A flag is stored with an empty list, so it must be ruled out here before back() is called.
  if (found == given_.end() || found->second.empty()) return std::nullopt;
  return found->second.back();
}

std::vector<std::string> ParsedCommand::values(std::string_view name) const {
  const auto found = given_.find(name);
  return found == given_.end() ? std::vector<std::string>{} : found->second;
}

std::optional<ParsedCommand> parse_command(const CommandSpec& shape, const Args& args,
                                           std::string& error) {
  ParsedCommand parsed;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg == "-h" || arg == "--help") {
      // Returns before the operand counts are checked, but a mistake in an earlier word has
      // already been reported.
      parsed.help = true;
      return parsed;
    }
    if (!is_option_word(arg)) {
      parsed.operands.push_back(arg);
      continue;
    }
    const size_t equals = arg.find('=');
    // Without '=', equals is npos and substr yields the whole word; "--days=3" yields "--days".
    const std::string name = arg.substr(0, equals);
    const OptionSpec* option = find_option(shape, name);
    if (option == nullptr) {
      error = "unknown option " + arg;
      return std::nullopt;
    }
    // The lookup itself creates the entry, and that is all a flag needs: flag() tests presence,
    // not values.
    std::vector<std::string>& values = parsed.given_[name];
    if (option->kind == OptionSpec::Kind::flag) {
      if (equals != std::string::npos) {
        error = name + " takes no value";
        return std::nullopt;
      }
      continue;
    }
    if (equals != std::string::npos) {
      values.push_back(arg.substr(equals + 1));
    } else if (i + 1 < args.size()) {
      // Steps past the next word so that the loop does not read it again; it is taken as the value
      // even when it starts with '-'.
      values.push_back(args[++i]);
    } else {
      error = name + " needs a value";
      return std::nullopt;
    }
  }
  if (parsed.operands.size() < shape.min_operands) {
    error = "needs " + std::string(shape.operand_name);
    return std::nullopt;
  }
  if (parsed.operands.size() > shape.max_operands) {
    error = shape.max_operands == 0 ? "takes no " + std::string(shape.operand_name)
                                   : "takes one " + std::string(shape.operand_name) + ", got \"" +
                                         parsed.operands.back() + "\" as well";
    return std::nullopt;
  }
  return parsed;
}

int usage_error(const CommandSpec& shape, const std::string& message) {
  // The views carry no promise of a terminating null, so their lengths are passed to printf.
  std::fprintf(stderr, "quorvane-cli: %.*s: %s\n\n%.*s", static_cast<int>(shape.name.size()),
               shape.name.data(), message.c_str(), static_cast<int>(shape.usage.size()),
               shape.usage.data());
  return 2;
}

int print_usage(const CommandSpec& shape) {
  std::fwrite(shape.usage.data(), 1, shape.usage.size(), stdout);
  return 0;
}

CommandStart start_command(const CommandSpec& shape, const Args& args) {
  std::string error;
  std::optional<ParsedCommand> parsed = parse_command(shape, args, error);
  if (!parsed) return {std::nullopt, usage_error(shape, error)};
  if (parsed->help) return {std::nullopt, print_usage(shape)};
  return {std::move(parsed), 0};
}

}  // namespace quorvane::cli
