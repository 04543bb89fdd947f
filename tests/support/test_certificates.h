// Certificates made while the tests run (OpenSSL, P-256 keys: a few milliseconds each): roots,
// intermediates and server certificates with the names, validity and issuer address a case
// needs. Linux only: the Windows build has no OpenSSL.
#pragma once

#if QUORVANE_OPENSSL_TLS

#include <memory>
#include <string>
#include <vector>

namespace quorvane::testing {

struct CertificateRequest {
  std::string common_name;
  std::vector<std::string> dns_names;     // subjectAltName entries
  std::vector<std::string> ip_addresses;  // subjectAltName entries
  bool authority = false;                 // may issue certificates (an intermediate or a root)
  std::string ca_issuers;                 // the Authority Information Access issuer address
  long valid_from_days = -1;              // days from now; negative: in the past
  long valid_until_days = 365;
};

// A certificate with its private key.
class TestCertificate {
 public:
  // A root: signed by its own key.
  static TestCertificate self_signed(const CertificateRequest& request);
  // A certificate for a new key, signed by this one.
  TestCertificate issue(const CertificateRequest& request) const;

  std::string pem() const;
  std::string der() const;
  // A PKCS#7 bundle holding this certificate alone (what a .p7c issuer address serves).
  std::string p7c() const;
  std::string key_pem() const;

  TestCertificate(TestCertificate&&) noexcept;
  TestCertificate& operator=(TestCertificate&&) noexcept;
  ~TestCertificate();

 private:
  struct Parts;
  explicit TestCertificate(std::unique_ptr<Parts> parts);
  std::unique_ptr<Parts> parts_;
};

}  // namespace quorvane::testing

#endif  // QUORVANE_OPENSSL_TLS
