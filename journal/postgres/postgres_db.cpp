#include "journal/postgres/postgres_db.h"

#include <cstdlib>
#include <memory>
#include <optional>
#include <vector>

namespace quorvane {

namespace {

// libpq's messages end in a line break and may hold several indented lines: one line for the user.
std::string one_line(const char* message) {
  std::string text;
  for (const char* c = message != nullptr ? message : ""; *c != '\0'; ++c) {
    const bool space = *c == '\n' || *c == '\r' || *c == '\t' || *c == ' ';
    if (!space) {
      text += *c;
    } else if (!text.empty() && text.back() != ' ') {
      text += ' ';
    }
  }
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

std::string unreachable(const std::string& display, const std::string& reason) {
  return "无法连接共享数据库“" + display + "”：" + reason +
         "。请检查网络、数据库服务器和连接串（密码由 PGPASSWORD 或 ~/.pgpass 提供）后重试。";
}

struct ResultDeleter {
  void operator()(PGresult* result) const { PQclear(result); }
};
using Result = std::unique_ptr<PGresult, ResultDeleter>;

bool succeeded(const PGresult* result) {
  const ExecStatusType status = PQresultStatus(result);
  return status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK;
}

class PostgresStatement : public StatementBackend {
 public:
  PostgresStatement(PostgresDatabase& db, std::string_view sql, std::string name)
      : db_(db), name_(std::move(name)) {
    int count = 0;
    sql_ = numbered_parameters(sql, count);
    values_.resize(static_cast<std::size_t>(count));
  }
  ~PostgresStatement() override {
    // A failure here means the connection is gone, and the server forgot the statement with it.
    if (!prepared_) return;
    std::string deallocate = "DEALLOCATE ";
    deallocate += name_;
    PQclear(PQexec(db_.handle(), deallocate.c_str()));
  }
  PostgresStatement(const PostgresStatement&) = delete;
  PostgresStatement& operator=(const PostgresStatement&) = delete;

  void bind(int index, long long value) override { slot(index) = std::to_string(value); }
  void bind(int index, std::string_view text) override { slot(index) = std::string(text); }
  // libpq copies every value into the message it sends, so this costs one copy here.
  void bind_unchanged(int index, std::string_view text) override { bind(index, text); }

  bool step() override {
    if (!result_) execute();
    ++row_;
    return row_ < PQntuples(result_.get());
  }
  void reset() override {
    result_.reset();
    row_ = -1;
    for (std::optional<std::string>& value : values_) value.reset();
  }
  long long number(int column) const override {
    return std::strtoll(PQgetvalue(result_.get(), row_, column), nullptr, 10);
  }
  std::string text(int column) const override {
    return std::string(PQgetvalue(result_.get(), row_, column),
                       static_cast<std::size_t>(PQgetlength(result_.get(), row_, column)));
  }

 private:
  std::optional<std::string>& slot(int index) {
    if (index < 1 || static_cast<std::size_t>(index) > values_.size()) {
      throw JournalError("程序错误：语句“" + sql_ + "”没有第 " + std::to_string(index) +
                         " 个参数。");
    }
    return values_[static_cast<std::size_t>(index - 1)];
  }

  // Parameters go as text with no type: the server takes each one's type from where it stands.
  // A statement used again (a record's insert, a history lookup) is prepared on the server at
  // its second use, so later uses skip the parsing and planning; one used once costs one trip.
  void execute() {
    std::vector<const char*> pointers;
    pointers.reserve(values_.size());
    for (const std::optional<std::string>& value : values_) {
      pointers.push_back(value ? value->c_str() : nullptr);
    }
    const int count = static_cast<int>(pointers.size());
    if (!prepared_ && ++uses_ >= 2) {
      PGresult* made = PQprepare(db_.handle(), name_.c_str(), sql_.c_str(), count, nullptr);
      if (!succeeded(made)) db_.fail(made);
      PQclear(made);
      prepared_ = true;
    }
    PGresult* result = prepared_ ? PQexecPrepared(db_.handle(), name_.c_str(), count,
                                                  pointers.data(), nullptr, nullptr, 0)
                                 : PQexecParams(db_.handle(), sql_.c_str(), count, nullptr,
                                                pointers.data(), nullptr, nullptr, 0);
    if (!succeeded(result)) db_.fail(result);
    result_.reset(result);
    row_ = -1;
  }

  PostgresDatabase& db_;
  std::string name_;
  std::string sql_;
  int uses_ = 0;
  bool prepared_ = false;
  std::vector<std::optional<std::string>> values_;
  Result result_;
  int row_ = -1;
};

}  // namespace

std::string numbered_parameters(std::string_view sql, int& count) {
  std::string out;
  out.reserve(sql.size() + 16);
  count = 0;
  int next = 0;
  bool quoted = false;
  for (std::size_t i = 0; i < sql.size(); ++i) {
    const char c = sql[i];
    if (c == '\'') quoted = !quoted;
    if (quoted || c != '?') {
      out += c;
      continue;
    }
    std::size_t digits = i + 1;
    while (digits < sql.size() && sql[digits] >= '0' && sql[digits] <= '9') ++digits;
    const int number =
        digits > i + 1 ? std::atoi(std::string(sql.substr(i + 1, digits - i - 1)).c_str()) : ++next;
    if (digits > i + 1) next = number;  // as SQLite counts: a bare ? after ?N is N+1
    if (number > count) count = number;
    out += '$';
    out += std::to_string(number);
    i = digits - 1;
  }
  return out;
}

PostgresDatabase::PostgresDatabase(const std::string& connection, std::string display)
    : display_(std::move(display)) {
  // The user's string comes after the defaults, so its own settings win; the encoding is ours.
  const char* keywords[] = {"connect_timeout", "application_name", "dbname", "client_encoding",
                            nullptr};
  const char* values[] = {"10", "quorvane", connection.c_str(), "UTF8", nullptr};
  conn_ = PQconnectdbParams(keywords, values, 1);
  if (conn_ == nullptr) throw JournalError(unreachable(display_, "内存不足"));
  if (PQstatus(conn_) != CONNECTION_OK) {
    const std::string reason = one_line(PQerrorMessage(conn_));
    PQfinish(conn_);
    conn_ = nullptr;
    throw JournalError(unreachable(display_, reason));
  }
  // The server's notices (such as "relation already exists, skipping") are not the user's.
  PQsetNoticeProcessor(
      conn_, [](void*, const char*) {}, nullptr);
}

PostgresDatabase::~PostgresDatabase() {
  PQfinish(conn_);
}

void PostgresDatabase::fail(PGresult* result) {
  const std::string reason =
      one_line(result != nullptr ? PQresultErrorMessage(result) : PQerrorMessage(conn_));
  PQclear(result);
  if (PQstatus(conn_) != CONNECTION_OK) {
    // Every later call on the lost connection says the same, so the user reads it once.
    if (lost_.empty()) {
      lost_ = "共享数据库“" + display_ + "”无法访问（" +
              (reason.empty() ? one_line(PQerrorMessage(conn_)) : reason) +
              "），本次写入未保存。请在服务器恢复后用 --resume 继续。";
    }
    throw JournalError(lost_);
  }
  throw JournalError("访问共享数据库“" + display_ + "”失败：" + reason);
}

void PostgresDatabase::execute(std::string_view sql) {
  PGresult* result = PQexec(conn_, std::string(sql).c_str());
  if (!succeeded(result)) fail(result);
  PQclear(result);
}

JournalStatement PostgresDatabase::prepare(std::string_view sql) {
  // Built by appending: GCC 12's optimiser warns on a concatenation with to_string here.
  std::string name = "q";
  name += std::to_string(++statements_);
  return JournalStatement(std::make_unique<PostgresStatement>(*this, sql, std::move(name)));
}

void PostgresDatabase::rollback() noexcept {
  // A lost connection has rolled back already: the server ends a transaction whose client left.
  PQclear(PQexec(conn_, "ROLLBACK"));
}

}  // namespace quorvane
