/*
 * Gives each store test an empty journal database, either a SQLite file or a database created on a
 * PostgreSQL cluster. The cluster is looked up once per program: the one an environment variable
 * points to, or one started through a script and stopped at exit. StoreTest::SetUp asks for that
 * result first, skips or fails on it, and only then builds the ScratchStore. Statements run
 * through a store open their own connection per call.
 */
#include "test_stores.h"

#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "journal/sqlite_db.h"

#ifdef QUORVANE_WITH_POSTGRES
#include <libpq-fe.h>
#endif

namespace quorvane::testing {

namespace {

namespace fs = std::filesystem;

// The cluster's connection string (host, port, user; no database), or why there is none.
struct Cluster {
  // Exactly one of the three texts is non-empty once the lookup is done.
  std::string connection;
  std::string unavailable;  // no server programs: the cases skip
  std::string failure;      // they are there but no cluster started: the cases fail
};

// Gives "" for a missing file as well as for an empty one; both callers read that as "no server
// programs".
std::string first_line(const fs::path& file) {
  std::ifstream in(file);
  std::string line;
  std::getline(in, line);
  return line;
}

const fs::path SCRIPT = fs::path(QUORVANE_TEST_DATA) / ".." / ".." / "scripts" / "test-postgres";
constexpr const char* NO_SERVER =
    "no PostgreSQL server programs (initdb, pg_ctl) are installed: install Debian's postgresql "
    "package (scripts/install-deps does) to run the journal's cases on a server";

// A cluster this program started because no ctest fixture gave one; stopped at exit.
class OwnCluster {
 public:
  OwnCluster() : state_(fs::temp_directory_path() / ("quorvane-pg-" + std::to_string(getpid()))) {
    // The quotes keep a path with spaces one shell word. The process id in the state file's name
    // keeps test programs running side by side apart.
    const std::string start = "'" + SCRIPT.string() + "' start '" + state_.string() + "'";
    if (std::system(start.c_str()) != 0) {
      cluster_.failure = "scripts/test-postgres could not start a cluster (its output is above)";
      return;
    }
    cluster_.connection = first_line(state_);
    if (cluster_.connection.empty()) cluster_.unavailable = NO_SERVER;
  }
  ~OwnCluster() {
    const std::string stop = "'" + SCRIPT.string() + "' stop '" + state_.string() + "'";
    // Only printed: this runs at program exit, when no case is left to fail.
    if (std::system(stop.c_str()) != 0) std::fprintf(stderr, "test cluster: stop failed\n");
  }
  const Cluster& cluster() const { return cluster_; }

 private:
  fs::path state_;
  Cluster cluster_;
};

const Cluster& cluster() {
  static const Cluster found = [] {
#ifndef QUORVANE_WITH_POSTGRES
    return Cluster{"", "this build has no PostgreSQL store (QUORVANE_WITH_POSTGRES is off)", ""};
#else
    // The ctest fixture's cluster, shared by every case of the run.
    if (const char* state = std::getenv("QUORVANE_TEST_POSTGRES")) {
      Cluster given{first_line(state), "", ""};
      if (given.connection.empty()) given.unavailable = NO_SERVER;
      return given;
    }
    // Static, so the cluster outlives this lambda and is stopped at program exit; the caller gets
    // a copy of its description.
    static OwnCluster own;
    return own.cluster();
#endif
  }();
  return found;
}

#ifdef QUORVANE_WITH_POSTGRES
struct Connection {
  explicit Connection(const std::string& text) : conn(PQconnectdb(text.c_str())) {
    if (PQstatus(conn) != CONNECTION_OK) {
      throw std::runtime_error("test cluster: " + std::string(PQerrorMessage(conn)));
    }
  }
  ~Connection() { PQfinish(conn); }
  // A copy would call PQfinish() on the same connection a second time.
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;
  // The first column of the first row ("" without one); throws on failure.
  std::string run(const std::string& sql) const {
    PGresult* result = PQexec(conn, sql.c_str());
    const ExecStatusType status = PQresultStatus(result);
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) {
      // Copied before PQclear(), which frees the message along with the result; the value below is
      // copied first for the same reason.
      const std::string reason = PQresultErrorMessage(result);
      PQclear(result);
      throw std::runtime_error("test cluster: " + sql + ": " + reason);
    }
    std::string value = PQntuples(result) > 0 ? PQgetvalue(result, 0, 0) : "";
    PQclear(result);
    return value;
  }
  PGconn* conn;
};
#endif

}  // namespace

std::string store_kind_name(const ::testing::TestParamInfo<StoreKind>& info) {
  return info.param == StoreKind::sqlite ? "SQLite" : "PostgreSQL";
}

std::optional<std::string> server_unavailable() {
  const Cluster& found = cluster();
  if (found.unavailable.empty()) return std::nullopt;
  return found.unavailable;
}

ScratchStore::ScratchStore(StoreKind kind) : kind_(kind) {
  if (kind_ == StoreKind::sqlite) {
    address_ = JournalAddress(folder_ / "journal.sqlite3");
    return;
  }
  // Process id and counter together keep names apart when several test programs share one cluster:
  // process 4711 makes journal_4711_1, then journal_4711_2.
  static std::atomic<int> counter{0};
  database_ = "journal_" + std::to_string(getpid()) + "_" + std::to_string(++counter);
#ifdef QUORVANE_WITH_POSTGRES
  // CREATE DATABASE needs a session in some existing database, hence dbname=postgres. template0
  // accepts an encoding that differs from the cluster's default.
  Connection(cluster().connection + " dbname=postgres")
      .run("CREATE DATABASE " + database_ + " TEMPLATE template0 ENCODING 'UTF8'");
#endif
  address_ = JournalAddress::server(cluster().connection + " dbname=" + database_);
}

ScratchStore::~ScratchStore() {
  if (kind_ != StoreKind::postgres) return;
#ifdef QUORVANE_WITH_POSTGRES
  try {
    // FORCE ends sessions still open in the database; without it they would make the drop fail.
    Connection(cluster().connection + " dbname=postgres")
        .run("DROP DATABASE IF EXISTS " + database_ + " WITH (FORCE)");
  } catch (const std::exception& failure) {
    // An exception must not leave a destructor, so the case is marked as failed instead.
    ADD_FAILURE() << failure.what();
  }
#endif
}

std::string ScratchStore::uri() const {
  // "host=H port=P user=U" as postgresql://U@H:P/DB
  std::string host, port, user;
  std::istringstream pairs(cluster().connection);
  for (std::string pair; pairs >> pair;) {
    // Splits "port=5433" into "port" and "5433". Whatever is neither host nor port lands in user,
    // so the connection text must hold just these three keys.
    const std::size_t equals = pair.find('=');
    const std::string key = pair.substr(0, equals), value = pair.substr(equals + 1);
    (key == "host" ? host : key == "port" ? port : user) = value;
  }
  return "postgresql://" + user + "@" + host + ":" + port + "/" + database_;
}

void ScratchStore::execute(const std::string& sql) const {
  if (kind_ == StoreKind::sqlite) {
    SqliteDatabase(address_.file(), false).execute(sql);
    return;
  }
#ifdef QUORVANE_WITH_POSTGRES
  Connection(address_.connection()).run(sql);
#endif
}

std::string ScratchStore::query(const std::string& sql) const {
  if (kind_ == StoreKind::sqlite) {
    SqliteDatabase db(address_.file(), false);
    JournalStatement statement = db.prepare(sql);
    return statement.step() ? statement.text(0) : "";
  }
#ifdef QUORVANE_WITH_POSTGRES
  return Connection(address_.connection()).run(sql);
#else
  return "";
#endif
}

// GTEST_SKIP and FAIL both return from here, so no store is created and the test body does not
// run. That matters because address() and store() use store_ without checking it.
void StoreTest::SetUp() {
  if (GetParam() == StoreKind::postgres) {
    if (const std::optional<std::string> why = server_unavailable()) GTEST_SKIP() << *why;
    if (!cluster().failure.empty()) FAIL() << cluster().failure;
  }
  store_.emplace(GetParam());
}

}  // namespace quorvane::testing
