// Chain completion on OpenSSL: libcurl's TLS context hook replaces the context's chain check
// with one that runs OpenSSL's own check first and, only when an issuer is missing, adds the
// certificates fetched from the caIssuers addresses as untrusted intermediates and checks again.
// libcurl's host name check runs after it, as before.
#if QUORVANE_OPENSSL_TLS

#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/pkcs7.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>

#include <string_view>
#include <vector>

#include "engine/fetch/chain_completion.h"

namespace quorvane {

namespace {

// Servers that leave out their intermediates leave out one, rarely two.
constexpr int MAX_ISSUER_STEPS = 4;
constexpr int NOT_CHECKED = -1;

struct X509Free {
  void operator()(X509* cert) const { X509_free(cert); }
};
using X509Ptr = std::unique_ptr<X509, X509Free>;

struct StackFree {
  void operator()(STACK_OF(X509) * certs) const { sk_X509_pop_free(certs, X509_free); }
};
using X509Stack = std::unique_ptr<STACK_OF(X509), StackFree>;

struct StoreContextFree {
  void operator()(X509_STORE_CTX* context) const { X509_STORE_CTX_free(context); }
};

X509Ptr shared(X509* cert) {
  if (cert) X509_up_ref(cert);
  return X509Ptr(cert);
}

bool lacks_issuer(int error) {
  return error == X509_V_ERR_UNABLE_TO_GET_ISSUER_CERT_LOCALLY ||
         error == X509_V_ERR_UNABLE_TO_VERIFY_LEAF_SIGNATURE ||
         error == X509_V_ERR_UNABLE_TO_GET_ISSUER_CERT;
}

CertificateProblem problem_of(int error) {
  switch (error) {
    case X509_V_ERR_CERT_HAS_EXPIRED:
    case X509_V_ERR_CERT_NOT_YET_VALID:
      return CertificateProblem::expired;
    case X509_V_ERR_DEPTH_ZERO_SELF_SIGNED_CERT:
    case X509_V_ERR_SELF_SIGNED_CERT_IN_CHAIN:
      return CertificateProblem::self_signed;
    case X509_V_ERR_HOSTNAME_MISMATCH:
    case X509_V_ERR_IP_ADDRESS_MISMATCH:
      return CertificateProblem::wrong_host;
    default:
      return CertificateProblem::unverified;
  }
}

bool has_web_scheme(std::string_view url) {
  const auto starts = [url](std::string_view scheme) {
    if (url.size() < scheme.size()) return false;
    for (std::size_t i = 0; i < scheme.size(); ++i) {
      const char c = url[i];
      if ((c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c) != scheme[i]) return false;
    }
    return true;
  };
  return starts("http://") || starts("https://");
}

// The first http or https caIssuers address of the certificate; "" when it names none.
std::string ca_issuers_url(X509* cert) {
  auto* access = static_cast<AUTHORITY_INFO_ACCESS*>(
      X509_get_ext_d2i(cert, NID_info_access, nullptr, nullptr));
  if (!access) return {};
  std::string url;
  for (int i = 0; i < sk_ACCESS_DESCRIPTION_num(access) && url.empty(); ++i) {
    const ACCESS_DESCRIPTION* description = sk_ACCESS_DESCRIPTION_value(access, i);
    if (OBJ_obj2nid(description->method) != NID_ad_ca_issuers) continue;
    if (description->location->type != GEN_URI) continue;
    const ASN1_IA5STRING* uri = description->location->d.uniformResourceIdentifier;
    const std::string candidate(reinterpret_cast<const char*>(ASN1_STRING_get0_data(uri)),
                                static_cast<std::size_t>(ASN1_STRING_length(uri)));
    if (has_web_scheme(candidate)) url = candidate;
  }
  AUTHORITY_INFO_ACCESS_free(access);
  return url;
}

// The certificates of an issuer address's body: one DER certificate (the usual .cer/.crt), a
// PKCS#7 bundle (.p7c) or PEM text.
std::vector<X509Ptr> certificates_in(const std::string& bytes) {
  std::vector<X509Ptr> found;
  const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
  const long size = static_cast<long>(bytes.size());
  const unsigned char* cursor = data;
  if (X509* der = d2i_X509(nullptr, &cursor, size)) {
    found.emplace_back(der);
    return found;
  }
  cursor = data;
  if (PKCS7* bundle = d2i_PKCS7(nullptr, &cursor, size)) {
    if (PKCS7_type_is_signed(bundle) && bundle->d.sign && bundle->d.sign->cert) {
      for (int i = 0; i < sk_X509_num(bundle->d.sign->cert); ++i) {
        found.push_back(shared(sk_X509_value(bundle->d.sign->cert, i)));
      }
    }
    PKCS7_free(bundle);
    return found;
  }
  if (BIO* text = BIO_new_mem_buf(bytes.data(), static_cast<int>(bytes.size()))) {
    while (X509* pem = PEM_read_bio_X509(text, nullptr, nullptr, nullptr)) found.emplace_back(pem);
    BIO_free(text);
  }
  return found;
}

}  // namespace

struct ChainCompletion::State {
  explicit State(Download fetch) : download(std::move(fetch)) {}

  // The context's chain check (SSL_CTX_set_cert_verify_callback).
  static int check_chain(X509_STORE_CTX* context, void* self) {
    State& state = *static_cast<State*>(self);
    state.completion.clear();
    bool verified = X509_verify_cert(context) > 0;
    if (!verified && lacks_issuer(X509_STORE_CTX_get_error(context))) {
      verified = state.complete(context);
      // Parse failures of fetched bodies must not reach libcurl's reading of the TLS errors.
      ERR_clear_error();
    }
    state.result = verified ? X509_V_OK : X509_STORE_CTX_get_error(context);
    return verified ? 1 : 0;
  }

  static CURLcode on_context(CURL*, void* ssl_context, void* self) {
    SSL_CTX_set_cert_verify_callback(static_cast<SSL_CTX*>(ssl_context), &State::check_chain, self);
    return CURLE_OK;
  }

  // Adds issuers from caIssuers addresses until the chain verifies or fails for another reason.
  // The outcome is left in `context` (its error, and the chain when verified).
  bool complete(X509_STORE_CTX* context) {
    const X509Stack untrusted(sk_X509_new_null());
    if (!untrusted) return false;
    if (STACK_OF(X509)* sent = X509_STORE_CTX_get0_untrusted(context)) {
      for (int i = 0; i < sk_X509_num(sent); ++i) {
        sk_X509_push(untrusted.get(), shared(sk_X509_value(sent, i)).release());
      }
    }
    X509Ptr lacking = shared(X509_STORE_CTX_get_current_cert(context));
    for (int step = 0; step < MAX_ISSUER_STEPS && lacking; ++step) {
      X509Ptr issuer = issuer_of(lacking.get());
      if (!issuer) return false;
      sk_X509_push(untrusted.get(), issuer.release());

      const std::unique_ptr<X509_STORE_CTX, StoreContextFree> again(X509_STORE_CTX_new());
      if (!again || X509_STORE_CTX_init(again.get(), X509_STORE_CTX_get0_store(context),
                                        X509_STORE_CTX_get0_cert(context), untrusted.get()) != 1) {
        completion = "证书检查无法重做（内存不足）";
        return false;
      }
      // The same purpose, time and limits as the TLS library's own check.
      X509_VERIFY_PARAM_set1(X509_STORE_CTX_get0_param(again.get()),
                             X509_STORE_CTX_get0_param(context));
      X509_STORE_CTX_set_verify_cb(again.get(), X509_STORE_CTX_get_verify_cb(context));
      const int ssl_index = SSL_get_ex_data_X509_STORE_CTX_idx();
      X509_STORE_CTX_set_ex_data(again.get(), ssl_index,
                                 X509_STORE_CTX_get_ex_data(context, ssl_index));

      const bool verified = X509_verify_cert(again.get()) > 0;
      const int error = X509_STORE_CTX_get_error(again.get());
      X509_STORE_CTX_set_error(context, error);
      if (verified) {
        X509_STORE_CTX_set0_verified_chain(context, X509_STORE_CTX_get1_chain(again.get()));
        return true;
      }
      X509_STORE_CTX_set_error_depth(context, X509_STORE_CTX_get_error_depth(again.get()));
      if (!lacks_issuer(error)) return false;
      lacking = shared(X509_STORE_CTX_get_current_cert(again.get()));
    }
    completion = "颁发者证书超过 " + std::to_string(MAX_ISSUER_STEPS) + " 级仍不完整";
    return false;
  }

  // The issuer of `lacking` from its caIssuers address; null (with `completion` saying why)
  // when the address is missing, fails, or serves no certificate that issued it.
  X509Ptr issuer_of(X509* lacking) {
    const std::string url = ca_issuers_url(lacking);
    if (url.empty()) {
      completion = "服务器未发送中间证书，证书中也没有颁发者证书的地址";
      return nullptr;
    }
    const IssuerDownload got = download(url);
    if (!got.failure.empty()) {
      completion = "无法获取颁发者证书 " + url + "：" + got.failure;
      return nullptr;
    }
    for (X509Ptr& cert : certificates_in(got.bytes)) {
      if (X509_check_issued(cert.get(), lacking) != X509_V_OK) continue;
      // A root is trusted only from the trusted roots, never from an address.
      if (X509_check_issued(cert.get(), cert.get()) == X509_V_OK) {
        completion = "颁发者是不受信任的根证书（" + url + "）";
        return nullptr;
      }
      return std::move(cert);
    }
    completion = url + " 提供的不是颁发者证书";
    return nullptr;
  }

  Download download;
  int result = NOT_CHECKED;  // the last check's result in this transfer
  std::string completion;    // why the last completion failed
};

ChainCompletion::ChainCompletion(Download download)
    : state_(std::make_unique<State>(std::move(download))) {}

ChainCompletion::~ChainCompletion() = default;

CURLcode ChainCompletion::attach(CURL* handle) {
  const CURLcode hook = curl_easy_setopt(handle, CURLOPT_SSL_CTX_FUNCTION, &State::on_context);
  if (hook != CURLE_OK) return hook;
  return curl_easy_setopt(handle, CURLOPT_SSL_CTX_DATA, state_.get());
}

void ChainCompletion::begin() {
  state_->result = NOT_CHECKED;
  state_->completion.clear();
}

CertificateFailure ChainCompletion::failure(const std::string& curl_detail) const {
  // No check in this transfer: only libcurl's text can tell.
  if (state_->result == NOT_CHECKED) return {certificate_problem_in_text(curl_detail), {}};
  // The chain verified: what failed is libcurl's host name check.
  if (state_->result == X509_V_OK) return {CertificateProblem::wrong_host, {}};
  const CertificateProblem problem = problem_of(state_->result);
  return {problem, problem == CertificateProblem::unverified ? state_->completion : std::string()};
}

}  // namespace quorvane

#endif  // QUORVANE_OPENSSL_TLS
