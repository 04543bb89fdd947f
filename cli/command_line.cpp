#include "cli/command_line.h"

#include <cstdio>

namespace quorvane::cli {

namespace {

const OptionSpec* find_option(const CommandSpec& spec, std::string_view name) {
  for (const OptionSpec& option : spec.options) {
    if (option.name == name) return &option;
  }
  return nullptr;
}

bool is_option_word(const std::string& arg) {
  return arg.size() > 1 && arg[0] == '-';
}

}  // namespace

bool ParsedCommand::flag(std::string_view name) const {
  return given_.find(name) != given_.end();
}

std::optional<std::string> ParsedCommand::value(std::string_view name) const {
  const auto found = given_.find(name);
  if (found == given_.end() || found->second.empty()) return std::nullopt;
  return found->second.back();
}

std::vector<std::string> ParsedCommand::values(std::string_view name) const {
  const auto found = given_.find(name);
  return found == given_.end() ? std::vector<std::string>{} : found->second;
}

std::optional<ParsedCommand> parse_command(const CommandSpec& spec, const Args& args,
                                           std::string& error) {
  ParsedCommand parsed;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg == "-h" || arg == "--help") {
      parsed.help = true;
      return parsed;
    }
    if (!is_option_word(arg)) {
      parsed.operands.push_back(arg);
      continue;
    }
    const size_t equals = arg.find('=');
    const std::string name = arg.substr(0, equals);
    const OptionSpec* option = find_option(spec, name);
    if (option == nullptr) {
      error = "unknown option " + arg;
      return std::nullopt;
    }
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
      values.push_back(args[++i]);
    } else {
      error = name + " needs a value";
      return std::nullopt;
    }
  }
  if (parsed.operands.size() < spec.min_operands) {
    error = "needs " + std::string(spec.operand_name);
    return std::nullopt;
  }
  if (parsed.operands.size() > spec.max_operands) {
    error = spec.max_operands == 0 ? "takes no " + std::string(spec.operand_name)
                                   : "takes one " + std::string(spec.operand_name) + ", got \"" +
                                         parsed.operands.back() + "\" as well";
    return std::nullopt;
  }
  return parsed;
}

int usage_error(const CommandSpec& spec, const std::string& message) {
  std::fprintf(stderr, "quorvane-cli: %.*s: %s\n\n%.*s", static_cast<int>(spec.name.size()),
               spec.name.data(), message.c_str(), static_cast<int>(spec.usage.size()),
               spec.usage.data());
  return 2;
}

int print_usage(const CommandSpec& spec) {
  std::fwrite(spec.usage.data(), 1, spec.usage.size(), stdout);
  return 0;
}

CommandStart start_command(const CommandSpec& spec, const Args& args) {
  std::string error;
  std::optional<ParsedCommand> parsed = parse_command(spec, args, error);
  if (!parsed) return {std::nullopt, usage_error(spec, error)};
  if (parsed->help) return {std::nullopt, print_usage(spec)};
  return {std::move(parsed), 0};
}

}  // namespace quorvane::cli
