// A whole run as the window and the command start it: the engine collects, then the records are
// written into the output folder as it is at that moment. The engine's observer sees every
// notice of the run and, last, exactly one RunFinished (the file's path) or RunFailed.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/core/input_entries.h"
#include "engine/run/collection_engine.h"
#include "engine/run/run_settings.h"

namespace quorvane {

// Gives the output-folder text when the file is written (it may change during the run).
using OutputFolderSource = std::function<std::string()>;

// Never throws.
void worker_collect(CollectionEngine& engine, const std::vector<InputEntry>& entries,
                    const RunSettings& settings, const OutputFolderSource& output_folder);

}  // namespace quorvane
