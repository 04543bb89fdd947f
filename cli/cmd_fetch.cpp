// `quorvane-cli fetch URL [--cacert FILE] [--resolve HOST:PORT:ADDRESS]...`: one page as the
// tool sees it. The decoded text goes to standard output; the final status, address and the
// encoding chosen go to standard error, so the text can be piped on unchanged.
#include <cstdio>
#include <stdexcept>
#include <string>

#include "cli/commands.h"
#include "engine/fetch/simple_http.h"

namespace quorvane::cli {

namespace {

constexpr const char* FETCH_USAGE =
    "usage: quorvane-cli fetch URL [--cacert FILE] [--resolve HOST:PORT:ADDRESS]...\n"
    "\n"
    "Prints the page's text as the tool decodes it; status, final address and encoding go to\n"
    "standard error. Exit code 1 when the page cannot be fetched (the reason on standard error).\n"
    "  --cacert FILE                 trust the certificates in FILE instead of the default ones\n"
    "  --resolve HOST:PORT:ADDRESS   connect to ADDRESS for HOST:PORT (repeatable)\n";

struct FetchArgs {
  std::string url;
  HttpOptions options;
};

// The problem with the arguments, or "" when they are usable.
std::string parse_fetch_args(const Args& args, FetchArgs& out) {
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg == "--cacert" || arg == "--resolve") {
      if (i + 1 >= args.size()) return "fetch: " + arg + " needs a value";
      const std::string& value = args[++i];
      if (arg == "--cacert") {
        out.options.ca_file = value;
      } else if (is_resolve_entry(value)) {
        out.options.resolve.push_back(value);
      } else {
        return "fetch: --resolve wants HOST:PORT:ADDRESS, got " + value;
      }
    } else if (arg.starts_with("--")) {
      return "fetch: unknown option " + arg;
    } else if (out.url.empty()) {
      out.url = arg;
    } else {
      return "fetch: give one URL only";
    }
  }
  return out.url.empty() ? "fetch: no URL given" : "";
}

void print_page_facts(const FetchedPage& page) {
  std::fprintf(stderr, "status: %ld\n", page.status);
  std::fprintf(stderr, "final address: %s\n", page.final_url.c_str());
  const std::string declared = charset_from_content_type(page.content_type);
  std::string encoding =
      page.body.encoding + " (" + std::string(charset_source_name(page.body.source));
  if (!declared.empty() && page.body.source != CharsetSource::declared) {
    encoding += "; header said \"" + declared + "\"";
  } else if (!declared.empty() && declared != page.body.encoding) {
    encoding += " as \"" + declared + "\"";
  }
  std::fprintf(stderr, "encoding: %s)\n", encoding.c_str());
}

}  // namespace

int cmd_fetch(const Args& args) {
  if (args.size() == 1 && (args[0] == "-h" || args[0] == "--help")) {
    std::fputs(FETCH_USAGE, stdout);
    return 0;
  }
  FetchArgs parsed;
  if (const std::string problem = parse_fetch_args(args, parsed); !problem.empty()) {
    return usage_error(problem);
  }
  try {
    SimpleHttp http(parsed.options);
    const FetchedPage page = http.fetch(parsed.url);
    std::fwrite(page.body.text.data(), 1, page.body.text.size(), stdout);
    std::fflush(stdout);
    print_page_facts(page);
    return 0;
  } catch (const std::invalid_argument& error) {
    return usage_error(std::string("fetch: ") + error.what());
  } catch (const FetchError& error) {
    std::fprintf(stderr, "%s\n", error.what());
    return 1;
  }
}

}  // namespace quorvane::cli
