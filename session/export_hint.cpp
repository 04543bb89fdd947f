#include "session/export_hint.h"

namespace quorvane {

std::string export_hint(const JournalAddress& journal, long long run, std::size_t record_count) {
  // The command takes the text as typed; the message shows it with any password masked.
  const std::string file = journal.display();
  const std::string id = std::to_string(run);
  return "本次采集的 " + std::to_string(record_count) + " 条记录已保存在采集日志“" + file +
         "”中（运行编号 " + id +
         "）。导出方法：下次打开本程序时选择“导出已有结果”，或运行 quorvane-cli export --journal "
         "\"" +
         file + "\" --run " + id + " --out 另一个文件夹";
}

}  // namespace quorvane
