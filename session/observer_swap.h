// Puts an observer (the journal's) in front of the engine's own while it lives.
#pragma once

#include "engine/run/collection_engine.h"

namespace quorvane {

class ObserverSwap {
 public:
  ObserverSwap(CollectionEngine& engine, RunObserver& first)
      : engine_(engine), previous_(engine.observer()) {
    engine_.set_observer(first);
  }
  ~ObserverSwap() { engine_.set_observer(previous_); }
  ObserverSwap(const ObserverSwap&) = delete;
  ObserverSwap& operator=(const ObserverSwap&) = delete;

 private:
  CollectionEngine& engine_;
  RunObserver& previous_;
};

}  // namespace quorvane
