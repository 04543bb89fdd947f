/*
 * Tells a PostgreSQL connection string from a file path and keeps passwords out of the journal's
 * address. from_text sorts the text with is_connection_string and hands connection strings to
 * server, which refuses one that mask_password would change. Masking has one routine for URIs and
 * one for key=value pairs, chosen by is_uri after leading spaces are skipped. An address holds
 * either a file or a connection, and display and text pick the one that is set.
 */
#include "journal/journal_address.h"

#include <array>
#include <cctype>
#include <string_view>

#include "engine/platform/utf8_path.h"
#include "journal/journal_database.h"

namespace quorvane {

namespace {

constexpr std::string_view MASK = "***";

// substr stops at the end of the text, so a text shorter than the prefix compares unequal.
bool starts_with(std::string_view text, std::string_view prefix) {
  return text.substr(0, prefix.size()) == prefix;
}

bool is_uri(std::string_view text) {
  return starts_with(text, "postgresql://") || starts_with(text, "postgres://");
}

// The keywords libpq reads in a key=value string; a path such as "a=b.sqlite3" names none.
constexpr std::array<std::string_view, 20> KEYWORDS = {
    "host",
    "hostaddr",
    "port",
    "dbname",
    "user",
    "password",
    "passfile",
    "service",
    "connect_timeout",
    "sslmode",
    "options",
    "application_name",
    "sslcert",
    "sslkey",
    "sslrootcert",
    "target_session_attrs",
    "keepalives",
    "gssencmode",
    "client_encoding",
    "requiressl",
};

std::string_view trim_left(std::string_view text) {
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) {
    text.remove_prefix(1);
  }
  return text;
}

// The keyword before the first '=' of a key=value string, spaces around it dropped.
std::string_view first_keyword(std::string_view text) {
  text = trim_left(text);
  const std::size_t equals = text.find('=');
  // Without '=' the result is empty and matches none of KEYWORDS, so the text counts as a file
  // path.
  if (equals == std::string_view::npos) return {};
  std::string_view key = text.substr(0, equals);
  while (!key.empty() && std::isspace(static_cast<unsigned char>(key.back()))) key.remove_suffix(1);
  return key;
}

// Masks a URI's "user:password@" and a "password=" query parameter.
std::string mask_uri(const std::string& uri) {
  std::string out = uri;
  // Relies on the caller having checked is_uri, so "://" is present.
  const std::size_t scheme_end = out.find("://") + 3;
  const std::size_t authority_end = out.find_first_of("/?", scheme_end);
  // Searching backwards from the end of the authority finds its last '@'. An '@' inside the
  // password is masked with it, and one in the path or query is ignored.
  const std::size_t at =
      out.rfind('@', authority_end == std::string::npos ? out.size() : authority_end);
  if (at != std::string::npos && at >= scheme_end) {
    const std::size_t colon = out.find(':', scheme_end);
    if (colon != std::string::npos && colon < at) out.replace(colon + 1, at - colon - 1, MASK);
  }
  // Stops at '?' and then at each '&', the places where a parameter name begins. The name has to
  // follow at once, so "xpassword=" is not taken for it.
  for (std::size_t from = out.find('?'); from != std::string::npos;
       from = out.find('&', from + 1)) {
    const std::size_t name = from + 1;
    if (out.compare(name, 9, "password=") != 0) continue;
    const std::size_t value = name + 9;
    const std::size_t end = out.find('&', value);
    out.replace(value, (end == std::string::npos ? out.size() : end) - value, MASK);
  }
  return out;
}

// Masks the value of "password = …" in a key=value string, quoted or not.
std::string mask_pairs(const std::string& pairs) {
  std::string out;
  std::size_t at = 0;
  while (at < pairs.size()) {
    const std::size_t equals = pairs.find('=', at);
    // No further pair: the append after the loop copies the rest as it stands.
    if (equals == std::string::npos) break;
    std::string_view key(pairs.data() + at, equals - at);
    key = trim_left(key);
    while (!key.empty() && std::isspace(static_cast<unsigned char>(key.back()))) {
      key.remove_suffix(1);
    }
    std::size_t value = equals + 1;
    while (value < pairs.size() && std::isspace(static_cast<unsigned char>(pairs[value]))) ++value;
    std::size_t end = value;
    if (end < pairs.size() && pairs[end] == '\'') {
      for (++end; end < pairs.size() && pairs[end] != '\''; ++end) {
        if (pairs[end] == '\\') ++end;
      }
      if (end < pairs.size()) ++end;
    } else {
      while (end < pairs.size() && !std::isspace(static_cast<unsigned char>(pairs[end]))) ++end;
    }
    // Keyword, '=' and the spaces around them are copied untouched, so a string without a password
    // comes out identical, which the comparison in server depends on.
    out.append(pairs, at, value - at);
    if (key == "password") {
      out += MASK;
    } else {
      out.append(pairs, value, end - value);
    }
    at = end;
  }
  out.append(pairs, at, std::string::npos);
  return out;
}

}  // namespace

// Decides by the start of the text alone: "host=h dbname=d" names a server because its first
// keyword is known.
bool is_connection_string(const std::string& text) {
  const std::string_view view = trim_left(text);
  if (is_uri(view)) return true;
  const std::string_view key = first_keyword(view);
  for (const std::string_view keyword : KEYWORDS) {
    if (key == keyword) return true;
  }
  return false;
}

std::string mask_password(const std::string& connection) {
  const std::string_view view = trim_left(connection);
  return is_uri(view) ? mask_uri(connection) : mask_pairs(connection);
}

JournalAddress JournalAddress::server(const std::string& connection) {
  // Masking doubles as the test for a password. An empty one counts too, since "password=" becomes
  // "password=***". The message quotes the masked form, as it may end up in a log.
  if (mask_password(connection) != connection) {
    throw JournalError("共享数据库的连接串“" + mask_password(connection) +
                       "”中含有密码。为免密码留在命令行和日志中，请去掉其中的密码，改用环境变量 "
                       "PGPASSWORD 或 ~/.pgpass 文件提供。");
  }
  JournalAddress address;
  address.connection_ = connection;
  return address;
}

JournalAddress JournalAddress::from_text(const std::string& text) {
  if (is_connection_string(text)) return server(text);
  return JournalAddress(path_from_utf8(text));
}

std::string JournalAddress::display() const {
  return is_server() ? mask_password(connection_) : path_to_utf8(file_);
}

std::string JournalAddress::text() const {
  return is_server() ? connection_ : path_to_utf8(file_);
}

}  // namespace quorvane
