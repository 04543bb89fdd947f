#include "cli/run_options.h"

#include <charconv>

#include "engine/core/settings.h"
#include "engine/fetch/simple_http.h"
#include "engine/run/collection_engine.h"
#include "export/write_output.h"

namespace quorvane::cli {

const char* const RUN_USAGE =
    "usage: quorvane-cli run [FILE|-] [options]\n"
    "\n"
    "Collects recent articles for the schools in FILE (standard input when FILE is - or\n"
    "missing), one school per line, and writes the result workbook. Log lines go to standard\n"
    "error as they arrive; at the end the path of the written file is printed.\n"
    "\n"
    "options:\n"
    "  --days N              how many days to look back (default 30)\n"
    "  --max-articles N      most article records per source (default 80)\n"
    "  --max-pages N         most pages scanned per source (default 12)\n"
    "  --out DIR             output folder (default ./school_media_output)\n"
    "  --search-base URL     web search service address (default https://www.bing.com)\n"
    "  --resolve HOST:PORT:ADDRESS\n"
    "                        connect to ADDRESS for HOST:PORT (repeatable)\n"
    "  --cacert FILE         trust the certificates in FILE instead of the system ones\n"
    "  --rows                print every row as a JSON line on standard output\n"
    "\n"
    "exit status: 0 when the file was written, 1 when the run failed, 2 on bad arguments\n";

bool parse_whole_number(const std::string& text, long long& value) {
  const char* first = text.data();
  const char* last = text.data() + text.size();
  if (first != last && *first == '+') ++first;
  if (first == last) return false;
  const auto [end, ec] = std::from_chars(first, last, value);
  return ec == std::errc() && end == last;
}

namespace {

// Splits "--name=value" into name and value; a bare "--name" keeps its value in the next
// argument.
struct OptionArg {
  std::string name;
  std::string value;
  bool inline_value = false;
};

OptionArg split_option(const std::string& arg) {
  const size_t eq = arg.find('=');
  if (eq == std::string::npos) return {arg, {}, false};
  return {arg.substr(0, eq), arg.substr(eq + 1), true};
}

bool is_number_option(const std::string& name) {
  return name == "--days" || name == "--max-articles" || name == "--max-pages";
}

bool is_text_option(const std::string& name) {
  return name == "--out" || name == "--search-base" || name == "--resolve" || name == "--cacert";
}

bool apply_value(const std::string& name, const std::string& value, RunOptions& options,
                 std::string& error) {
  if (is_number_option(name)) {
    long long number = 0;
    if (!parse_whole_number(value, number)) {
      error = "run: " + name + " needs a whole number, got \"" + value + "\"";
      return false;
    }
    (name == "--days"           ? options.settings.days
     : name == "--max-articles" ? options.settings.max_articles
                                : options.settings.max_pages) = number;
    return true;
  }
  if (name == "--resolve") {
    if (!is_resolve_entry(value)) {
      error = "run: --resolve needs HOST:PORT:ADDRESS, got \"" + value + "\"";
      return false;
    }
    options.resolve.push_back(value);
    return true;
  }
  if (value.empty()) {
    error = "run: " + name + " needs a value";
    return false;
  }
  (name == "--out"           ? options.out_dir
   : name == "--search-base" ? options.search_base
                             : options.ca_file) = value;
  return true;
}

}  // namespace

bool parse_run_options(const Args& args, RunOptions& options, std::string& error) {
  options.settings = RunSettings{};
  options.out_dir = default_output_dir();
  options.search_base = std::string(SEARCH_BASE);
  bool input_given = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg == "-h" || arg == "--help") {
      options.help = true;
      return true;
    }
    if (arg == "--rows") {
      options.rows = true;
      continue;
    }
    if (arg.size() > 1 && arg[0] == '-') {
      OptionArg option = split_option(arg);
      if (!is_number_option(option.name) && !is_text_option(option.name)) {
        error = "run: unknown option " + arg;
        return false;
      }
      if (!option.inline_value) {
        if (i + 1 >= args.size()) {
          error = "run: " + option.name + " needs a value";
          return false;
        }
        option.value = args[++i];
      }
      if (!apply_value(option.name, option.value, options, error)) return false;
      continue;
    }
    if (input_given) {
      error = "run: more than one input FILE given";
      return false;
    }
    options.input = arg;
    input_given = true;
  }
  return true;
}

}  // namespace quorvane::cli
