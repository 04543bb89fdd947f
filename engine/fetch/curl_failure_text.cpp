/*
 * Classifies curl result codes and words them for the log. Two separate switches do this: one
 * picks the broad failure kind, the other the text, which carries curl's own detail or quotes the
 * limit that was exceeded. The limits passed in must be those the transfer ran with, since their
 * numbers are printed as they are.
 */
#include "engine/fetch/curl_failure_text.h"

namespace quorvane {

namespace {

std::string with_detail(const std::string& what, CURLcode code, const std::string& detail) {
  // An empty error buffer falls back to curl's generic message for the code, so something always
  // follows the colon.
  return what + "：" + (detail.empty() ? std::string(curl_easy_strerror(code)) : detail);
}

std::string size_text(std::size_t bytes) {
  // Only whole mebibytes are shortened: 2097152 gives "2 MiB", but 1572864 is printed in bytes so
  // that the limit is not rounded. The first test matters for 0, which divides evenly and would
  // otherwise read "0 MiB".
  if (bytes >= (std::size_t{1} << 20) && bytes % (std::size_t{1} << 20) == 0) {
    return std::to_string(bytes >> 20) + " MiB";
  }
  return std::to_string(bytes) + " 字节";
}

}  // namespace

FetchFailure failure_kind(CURLcode code) {
  // The grouping is narrower than that of the texts: CURLE_SSL_CERTPROBLEM is worded as a failed
  // secure connection in curl_failure_text, yet its kind is other.
  switch (code) {
    case CURLE_COULDNT_CONNECT:
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_SSL_CIPHER:
      return FetchFailure::connection;
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_INVALIDCERTSTATUS:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
      return FetchFailure::certificate;
    default:
      return FetchFailure::other;
  }
}

std::string stalled_text(const TransferLimits& limits) {
  return "等待数据超时（超过 " + std::to_string(limits.timeout_seconds) + " 秒）";
}

std::string body_too_large_text(const TransferLimits& limits) {
  return "页面过大（超过 " + size_text(limits.max_body_bytes) + "）";
}

std::string http_status_text(long status) {
  return "HTTP 状态码 " + std::to_string(status);
}

std::string curl_failure_text(CURLcode code, const std::string& detail,
                              const TransferLimits& limits) {
  switch (code) {
    case CURLE_UNSUPPORTED_PROTOCOL:
      return with_detail("不支持的协议（只获取 http 和 https）", code, detail);
    case CURLE_URL_MALFORMAT:
      return with_detail("地址格式错误", code, detail);
    case CURLE_COULDNT_RESOLVE_PROXY:
      return with_detail("无法解析代理服务器", code, detail);
    case CURLE_COULDNT_RESOLVE_HOST:
      return with_detail("无法解析主机名", code, detail);
    case CURLE_COULDNT_CONNECT:
      return with_detail("无法连接服务器", code, detail);
    case CURLE_OPERATION_TIMEDOUT:
      // Curl's detail is dropped here and for redirects and size, where the configured limit tells
      // the reader more.
      return "连接超时（超过 " + std::to_string(limits.timeout_seconds) + " 秒）";
    case CURLE_TOO_MANY_REDIRECTS:
      return "重定向次数过多（超过 " + std::to_string(limits.max_redirects) + " 次）";
    case CURLE_FILESIZE_EXCEEDED:
      return body_too_large_text(limits);
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_ENGINE_NOTFOUND:
    case CURLE_SSL_ENGINE_SETFAILED:
    case CURLE_SSL_ENGINE_INITFAILED:
    case CURLE_SSL_SHUTDOWN_FAILED:
    case CURLE_SSL_CRL_BADFILE:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
    case CURLE_SSL_INVALIDCERTSTATUS:
    case CURLE_SSL_CLIENTCERT:
      return with_detail("安全连接失败", code, detail);
    case CURLE_GOT_NOTHING:
      return "服务器没有返回任何数据";
    case CURLE_WEIRD_SERVER_REPLY:
      return with_detail("服务器响应格式错误", code, detail);
    case CURLE_BAD_CONTENT_ENCODING:
      return with_detail("无法解压页面", code, detail);
    case CURLE_PARTIAL_FILE:
    case CURLE_RECV_ERROR:
    case CURLE_SEND_ERROR:
      return with_detail("传输中断", code, detail);
    // Codes without a wording of their own still show curl's detail or its generic message.
    default:
      return with_detail("获取失败", code, detail);
  }
}

}  // namespace quorvane
