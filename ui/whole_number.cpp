/*
 * Checks a field's text character by character before Qt converts it, which leaves range as the
 * conversion's one way to fail.
 */
#include "ui/whole_number.h"

namespace quorvane {

std::optional<long long> parse_whole_number(const QString& text) {
  const QString trimmed = text.trimmed();
  if (trimmed.isEmpty()) return std::nullopt;
  const qsizetype digits_from = (trimmed[0] == u'+' || trimmed[0] == u'-') ? 1 : 0;
  if (digits_from == trimmed.size()) return std::nullopt;
  for (qsizetype i = digits_from; i < trimmed.size(); ++i) {
    if (trimmed[i] < u'0' || trimmed[i] > u'9') return std::nullopt;
  }
  bool ok = false;
  // 9223372036854775808 passes the digit check but clears ok, one above the maximum.
  const long long value = trimmed.toLongLong(&ok, 10);
  if (!ok) return std::nullopt;
  return value;
}

}  // namespace quorvane
