/*
 * Builds a search address by appending the query, escaped byte by byte, to a base that is used as
 * given.
 */
#include "engine/run/search_query.h"

namespace quorvane {

namespace {

bool stays_unencoded(unsigned char byte) {
  return (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') ||
         (byte >= '0' && byte <= '9') || byte == '-' || byte == '.' || byte == '_' || byte == '~' ||
         byte == '/';
}

}  // namespace

std::string percent_encode_query(std::string_view query) {
  static constexpr char HEX[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(query.size() * 3);
  for (char c : query) {
    // Plain char may be signed; a byte above 0x7F would then give a negative index into HEX.
    const auto byte = static_cast<unsigned char>(c);
    if (stays_unencoded(byte)) {
      out += c;
    } else {
      out += '%';
      // Byte 0xE4 becomes %E4: the high half is 14, the low half 4.
      out += HEX[byte >> 4];
      out += HEX[byte & 0x0F];
    }
  }
  return out;
}

std::string search_request_address(std::string_view search_base, std::string_view query) {
  std::string address(search_base);
  address += "/search?q=";
  address += percent_encode_query(query);
  return address;
}

}  // namespace quorvane
