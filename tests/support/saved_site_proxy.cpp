#include "saved_site_proxy.h"

#include <cctype>
#include <chrono>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "engine/platform/utf8_path.h"
#include "test_sockets.h"

namespace quorvane::testing {

namespace {

namespace fs = std::filesystem;

std::string lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

bool ends_with(const std::string& text, const std::string& end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// %XX escapes to their bytes; anything else (a lone %, a +) stays as it is.
std::string percent_decoded(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 2 < text.size()) {
      const int high = hex_value(text[i + 1]), low = hex_value(text[i + 2]);
      if (high >= 0 && low >= 0) {
        out += static_cast<char>(high * 16 + low);
        i += 2;
        continue;
      }
    }
    out += text[i];
  }
  return out;
}

// A request target split into the host it names and the rest (path and query).
struct SplitTarget {
  std::string host;
  std::string rest;
};

// The host of an authority ("user@host:port", "[::1]:80"), in lower case.
std::string authority_host(std::string authority) {
  if (const size_t at = authority.rfind('@'); at != std::string::npos) authority.erase(0, at + 1);
  if (authority.starts_with('[')) {
    const size_t close = authority.find(']');
    return lower(authority.substr(1, close == std::string::npos ? std::string::npos : close - 1));
  }
  return lower(authority.substr(0, authority.find(':')));
}

SplitTarget split_target(const std::string& method, const std::string& target) {
  if (method == "CONNECT") return {authority_host(target), target};
  // The absolute form a client sends to a proxy: scheme "://" authority, then path and query.
  const size_t scheme_end = target.find("://");
  const bool absolute = scheme_end != std::string::npos && scheme_end > 0 &&
                        std::isalpha(static_cast<unsigned char>(target[0])) &&
                        target.find_first_of("/?#") > scheme_end;
  if (!absolute) return {"", target};
  const size_t authority_start = scheme_end + 3;
  const size_t authority_end = target.find_first_of("/?#", authority_start);
  const std::string authority = target.substr(authority_start, authority_end - authority_start);
  std::string rest = authority_end == std::string::npos ? "" : target.substr(authority_end);
  if (rest.empty() || rest.front() != '/') rest.insert(0, "/");
  return {authority_host(authority), rest};
}

// The file names a path may stand for, in the order they are tried.
std::vector<std::string> candidates(const std::string& rest) {
  std::string path = percent_decoded(rest.substr(0, rest.find_first_of("?#")));
  path = lower(path.substr(std::min(path.find_first_not_of('/'), path.size())));
  std::vector<std::string> tries;
  if (!path.empty()) tries.push_back(path);
  if (ends_with(path, ".htm")) tries.push_back(path + "l");
  if (ends_with(path, ".html")) tries.push_back(path.substr(0, path.size() - 1));
  std::string base = path;
  while (!base.empty() && base.back() == '/') base.pop_back();
  for (const char* index : {"index.html", "index.htm"}) {
    tries.push_back(base.empty() ? index : base + "/" + index);
  }
  return tries;
}

std::string file_bytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// A reply sent as it is, with its length, as a plain server sends a file. (Set as content, a text
// body would be compressed for every client that accepts it, at a cost that would dominate a
// crawl's time.)
void reply(httplib::Response& response, int status, std::string body, const char* type) {
  response.status = status;
  if (body.empty()) {  // a provider of no bytes would stand for a body of unknown length
    response.set_content(body, type);
    return;
  }
  auto bytes = std::make_shared<const std::string>(std::move(body));
  response.set_content_provider(bytes->size(), type,
                                [bytes](size_t offset, size_t length, httplib::DataSink& sink) {
                                  return sink.write(bytes->data() + offset, length);
                                });
}

}  // namespace

SavedSiteProxy::SavedSiteProxy() : server_(std::make_unique<httplib::Server>()) {}

SavedSiteProxy::~SavedSiteProxy() {
  stop();
}

void SavedSiteProxy::add_site(const std::string& host, const fs::path& folder) {
  if (!fs::is_directory(folder)) {
    throw std::runtime_error("no saved site folder " + path_to_utf8(folder));
  }
  Site site;
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder)) {
    if (!entry.is_regular_file()) continue;
    std::string relative = path_to_utf8(entry.path().lexically_relative(folder));
#ifdef _WIN32
    for (char& c : relative) c = c == '\\' ? '/' : c;
#endif
    site.files[lower(relative)] = entry.path();
  }
  std::lock_guard lock(mutex_);
  sites_[lower(host)] = std::move(site);
}

int SavedSiteProxy::start() {
  if (!server_->is_valid()) throw std::runtime_error("proxy could not be set up");
  server_->set_socket_options(&refuse_port_sharing);
  // Headers and body go out in separate writes; keep Nagle's algorithm from holding the body.
  server_->set_tcp_nodelay(true);
  // Connections are kept alive as by a normal server, for as many requests as the client sends.
  server_->set_keep_alive_timeout(2);
  server_->set_keep_alive_max_count(100000);
  server_->set_pre_routing_handler(
      [this](const httplib::Request& request, httplib::Response& response) {
        const SplitTarget split = split_target(request.method, request.target);
        {
          std::lock_guard lock(mutex_);
          requests_.push_back({request.method, split.host, split.rest});
        }
        if (request.method != "CONNECT") return httplib::Server::HandlerResponse::Unhandled;
        reply(response, 403, "no https here", "text/html");
        return httplib::Server::HandlerResponse::Handled;
      });
  const auto handler = [this](const httplib::Request& request, httplib::Response& response) {
    serve(request, response);
  };
  server_->Get(".*", handler);  // HEAD too, without the body
  server_->Post(".*", handler);
  const int bound = server_->bind_to_any_port("127.0.0.1");
  if (bound <= 0) throw std::runtime_error("proxy cannot listen on 127.0.0.1");
  port_ = bound;
  thread_ = std::thread([this] { server_->listen_after_bind(); });
  // A stop() that came before the loop runs would be lost, and join() would then wait forever.
  while (!server_->is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  return bound;
}

void SavedSiteProxy::stop() {
  if (thread_.joinable()) {
    server_->stop();
    thread_.join();
  }
}

std::string SavedSiteProxy::url() const {
  return "http://127.0.0.1:" + std::to_string(port_);
}

std::vector<ProxiedRequest> SavedSiteProxy::requests() const {
  std::lock_guard lock(mutex_);
  return requests_;
}

std::vector<std::string> SavedSiteProxy::site_requests(const std::string& host) const {
  const std::string wanted = lower(host);
  std::vector<std::string> targets;
  std::lock_guard lock(mutex_);
  for (const ProxiedRequest& request : requests_) {
    if (request.method != "CONNECT" && request.host == wanted) targets.push_back(request.target);
  }
  return targets;
}

std::optional<fs::path> SavedSiteProxy::find(const std::string& host,
                                             const std::string& target) const {
  std::lock_guard lock(mutex_);
  const auto site = sites_.find(lower(host));
  if (site == sites_.end()) return std::nullopt;
  for (const std::string& name : candidates(target)) {
    if (const auto file = site->second.files.find(name); file != site->second.files.end()) {
      return file->second;
    }
  }
  return std::nullopt;
}

void SavedSiteProxy::serve(const httplib::Request& request, httplib::Response& response) {
  const SplitTarget split = split_target(request.method, request.target);
  bool known = false;
  {
    std::lock_guard lock(mutex_);
    known = sites_.contains(split.host);
  }
  if (!known) {
    reply(response, 502, "unknown host", "text/html");
    return;
  }
  const std::optional<fs::path> file = find(split.host, split.rest);
  if (!file) {
    reply(response, 404, "not found", "text/html");
    return;
  }
  const std::string name = lower(path_to_utf8(file->filename()));
  const bool html = ends_with(name, ".htm") || ends_with(name, ".html");
  reply(response, 200, file_bytes(*file), html ? "text/html" : "application/octet-stream");
}

}  // namespace quorvane::testing
