/*
 * Sorts the field's text into three outcomes: blank text leaves both members empty, unusable text
 * gives only a refusal, and anything else gives only an address.
 */
#include "ui/shared_database_field.h"

#include "journal/journal_database.h"

namespace quorvane {

SharedDatabaseChoice read_shared_database(const QString& text) {
  const std::string connection = text.trimmed().toStdString();
  // Whitespace alone counts as blank after trimming.
  if (connection.empty()) return {};
  if (!is_connection_string(connection)) {
    return {{},
            "“共享数据库”应填 PostgreSQL 服务器的连接串，例如 postgresql://用户@主机:5432/数据库"
            "（留空则使用本机的采集日志）。"};
  }
  try {
    return {JournalAddress::server(connection), ""};
  } catch (const JournalError& refused) {
    return {{}, refused.what()};
  }
}

}  // namespace quorvane
