// What a failed server certificate check met, and the text the log shows for it.
#pragma once

#include <string>

namespace quorvane {

enum class CertificateProblem {
  expired,      // or not valid yet
  self_signed,  // the server's certificate, or the root it sent, signed by itself
  wrong_host,   // valid, but for another name
  unverified,   // no chain to a trusted root
};

struct CertificateFailure {
  CertificateProblem problem = CertificateProblem::unverified;
  // What completing the chain met ("" when it was not tried): why no issuer was added.
  std::string completion;
};

// The problem a TLS library's failure text names (OpenSSL's as libcurl words it, and Schannel's
// codes); `unverified` when it names none of the others.
CertificateProblem certificate_problem_in_text(const std::string& text);

// "证书已过期：…", "自签名证书：…", "证书与网址不符：…" or "无法验证证书链：…", followed by what
// completing the chain met, else by `detail` (libcurl's text).
std::string certificate_failure_text(const CertificateFailure& failure, const std::string& detail);

}  // namespace quorvane
