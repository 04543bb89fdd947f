/*
 * Turns the outcome of a failed certificate check into a problem kind and a log text. A table
 * pairs fragments of TLS failure texts with kinds, and a plain substring search over it picks the
 * kind. The text is a fixed heading for that kind, followed by the reason that chain completion
 * left or, without one, by the caller's detail.
 */
#include "engine/fetch/certificate_failure_text.h"

#include <array>
#include <string_view>

namespace quorvane {

namespace {

struct Sign {
  std::string_view text;
  CertificateProblem problem;
};

// OpenSSL's texts (X509_verify_cert_error_string, libcurl's host check) and Schannel's codes,
// as libcurl puts them in its error buffer.
constexpr std::array SIGNS{
    Sign{"certificate has expired", CertificateProblem::expired},
    Sign{"certificate is not yet valid", CertificateProblem::expired},
    Sign{"SEC_E_CERT_EXPIRED", CertificateProblem::expired},
    Sign{"CERT_E_EXPIRED", CertificateProblem::expired},
    Sign{"CERT_TRUST_IS_NOT_TIME_VALID", CertificateProblem::expired},
    Sign{"self-signed certificate", CertificateProblem::self_signed},
    Sign{"self signed certificate", CertificateProblem::self_signed},
    Sign{"does not match target host name", CertificateProblem::wrong_host},
    Sign{"matches target host name",
         CertificateProblem::wrong_host},  // "no alternative ... matches"
    Sign{"Hostname mismatch", CertificateProblem::wrong_host},
    Sign{"IP address mismatch", CertificateProblem::wrong_host},
    Sign{"SEC_E_WRONG_PRINCIPAL", CertificateProblem::wrong_host},
    Sign{"CERT_E_CN_NO_MATCH", CertificateProblem::wrong_host},
    Sign{"failed to match connection hostname", CertificateProblem::wrong_host},
};

std::string_view heading(CertificateProblem problem) {
  switch (problem) {
    case CertificateProblem::expired:
      return "证书已过期";
    case CertificateProblem::self_signed:
      return "自签名证书";
    case CertificateProblem::wrong_host:
      return "证书与网址不符";
    // Leaves the switch for the shared return, so a value outside the enumerators still gets a
    // heading.
    case CertificateProblem::unverified:
      break;
  }
  return "无法验证证书链";
}

}  // namespace

CertificateProblem certificate_problem_in_text(const std::string& text) {
  // The search is case-sensitive and the first table entry found wins: a text holding both
  // "certificate has expired" and "self-signed certificate" gives expired.
  for (const Sign& sign : SIGNS) {
    if (text.find(sign.text) != std::string::npos) return sign.problem;
  }
  return CertificateProblem::unverified;
}

std::string certificate_failure_text(const CertificateFailure& failure, const std::string& detail) {
  std::string text(heading(failure.problem));
  // With both strings empty the heading stands alone, without a dangling colon.
  const std::string& why = failure.completion.empty() ? detail : failure.completion;
  if (!why.empty()) text += "：" + why;
  return text;
}

}  // namespace quorvane
