#include "game/Maptools.h"

eng::Ref<Maptools> Maptools::_ins;

Maptools* Maptools::Ins() { return _ins.Get(); }

void Maptools::OnCreate() { _ins = this; }

void Maptools::OnDestroy() {
  if (_ins.Get() == this) _ins.Reset();
}
