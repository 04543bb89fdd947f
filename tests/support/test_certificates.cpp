/*
 * Makes X.509 certificates with fresh P-256 keys in memory through OpenSSL, and writes them out as
 * PEM, DER or a PKCS#7 bundle. A self-signed certificate comes first, and its key and subject name
 * then sign others through `issue`, which can be repeated to build a chain. Both ways go through
 * `make`, which fills in the fields and extensions and signs last. A failed step that is checked
 * throws std::runtime_error instead of returning a partial result. Everything is compiled only
 * when QUORVANE_OPENSSL_TLS is set.
 */
#include "test_certificates.h"

#if QUORVANE_OPENSSL_TLS

#include <openssl/ec.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/pkcs7.h>
#include <openssl/x509v3.h>

#include <stdexcept>

namespace quorvane::testing {

namespace {

void check(bool ok, const char* what) {
  if (!ok) throw std::runtime_error(std::string("test certificate: ") + what + " failed");
}

// Deleters for OpenSSL's C objects, so that they are also freed when a `check` throws halfway.
struct KeyFree {
  void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};
struct CertFree {
  void operator()(X509* cert) const { X509_free(cert); }
};
struct BioFree {
  void operator()(BIO* bio) const { BIO_free(bio); }
};

std::unique_ptr<EVP_PKEY, KeyFree> new_key() {
  std::unique_ptr<EVP_PKEY, KeyFree> key(EVP_EC_gen("P-256"));
  check(key != nullptr, "key generation");
  return key;
}

// Builds the extension from OpenSSL's configuration syntax. The context supplies the subject's key
// for "hash" and the issuer's key identifier for "keyid", so both must be in place before the
// call. X509_add_ext stores a copy, which is why the extension is freed here.
void add_extension(X509* cert, X509* issuer, int nid, const std::string& value) {
  X509V3_CTX context;
  X509V3_set_ctx_nodb(&context);
  X509V3_set_ctx(&context, issuer, cert, nullptr, nullptr, 0);
  X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &context, nid, value.c_str());
  check(extension != nullptr, "extension");
  X509_add_ext(cert, extension, -1);
  X509_EXTENSION_free(extension);
}

std::string alt_names(const CertificateRequest& request) {
  std::string names;
  for (const std::string& dns : request.dns_names)
    names += (names.empty() ? "" : ",") + ("DNS:" + dns);
  for (const std::string& ip : request.ip_addresses)
    names += (names.empty() ? "" : ",") + ("IP:" + ip);
  return names;
}

// Copies by size, because DER may contain zero bytes; the memory itself still belongs to the BIO.
std::string bio_text(BIO* bio) {
  char* data = nullptr;
  const long size = BIO_get_mem_data(bio, &data);
  return std::string(data, static_cast<std::size_t>(size));
}

// Counts up from 1001, so that certificates of one issuer differ in serial number.
long next_serial() {
  static long serial = 1000;
  return ++serial;
}

}  // namespace

struct TestCertificate::Parts {
  std::unique_ptr<X509, CertFree> cert;
  std::unique_ptr<EVP_PKEY, KeyFree> key;
};

// The moves and the destructor are defined after `Parts` because its unique_ptr needs the complete
// type. A moved-from certificate holds no parts and must not be used for issuing or writing.
TestCertificate::TestCertificate(std::unique_ptr<Parts> parts) : parts_(std::move(parts)) {}
TestCertificate::TestCertificate(TestCertificate&&) noexcept = default;
TestCertificate& TestCertificate::operator=(TestCertificate&&) noexcept = default;
TestCertificate::~TestCertificate() = default;

namespace {

// The certificate of `request` for `key`, signed by `signer_key` as `signer` (null: itself).
std::unique_ptr<X509, CertFree> make(const CertificateRequest& request, EVP_PKEY* key, X509* signer,
                                     EVP_PKEY* signer_key) {
  std::unique_ptr<X509, CertFree> cert(X509_new());
  check(cert != nullptr, "X509_new");
  X509* c = cert.get();
  // Versions count from zero: 2 means v3, which extensions require.
  X509_set_version(c, 2);
  ASN1_INTEGER_set(X509_get_serialNumber(c), next_serial());
  // Both limits are offsets from now in seconds, so -1 day becomes -86400, a time yesterday.
  X509_gmtime_adj(X509_getm_notBefore(c), request.valid_from_days * 86400L);
  X509_gmtime_adj(X509_getm_notAfter(c), request.valid_until_days * 86400L);
  X509_set_pubkey(c, key);
  X509_NAME* name = X509_get_subject_name(c);
  X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_UTF8,
                             reinterpret_cast<const unsigned char*>(request.common_name.c_str()),
                             -1, -1, 0);
  X509* issuer = signer ? signer : c;
  // A self-signed certificate copies its own subject here, so the name must be set already.
  check(X509_set_issuer_name(c, X509_get_subject_name(issuer)) == 1, "issuer name");
  add_extension(c, issuer, NID_basic_constraints,
                request.authority ? "critical,CA:TRUE" : "CA:FALSE");
  add_extension(c, issuer, NID_key_usage,
                request.authority ? "critical,keyCertSign,cRLSign" : "critical,digitalSignature");
  add_extension(c, issuer, NID_subject_key_identifier, "hash");
  if (signer) add_extension(c, issuer, NID_authority_key_identifier, "keyid:always");
  if (!request.authority) add_extension(c, issuer, NID_ext_key_usage, "serverAuth");
  if (const std::string names = alt_names(request); !names.empty()) {
    add_extension(c, issuer, NID_subject_alt_name, names);
  }
  if (!request.ca_issuers.empty()) {
    add_extension(c, issuer, NID_info_access, "caIssuers;URI:" + request.ca_issuers);
  }
  // The signature covers all fields above, so it comes last; X509_sign returns the signature's
  // length, or 0 on failure.
  check(X509_sign(c, signer_key ? signer_key : key, EVP_sha256()) > 0, "signing");
  return cert;
}

}  // namespace

TestCertificate TestCertificate::self_signed(const CertificateRequest& request) {
  auto parts = std::make_unique<Parts>();
  parts->key = new_key();
  parts->cert = make(request, parts->key.get(), nullptr, nullptr);
  return TestCertificate(std::move(parts));
}

// The new certificate has its own key and does not depend on the signer's lifetime.
TestCertificate TestCertificate::issue(const CertificateRequest& request) const {
  auto parts = std::make_unique<Parts>();
  parts->key = new_key();
  parts->cert = make(request, parts->key.get(), parts_->cert.get(), parts_->key.get());
  return TestCertificate(std::move(parts));
}

std::string TestCertificate::pem() const {
  std::unique_ptr<BIO, BioFree> bio(BIO_new(BIO_s_mem()));
  check(bio && PEM_write_bio_X509(bio.get(), parts_->cert.get()) == 1, "PEM");
  return bio_text(bio.get());
}

std::string TestCertificate::der() const {
  std::unique_ptr<BIO, BioFree> bio(BIO_new(BIO_s_mem()));
  check(bio && i2d_X509_bio(bio.get(), parts_->cert.get()) == 1, "DER");
  return bio_text(bio.get());
}

// A signed-data structure with no signers, used only to carry the certificate. The type must be
// set before content and certificate can be added.
std::string TestCertificate::p7c() const {
  std::unique_ptr<PKCS7, decltype(&PKCS7_free)> bundle(PKCS7_new(), &PKCS7_free);
  check(bundle && PKCS7_set_type(bundle.get(), NID_pkcs7_signed) == 1 &&
            PKCS7_content_new(bundle.get(), NID_pkcs7_data) == 1 &&
            PKCS7_add_certificate(bundle.get(), parts_->cert.get()) == 1,
        "PKCS#7");
  std::unique_ptr<BIO, BioFree> bio(BIO_new(BIO_s_mem()));
  check(bio && i2d_PKCS7_bio(bio.get(), bundle.get()) == 1, "PKCS#7 DER");
  return bio_text(bio.get());
}

// The null cipher leaves the private key unencrypted, so reading it takes no password.
std::string TestCertificate::key_pem() const {
  std::unique_ptr<BIO, BioFree> bio(BIO_new(BIO_s_mem()));
  check(bio && PEM_write_bio_PrivateKey(bio.get(), parts_->key.get(), nullptr, nullptr, 0, nullptr,
                                        nullptr) == 1,
        "key PEM");
  return bio_text(bio.get());
}

}  // namespace quorvane::testing

#endif  // QUORVANE_OPENSSL_TLS
