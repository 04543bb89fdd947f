/*
 * Checks an address before it is fetched and rewrites it into the form that is sent. Both paths
 * find the authority, the part between "://" and the next slash, question mark or hash, with the
 * same two helpers. The check throws FetchError at the first rule broken, while the rewriting does
 * not validate anything.
 */
#include "engine/fetch/fetch_address.h"

#include "engine/core/ascii_case.h"
#include "engine/fetch/page_fetcher.h"

namespace quorvane {

namespace {

// Offset just past "scheme://", or npos.
size_t authority_start(std::string_view url) {
  const size_t colon = url.find(':');
  if (colon == std::string_view::npos) return colon;
  // A colon at the very end is fine: substr may start at the end of the string and then gives "",
  // which fails the comparison.
  if (url.substr(colon + 1, 2) != "//") return std::string_view::npos;
  return colon + 3;
}

size_t authority_end(std::string_view url, size_t start) {
  const size_t end = url.find_first_of("/?#", start);
  return end == std::string_view::npos ? url.size() : end;
}

std::string_view host_of(std::string_view authority) {
  // The last @ ends the user part, so one inside a password is not taken for the separator:
  // "u:p@q@host:80" leaves "host:80".
  const size_t at = authority.rfind('@');
  if (at != std::string_view::npos) authority.remove_prefix(at + 1);
  // An IPv6 host has colons of its own, so the brackets delimit it: "[::1]:80" gives "::1".
  // Without a closing bracket the host counts as empty.
  if (authority.starts_with('[')) {
    const size_t close = authority.find(']');
    return close == std::string_view::npos ? std::string_view{} : authority.substr(1, close - 1);
  }
  return authority.substr(0, authority.find(':'));
}

}  // namespace

void check_fetch_address(std::string_view url) {
  for (char c : url) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7F) throw FetchError("地址含有控制字符");
  }
  const size_t colon = url.find(':');
  const std::string scheme =
      ascii_lower(url.substr(0, colon == std::string_view::npos ? 0 : colon));
  if (scheme != "http" && scheme != "https") {
    throw FetchError(scheme.empty() ? "不是 http 或 https 地址"
                                    : "不支持的协议：" + scheme + "（只获取 http 和 https）");
  }
  const size_t start = authority_start(url);
  if (start == std::string_view::npos) throw FetchError("地址缺少主机名");
  if (host_of(url.substr(start, authority_end(url, start) - start)).empty()) {
    throw FetchError("地址缺少主机名");
  }
}

std::string request_form(std::string_view url) {
  const size_t start = authority_start(url);
  // An address without "://" is kept whole, so nothing in it is encoded.
  const size_t keep = start == std::string_view::npos ? url.size() : authority_end(url, start);
  std::string out(url.substr(0, keep));
  out += encode_wide_bytes(url.substr(keep));
  return out;
}

std::string encode_wide_bytes(std::string_view text) {
  static constexpr char HEX[] = "0123456789ABCDEF";
  std::string out;
  for (char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    // The percent sign is left alone, so "%20" is not encoded twice; the byte 0xE9 becomes "%E9".
    if (byte >= 0x80 || byte == ' ') {
      out += '%';
      out += HEX[byte >> 4];
      out += HEX[byte & 0x0F];
    } else {
      out += c;
    }
  }
  return out;
}

}  // namespace quorvane
