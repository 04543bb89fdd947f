// The stores the journal's tests run against: each case runs once on a fresh SQLite file and once
// on a fresh database of a PostgreSQL cluster the tests started themselves (scripts/test-postgres:
// one cluster for a ctest run, through its fixture; one per program when run by hand).
#pragma once

#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "journal/journal_address.h"
#include "test_files.h"

namespace quorvane::testing {

enum class StoreKind { sqlite, postgres };

// "SQLite" or "PostgreSQL", for the names of parameterised cases.
std::string store_kind_name(const ::testing::TestParamInfo<StoreKind>& info);

// Why the PostgreSQL cases cannot run here; empty when they can.
std::optional<std::string> server_unavailable();

// A fresh, empty journal store: a file in a scratch folder, or a new database on the test
// cluster (dropped by the destructor).
class ScratchStore {
 public:
  explicit ScratchStore(StoreKind kind);
  ~ScratchStore();
  ScratchStore(const ScratchStore&) = delete;
  ScratchStore& operator=(const ScratchStore&) = delete;

  const JournalAddress& address() const { return address_; }
  // The same database as a postgresql:// address (the server's cases only).
  std::string uri() const;
  // Runs SQL on the store behind the journal's back, as another program would.
  void execute(const std::string& sql) const;
  // The first column of the first row of a query, as text ("" without a row).
  std::string query(const std::string& sql) const;

 private:
  StoreKind kind_;
  ScratchFolder folder_;
  std::string database_;
  JournalAddress address_;
};

// A case over both stores: the server's case skips, saying why, only when no server programs
// are installed.
class StoreTest : public ::testing::TestWithParam<StoreKind> {
 protected:
  void SetUp() override;
  const JournalAddress& address() const { return store_->address(); }
  ScratchStore& store() { return *store_; }

 private:
  std::optional<ScratchStore> store_;
};

#define QUORVANE_BOTH_STORES(suite)                                                     \
  INSTANTIATE_TEST_SUITE_P(Stores, suite,                                               \
                           ::testing::Values(::quorvane::testing::StoreKind::sqlite,    \
                                             ::quorvane::testing::StoreKind::postgres), \
                           ::quorvane::testing::store_kind_name)

}  // namespace quorvane::testing
