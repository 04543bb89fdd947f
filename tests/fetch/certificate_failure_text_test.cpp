// The problem named by a TLS library's failure text, for checks that leave no result of their
// own (Windows' Schannel), and the texts the log shows.
#include <gtest/gtest.h>

#include <string>

#include "engine/fetch/certificate_failure_text.h"

namespace quorvane {
namespace {

// Feeds failure texts in the wording of OpenSSL and Schannel to certificate_problem_in_text and
// checks which problem it picks. A second test checks how certificate_failure_text joins that
// problem with a detail into the line that is shown.
struct TextCase {
  const char* text;
  CertificateProblem problem;
};

// A certificate that is not valid yet counts as expired, since both mean that the date is outside
// its period. Text that names no narrower problem, the empty text included, gives unverified.
const TextCase TEXTS[] = {
    {"SSL certificate problem: certificate has expired", CertificateProblem::expired},
    {"SSL certificate problem: certificate is not yet valid", CertificateProblem::expired},
    {"schannel: SEC_E_CERT_EXPIRED (0x80090328)", CertificateProblem::expired},
    {"schannel: CertGetCertificateChain trust error CERT_TRUST_IS_NOT_TIME_VALID",
     CertificateProblem::expired},
    {"SSL certificate problem: self-signed certificate", CertificateProblem::self_signed},
    {"SSL certificate problem: self-signed certificate in certificate chain",
     CertificateProblem::self_signed},
    {"SSL: no alternative certificate subject name matches target host name 'www.x.cn'",
     CertificateProblem::wrong_host},
    {"SSL: certificate subject name 'a.cn' does not match target host name 'b.cn'",
     CertificateProblem::wrong_host},
    {"schannel: SEC_E_WRONG_PRINCIPAL (0x80090322)", CertificateProblem::wrong_host},
    {"schannel: CertGetNameString() failed to match connection hostname (x.cn) against server "
     "certificate names",
     CertificateProblem::wrong_host},
    {"SSL certificate problem: unable to get local issuer certificate",
     CertificateProblem::unverified},
    {"schannel: SEC_E_UNTRUSTED_ROOT (0x80090325)", CertificateProblem::unverified},
    {"", CertificateProblem::unverified},
};

class CertificateTextCase : public ::testing::TestWithParam<TextCase> {};

TEST_P(CertificateTextCase, NamesItsProblem) {
  EXPECT_EQ(certificate_problem_in_text(GetParam().text), GetParam().problem) << GetParam().text;
}

INSTANTIATE_TEST_SUITE_P(Texts, CertificateTextCase, ::testing::ValuesIn(TEXTS));

// The result is the problem's label, "：" and one detail. The problem's own detail wins, as in the
// unverified case, where the library's text does not appear at all. The library's text is used
// only when that detail is empty, and when both are empty the label stands alone without the
// colon.
TEST(CertificateFailureText, SaysWhatCompletingTheChainMetOrElseTheLibrarysText) {
  EXPECT_EQ(certificate_failure_text({CertificateProblem::expired, ""}, "certificate has expired"),
            "证书已过期：certificate has expired");
  EXPECT_EQ(certificate_failure_text({CertificateProblem::unverified, "无法获取颁发者证书 x"},
                                     "unable to get local issuer certificate"),
            "无法验证证书链：无法获取颁发者证书 x");
  EXPECT_EQ(certificate_failure_text({CertificateProblem::self_signed, ""}, ""), "自签名证书");
  EXPECT_EQ(certificate_failure_text({CertificateProblem::wrong_host, ""}, "mismatch"),
            "证书与网址不符：mismatch");
}

}  // namespace
}  // namespace quorvane
